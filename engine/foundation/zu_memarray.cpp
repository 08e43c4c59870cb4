// Cell pools over the general allocator.
#include "zu_memarray.h"

#include <cstring>

#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"

namespace {

constexpr const char* kMemarraySource = "zu_memarray";

void fill_stack(zu_tmemarray* pool)
{
    for (int32_t i = 0; i < pool->nbcell; ++i) pool->freestack[i] = pool->cells + size_t(i) * size_t(pool->cellsize);
    pool->nbfree = pool->nbcell;
}

}  // namespace

zu_tmemarray* zu_memarray_new(int32_t cellsize, int32_t cellcount)
{
    if (cellsize < 1 || cellcount < 0) return nullptr;
    uint64_t bytes = uint64_t(cellsize) * uint64_t(cellcount);
    uint64_t stack = uint64_t(cellcount) * sizeof(void*);
    if (bytes > 0xFFFFFFFFu || stack > 0xFFFFFFFFu) return nullptr;
    auto* pool = static_cast<zu_tmemarray*>(zu_mem_clearallocdebug(sizeof(zu_tmemarray), kMemarraySource, __LINE__));
    pool->cellsize = cellsize;
    pool->nbcell = cellcount;
    pool->cells = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(bytes), kMemarraySource, __LINE__));
    pool->freestack = static_cast<void**>(zu_mem_allocdebug(uint32_t(stack), kMemarraySource, __LINE__));
    fill_stack(pool);
    return pool;
}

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
    return pool->freestack[--pool->nbfree];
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
    bool foreign = !pool->cells || uintptr_t(cell) < uintptr_t(pool->cells) ||
                   off >= uint64_t(pool->cellsize) * uint64_t(pool->nbcell) || off % uint32_t(pool->cellsize) != 0;
    bool twice = false;
    if (!foreign && zu_sys_getdebugmode() != 0)
        for (int32_t i = 0; i < pool->nbfree && !twice; ++i) twice = pool->freestack[i] == cell;
    if (pool->nbfree >= pool->nbcell || foreign || twice) zu_lowmem_error("Error found in zu_memarray_dealloc().", nullptr);
    pool->freestack[pool->nbfree++] = cell;
}

int32_t zu_memarray_getnbtotalcell(zu_tmemarray* pool) { return pool->nbcell; }
int32_t zu_memarray_getnbusedcell(zu_tmemarray* pool) { return pool->nbcell - pool->nbfree; }
int32_t zu_memarray_getnbfreecell(zu_tmemarray* pool) { return pool->nbfree; }

void* zu_memarray_getcell(zu_tmemarray* pool, int32_t index)
{
    if (index < 0 || index >= pool->nbcell) return nullptr;
    return pool->freestack[index];
}
