// STAND-IN: the first driver families over the C library, with the final
// interface. Replaced by the driver over the host layer.
#include "zu_driver.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_mem.h"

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
    host::debugWrite(text ? text : "");
    host::debugWrite("\n");
}

void zu_driver_messagebox(const char* text) { zu_driver_printconsol(text); }
int32_t zu_driver_isconsolemode() { return 0; }
void zu_driver_exit() { host::halt(host::kHaltExit, "zu_driver_exit"); }
void zu_driver_exception() { host::halt(host::kHaltException, "zu_driver_exception"); }

namespace {
// STAND-IN save storage: in memory, until the flash service exists.
std::map<std::string, std::vector<uint8_t>> s_memorycard;
}

int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length)
{
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!name || !buffer || !length) return 2;
    auto it = s_memorycard.find(name);
    if (it == s_memorycard.end() || it->second.empty()) return 1;
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(it->second.size()), "zu_driver", __LINE__);
    if (!p) return 2;
    std::memcpy(p, it->second.data(), it->second.size());
    *buffer = p;
    *length = static_cast<int32_t>(it->second.size());
    return 0;
}

int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length)
{
    if (!buffer || length < 1) return 1;
    if (!name) return 5;
    auto* b = static_cast<const uint8_t*>(buffer);
    s_memorycard[name] = std::vector<uint8_t>(b, b + length);
    return 0;
}

float zu_driver_sqrt(float x)
{
    if (!(x > 0.0f)) return 0.0f;
    return std::bit_cast<float>((std::bit_cast<uint32_t>(x) >> 1) + 0x1FC00000u);
}

int32_t zu_driver_dspfill(void*, int32_t, int32_t) { return 0; }
int32_t zu_driver_dspmove(const void*, void*, int32_t) { return 0; }

int32_t zu_driver_gettimer() { return 16; }

void zu_driver_reset() { s_memorycard.clear(); }
