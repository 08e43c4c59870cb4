// Cell pools: a fixed number of equal cells in one buffer, handed out and
// taken back in constant time through a stack of free cells. Nothing is
// allocated after creation.
//
// Each entry of the stack holds two words: the low one is the number of the
// free cell at that place of the stack; the high one counts the entries of
// the stack that hold cell number i (i the entry's own place), so that a free
// of a cell that is free already is found without a scan of the stack (a free
// in mode 0 that pushes a cell a second time is counted too: a later free of
// that cell in a debug mode is refused as long as a copy is left).
#pragma once
#include <cstdint>

struct zu_tmemarray {
    void* owner;           // kept for scripts; the pool never uses it
    void* deletecallback;  // kept beside the owner; never called
    uint64_t* freestack;   // entries 0 .. nbfree - 1 are the free cells, the top is the last (see above)
    int32_t nbfree;
    uint8_t* cells;        // nbcell cells of cellsize bytes, zero-filled at creation
    int32_t cellsize;
    int32_t nbcell;
};

// A new pool with every cell free; null for a cell size below 1, a negative
// count, a buffer beyond the 32-bit size range, or a heap without room.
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
// The cell of entry index of the free stack (0 .. cell count - 1), else null.
void* zu_memarray_getcell(zu_tmemarray* pool, int32_t index);
