// Raw arrays: the engine's lowest-level sequence.
//
// A raw array is a pair (count, data) that the caller keeps in its own record
// and hands to every operation by address: count cells of a size given to each
// call, in a buffer of exactly count cells from the general allocator (no
// spare cells). Count is 0 exactly when data is null, except where noted.
// New cells are zero-filled. Requests out of bounds, with a non-positive size
// or count, or whose byte size does not fit in 32 bits, change nothing and
// return null (creation and copy then set the pair to (0, null)).
#pragma once
#include <cstdint>

typedef int32_t (*zu_tarraycompare)(void* earlier, void* later, void* user);

// count = n and a zero-filled buffer of n cells; a buffer already held is not released.
void* zu_array_createdebug(int32_t* count, void** data, int32_t size, int32_t n, const char* file, int32_t line);
// data = the buffer reallocated to n cells; n = 0 sets data to null without
// releasing it. The count is the caller's to store.
void zu_array_aquiredebug(int32_t n, void** data, int32_t size, const char* file, int32_t line);
void* zu_array_insertblockdebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const char* file, int32_t line);
void* zu_array_insertcelldebug(int32_t* count, void** data, int32_t size, int32_t index, const char* file, int32_t line);
void* zu_array_insertarraydebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const void* source, const char* file, int32_t line);
void zu_array_deleteblockdebug(int32_t* count, void** data, int32_t size, int32_t index, int32_t n, const char* file, int32_t line);
void zu_array_deletecelldebug(int32_t* count, void** data, int32_t size, int32_t index, const char* file, int32_t line);
void zu_array_deletecellenddebug(int32_t* count, void** data, int32_t size, const char* file, int32_t line);
// count = n and a new buffer holding n cells copied from source; a buffer
// already held is not released.
void* zu_array_copydebug(int32_t* count, void** data, int32_t size, int32_t n, const void* source, const char* file, int32_t line);
void zu_array_freedebug(int32_t* count, void** data, const char* file, int32_t line);

void* zu_array_getcell(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void* zu_array_getcellfirst(int32_t count, void* data, int32_t size, int32_t offset);
void* zu_array_getcellend(int32_t count, void* data, int32_t size, int32_t offset);
int32_t zu_array_getcellindex(int32_t count, void* data, int32_t size, void* cell);

// buffer: caller storage of one cell. Straight insertion sort (stable for
// strict callbacks, at most n(n-1)/2 calls) and exchange sort (always
// n(n-1)/2 calls, not stable).
void zu_array_sort(int32_t count, void* data, int32_t size, zu_tarraycompare compare, void* buffer, void* user);
void zu_array_bubblesort(int32_t count, void* data, int32_t size, zu_tarraycompare compare, void* buffer, void* user);

// Typed cell access at byte offset index * size + offset; getters give 0 and
// setters write nothing out of range. The int64/uint64 and long forms move one
// 32-bit word (the script long type); float64 cells hold a double read back as
// a float.
int32_t zu_array_getcellint8(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellint8(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
int32_t zu_array_getcelluint8(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
int32_t zu_array_getcellint16(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellint16(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
int32_t zu_array_getcelluint16(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
int32_t zu_array_getcellint32(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellint32(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
uint32_t zu_array_getcelluint32(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
int32_t zu_array_getcellint64(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellint64(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
uint32_t zu_array_getcelluint64(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
float zu_array_getcellfloat32(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellfloat32(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, float value);
float zu_array_getcellfloat64(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellfloat64(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, float value);
int32_t zu_array_getcellint(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellint(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
float zu_array_getcellfloat(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellfloat(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, float value);
int32_t zu_array_getcelllong(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcelllong(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, int32_t value);
void* zu_array_getcellvoid(int32_t count, void* data, int32_t size, int32_t index, int32_t offset);
void zu_array_setcellvoid(int32_t count, void* data, int32_t size, int32_t index, int32_t offset, void* value);
