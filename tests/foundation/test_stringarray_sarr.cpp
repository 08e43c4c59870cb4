// SARR chunks: round trips of both forms, the empty OBJE chunk, hand-made
// chunks of the older layouts, and damaged chunks that must be refused.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

void set32(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}

int32_t get32(const Bytes& b, size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes b(tag, tag + 4);
    put32(b, int32_t(body.size() + 8));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, v);
    return b;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// Offset of a tag's first occurrence.
size_t find(const Bytes& b, const char* tag)
{
    auto it = std::search(b.begin(), b.end(), tag, tag + 4);
    return size_t(it - b.begin());
}

zu_tstringarrayentry* entry(zu_tstringarray* a, int32_t i)
{
    return static_cast<zu_tstringarrayentry*>(zu_xarray_getcell(a->entries, i, 0));
}

int32_t textbytes(zu_tstringarray* a) { return zu_xarray_getnbcell(a->text); }

bool printed(const std::string& line)
{
    const auto lines = host::debugLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string kNotFound = "zu_stringarray_loadchunck() error: [SARR] not found!";
const std::string kDamaged = "zu_stringarray_loadchunck() error: [SARR] damaged!";

class Sarr : public ZuTest {
protected:
    Bytes save(zu_tstringarray* a)
    {
        zu_filememory_directcreate("sarr.out");
        const int32_t h = zu_file_open("sarr.out", nullptr, 0);
        size_ = zu_stringarray_savechunck(a, h);
        zu_file_close(h);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer("sarr.out", &data, &size);
        auto* p = static_cast<uint8_t*>(data);
        Bytes b(p, p + size);
        zu_filememory_uninstall("sarr.out");
        return b;
    }
    zu_tstringarray* load(const Bytes& b, int32_t offset = 0)
    {
        zu_filememory_directinstall("sarr.in", b.data(), int32_t(b.size()));
        const int32_t h = zu_file_open("sarr.in", nullptr, 1);
        zu_tstringarray* a = zu_stringarray_loadchunck(h, int32_t(b.size()), offset);
        zu_file_close(h);
        zu_filememory_uninstall("sarr.in");
        EXPECT_EQ(ptr_tfilechunck.stack, nullptr);  // every chunk opened was closed
        return a;
    }
    // Names with duplicates in several spellings, user words, a deletion.
    zu_tstringarray* sample()
    {
        zu_tstringarray* a = zu_stringarray_new();
        zu_str_copy(a->name, "script names");
        for (const char* t : {"Walk", "run", "WALK", "jump", "walk", "gone", "Run"}) {
            const int32_t i = zu_stringarray_insertstring(a, t);
            zu_stringarray_setuservalue(a, i, 100 + i);
            zu_stringarray_setuserid(a, i, -i);
        }
        zu_stringarray_deletestring(a, 5);
        return a;
    }
    int32_t size_ = 0;
};

void expectsame(zu_tstringarray* a, zu_tstringarray* b)
{
    EXPECT_STREQ(a->name, b->name);
    EXPECT_EQ(a->flags, b->flags);
    ASSERT_EQ(zu_stringarray_getnbstring(a), zu_stringarray_getnbstring(b));
    ASSERT_EQ(textbytes(a), textbytes(b));
    EXPECT_EQ(std::memcmp(zu_xarray_getcell(a->text, 0, 0), zu_xarray_getcell(b->text, 0, 0), size_t(textbytes(a))), 0);
    const size_t cell = (a->flags & ZU_STRINGARRAY_PLAIN) ? 4 : sizeof(zu_tstringarrayentry);
    for (int32_t i = 0; i < zu_stringarray_getnbstring(a); ++i)
        EXPECT_EQ(std::memcmp(zu_xarray_getcell(a->entries, i, 0), zu_xarray_getcell(b->entries, i, 0), cell), 0) << i;
    ASSERT_EQ(a->heads == nullptr, b->heads == nullptr);
    if (a->heads) {
        EXPECT_EQ(std::memcmp(a->heads, b->heads, ZU_STRINGARRAY_NBHEAD * sizeof(int32_t)), 0);
    }
}

TEST_F(Sarr, BothFormsRoundTrip)
{
    for (int32_t form : {1, 0}) {
        SCOPED_TRACE(form ? "hashed" : "plain");
        zu_tstringarray* a = sample();
        zu_stringarray_usehashlist(a, form);
        const Bytes b = save(a);
        EXPECT_EQ(size_, int32_t(b.size()));
        EXPECT_EQ(get32(b, 4), int32_t(b.size()));
        // The writer's order of sub-chunks, HCRC only for the hashed form.
        EXPECT_LT(find(b, "VERS"), find(b, "NAME"));
        EXPECT_LT(find(b, "FLAG"), find(b, "HLST"));
        EXPECT_LT(find(b, "HLST"), find(b, "TBUF"));
        EXPECT_EQ(find(b, "HCRC") < b.size(), form == 1);
        EXPECT_EQ(get32(b, find(b, "VERS") + 8), 8194);
        zu_tstringarray* c = load(b);
        ASSERT_NE(c, nullptr);
        expectsame(a, c);
        EXPECT_EQ(zu_stringarray_getstringindex(c, "RUN"), 1);
        zu_stringarray_free(a);
        zu_stringarray_free(c);
    }
}

TEST_F(Sarr, LongestNameSurvives)
{
    zu_tstringarray* a = zu_stringarray_new();
    std::memset(a->name, 'n', 511);
    a->name[511] = 0;
    zu_tstringarray* c = load(save(a));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->name), std::string(511, 'n'));
    EXPECT_EQ(zu_stringarray_getnbstring(c), 0);
    zu_stringarray_insertstring(c, "usable");  // an empty array loaded is a working one
    EXPECT_EQ(zu_stringarray_getstringindex(c, "USABLE"), 0);
    zu_stringarray_free(a);
    zu_stringarray_free(c);
}

