// External address-range allocator: keeps the books of an address range that
// it neither owns nor touches (the software mixer's voice buffer, or a range
// of a script's own). Requests are answered best fit; released pieces merge
// with free neighbours.
//
// Blocks tile the range without gaps (the below/above links walk it in
// address order). Free blocks sit on a list in ascending address order, used
// blocks on a list with the most recent first. Block records come from a cell
// pool sized when the allocator is created, so the allocator never allocates
// while it works: a range cut into more pieces than the pool has records
// refuses further splits, while exact fits still succeed.
//
// Addresses are native (pointer-wide); sizes are 32-bit and rounded up to a
// multiple of 4. An address of 0 means failure, so a range based at 0 cannot
// hand out its first piece distinguishably: callers give a real base.
//
// Every block keeps an id (the next value of the block counter), and the
// requester's source name (its last 15 characters) and line.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tmemarray;

typedef void (*zu_tvirtualmemdeletecallback)(void* owner);

struct zu_tvirtualmemblock {
    zu_tvirtualmemblock* last;   // previous block on its list (used or free)
    zu_tvirtualmemblock* next;   // following block on its list
    zu_tvirtualmemblock* below;  // the block just below in the range, null for the lowest
    zu_tvirtualmemblock* above;  // the block just above, null for the highest
    int32_t used;                // 1 in use, 0 free
    uintptr_t address;           // first address of the block
    uint32_t size;               // bytes
    int32_t id;                  // block counter value when last tagged
    char file[16];               // last 15 characters of the requester's source name
    int32_t line;                // the requester's line
};

struct zu_tvirtualmem {
    void* owner;                 // handed to the delete callback
    zu_tvirtualmemdeletecallback deletecallback;
    int32_t ref;                 // signed; 0 at creation
    uintptr_t base;              // first address of the range
    uint32_t size;               // bytes in the range
    uintptr_t peak;              // highest block start handed out so far (0 at creation)
    int32_t counter;             // the next block id
    zu_tvirtualmemblock* usedblocks;  // most recent first
    zu_tvirtualmemblock* freeblocks;  // ascending addresses
    zu_tmemarray* pool;          // block records
};

// A new allocator over size bytes from base, with room for maxblocks block
// records; one free block covers the range. Null when the records cannot be had.
zu_tvirtualmem* zu_virtualmem_new(void* base, uint32_t size, int32_t maxblocks);
// Takes one reference off; below 0 the delete callback runs (owner set) and
// the books are released. The range itself is never touched.
void zu_virtualmem_free(zu_tvirtualmem* v);
// zu_virtualmem_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_DECLARATIONS(zu_virtualmem, zu_tvirtualmem, zu_tvirtualmemdeletecallback)

// Best-fit allocation: the address of the new block, its record stored in
// *block; 0 and null for a size of 0, no free block large enough or no
// record left for a split.
void* zu_virtualmem_allocdebug(zu_tvirtualmem* v, zu_tvirtualmemblock** block, uint32_t size, const char* file,
                               int32_t line);
// Allocates size + alignment bytes and rounds the address up to a multiple of
// the alignment (when it is at least 2); the block record still describes the
// whole piece. A size of 0 or a negative alignment gives 0.
void* zu_virtualmem_allocaligndebug(zu_tvirtualmem* v, zu_tvirtualmemblock** block, uint32_t size,
                                    int32_t alignment, const char* file, int32_t line);
// Returns a block to the free blocks, merging it with free neighbours. A null
// block, or one that is not in use in this allocator, is ignored.
void zu_virtualmem_deallocdebug(zu_tvirtualmem* v, zu_tvirtualmemblock* block, const char* file, int32_t line);

#define zu_virtualmem_alloc(v, block, size) zu_virtualmem_allocdebug(v, block, size, __FILE__, __LINE__)
#define zu_virtualmem_dealloc(v, block) zu_virtualmem_deallocdebug(v, block, __FILE__, __LINE__)

// Statistics.
uint32_t zu_virtualmem_getsize(zu_tvirtualmem* v, zu_tvirtualmemblock* block);  // the block's size
uint32_t zu_virtualmem_gettotal(zu_tvirtualmem* v);                              // the range size
uintptr_t zu_virtualmem_getmaxused(zu_tvirtualmem* v);                           // the peak address
uint32_t zu_virtualmem_getfree(zu_tvirtualmem* v);
uint32_t zu_virtualmem_getused(zu_tvirtualmem* v);
uint32_t zu_virtualmem_getlargest(zu_tvirtualmem* v);  // largest free block, 0 when none
int32_t zu_virtualmem_getnbfreeblock(zu_tvirtualmem* v);
int32_t zu_virtualmem_getnbusedblock(zu_tvirtualmem* v);
// The id, line or source name of the index-th used block (most recent first);
// -1 when the used list is shorter. The name buffer takes 16 bytes.
int32_t zu_virtualmem_getid(zu_tvirtualmem* v, int32_t index);
int32_t zu_virtualmem_getline(zu_tvirtualmem* v, int32_t index);
int32_t zu_virtualmem_getfile(zu_tvirtualmem* v, char* buffer, int32_t index);
