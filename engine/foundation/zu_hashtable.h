// Hash tables for scripts: a table of buckets indexed directly by a key of 8
// bits (256 buckets) or 16 bits (65536 buckets). A bucket is a growable array
// of entries in insertion order, created with its first entry and released
// with its last; an entry holds a value (an address) and optionally a nested
// table, and is named by its key and its index in the bucket.
//
// A key outside the table's range, an index with no entry or a null table
// reads as 0 or null and changes nothing.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_txarray;

namespace zu_hashtablelayout {
constexpr int32_t kEntrySize = 2 * static_cast<int32_t>(sizeof(void*));  // value, nested table
constexpr int32_t kEntryValue = 0;
constexpr int32_t kEntryNested = static_cast<int32_t>(sizeof(void*));
}  // namespace zu_hashtablelayout

typedef void (*zu_thashtabledeletecallback)(void* owner);

struct zu_thashtable {
    void* owner;                            // handed to the delete callback
    zu_thashtabledeletecallback deletecallback;
    int32_t ref;                            // signed; 0 at creation
    int32_t width;                          // 0: 8-bit keys, 1: 16-bit keys
    zu_txarray** buckets;                   // 256 or 65536 buckets, null until their first entry
};

zu_thashtable* zu_hashtable_new8();
zu_thashtable* zu_hashtable_new16();
// Takes one reference off; below 0 every nested table is freed (one reference
// each), the buckets and the table are released and the delete callback runs
// (owner set).
void zu_hashtable_free(zu_thashtable* table);
// zu_hashtable_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_DECLARATIONS(zu_hashtable, zu_thashtable, zu_thashtabledeletecallback)

int32_t zu_hashtable_getnbcell(zu_thashtable* table, int32_t key);
// Appends an entry (value, no nested table) to the key's bucket.
void zu_hashtable_insertcell(zu_thashtable* table, int32_t key, void* value);
// Frees the entry's nested table (one reference), removes the entry, and
// releases the bucket when it is then empty.
void zu_hashtable_deletecell(zu_thashtable* table, int32_t key, int32_t index);
// Empties every bucket the same way.
void zu_hashtable_deleteallcell(zu_thashtable* table);
void* zu_hashtable_getpointer(zu_thashtable* table, int32_t key, int32_t index);
void zu_hashtable_setpointer(zu_thashtable* table, int32_t key, int32_t index, void* value);
// A new table of the same width in the entry's nested field (a table already
// there is left to whoever holds it) ; returns it.
zu_thashtable* zu_hashtable_inserthashtable(zu_thashtable* table, int32_t key, int32_t index);
// Frees the nested table (one reference) and clears the field.
void zu_hashtable_deletehashtable(zu_thashtable* table, int32_t key, int32_t index);
zu_thashtable* zu_hashtable_gethashtable(zu_thashtable* table, int32_t key, int32_t index);
