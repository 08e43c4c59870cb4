/*
 * Grows, shrinks, copies, sorts and reads arrays whose whole state, a count and a data pointer,
 * belongs to the caller. The cell size is not stored, so the same size must be passed on every
 * call for an array. Single-cell and array inserts go through the block insert, and single-cell
 * deletes through the block delete; these two reallocate the buffer, so cell pointers taken
 * earlier must be fetched again afterwards. An emptied array has count 0 and null data.
 */
#include "zu_array.h"

#include <cstddef>
#include <cstring>

#include "zu_mem.h"
#include "zu_sys.h"

namespace {

// Byte size of n cells, or -1 when it does not fit the allocator's sizes.
int64_t array_bytes(int32_t size, int64_t n)
{
    // The product is taken in 64 bits and then limited: with 8-byte cells, 268435455 cells give
    // 2147483640 bytes, while one more gives 2147483648 and so -1. Zero cells give 0, not -1, so
    // callers that need a real buffer test for that too.
    if (size < 1 || n < 0) return -1;
    int64_t b = int64_t(size) * n;
    return b > INT32_MAX ? -1 : b;
}

// Does no range check. The index may equal the count, which gives the address just past the last
// cell, as an insert at the end needs.
uint8_t* cell_at(void* data, int32_t size, int64_t index)
{
    return static_cast<uint8_t*>(data) + size_t(index) * size_t(size);
}

// Block move of the driver; overlapping ranges stay intact.
void array_move(const void* source, void* destination, size_t n)
{
    if (n) std::memmove(destination, source, n);
}

// Address of cell index for the typed accessors; null when out of range.
void* typed_base(int32_t count, void* data, int32_t size, int32_t index)
{
    if (!data || size < 1 || index < 0 || index >= count) return nullptr;
    return cell_at(data, size, index);
}

}  // namespace

void* zu_array_createdebug(int32_t* count, void** data, int32_t size, int32_t n, const char* file, int32_t line)
{
    if (!count || !data) return nullptr;
    int64_t bytes = array_bytes(size, n);
    // A refused size or a failed allocation leaves an empty array, count 0 and null data. What the
    // data pointer held before is overwritten, not released.
    void* p = (n > 0 && bytes > 0) ? zu_mem_clearallocdebug(uint32_t(bytes), file, line) : nullptr;
    *count = p ? n : 0;
    *data = p;
    return p;
}

// Resizes a buffer without touching any count; the caller keeps that itself.
void zu_array_aquiredebug(int32_t n, void** data, int32_t size, const char* file, int32_t line)
{
    if (!data) return;
    if (n == 0) {
        *data = nullptr;
        return;
    }
    int64_t bytes = array_bytes(size, n);
    if (bytes <= 0) return;
    void* p = zu_mem_reallocdebug(*data, uint32_t(bytes), file, line);
    // The pointer is replaced only on success, so a failed reallocation does not lose the caller's
    // buffer.
    if (p) *data = p;
}

// Opens a gap of n zeroed cells in front of index and returns the first of them; an index equal to
// the count appends. With count 5, index 2 and n 3, cells 2 to 4 move to 5 to 7, cells 2 to 4 are
// zeroed and the count becomes 8.
void* zu_array_insertblockdebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const char* file,
                                int32_t line)
{
    if (!count || !data || size < 1 || n < 1) return nullptr;
    int32_t u = *count;
    if (index < 0 || index > u) return nullptr;
    int64_t bytes = array_bytes(size, int64_t(u) + n);
    if (bytes < 0 || int64_t(u) + n > INT32_MAX) return nullptr;
    // The new cells are zeroed below (into an empty array: the whole buffer).
    void* p = u == 0 ? zu_mem_allocdebug(uint32_t(bytes), file, line)
                     : zu_mem_reallocdebug(*data, uint32_t(bytes), file, line);
    // Count and data are written only after this test, so a failed insert leaves the array as it
    // was.
    if (!p) return nullptr;
    *data = p;
    *count = u + n;
    // The tail has to move up before the gap is cleared, or the clearing would wipe cells not yet
    // moved.
    array_move(cell_at(p, size, index), cell_at(p, size, int64_t(index) + n), size_t(u - index) * size_t(size));
    std::memset(cell_at(p, size, index), 0, size_t(n) * size_t(size));
    return cell_at(p, size, index);
}

void* zu_array_insertcelldebug(int32_t* count, void** data, int32_t size, int32_t index, const char* file, int32_t line)
{
    return zu_array_insertblockdebug(count, data, size, index, 1, file, line);
}

