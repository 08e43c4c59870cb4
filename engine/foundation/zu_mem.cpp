// General allocator: size-class cells on dynamic free lists and prefixed
// heap-manager blocks.
#include "zu_mem.h"

#include <cstring>
#include <string>

#include "zu_lowmem.h"
#include "zu_memlayout.h"
#include "zu_sys.h"
#include "zu_xarray.h"
#include "zu_xarraycell.h"

using namespace zu_memlayout;

namespace {

constexpr const char* kMemSource = "zu_mem";
constexpr uint32_t kNoFreeList = 1u;    // option bit 0
constexpr uint32_t kNoResize = 2u;      // option bit 1
constexpr int32_t kHeapBlock = -1;      // prefix class of a heap-manager block
constexpr uint32_t kCheckTag = 0x4D454D5Au;  // check word = class ^ tag while the block is live

struct zu_tmem {
    uint32_t options;
    zu_txarray* lists[kMemClassCount];
};

zu_tmem ptr_tmem{};

// Test control: allocations still to answer before the refusals start (-1:
// none refused). Outside the state: the module's install and reset clear it.
int32_t s_refuseafter = -1;

// True when this allocation is to be refused (test control).
bool refused()
{
    if (s_refuseafter < 0) return false;
    if (s_refuseafter == 0) return true;
    --s_refuseafter;
    return false;
}

bool initialised() { return zu_lowmem_getnbheap() != 0; }

// The prefix as one 8-byte word (class, then check word) and 8 zero bytes.
uint64_t prefix_word(int32_t kind)
{
    return uint64_t(uint32_t(kind)) | uint64_t(uint32_t(kind) ^ kCheckTag) << 32;
}

void put_prefix(uint8_t* block, int32_t kind)
{
    static_assert(kMemPrefixSize == 16);
    uint64_t w[2] = {prefix_word(kind), 0};
    std::memcpy(block, w, sizeof w);
}

// --- the size classes' own road -----------------------------------------------
// The class lists are dynamic free lists of the growable arrays. Taking a free
// slot and giving one back are done here, inline, through the arrays' own
// take and give-back (zu_xarraycell.h), with exactly the changes
// zu_xarray_insertcelldebug(list, 0) and zu_xarray_deletecurrentcelldebug make
// (counts, reference counts, block lists, the order of both cell lists); only
// a list with no free slot left goes through the arrays to get a new block.
// Test control: the plain road (every cell through the array calls, and every
// heap block's free through the heap manager's own search for its heap).
bool s_plaincells = false;

using zu_xarraycell::node_push;
using zu_xarraycell::slot_of;

// A cleared cell with its prefix from a free slot of the class list, or null
// when the list has none. The slot goes to the head of the cells in use.
uint8_t* cell_take(zu_txarray* x, int32_t kind)
{
    if (!x->freecells || s_plaincells) return nullptr;
    zu_txarraycell* slot = zu_xarraycell::take(x);
    node_push(&x->usedcells, &slot->node);
    uint8_t* cell = reinterpret_cast<uint8_t*>(slot) + kXarrayCellPrefix;
    put_prefix(cell, kind);
    std::memset(cell + kMemPrefixSize, 0, size_t(x->size) - kMemPrefixSize);
    return cell;
}

// Gives a live cell back to its class list.
void cell_give(zu_txarray* x, uint8_t* cell) { zu_xarraycell::give(x, cell); }

const char* lastname(const char* file)
{
    if (!file) return "";
    size_t n = std::strlen(file);
    return n < kBlockFileSize ? file : file + (n - (kBlockFileSize - 1));
}

[[noreturn]] void fatal_size(uint32_t size, const char* file, int32_t line)
{
    std::string m = "Not enough memory, file:";
    m += lastname(file);
    m += ", line:" + std::to_string(line) + ", needed:" + std::to_string(size);
    zu_lowmem_error(m.c_str(), nullptr);
}

// The class of a live block of this allocator in the heap that holds it
// (null: none does); stops on anything else (an address outside the heaps, a
// freed cell, a damaged prefix).
int32_t checked_kind(zu_tlowmemheap* heap, void* data, bool realloc)
{
    auto* p = static_cast<uint8_t*>(data);
    bool ok = heap && uintptr_t(p) - uintptr_t(heap) >= kHeapHeaderSize + kBlockHeaderSize + kMemPrefixSize &&
              uintptr_t(p) % kGranule == 0;
    int32_t kind = 0;
    if (ok) {
        uint32_t check;
        std::memcpy(&kind, p - kMemPrefixSize, sizeof kind);
        std::memcpy(&check, p - kMemPrefixSize + 4, sizeof check);
        ok = check == (uint32_t(kind) ^ kCheckTag) && kind >= kHeapBlock && kind < int32_t(kMemClassCount) &&
             (kind == kHeapBlock || ptr_tmem.lists[kind]);
    }
    if (!ok) {
        std::string m = realloc ? "Could not reallocate unknow block: " : "Could not deallocate unknow block: ";
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(uintptr_t(data)));
        zu_lowmem_error((m + buf).c_str(), nullptr);
    }
    return kind;
}

