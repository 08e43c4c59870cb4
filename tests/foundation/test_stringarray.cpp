// String arrays: the examples of the hashed and plain forms, and both forms
// driven through inserts, replaces and deletes against a model.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_filechunck.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace {

// Drives string arrays through inserts, replaces, deletes and batch calls, in the hashed and in
// the plain form, and judges them in three ways. Small cases state exact indices and byte counts.
// A random run is compared with a vector model. Later tests give twin arrays the same history,
// feed one by single calls and the other by a batch or another insert, and compare their
// snapshots. checklinks looks into the chains of the hashed form, and walk follows duplicates from
// a lookup. Indices hold only until the next delete, because the entries behind it move down.
std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    return s;
}

// Indices visited by the duplicate walk from the lookup of the text.
std::vector<int32_t> walk(zu_tstringarray* a, const char* text)
{
    std::vector<int32_t> v;
    // The cap of 10000 turns a chain that loops back on itself into a wrong result instead of an
    // endless test.
    for (int32_t i = zu_stringarray_getstringindex(a, text); i != -1 && v.size() < 10000;
         i = zu_stringarray_getnextstringindex(a, i))
        v.push_back(i);
    return v;
}

// One cell per byte, terminators included: "Walk" and "run" take 5 + 4 = 9.
int32_t textbytes(zu_tstringarray* a) { return zu_xarray_getnbcell(a->text); }

// The hashed form's links: every entry once in the bucket chain of its CRC,
// chains doubly linked, duplicates sharing one offset.
void checklinks(zu_tstringarray* a)
{
    const int32_t n = zu_stringarray_getnbstring(a);
    auto e = [&](int32_t i) { return static_cast<zu_tstringarrayentry*>(zu_xarray_getcell(a->entries, i, 0)); };
    std::vector<int> seen(size_t(n), 0);
    for (int32_t b = 0; b < ZU_STRINGARRAY_NBHEAD; ++b) {
        int32_t prev = -1;
        for (int32_t i = a->heads[b]; i != -1; i = e(i)->nextbucket) {
            ASSERT_TRUE(i >= 0 && i < n);
            // The count is raised as it is compared, so a second visit fails here; that also ends
            // the walk when a chain has become a loop.
            ASSERT_EQ(seen[size_t(i)]++, 0);
            ASSERT_EQ(e(i)->prevbucket, prev);
            // The mask takes the low bits of the CRC, which gives a bucket from 0 up even when the
            // signed field is negative.
            ASSERT_EQ(e(i)->crc & (ZU_STRINGARRAY_NBHEAD - 1), b);
            prev = i;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(seen[size_t(i)], 1) << i;
        // The CRC belongs to the text as stored and ignores case, so spellings that differ only in
        // case land in one bucket, and a text cut on insert has to be hashed after the cut.
        ASSERT_EQ(uint32_t(e(i)->crc), zu_str_getcrccase(zu_stringarray_getstring(a, i)));
        if (e(i)->nextdup != -1) {
            ASSERT_EQ(e(e(i)->nextdup)->prevdup, i);
            ASSERT_EQ(e(e(i)->nextdup)->textoffset, e(i)->textoffset);
        }
    }
}

class StringArray : public ZuTest {};

TEST_F(StringArray, DuplicatesShareOneStoredText)
{
    zu_tstringarray* a = zu_stringarray_new();
    EXPECT_EQ(zu_stringarray_insertstring(a, "Walk"), 0);
    EXPECT_EQ(zu_stringarray_insertstring(a, "run"), 1);
    EXPECT_EQ(zu_stringarray_insertstring(a, "WALK"), 2);
    EXPECT_EQ(zu_stringarray_getstringindex(a, "walk"), 0);
    EXPECT_EQ(zu_stringarray_getnextstringindex(a, 0), 2);
    EXPECT_EQ(zu_stringarray_getnextstringindex(a, 2), -1);
    EXPECT_STREQ(zu_stringarray_getstring(a, 2), "Walk");
    EXPECT_EQ(textbytes(a), 9);
    EXPECT_EQ(zu_stringarray_getstringindex(a, "walks"), -1);
    checklinks(a);
    zu_stringarray_free(a);
}

TEST_F(StringArray, DuplicateWalkOrderInEachForm)
{
    zu_tstringarray* a = zu_stringarray_new();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zu_stringarray_insertstring(a, "a"), i);
    // A new duplicate is linked right behind the first entry: after the second insert the chain is
    // 0, 1, and the third goes between them, giving 0, 2, 1. The plain form has no chain and
    // yields ascending indices.
    EXPECT_EQ(walk(a, "A"), (std::vector<int32_t>{0, 2, 1}));
    zu_stringarray_usehashlist(a, 0);
    EXPECT_EQ(a->heads, nullptr);
    EXPECT_EQ(a->flags & ZU_STRINGARRAY_PLAIN, ZU_STRINGARRAY_PLAIN);
    EXPECT_EQ(walk(a, "A"), (std::vector<int32_t>{0, 1, 2}));
    zu_stringarray_usehashlist(a, 1);
    EXPECT_EQ(walk(a, "a"), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(textbytes(a), 2);
    checklinks(a);
    zu_stringarray_free(a);
}

TEST_F(StringArray, DeletingKeepsTextsStillInUse)
{
    for (int32_t form : {1, 0}) {
        SCOPED_TRACE(form);
        zu_tstringarray* a = zu_stringarray_new();
        zu_stringarray_usehashlist(a, form);
        for (int i = 0; i < 3; ++i) zu_stringarray_insertstring(a, "a");
        zu_stringarray_insertstring(a, "bb");
        zu_stringarray_deletestring(a, 0);
        EXPECT_EQ(zu_stringarray_getnbstring(a), 3);
        // One shared "a" takes 2 bytes and "bb" 3; the text of "a" stays because two entries still
        // use it.
        EXPECT_EQ(textbytes(a), 5);
        // Hashed: the old chain's second entry (former 2, now 1) leads it.
        const std::vector<int32_t> expected = form ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1};
        EXPECT_EQ(walk(a, "a"), expected);
        zu_stringarray_deletestring(a, 0);
        zu_stringarray_deletestring(a, 0);  // the last "a": cut, "bb" moves down
        EXPECT_EQ(textbytes(a), 3);
        EXPECT_STREQ(zu_stringarray_getstring(a, 0), "bb");
        EXPECT_EQ(zu_stringarray_getstringindex(a, "BB"), 0);
        EXPECT_EQ(zu_stringarray_getstringindex(a, "a"), -1);
        if (form) checklinks(a);
        zu_stringarray_free(a);
    }
}

