/*
 * Splits and rejoins an address range purely on paper: the addresses handed out are computed, and
 * nothing is ever read from or written to them. Each block record hangs on two chains at once, its
 * neighbours in the range and either the free or the used list. Allocation cuts a free block and
 * moves the lower part to the used list; deallocation finds the block's place among the free ones
 * and joins it with adjacent free blocks. The split, the merges and the statistics all rely on the
 * free list staying in address order and on neighbour links and sizes agreeing.
 */
#include "zu_virtualmem.h"

#include <cstring>

#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_memarray.h"

namespace {

constexpr const char* kVirtualmemSource = "zu_virtualmem";

void tag(zu_tvirtualmem* v, zu_tvirtualmemblock* b, const char* file, int32_t line)
{
    // Ids follow tagging order, not address. The block made at creation gets 0; a first allocation
    // that splits it tags the remainder 1 and the returned block 2.
    b->id = v->counter++;
    if (!file) file = "";
    const size_t n = std::strlen(file);
    // Keeps the tail, where names differ most: the 17 characters of "zu_virtualmem.cpp" become
    // "_virtualmem.cpp".
    const char* from = n > 15 ? file + (n - 15) : file;
    // Clearing all 16 bytes keeps byte 15 as the terminator and wipes the name of an earlier
    // requester.
    std::memset(b->file, 0, sizeof b->file);
    std::memcpy(b->file, from, n > 15 ? 15 : n);
    b->line = line;
}

// Takes b off the list whose head is *head.
void unlist(zu_tvirtualmemblock** head, zu_tvirtualmemblock* b)
{
    if (b->last) b->last->next = b->next;
    else *head = b->next;
    if (b->next) b->next->last = b->last;
    // Cleared links let the block join another list, or stand as the sole entry of an empty one.
    b->last = b->next = nullptr;
}

// b absorbs the block just above it, which leaves the free list.
void absorbabove(zu_tvirtualmem* v, zu_tvirtualmemblock* b)
{
    zu_tvirtualmemblock* s = b->above;
    b->size += s->size;
    b->above = s->above;
    if (s->above) s->above->below = b;
    // The record must leave the free list before it returns to the pool, where it may be reused.
    unlist(&v->freeblocks, s);
    zu_memarray_dealloc(v->pool, s);
}

zu_tvirtualmemblock* indexedused(zu_tvirtualmem* v, int32_t index)
{
    // Index 0 is the latest allocation, so the index of a given block shifts as others come and
    // go.
    if (!v || index < 0) return nullptr;
    zu_tvirtualmemblock* b = v->usedblocks;
    while (b && index-- > 0) b = b->next;
    return b;
}

}  // namespace

zu_tvirtualmem* zu_virtualmem_new(void* base, uint32_t size, int32_t maxblocks)
{
    auto* v = static_cast<zu_tvirtualmem*>(zu_mem_clearallocdebug(sizeof(zu_tvirtualmem), kVirtualmemSource, __LINE__));
    if (!v) return nullptr;
    v->base = reinterpret_cast<uintptr_t>(base);
    v->size = size;
    v->pool = zu_memarray_new(static_cast<int32_t>(sizeof(zu_tvirtualmemblock)), maxblocks);
    // The initial free block uses up one of the maxblocks records.
    auto* b = v->pool ? static_cast<zu_tvirtualmemblock*>(zu_memarray_clearalloc(v->pool)) : nullptr;
    if (!b) {
        if (v->pool) zu_memarray_free(v->pool);
        zu_mem_deallocdebug(v, kVirtualmemSource, __LINE__);
        return nullptr;
    }
    b->address = v->base;
    b->size = size;
    tag(v, b, kVirtualmemSource, __LINE__);
    v->freeblocks = b;
    return v;
}

void zu_virtualmem_free(zu_tvirtualmem* v)
{
    if (!zu_owner_release(v)) return;
    // The callback runs while the record is still whole; the pool and the record go after it.
    zu_owner_notify(v);
    zu_memarray_free(v->pool);
    zu_mem_deallocdebug(v, kVirtualmemSource, __LINE__);
}

