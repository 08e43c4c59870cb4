/*
 * Keeps an ordered sequence of equal-sized cells behind one interface with two storage forms.
 * Types 0 and 1 hold the cells in one contiguous buffer with spare capacity, while higher types
 * link separate slots carved from blocks. The public functions test the type and go either to the
 * array helpers or to the free-list helpers. Array insertions and deletions can move cells, so
 * earlier cell addresses go stale; a free-list cell stays where it is while its neighbours change.
 * A new record has no cell storage until the first insertion, and the handle class at the end only
 * forwards to these functions.
 */
#include "zu_xarray.h"

#include <cstring>

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_list.h"
#include "zu_lowmem.h"
#include "zu_owner.h"
#include "zu_sys.h"
#include "zu_xarraycell.h"

using namespace zu_memlayout;

namespace {

const char* const kXarraySource = "zu_xarray";

// --- services of other modules ------------------------------------------------------

// Free-list storage and records come from the heap manager, never from the
// general allocator, whose size classes are free lists themselves.
void* xarray_heapclearalloc(uint32_t size, const char* file, int32_t line)
{
    return zu_lowmem_clearallocdebug(size, file, line);
}

void* xarray_heapalloc(uint32_t size, const char* file, int32_t line) { return zu_lowmem_allocdebug(size, file, line); }

void xarray_heapdealloc(void* p, const char* file, int32_t line) { zu_lowmem_deallocdebug(p, file, line); }

// --- free-list slots --------------------------------------------------------------

bool is_freelist(const zu_txarray* x) { return x->type > 1; }

// Steps back over the prefix that precedes each free-list cell. The address must be the start of a
// cell, not one with an offset added, or the wrong bytes are read as the slot.
zu_txarraycell* xarray_slot_of(void* cell)
{
    return reinterpret_cast<zu_txarraycell*>(static_cast<uint8_t*>(cell) - kXarrayCellPrefix);
}

uint8_t* cell_of(zu_txarraycell* slot) { return reinterpret_cast<uint8_t*>(slot) + kXarrayCellPrefix; }

// A null node gives a null cell, so callers can pass the end of a list or an empty list straight
// through.
uint8_t* cell_of(zu_txarraynode* node)
{
    return node ? cell_of(static_cast<zu_txarraycell*>(node->pointer)) : nullptr;
}

zu_txarraynode* freelist_node(zu_txarray* x, int32_t index)
{
    // Costs a walk from the head, so reaching cells by index in a loop is quadratic; stepping with
    // zu_xarray_getnextcell is not.
    if (index < 0 || index >= x->nbcell) return nullptr;
    zu_txarraynode* n = x->usedcells;
    while (n && index-- > 0) n = n->next;
    return n;
}

// No tail is stored, so every operation at the end of a free list walks all of it.
zu_txarraynode* freelist_lastnode(zu_txarray* x)
{
    zu_txarraynode* n = x->usedcells;
    while (n && n->next) n = n->next;
    return n;
}

// Makes one block of slots; false when its storage cannot be had.
bool freelist_newblock(zu_txarray* x, const char* file, int32_t line)
{
    // Each slot is prefix plus cell. The product is formed in 64 bits so that an oversized block
    // is refused instead of wrapping.
    int64_t stride = int64_t(kXarrayCellPrefix) + x->size;
    int64_t bytes = stride * x->nbcellperblock;
    if (bytes > int64_t(INT32_MAX)) return false;
    auto* block = static_cast<zu_txarrayblock*>(xarray_heapclearalloc(sizeof(zu_txarrayblock), file, line));
    if (!block) return false;
    // This memory is not requested cleared: the loop below sets up each prefix, and
    // freelist_insert zeroes a cell when it is handed out.
    block->slots = static_cast<uint8_t*>(xarray_heapalloc(uint32_t(bytes), file, line));
    if (!block->slots) {
        xarray_heapdealloc(block, file, line);
        return false;
    }
    block->node.pointer = block;
    // A new block has no cell in use, so it starts on the list that a purge releases from.
    zu_list_add(&x->emptyblocks, &block->node);
    for (int32_t i = 0; i < x->nbcellperblock; ++i) {
        auto* slot = reinterpret_cast<zu_txarraycell*>(block->slots + stride * i);
        slot->block = block;
        slot->ref = -1;  // free
        // The node leads back to its slot through this pointer, which cell_of relies on.
        slot->node.pointer = slot;
        zu_list_add(&x->freecells, &slot->node);
    }
    return true;
}

// Inserts one cell before (after = false) or after the current cell; with a
// null current cell only into an empty list.
void* freelist_insert(zu_txarray* x, void* current, bool after, const char* file, int32_t line)
{
    // A null current cell marks a position only when the list is empty. With cells present it
    // means the caller's index or cell was not found.
    if (!current && x->nbcell > 0) return nullptr;
    // Guarantees a free slot before take is called.
    if (!x->freecells && !freelist_newblock(x, file, line)) return nullptr;
    zu_txarraycell* slot = zu_xarraycell::take(x);
    zu_txarraynode* node = &slot->node;
    if (!current) {
        // The node was linked among the free slots, so its old links must not survive into the
        // used list.
        node->last = node->next = nullptr;
        x->usedcells = node;
    } else if (after) {
        zu_list_addnext(&xarray_slot_of(current)->node, node);
    } else {
        // Inserting before a cell can change the first one, hence the list head is passed too.
        zu_list_addlast(&x->usedcells, &xarray_slot_of(current)->node, node);
    }
    uint8_t* cell = cell_of(slot);
    // A reused slot still carries the bytes of its former cell.
    std::memset(cell, 0, size_t(x->size));
    return cell;
}

void freelist_delete(zu_txarray* x, void* cell) { zu_xarraycell::give(x, cell); }

// --- array kinds ------------------------------------------------------------------------

uint8_t* array_cell(zu_txarray* x, int32_t index)
{
    // Unchecked: the index may equal the capacity when only an end address is needed. The product
    // is taken in size_t so that large arrays do not overflow 32 bits.
    return static_cast<uint8_t*>(x->data) + size_t(index) * size_t(x->size);
}

void array_fill(zu_txarray* x, int32_t from, int32_t to)
{
    // Marks cells that are not in use with the fill byte, over the half-open range from..to; an
    // empty range or a missing buffer does nothing.
    if (x->data && to > from) std::memset(array_cell(x, from), kXarrayFill, size_t(to - from) * size_t(x->size));
}

void array_zero(zu_txarray* x, int32_t from, int32_t n)
{
    std::memset(array_cell(x, from), 0, size_t(n) * size_t(x->size));
}

// Spare cells a kind-0 array may keep before it shrinks.
int32_t array_sparecap() { return zu_mem_isfreelistused() ? kXarraySlackCap : kXarraySlackCapNoFreeList; }

// Spare cells reserved when growing to m cells in use by an insertion of n.
int32_t array_slack(zu_txarray* x, int32_t m, int32_t n)
{
    // The reserve is a fraction of the new count, capped for type 0 only. An insertion larger than
    // the reserve gets none: with s = 8, adding 1 cell reserves 8 more, adding 9 reserves 0.
    int32_t s = m >> kXarraySlackShift;
    if (x->type == 0 && s > array_sparecap()) s = array_sparecap();
    return n > s ? 0 : s;
}

// Index of the array cell at an address, or -1 outside the cells in use.
int32_t array_index(zu_txarray* x, void* cell)
{
    if (!x->data || !cell) return -1;
    ptrdiff_t d = static_cast<uint8_t*>(cell) - static_cast<uint8_t*>(x->data);
    // Tested before dividing, because division rounds towards zero and an address just below the
    // buffer would pass as cell 0.
    if (d < 0) return -1;
    // An address inside a cell counts as that cell: with 12-byte cells, offset 30 gives index 2.
    ptrdiff_t i = d / x->size;
    return i < x->nbcell ? int32_t(i) : -1;
}

void* array_insert(zu_txarray* x, int32_t i, int32_t n, const char* file, int32_t line)
{
    int32_t u = x->nbcell, k = x->nbcellmax;
    // The index may equal the count, which appends.
    if (n < 1 || i < 0 || i > u || int64_t(u) + n > INT32_MAX) return nullptr;
    // Enough spare cells: the tail shifts in place. With 5 of 8 cells in use, inserting 2 at index
    // 2 moves cells 2 to 4 up to 4 to 6 and zeroes 2 and 3. The regions can overlap, hence
    // memmove.
    if (k - u >= n) {
        std::memmove(array_cell(x, i + n), array_cell(x, i), size_t(u - i) * size_t(x->size));
        x->nbcell = u + n;
        array_zero(x, i, n);
    } else if (i == u) {
        int32_t s = array_slack(x, u + n, n);
        // The reserve is dropped when it would push the capacity past the 32-bit limit; the
        // insertion itself still goes ahead.
        if (int64_t(k) + n + s > INT32_MAX) s = 0;
        // The buffer grows at its capacity end k, not at u, so existing spare cells are used
        // first. With u = 10, k = 11 and n = 2, the capacity becomes 13 + s and cells 10 and 11
        // are the new ones.
        if (!zu_array_insertblockdebug(&x->nbcellmax, &x->data, x->size, k, n + s, file, line)) return nullptr;
        x->nbcell = u + n;
        array_zero(x, i, n);
        array_fill(x, x->nbcell, x->nbcellmax);
    } else {
        if (!zu_array_insertblockdebug(&x->nbcellmax, &x->data, x->size, i, n, file, line)) return nullptr;
        x->nbcell = u + n;
        // Reserve is added only when no spare cell is left. This second growth is optional: if it
        // fails, the insertion already made still stands.
        if (x->nbcellmax == x->nbcell) {
            int32_t s = array_slack(x, u + n, n);
            int32_t end = x->nbcellmax;
            if (s > 0 && zu_array_insertblockdebug(&x->nbcellmax, &x->data, x->size, end, s, file, line))
                array_fill(x, end, x->nbcellmax);
        }
    }
    // Computed last, since growing may have moved the buffer.
    return array_cell(x, i);
}

void array_purge(zu_txarray* x, const char* file, int32_t line)
{
    // Cuts the capacity down to the cells in use.
    if (x->data && x->nbcellmax > x->nbcell)
        zu_array_deleteblockdebug(&x->nbcellmax, &x->data, x->size, x->nbcell, x->nbcellmax - x->nbcell, file, line);
}

void array_delete(zu_txarray* x, int32_t i, int32_t n, const char* file, int32_t line)
{
    int32_t u = x->nbcell;
    // A range that runs past the cells in use deletes nothing; it is not shortened to fit.
    if (u <= 0 || i < 0 || n < 1 || int64_t(i) + n > u) return;
    // With 10 cells, deleting 3 at index 2 moves cells 5 to 9 down to 2 to 6, fills 7 to 9 and
    // leaves a count of 7.
    if (i + n != u) std::memmove(array_cell(x, i), array_cell(x, i + n), size_t(u - i - n) * size_t(x->size));
    array_fill(x, u - n, u);
    x->nbcell = u - n;
    // Type 0 gives memory back once its spare cells exceed the cap. Type 1 keeps its capacity
    // until it is purged explicitly.
    if (x->type == 0 && x->nbcellmax - x->nbcell > array_sparecap()) array_purge(x, file, line);
}

zu_txarray* newrecord(uint32_t type, int32_t size, int32_t perblock, const char* file, int32_t line)
{
    // Cleared memory gives an empty record: no cells, no blocks, no buffer and no owner.
    auto* x = static_cast<zu_txarray*>(xarray_heapclearalloc(sizeof(zu_txarray), file, line));
    if (!x) return nullptr;
    x->type = type;
    x->size = size;
    x->nbcellperblock = perblock;
    return x;
}

// Free-list cell size: rounded up to the cell alignment; 0 when out of range.
int32_t freelist_cellsize(int32_t size)
{
    if (size < 1) return 0;
    // With an alignment of 8, a size of 10 would give 17 / 8 * 8 = 16. The 64-bit sum keeps sizes
    // near the 32-bit limit from overflowing.
    int64_t r = (int64_t(size) + kXarrayCellAlign - 1) / kXarrayCellAlign * kXarrayCellAlign;
    return r > INT32_MAX ? 0 : int32_t(r);
}

// Copies of the source's cells in use, in order, into one temporary buffer
// (used when a record inserts its own cells).
void* snapshot(zu_txarray* source, const char* file, int32_t line)
{
    // The cells are packed without prefixes, so cell k starts at k * size whichever kind the
    // source is. The caller releases the buffer with zu_mem_deallocdebug.
    int32_t n = source->nbcell;
    int64_t bytes = int64_t(n) * source->size;
    if (bytes > INT32_MAX) return nullptr;
    auto* buf = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(bytes), file, line));
    if (!buf) return nullptr;
    int32_t k = 0;
    for (void* c = zu_xarray_getcellfirst(source, 0); c && k < n; c = zu_xarray_getnextcell(source, c), ++k)
        std::memcpy(buf + size_t(k) * size_t(source->size), c, size_t(source->size));
    return buf;
}

}  // namespace