TEST_F(StringArray, UserWordsLiveOnlyInTheHashedForm)
{
    zu_tstringarray* a = zu_stringarray_new();
    zu_stringarray_insertstring(a, "x");
    zu_stringarray_insertstring(a, "y");
    zu_stringarray_setuservalue(a, 1, 77);
    zu_stringarray_setuserid(a, 1, -5);
    zu_stringarray_deletestring(a, 0);
    EXPECT_EQ(zu_stringarray_getuservalue(a, 0), 77);  // moved down with its entry
    EXPECT_EQ(zu_stringarray_getuserid(a, 0), -5);
    // A replace sets both user words back to 0, so a caller that wants to keep them must read them
    // first and set them again.
    zu_stringarray_replacestring(a, 0, "z");
    EXPECT_EQ(zu_stringarray_getuservalue(a, 0), 0);
    EXPECT_EQ(zu_stringarray_getuserid(a, 0), 0);
    EXPECT_EQ(zu_stringarray_getuservalue(a, 5), 0);
    zu_stringarray_setuservalue(a, 5, 1);  // out of range: nothing
    zu_stringarray_usehashlist(a, 0);
    // Plain entries are bare text offsets with no room for user words; the set is ignored and the
    // get answers 0.
    zu_stringarray_setuservalue(a, 0, 9);
    EXPECT_EQ(zu_stringarray_getuservalue(a, 0), 0);
    zu_stringarray_free(a);
}

TEST_F(StringArray, NullArraysAndBadArguments)
{
    EXPECT_EQ(zu_stringarray_insertstring(nullptr, "a"), -1);
    EXPECT_EQ(zu_stringarray_getnbstring(nullptr), 0);
    EXPECT_EQ(zu_stringarray_getstringindex(nullptr, "a"), -1);
    EXPECT_EQ(zu_stringarray_getstring(nullptr, 0), nullptr);
    EXPECT_EQ(zu_stringarray_getuserid(nullptr, 0), 0);
    zu_stringarray_free(nullptr);
    zu_stringarray_usehashlist(nullptr, 0);
    zu_stringarray_replacestring(nullptr, 0, "a");
    zu_stringarray_deletestring(nullptr, 0);

    zu_tstringarray* a = zu_stringarray_new();
    EXPECT_EQ(zu_stringarray_insertstring(a, nullptr), -1);
    zu_stringarray_insertstring(a, "keep");
    zu_stringarray_replacestring(a, 1, "x");
    zu_stringarray_replacestring(a, 0, nullptr);
    zu_stringarray_deletestring(a, -1);
    zu_stringarray_deletestring(a, 1);
    EXPECT_EQ(zu_stringarray_getnbstring(a), 1);
    EXPECT_STREQ(zu_stringarray_getstring(a, 0), "keep");
    EXPECT_EQ(zu_stringarray_getstring(a, 1), nullptr);
    EXPECT_EQ(zu_stringarray_getnextstringindex(a, 3), -1);
    zu_stringarray_free(a);
}