TEST_F(Sarr, NullArrayIsAnEmptyObjeChunk)
{
    const Bytes b = save(nullptr);
    EXPECT_EQ(size_, 8);
    EXPECT_EQ(b, (Bytes{'O', 'B', 'J', 'E', 8, 0, 0, 0}));
    host::debugClear();
    EXPECT_EQ(load(b), nullptr);
    EXPECT_TRUE(printed(kNotFound));
}

TEST_F(Sarr, FoundBehindOtherChunksAtAnOffset)
{
    zu_tstringarray* a = sample();
    const Bytes b = cat({chunk("JUNK", Bytes(13, 1)), save(a)});
    zu_tstringarray* c = load(b, 0);
    ASSERT_NE(c, nullptr);
    expectsame(a, c);
    zu_stringarray_free(c);
    EXPECT_EQ(load(b, 22), nullptr);  // starting inside the array's chunk
    zu_stringarray_free(a);
}

// The oldest layout: no VERS, a fixed 512-byte name, the entry list tagged
// TEXT with five int32 per entry, the text buffer packed with method 5.
Bytes oldest(const Bytes& tbuf, int32_t flags, const Bytes& entries, int32_t claimed = -1)
{
    Bytes name(512, 0);
    std::memcpy(name.data(), "old names", 9);
    Bytes packed(size_t(zu_crunch_getsize(int32_t(tbuf.size()))));
    int32_t p = int32_t(tbuf.size());
    EXPECT_EQ(zu_crunch_pack(tbuf.data(), nullptr, packed.data(), 0, &p, 5), 0);
    packed.resize(size_t(p));
    return chunk("SARR", cat({chunk("NAME", name), chunk("FLAG", ints({flags})), chunk("TEXT", entries),
                              chunk("TBUF", cat({ints({claimed >= 0 ? claimed : int32_t(tbuf.size())}), packed}))}));
}

const Bytes kWalkRun = {'W', 'a', 'l', 'k', 0, 'r', 'u', 'n', 0};