// --- creation -------------------------------------------------------------------------

zu_txarray* zu_xarray_newarraydebug(int32_t size, const char* file, int32_t line)
{
    return size < 1 ? nullptr : newrecord(0, size, 0, file, line);
}

zu_txarray* zu_xarray_newfastarraydebug(int32_t size, const char* file, int32_t line)
{
    // Type 1 differs from type 0 in its spare cells: its growth reserve has no cap, and deleting
    // cells never shrinks the buffer.
    return size < 1 ? nullptr : newrecord(1, size, 0, file, line);
}

zu_txarray* zu_xarray_newfreelistdebug(int32_t size, const char* file, int32_t line)
{
    int32_t r = freelist_cellsize(size);
    if (!r) return nullptr;
    // Small cells share a byte budget per block, larger ones come in a fixed number. The budget
    // covers cell bytes only; the slot prefixes come on top.
    int32_t perblock = r <= kXarrayLargeCell ? kXarrayBlockBytes / r : kXarrayLargeBlockCells;
    return newrecord(2, r, perblock, file, line);
}

zu_txarray* zu_xarray_newdynamicfreelistdebug(int32_t size, const char* file, int32_t line)
{
    int32_t r = freelist_cellsize(size);
    // Uses the same number of cells per block whatever the cell size.
    return r ? newrecord(2, r, kXarrayDynamicBlockCells, file, line) : nullptr;
}

