// Cell pools: a fixed number of equal cells in one buffer, handed out and
// taken back in constant time through a stack of free-cell addresses. Nothing
// is allocated after creation.
#pragma once
#include <cstdint>

struct zu_tmemarray {
    void* owner;           // kept for scripts; the pool never uses it
    void* deletecallback;  // kept beside the owner; never called
    void** freestack;      // entries 0 .. nbfree - 1 are the free cells, the top is the last
    int32_t nbfree;
    uint8_t* cells;        // nbcell cells of cellsize bytes, zero-filled at creation
    int32_t cellsize;
    int32_t nbcell;
};

// A new pool with every cell free; null for a cell size below 1, a negative
// count, or a buffer beyond the 32-bit size range.
zu_tmemarray* zu_memarray_new(int32_t cellsize, int32_t cellcount);
void zu_memarray_reinit(zu_tmemarray* pool);
void zu_memarray_free(zu_tmemarray* pool);
// Cells come from the top of the free stack: on a new pool the last cell first.
void* zu_memarray_alloc(zu_tmemarray* pool);
void* zu_memarray_clearalloc(zu_tmemarray* pool);
// Returning a cell to a pool whose cells are all free, or an address that is
// not a cell of the pool, is fatal ("Error found in zu_memarray_dealloc().").
// In the debug modes a cell that is already free is refused the same way.
void zu_memarray_dealloc(zu_tmemarray* pool, void* cell);
int32_t zu_memarray_getnbtotalcell(zu_tmemarray* pool);
int32_t zu_memarray_getnbusedcell(zu_tmemarray* pool);
int32_t zu_memarray_getnbfreecell(zu_tmemarray* pool);
// Entry index of the free stack (0 .. cell count - 1), else null.
void* zu_memarray_getcell(zu_tmemarray* pool, int32_t index);
