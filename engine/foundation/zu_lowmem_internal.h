// What the heap manager's files share (zu_lowmem.cpp, zu_lowmem_report.cpp):
// its state, the header checks and the checks of a walk over the heaps.
// Private to the heap manager.
#pragma once

#include <cstdint>

#include "zu_lowmem.h"
#include "zu_sys.h"

// The manager's state; all zero while it is not initialised (total 0).
struct zu_tlowmem {
    uint32_t total;     // bytes of all heaps
    uint32_t totalmax;  // largest total reached
    uint32_t maxused;   // largest sum of the heaps' high-water marks
    uint32_t id;        // next block id
    zu_lowmem_errorcallback errorcallback;
    uint32_t watchid;
    zu_lowmem_watchcallback watchcallback;
    uint32_t initsize;  // first heap's size, standard size of added heaps
    uint32_t nbheap;
    zu_tlowmemheap** heaps;  // driver memory, in the order the heaps were added
    zu_tlowmemheap* primary;
    uint64_t sumhwm;  // running sum of the heaps' high-water marks
    void* spare;      // region of an emptied standard heap kept for the next one (driver memory), or null
};

extern zu_tlowmem ptr_tlowmem;

// The engine's block checksum, a header's check, and the stop on a damaged
// header (zu_lowmem.cpp).
uint32_t zu_lowmem_crc(const void* address, uint32_t n);
bool zu_lowmem_blockok(const zu_tlowmemblock* b);
[[noreturn]] void zu_lowmem_fatalcrc(const char* file, int32_t line, zu_tlowmemblock* b);

namespace zu_lowmem_internal {

// The source name of the manager's own checks and blocks.
constexpr const char* kLowmemSource = "zu_lowmem";

// Fills the heap's bytes up to end (from its start) before they are read
// (zu_lowmem.cpp).
void heap_fillto(zu_tlowmemheap* heap, uint64_t end);

// The checks every walk makes: all headers in debug mode 2; in mode 1 each
// header walked (walk_check).
inline void walk_begin(int32_t line)
{
    if (zu_sys_getdebugmode() == 2) zu_lowmem_checkalldebug(kLowmemSource, line);
}

inline void walk_check(zu_tlowmemblock* b, int32_t line)
{
    if (zu_sys_getdebugmode() == 1 && !zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(kLowmemSource, line, b);
}

}  // namespace zu_lowmem_internal
