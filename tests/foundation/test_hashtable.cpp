/*
 * Exercises the hash table that maps an integer key to a bucket of pointers, where an entry may
 * also carry a nested table. Fixed cases cover key ranges, buckets that come and go, and missing
 * entries, and a random run is checked against a std::map of vectors. The last tests follow
 * ownership: freeing a table frees the tables nested in its entries unless someone else holds a
 * reference, and a recording callback shows the order.
 */
#include <map>
#include <vector>

#include "zu_hashtable.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class HashTableTest : public ZuTest {};

namespace {
// Turns a plain number into an entry pointer. These point at nothing real, so they may be compared
// but not followed.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }
}  // namespace

TEST_F(HashTableTest, KeyRangesFollowTheWidth)
{
    zu_thashtable* t8 = zu_hashtable_new8();
    zu_thashtable* t16 = zu_hashtable_new16();
    struct C {
        zu_thashtable* t;
        int32_t key;
        int32_t accepted;
    };
    // A key outside the width is refused, not masked: 256 cut to eight bits would be key 0, which
    // already has an entry, and the count would read 1 instead of 0.
    const C cases[] = {{t8, 0, 1}, {t8, 255, 1}, {t8, 256, 0}, {t8, -1, 0},
                       {t16, 65535, 1}, {t16, 65536, 0}, {t16, -1, 0}, {t16, INT32_MIN, 0}};
    for (const C& c : cases) {
        zu_hashtable_insertcell(c.t, c.key, P(7));
        EXPECT_EQ(zu_hashtable_getnbcell(c.t, c.key), c.accepted) << c.key;
        EXPECT_EQ(zu_hashtable_getpointer(c.t, c.key, 0), c.accepted ? P(7) : nullptr) << c.key;
    }
    EXPECT_EQ(zu_hashtable_getnbcell(t8, 17), 0);  // never had an entry
    zu_hashtable_free(t8);
    zu_hashtable_free(t16);
}

TEST_F(HashTableTest, BucketsComeAndGoWithTheirEntries)
{
    zu_thashtable* t = zu_hashtable_new8();
    zu_hashtable_insertcell(t, 9, P(1));
    zu_hashtable_insertcell(t, 9, P(2));
    zu_hashtable_deletecell(t, 9, 0);
    EXPECT_EQ(zu_hashtable_getnbcell(t, 9), 1);
    // Later entries close the gap, so the second one now has index 0.
    EXPECT_EQ(zu_hashtable_getpointer(t, 9, 0), P(2));
    zu_hashtable_deletecell(t, 9, 0);
    // The bucket itself goes with its last entry, and the next insertion builds a new one.
    EXPECT_EQ(t->buckets[9], nullptr);
    zu_hashtable_insertcell(t, 9, P(3));
    EXPECT_NE(t->buckets[9], nullptr);
    EXPECT_EQ(zu_hashtable_getpointer(t, 9, 0), P(3));
    zu_hashtable_setpointer(t, 9, 0, P(4));
    EXPECT_EQ(zu_hashtable_getpointer(t, 9, 0), P(4));
    // Missing entries read nothing and change nothing.
    zu_hashtable_setpointer(t, 9, 1, P(5));
    zu_hashtable_deletecell(t, 9, 1);
    zu_hashtable_deletecell(t, 10, 0);
    EXPECT_EQ(zu_hashtable_getpointer(t, 9, -1), nullptr);
    EXPECT_EQ(zu_hashtable_inserthashtable(t, 10, 0), nullptr);
    EXPECT_EQ(zu_hashtable_getnbcell(t, 9), 1);
    zu_hashtable_free(t);
}

TEST_F(HashTableTest, RandomOperationsAgainstAModel)
{
    zu_thashtable* t = zu_hashtable_new16();
    std::map<int32_t, std::vector<intptr_t>> model;
    zu_sys_initrandom(5);
    for (int step = 0; step < 3000; ++step) {
        // The keys are multiples of 3000 up to 60000, which spreads them over the table yet stays
        // below the limit of 65535.
        const int32_t key = zu_sys_getsegmentrandom(0, 20) * 3000;
        // Looking up a key creates an empty bucket in the model, so the final loop also covers
        // keys that never got an entry.
        auto& bucket = model[key];
        switch (zu_sys_getsegmentrandom(0, 3)) {
            case 0:
            case 1: {
                const intptr_t v = zu_sys_getrandom();
                zu_hashtable_insertcell(t, key, P(v));
                bucket.push_back(v);
                break;
            }
            case 2:
                if (!bucket.empty()) {
                    const int32_t i = zu_sys_getsegmentrandom(0, int32_t(bucket.size()) - 1);
                    zu_hashtable_deletecell(t, key, i);
                    bucket.erase(bucket.begin() + i);
                }
                break;
            case 3:
                if (!bucket.empty()) {
                    const int32_t i = zu_sys_getsegmentrandom(0, int32_t(bucket.size()) - 1);
                    // The exclusive or always changes the value, so a set that did nothing would
                    // be noticed.
                    bucket[i] ^= 0x55;
                    zu_hashtable_setpointer(t, key, i, P(bucket[i]));
                }
                break;
        }
        ASSERT_EQ(zu_hashtable_getnbcell(t, key), int32_t(bucket.size()));
        ASSERT_EQ(t->buckets[key] == nullptr, bucket.empty());
        for (size_t i = 0; i < bucket.size(); ++i) ASSERT_EQ(zu_hashtable_getpointer(t, key, int32_t(i)), P(bucket[i]));
    }
    zu_hashtable_deleteallcell(t);
    for (auto& [key, bucket] : model) EXPECT_EQ(zu_hashtable_getnbcell(t, key), 0);
    zu_hashtable_free(t);
}