void free_cell(uint8_t* data, int32_t kind)
{
    uint8_t* cell = data - kMemPrefixSize;
    std::memset(cell + 4, 0, 4);  // no longer live
    if (s_plaincells) zu_xarray_deletecurrentcelldebug(ptr_tmem.lists[kind], cell, kMemSource, __LINE__);
    else cell_give(ptr_tmem.lists[kind], cell);
}

}  // namespace

void zu_mem_install()
{
    ptr_tmem = {};
    s_refuseafter = -1;
    s_plaincells = false;
}

// An empty class list goes back whole. One that still holds cells (blocks
// not freed) keeps them, and gives back only its blocks with no cell in use:
// what is left is the storage of the cells still allocated, not every block
// the list grew to at its peak, so the driver's leak report at the stop lists
// a few blocks instead of thousands.
void zu_mem_uninstall()
{
    for (auto& list : ptr_tmem.lists) {
        if (!list) continue;
        if (zu_xarray_getnbcell(list) == 0) {
            zu_xarray_freedebug(list, kMemSource, __LINE__);
            list = nullptr;
        } else {
            zu_xarray_purgedebug(list, kMemSource, __LINE__);
        }
    }
}

void zu_mem_reset()
{
    ptr_tmem = {};
    s_refuseafter = -1;
    s_plaincells = false;
}

void zu_mem_refuseafter_for_test(int32_t count) { s_refuseafter = count; }
void zu_mem_plaincells_for_test(int32_t on) { s_plaincells = on != 0; }

zu_txarray* zu_mem_classlist_for_test(int32_t k)
{
    return k >= 0 && k < int32_t(kMemClassCount) ? ptr_tmem.lists[k] : nullptr;
}

int32_t zu_mem_canalloc(uint32_t size)
{
    if (!initialised()) return zu_lowmem_canalloc(size);
    if (size == 0 || (!(ptr_tmem.options & kNoFreeList) && size <= kMemMaxClassRequest)) return 1;
    return size <= 0xFFFFFFFFu - kMemPrefixSize ? zu_lowmem_canalloc(size + kMemPrefixSize) : 0;
}

void zu_mem_enablereallocresize(int32_t on)
{
    if (on) ptr_tmem.options &= ~kNoResize;
    else ptr_tmem.options |= kNoResize;
}

void zu_mem_usefreelist() { ptr_tmem.options &= ~kNoFreeList; }
void zu_mem_nofreelist() { ptr_tmem.options |= kNoFreeList; }
int32_t zu_mem_isfreelistused() { return (ptr_tmem.options & kNoFreeList) ? 0 : 1; }
int32_t zu_mem_isreallocresizeenabled() { return (ptr_tmem.options & kNoResize) ? 0 : 1; }

void* zu_mem_allocdebug(uint32_t size, const char* file, int32_t line)
{
    if (size == 0 || refused()) return nullptr;
    if (!initialised()) return zu_lowmem_allocdebug(size, file, line);
    if (!(ptr_tmem.options & kNoFreeList) && size <= kMemMaxClassRequest) {
        uint32_t k = (size + kMemPrefixSize - 1) / kMemClassStep;
        zu_txarray* x = ptr_tmem.lists[k];
        if (x) {
            if (uint8_t* cell = cell_take(x, int32_t(k))) return cell + kMemPrefixSize;
        } else {
            x = ptr_tmem.lists[k] = zu_xarray_newdynamicfreelistdebug(int32_t((k + 1) * kMemClassStep), kMemSource, __LINE__);
        }
        auto* cell = static_cast<uint8_t*>(zu_xarray_insertcelldebug(x, 0, kMemSource, __LINE__));
        if (!cell) return nullptr;
        put_prefix(cell, int32_t(k));
        return cell + kMemPrefixSize;
    }
    if (size > 0xFFFFFFFFu - kMemPrefixSize) fatal_size(size, file, line);
    auto* block = static_cast<uint8_t*>(zu_lowmem_allocdebug(size + kMemPrefixSize, file, line));
    put_prefix(block, kHeapBlock);
    return block + kMemPrefixSize;
}

