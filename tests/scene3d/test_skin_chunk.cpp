// The SKIN chunk: a skin of three levels comes back with its weld tables and
// animation rows, its scenes registered with the world; the older weld row
// headers and animation rows read at their versions; out-of-range indices
// are mended as the skin check mends them; damaged chunks are refused with
// their console line, nothing left open, allocated or registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "scn3d_testutil.h"
#include "skin_chunkutil.h"
#include "zu_chunkbytes.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_filechunck.h"
#include "zu_scn3d_chunk.h"
#include "zu_version.h"
#include "zu_world3d.h"

namespace skinchunktest {

using namespace chunkbytes;

// Builds SKIN chunks in memory, either with the real writer or by hand at a chosen version, loads
// them through the fixture and compares the skin, its welds and its animation rows with what went
// in. The hand-made route nests one chunk in another: ints form a body, a tag wraps it, and a
// leading VERS int selects the layout the loader expects. Skins loaded through the fixture are
// remembered and released before the world they are registered with. The damage tests compare the
// arena bytes in use before and after a load, so a refused file that keeps memory shows up.
uint64_t heldbytes() { return host::config().arena1Size - zu_driver_memgetallocatable(16); }

// A null skin is allowed and gives a SKIN chunk with an empty body.
Bytes saved(zu_tskin* skin)
{
    return written([&](int32_t h) { zu_skin_savechunck(skin, h); });
}

// The scene lives just long enough to be serialised, so the caller owns plain bytes and the world
// sees materials from them only once a load registers them.
Bytes scenebytes(int32_t parts)
{
    zu_tscn3d* s = skinmake::parts(parts);
    const Bytes b = written([&](int32_t h) { zu_scn3d_savechunck(s, h); });
    zu_scn3d_free(s);
    return b;
}

Bytes ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    // The cast keeps the bit pattern, so negative test values survive: -1 is stored as 0xFFFFFFFF
    // and must be read back as a signed int.
    for (int32_t v : values) put32(b, uint32_t(v));
    return b;
}

// The defaults describe a row the loader accepts unchanged: keys 0 to 9, event key 5 inside them,
// and -1 for no blend-from row. A case built from a name alone therefore fails only through what
// the case itself damages.
struct Row {
    std::string name;
    int32_t blend = 0;
    int32_t blendanim = -1;
    int32_t start = 0;
    int32_t size = 10;
    int32_t event = 5;
};

// An ANIM chunk in the layout of the version; count replaces the row count.
Bytes animchunk(int32_t version, const std::vector<Row>& rows, std::optional<int32_t> count = {})
{
    // A row is written as name, blend, blend-from row, start, size, event. The two blend ints
    // appear only from their versions on, so the same rows give shorter records in older layouts.
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "ANIM");
        zu_filechunck_writeint(h, count.value_or(int32_t(rows.size())));
        for (const Row& r : rows) {
            if (version < ZU_SKIN_VERSIONANIMROW) {
                char name[ZU_SKIN_OLDANIMNAMESIZE];
                std::memset(name, 0, sizeof name);
                // The full field may be filled, leaving no terminator: a 300-character name puts
                // 256 letters here. The reader has to end the string itself, which is why 255
                // characters are expected back.
                std::memcpy(name, r.name.data(), std::min(r.name.size(), sizeof name));
                zu_filechunck_write(h, name, sizeof name);
            } else if (version < ZU_SKIN_VERSIONPACKEDNAME) {
                char name[ZU_FILECHUNCK_STRINGSIZE];
                std::memset(name, 0, sizeof name);
                // One byte stays zero here, unlike in the oldest layout, because the string writer
                // is handed a C string and needs its terminator.
                std::memcpy(name, r.name.data(), std::min(r.name.size(), sizeof name - 1));
                zu_filechunck_writestring(h, name);
            } else {
                zu_filechunck_writepackedstring(h, r.name.c_str());
            }
            if (version >= ZU_SKIN_VERSIONANIMBLEND) zu_filechunck_writeint(h, r.blend);
            if (version >= ZU_SKIN_VERSIONANIMBLENDANIM) zu_filechunck_writeint(h, r.blendanim);
            for (int32_t v : {r.start, r.size, r.event}) zu_filechunck_writeint(h, v);
        }
        zu_filechunck_close(h);
    });
}

