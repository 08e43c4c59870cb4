// Level shadow rows, bundles and the level-wide display settings.
#include <cstring>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_chunkbytes.h"
#include "zu_crunch.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace {

using chunkbytes::logged;

// Checks what a level does with its shadow rows, bundles and level-wide display settings, working
// on one fresh level per test. SetUp makes the level, and rows() fills it with shadows whose
// display distance equals their index, so distances() shows afterwards which rows survived an
// operation. The bundle tests use the same fixture under another name, with data built by sample()
// and handed over in a block() that the level then owns. LevelMemory stands apart because it
// prepares its own heap and counts blocks around the whole life of a level.
class LevelShadow : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        level = zu_base_new();
    }
    void TearDown() override
    {
        // Some tests leave the level installed, and an installed level refuses operations such as
        // freeing its shadows. The flag therefore has to go before the level is released.
        level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(level);
        ZuTest::TearDown();
    }

    // Rows "s<i>" / "o<i>" with display distance i, to tell them apart.
    void rows(int32_t n)
    {
        // The assertion on i requires an empty table, so callers that loop over cases free the
        // shadows first. A failure here leaves rows() only; the calling test goes on with fewer
        // rows.
        for (int32_t i = 0; i < n; ++i) {
            const std::string k = std::to_string(i);
            ASSERT_EQ(zu_base_insertshadow(level, ("s" + k).c_str(), ("o" + k).c_str()), i);
            zu_base_setshadowdistance(level, i, float(i));
        }
    }
    std::vector<float> distances()
    {
        // After rows(5) this is {0, 1, 2, 3, 4}. If row 1 goes it becomes {0, 2, 3, 4}, and if row
        // 4 goes {0, 1, 2, 3}, so one comparison checks both the count and the identity of the
        // rows left.
        std::vector<float> d;
        for (int32_t i = 0; i < zu_base_getnbshadow(level); ++i) d.push_back(zu_base_getshadowdistance(level, i));
        return d;
    }
    std::string sector(int32_t i) { return level->ptrshadow[i].sectorname; }
    std::string object(int32_t i) { return level->ptrshadow[i].objectname; }

    zu_tbase* level = nullptr;
};

TEST_F(LevelShadow, InsertSetsDefaultsAndBoundsNames)
{
    // A stored name holds 511 characters and its terminator, which is why the output buffers below
    // have 512 bytes. Of these 600 characters the last 89 are dropped.
    const std::string longname(600, 'x');
    ASSERT_EQ(zu_base_insertshadow(level, longname.c_str(), "obj"), 0);
    EXPECT_EQ(level->ptrshadow[0].precision, 3.0f);
    EXPECT_EQ(zu_base_getshadowdistance(level, 0), 1024.0f);
    EXPECT_EQ(zu_base_getshadowrender(level, 0), 0);
    char s[512], o[512];
    zu_base_getshadowname(level, 0, s, o);
    EXPECT_EQ(std::string(s), longname.substr(0, 511));
    EXPECT_EQ(std::string(o), "obj");
    // The lookup needs the name as it was stored, so it is given the 511 characters left after the
    // cut. Letter case does not matter, but the whole name must match: a single "x" does not find
    // the row.
    EXPECT_EQ(zu_base_getshadowindex(level, longname.substr(0, 511).c_str(), "OBJ"), 0);
    EXPECT_EQ(zu_base_getshadowindex(level, "x", "obj"), -1);
}

// Inserting against rows s0/o0, s1/o1, s2/o2: a duplicate (any letter case)
// is removed at once, the earlier row keeps its values.
TEST_F(LevelShadow, InsertRemovesDuplicates)
{
    // The result is the last index after the duplicate has gone, not the index of the row that
    // matched. For s0/o0 the matching row is 0 but the answer is 2, so a caller who needs the row
    // has to look it up by name.
    struct Case {
        const char* sector;
        const char* object;
        int32_t count;
        int32_t result;
    };
    const Case cases[] = {
        {"S2", "O2", 3, 2},  // row 2 in other case
        {"s0", "o0", 3, 2},  // row 0: the answer is still count - 1
        {"s2", "o3", 4, 3},  // only the sector matches
        {"s1", "", 4, 3},    // the whole sector scene is another shadow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sector) + "/" + c.object);
        // The cases share one level; emptying the table lets rows(3) start at index 0 again.
        zu_base_freeshadow(level);
        rows(3);
        EXPECT_EQ(zu_base_insertshadow(level, c.sector, c.object), c.result);
        EXPECT_EQ(zu_base_getnbshadow(level), c.count);
        // A newly inserted row has the default distance 1024. Had the old row 0 been dropped in
        // favour of the new one, the distances would read 1, 2, 1024 instead of 0, 1, 2.
        EXPECT_EQ(distances()[0], 0.0f);
        EXPECT_EQ(distances()[1], 1.0f);
        EXPECT_EQ(distances()[2], 2.0f);
    }
}

