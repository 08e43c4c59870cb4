// The program's global allocation operators: every object made with new
// starts zeroed, in the engine's debug heap, tagged with the framework
// application's source name and line ("WGApp", 47), as the framework's own
// classes are (WGAlloc). Only the game's program links this file.
//
// The engine's heaps exist only between the driver's start and its stop. A
// new before the start (the C++ run time's and the host layer's static
// objects) and after the stop (a static destructor's temporary) takes zeroed
// memory from the C library instead. Each block carries a small header
// saying where it came from, so that delete gives it back to the same
// place: a C block to the C library, an engine block to the engine while its
// heaps are still the ones it came from; an engine block deleted after the
// heaps are gone went with them and is left alone.
//
// The engine's allocator and the host's memory service keep a few C++
// containers of their own: a new made while an engine allocation or release
// is under way (theirs) takes C memory too, so the allocator never calls
// itself. So does a new made while the driver calls its back end, or while
// the program calls the host itself (QVHostMemory): what the host keeps is
// the host's, not the engine's, and must not sit in the engine's heaps when
// they are counted and given back. Only the thread that runs the engine uses its heaps; the host's
// helper threads take C memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#include "QVGlobalNew.h"
#include "WGAlloc.h"
#include "zu_driver.h"
#include "zu_lowmem.h"
#include "zu_mem.h"

namespace {

// An engine allocation or release is under way on this thread.
thread_local bool t_inEngine = false;

// The thread that started the program (static construction runs on it).
bool onMainThread()
{
    static const std::thread::id main = std::this_thread::get_id();
    return std::this_thread::get_id() == main;
}

// Host calls of the program under way on this thread.
thread_local int t_hostCalls = 0;

struct EngineCall {
    EngineCall() { t_inEngine = true; }
    ~EngineCall() { t_inEngine = false; }
};

// The header before each block; its size keeps the block's alignment.
struct alignas(std::max_align_t) BlockHeader {
    void* heap;  // the engine's first heap when the block was made; null for a C block
    uint64_t magic;
};
constexpr uint64_t kMagic = 0x5747417070343721ull;

void* firstHeap()
{
    if (zu_lowmem_getnbheap() <= 0) return nullptr;
    void* address = nullptr;
    uint32_t size = 0;
    zu_lowmem_getheap(0, &address, &size);
    return address;
}

void* allocate(std::size_t size, bool nothrow)
{
    const std::size_t total = size + sizeof(BlockHeader);
    const bool engine = !t_inEngine && t_hostCalls == 0 && !zu_driver_inbackendcall() && onMainThread();
    void* heap = engine ? firstHeap() : nullptr;
    void* block = nullptr;
    if (heap && total <= 0xFFFFFFF0u) {
        EngineCall call;
        block = zu_mem_clearallocdebug(static_cast<uint32_t>(total), kWGAllocFile, kWGAllocLine);
    } else if (!heap) {
        block = std::calloc(1, total);
    }
    if (!block) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    auto* header = static_cast<BlockHeader*>(block);
    header->heap = heap;
    header->magic = kMagic;
    return header + 1;
}

void release(void* p)
{
    if (!p) return;
    BlockHeader* header = static_cast<BlockHeader*>(p) - 1;
    if (!header->heap) {
        std::free(header);
        return;
    }
    // An engine block: given back while a heap holds it, else gone with the
    // heaps. (The heap table may change its order while the heaps live: the
    // first heap at the time of the new need not be the first one now.)
    if (zu_lowmem_getnbheap() > 0 && zu_lowmem_findheap(header)) {
        EngineCall call;
        zu_mem_deallocdebug(header, kWGAllocFile, kWGAllocLine);
    }
}

}  // namespace

QVHostMemory::QVHostMemory() { ++t_hostCalls; }
QVHostMemory::~QVHostMemory() { --t_hostCalls; }

void* operator new(std::size_t size) { return allocate(size, false); }
void* operator new[](std::size_t size) { return allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
