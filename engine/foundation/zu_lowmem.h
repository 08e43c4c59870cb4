// Heap manager: the engine's lowest allocator.
//
// Large regions (heaps) come from the driver or from a caller and are carved
// into blocks. Every block starts with a header (links, size, id, the source
// name and line of the code that asked for it) guarded by a CRC that is
// refreshed on every change. Allocation is best fit, the primary heap first;
// free blocks lie on an address-ordered list and merge with their neighbours;
// heaps are added when nothing fits and driver heaps other than the first are
// given back when they empty. Before zu_lowmem_init (and after zu_lowmem_reset)
// every request passes straight to the driver.
//
// At scale: the heap that supplies a block (the primary heap, else the first
// in the table with a block that fits) and the heap holding an address are
// found through a directory kept outside the heaps (a tree of each heap's
// largest free block, the heaps sorted by address), not by trying the heaps
// one by one. An emptied driver heap of the standard size leaves the table
// and the statistics as it always did, but its region is kept as a spare for
// the next heap of that size (one at most, given back to the driver at reset
// or when the driver refuses a heap of another size), so that a live set
// rising and falling across a heap does not ask the driver each time.
//
// Every heap (the first, a caller's and those added later) holds the fill
// byte in every byte the manager hands out or shows, but writes it only as
// the blocks handed out reach further (or when the heap's bytes are asked
// for): a heap of many megabytes costs nothing until it is used.
//
// Layout (zu_memlayout.h): granule 16, heap header 32 bytes, block header 80
// bytes; the data of a block starts right after its header.
//
// Every failure is fatal: zu_lowmem_error prints the report and stops through
// the host halt hook (code host::kHaltFatal), or calls the error callback first
// when one is set. zu_lowmem_canalloc answers without stopping whether a block
// could be had now, so that loaders can refuse a size they cannot hold.
//
// Differences from the console: addresses in the reports ("Crash address:",
// "Id address:", the unknown-block messages) print as 0x and 16 hexadecimal
// digits, the full width of a host address, where the console printed 8. Freeing or resizing checks, in every debug mode, that the
// address lies on a block boundary of a heap and that the block's header is an
// intact allocated header, so double and foreign frees stop instead of
// corrupting a heap.
#pragma once
#include <cstdint>

#include "zu_memlayout.h"

struct zu_tlowmemblock {
    zu_tlowmemblock* listprev;  // previous block on the used or free list
    zu_tlowmemblock* listnext;  // next block on the same list
    zu_tlowmemblock* memprev;   // block just below in memory
    zu_tlowmemblock* memnext;   // block just above in memory
    uint32_t size;              // bytes of the block, header included
    uint32_t used;              // 1 allocated, 0 free
    uint32_t id;
    int32_t line;
    char file[zu_memlayout::kBlockFileSize];  // last 15 characters of the source name
    uint8_t pad[12];                          // kept zero
    uint32_t crc;                             // CRC of every byte before it
};
static_assert(sizeof(zu_tlowmemblock) == zu_memlayout::kBlockHeaderSize);

struct zu_tlowmemheap {
    uint32_t flags;    // bit 0: the region belongs to the caller
    uint32_t size;     // bytes of the whole region, header included
    uint32_t maxused;  // high-water mark (end offset from the heap's start)
    uint32_t pad;
    zu_tlowmemblock* usedlist;
    zu_tlowmemblock* freelist;
};
static_assert(sizeof(zu_tlowmemheap) == zu_memlayout::kHeapHeaderSize);

using zu_lowmem_errorcallback = void (*)(const char* message, zu_tlowmemblock* block);

using zu_lowmem_watchcallback = void (*)(zu_tlowmemblock* block);

// --- state ---
void zu_lowmem_init(uint32_t size);
void zu_lowmem_reset();
void zu_lowmem_addcustomheap(void* region, int32_t size);
zu_tlowmemheap* zu_lowmem_getprimaryheap();
void zu_lowmem_setprimaryheap(void* heap);
void zu_lowmem_checkalldebug(const char* file, int32_t line);
void zu_lowmem_setidcallback(zu_lowmem_watchcallback callback, uint32_t id);
void zu_lowmem_setcrccallback(zu_lowmem_errorcallback callback);

// --- blocks ---
void* zu_lowmem_allocdebug(uint32_t size, const char* file, int32_t line);
void* zu_lowmem_allocaligndebug(uint32_t size, int32_t alignment, const char* file, int32_t line);
void zu_lowmem_deallocdebug(void* data, const char* file, int32_t line);
void zu_lowmem_deallocaligndebug(void* data, const char* file, int32_t line);
void* zu_lowmem_clearallocdebug(uint32_t size, const char* file, int32_t line);
void* zu_lowmem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line);
// 1 when a block of size bytes could be allocated now (from a heap or from a
// new heap the driver can give), 0 when the allocation would stop the program.
int32_t zu_lowmem_canalloc(uint32_t size);
void* zu_lowmem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line);
uint32_t zu_lowmem_getsize(void* data);
uint32_t zu_lowmem_getsizealign(void* data);

// --- simple accessors ---
int32_t zu_lowmem_getnbheap();
uint32_t zu_lowmem_gettotal();
uint32_t zu_lowmem_gettotalmax();
uint32_t zu_lowmem_getmaxused();

