// General allocator and debug allocation.
//
// Every allocating call of the engine carries the caller's source name and
// line, which stay with the block for leak and corruption reports.
//
// After the heap manager is initialised, small requests (1 to
// zu_memlayout::kMemMaxClassRequest bytes) are cells of four size classes of
// 128, 256, 384 and 512 bytes kept on dynamic free lists; larger ones (and all
// of them while the free lists are off) are heap-manager blocks. Every block
// has a 16-byte prefix just below its data: the class (0 to 3, or -1 for a
// heap block) and a check word, so freeing, resizing and size queries know the
// block's form without a search, and an address that is not a live block of
// this allocator stops with the heap manager's fatal error. Before the heap
// manager is initialised (and after it is reset) every call passes to it
// unchanged (driver blocks without a prefix): a block must be freed in the
// state in which it was obtained.
#pragma once
#include <cstdint>

struct zu_txarray;

void zu_mem_install();
// Gives back the size classes' lists: an empty one whole, one that still
// holds cells only its blocks with no cell in use.
void zu_mem_uninstall();
void zu_mem_enablereallocresize(int32_t on);
void* zu_mem_allocdebug(uint32_t size, const char* file, int32_t line);
void zu_mem_deallocdebug(void* data, const char* file, int32_t line);
void* zu_mem_clearallocdebug(uint32_t size, const char* file, int32_t line);
// A new size that cannot be had answers null and leaves the block as it was.
void* zu_mem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line);
void* zu_mem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line);
uint32_t zu_mem_getsize(void* data);
// 1 when a block of size bytes could be allocated now, 0 when asking for it
// would stop the program (zu_lowmem_canalloc): loaders ask before they
// allocate what a file declares.
int32_t zu_mem_canalloc(uint32_t size);
// Test control: the next count allocations, reallocations included, are
// served and every one after them answers null, as an allocator that has run
// dry would (-1: none refused). Cleared by zu_mem_install and zu_mem_reset.
void zu_mem_refuseafter_for_test(int32_t count);
// Test controls: 1 sends every size-class cell through the growable arrays'
// own calls and every heap block's free through zu_lowmem_deallocdebug (the
// plain road), 0 back to the allocator's inline road (the
// default; cleared by zu_mem_install and zu_mem_reset). Both leave the class
// lists in the same state. The class list of class k (null until its first
// cell, or out of range).
void zu_mem_plaincells_for_test(int32_t on);
zu_txarray* zu_mem_classlist_for_test(int32_t k);

// Option switches (cleared by zu_mem_install).
void zu_mem_usefreelist();
void zu_mem_nofreelist();
int32_t zu_mem_isfreelistused();          // 1 while the size classes are used
int32_t zu_mem_isreallocresizeenabled();  // 1 while heap blocks may be resized in place

// Forgets the state without freeing (the heaps that held the class lists are
// gone): called by zu_lowmem_reset after it gave the heaps back.
void zu_mem_reset();

// Class facade: passes its own source name.
class zu_mem {
public:
    static void enablereallocresize(int32_t on) { zu_mem_enablereallocresize(on); }
    static void* alloc(uint32_t size) { return zu_mem_allocdebug(size, "zu_mem_cpp", __LINE__); }
    static void dealloc(void* p) { zu_mem_deallocdebug(p, "zu_mem_cpp", __LINE__); }
    static void* clearalloc(uint32_t size) { return zu_mem_clearallocdebug(size, "zu_mem_cpp", __LINE__); }
    static void* realloc(void* p, uint32_t size) { return zu_mem_reallocdebug(p, size, "zu_mem_cpp", __LINE__); }
};