// --- record operations --------------------------------------------------------------------

ZU_OWNER_PARENTCLASS(zu_xarray, zu_txarray, zu_txarraydeletecallback)
int32_t zu_xarray_getnbcell(zu_txarray* x) { return x ? x->nbcell : 0; }
int32_t zu_xarray_getsize(zu_txarray* x) { return x ? x->size : 0; }
// A null record answers 0, which is also the type of a plain array.
uint32_t zu_xarray_gettype(zu_txarray* x) { return x ? x->type : 0; }

void* zu_xarray_getptrcell(zu_txarray* x)
{
    if (!x) return nullptr;
    // For arrays this is the start of all the cells. For free lists it is only the first cell, and
    // the others do not follow it in memory.
    return is_freelist(x) ? cell_of(x->usedcells) : x->data;
}

int32_t zu_xarray_addref(zu_txarray* x) { return zu_owner_addcount(x); }
int32_t zu_xarray_getref(zu_txarray* x) { return zu_owner_getref(x); }

void zu_xarray_purgedebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return;
    if (!is_freelist(x)) {
        array_purge(x, file, line);
        return;
    }
    int64_t stride = int64_t(kXarrayCellPrefix) + x->size;
    // Each pass removes the head block, so the loop ends when no empty block is left. Blocks with
    // cells in use are not on this list and stay.
    while (zu_txarraynode* node = x->emptyblocks) {
        auto* block = static_cast<zu_txarrayblock*>(node->pointer);
        // All slots of an empty block sit on the free-slot list. They must be unlinked before the
        // memory goes, or a later insertion would be given a slot in released storage.
        for (int32_t i = 0; i < x->nbcellperblock; ++i)
            zu_list_delete(&x->freecells, &reinterpret_cast<zu_txarraycell*>(block->slots + stride * i)->node);
        zu_list_delete(&x->emptyblocks, node);
        // The slots go first, since their address is stored in the block.
        xarray_heapdealloc(block->slots, file, line);
        xarray_heapdealloc(block, file, line);
    }
}