TEST_F(StringArray, LongTextsAreStoredCutAndOwnTextsCanBeReinserted)
{
    zu_tstringarray* a = zu_stringarray_new();
    const std::string big(700, 'k');
    zu_stringarray_insertstring(a, big.c_str());
    EXPECT_EQ(std::strlen(zu_stringarray_getstring(a, 0)), 511u);
    // A text taken from the array itself, while the buffer grows.
    for (int i = 0; i < 50; ++i) {
        zu_stringarray_insertstring(a, ("name" + std::to_string(i)).c_str());
        // The argument points into the text buffer the call may work on, so the insert must be
        // done with it, or have copied it, before that memory moves. Index i is in range, as 2i +
        // 2 entries exist by now.
        zu_stringarray_insertstring(a, zu_stringarray_getstring(a, i));
    }
    zu_stringarray_replacestring(a, 0, zu_stringarray_getstring(a, 3));
    EXPECT_STREQ(zu_stringarray_getstring(a, 0), zu_stringarray_getstring(a, 3));
    checklinks(a);
    zu_stringarray_free(a);
}

int g_deleted = 0;
// Adding the owner's value shows both the number of calls and the pointer passed: one call with
// owner gives 3, two would give 6.
void ondelete(void* owner) { g_deleted += *static_cast<int*>(owner); }

TEST_F(StringArray, ReleaseCountsReferencesAndCallsTheOwner)
{
    int owner = 3;
    g_deleted = 0;
    zu_tstringarray* a = zu_stringarray_new();
    EXPECT_EQ(a->ref, 0);
    a->owner = &owner;
    a->deletecallback = ondelete;
    // A new array has a count of 0 and goes at the first free; with 1, the first free only drops
    // the count and the second one releases the array and runs the callback.
    a->ref = 1;
    zu_stringarray_free(a);
    EXPECT_EQ(g_deleted, 0);
    zu_stringarray_free(a);
    EXPECT_EQ(g_deleted, 3);
}

// Random inserts, replaces and deletes over a vocabulary with case variants
// and many bucket collisions, checked against a model after every step.
TEST_F(StringArray, BothFormsFollowTheModel)
{
    std::vector<std::string> vocabulary;
    // 1500 places hold 300 different texts, five times each: i = 1, 301, 601, 901 and 1201 all
    // give "n1Ab". Duplicates are therefore frequent.
    for (int i = 0; i < 1500; ++i) vocabulary.push_back("n" + std::to_string(i % 300) + (i % 2 ? "Ab" : "aB"));
    for (int32_t form : {1, 0}) {
        SCOPED_TRACE(form ? "hashed" : "plain");
        zu_tstringarray* a = zu_stringarray_new();
        zu_stringarray_usehashlist(a, form);
        struct Entry {
            std::string key;  // folded text
            int32_t value;
        };
        std::vector<Entry> model;
        uint32_t seed = 12345;
        auto next = [&]() {
            // Unsigned arithmetic wraps modulo 2^32 by definition, and the shift drops the low
            // bits, which repeat after short periods. The seed is fixed, so both forms get the
            // same steps and a failure can be repeated.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int step = 0; step < 1500; ++step) {
            const uint32_t op = next() % 10;
            const std::string& text = vocabulary[next() % vocabulary.size()];
            const int32_t n = int32_t(model.size());
            // An empty array forces an insert, since the other branches take a remainder by n.
            if (op < 5 || n == 0) {
                const int32_t i = zu_stringarray_insertstring(a, text.c_str());
                ASSERT_EQ(i, n);
                model.push_back({lower(text), int32_t(step)});
                zu_stringarray_setuservalue(a, i, step);
            } else if (op < 7) {
                const int32_t i = int32_t(next() % uint32_t(n));
                zu_stringarray_replacestring(a, i, text.c_str());
                model[size_t(i)] = {lower(text), 0};
            } else {
                const int32_t i = int32_t(next() % uint32_t(n));
                zu_stringarray_deletestring(a, i);
                model.erase(model.begin() + i);
            }
            ASSERT_EQ(zu_stringarray_getnbstring(a), int32_t(model.size()));
            // The count is compared at each step; the costly full comparison runs at every 25th
            // step and at each step from 1400 on.
            if (step % 25 != 0 && step < 1400) continue;
            // Every entry: its text and user word; per text: the duplicate
            // walk visits exactly its entries; the buffer holds each text once.
            std::unordered_map<std::string, std::set<int32_t>> bytext;
            for (size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(lower(zu_stringarray_getstring(a, int32_t(i))), model[i].key) << i;
                ASSERT_EQ(zu_stringarray_getuservalue(a, int32_t(i)), form ? model[i].value : 0);
                bytext[model[i].key].insert(int32_t(i));
            }
            int32_t bytes = 0;
            for (const auto& [key, indices] : bytext) {
                const std::vector<int32_t> w = walk(a, key.c_str());
                ASSERT_EQ(std::set<int32_t>(w.begin(), w.end()), indices) << key;
                // The set hides repeats, so the sizes are compared too: a walk of 3, 5, 3 would
                // match the set {3, 5} but has size 3.
                ASSERT_EQ(w.size(), indices.size()) << key;
                if (!form) {
                    ASSERT_TRUE(std::is_sorted(w.begin(), w.end()));
                } else {
                    ASSERT_EQ(w.front(), zu_stringarray_getstringindex(a, key.c_str()));
                }
                bytes += int32_t(key.size()) + 1;
            }
            ASSERT_EQ(textbytes(a), bytes);
            if (form) checklinks(a);
        }
        zu_stringarray_free(a);
    }
}

}  // namespace