// zu_virtualmem_getparentclass, _setparentclass, _addref and _getref.
ZU_OWNER_OPERATIONS(zu_virtualmem, zu_tvirtualmem, zu_tvirtualmemdeletecallback)

void* zu_virtualmem_allocdebug(zu_tvirtualmem* v, zu_tvirtualmemblock** block, uint32_t size, const char* file,
                               int32_t line)
{
    if (block) *block = nullptr;
    // A size that cannot be rounded to a multiple of 4 fits no range.
    if (!v || size == 0 || size > 0xFFFFFFFCu) return nullptr;
    // A request of 10 becomes 13 & ~3 = 12. The size test above keeps the sum from wrapping to 0.
    const uint32_t n = (size + 3u) & ~3u;

    // Best fit; among equal sizes the lowest block wins.
    zu_tvirtualmemblock* best = nullptr;
    for (zu_tvirtualmemblock* b = v->freeblocks; b; b = b->next)
        if (b->size >= n && (!best || b->size < best->size)) best = b;
    if (!best) return nullptr;

    if (best->size > n) {
        // The record for the remainder is taken before any link changes, so a failure leaves the
        // books as they were.
        auto* rest = static_cast<zu_tvirtualmemblock*>(zu_memarray_clearalloc(v->pool));
        if (!rest) return nullptr;
        // With 100 free bytes at 0x1000 and n = 12, the caller gets 0x1000 and the remainder is 88
        // bytes at 0x100C. It still lies between the same free neighbours, so address order holds.
        rest->address = best->address + n;
        rest->size = best->size - n;
        // The remainder takes the candidate's place on the free list.
        rest->last = best->last;
        rest->next = best->next;
        if (rest->last) rest->last->next = rest;
        else v->freeblocks = rest;
        if (rest->next) rest->next->last = rest;
        best->last = best->next = nullptr;
        // ... and sits just above it in the range.
        rest->below = best;
        rest->above = best->above;
        if (best->above) best->above->below = rest;
        best->above = rest;
        tag(v, rest, file, line);
    } else {
        unlist(&v->freeblocks, best);
    }

    best->used = 1;
    best->size = n;
    best->last = nullptr;
    best->next = v->usedblocks;
    if (v->usedblocks) v->usedblocks->last = best;
    v->usedblocks = best;
    tag(v, best, file, line);
    if (best->address > v->peak) v->peak = best->address;
    if (block) *block = best;
    return reinterpret_cast<void*>(best->address);
}

void* zu_virtualmem_allocaligndebug(zu_tvirtualmem* v, zu_tvirtualmemblock** block, uint32_t size,
                                    int32_t alignment, const char* file, int32_t line)
{
    if (block) *block = nullptr;
    if (!v || size == 0 || alignment < 0) return nullptr;
    // Summed in 64 bits, since size plus alignment can exceed 32 bits.
    const uint64_t whole = uint64_t(size) + uint32_t(alignment);
    if (whole > 0xFFFFFFFFu) return nullptr;
    void* p = zu_virtualmem_allocdebug(v, block, static_cast<uint32_t>(whole), file, line);
    if (!p || alignment < 2) return p;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t al = static_cast<uintptr_t>(alignment);
    // Division works for alignments that are not powers of two as well. With a = 4100 and al = 16,
    // 4115 / 16 * 16 = 4112. The shift is at most al - 1 bytes, which the added alignment bytes
    // cover. The result may differ from the block's address, so the caller needs the record to
    // give the piece back.
    return reinterpret_cast<void*>((a + al - 1) / al * al);
}