// Renaming one of five rows to another row's names removes the later of the two.
TEST_F(LevelShadow, RenameKeepsTheEarlierRow)
{
    struct Case {
        int32_t renamed;
        const char* sector;
        const char* object;
        std::vector<float> distances;  // rows left, by their first distance
    };
    // Position decides which row goes, not which one was renamed. In the second case row 1 is the
    // renamed one and stays, because row 4 lies behind it; dropping row 1 would leave {0, 2, 3,
    // 4}.
    const Case cases[] = {
        {4, "s1", "o1", {0, 1, 2, 3}},     // row 4 takes row 1's names: row 4 goes
        {1, "S4", "o4", {0, 1, 2, 3}},     // row 1 takes row 4's names: row 4 goes
        {3, "s3", "o9", {0, 1, 2, 3, 4}},  // new names: nothing goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        zu_base_freeshadow(level);
        rows(5);
        zu_base_setshadowname(level, c.renamed, c.sector, c.object);
        EXPECT_EQ(distances(), c.distances);
        // In the first case the renamed row 4 is itself removed, and with four rows left there is
        // nothing to read at index 4. Where the row stays, its names have the letter case of the
        // call, such as "S4".
        if (c.renamed < zu_base_getnbshadow(level)) {
            EXPECT_EQ(sector(c.renamed), c.sector);
            EXPECT_EQ(object(c.renamed), c.object);
        }
    }
    // A rename on an installed level neither asserts nor is refused.
    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    // The last case left five rows, so this collides with row 2, which is removed although the
    // level is installed. Renaming is thus a way for the row count to change on an installed
    // level.
    zu_base_setshadowname(level, 0, "s2", "o2");
    EXPECT_EQ(zu_base_getnbshadow(level), 4);
    EXPECT_FALSE(logged("allready installed"));
}

TEST_F(LevelShadow, AnglesAndColoursAreMasked)
{
    rows(1);
    // Entries 0 to 3 are angles and 4 to 6 are colours, and the two loops below rely on that
    // split. Angles keep their low 13 bits, so 8193 becomes 1 and -1 becomes 8191; colours keep
    // their low 8 bits, so 300 becomes 44 and -1 becomes 255.
    const int32_t values[][2] = {{8192, 0}, {8193, 1}, {-1, 8191}, {300, 300}, {300, 44}, {256, 0}, {-1, 255}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int32_t in = values[i][0], out = values[i][1];
        zu_base_setshadowang(level, 0, in, 5, in);
        int32_t x, y, z;
        zu_base_getshadowang(level, 0, &x, &y, &z);
        EXPECT_EQ(x, out);
        EXPECT_EQ(y, 5);
        EXPECT_EQ(z, out);
    }
    for (int32_t i = 4; i < 7; ++i) {
        SCOPED_TRACE(i);
        const int32_t in = values[i][0], out = values[i][1];
        zu_base_setshadowcolor(level, 0, in, 1, 2, in);
        int32_t a, r, g, b;
        zu_base_getshadowcolor(level, 0, &a, &r, &g, &b);
        EXPECT_EQ(a, out);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(g, 2);
        EXPECT_EQ(b, out);
    }
    // The global colour is stored as given.
    zu_base_setglobalshadowcolor(level, 300, -5, 128, 1000);
    int32_t a, r, g, b;
    zu_base_getglobalshadowcolor(level, &a, &r, &g, &b);
    // The mask used for a single shadow's colour would turn 300 into 44, -5 into 251 and 1000 into
    // 232.
    EXPECT_EQ(a, 300);
    EXPECT_EQ(r, -5);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 1000);
}