namespace {

// The whole state of an array: what a SARR chunk holds, as plain numbers.
std::vector<int32_t> snapshot(zu_tstringarray* a)
{
    std::vector<int32_t> v{a->flags, zu_xarray_getnbcell(a->entries)};
    for (int32_t i = 0; i < zu_xarray_getnbcell(a->entries); ++i) {
        // Plain cells hold a single int32 offset, not a zu_tstringarrayentry, so reading them as
        // one would run past the cell.
        if (a->flags & ZU_STRINGARRAY_PLAIN) {
            v.push_back(*static_cast<int32_t*>(zu_xarray_getcell(a->entries, i, 0)));
            continue;
        }
        const auto* e = static_cast<const zu_tstringarrayentry*>(zu_xarray_getcell(a->entries, i, 0));
        v.insert(v.end(), {e->textoffset, e->prevdup, e->nextdup, e->crc, e->prevbucket, e->nextbucket, e->uservalue, e->userid});
    }
    for (int32_t b = 0; a->heads && b < ZU_STRINGARRAY_NBHEAD; ++b) v.push_back(a->heads[b]);
    v.push_back(textbytes(a));
    for (int32_t t = 0; t < textbytes(a); ++t) v.push_back(*static_cast<const char*>(zu_xarray_getcell(a->text, t, 0)));
    return v;
}

// Two arrays built by the same random history of inserts, replaces and
// deletes over a small vocabulary (case variants included, so texts share
// entries and buckets), with user words on every entry.
struct Twins {
    // Both arrays belong to the struct and are freed in its destructor, which also runs when a
    // failed ASSERT leaves the test. A copy of the struct would free them twice.
    zu_tstringarray* a = zu_stringarray_new();
    zu_tstringarray* b = zu_stringarray_new();
    std::vector<std::string> words;
    explicit Twins(uint32_t seed, bool plain)
    {
        uint32_t r = seed;
        auto next = [&r] { return r = r * 1664525u + 1013904223u, r >> 8; };
        for (int32_t w = 0; w < 24; ++w) words.push_back((w % 3 ? "label@" : "Cls::LABEL@") + std::to_string(w));
        words.push_back("$d1");
        words.push_back("start");
        if (plain) {
            zu_stringarray_usehashlist(a, 0);
            zu_stringarray_usehashlist(b, 0);
        }
        for (int32_t op = 0; op < 400; ++op) {
            const std::string& w = words[next() % words.size()];
            const int32_t n = zu_stringarray_getnbstring(a);
            const uint32_t kind = next() % 10;
            // Nothing is drawn inside this loop: word, kind, n and r were fixed before it, so both
            // arrays get the same call with the same index.
            for (zu_tstringarray* x : {a, b}) {
                if (kind < 7 || n == 0) {
                    const int32_t i = zu_stringarray_insertstring(x, w.c_str());
                    zu_stringarray_setuservalue(x, i, op);
                    zu_stringarray_setuserid(x, i, op % 5);
                } else if (kind < 9) {
                    zu_stringarray_replacestring(x, int32_t(r % uint32_t(n)), w.c_str());
                } else {
                    zu_stringarray_deletestring(x, int32_t(r % uint32_t(n)));
                }
            }
        }
    }
    ~Twins()
    {
        zu_stringarray_free(a);
        zu_stringarray_free(b);
    }
};

}  // namespace

