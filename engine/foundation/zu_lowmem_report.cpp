// The heap manager's statistics, block queries and reports: walks over the
// heaps' free and used lists (see zu_lowmem.cpp for the heaps).
#include <cstring>
#include <string>

#include "zu_lowmem.h"
#include "zu_lowmem_internal.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_xarray.h"

using namespace zu_memlayout;
using namespace zu_lowmem_internal;

// --- statistics, block queries and reports ---

namespace {

// Stands in for the free and largest figures while the manager is not initialised (total 0); the
// used and count queries give 0 in that state.
constexpr uint32_t kNotInit = 8000000u;

// The sums start at zero and heap_stats only adds to them, so one record can gather a single heap
// or all of them.
struct heapstats {
    uint32_t free = 0, largest = 0, used = 0;
    int32_t nbused = 0, nbfree = 0;
};

// Adds one heap's figures to s without clearing it; largest is a maximum, so over several heaps it
// stays the biggest single block and is not a sum.
void heap_stats(zu_tlowmemheap* heap, heapstats& s)
{
    for (zu_tlowmemblock* b = heap->freelist; b; b = b->listnext) {
        // In debug mode 1 the header is checked before its size and link are used, so a damaged
        // header stops the program here instead of leading the walk astray.
        walk_check(b, __LINE__);
        s.free += b->size;
        if (b->size > s.largest) s.largest = b->size;
        s.nbfree++;
    }
    for (zu_tlowmemblock* b = heap->usedlist; b; b = b->listnext) {
        walk_check(b, __LINE__);
        // A used block's size leaves out its header, so the header is added here. Free blocks are
        // summed by their bare size, from which largest_data later takes the header off.
        s.used += b->size + kBlockHeaderSize;
        s.nbused++;
    }
}

heapstats all_stats()
{
    // Called once before the loop and not per heap, since in debug mode 2 it already checks all
    // headers.
    walk_begin(__LINE__);
    heapstats s;
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) heap_stats(ptr_tlowmem.heaps[i], s);
    return s;
}

// Returns null for an index outside the table. While the manager is not initialised nbheap is 0,
// so every index gives null and callers need no separate test of total.
zu_tlowmemheap* heap_at(int32_t i)
{
    if (i < 0 || uint32_t(i) >= ptr_tlowmem.nbheap) return nullptr;
    return ptr_tlowmem.heaps[i];
}

// Returns false and leaves s untouched when there is no such heap; the callers then report 0.
bool one_stats(int32_t i, heapstats& s)
{
    walk_begin(__LINE__);
    zu_tlowmemheap* heap = heap_at(i);
    if (!heap) return false;
    heap_stats(heap, s);
    return true;
}

// Turns a free block's size into the bytes a caller could use, by setting a header aside. A block
// no larger than a header gives 0, which also keeps the unsigned subtraction from wrapping.
uint32_t largest_data(uint32_t largest) { return largest > kBlockHeaderSize ? largest - kBlockHeaderSize : 0; }

// The n-th allocated block: heap by heap in table order, newest first.
zu_tlowmemblock* nth_block(int32_t n)
{
    if (!ptr_tlowmem.total || n < 0) return nullptr;
    walk_begin(__LINE__);
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
        for (zu_tlowmemblock* b = ptr_tlowmem.heaps[i]->usedlist; b; b = b->listnext) {
            walk_check(b, __LINE__);
            // n counts down across heap borders: with 3 used blocks in the first heap and 2 in the
            // second, n = 3 drops to 0 over the first heap and returns the second heap's newest
            // block.
            if (n-- == 0) return b;
        }
    }
    return nullptr;
}

}  // namespace

// Each of these five getters walks every heap again for its one figure, so calling several in a
// row repeats the work. The test of total comes first, so nothing is walked before initialisation.
uint32_t zu_lowmem_getfree() { return ptr_tlowmem.total ? all_stats().free : kNotInit; }
uint32_t zu_lowmem_getlargest() { return ptr_tlowmem.total ? largest_data(all_stats().largest) : kNotInit; }
uint32_t zu_lowmem_getused() { return ptr_tlowmem.total ? all_stats().used : 0; }
int32_t zu_lowmem_getnbusedblock() { return ptr_tlowmem.total ? all_stats().nbused : 0; }
int32_t zu_lowmem_getnbfreeblock() { return ptr_tlowmem.total ? all_stats().nbfree : 0; }