// A SKIN chunk of VERS and the given children, in order.
Bytes skinfile(int32_t version, std::initializer_list<Bytes> children, const char* tag = "SKIN")
{
    // VERS comes ahead of the children, since their layout depends on it. The order of the
    // children matters too: the first SCEN or WELD belongs to level 0, the next of the same tag to
    // level 1.
    Bytes body = intchunk("VERS", version);
    for (const Bytes& c : children) body.insert(body.end(), c.begin(), c.end());
    return chunk(tag, body);
}

// Owns one world and the skins loaded during a test. Tests need not free what load returns, but a
// skin obtained another way must be added to the list or freed by hand.
class SkinChunk : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        world = zu_world3d_new("rooms");
    }
    void TearDown() override
    {
        // Skins go first, because releasing them needs the world their scenes are registered with.
        for (zu_tskin* s : skins) zu_skin_free(world, s);
        skins.clear();
        zu_world3d_free(world);
        Scn3dTest::TearDown();
    }
    // A refused load returns null and is not recorded, so teardown sees real skins only. Passing a
    // null world is a case under test.
    zu_tskin* load(const Bytes& bytes, zu_tworld3d* into)
    {
        zu_tskin* s = readfrom(bytes, [&](int32_t h, int32_t n) { return zu_skin_loadchunck(into, h, n, 0); });
        if (s) skins.push_back(s);
        return s;
    }
    zu_tskin* load(const Bytes& bytes) { return load(bytes, world); }
    zu_tworld3d* world = nullptr;
    std::vector<zu_tskin*> skins;
};

// The row and link counts are asserted before the loops index both sides. A failed assertion
// leaves this helper only; the calling test goes on with its next statement.
void expectsameweld(zu_tskin* a, zu_tskin* b, int32_t level)
{
    ASSERT_EQ(a->nbweld[level], b->nbweld[level]);
    for (int32_t i = 0; i < a->nbweld[level]; ++i) {
        const zu_tskinweld& x = a->weld[level][i];
        const zu_tskinweld& y = b->weld[level][i];
        EXPECT_EQ(x.srcobj3d, y.srcobj3d);
        EXPECT_EQ(x.dstobj3d, y.dstobj3d);
        // A row without links may have a null array, which counts as zero links here, so null and
        // an empty array compare equal.
        const int32_t n = x.links ? zu_xarray_getnbcell(x.links) : 0;
        ASSERT_EQ(n, y.links ? zu_xarray_getnbcell(y.links) : 0);
        for (int32_t k = 0; k < n; ++k) {
            const auto* p = static_cast<zu_tskinweldlink*>(zu_xarray_getcell(x.links, k, 0));
            const auto* q = static_cast<zu_tskinweldlink*>(zu_xarray_getcell(y.links, k, 0));
            EXPECT_EQ(p->srcvertex, q->srcvertex);
            EXPECT_EQ(p->dstvertex, q->dstvertex);
        }
    }
}

// Flattens the links into (source vertex, destination vertex) pairs in stored order, so that one
// comparison checks count, order and values. A null array gives an empty list.
std::vector<std::pair<int32_t, int32_t>> linksof(const zu_tskinweld& row)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    const int32_t n = row.links ? zu_xarray_getnbcell(row.links) : 0;
    for (int32_t k = 0; k < n; ++k) {
        const auto* p = static_cast<zu_tskinweldlink*>(zu_xarray_getcell(row.links, k, 0));
        out.emplace_back(p->srcvertex, p->dstvertex);
    }
    return out;
}