void zu_xarray_deletealldebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return;
    if (is_freelist(x)) {
        zu_txarraynode* node = x->usedcells;
        while (node) {
            // Read before the deletion, which may relink the node.
            zu_txarraynode* next = node->next;
            freelist_delete(x, cell_of(node));
            node = next;
        }
        return;
    }
    // Once the count is 0, the purge below releases the whole buffer of a type 0 array. A type 1
    // array keeps it for reuse.
    array_fill(x, 0, x->nbcell);
    x->nbcell = 0;
    if (x->type == 0) array_purge(x, file, line);
}

void zu_xarray_freedebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return;
    // Cells and spare storage go on every call, before the reference count is looked at. Only the
    // record itself waits for the last release.
    zu_xarray_deletealldebug(x, file, line);
    zu_xarray_purgedebug(x, file, line);
    if (!zu_owner_release(x)) return;
    zu_owner_notify(x);
    xarray_heapdealloc(x, file, line);
}

zu_txarray* zu_xarray_copydebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) {
        // The copy of either array kind is type 1. Its owner, callback and references start
        // afresh.
        zu_txarray* c = newrecord(1, x->size, 0, kXarraySource, __LINE__);
        if (!c) return nullptr;
        // The whole capacity is copied, spare cells included, so the copy can grow as far as the
        // source before reallocating.
        if (x->data && x->nbcellmax > 0)
            zu_array_copydebug(&c->nbcellmax, &c->data, x->size, x->nbcellmax, x->data, file, line);
        // If the buffer could not be copied, the result is an empty array rather than null.
        c->nbcell = c->data ? x->nbcell : 0;
        return c;
    }
    // The size is already rounded, so it stays the same. Cells per block are chosen anew from the
    // size, so a source made with the dynamic constructor does not pass its block count on.
    zu_txarray* c = zu_xarray_newfreelistdebug(x->size, file, line);
    if (!c) return nullptr;
    void* last = nullptr;
    for (zu_txarraynode* n = x->usedcells; n; n = n->next) {
        // Appending after the cell just added keeps the order without walking to the end each
        // time.
        last = freelist_insert(c, last, true, file, line);
        // A failed insertion ends the copy early, and the cells copied so far are returned.
        if (!last) break;
        std::memcpy(last, cell_of(n), size_t(x->size));
    }
    return c;
}