TEST_F(Sarr, OldestLayoutIsReadAndItsHeadsRebuilt)
{
    // Walk, run, WALK: entries 0 and 2 share "Walk".
    const Bytes entries = ints({3, /**/ 0, -1, 2, 11, 12, /**/ 5, -1, -1, 21, 22, /**/ 0, 0, -1, 31, 32});
    zu_tstringarray* a = load(oldest(kWalkRun, 0, entries));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "old names");
    EXPECT_EQ(zu_stringarray_getnbstring(a), 3);
    EXPECT_EQ(zu_stringarray_getstringindex(a, "WALK"), 0);
    EXPECT_EQ(zu_stringarray_getnextstringindex(a, 0), 2);
    EXPECT_EQ(zu_stringarray_getstringindex(a, "Run"), 1);
    EXPECT_EQ(zu_stringarray_getuservalue(a, 1), 21);
    EXPECT_EQ(zu_stringarray_getuserid(a, 2), 32);
    EXPECT_EQ(uint32_t(entry(a, 1)->crc), zu_str_getcrccase("run"));
    // The rebuilt links carry on: a new duplicate joins the chain.
    EXPECT_EQ(zu_stringarray_insertstring(a, "walk"), 3);
    EXPECT_EQ(zu_stringarray_getnextstringindex(a, 0), 3);
    EXPECT_EQ(textbytes(a), 9);
    zu_stringarray_free(a);

    // The same layout in the plain form: offsets only.
    zu_tstringarray* p = load(oldest(kWalkRun, ZU_STRINGARRAY_PLAIN, ints({3, 0, 5, 0})));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->heads, nullptr);
    EXPECT_EQ(zu_stringarray_getnextstringindex(p, 0), 2);
    EXPECT_STREQ(zu_stringarray_getstring(p, 1), "run");
    zu_stringarray_free(p);
}

TEST_F(Sarr, MiddleLayoutsByVersion)
{
    // Version 6000: fixed name, TEXT tag, eight int32 per entry, a raw TBUF;
    // version 6300: a packed name. Neither has HCRC here, so the heads are
    // rebuilt from the texts (the CRCs stored are wrong on purpose).
    Bytes fixedname(512, 0);
    std::memcpy(fixedname.data(), "v6000", 5);
    const Bytes entries = ints({2, 0, -1, -1, 7, -1, -1, 1, 2, /**/ 5, -1, -1, 7, -1, -1, 3, 4});
    const Bytes v6000 = chunk("SARR", cat({chunk("VERS", ints({6000})), chunk("NAME", fixedname), chunk("TEXT", entries),
                                           chunk("TBUF", kWalkRun)}));
    zu_tstringarray* a = load(v6000);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "v6000");
    EXPECT_EQ(zu_stringarray_getstringindex(a, "RUN"), 1);
    EXPECT_EQ(zu_stringarray_getuserid(a, 1), 4);
    zu_stringarray_free(a);

    // A current writer's chunk with HCRC removed (and the entry list renamed
    // TEXT for 6300): read, heads rebuilt.
    zu_tstringarray* s = sample();
    Bytes b = save(s);
    const size_t hcrc = find(b, "HCRC");
    b.resize(hcrc);
    set32(b, 4, int32_t(b.size()));
    set32(b, find(b, "VERS") + 8, 6300);
    std::memcpy(b.data() + find(b, "HLST"), "TEXT", 4);
    for (int32_t i = 0; i < 6; ++i) set32(b, find(b, "TEXT") + 12 + size_t(i) * 32 + 12, 0);  // CRCs
    zu_tstringarray* c = load(b);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "script names");
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(zu_stringarray_getstringindex(c, zu_stringarray_getstring(s, i)),
                  zu_stringarray_getstringindex(s, zu_stringarray_getstring(s, i)));
        EXPECT_EQ(zu_stringarray_getuservalue(c, i), zu_stringarray_getuservalue(s, i));
    }
    zu_stringarray_free(s);
    zu_stringarray_free(c);
}