TEST_F(SkinChunk, ThreeLevelsComeBackWithWeldsAndAnimations)
{
    zu_tskin* skin = skinmake::threelevels();
    const Bytes bytes = saved(skin);
    EXPECT_EQ(openchunks(), 0);
    zu_tskin* back = load(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(openchunks(), 0);
    // One bit per level: 1 + 2 + 4 = 7 means that all three scenes are registered.
    EXPECT_EQ(back->registered, 7u);
    EXPECT_EQ(back->flag, 0u);
    EXPECT_GT(zu_world3d_getnbmaterial3d(world), 0);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(back->scn3d[level], nullptr);
        ASSERT_EQ(back->scn3d[level]->nbobj3d, skin->scn3d[level]->nbobj3d);
        for (int32_t i = 0; i < back->scn3d[level]->nbobj3d; ++i) {
            EXPECT_STREQ(back->scn3d[level]->obj3d[i].name, skin->scn3d[level]->obj3d[i].name);
            EXPECT_EQ(back->scn3d[level]->obj3d[i].nbpoint, skin->scn3d[level]->obj3d[i].nbpoint);
        }
        expectsameweld(skin, back, level);
    }
    ASSERT_EQ(back->nbanim, 3);
    // Whole rows are compared, including the name bytes after the terminator, so the loader must
    // leave the unused tail of each name as it was in the source skin.
    EXPECT_EQ(0, std::memcmp(back->anim, skin->anim, 3 * sizeof(zu_tskinanim)));
    // What was read is written again the same.
    EXPECT_EQ(saved(back), bytes);
    // This skin was built without the fixture's world, so it is released without one; the loaded
    // copy is left to teardown.
    zu_skin_free(nullptr, skin);
}

TEST_F(SkinChunk, TheOlderTagReadsTheSame)
{
    zu_tskin* skin = skinmake::threelevels();
    Bytes bytes = saved(skin);
    zu_skin_free(nullptr, skin);
    // Just the four tag bytes change; the size and the body stay as the current writer made them.
    std::memcpy(bytes.data(), "WMDL", 4);
    zu_tskin* back = load(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->scn3d[2], nullptr);
    EXPECT_EQ(back->nbweld[0], 3);
    EXPECT_EQ(back->nbanim, 3);
}

TEST_F(SkinChunk, NoSkinAnEmptyOneOrNoWorldGiveNull)
{
    const Bytes empty = saved(nullptr);
    EXPECT_EQ(empty, chunk("SKIN", {}));
    // Clears earlier console lines so that the check below covers these two loads: having no skin
    // to read is not reported as damage.
    host::debugClear();
    EXPECT_EQ(load(empty), nullptr);
    EXPECT_EQ(load(chunk("SCEN", {})), nullptr);
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(openchunks(), 0);
    zu_tskin* skin = skinmake::threelevels();
    const Bytes bytes = saved(skin);
    zu_skin_free(nullptr, skin);
    // The bytes are a complete skin, so the null result comes from the missing world alone.
    EXPECT_EQ(load(bytes, nullptr), nullptr);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(world), 0);
}

// The weld row header of each version; each file holds two rows, so that a
// header read one int short or long shows in the second.
TEST_F(SkinChunk, WeldRowHeadersFollowTheVersion)
{
    // In the 6239 rows the ignored counts, 7 and 0, differ from the real ones, 2 and 1, so a
    // reader that trusts the wrong field gets the wrong links.
    const struct {
        int32_t version;
        Bytes rows;
    } cases[] = {
        // link count, first, second, one ignored int
        {6242, ints({2, 1, 0, 99, 0, 1, 2, 3, /**/ 1, 2, 1, 99, 3, 4})},
        // link count (ignored), first, link count, second
        {6239, ints({7, 1, 2, 0, 0, 1, 2, 3, /**/ 0, 2, 1, 1, 3, 4})},
        // link count, first, second
        {zu_version::kNumber, ints({2, 1, 0, 0, 1, 2, 3, /**/ 1, 2, 1, 3, 4})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes weld = ints({2});
        weld.insert(weld.end(), c.rows.begin(), c.rows.end());
        // Three parts make objects 0 to 2 valid, and the vertices used lie inside their objects,
        // so the index check changes nothing and the values show the header layout alone.
        zu_tskin* skin = load(skinfile(c.version, {scenebytes(3), chunk("WELD", weld)}));
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->nbweld[0], 2);
        EXPECT_EQ(skin->weld[0][0].srcobj3d, 1);
        EXPECT_EQ(skin->weld[0][0].dstobj3d, 0);
        EXPECT_EQ(linksof(skin->weld[0][0]), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 3}}));
        EXPECT_EQ(skin->weld[0][1].srcobj3d, 2);
        EXPECT_EQ(skin->weld[0][1].dstobj3d, 1);
        EXPECT_EQ(linksof(skin->weld[0][1]), (std::vector<std::pair<int32_t, int32_t>>{{3, 4}}));
    }
}