// --- insertion --------------------------------------------------------------------------

void* zu_xarray_insertblockdebug(zu_txarray* x, int32_t index, int32_t n, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return array_insert(x, index, n, file, line);
    if (n < 1 || index < 0 || index > x->nbcell) return nullptr;
    if (index == x->nbcell) {
        // The tail is looked up once, then each new cell becomes the anchor for the next one.
        void* cur = freelist_lastnode(x) ? cell_of(freelist_lastnode(x)) : nullptr;
        void* first = nullptr;
        for (int32_t k = 0; k < n; ++k) {
            cur = freelist_insert(x, cur, true, file, line);
            if (!cur) break;
            if (!first) first = cur;
        }
        return first;
    }
    void* cur = cell_of(freelist_node(x, index));
    for (int32_t k = 0; k < n; ++k) {
        // Each new cell goes in front of the previous one, so the last one made ends up at the
        // index. Inserting 3 at index 2 moves the old cell 2 to index 5. Creation order does not
        // show, as all the cells are zeroed.
        void* c = freelist_insert(x, cur, false, file, line);
        if (!c) break;
        cur = c;
    }
    return cur == cell_of(freelist_node(x, index)) ? cur : nullptr;
}

void* zu_xarray_insertcelldebug(zu_txarray* x, int32_t index, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return array_insert(x, index, 1, file, line);
    // An index equal to the count has no node, so a list with cells refuses it, where an array
    // would append. An empty list takes its first cell here.
    zu_txarraynode* node = freelist_node(x, index);
    return freelist_insert(x, cell_of(node), false, file, line);
}

void* zu_xarray_insertcellfirstdebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return array_insert(x, 0, 1, file, line);
    // On an empty list the null cell is what freelist_insert expects for a first cell.
    return freelist_insert(x, cell_of(x->usedcells), false, file, line);
}

void* zu_xarray_insertcellenddebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return array_insert(x, x->nbcell, 1, file, line);
    return freelist_insert(x, cell_of(freelist_lastnode(x)), true, file, line);
}

void* zu_xarray_insertlastcurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line)
{
    if (!x) return nullptr;
    // The cell is its own position, so no walk is needed, unlike insertion by index.
    if (is_freelist(x)) return freelist_insert(x, cell, false, file, line);
    // Follows the free-list rule: a null cell is a valid position only while the array is empty.
    if (!cell) return x->nbcell == 0 ? array_insert(x, 0, 1, file, line) : nullptr;
    int32_t i = array_index(x, cell);
    return i < 0 ? nullptr : array_insert(x, i, 1, file, line);
}

void* zu_xarray_insertnextcurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line)
{
    if (!x) return nullptr;
    if (is_freelist(x)) return freelist_insert(x, cell, true, file, line);
    if (!cell) return x->nbcell == 0 ? array_insert(x, 0, 1, file, line) : nullptr;
    int32_t i = array_index(x, cell);
    // After the last cell, i + 1 equals the count and the insertion becomes an append.
    return i < 0 ? nullptr : array_insert(x, i + 1, 1, file, line);
}

void* zu_xarray_insertxarraydebug(zu_txarray* x, int32_t index, zu_txarray* source, const char* file, int32_t line)
{
    if (!x || !source || index < 0 || index > x->nbcell) return nullptr;
    int32_t n = source->nbcell;
    if (n < 1) return nullptr;
    bool arrays = !is_freelist(x) && !is_freelist(source);
    // Two arrays of different cell sizes cannot share one buffer copy: refused.
    if (arrays && source->size != x->size) return nullptr;
    // A record inserting its own cells reads them from a copy taken first,
    // since the insertion moves them.
    void* copy = source == x ? snapshot(source, file, line) : nullptr;
    if (source == x && !copy) return nullptr;
    void* result = nullptr;
    if (arrays) {
        // A source that is x itself is read from the snapshot, because the insertion can move or
        // reallocate the very buffer being copied.
        result = zu_array_insertarraydebug(&x->nbcellmax, &x->data, x->size, index, n, copy ? copy : source->data,
                                           file, line);
        if (result) x->nbcell += n;
    } else {
        // Free-list cells are rounded up to the cell alignment, so a free list
        // and an array of the same element may differ in cell size: each cell
        // takes the bytes both cells hold, the rest stays zero.
        size_t bytes = size_t(x->size < source->size ? x->size : source->size);
        void* d = zu_xarray_insertblockdebug(x, index, n, kXarraySource, __LINE__);
        const uint8_t* c = copy ? static_cast<uint8_t*>(copy) : nullptr;
        void* s = copy ? nullptr : zu_xarray_getcellfirst(source, 0);
        for (int32_t k = 0; d && k < n; ++k) {
            // The snapshot is indexed by the source cell size; without one, s steps through the
            // source in parallel with d.
            std::memcpy(d, c ? c + size_t(k) * size_t(source->size) : s, bytes);
            d = zu_xarray_getnextcell(x, d);
            if (!c && !(s = zu_xarray_getnextcell(source, s))) break;
        }
    }
    if (copy) zu_mem_deallocdebug(copy, file, line);
    return result;
}