void zu_mem_deallocdebug(void* data, const char* file, int32_t line)
{
    if (!data) return;
    auto* p = static_cast<uint8_t*>(data);
    // Whichever kind the block turns out to be, the line of a heap block's
    // header and that of a cell's slot are asked for together with the
    // prefix, not after it has been read.
    __builtin_prefetch(p - kMemPrefixSize - kBlockHeaderSize);
    __builtin_prefetch(p - kMemPrefixSize - kXarrayCellPrefix);
    // No heap holds anything before the heap manager is initialised, so the
    // search answers that question too when it finds a heap.
    zu_tlowmemheap* heap = zu_lowmem_findheap(data);
    if (!heap && !initialised()) {
        zu_lowmem_deallocdebug(data, file, line);
        return;
    }
    int32_t kind = checked_kind(heap, data, false);
    if (kind != kHeapBlock) free_cell(p, kind);
    else if (s_plaincells) zu_lowmem_deallocdebug(p - kMemPrefixSize, file, line);
    // The heap block's header lies in the same heap as its data.
    else zu_lowmem_deallocinheapdebug(heap, p - kMemPrefixSize, file, line);
}

void* zu_mem_clearallocdebug(uint32_t size, const char* file, int32_t line)
{
    if (!initialised()) return refused() ? nullptr : zu_lowmem_clearallocdebug(size, file, line);
    void* p = zu_mem_allocdebug(size, file, line);
    if (p) std::memset(p, 0, size);
    return p;
}

void* zu_mem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line)
{
    if (!source || size == 0) return nullptr;
    if (!initialised()) return refused() ? nullptr : zu_lowmem_copyallocdebug(source, size, file, line);
    void* p = zu_mem_allocdebug(size, file, line);
    if (p) std::memcpy(p, source, size);
    return p;
}

void* zu_mem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line)
{
    // A block that cannot be had leaves the old one as it was: the result is
    // null and the caller still owns the old block.
    if (!initialised()) {
        if (size != 0 && refused()) return nullptr;
        return zu_lowmem_reallocdebug(data, size, file, line);
    }
    if (size == 0) {
        zu_mem_deallocdebug(data, file, line);
        return nullptr;
    }
    if (!data) return zu_mem_allocdebug(size, file, line);
    auto* p = static_cast<uint8_t*>(data);
    int32_t kind = checked_kind(zu_lowmem_findheap(data), data, true);
    if (kind == kHeapBlock) {
        if (size > 0xFFFFFFFFu - kMemPrefixSize) fatal_size(size, file, line);
        if (refused()) return nullptr;
        auto* block = static_cast<uint8_t*>(zu_lowmem_reallocdebug(p - kMemPrefixSize, size + kMemPrefixSize, file, line));
        return block ? block + kMemPrefixSize : nullptr;
    }
    // A cell always moves, even when the new size fits its class.
    uint32_t old = zu_mem_getsize(data);
    void* n = zu_mem_allocdebug(size, file, line);
    if (!n) return nullptr;
    std::memcpy(n, data, old < size ? old : size);
    free_cell(p, kind);
    return n;
}

uint32_t zu_mem_getsize(void* data)
{
    if (!data) return 0;
    if (!initialised()) return zu_lowmem_getsize(data);
    auto* p = static_cast<uint8_t*>(data);
    int32_t kind;
    std::memcpy(&kind, p - kMemPrefixSize, sizeof kind);
    if (kind >= 0 && kind < int32_t(kMemClassCount)) return uint32_t(kind + 1) * kMemClassStep - kMemPrefixSize;
    if (kind == kHeapBlock) return zu_lowmem_getsize(p - kMemPrefixSize) - kMemPrefixSize;
    return 0;
}