// A valid hashed chunk, then each kind of damage: the load refuses it.
TEST_F(Sarr, DamagedChunksAreRefused)
{
    zu_tstringarray* s = sample();  // Walk run WALK jump walk Run: 6 entries
    const Bytes good = save(s);
    const size_t hlst = find(good, "HLST") + 12;  // the first entry
    const size_t tbuf = find(good, "TBUF");
    const size_t hcrc = find(good, "HCRC") + 8;
    auto field = [&](int32_t i, int32_t f) { return hlst + size_t(i) * 32 + size_t(f) * 4; };
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    };
    const int32_t bucket1 = entry(s, 1)->crc & (ZU_STRINGARRAY_NBHEAD - 1);
    const int32_t empty = bucket1 == 0 ? 1 : 0;  // a bucket of no entry ("run" alone in its own)
    const Case cases[] = {
        {"count beyond the chunk", hlst - 4, 7},
        {"negative count", hlst - 4, -1},
        {"text offset past the buffer", field(1, 0), 400},
        {"negative text offset", field(1, 0), -1},
        {"text offset inside a text", field(1, 0), 1},
        {"duplicate link out of range", field(0, 2), 6},
        {"duplicate links that disagree", field(2, 1), 1},
        {"bucket link out of range", field(3, 5), 99},
        {"bucket head out of range", hcrc + 4 * size_t(bucket1), 6},
        {"a bucket head on another bucket's entry", hcrc + 4 * size_t(empty), 1},
        {"entry outside its CRC's bucket", field(1, 3), entry(s, 1)->crc + 1},
        {"two texts at one offset", field(3, 0), 5},
    };
    zu_tstringarray* control = load(good);
    ASSERT_NE(control, nullptr);
    zu_stringarray_free(control);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        set32(b, c.at, c.value);
        host::debugClear();
        zu_tstringarray* a = load(b);
        EXPECT_EQ(a, nullptr);
        EXPECT_TRUE(printed(kDamaged));
        zu_stringarray_free(a);
    }
    {
        SCOPED_TRACE("duplicate chain in a ring");
        Bytes b = good;
        // Entries 1 and 6 ("run", "Run") form a chain 1 -> 5; close it into a ring.
        ASSERT_EQ(get32(b, field(1, 2)), 5);
        set32(b, field(1, 1), 5);
        set32(b, field(5, 2), 1);
        EXPECT_EQ(load(b), nullptr);
    }
    {
        SCOPED_TRACE("unterminated text buffer");
        Bytes b = good;
        b[tbuf + size_t(get32(b, tbuf + 4)) - 1] = 'x';
        EXPECT_EQ(load(b), nullptr);
    }
    {
        SCOPED_TRACE("heads chunk too short");
        Bytes b = good;
        set32(b, hcrc - 4, 8 + 40);
        EXPECT_EQ(load(b), nullptr);  // fewer than 1,024 heads
    }
    {
        SCOPED_TRACE("old packed text claiming too much");
        EXPECT_EQ(load(oldest(kWalkRun, 0, ints({0}), INT32_MAX)), nullptr);
    }
    zu_stringarray_free(s);
}

// An empty hashed array has no entry for a bucket head to name: a head other
// than -1 is damage, with or without the entry list.
TEST_F(Sarr, EmptyHashedArrayWithHeadsIsRefused)
{
    zu_tstringarray* e = zu_stringarray_new();
    const Bytes good = save(e);
    zu_stringarray_free(e);
    zu_tstringarray* ok = load(good);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(zu_stringarray_getstringindex(ok, "any"), -1);
    zu_stringarray_free(ok);

    const size_t hcrc = find(good, "HCRC") + 8;
    Bytes bad = good;
    set32(bad, hcrc + 4 * 17, 0);
    host::debugClear();
    EXPECT_EQ(load(bad), nullptr);
    EXPECT_TRUE(printed(kDamaged));
    // The same without the entry list at all (renamed out of the way).
    const size_t hlst = find(bad, "HLST");
    ASSERT_LT(hlst, bad.size());
    std::memcpy(bad.data() + hlst, "XLST", 4);
    EXPECT_EQ(load(bad), nullptr);
}

}  // namespace