// Two different failures: kNotInit when the manager is not initialised, 0 when it is but the index
// names no heap.
uint32_t zu_lowmem_getheapfree(int32_t heap)
{
    if (!ptr_tlowmem.total) return kNotInit;
    heapstats s;
    return one_stats(heap, s) ? s.free : 0;
}

uint32_t zu_lowmem_getheaplargest(int32_t heap)
{
    if (!ptr_tlowmem.total) return kNotInit;
    heapstats s;
    return one_stats(heap, s) ? largest_data(s.largest) : 0;
}

uint32_t zu_lowmem_getheapused(int32_t heap)
{
    heapstats s;
    // The test of total short-circuits, so one_stats and its header checks do not run before
    // initialisation.
    return ptr_tlowmem.total && one_stats(heap, s) ? s.used : 0;
}

int32_t zu_lowmem_getheapnbusedblock(int32_t heap)
{
    heapstats s;
    return ptr_tlowmem.total && one_stats(heap, s) ? s.nbused : 0;
}

int32_t zu_lowmem_getheapnbfreeblock(int32_t heap)
{
    heapstats s;
    return ptr_tlowmem.total && one_stats(heap, s) ? s.nbfree : 0;
}

void zu_lowmem_getheap(int32_t heap, void** address, uint32_t* size)
{
    zu_tlowmemheap* h = heap_at(heap);
    // A caller given the address may read the heap's bytes.
    if (h && address) heap_fillto(h, h->size);
    // Both outputs are optional; an unknown heap writes null and 0 to those given.
    if (address) *address = h;
    if (size) *size = h ? h->size : 0;
}

void* zu_lowmem_getheaphandle(int32_t heap) { return heap_at(heap); }

uint32_t zu_lowmem_getheapmaxused(int32_t heap)
{
    zu_tlowmemheap* h = heap_at(heap);
    return h ? h->maxused : 0;
}

// Block numbers are positions in the current lists, so an allocation or a free between two calls
// can shift them. Each call also starts again from the first heap.
void* zu_lowmem_getblock(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    // The data begins right behind the header, hence b + 1.
    return b ? b + 1 : nullptr;
}

uint32_t zu_lowmem_getblocksize(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    return b ? b->size : 0;
}

int32_t zu_lowmem_getblockid(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    return b ? int32_t(b->id) : -1;
}

// Hands out the header's own file name, not a copy, so the pointer must not be used once the block
// is freed; zu_lowmem_getfile copies it instead.
const char* zu_lowmem_getblockfile(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    return b ? b->file : nullptr;
}

int32_t zu_lowmem_getblockline(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    return b ? b->line : 0;
}

// The buffer must hold kBlockFileSize bytes, however short the name. It is emptied when the
// manager is not initialised, but left as it was when only the block number is unknown.
int32_t zu_lowmem_getfile(char* buffer, int32_t n)
{
    if (!ptr_tlowmem.total) {
        if (buffer) buffer[0] = 0;
        return -1;
    }
    zu_tlowmemblock* b = nth_block(n);
    if (!b || !buffer) return -1;
    std::memcpy(buffer, b->file, kBlockFileSize);
    // The last byte is forced to zero so that a name filling the whole field still ends.
    buffer[kBlockFileSize - 1] = 0;
    return 0;
}

// Gives -1 for an unknown block, where zu_lowmem_getblockline gives 0.
int32_t zu_lowmem_getline(int32_t n)
{
    zu_tlowmemblock* b = nth_block(n);
    return b ? b->line : -1;
}