void* zu_array_insertarraydebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const void* source,
                                const char* file, int32_t line)
{
    if (!source || !count || !data || size < 1 || n < 1) return nullptr;
    // Cells taken from the array itself are copied first: growing the buffer
    // may move it (and free the old one) before they are read.
    const int64_t bytes = array_bytes(size, n);
    if (bytes < 0) return nullptr;
    const auto* from = static_cast<const uint8_t*>(source);
    const auto* start = static_cast<const uint8_t*>(*data);
    // True when the two byte ranges share at least one byte. With 4-byte cells, count 10 and two
    // source cells starting at cell 3, the source covers bytes 12 to 19 of the array's 0 to 39, so
    // it is inside.
    const bool inside = start && from < start + size_t(*count) * size_t(size) && from + bytes > start;
    void* copy = inside ? zu_mem_copyallocdebug(source, uint32_t(bytes), file, line) : nullptr;
    // Gives up before the array has changed.
    if (inside && !copy) return nullptr;
    void* cell = zu_array_insertblockdebug(count, data, size, index, n, file, line);
    if (cell) array_move(copy ? copy : source, cell, size_t(bytes));
    // The temporary copy is released whether or not the insert succeeded.
    if (copy) zu_mem_deallocdebug(copy, file, line);
    return cell;
}

void zu_array_deleteblockdebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const char* file,
                               int32_t line)
{
    if (!count || !data || size < 1 || n < 1 || index < 0) return;
    int32_t u = *count;
    // A range that runs past the end is refused whole, not trimmed to the cells that exist.
    if (u == 0 || int64_t(index) + n > u) return;
    // Removing every cell releases the buffer instead of asking for a reallocation to zero bytes.
    if (n == u) {
        zu_mem_deallocdebug(*data, file, line);
        *count = 0;
        *data = nullptr;
        return;
    }
    // The tail moves down before the buffer shrinks, since the shrink cuts off its end. With count
    // 6, index 1 and n 2, cells 3 to 5 move to 1 to 3 and the count becomes 4.
    if (index + n != u)
        array_move(cell_at(*data, size, index + n), cell_at(*data, size, index), size_t(u - index - n) * size_t(size));
    *count = u - n;
    void* p = zu_mem_reallocdebug(*data, uint32_t(size_t(u - n) * size_t(size)), file, line);
    // A shrink the allocator cannot serve keeps the larger buffer.
    if (p) *data = p;
}

void zu_array_deletecelldebug(int32_t* count, void** data, int32_t size, int32_t index, const char* file, int32_t line)
{
    zu_array_deleteblockdebug(count, data, size, index, 1, file, line);
}

void zu_array_deletecellenddebug(int32_t* count, void** data, int32_t size, const char* file, int32_t line)
{
    if (!count) return;
    // For an empty array the index is -1, which the block delete refuses.
    zu_array_deleteblockdebug(count, data, size, *count - 1, 1, file, line);
}

void* zu_array_copydebug(int32_t* count, void** data, int32_t size, int32_t n, const void* source, const char* file,
                         int32_t line)
{
    if (!count || !data) return nullptr;
    int64_t bytes = array_bytes(size, n);
    void* p = (n > 0 && bytes > 0 && source) ? zu_mem_copyallocdebug(source, uint32_t(bytes), file, line) : nullptr;
    *count = p ? n : 0;
    *data = p;
    return p;
}

void zu_array_freedebug(int32_t* count, void** data, const char* file, int32_t line)
{
    if (!count || !data) return;
    // A second call finds count 0 and null data and releases nothing.
    if (*count != 0 && *data) zu_mem_deallocdebug(*data, file, line);
    *count = 0;
    *data = nullptr;
}

void* zu_array_getcell(int32_t count, void* data, int32_t size, int32_t index, int32_t offset)
{
    if (!data || size < 1 || index < 0 || index >= count) return nullptr;
    // The offset is in bytes and is not checked against the cell size: size 12, index 2 and offset
    // 4 give byte 28.
    return cell_at(data, size, index) + offset;
}

void* zu_array_getcellfirst(int32_t count, void* data, int32_t size, int32_t offset)
{
    if (count <= 0 || !data) return nullptr;
    return static_cast<uint8_t*>(data) + offset;
}

void* zu_array_getcellend(int32_t count, void* data, int32_t size, int32_t offset)
{
    if (count <= 0 || !data || size < 1) return nullptr;
    return cell_at(data, size, count - 1) + offset;
}

