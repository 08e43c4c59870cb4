// Growable arrays: the container of every engine module.
//
// A record holds a sequence of fixed-size cells of raw bytes. The container
// never looks inside a cell; a new cell is always zero-filled. Three kinds of
// storage, fixed at creation:
//   0 array       cells back to back in one buffer, grown with slack cells and
//                 shrunk when too many cells are spare;
//   1 fast array  the same, slack uncapped and the buffer never shrinks on
//                 deletion;
//   2 free list   cells in blocks of slots that never move, ordered on a linked
//                 list; each cell has its own reference count. A dynamic free
//                 list has small blocks (16 cells); the general allocator's
//                 size classes are dynamic free lists.
// Every kind above 1 is treated as a free list.
//
// The array kinds keep their buffer as a (capacity, data) raw array (zu_array),
// allocated through the general allocator. Records, free-list block records
// and slot storage come straight from the heap manager, so the general
// allocator can build on free lists without recursion.
//
// 64-bit layout: addresses are native pointers, so a free-list slot prefix
// (block, reference count, list node) is padded to a multiple of 16 bytes and
// free-list cell sizes are rounded up to a multiple of 16; every cell handed
// out is then 16-byte aligned. The sizes are the constants below.
//
// Operations never report: a null record, an index or range out of bounds or
// a bad argument gives null, 0 or no change. Every allocating operation takes
// the caller's source name and line as the allocation tag.
#pragma once
#include <cstddef>
#include <cstdint>

#include "zu_list.h"

#include "zu_memlayout.h"

// Layout constants: zu_memlayout.h, growable-array section.
// --- records -----------------------------------------------------------------
// List node of the free-list kinds: same layout as the engine's intrusive list
// node (user pointer, previous, next).
// Free-list links are the engine's intrusive list nodes.
using zu_txarraynode = zu_tlist;

typedef void (*zu_txarraydeletecallback)(void* owner);

struct zu_txarray {
    void* owner;                            // handed to the delete callback
    zu_txarraydeletecallback deletecallback;
    uint32_t type;                          // 0 array, 1 fast array, 2 free list
    int32_t nbcell;                         // cells in use
    int32_t nbcellmax;                      // arrays: cells in the buffer; free lists: cells in use
    void* data;                             // arrays: the buffer
    int32_t size;                           // bytes per cell
    int32_t ref;                            // reference count, 0 at creation
    int32_t nbcellperblock;                 // free lists: slots per block
    zu_txarraynode* emptyblocks;            // free lists: blocks with no cell in use
    zu_txarraynode* usedblocks;             // free lists: blocks with a cell in use
    zu_txarraynode* freecells;              // free lists: free slots of all blocks
    zu_txarraynode* usedcells;              // free lists: cells in use, index 0 first
};

// A free-list block record.
struct zu_txarrayblock {
    zu_txarraynode node;                    // on the empty- or used-block list
    int32_t nbused;                         // its cells in use
    uint8_t* slots;                         // nbcellperblock slots back to back
};

// Prefix of a free-list slot; the cell follows at zu_memlayout::kXarrayCellPrefix bytes.
struct zu_txarraycell {
    zu_txarrayblock* block;
    int32_t ref;                            // 0 when inserted; the cell goes below 0
    zu_txarraynode node;                    // on the free- or used-cell list
};

static_assert(sizeof(zu_txarraycell) <= size_t(zu_memlayout::kXarrayCellPrefix));
static_assert(zu_memlayout::kXarrayCellPrefix % zu_memlayout::kXarrayCellAlign == 0);

// Compare callback of the sorts: non-zero when the earlier cell must come
// after the later one.
typedef int32_t (*zu_txarraycompare)(void* earlier, void* later, void* user);

// --- creation ----------------------------------------------------------------
zu_txarray* zu_xarray_newarraydebug(int32_t size, const char* file, int32_t line);
zu_txarray* zu_xarray_newfastarraydebug(int32_t size, const char* file, int32_t line);
zu_txarray* zu_xarray_newfreelistdebug(int32_t size, const char* file, int32_t line);
zu_txarray* zu_xarray_newdynamicfreelistdebug(int32_t size, const char* file, int32_t line);