namespace {
std::vector<int> s_deleted;
// Records the owner's number at each call, so the vector shows both which tables died and in what
// order.
void ondelete(void* owner) { s_deleted.push_back(*static_cast<int*>(owner)); }
}  // namespace

TEST_F(HashTableTest, NestedTablesAreFreedWithTheirEntries)
{
    s_deleted.clear();
    int ids[4] = {0, 1, 2, 3};
    zu_thashtable* t = zu_hashtable_new8();
    zu_hashtable_setparentclass(t, &ids[0], ondelete);
    EXPECT_EQ(zu_hashtable_getparentclass(t), &ids[0]);
    zu_hashtable_insertcell(t, 1, P(10));
    zu_hashtable_insertcell(t, 2, P(20));
    zu_hashtable_insertcell(t, 3, P(30));

    zu_thashtable* a = zu_hashtable_inserthashtable(t, 1, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 0);
    EXPECT_EQ(zu_hashtable_gethashtable(t, 1, 0), a);
    zu_hashtable_setparentclass(a, &ids[1], ondelete);
    // A nested table hangs on an existing entry, so this is refused until key 0 of the inner table
    // has one.
    zu_thashtable* deep = zu_hashtable_inserthashtable(a, 0, 0);  // no entry there
    EXPECT_EQ(deep, nullptr);
    zu_hashtable_insertcell(a, 0, P(1));
    deep = zu_hashtable_inserthashtable(a, 0, 0);
    zu_hashtable_setparentclass(deep, &ids[2], ondelete);

    zu_thashtable* b = zu_hashtable_inserthashtable(t, 2, 0);
    zu_hashtable_setparentclass(b, &ids[3], ondelete);
    // Deleting the entry now only drops the count from 1 to 0: the callback stays silent and b
    // lives on until the test frees it at the end.
    zu_hashtable_addref(b);  // someone else holds b
    zu_hashtable_deletecell(t, 2, 0);
    EXPECT_TRUE(s_deleted.empty());
    EXPECT_EQ(zu_hashtable_getref(b), 0);

    zu_thashtable* c = zu_hashtable_inserthashtable(t, 3, 0);
    // Removes the nested table but leaves the entry and its pointer in place; c must not be used
    // after this.
    zu_hashtable_deletehashtable(t, 3, 0);
    EXPECT_EQ(zu_hashtable_gethashtable(t, 3, 0), nullptr);
    EXPECT_EQ(zu_hashtable_getpointer(t, 3, 0), P(30));
    (void)c;

    // The table goes with its nested tables, deepest first, its own callback last.
    zu_hashtable_free(t);
    // Table 2 sits inside table 1, which sits inside table 0. The number 3 is missing because b
    // had already left this table with its entry.
    EXPECT_EQ(s_deleted, (std::vector<int>{2, 1, 0}));
    zu_hashtable_free(b);
    EXPECT_EQ(s_deleted.back(), 3);
}

TEST_F(HashTableTest, ReferencesAndNullTables)
{
    zu_thashtable* t = zu_hashtable_new8();
    EXPECT_EQ(zu_hashtable_addref(t), 0);
    EXPECT_EQ(zu_hashtable_getref(t), 1);
    zu_hashtable_free(t);
    EXPECT_EQ(zu_hashtable_getref(t), 0);
    zu_hashtable_free(t);
    zu_hashtable_insertcell(nullptr, 0, P(1));
    EXPECT_EQ(zu_hashtable_getnbcell(nullptr, 0), 0);
    EXPECT_EQ(zu_hashtable_getpointer(nullptr, 0, 0), nullptr);
    zu_hashtable_deleteallcell(nullptr);
    zu_hashtable_free(nullptr);
}