// Output getters write their neutral values even for an index that is not there.
TEST_F(LevelShadow, InvalidIndicesGiveNeutralValues)
{
    rows(2);
    zu_base_setshadowpos(level, 1, 1.0f, 2.0f, 3.0f);
    zu_base_setshadowang(level, 1, 1, 2, 3);
    zu_base_setshadowcolor(level, 1, 1, 2, 3, 4);
    zu_base_setshadowrender(level, 1, 2);
    zu_base_setshadowmaterialname(level, 1, "mat");
    // With two rows, index 2 is the first one past the end. Row 1 gets distinctive values
    // beforehand so that the checks after the loop can tell whether a call with a bad index
    // touched it.
    for (const int32_t index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        float p[3] = {9, 9, 9};
        zu_base_getshadowpos(level, index, &p[0], &p[1], &p[2]);
        // The nines make a missing write visible: a getter that returned early would leave a sum
        // of 27.
        EXPECT_EQ(p[0] + p[1] + p[2], 0.0f);
        int32_t v[4] = {9, 9, 9, 9};
        zu_base_getshadowang(level, index, &v[0], &v[1], &v[2]);
        EXPECT_EQ(v[0] | v[1] | v[2], 0);
        // This fills bytes, not integers, so each element becomes 0x09090909. That is enough here,
        // since the check only needs a value other than zero.
        std::memset(v, 9, sizeof v);
        zu_base_getshadowcolor(level, index, &v[0], &v[1], &v[2], &v[3]);
        EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
        // The names are the exception among the output getters: for a bad index the caller's
        // buffers are left alone, so callers must fill them beforehand if they mean to read them
        // anyway.
        char s[512] = "keep", o[512] = "keep";
        zu_base_getshadowname(level, index, s, o);
        EXPECT_STREQ(s, "keep");
        EXPECT_STREQ(o, "keep");
        EXPECT_EQ(zu_base_getshadowdistance(level, index), 0.0f);
        EXPECT_EQ(zu_base_getshadowrender(level, index), 0);
        EXPECT_EQ(zu_base_getshadowmaterialname(level, index), nullptr);
        zu_base_deleteshadow(level, index);
        EXPECT_EQ(zu_base_getnbshadow(level), 2);
    }
    float x = 9;
    int32_t a = 9;
    // Each output pointer may be null when the caller wants only some of the components.
    zu_base_getshadowpos(level, 1, &x, nullptr, nullptr);
    zu_base_getshadowcolor(level, 1, nullptr, nullptr, nullptr, &a);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(zu_base_getshadowrender(level, 1), 2);
    EXPECT_STREQ(zu_base_getshadowmaterialname(level, 1), "mat");
    // A null level.
    EXPECT_EQ(zu_base_insertshadow(nullptr, "s", "o"), -1);
    // Without a level, functions that answer an index give -1, counts give 0 and pointers are
    // null. The colour getter still writes: the variable holds 4 from above and must become 0.
    EXPECT_EQ(zu_base_getshadowindex(nullptr, "s", "o"), -1);
    EXPECT_EQ(zu_base_getnbshadow(nullptr), 0);
    EXPECT_EQ(zu_base_insertbundle(nullptr, "b"), -1);
    EXPECT_EQ(zu_base_getbundlepointer(nullptr, 0), nullptr);
    EXPECT_EQ(zu_base_getdistancelod1(nullptr), 0.0f);
    zu_base_getglobalshadowcolor(nullptr, &a, nullptr, nullptr, nullptr);
    EXPECT_EQ(a, 0);
}