// Each batch leaves exactly the state of its one-entry calls made in turn:
// offsets, chains, heads, text buffer and user words, in both forms.
TEST_F(StringArray, BatchesMatchTheirOneEntryCalls)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (plain ? " plain" : " hashed"));
            Twins t(seed, plain);
            uint32_t r = seed * 7919u;
            auto next = [&r] { return r = r * 1103515245u + 12345u, r >> 8; };
            // Renames: chains of old texts into a few new ones, some new ones
            // absent so far, a text renamed into itself now and then.
            std::vector<std::string> pairs;
            for (int32_t p = 0; p < 12; ++p) {
                // The list alternates old and new text and is applied in order, so a pair can pick
                // up what an earlier one produced: with A to B and then B to C, the entries of A
                // end up as C.
                pairs.push_back(t.words[next() % t.words.size()]);
                pairs.push_back(next() % 5 == 0 ? "fresh@" + std::to_string(p % 3) : t.words[next() % 4]);
            }
            std::vector<const char*> list;
            // Pointers are taken only now that pairs is complete, because a growing vector moves
            // its strings and short ones can carry their characters inside the object.
            for (const std::string& s : pairs) list.push_back(s.c_str());
            for (size_t p = 0; p < pairs.size(); p += 2) {
                const int32_t n = zu_stringarray_getnbstring(t.a);
                // Each pass moves the first entry still found under the old text. When old and new
                // are the same text, a lookup that finds an entry keeps finding one, and the bound
                // of n passes ends the loop.
                for (int32_t guard = 0; guard < n; ++guard) {
                    const int32_t e = zu_stringarray_getstringindex(t.a, list[p]);
                    if (e < 0) break;
                    const int32_t value = zu_stringarray_getuservalue(t.a, e);
                    const int32_t id = zu_stringarray_getuserid(t.a, e);
                    zu_stringarray_replacestring(t.a, e, list[p + 1]);
                    zu_stringarray_setuservalue(t.a, e, value);
                    zu_stringarray_setuserid(t.a, e, id);
                }
            }
            zu_stringarray_renamestrings(t.b, list.data(), int32_t(list.size() / 2));
            ASSERT_EQ(snapshot(t.a), snapshot(t.b));
            // Deletes: a random third of the entries.
            std::vector<uint8_t> remove(size_t(zu_stringarray_getnbstring(t.a)));
            for (uint8_t& f : remove) f = next() % 3 == 0;
            // Flags refer to the numbering before any delete. From the top down, a delete moves
            // only entries already dealt with; upwards, deleting 1 would put old 4 at index 3 and
            // a flag for 3 would hit it.
            for (int32_t i = int32_t(remove.size()) - 1; i >= 0; --i)
                if (remove[size_t(i)]) zu_stringarray_deletestring(t.a, i);
            zu_stringarray_deletestrings(t.b, remove.data());
            ASSERT_EQ(snapshot(t.a), snapshot(t.b));
            if (!plain) checklinks(t.b);
        }
    }
}