int32_t zu_array_getcellindex(int32_t count, void* data, int32_t size, void* cell)
{
    if (!data || size < 1 || !cell) return 0;
    ptrdiff_t d = static_cast<uint8_t*>(cell) - static_cast<uint8_t*>(data);
    if (d < 0) return 0;
    // The division truncates, so a pointer into the middle of a cell finds that cell: with 12-byte
    // cells, byte 30 gives index 2. Since 0 also answers a pointer outside the array, it does not
    // prove that the pointer is in cell 0.
    ptrdiff_t i = d / size;
    return i < count ? int32_t(i) : 0;
}

// Insertion sort. A nonzero compare means its first cell belongs after its second, and buffer must
// hold one cell. Cells the compare does not order keep their sequence. For 3, 1, 2 ascending, the
// first step gives 1, 3, 2 and the second 1, 2, 3.
void zu_array_sort(int32_t count, void* data, int32_t size, zu_tarraycompare compare, void* buffer, void* user)
{
    if (!data || size < 1 || !compare || !buffer) return;
    for (int32_t i = 1; i < count; ++i) {
        uint8_t* key = cell_at(data, size, i);
        // A cell already in place costs one compare, so a sorted array takes a single pass.
        if (!compare(cell_at(data, size, i - 1), key, user)) continue;
        // Cell i - 1 is already known to go after the key, so the search starts one below it.
        int32_t j = i - 2;
        while (j >= 0 && compare(cell_at(data, size, j), key, user)) --j;
        // The key still lies in slot i, which the first shift overwrites, so it is saved before
        // the shifts.
        std::memcpy(buffer, key, size_t(size));
        // Runs from the top down, so each cell is copied up before its slot is overwritten.
        for (int32_t k = i - 1; k >= j + 1; --k) array_move(cell_at(data, size, k), cell_at(data, size, k + 1), size_t(size));
        std::memcpy(cell_at(data, size, j + 1), buffer, size_t(size));
    }
}

// Exchange sort: slot i is compared with every later cell and swapped whenever the compare is
// nonzero, so it is settled when the inner loop ends. Four cells always take 6 compares. Equal
// cells may change order: 2a, 2b, 1 ascending becomes 1, 2b, 2a.
void zu_array_bubblesort(int32_t count, void* data, int32_t size, zu_tarraycompare compare, void* buffer, void* user)
{
    if (!data || size < 1 || !compare || !buffer) return;
    for (int32_t i = 0; i < count - 1; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            uint8_t* a = cell_at(data, size, i);
            uint8_t* b = cell_at(data, size, j);
            if (!compare(a, b, user)) continue;
            std::memcpy(buffer, a, size_t(size));
            std::memcpy(a, b, size_t(size));
            std::memcpy(b, buffer, size_t(size));
        }
    }
}

// --- typed cell access ---

// Each typed accessor reads or writes through the system module's raw access of
// the same kind (0 and no write for an index out of range).
#define ZU_ARRAY_GET(kind, R)                                                                   \
    R zu_array_getcell##kind(int32_t count, void* data, int32_t size, int32_t index, int32_t offset) \
    {                                                                                            \
        return zu_sys_get##kind(typed_base(count, data, size, index), offset);                   \
    }
// The kind is pasted into both names, so each setter needs a raw setter of the same kind in the
// system module.
#define ZU_ARRAY_SET(kind, A)                                                                             \
    void zu_array_setcell##kind(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, A value) \
    {                                                                                                      \
        zu_sys_set##kind(typed_base(count, data, size, index), offset, value);                             \
    }

// The unsigned kinds have a getter only: reading differs in how the value is widened, while the
// signed setter stores the same bits.
ZU_ARRAY_GET(int8, int32_t)
ZU_ARRAY_SET(int8, int32_t)
ZU_ARRAY_GET(uint8, int32_t)
ZU_ARRAY_GET(int16, int32_t)
ZU_ARRAY_SET(int16, int32_t)
ZU_ARRAY_GET(uint16, int32_t)
ZU_ARRAY_GET(int32, int32_t)
ZU_ARRAY_SET(int32, int32_t)
ZU_ARRAY_GET(uint32, uint32_t)
ZU_ARRAY_GET(int64, int32_t)
ZU_ARRAY_SET(int64, int32_t)
ZU_ARRAY_GET(uint64, uint32_t)
ZU_ARRAY_GET(float32, float)
ZU_ARRAY_SET(float32, float)
ZU_ARRAY_GET(float64, float)
ZU_ARRAY_SET(float64, float)
ZU_ARRAY_GET(int, int32_t)
ZU_ARRAY_SET(int, int32_t)
ZU_ARRAY_GET(float, float)
ZU_ARRAY_SET(float, float)
ZU_ARRAY_GET(long, int32_t)
ZU_ARRAY_SET(long, int32_t)
ZU_ARRAY_GET(void, void*)
ZU_ARRAY_SET(void, void*)