// --- deletion ---------------------------------------------------------------------------

void zu_xarray_deleteblockdebug(zu_txarray* x, int32_t index, int32_t n, const char* file, int32_t line)
{
    if (!x) return;
    if (!is_freelist(x)) {
        array_delete(x, index, n, file, line);
        return;
    }
    // All or nothing, as for arrays. The sum is taken in 64 bits so that a huge n cannot wrap past
    // the test.
    if (x->nbcell <= 0 || index < 0 || n < 1 || int64_t(index) + n > x->nbcell) return;
    zu_txarraynode* node = freelist_node(x, index);
    for (int32_t k = 0; k < n && node; ++k) {
        // Fetched first, because the deleted node's links may change.
        zu_txarraynode* next = node->next;
        freelist_delete(x, cell_of(node));
        node = next;
    }
}

void zu_xarray_deletecelldebug(zu_txarray* x, int32_t index, const char* file, int32_t line)
{
    zu_xarray_deleteblockdebug(x, index, 1, file, line);
}

void zu_xarray_deletecellfirstdebug(zu_txarray* x, const char* file, int32_t line)
{
    zu_xarray_deleteblockdebug(x, 0, 1, file, line);
}

void zu_xarray_deletecellenddebug(zu_txarray* x, const char* file, int32_t line)
{
    if (!x) return;
    if (is_freelist(x)) {
        if (zu_txarraynode* node = freelist_lastnode(x)) freelist_delete(x, cell_of(node));
        return;
    }
    // On an empty array the index is -1, which array_delete refuses.
    array_delete(x, x->nbcell - 1, 1, file, line);
}

void zu_xarray_deletecurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line)
{
    if (!x || !cell) return;
    if (is_freelist(x)) {
        // The cell must belong to this list, since its prefix is used directly. For arrays the
        // address is checked against the cells in use.
        freelist_delete(x, cell);
        return;
    }
    int32_t i = array_index(x, cell);
    if (i >= 0) array_delete(x, i, 1, file, line);
}

int32_t zu_xarray_currentcelladdref(zu_txarray* x, void* cell)
{
    if (!x || !cell || !is_freelist(x)) return 0;
    zu_txarraycell* slot = xarray_slot_of(cell);
    // A cell reference also counts on the record, so both counts rise together. Arrays have no
    // per-cell count and answer 0 above.
    zu_owner_addref(x);
    return ++slot->ref;
}

int32_t zu_xarray_currentcellgetref(zu_txarray* x, void* cell)
{
    if (!x || !cell || !is_freelist(x)) return 0;
    return xarray_slot_of(cell)->ref;
}

// --- access -----------------------------------------------------------------------------

void* zu_xarray_getcell(zu_txarray* x, int32_t index, int32_t offset)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return zu_array_getcell(x->nbcell, x->data, x->size, index, offset);
    uint8_t* c = cell_of(freelist_node(x, index));
    // The offset is added only to a cell that was found, so a missing cell stays null. The offset
    // is not checked against the cell size.
    return c ? c + offset : nullptr;
}

void* zu_xarray_getcellfirst(zu_txarray* x, int32_t offset) { return zu_xarray_getcell(x, 0, offset); }

void* zu_xarray_getcellend(zu_txarray* x, int32_t offset)
{
    if (!x) return nullptr;
    if (!is_freelist(x)) return zu_array_getcellend(x->nbcell, x->data, x->size, offset);
    uint8_t* c = cell_of(freelist_lastnode(x));
    return c ? c + offset : nullptr;
}

