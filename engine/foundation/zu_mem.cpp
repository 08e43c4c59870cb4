// STAND-IN: a minimal allocator over the C heap with the final interface, so
// that modules built before the heap manager can allocate. Replaced by the
// real general allocator over the heap manager.
#include "zu_mem.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kPrefix = 16;  // keeps user data 16-aligned
}

void zu_mem_install() {}
void zu_mem_uninstall() {}
void zu_mem_enablereallocresize(int32_t) {}

void* zu_mem_allocdebug(uint32_t size, const char*, int32_t)
{
    if (size == 0) return nullptr;
    auto* p = static_cast<uint8_t*>(std::malloc(size_t(size) + kPrefix));
    if (!p) return nullptr;
    std::memcpy(p, &size, sizeof size);
    return p + kPrefix;
}

void zu_mem_deallocdebug(void* data, const char*, int32_t)
{
    if (data) std::free(static_cast<uint8_t*>(data) - kPrefix);
}

void* zu_mem_clearallocdebug(uint32_t size, const char* file, int32_t line)
{
    void* p = zu_mem_allocdebug(size, file, line);
    if (p) std::memset(p, 0, size);
    return p;
}

uint32_t zu_mem_getsize(void* data)
{
    if (!data) return 0;
    uint32_t size;
    std::memcpy(&size, static_cast<uint8_t*>(data) - kPrefix, sizeof size);
    return size;
}

void* zu_mem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line)
{
    if (size == 0) {
        zu_mem_deallocdebug(data, file, line);
        return nullptr;
    }
    void* n = zu_mem_allocdebug(size, file, line);
    if (!n) return nullptr;
    if (data) {
        uint32_t old = zu_mem_getsize(data);
        std::memcpy(n, data, old < size ? old : size);
        zu_mem_deallocdebug(data, file, line);
    }
    return n;
}

void* zu_mem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line)
{
    void* p = zu_mem_allocdebug(size, file, line);
    if (p && source) std::memcpy(p, source, size);
    return p;
}