// --- statistics over all heaps and per heap (an index out of range gives 0) ---
uint32_t zu_lowmem_getfree();
uint32_t zu_lowmem_getlargest();
uint32_t zu_lowmem_getused();  // counts each allocated block's header twice
int32_t zu_lowmem_getnbusedblock();
int32_t zu_lowmem_getnbfreeblock();
uint32_t zu_lowmem_getheapfree(int32_t heap);
uint32_t zu_lowmem_getheaplargest(int32_t heap);
uint32_t zu_lowmem_getheapused(int32_t heap);
int32_t zu_lowmem_getheapnbusedblock(int32_t heap);
int32_t zu_lowmem_getheapnbfreeblock(int32_t heap);
// Heap address and size (null and 0 out of range), and its high-water mark.
// A caller given the address may read the heap's bytes: those the heap still
// owes are written first.
void zu_lowmem_getheap(int32_t heap, void** address, uint32_t* size);
// The heap's handle for zu_lowmem_setprimaryheap (null out of range), not
// for reading its bytes: nothing is written.
void* zu_lowmem_getheaphandle(int32_t heap);
uint32_t zu_lowmem_getheapmaxused(int32_t heap);

// --- allocated blocks, numbered heap by heap, newest first within a heap ---
void* zu_lowmem_getblock(int32_t n);
uint32_t zu_lowmem_getblocksize(int32_t n);
int32_t zu_lowmem_getblockid(int32_t n);
const char* zu_lowmem_getblockfile(int32_t n);
int32_t zu_lowmem_getblockline(int32_t n);
// Copies the n-th block's source name (16 bytes at most) into the buffer: 0, or -1.
int32_t zu_lowmem_getfile(char* buffer, int32_t n);
int32_t zu_lowmem_getline(int32_t n);

// --- reports ---
// (The heap picture, zu_lowmem_drawheap, is drawn by the screen's floor from
// the statistics and heaps above: zu_lowmem_picture.h.)
void zu_lowmem_printblock(uint32_t minsize, int32_t mode);
void zu_lowmem_printstatus();
// Cuts the window of size bytes at address + offset to the heap holding the
// address: it starts no earlier than the heap's first byte and ends no later
// than its last (offset and size 0 when no heap holds the address).
void zu_lowmem_getvalidaddress(const void* address, int32_t* offset, int32_t* size);
// Watch callback suited to zu_lowmem_setidcallback: prints the block and waits.
void zu_lowmem_idcallback(zu_tlowmemblock* block);

// Fatal memory error: never returns.
[[noreturn]] void zu_lowmem_error(const char* message, zu_tlowmemblock* block);

// --- for the general allocator ---
// The heap whose region holds the address strictly inside it, or null.
zu_tlowmemheap* zu_lowmem_findheap(const void* address);
// zu_lowmem_deallocdebug of a block of an initialised manager whose heap the
// caller has already found (zu_lowmem_findheap of data): the same checks,
// stops and results, without the second search.
void zu_lowmem_deallocinheapdebug(zu_tlowmemheap* heap, void* data, const char* file, int32_t line);

// Test control: the form of the header checksum, 0 the byte tables, 1 the
// processor's carry-less multiply (the default where the processor has it;
// elsewhere the tables stay). Answers the form now in use. Both give the same
// checksum. zu_lowmem_reset restores the default.
int32_t zu_lowmem_setheadercrc_for_test(int32_t form);
// Test controls: the checksum of a header's checked bytes in the form in use,
// and the patch that rewrites one of its first five 8-byte words (offset 0, 8,
// ..., 32) and moves its checksum by the change.
uint32_t zu_lowmem_headercrc_for_test(const zu_tlowmemblock* header);
void zu_lowmem_patchheader_for_test(zu_tlowmemblock* header, uint32_t offset, uint64_t value);

// Test control: how the fill byte a heap owes is written: 0 (the default;
// zu_lowmem_reset restores it) mostly by streaming stores over long runs once
// the heaps total 16 MiB, by ordinary stores below that; 1 by ordinary
// stores alone; 2 by streaming stores over every long run. All three write
// the same bytes.
void zu_lowmem_setfillroad_for_test(int32_t road);

// Test control: the heap manager's driver requests above the given size are
// refused as if the platform had no memory left (0 lifts the limit).
void zu_lowmem_setdriverlimit_for_test(uint32_t maxrequest);

// Test controls: whether heaps created from now on get a free-block index (0:
// they walk their free lists, as heaps beyond the index's slots do;
// zu_lowmem_reset turns it back on); and 1 when every heap's index lists
// exactly the blocks and sizes of its free list and picks the block the walk
// picks, 0 otherwise.
void zu_lowmem_setfreeindex_for_test(int32_t on);
int32_t zu_lowmem_checkfreeindex_for_test();
// Test control: whether allocation and the search for the heap holding an
// address try the heaps one by one in table order (1) instead of asking the
// heap directory (0, the default; zu_lowmem_reset restores it). Both find the
// same heap and block. The directory check is part of
// zu_lowmem_checkfreeindex_for_test: every heap's record, in table order and
// by address, its largest free block and the tree over them.
void zu_lowmem_setplainheaps_for_test(int32_t on);

// Class facade: passes its own source name.
class zu_lowmem {
public:
    static void addcustomheap(void* region, int32_t size) { zu_lowmem_addcustomheap(region, size); }
    static zu_tlowmemheap* getprimaryheap() { return zu_lowmem_getprimaryheap(); }
    static void setprimaryheap(void* heap) { zu_lowmem_setprimaryheap(heap); }
    static void* alloc(uint32_t size) { return zu_lowmem_allocdebug(size, "zu_lowmem_cpp", __LINE__); }
    static void* allocalign(uint32_t size, int32_t alignment)
    {
        return zu_lowmem_allocaligndebug(size, alignment, "zu_lowmem_cpp", __LINE__);
    }
    static void dealloc(void* p) { zu_lowmem_deallocdebug(p, "zu_lowmem_cpp", __LINE__); }
    static void deallocalign(void* p) { zu_lowmem_deallocaligndebug(p, "zu_lowmem_cpp", __LINE__); }
};