// --- record operations -------------------------------------------------------
void zu_xarray_setparentclass(zu_txarray* x, void* owner, zu_txarraydeletecallback callback);
void* zu_xarray_getparentclass(zu_txarray* x);
int32_t zu_xarray_getnbcell(zu_txarray* x);
int32_t zu_xarray_getsize(zu_txarray* x);
uint32_t zu_xarray_gettype(zu_txarray* x);
void* zu_xarray_getptrcell(zu_txarray* x);
int32_t zu_xarray_addref(zu_txarray* x);
int32_t zu_xarray_getref(zu_txarray* x);
void zu_xarray_purgedebug(zu_txarray* x, const char* file, int32_t line);
void zu_xarray_deletealldebug(zu_txarray* x, const char* file, int32_t line);
void zu_xarray_freedebug(zu_txarray* x, const char* file, int32_t line);
zu_txarray* zu_xarray_copydebug(zu_txarray* x, const char* file, int32_t line);

// --- insertion (address of the first new cell, zero-filled, or null) ---------
void* zu_xarray_insertblockdebug(zu_txarray* x, int32_t index, int32_t n, const char* file, int32_t line);
void* zu_xarray_insertcelldebug(zu_txarray* x, int32_t index, const char* file, int32_t line);
void* zu_xarray_insertcellfirstdebug(zu_txarray* x, const char* file, int32_t line);
void* zu_xarray_insertcellenddebug(zu_txarray* x, const char* file, int32_t line);
void* zu_xarray_insertlastcurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line);
void* zu_xarray_insertnextcurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line);
void* zu_xarray_insertxarraydebug(zu_txarray* x, int32_t index, zu_txarray* source, const char* file, int32_t line);

// --- deletion (nothing happens out of bounds) ---------------------------------
void zu_xarray_deleteblockdebug(zu_txarray* x, int32_t index, int32_t n, const char* file, int32_t line);
void zu_xarray_deletecelldebug(zu_txarray* x, int32_t index, const char* file, int32_t line);
void zu_xarray_deletecellfirstdebug(zu_txarray* x, const char* file, int32_t line);
void zu_xarray_deletecellenddebug(zu_txarray* x, const char* file, int32_t line);
void zu_xarray_deletecurrentcelldebug(zu_txarray* x, void* cell, const char* file, int32_t line);

// --- free-list cell references (arrays: 0, no change) ---------------------------
int32_t zu_xarray_currentcelladdref(zu_txarray* x, void* cell);
int32_t zu_xarray_currentcellgetref(zu_txarray* x, void* cell);

// --- access --------------------------------------------------------------------
void* zu_xarray_getcell(zu_txarray* x, int32_t index, int32_t offset);
void* zu_xarray_getcellfirst(zu_txarray* x, int32_t offset);
void* zu_xarray_getcellend(zu_txarray* x, int32_t offset);
int32_t zu_xarray_getcellindex(zu_txarray* x, void* cell);
void* zu_xarray_getlastcell(zu_txarray* x, void* cell);
void* zu_xarray_getnextcell(zu_txarray* x, void* cell);