int32_t zu_xarray_getcellindex(zu_txarray* x, void* cell)
{
    if (!x || !cell) return 0;
    // For a free list, 0 means either the first cell or a cell that was not found, so the result
    // alone does not prove membership.
    if (!is_freelist(x)) return zu_array_getcellindex(x->nbcell, x->data, x->size, cell);
    int32_t i = 0;
    for (zu_txarraynode* n = x->usedcells; n; n = n->next, ++i)
        if (cell_of(n) == cell) return i;
    return 0;
}

void* zu_xarray_getlastcell(zu_txarray* x, void* cell)
{
    if (!x || !cell) return nullptr;
    // "Last" here is the preceding cell, read straight from the links; the first cell gives null.
    if (is_freelist(x)) return cell_of(xarray_slot_of(cell)->node.last);
    int32_t i = array_index(x, cell);
    // Covers both the first cell (0) and an address outside the cells in use (-1).
    return i > 0 ? array_cell(x, i - 1) : nullptr;
}

void* zu_xarray_getnextcell(zu_txarray* x, void* cell)
{
    if (!x || !cell) return nullptr;
    if (is_freelist(x)) return cell_of(xarray_slot_of(cell)->node.next);
    int32_t i = array_index(x, cell);
    // Stops at the count rather than the capacity, so spare cells are never visited.
    return i >= 0 && i + 1 < x->nbcell ? array_cell(x, i + 1) : nullptr;
}

// --- typed cell access --------------------------------------------------------------------
// The cell is found by index; the raw accessors answer a null address with 0
// and no write.

#define ZU_XARRAY_GET(kind, R)                                         \
    R zu_xarray_getcell##kind(zu_txarray* x, int32_t index, int32_t offset) \
    {                                                                   \
        return zu_sys_get##kind(zu_xarray_getcell(x, index, 0), offset);  \
    }
// The cell is looked up with offset 0 and the offset is passed on separately, so a missing cell
// reaches the raw accessor as null and not as null plus an offset.
#define ZU_XARRAY_SET(kind, A)                                                       \
    void zu_xarray_setcell##kind(zu_txarray* x, int32_t index, int32_t offset, A value) \
    {                                                                                \
        zu_sys_set##kind(zu_xarray_getcell(x, index, 0), offset, value);             \
    }

// Unsigned kinds have a getter only. The value types are narrower than some kinds suggest: int64
// and uint64 pass through 32-bit integers, and float64 passes through float.
ZU_XARRAY_GET(int, int32_t)
ZU_XARRAY_SET(int, int32_t)
ZU_XARRAY_GET(void, void*)
ZU_XARRAY_SET(void, void*)
ZU_XARRAY_GET(int8, int32_t)
ZU_XARRAY_SET(int8, int32_t)
ZU_XARRAY_GET(uint8, int32_t)
ZU_XARRAY_GET(int16, int32_t)
ZU_XARRAY_SET(int16, int32_t)
ZU_XARRAY_GET(uint16, int32_t)
ZU_XARRAY_GET(int32, int32_t)
ZU_XARRAY_SET(int32, int32_t)
ZU_XARRAY_GET(uint32, uint32_t)
ZU_XARRAY_GET(int64, int32_t)
ZU_XARRAY_SET(int64, int32_t)
ZU_XARRAY_GET(uint64, uint32_t)
ZU_XARRAY_GET(float32, float)
ZU_XARRAY_SET(float32, float)
ZU_XARRAY_GET(float64, float)
ZU_XARRAY_SET(float64, float)
ZU_XARRAY_GET(float, float)
ZU_XARRAY_SET(float, float)
ZU_XARRAY_GET(long, int32_t)
ZU_XARRAY_SET(long, int32_t)

// --- sorting ------------------------------------------------------------------------------

void zu_xarray_sort(zu_txarray* x, zu_txarraycompare compare, void* buffer, void* user)
{
    // The buffer must hold one whole cell, which for a free list is the rounded size.
    if (!x || !compare || !buffer) return;
    if (!is_freelist(x)) {
        zu_array_sort(x->nbcell, x->data, x->size, compare, buffer, user);
        return;
    }
    size_t size = size_t(x->size);
    zu_txarraynode* first = x->usedcells;
    if (!first) return;
    // Insertion sort that moves contents and leaves the links alone, so a cell address may hold
    // another element afterwards. compare answers nonzero when its first cell belongs after its
    // second. With "greater than", 3 1 2 becomes 1 3 2 and then 1 2 3.
    for (zu_txarraynode* ni = first->next; ni; ni = ni->next) {
        uint8_t* key = cell_of(ni);
        zu_txarraynode* prev = ni->last;
        // Already in order relative to its predecessor, and everything before that is sorted, so
        // the key stays.
        if (!compare(cell_of(prev), key, user)) continue;
        zu_txarraynode* j = prev->last;
        while (j && compare(cell_of(j), key, user)) j = j->last;
        // j is the nearest cell that may stay in front of the key; when there is none, the key
        // goes to the very front.
        zu_txarraynode* target = j ? j->next : first;
        // Saved first, because the shift below begins by overwriting the key's own cell.
        std::memcpy(buffer, key, size);
        // Runs backwards from prev to target, copying each cell into its successor and leaving
        // target free for the key.
        for (zu_txarraynode* k = prev; ; k = k->last) {
            std::memcpy(cell_of(k->next), cell_of(k), size);
            if (k == target) break;
        }
        std::memcpy(cell_of(target), buffer, size);
    }
}