// Indices beyond the level's scene are clamped into it; the rows of a level
// without scene go.
TEST_F(SkinChunk, WeldIndicesAreClampedToTheirScene)
{
    const Bytes level0 = ints({2, /**/ 2, 12, -3, 99, -1, 1, 50, /**/ 0, 1, 12});
    // The indices here are harmless: one link from object 0 to object 1, vertex 0 to vertex 0. The
    // row can go only because no second scene was stored.
    const Bytes level1 = ints({1, /**/ 1, 0, 1, 0, 0});
    zu_tskin* skin = load(skinfile(zu_version::kNumber, {scenebytes(3), chunk("WELD", level0), chunk("WELD", level1)}));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->nbweld[0], 2);
    // Object 12 of three is 2 (6 points), -3 is 0 (4 points).
    EXPECT_EQ(skin->weld[0][0].srcobj3d, 2);
    EXPECT_EQ(skin->weld[0][0].dstobj3d, 0);
    // Vertices are clamped against the objects already clamped: 99 becomes 5, the last of object
    // 2's six points, and -1 becomes 0; then 1 stays and 50 becomes 3, the last of object 0's
    // four.
    EXPECT_EQ(linksof(skin->weld[0][0]), (std::vector<std::pair<int32_t, int32_t>>{{5, 0}, {1, 3}}));
    EXPECT_EQ(skin->weld[0][1].srcobj3d, 1);
    EXPECT_EQ(skin->weld[0][1].dstobj3d, 2);
    // A link count of zero is valid: the row is kept and its link array stays null.
    EXPECT_EQ(skin->weld[0][1].links, nullptr);
    EXPECT_EQ(skin->scn3d[1], nullptr);
    EXPECT_EQ(skin->nbweld[1], 0);
    EXPECT_EQ(skin->weld[1], nullptr);
}

TEST_F(SkinChunk, AnimationRowsOfEveryLayout)
{
    const std::string longname(300, 'a');
    // Blend-from rows 1 and 0 exist in this table of two and the event keys lie inside their rows,
    // so a 0 or -1 read for the blend values comes from a field the version lacks, not from
    // mending.
    const std::vector<Row> rows = {{longname, 2, 1, 0, 10, 3}, {"Wave", 1, 0, 10, 20, 19}};
    const struct {
        int32_t version;
        size_t namelength;
        int32_t blend;      // of the first row
        int32_t blendanim;  // of the first row
    } cases[] = {
        {2000, 255, 0, -1},  // 268-byte rows: a name of 256 bytes, cut to 255 characters
        {5000, 300, 0, -1},  // fixed 512-byte names, no blend
        {5640, 300, 2, -1},  // the blend mode alone
        {5641, 300, 2, 1},   // and the blend-from row
        {6227, 300, 2, 1},   // packed names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        zu_tskin* skin = load(skinfile(c.version, {scenebytes(2), animchunk(c.version, rows)}));
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->nbanim, 2);
        EXPECT_EQ(std::strlen(skin->anim[0].name), c.namelength);
        // The second row reads correctly only if the long first one was consumed to its exact
        // length.
        EXPECT_STREQ(skin->anim[1].name, "Wave");
        EXPECT_EQ(skin->anim[0].blend, c.blend);
        EXPECT_EQ(skin->anim[0].blendanim, c.blendanim);
        EXPECT_EQ(skin->anim[0].start, 0);
        EXPECT_EQ(skin->anim[0].size, 10);
        EXPECT_EQ(skin->anim[0].event, 3);
        EXPECT_EQ(skin->anim[1].start, 10);
        EXPECT_EQ(skin->anim[1].size, 20);
        EXPECT_EQ(skin->anim[1].event, 19);
    }
}