// Typed cell access: the value at a byte offset in cell index; getters give 0
// and setters write nothing when the record is null or the index out of range.
// As in the script language, the int64/uint64 and long forms move one 32-bit
// word, and the float64 forms store a double that is read back as a float.
int32_t zu_xarray_getcellint(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellint(zu_txarray* x, int32_t index, int32_t offset, int32_t value);
void* zu_xarray_getcellvoid(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellvoid(zu_txarray* x, int32_t index, int32_t offset, void* value);
int32_t zu_xarray_getcellint8(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellint8(zu_txarray* x, int32_t index, int32_t offset, int32_t value);
int32_t zu_xarray_getcelluint8(zu_txarray* x, int32_t index, int32_t offset);
int32_t zu_xarray_getcellint16(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellint16(zu_txarray* x, int32_t index, int32_t offset, int32_t value);
int32_t zu_xarray_getcelluint16(zu_txarray* x, int32_t index, int32_t offset);
int32_t zu_xarray_getcellint32(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellint32(zu_txarray* x, int32_t index, int32_t offset, int32_t value);
uint32_t zu_xarray_getcelluint32(zu_txarray* x, int32_t index, int32_t offset);
int32_t zu_xarray_getcellint64(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellint64(zu_txarray* x, int32_t index, int32_t offset, int32_t value);
uint32_t zu_xarray_getcelluint64(zu_txarray* x, int32_t index, int32_t offset);
float zu_xarray_getcellfloat32(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellfloat32(zu_txarray* x, int32_t index, int32_t offset, float value);
float zu_xarray_getcellfloat64(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellfloat64(zu_txarray* x, int32_t index, int32_t offset, float value);
float zu_xarray_getcellfloat(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcellfloat(zu_txarray* x, int32_t index, int32_t offset, float value);
int32_t zu_xarray_getcelllong(zu_txarray* x, int32_t index, int32_t offset);
void zu_xarray_setcelllong(zu_txarray* x, int32_t index, int32_t offset, int32_t value);

// --- sorting -------------------------------------------------------------------
// buffer: caller storage of one cell. Insertion sort (stable for strict
// callbacks) and exchange sort (n(n-1)/2 calls, not stable). Free lists move
// cell contents, never cell addresses.
void zu_xarray_sort(zu_txarray* x, zu_txarraycompare compare, void* buffer, void* user);
void zu_xarray_bubblesort(zu_txarray* x, zu_txarraycompare compare, void* buffer, void* user);

// --- handle class ----------------------------------------------------------------
// A thin handle over one record, used by the framework and the game. The
// record's creator sets `ptr` right after construction. The destructor leaves
// the record alone; the record is released through free().
class zu_xarray {
public:
    zu_txarray* ptr;

    zu_xarray() {}
    ~zu_xarray() {}
    static void operator delete(void* p);

    int32_t getnbcell();
    uint32_t gettype();
    void deleteall();
    void* insertcell(int32_t index);
    void* insertcellfirst();
    void* insertcellend();
    void deletecell(int32_t index);
    void deletecellend();
    void deletecurrentcell(void* cell);
    void free();
    void* getcell(int32_t index, int32_t offset = 0);
    void* getcellfirst(int32_t offset = 0);
    void* getcellend(int32_t offset = 0);
    void* getnextcell(void* cell);
};

// Byte copy (the driver's block copy), used to store typed values.
void zu_xarray_blockcopy(void* destination, const void* source, int32_t n);

// Handle allocation for the typed lists (general allocator, tag "zu_xarray_hpp").
void* zu_xarray_handlealloc(size_t size, int32_t line);
void zu_xarray_handledealloc(void* p, int32_t line);

// A typed list of values of T over an array-kind record. Cells hold the bytes
// of one T: values are copied in byte for byte, no constructor runs on a cell,
// and T's destructor runs on each value removed. The record owns the handle:
// create with new, release with free(), never delete directly.
template <class T>
class zu_xarraytemplate : public zu_xarray {
public:
    static void* operator new(size_t size) { return zu_xarray_handlealloc(size, __LINE__); }
    static void operator delete(void* p) { zu_xarray_handledealloc(p, __LINE__); }

    zu_xarraytemplate()
    {
        ptr = zu_xarray_newarraydebug(int32_t(sizeof(T)), "zu_xarray_hpp", __LINE__);
        zu_xarray_setparentclass(ptr, this, deleteclass);
    }

    static void deleteclass(void* handle)
    {
        if (!handle) return;
        auto* h = static_cast<zu_xarraytemplate*>(handle);
        h->~zu_xarraytemplate();
        zu_xarray_handledealloc(handle, __LINE__);
    }

    // The T in cell i; null when i is out of range (a pointer, so that an
    // index past the end can be seen instead of binding a null reference).
    T* operator[](int32_t i) { return static_cast<T*>(getcell(i, 0)); }

    // Array records append, free lists put the value first.
    void add(const T& value)
    {
        void* cell = gettype() < 2 ? insertcellend() : insertcellfirst();
        if (cell) zu_xarray_blockcopy(cell, &value, int32_t(sizeof(T)));
    }

    void remove(int32_t i)
    {
        T* cell = static_cast<T*>(getcell(i, 0));
        if (cell) cell->~T();
        deletecell(i);
    }

    void removeall()
    {
        if (gettype() >= 2) {
            for (void* c = getcellfirst(0); c; c = getnextcell(c)) static_cast<T*>(c)->~T();
        } else {
            auto* c = static_cast<uint8_t*>(getcellfirst(0));
            int32_t n = getnbcell();
            for (int32_t i = 0; c && i < n; ++i) reinterpret_cast<T*>(c + size_t(i) * sizeof(T))->~T();
        }
        deleteall();
    }
};