// On an installed level the structural operations assert and change nothing;
// what the display reads every frame may still change.
TEST_F(LevelShadow, InstalledLevelRefusesStructuralChanges)
{
    rows(3);
    zu_base_setshadowmaterialname(level, 0, "mat");
    level->flag |= ZU_BASE_INSTALLED;
    const std::vector<float> before = distances();
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, which is why the level is
        // passed in as an argument.
        void (*run)(zu_tbase*);
    };
    const Case cases[] = {
        {"insert", [](zu_tbase* l) { EXPECT_EQ(zu_base_insertshadow(l, "s9", "o9"), -1); }},
        {"delete", [](zu_tbase* l) { zu_base_deleteshadow(l, 0); }},
        {"free", [](zu_tbase* l) { zu_base_freeshadow(l); }},
        {"material", [](zu_tbase* l) { zu_base_setshadowmaterialname(l, 0, "other"); }},
        {"render", [](zu_tbase* l) { zu_base_setshadowrender(l, 0, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without clearing the log for each case, the message of the previous operation would
        // satisfy the check for this one.
        host::debugClear();
        c.run(level);
        EXPECT_TRUE(logged("Error, base is allready installed!"));
        EXPECT_EQ(distances(), before);
        EXPECT_STREQ(zu_base_getshadowmaterialname(level, 0), "mat");
        EXPECT_EQ(zu_base_getshadowrender(level, 0), 0);
    }
    host::debugClear();
    // The level is still installed here. Position, angle, colour and distance go through without a
    // message, and the distance of row 0 really changes from 0 to 50.
    zu_base_setshadowpos(level, 0, 1, 2, 3);
    zu_base_setshadowang(level, 0, 1, 2, 3);
    zu_base_setshadowcolor(level, 0, 1, 2, 3, 4);
    zu_base_setshadowdistance(level, 0, 50.0f);
    EXPECT_EQ(zu_base_getshadowdistance(level, 0), 50.0f);
    EXPECT_FALSE(logged("allready installed"));
}

TEST_F(LevelShadow, LevelWideSettingsAreStoredAsGiven)
{
    // The values are chosen to show clamping or conversion if there were some: negative numbers, a
    // distance below one, and an identifier with its top bit set, which must come back unsigned.
    zu_base_setdistancelod1(level, -3.5f);
    zu_base_setdistancelod2(level, 4096.0f);
    zu_base_setglobalshadowrender(level, 9);
    zu_base_setglobalshadowmaterial(level, -2);
    zu_base_setglobalshadowcollisionid(level, 0x80000001u);
    zu_base_setglobalshadowprecision(level, 40000.0f);
    zu_base_setglobalshadowdistance(level, 0.5f);
    EXPECT_EQ(zu_base_getdistancelod1(level), -3.5f);
    EXPECT_EQ(zu_base_getdistancelod2(level), 4096.0f);
    EXPECT_EQ(zu_base_getglobalshadowrender(level), 9);
    EXPECT_EQ(zu_base_getglobalshadowmaterial(level), -2);
    EXPECT_EQ(zu_base_getglobalshadowcollisionid(level), 0x80000001u);
    EXPECT_EQ(zu_base_getglobalshadowprecision(level), 40000.0f);
    EXPECT_EQ(zu_base_getglobalshadowdistance(level), 0.5f);
}

// ---- bundles ----

std::vector<uint8_t> sample(int32_t n)
{
    std::vector<uint8_t> v(static_cast<size_t>(n));
    // Words of a few letters with a counter now and then: every method packs it.
    static const char kText[] = "level bundle data packed in place ";
    // The text has 34 characters, so the index stays clear of the terminator. Positions 0, 251 and
    // 502 hold the counters 0, 1 and 2, which keeps the data from being purely periodic; with 5000
    // bytes the counter reaches 19 and fits a byte.
    for (int32_t i = 0; i < n; ++i) v[size_t(i)] = uint8_t(i % 251 == 0 ? i / 251 : kText[i % 34]);
    return v;
}

// The block comes from the engine's allocator because setting it as bundle data passes ownership
// to the level, which releases it with the bundle. Memory from new or a vector's own buffer must
// not be passed in its place.
void* block(const std::vector<uint8_t>& bytes)
{
    void* p = zu_mem_allocdebug(uint32_t(bytes.size()), "test", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// Returns a copy, so the bytes can still be compared after the bundle has replaced or freed its
// block.
std::vector<uint8_t> bytesof(const void* p, int32_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

using LevelBundle = LevelShadow;

TEST_F(LevelBundle, DeletingTheLastBundleReleasesTheList)
{
    EXPECT_EQ(zu_base_getnbbundle(level), 0);
    EXPECT_EQ(zu_base_insertbundle(level, "a"), 0);
    EXPECT_EQ(zu_base_insertbundle(level, "a"), 1);  // names need not be unique
    zu_base_setbundledata(level, 0, block(sample(100)), 100);
    zu_base_deletebundle(level, 0);
    EXPECT_EQ(zu_base_getnbbundle(level), 1);
    EXPECT_NE(level->bundle, nullptr);
    // Index 1 was valid until the deletion above moved the second bundle to index 0.
    zu_base_deletebundle(level, 1);  // not there
    EXPECT_EQ(zu_base_getnbbundle(level), 1);
    zu_base_deletebundle(level, 0);
    EXPECT_EQ(zu_base_getnbbundle(level), 0);
    EXPECT_EQ(level->bundle, nullptr);
    EXPECT_EQ(zu_base_insertbundle(level, "b"), 0);
    EXPECT_NE(level->bundle, nullptr);
    EXPECT_STREQ(zu_base_getbundlename(level, 0), "b");
}

TEST_F(LevelBundle, NamesAndTypesAreCutAt63)
{
    // Bundle names and types keep 63 characters and a terminator, far fewer than the 511 of a
    // shadow name.
    const std::string hundred(100, 'n');
    ASSERT_EQ(zu_base_insertbundle(level, hundred.c_str()), 0);
    EXPECT_EQ(std::string(zu_base_getbundlename(level, 0)), hundred.substr(0, 63));
    EXPECT_STREQ(zu_base_getbundletype(level, 0), "");
    zu_base_setbundletype(level, 0, hundred.c_str());
    EXPECT_EQ(std::string(zu_base_getbundletype(level, 0)), hundred.substr(0, 63));
    zu_base_setbundlename(level, 0, "short");
    EXPECT_STREQ(zu_base_getbundlename(level, 0), "short");
    // A null name clears the stored one. It differs from a bundle that is not there, for which the
    // name is a null pointer.
    zu_base_setbundlename(level, 0, nullptr);
    EXPECT_STREQ(zu_base_getbundlename(level, 0), "");
    EXPECT_EQ(zu_base_getbundlename(level, 1), nullptr);
    EXPECT_EQ(zu_base_getbundletype(level, -1), nullptr);
    EXPECT_EQ(zu_base_getbundlesize(level, 1), 0);
}

// Packing in place from one method to another: the unpacked bytes stay the
// same, and a method a bundle already has (or 0 on unpacked data) changes
// nothing.
TEST_F(LevelBundle, CrunchPacksAndUnpacksInPlace)
{
    struct Case {
        int32_t from;
        int32_t to;
        int32_t crunch;  // the method afterwards
        bool same;       // the very same block afterwards
    };
    // Going from 3 to 5 means unpacking and packing again, so the block changes. Methods 7 and -1
    // are refused and leave the bundle as it was, packed or not.
    const Case cases[] = {
        {0, 0, 0, true}, {3, 3, 3, true}, {3, 5, 5, false}, {0, 3, 3, false},
        {5, 0, 0, false}, {6, 1, 1, false}, {0, 7, 0, true}, {3, -1, 3, true},
    };
    const std::vector<uint8_t> data = sample(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        zu_base_freebundle(level);
        ASSERT_EQ(zu_base_insertbundle(level, "b"), 0);
        zu_base_setbundledata(level, 0, block(data), 5000);
        zu_base_crunchbundle(level, 0, c.from);
        ASSERT_EQ(zu_base_getbundlecrunch(level, 0), c.from);
        const auto* b = static_cast<zu_tbasebundle*>(zu_xarray_getcell(level->bundle, 0, 0));
        const void* held = b->data;
        const int32_t packed = b->crunchsize;
        // The packed size describes the block only while a method is set; for method 0 the block
        // holds all 5000 bytes.
        const std::vector<uint8_t> before = bytesof(held, c.from != 0 ? packed : 5000);
        zu_base_crunchbundle(level, 0, c.to);
        EXPECT_EQ(zu_base_getbundlecrunch(level, 0), c.crunch);
        if (c.same) {
            // Nothing changed: the very block with its bytes.
            EXPECT_EQ(b->data, held);
            EXPECT_EQ(b->crunchsize, packed);
            EXPECT_EQ(bytesof(b->data, c.from != 0 ? packed : 5000), before);
        } else if (c.crunch != 0) {
            // Packed anew: the bytes the method makes of the data.
            std::vector<uint8_t> expected(size_t(zu_crunch_getsize(5000)));
            // The size goes in as the unpacked length and comes back as the packed one. Comparing
            // with a direct pack of the original data shows that a change of method starts from
            // the unpacked bytes and does not pack the packed ones again.
            int32_t size = 5000;
            ASSERT_EQ(zu_crunch_pack(data.data(), nullptr, expected.data(), 0, &size, c.crunch), 0);
            expected.resize(size_t(size));
            EXPECT_EQ(bytesof(b->data, b->crunchsize), expected);
        } else {
            EXPECT_EQ(bytesof(b->data, 5000), data);  // unpacked
        }
        if (c.crunch != 0) {
            EXPECT_GT(b->crunchsize, 0);
            EXPECT_LE(b->crunchsize, zu_crunch_getsize(5000));
        }
        EXPECT_EQ(zu_base_getbundlesize(level, 0), 5000);
        // Asking for the pointer unpacks the bundle as a side effect, so its method reads 0
        // afterwards. Until then the bundle size already reports the unpacked 5000.
        void* p = zu_base_getbundlepointer(level, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 0);
        EXPECT_EQ(bytesof(p, 5000), data);
    }
}

TEST_F(LevelBundle, PointerOfAPackedBundleIsTheUnpackedData)
{
    const std::vector<uint8_t> data = sample(3000);
    ASSERT_EQ(zu_base_insertbundle(level, "b"), 0);
    zu_base_setbundledata(level, 0, block(data), 3000);
    zu_base_crunchbundle(level, 0, 4);
    ASSERT_EQ(zu_base_getbundlecrunch(level, 0), 4);
    void* p = zu_base_getbundlepointer(level, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 0);
    EXPECT_EQ(bytesof(p, 3000), data);
    // A second request finds method 0 and returns the same block, so the first pointer stays
    // valid.
    EXPECT_EQ(zu_base_getbundlepointer(level, 0), p);  // already unpacked
    EXPECT_EQ(zu_base_getbundlepointer(level, 1), nullptr);
    // A bundle without data is neither packed nor unpacked.
    ASSERT_EQ(zu_base_insertbundle(level, "empty"), 1);
    zu_base_crunchbundle(level, 1, 3);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 1), 0);
    EXPECT_EQ(zu_base_getbundlepointer(level, 1), nullptr);
}

// Packed bytes that do not unpack (a damaged file) stay packed, and the
// pointer is not handed out as if it were the data.
TEST_F(LevelBundle, DamagedPackedDataStaysPacked)
{
    ASSERT_EQ(zu_base_insertbundle(level, "b"), 0);
    std::vector<uint8_t> junk(40, 0xEE);
    zu_base_setbundledata(level, 0, block(junk), 4000);
    auto* b = static_cast<zu_tbasebundle*>(zu_xarray_getcell(level->bundle, 0, 0));
    // The fields are written directly, because going through the packing function would produce
    // data that does unpack. The bundle now claims that 40 bytes of junk expand to 4000.
    b->crunch = 3;
    b->crunchsize = 40;
    void* held = b->data;
    EXPECT_EQ(zu_base_getbundlepointer(level, 0), nullptr);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 3);
    EXPECT_EQ(b->data, held);
    // Changing the method needs the unpacked data first. As that step fails, the old method and
    // the old block must both be kept.
    zu_base_crunchbundle(level, 0, 5);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 3);
    EXPECT_EQ(b->data, held);
}

// Prepares the heap before a level exists, so that the block count of the test covers the level
// from its creation to its release.
class LevelMemory : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(8 * 1024 * 1024);
        zu_mem_nofreelist();
    }
};

TEST_F(LevelMemory, FreeingALevelWithShadowsAndPackedBundlesLeavesNoBlock)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tbase* level = zu_base_new();
    // The objects must differ, since four equal pairs would be reduced to a single row.
    for (int32_t i = 0; i < 4; ++i) zu_base_insertshadow(level, "sector", std::to_string(i).c_str());
    const std::vector<uint8_t> data = sample(2000);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(zu_base_insertbundle(level, "b"), i);
        zu_base_setbundledata(level, i, block(data), 2000);
    }
    // At the time of release the level holds one bundle packed once, one packed twice and one not
    // packed. The change from 6 to 2 also shows whether the block of the first packing was given
    // back.
    zu_base_crunchbundle(level, 0, 3);
    zu_base_crunchbundle(level, 1, 6);
    zu_base_crunchbundle(level, 1, 2);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 0), 3);
    EXPECT_EQ(zu_base_getbundlecrunch(level, 1), 2);
    zu_base_free(level);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    host::debugClear();
    zu_lowmem_printblock(0, 0);
    // The count alone would not say what was left over; the block listing names the source file of
    // each allocation.
    for (const std::string& line : host::debugLines()) EXPECT_EQ(line.find("file:zu_base"), std::string::npos) << line;
}

}  // namespace