// A blend-from row outside the table reads as none; an event key outside
// its row as key 0.
TEST_F(SkinChunk, AnimationValuesOutOfRangeAreMended)
{
    const std::vector<Row> rows = {
        {"a", 0, 7, 0, 10, 10}, {"b", 0, -2, 10, 4, -1}, {"c", 0, 2, 14, 0, 0}, {"d", 3, 0, 14, 6, 5}};
    zu_tskin* skin = load(skinfile(zu_version::kNumber, {scenebytes(2), animchunk(zu_version::kNumber, rows)}));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->nbanim, 4);
    // Of four rows, 7 and -2 name none and become -1. Row 2 blending from itself is in range and
    // stays.
    const int32_t blendanim[] = {-1, -1, 2, 0};
    // A key must be below the row's size: 10 of 10 is already outside and becomes 0, as does -1,
    // while 5 of 6 stays. The row of size 0 keeps key 0.
    const int32_t event[] = {0, 0, 0, 5};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skin->anim[i].blendanim, blendanim[i]);
        EXPECT_EQ(skin->anim[i].event, event[i]);
    }
    EXPECT_EQ(skin->anim[3].blend, 3);
}

// A level exists only above an existing one: an empty or refused SCEN
// leaves its level and those above empty.
TEST_F(SkinChunk, LevelsAboveAMissingOneAreNotAttached)
{
    // A scene version the scene loader turns down. The skin around it still loads, unlike one with
    // a damaged WELD or ANIM.
    const Bytes refused = chunk("SCEN", intchunk("VERS", 100));
    const struct {
        const char* what;
        Bytes file;
        int32_t levels;
    } cases[] = {
        {"level 1 empty", skinfile(zu_version::kNumber, {scenebytes(3), chunk("SCEN", {}), scenebytes(1)}), 1},
        {"level 0 refused", skinfile(zu_version::kNumber, {refused, scenebytes(2), scenebytes(1)}), 0},
        {"two levels", skinfile(zu_version::kNumber, {scenebytes(3), scenebytes(2)}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The world is shared by the cases, so materials from earlier ones are already there and
        // only the change can be checked.
        const int32_t materials = zu_world3d_getnbmaterial3d(world);
        zu_tskin* skin = load(c.file);
        ASSERT_NE(skin, nullptr);
        for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level)
            EXPECT_EQ(skin->scn3d[level] != nullptr, level < c.levels) << level;
        // The low bits up to the level count: two levels give (1 << 2) - 1 = 3, none gives 0.
        EXPECT_EQ(skin->registered, (1u << c.levels) - 1);
        if (c.levels == 0) {
            EXPECT_EQ(zu_world3d_getnbmaterial3d(world), materials);
        }
    }
}

TEST_F(SkinChunk, DamagedChunksAreRefusedLeavingNothing)
{
    const Bytes scene = scenebytes(3);
    const Bytes anim = animchunk(zu_version::kNumber, {{"idle"}});
    const std::vector<Row> one = {{"idle"}};
    // The row without its event key.
    Bytes cut(anim.begin(), anim.end() - 4);
    // Rewrites the size field, bytes 4 to 7 with the low byte first, to the shortened total
    // including tag and size. The chunk is then well formed from outside, and the fault lies in
    // the row that ends too early.
    for (int32_t i = 0; i < 4; ++i) cut[size_t(4 + i)] = uint8_t(uint32_t(cut.size()) >> (8 * i));
    // Counts are tested against the bytes left: 0x10000000 weld rows are claimed where the three
    // ints that follow hold one row header. The last key row starts at INT32_MAX with 5 keys, so
    // its end does not fit an int32.
    const struct {
        const char* what;
        Bytes child;
        const char* tag;
    } cases[] = {
        {"more weld rows than bytes", chunk("WELD", ints({0x10000000, 0, 0, 1})), "WELD"},
        {"a negative weld row count", chunk("WELD", ints({-1})), "WELD"},
        {"an empty WELD", chunk("WELD", {}), "WELD"},
        {"two weld rows stored, one there", chunk("WELD", ints({2, 0, 1, 0})), "WELD"},
        {"more links than bytes", chunk("WELD", ints({1, 5, 1, 0, 0, 0})), "WELD"},
        {"a huge link count", chunk("WELD", ints({1, INT32_MAX, 1, 0, 0, 0})), "WELD"},
        {"a negative link count", chunk("WELD", ints({1, -2, 1, 0})), "WELD"},
        {"more animations than bytes", animchunk(zu_version::kNumber, one, 0x20000000), "ANIM"},
        {"a negative animation count", animchunk(zu_version::kNumber, one, -5), "ANIM"},
        {"a row cut short", cut, "ANIM"},
        {"two rows stored, one there", animchunk(zu_version::kNumber, one, 2), "ANIM"},
        {"a negative key count", animchunk(zu_version::kNumber, {{"idle", 0, -1, 0, -3, 0}}), "ANIM"},
        {"a negative first key", animchunk(zu_version::kNumber, {{"idle", 0, -1, -1, 3, 0}}), "ANIM"},
        {"a row past the largest key", animchunk(zu_version::kNumber, {{"idle", 0, -1, INT32_MAX, 5, 0}}), "ANIM"},
        {"an empty ANIM", chunk("ANIM", {}), "ANIM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two good scenes come before the damaged child, so the loader has to undo levels it has
        // already read, not just stop early.
        const Bytes file = skinfile(zu_version::kNumber, {scene, scenebytes(2), c.child});
        // Taken just before the load, so the difference is what the refused load kept.
        const uint64_t before = heldbytes();
        host::debugClear();
        EXPECT_EQ(load(file), nullptr);
        EXPECT_TRUE(logged(std::string("zu_skin_loadchunck() error: [") + c.tag + "] damaged in [SKIN]!"));
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(heldbytes(), before);
        EXPECT_EQ(zu_world3d_getnbmaterial3d(world), 0);
    }
    // Undamaged, the same file reads.
    EXPECT_NE(load(skinfile(zu_version::kNumber, {scene, chunk("WELD", ints({1, 1, 1, 0, 0, 0})), anim})), nullptr);
}

TEST_F(SkinChunk, FilesByName)
{
    zu_tskin* skin = skinmake::threelevels();
    EXPECT_EQ(zu_skin_save(skin, "hero.skn"), 0);
    zu_skin_free(nullptr, skin);
    zu_tskin* back = zu_skin_load(world, "hero.skn");
    ASSERT_NE(back, nullptr);
    // Loaded by file name and not through the fixture's helper, so it has to be handed to teardown
    // here.
    skins.push_back(back);
    EXPECT_EQ(back->nbanim, 3);
    EXPECT_EQ(back->registered, 7u);
    EXPECT_EQ(zu_skin_load(world, "missing.skn"), nullptr);
    // The file still holds the good skin at this point, so the null comes from the missing world.
    EXPECT_EQ(zu_skin_load(nullptr, "hero.skn"), nullptr);
    // A null skin saves an empty chunk, which reads as no skin.
    zu_skin_save(nullptr, "hero.skn");
    EXPECT_EQ(zu_skin_load(world, "hero.skn"), nullptr);
}

}  // namespace skinchunktest