void zu_lowmem_printblock(uint32_t minsize, int32_t mode)
{
    if (!ptr_tlowmem.total) return;
    zu_report_printdirect("", 0);
    zu_report_printdirect("Kestrune Zu memory manager used blocks:", 0);
    walk_begin(__LINE__);
    if (mode == 0) {
        int32_t number = 0;
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
            // The number advances in the loop header, so skipped blocks count too and the printed
            // number is the n that zu_lowmem_getblock takes. With sizes 16, 4, 64 and minsize 10,
            // blocks 0 and 2 are printed.
            for (zu_tlowmemblock* b = ptr_tlowmem.heaps[i]->usedlist; b; b = b->listnext, ++number) {
                walk_check(b, __LINE__);
                if (b->size < minsize) continue;
                std::string l = "Block number:" + std::to_string(number) + " id:" + std::to_string(b->id) +
                                " size:" + std::to_string(b->size) + " file:" + b->file +
                                " line:" + std::to_string(b->line);
                zu_report_print(l.c_str());
            }
        }
        return;
    }
    // Any other mode ends here, with only the heading printed.
    if (mode != 1 && mode != 2) return;
    // The grouping key: the checksum of the file name in mode 1, with the line number added in
    // mode 2. strnlen keeps the checksum inside the name field when no terminator is found.
    auto key_of = [mode](const zu_tlowmemblock* b) {
        uint32_t k = zu_lowmem_crc(b->file, uint32_t(strnlen(b->file, kBlockFileSize)));
        return int32_t(mode == 2 ? k + uint32_t(b->line) : k);
    };
    // Keys in order of first appearance.
    zu_txarray* keys = zu_xarray_newarraydebug(int32_t(sizeof(int32_t)), kLowmemSource, __LINE__);
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
        for (zu_tlowmemblock* b = ptr_tlowmem.heaps[i]->usedlist; b; b = b->listnext) {
            walk_check(b, __LINE__);
            int32_t k = key_of(b);
            bool seen = false;
            for (int32_t j = 0, n = zu_xarray_getnbcell(keys); j < n && !seen; ++j)
                seen = zu_xarray_getcellint(keys, j, 0) == k;
            if (!seen) {
                void* c = zu_xarray_insertcellenddebug(keys, kLowmemSource, __LINE__);
                // If the insertion fails the key is not stored, and that group is missing from the
                // report.
                if (c) std::memcpy(c, &k, sizeof k);
            }
        }
    }
    for (int32_t j = 0, n = zu_xarray_getnbcell(keys); j < n; ++j) {
        int32_t k = zu_xarray_getcellint(keys, j, 0);
        int32_t count = 0;
        uint32_t sum = 0;
        const zu_tlowmemblock* last = nullptr;
        // Walks all blocks once per key. The headers were already checked while the keys were
        // gathered, so there is no walk_check here.
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
            for (zu_tlowmemblock* b = ptr_tlowmem.heaps[i]->usedlist; b; b = b->listnext) {
                if (key_of(b) != k) continue;
                count++;
                sum += b->size;
                last = b;
            }
        }
        // Here minsize applies to the group's sum, not to each block: three 40-byte blocks of one
        // file pass a minsize of 100 with 120, though mode 0 would print none of them.
        if (!last || sum < minsize) continue;
        // In these modes "Block number" is how many blocks the group has, not a position.
        std::string l = "Block number:" + std::to_string(count) + " size:" + std::to_string(sum) +
                        " file:" + last->file;
        if (mode == 2) l += " line:" + std::to_string(last->line);
        zu_report_print(l.c_str());
    }
    zu_xarray_freedebug(keys, kLowmemSource, __LINE__);
}

void zu_lowmem_printstatus()
{
    // Read once, so that the Current and Free lines rest on the same figure. Current is whatever
    // is not free, and therefore includes the block headers.
    uint32_t freeb = zu_lowmem_getfree();
    zu_report_print("");
    zu_report_print("Memory status");
    zu_report_print("-------------");
    zu_report_print(("Nbheap:      " + std::to_string(zu_lowmem_getnbheap())).c_str());
    zu_report_print(("Total:       " + std::to_string(zu_lowmem_gettotal())).c_str());
    zu_report_print(("Current:     " + std::to_string(zu_lowmem_gettotal() - freeb)).c_str());
    zu_report_print(("Max used:    " + std::to_string(zu_lowmem_getmaxused())).c_str());
    zu_report_print(("Free:        " + std::to_string(freeb)).c_str());
    zu_report_print(("Largest:     " + std::to_string(zu_lowmem_getlargest())).c_str());
    zu_report_print(("Used blocks: " + std::to_string(zu_lowmem_getnbusedblock())).c_str());
    zu_report_print(("Free blocks: " + std::to_string(zu_lowmem_getnbfreeblock())).c_str());
}
