// The framework's allocation: every framework class derives from WGAlloc, so
// each object it makes with new starts zeroed, in the engine's debug heap,
// tagged with the framework application's source name and line ("WGApp", 47).
// Only the game's program also replaces the global operators (WGApp.h).
//
// Models and the engine's set-up take their memory from the driver's heap
// instead, through WGDriverHeapScope.
#pragma once
#include <cstddef>
#include <cstdint>

#include <new>

#include "zu_mem.h"

inline constexpr const char* kWGAllocFile = "WGApp";
inline constexpr int32_t kWGAllocLine = 47;

struct WGAlloc {
    static void* operator new(std::size_t size) { return WGAllocZeroed(size); }
    static void* operator new[](std::size_t size) { return WGAllocZeroed(size); }
    static void operator delete(void* p) { zu_mem_deallocdebug(p, kWGAllocFile, kWGAllocLine); }
    static void operator delete[](void* p) { zu_mem_deallocdebug(p, kWGAllocFile, kWGAllocLine); }
    static void* operator new(std::size_t, void* place) { return place; }
    static void operator delete(void*, void*) {}

    static void* WGAllocZeroed(std::size_t size)
    {
        void* p = zu_mem_clearallocdebug(static_cast<uint32_t>(size ? size : 1), kWGAllocFile, kWGAllocLine);
        if (!p) throw std::bad_alloc();
        return p;
    }
};

// The driver's extension option giving the heap that models and the
// engine's set-up allocate from.
inline constexpr int32_t kWGOptionDriverHeap = 43;

// For its life, the driver's heap (option kWGOptionDriverHeap) is the
// primary heap, when the driver has one; the previous primary heap comes
// back at its end.
class WGDriverHeapScope {
public:
    WGDriverHeapScope();
    ~WGDriverHeapScope();
    WGDriverHeapScope(const WGDriverHeapScope&) = delete;
    WGDriverHeapScope& operator=(const WGDriverHeapScope&) = delete;

private:
    void* m_pPrevious;
    bool m_bSwitched;
};