// A first entry that is wrong but plausible (-1 for a text some entry holds,
// another entry, one past the end) leaves the very table and index of the
// plain insert, and so do renames given such first entries.
TEST_F(StringArray, AWrongButPlausibleFirstEntryLeavesTheTableOfTheInsert)
{
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Twins t(seed, false);
        uint32_t r = seed * 48271u;
        auto next = [&r] { return r = r * 1103515245u + 12345u, r >> 8; };
        for (int32_t op = 0; op < 200; ++op) {
            std::string w = t.words[next() % t.words.size()];
            if (next() % 6 == 0) w = "fresh@" + std::to_string(next() % 20);
            const int32_t n = zu_stringarray_getnbstring(t.b);
            const uint32_t kind = next() % 3;
            // The three kinds are -1, an index from 0 to n, and exactly n, one past the end; the +
            // 1 also keeps the divisor above 0.
            const int32_t first = kind == 0 ? -1 : kind == 1 ? int32_t(next() % uint32_t(n + 1)) : n;
            const int32_t i = zu_stringarray_insertstring(t.a, w.c_str());
            // The given entry acts as a hint that must be checked: index, offsets and chains have
            // to come out as if it had not been given.
            ASSERT_EQ(zu_stringarray_insertknownstring(t.b, w.c_str(), first), i);
            for (zu_tstringarray* x : {t.a, t.b}) zu_stringarray_setuservalue(x, i, op);
        }
        ASSERT_EQ(snapshot(t.a), snapshot(t.b));
        checklinks(t.b);
        // Renames whose first entries all say "none".
        const char* pairs[4] = {t.words[1].c_str(), "renamed", t.words[2].c_str(), t.words[1].c_str()};
        const int32_t none[4] = {-1, -1, -1, -1};
        // The pairs are label@1 to renamed and label@2 to label@1. Taken in order, only the old
        // label@1 entries become renamed; the reverse order would turn the label@2 entries into
        // renamed as well.
        zu_stringarray_renamestrings(t.a, pairs, 2);
        zu_stringarray_renamestrings(t.b, pairs, 2, none);
        ASSERT_EQ(snapshot(t.a), snapshot(t.b));
        checklinks(t.b);
    }
}

// The insert that is handed the text's CRC leaves exactly the state of the
// one that computes it, and of the plain insert, on random tables: right and
// wrong first entries, case variants, texts past the 511-character cut.
TEST_F(StringArray, InsertWithAGivenCrcMatchesTheInsertThatComputesIt)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        for (bool plain : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (plain ? " plain" : " hashed"));
            Twins t(seed, plain);
            Twins u(seed, plain);
            // The same seed builds four equal arrays; checking it here means a later difference
            // comes from the inserts under test.
            ASSERT_EQ(snapshot(t.a), snapshot(u.a));
            uint32_t r = seed * 104729u;
            auto next = [&r] { return r = r * 1103515245u + 12345u, r >> 8; };
            for (int32_t op = 0; op < 300; ++op) {
                std::string w = t.words[next() % t.words.size()];
                const uint32_t kind = next() % 8;
                if (kind == 0) w = "fresh@" + std::to_string(next() % 40);
                // 505 to 524 x's and a digit give 506 to 525 characters. Up to 510 x's the digit
                // survives the cut at 511; from 511 on it is lost and the three variants become
                // one text.
                if (kind == 1) w = std::string(505 + next() % 20, 'x') + std::to_string(next() % 3);
                if (kind == 2)
                    for (char& c : w)
                        if (next() % 2 && c >= 'a' && c <= 'z') c = char(c - ('a' - 'A'));
                char cut[ZU_STR_SIZE];
                zu_str_copy(cut, w.c_str());
                // The CRC is computed over the cut copy because that is the text the array stores;
                // one taken over the whole of a longer w would not match the stored entries.
                const auto crc = int32_t(zu_str_getcrccase(cut));
                const int32_t n = zu_stringarray_getnbstring(t.b);
                int32_t first = zu_stringarray_getstringindex(t.b, w.c_str());
                // A wrong first entry now and then; -1 only when no entry holds the text.
                if (first >= 0 && n > 0 && next() % 4 == 0) first = int32_t(next() % uint32_t(n + 2)) - 1;
                // The draw above can yield -1 to n. A -1 for a text that is held is turned into 0,
                // an index in range that may still be the wrong entry.
                if (first < 0 && zu_stringarray_getstringindex(t.b, w.c_str()) >= 0) first = 0;
                const int32_t i = zu_stringarray_insertstring(t.a, w.c_str());
                const int32_t j = zu_stringarray_insertknownstring(t.b, w.c_str(), first);
                const int32_t k = zu_stringarray_insertknowncrcstring(u.a, w.c_str(), first, crc);
                ASSERT_EQ(i, j);
                ASSERT_EQ(i, k);
                for (zu_tstringarray* x : {t.a, t.b, u.a}) {
                    zu_stringarray_setuservalue(x, i, op);
                    zu_stringarray_setuserid(x, i, op % 7);
                }
            }
            ASSERT_EQ(snapshot(t.b), snapshot(u.a));
            if (!plain) checklinks(u.a);
        }
    }
    // A null array gives -1, as with the plain insert.
    EXPECT_EQ(zu_stringarray_insertknowncrcstring(nullptr, "a", -1, 0), -1);
}
