// STAND-IN: the first driver families over the C library, with the final
// interface. Replaced by the driver over the host layer.
#include "zu_driver.h"

#include <cstdio>
#include <cstdlib>

void* zu_driver_memalloc(uint32_t size)
{
    if (size == 0) return nullptr;
    return std::aligned_alloc(16, (size + 15u) & ~15u);
}

void zu_driver_memdealloc(void* address) { std::free(address); }

void* zu_driver_memrealloc(void* address, uint32_t size)
{
    if (size == 0) {
        std::free(address);
        return nullptr;
    }
    return std::realloc(address, size);
}

void zu_driver_printconsol(const char* text)
{
    if (text) std::fputs(text, stderr);
}

int32_t zu_driver_gettimer() { return 16; }

void zu_driver_reset() {}
