/*
 * Stores values in buckets found directly by key, with no hashing or probing. Public calls reach a
 * bucket through bucketslot and an existing entry through entry, which together hold the range
 * checks. A bucket pointer is null until the first insertion and becomes null again once its last
 * entry goes. Entries can hold further tables, so freeing a table recurses through releasebucket
 * and back into zu_hashtable_free.
 */
#include "zu_hashtable.h"

#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kHashtableSource = "zu_hashtable";
using namespace zu_hashtablelayout;

int32_t bucketcount(const zu_thashtable* t) { return t->width == 0 ? 256 : 65536; }

// Gives the address of the bucket pointer, not the bucket, so that callers can create or clear it
// in place. Keys run from 0 to 255 or 65535 according to the width.
zu_txarray** bucketslot(zu_thashtable* t, int32_t key)
{
    if (!t || key < 0 || key >= bucketcount(t)) return nullptr;
    return &t->buckets[key];
}

// The entry of (key, index), null when there is none.
void** entry(zu_thashtable* t, int32_t key, int32_t index)
{
    zu_txarray** slot = bucketslot(t, key);
    // The bucket pointer is tested before its cell count is read, as a valid key may have no
    // bucket yet.
    if (!slot || !*slot || index < 0 || index >= zu_xarray_getnbcell(*slot)) return nullptr;
    return static_cast<void**>(zu_xarray_getcell(*slot, index, 0));
}

// The layout constants are byte offsets; dividing by the pointer size turns them into indexes, 0
// for the value and 1 for the nested table.
zu_thashtable* nested(void** e) { return static_cast<zu_thashtable*>(e[kEntryNested / sizeof(void*)]); }

zu_thashtable* newtable(int32_t width)
{
    auto* t = static_cast<zu_thashtable*>(zu_mem_clearallocdebug(sizeof(zu_thashtable), kHashtableSource, __LINE__));
    if (!t) return nullptr;
    t->width = width;
    const uint32_t n = width == 0 ? 256u : 65536u;
    // Cleared memory is needed here: a null pointer is what marks a bucket as having no entries.
    t->buckets = static_cast<zu_txarray**>(zu_mem_clearallocdebug(n * sizeof(zu_txarray*), kHashtableSource, __LINE__));
    if (!t->buckets) {
        zu_mem_deallocdebug(t, kHashtableSource, __LINE__);
        return nullptr;
    }
    return t;
}

// Frees the nested table of every entry of the bucket, then the bucket.
void releasebucket(zu_txarray** slot)
{
    zu_txarray* b = *slot;
    const int32_t n = zu_xarray_getnbcell(b);
    // Entries without a nested table pass null to zu_hashtable_free. A nested table with other
    // references only loses one and survives the bucket.
    for (int32_t i = 0; i < n; ++i) zu_hashtable_free(nested(static_cast<void**>(zu_xarray_getcell(b, i, 0))));
    zu_xarray_freedebug(b, kHashtableSource, __LINE__);
    *slot = nullptr;
}

}  // namespace

zu_thashtable* zu_hashtable_new8() { return newtable(0); }
zu_thashtable* zu_hashtable_new16() { return newtable(1); }

void zu_hashtable_free(zu_thashtable* t)
{
    // The count starts at 0, so a table that was never given an extra reference is released by its
    // first free.
    if (!zu_owner_release(t)) return;
    const int32_t n = bucketcount(t);
    for (int32_t k = 0; k < n; ++k)
        if (t->buckets[k]) releasebucket(&t->buckets[k]);
    zu_mem_deallocdebug(t->buckets, kHashtableSource, __LINE__);
    // By now the buckets are gone, but the table's record must still exist because the owner and
    // callback are stored in it.
    zu_owner_notify(t);
    zu_mem_deallocdebug(t, kHashtableSource, __LINE__);
}

// zu_hashtable_getparentclass, _setparentclass, _addref and _getref.
ZU_OWNER_OPERATIONS(zu_hashtable, zu_thashtable, zu_thashtabledeletecallback)

int32_t zu_hashtable_getnbcell(zu_thashtable* t, int32_t key)
{
    zu_txarray** slot = bucketslot(t, key);
    return slot && *slot ? zu_xarray_getnbcell(*slot) : 0;
}

void zu_hashtable_insertcell(zu_thashtable* t, int32_t key, void* value)
{
    zu_txarray** slot = bucketslot(t, key);
    if (!slot) return;
    if (!*slot) *slot = zu_xarray_newarraydebug(kEntrySize, kHashtableSource, __LINE__);
    if (!*slot) return;
    auto* e = static_cast<void**>(zu_xarray_insertcellenddebug(*slot, kHashtableSource, __LINE__));
    if (!e) {
        // When the append fails on a bucket just created, the empty bucket is released, keeping
        // the rule that a bucket exists only while it has entries.
        if (zu_xarray_getnbcell(*slot) == 0) releasebucket(slot);
        return;
    }
    e[kEntryValue / sizeof(void*)] = value;
    e[kEntryNested / sizeof(void*)] = nullptr;
}

void zu_hashtable_deletecell(zu_thashtable* t, int32_t key, int32_t index)
{
    void** e = entry(t, key, index);
    if (!e) return;
    // The nested table is freed first, while the cell holding its address still exists.
    zu_hashtable_free(nested(e));
    // The slot needs no test, since finding the entry already proved that the key is in range and
    // the bucket exists.
    zu_txarray** slot = bucketslot(t, key);
    zu_xarray_deletecelldebug(*slot, index, kHashtableSource, __LINE__);
    if (zu_xarray_getnbcell(*slot) == 0) releasebucket(slot);
}

void zu_hashtable_deleteallcell(zu_thashtable* t)
{
    if (!t) return;
    const int32_t n = bucketcount(t);
    // Only the bucket contents go; the bucket array stays, so the table can be filled again at
    // once.
    for (int32_t k = 0; k < n; ++k)
        if (t->buckets[k]) releasebucket(&t->buckets[k]);
}

void* zu_hashtable_getpointer(zu_thashtable* t, int32_t key, int32_t index)
{
    void** e = entry(t, key, index);
    return e ? e[kEntryValue / sizeof(void*)] : nullptr;
}

void zu_hashtable_setpointer(zu_thashtable* t, int32_t key, int32_t index, void* value)
{
    if (void** e = entry(t, key, index)) e[kEntryValue / sizeof(void*)] = value;
}

zu_thashtable* zu_hashtable_inserthashtable(zu_thashtable* t, int32_t key, int32_t index)
{
    void** e = entry(t, key, index);
    if (!e) return nullptr;
    // If this allocation fails, the entry keeps the nested table it had.
    zu_thashtable* n = newtable(t->width);
    if (!n) return nullptr;
    e[kEntryNested / sizeof(void*)] = n;
    return n;
}

void zu_hashtable_deletehashtable(zu_thashtable* t, int32_t key, int32_t index)
{
    void** e = entry(t, key, index);
    if (!e) return;
    zu_hashtable_free(nested(e));
    // Clearing the field keeps a later deletion of the entry or table from freeing the same nested
    // table twice.
    e[kEntryNested / sizeof(void*)] = nullptr;
}

zu_thashtable* zu_hashtable_gethashtable(zu_thashtable* t, int32_t key, int32_t index)
{
    void** e = entry(t, key, index);
    // Null means either no such entry or an entry with no nested table. No reference is added for
    // the caller.
    return e ? nested(e) : nullptr;
}