void zu_xarray_bubblesort(zu_txarray* x, zu_txarraycompare compare, void* buffer, void* user)
{
    if (!x || !compare || !buffer) return;
    if (!is_freelist(x)) {
        zu_array_bubblesort(x->nbcell, x->data, x->size, compare, buffer, user);
        return;
    }
    size_t size = size_t(x->size);
    // Compares each cell with every later one and swaps when compare asks for it, so ni holds its
    // final element after the inner loop. 4 cells take 6 comparisons whatever their order. Swaps
    // can jump over equal elements, so their order is not kept.
    for (zu_txarraynode* ni = x->usedcells; ni; ni = ni->next) {
        for (zu_txarraynode* nj = ni->next; nj; nj = nj->next) {
            uint8_t* a = cell_of(ni);
            uint8_t* b = cell_of(nj);
            if (!compare(a, b, user)) continue;
            std::memcpy(buffer, a, size);
            std::memcpy(a, b, size);
            std::memcpy(b, buffer, size);
        }
    }
}

// --- handle class -------------------------------------------------------------------------

void zu_xarray_blockcopy(void* destination, const void* source, int32_t n)
{
    // n counts bytes, and the two regions may overlap. A null pointer or a count below 1 does
    // nothing.
    if (destination && source && n > 0) std::memmove(destination, source, size_t(n));
}

void* zu_xarray_handlealloc(size_t size, int32_t line)
{
    // Handle memory starts zeroed and must go back through zu_xarray_handledealloc, which uses the
    // same allocator.
    return zu_mem_clearallocdebug(uint32_t(size), "zu_xarray_hpp", line);
}

void zu_xarray_handledealloc(void* p, int32_t line) { zu_mem_deallocdebug(p, "zu_xarray_hpp", line); }

// Returns only the memory of the handle itself; the record behind ptr is given up through free().
void zu_xarray::operator delete(void* p) { zu_xarray_handledealloc(p, __LINE__); }

// The forwarding methods need no test of their own: with a null ptr the functions called answer 0
// or null, or do nothing.
int32_t zu_xarray::getnbcell() { return zu_xarray_getnbcell(ptr); }
uint32_t zu_xarray::gettype() { return zu_xarray_gettype(ptr); }
void zu_xarray::deleteall() { zu_xarray_deletealldebug(ptr, "zu_xarray_cpp", __LINE__); }
void* zu_xarray::insertcell(int32_t index) { return zu_xarray_insertcelldebug(ptr, index, "zu_xarray_cpp", __LINE__); }
void* zu_xarray::insertcellfirst() { return zu_xarray_insertcellfirstdebug(ptr, "zu_xarray_cpp", __LINE__); }
void* zu_xarray::insertcellend() { return zu_xarray_insertcellenddebug(ptr, "zu_xarray_cpp", __LINE__); }
void zu_xarray::deletecell(int32_t index) { zu_xarray_deletecelldebug(ptr, index, "zu_xarray_cpp", __LINE__); }
void zu_xarray::deletecellend() { zu_xarray_deletecellenddebug(ptr, "zu_xarray_cpp", __LINE__); }
void zu_xarray::deletecurrentcell(void* cell) { zu_xarray_deletecurrentcelldebug(ptr, cell, "zu_xarray_cpp", __LINE__); }
// ptr keeps its value afterwards, so the handle must not be used once the record has been
// released.
void zu_xarray::free() { zu_xarray_freedebug(ptr, "zu_xarray_cpp", __LINE__); }
void* zu_xarray::getcell(int32_t index, int32_t offset) { return zu_xarray_getcell(ptr, index, offset); }
void* zu_xarray::getcellfirst(int32_t offset) { return zu_xarray_getcellfirst(ptr, offset); }
void* zu_xarray::getcellend(int32_t offset) { return zu_xarray_getcellend(ptr, offset); }
void* zu_xarray::getnextcell(void* cell) { return zu_xarray_getnextcell(ptr, cell); }
