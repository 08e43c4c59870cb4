// Cell pools over the general allocator.
#include "zu_memarray.h"

#include <cstring>

#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"

namespace {

// Hands out equal cells of one buffer, the last one freed first. Creation fills the stack of free
// cells; an allocation pops a cell number and turns it into an address, and a free turns the
// address back into a number and pushes it. Both also adjust the copy count at the cell's own
// entry, so the two words of an entry may speak of different cells.
constexpr const char* kMemarraySource = "zu_memarray";

// A stack entry's words (zu_memarray.h): the cell at its place, and one copy
// of the cell of its own number.
constexpr uint64_t kMemarrayCellWord = 0xFFFFFFFFu;
constexpr uint64_t kMemarrayOneCopy = uint64_t(1) << 32;

void fill_stack(zu_tmemarray* pool)
{
    for (int32_t i = 0; i < pool->nbcell; ++i) pool->freestack[i] = kMemarrayOneCopy | uint32_t(i);
    pool->nbfree = pool->nbcell;
}

inline void* memarray_cell(const zu_tmemarray* pool, uint64_t entry)
{
    return pool->cells + size_t(uint32_t(entry & kMemarrayCellWord)) * size_t(pool->cellsize);
}

}  // namespace

zu_tmemarray* zu_memarray_new(int32_t cellsize, int32_t cellcount)
{
    if (cellsize < 1 || cellcount < 0) return nullptr;
    // Both products are taken in 64 bits so that they cannot wrap: 65536 cells of 65536 bytes give
    // 2^32 and are refused.
    uint64_t bytes = uint64_t(cellsize) * uint64_t(cellcount);
    uint64_t stack = uint64_t(cellcount) * sizeof(uint64_t);
    if (bytes > 0xFFFFFFFFu || stack > 0xFFFFFFFFu) return nullptr;
    auto* pool = static_cast<zu_tmemarray*>(zu_mem_clearallocdebug(sizeof(zu_tmemarray), kMemarraySource, __LINE__));
    if (!pool) return nullptr;
    pool->cellsize = cellsize;
    pool->nbcell = cellcount;
    pool->cells = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(bytes), kMemarraySource, __LINE__));
    pool->freestack = static_cast<uint64_t*>(zu_mem_allocdebug(uint32_t(stack), kMemarraySource, __LINE__));
    // A heap without room for either block: no pool (an empty pool has neither).
    if (cellcount > 0 && (!pool->cells || !pool->freestack)) {
        // Works on a half-built pool, since the record was cleared and freeing a null block does
        // nothing.
        zu_memarray_free(pool);
        return nullptr;
    }
    fill_stack(pool);
    return pool;
}

// Makes every cell free again without clearing it, so cell pointers obtained earlier must no
// longer be used.
void zu_memarray_reinit(zu_tmemarray* pool) { fill_stack(pool); }

void zu_memarray_free(zu_tmemarray* pool)
{
    zu_mem_deallocdebug(pool->freestack, kMemarraySource, __LINE__);
    zu_mem_deallocdebug(pool->cells, kMemarraySource, __LINE__);
    zu_mem_deallocdebug(pool, kMemarraySource, __LINE__);
}

void* zu_memarray_alloc(zu_tmemarray* pool)
{
    if (pool->nbfree == 0) return nullptr;
    const uint64_t entry = pool->freestack[--pool->nbfree];
    // The count to lower is at the cell's own entry, which need not be the one just popped.
    pool->freestack[entry & kMemarrayCellWord] -= kMemarrayOneCopy;
    return memarray_cell(pool, entry);
}

void* zu_memarray_clearalloc(zu_tmemarray* pool)
{
    void* cell = zu_memarray_alloc(pool);
    if (cell) std::memset(cell, 0, size_t(pool->cellsize));
    return cell;
}

void zu_memarray_dealloc(zu_tmemarray* pool, void* cell)
{
    // A cell that is not one of the pool's, or (debug modes) one that is free
    // already, would be handed out twice later: stop instead.
    auto off = uintptr_t(cell) - uintptr_t(pool->cells);
    // With 4 cells of 24 bytes, offset 48 is cell 2, while 50 (inside a cell) and 96 (the end) are
    // foreign.
    bool foreign = !pool->cells || uintptr_t(cell) < uintptr_t(pool->cells) ||
                   off >= uint64_t(pool->cellsize) * uint64_t(pool->nbcell) || off % uint32_t(pool->cellsize) != 0;
    const uint64_t n = foreign ? 0 : off / uint32_t(pool->cellsize);
    const bool twice = !foreign && zu_sys_getdebugmode() != 0 && pool->freestack[n] >= kMemarrayOneCopy;
    if (pool->nbfree >= pool->nbcell || foreign || twice) zu_lowmem_error("Error found in zu_memarray_dealloc().", nullptr);
    uint64_t& top = pool->freestack[pool->nbfree++];
    // Only the low word changes, as the high one counts copies of another cell. In a pool of 3
    // with cells 2 and 1 taken, freeing cell 2 writes 2 into entry 1 and raises the count of entry
    // 2.
    top = (top & ~kMemarrayCellWord) | n;
    pool->freestack[n] += kMemarrayOneCopy;
}

int32_t zu_memarray_getnbtotalcell(zu_tmemarray* pool) { return pool->nbcell; }
int32_t zu_memarray_getnbusedcell(zu_tmemarray* pool) { return pool->nbcell - pool->nbfree; }
int32_t zu_memarray_getnbfreecell(zu_tmemarray* pool) { return pool->nbfree; }

void* zu_memarray_getcell(zu_tmemarray* pool, int32_t index)
{
    // The index is a place in the stack, not a cell number.
    if (index < 0 || index >= pool->nbcell) return nullptr;
    return memarray_cell(pool, pool->freestack[index]);
}