void zu_virtualmem_deallocdebug(zu_tvirtualmem* v, zu_tvirtualmemblock* b, const char*, int32_t)
{
    if (!v || !b) return;
    // b is matched by pointer against the used list before any of its fields is read.
    zu_tvirtualmemblock* u = v->usedblocks;
    while (u && u != b) u = u->next;
    if (!u) return;

    unlist(&v->usedblocks, b);
    b->used = 0;

    if (!v->freeblocks) {
        v->freeblocks = b;
        return;
    }

    zu_tvirtualmemblock* current = b;
    // b lies below every free block, so it becomes the head and can only merge upwards.
    if (v->freeblocks->address > b->address) {
        b->next = v->freeblocks;
        v->freeblocks->last = b;
        v->freeblocks = b;
    } else {
        // The nearest free block below b: walk outward from b one block each
        // way per round; a free block met above names it as its predecessor
        // on the (address-ordered) free list.
        zu_tvirtualmemblock* p = nullptr;
        zu_tvirtualmemblock* down = b->below;
        zu_tvirtualmemblock* up = b->above;
        while (!p) {
            if (down) {
                if (!down->used) {
                    p = down;
                    break;
                }
                down = down->below;
            }
            if (up) {
                if (!up->used) {
                    // The list head lies below b, so up is not the head and its predecessor
                    // exists. Everything between b and up is in use, which makes that predecessor
                    // the nearest free block below b.
                    p = up->last;
                    break;
                }
                up = up->above;
            }
            if (!down && !up) return;  // cannot happen while the books tile the range
        }
        // p keeps its record and its place on the list, so only the neighbour links and the size
        // change. b's record goes back to the pool.
        if (p->address + p->size == b->address) {
            p->size += b->size;
            p->above = b->above;
            if (b->above) b->above->below = p;
            zu_memarray_dealloc(v->pool, b);
            current = p;
        } else {
            b->last = p;
            b->next = p->next;
            if (p->next) p->next->last = b;
            p->next = b;
        }
    }

    // Checked after either path, so a block freed between two free ones joins both: 16 + 12 + 88
    // bytes end as one block of 116, and two records return to the pool.
    zu_tvirtualmemblock* s = current->next;
    if (s && s->address == current->address + current->size) absorbabove(v, current);
}

uint32_t zu_virtualmem_getsize(zu_tvirtualmem* v, zu_tvirtualmemblock* b) { return v && b ? b->size : 0; }
uint32_t zu_virtualmem_gettotal(zu_tvirtualmem* v) { return v ? v->size : 0; }
uintptr_t zu_virtualmem_getmaxused(zu_tvirtualmem* v) { return v ? v->peak : 0; }

uint32_t zu_virtualmem_getfree(zu_tvirtualmem* v)
{
    uint32_t n = 0;
    for (zu_tvirtualmemblock* b = v ? v->freeblocks : nullptr; b; b = b->next) n += b->size;
    return n;
}

uint32_t zu_virtualmem_getused(zu_tvirtualmem* v)
{
    // Counts rounded sizes, including the extra bytes of aligned requests.
    uint32_t n = 0;
    for (zu_tvirtualmemblock* b = v ? v->usedblocks : nullptr; b; b = b->next) n += b->size;
    return n;
}

uint32_t zu_virtualmem_getlargest(zu_tvirtualmem* v)
{
    // Can be far below the free total when the range is fragmented; this figure decides whether a
    // request fits.
    uint32_t n = 0;
    for (zu_tvirtualmemblock* b = v ? v->freeblocks : nullptr; b; b = b->next)
        if (b->size > n) n = b->size;
    return n;
}

int32_t zu_virtualmem_getnbfreeblock(zu_tvirtualmem* v)
{
    int32_t n = 0;
    for (zu_tvirtualmemblock* b = v ? v->freeblocks : nullptr; b; b = b->next) ++n;
    return n;
}

int32_t zu_virtualmem_getnbusedblock(zu_tvirtualmem* v)
{
    int32_t n = 0;
    for (zu_tvirtualmemblock* b = v ? v->usedblocks : nullptr; b; b = b->next) ++n;
    return n;
}

int32_t zu_virtualmem_getid(zu_tvirtualmem* v, int32_t index)
{
    zu_tvirtualmemblock* b = indexedused(v, index);
    return b ? b->id : -1;
}

int32_t zu_virtualmem_getline(zu_tvirtualmem* v, int32_t index)
{
    zu_tvirtualmemblock* b = indexedused(v, index);
    return b ? b->line : -1;
}

int32_t zu_virtualmem_getfile(zu_tvirtualmem* v, char* buffer, int32_t index)
{
    zu_tvirtualmemblock* b = indexedused(v, index);
    if (!b) return -1;
    // Copies all 16 bytes, terminator included. A null buffer only asks whether the index exists.
    if (buffer) std::memcpy(buffer, b->file, sizeof b->file);
    return 0;
}
