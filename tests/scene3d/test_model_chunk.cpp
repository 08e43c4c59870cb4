// The MDEL chunk: a model comes back into the level's table with its skin,
// cylinder, mass, groups and field, its skin's scenes in the level's world;
// older files read at their versions; group entries are checked against the
// skin's rows; the missing chunks keep their lines; damaged models are
// refused leaving nothing open, allocated or in the level's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "scn3d_testutil.h"
#include "skin_chunkutil.h"
#include "zu_base.h"
#include "zu_chunkbytes.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_field.h"
#include "zu_filechunck.h"
#include "zu_version.h"
#include "zu_world3d.h"

namespace modelchunktest {

using namespace chunkbytes;

uint64_t heldbytes() { return host::config().arena1Size - zu_driver_memgetallocatable(16); }

Bytes saved(zu_tmodel* m)
{
    return written([&](int32_t h) { zu_model_savechunck(m, h); });
}

Bytes ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, uint32_t(v));
    return b;
}

Bytes skinbytes()
{
    zu_tskin* skin = skinmake::threelevels();
    const Bytes b = written([&](int32_t h) { zu_skin_savechunck(skin, h); });
    zu_skin_free(nullptr, skin);
    return b;
}

struct Group {
    std::string name;
    std::vector<int32_t> entries;
    std::optional<int32_t> count = {};  // the stored entry count, when given
};

// A name as the version stores it, inside the chunk being written.
void writename(int32_t h, int32_t version, const std::string& text)
{
    if (version < ZU_MODEL_VERSIONPACKEDNAME) {
        char name[ZU_FILECHUNCK_STRINGSIZE];
        std::memset(name, 'n', sizeof name);  // no terminator of its own
        const size_t n = std::min(text.size(), sizeof name);
        std::memcpy(name, text.data(), n);
        if (n < sizeof name) name[n] = 0;
        zu_filechunck_write(h, name, sizeof name);
    } else {
        zu_filechunck_writepackedstring(h, text.c_str());
    }
}

Bytes namechunk(int32_t version, const std::string& text)
{
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "NAME");
        writename(h, version, text);
        zu_filechunck_close(h);
    });
}

Bytes ganichunk(int32_t version, const std::vector<Group>& groups, std::optional<int32_t> count = {})
{
    return written([&](int32_t h) {
        zu_filechunck_openwrite(h, "GANI");
        zu_filechunck_writeint(h, count.value_or(int32_t(groups.size())));
        for (const Group& g : groups) {
            writename(h, version, g.name);
            zu_filechunck_writeint(h, g.count.value_or(int32_t(g.entries.size())));
            for (int32_t e : g.entries) zu_filechunck_writeint(h, e);
        }
        zu_filechunck_close(h);
    });
}

// An MDEL file laid out by hand; an empty optional leaves the chunk out.
struct File {
    int32_t version = zu_version::kNumber;
    bool mdel = true;
    std::optional<Bytes> name;
    std::optional<Bytes> cyld;
    std::optional<Bytes> skin;
    std::optional<Bytes> gani;
};

Bytes write(const File& f)
{
    Bytes body = intchunk("VERS", f.version);
    for (const auto* c : {&f.name, &f.cyld, &f.skin, &f.gani})
        if (*c) body.insert(body.end(), (*c)->begin(), (*c)->end());
    return f.mdel ? chunk("MDEL", body) : body;
}

// A model file of the hero's skin, named "hand", with groups "a" {0} and
// "b" {1, 2}.
File handmade(int32_t version = zu_version::kNumber)
{
    File f;
    f.version = version;
    f.name = namechunk(version, "hand");
    f.skin = skinbytes();
    f.gani = ganichunk(version, {{"a", {0}}, {"b", {1, 2}}});
    return f;
}

class ModelChunk : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        level = zu_base_new();
        zu_base_insertworld3d(level, zu_world3d_new("rooms"));
    }
    void TearDown() override
    {
        // The level frees its models; their groups go here as the model's
        // release frees them.
        for (int32_t i = 0; i < zu_base_getnbmodel(level); ++i)
            skinmake::freegroups(zu_base_getindexedmodel(level, i));
        zu_base_free(level);
        Scn3dTest::TearDown();
    }
    zu_tmodel* load(const Bytes& bytes, zu_tbase* into)
    {
        return readfrom(bytes, [&](int32_t h, int32_t n) { return zu_model_loadchunck(into, h, n, 0); });
    }
    zu_tmodel* load(const Bytes& bytes) { return load(bytes, level); }
    zu_tworld3d* world() { return zu_base_getworld3d(level); }
    zu_tbase* level = nullptr;
};

std::vector<int32_t> entriesof(const zu_tmodelgroupanim& g) { return std::vector<int32_t>(g.anim, g.anim + g.nbanim); }

TEST_F(ModelChunk, TheHeroComesBackIntoTheLevel)
{
    zu_tmodel* hero = skinmake::hero();
    hero->field = zu_field_new();
    zu_field_insertkey(hero->field, "speed", "3", "");
    const Bytes bytes = saved(hero);
    skinmake::freemodel(hero);
    EXPECT_EQ(openchunks(), 0);
    zu_tmodel* m = load(bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(openchunks(), 0);
    ASSERT_EQ(zu_base_getnbmodel(level), 1);
    EXPECT_EQ(zu_base_getindexedmodel(level, 0), m);
    EXPECT_STREQ(m->name, "hero");
    EXPECT_EQ(m->flag, 0x5u);
    EXPECT_EQ(m->dynamiclighttype, 2);
    EXPECT_EQ(m->colheight, 1.75f);
    EXPECT_EQ(m->colradius, 0.5f);
    EXPECT_EQ(m->mass, 70);
    ASSERT_NE(m->skin, nullptr);
    EXPECT_EQ(m->skin->registered, 7u);
    EXPECT_EQ(m->skin->nbanim, 3);
    EXPECT_EQ(m->skin->nbweld[0], 3);
    EXPECT_GT(zu_world3d_getnbmaterial3d(world()), 0);
    ASSERT_EQ(m->nbgroupanim, 2);
    EXPECT_STREQ(m->groupanim[0].name, "idle");
    EXPECT_EQ(entriesof(m->groupanim[0]), std::vector<int32_t>{0});
    EXPECT_STREQ(m->groupanim[1].name, "greet");
    EXPECT_EQ(entriesof(m->groupanim[1]), (std::vector<int32_t>{1, 2}));
    ASSERT_NE(m->field, nullptr);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(m->field, "speed"), "3");
    EXPECT_EQ(saved(m), bytes);
}

// Without a skin the SKIN chunk is empty and reads as no skin; the groups
// then name no row and go.
TEST_F(ModelChunk, AModelWithoutSkinComesBackWithoutSkin)
{
    zu_tmodel* bare = zu_model_new();
    zu_model_setname(bare, "prop");
    skinmake::addgroup(bare, "idle", {0});
    const Bytes bytes = saved(bare);
    skinmake::freemodel(bare);
    const Bytes empty = chunk("SKIN", {});
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), empty.begin(), empty.end()), bytes.end());
    const int32_t materials = zu_world3d_getnbmaterial3d(world());
    zu_tmodel* m = load(bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "prop");
    EXPECT_EQ(m->skin, nullptr);
    EXPECT_EQ(m->nbgroupanim, 0);
    EXPECT_EQ(m->groupanim, nullptr);
    EXPECT_EQ(m->field, nullptr);  // an empty FIEL
    EXPECT_EQ(zu_world3d_getnbmaterial3d(world()), materials);
}

// Entries outside the skin's rows go, and the groups they leave empty.
TEST_F(ModelChunk, GroupEntriesAreCheckedAgainstTheSkin)
{
    File f = handmade();
    f.gani = ganichunk(f.version, {{"a", {0, 5, -1, 2}}, {"b", {7}}, {"c", {}}, {"d", {1}}, {"e", {3, 0}}});
    zu_tmodel* m = load(write(f));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->nbgroupanim, 3);
    EXPECT_STREQ(m->groupanim[0].name, "a");
    EXPECT_EQ(entriesof(m->groupanim[0]), (std::vector<int32_t>{0, 2}));
    EXPECT_STREQ(m->groupanim[1].name, "d");
    EXPECT_EQ(entriesof(m->groupanim[1]), std::vector<int32_t>{1});
    EXPECT_STREQ(m->groupanim[2].name, "e");
    EXPECT_EQ(entriesof(m->groupanim[2]), std::vector<int32_t>{0});
}

// The mass is stored from 6232 on and clamped to 0..255.
TEST_F(ModelChunk, TheMassFollowsTheVersionAndIsClamped)
{
    const struct {
        int32_t version;
        int32_t stored;
        int32_t mass;
    } cases[] = {{6231, 99, 0}, {6232, 99, 99}, {6232, 300, 255}, {6232, -4, 0}, {zu_version::kNumber, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.stored);
        File f = handmade(c.version);
        Bytes cyld;
        putfloat(cyld, 0.75f);
        putfloat(cyld, 2.5f);
        put32(cyld, uint32_t(c.stored));
        f.cyld = chunk("CYLD", cyld);
        zu_tmodel* m = load(write(f));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->colradius, 0.75f);
        EXPECT_EQ(m->colheight, 2.5f);
        EXPECT_EQ(m->mass, c.mass);
    }
}

// Below 6227 the model and group names are fixed 512-byte fields, cut to
// 511 characters.
TEST_F(ModelChunk, OlderFilesHaveFixedNames)
{
    const std::string longname(600, 'x');
    File f = handmade(6000);
    f.name = namechunk(6000, longname);
    f.gani = ganichunk(6000, {{"idle", {0}}, {longname, {2, 1}}});
    zu_tmodel* m = load(write(f));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::strlen(m->name), 511u);
    ASSERT_EQ(m->nbgroupanim, 2);
    EXPECT_STREQ(m->groupanim[0].name, "idle");
    EXPECT_EQ(std::strlen(m->groupanim[1].name), 511u);
    EXPECT_EQ(entriesof(m->groupanim[1]), (std::vector<int32_t>{2, 1}));
    EXPECT_NE(m->skin, nullptr);
}

TEST_F(ModelChunk, MissingChunksPrintTheirLines)
{
    const struct {
        const char* what;
        void (*change)(File&);
        const char* line;
    } cases[] = {
        {"no MDEL", [](File& f) { f.mdel = false; }, "zu_model_loadchunk() error: [MDEL] not found!"},
        {"no NAME", [](File& f) { f.name.reset(); }, "zu_base_loadchunk() error: [NAME] not found in [MDEL]!"},
        {"no GANI", [](File& f) { f.gani.reset(); }, "zu_base_loadchunk() error: [GANI] not found in [MDEL]!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        File f = handmade();
        c.change(f);
        const Bytes file = write(f);
        const uint64_t before = heldbytes();
        host::debugClear();
        EXPECT_EQ(load(file), nullptr);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(zu_base_getnbmodel(level), 0);
        EXPECT_EQ(zu_world3d_getnbmaterial3d(world()), 0);
        EXPECT_EQ(heldbytes(), before);
    }
}

TEST_F(ModelChunk, DamagedModelsLeaveNothing)
{
    // A model already in the table stays alone there.
    ASSERT_NE(load(write(handmade())), nullptr);
    const int32_t materials = zu_world3d_getnbmaterial3d(world());
    const int32_t v = zu_version::kNumber;
    Bytes cutname = namechunk(v, "a name of some length");
    cutname.resize(cutname.size() - 3);
    for (int32_t i = 0; i < 4; ++i) cutname[size_t(4 + i)] = uint8_t(uint32_t(cutname.size()) >> (8 * i));
    Bytes cutgani = ganichunk(v, {{"a", {0, 1}}});
    cutgani.resize(cutgani.size() - 4);
    for (int32_t i = 0; i < 4; ++i) cutgani[size_t(4 + i)] = uint8_t(uint32_t(cutgani.size()) >> (8 * i));
    // A skin whose weld table claims more rows than it holds.
    Bytes badskin = skinbytes();
    const Bytes weld = cat({Bytes{'W', 'E', 'L', 'D'}});
    const auto at = std::search(badskin.begin(), badskin.end(), weld.begin(), weld.end()) - badskin.begin();
    for (int32_t i = 0; i < 4; ++i) badskin[size_t(at + 8 + i)] = uint8_t(0x10000000u >> (8 * i));
    const struct {
        const char* what;
        void (*change)(File&, const Bytes&);
        Bytes extra;
        const char* line;
    } cases[] = {
        {"more groups than bytes", [](File& f, const Bytes&) { f.gani = ganichunk(f.version, {{"a", {0}}}, 0x10000000); },
         {}, "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"a negative group count", [](File& f, const Bytes&) { f.gani = ganichunk(f.version, {}, -1); }, {},
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"an empty GANI", [](File& f, const Bytes&) { f.gani = chunk("GANI", {}); }, {},
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"more entries than bytes",
         [](File& f, const Bytes&) { f.gani = ganichunk(f.version, {{"a", {0}, 0x40000000}}); }, {},
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"a negative entry count", [](File& f, const Bytes&) { f.gani = ganichunk(f.version, {{"a", {0}, -1}}); }, {},
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"two groups stored, one there",
         [](File& f, const Bytes&) { f.gani = ganichunk(f.version, {{"a", {0}}}, 2); }, {},
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"the last entry cut", [](File& f, const Bytes& b) { f.gani = b; }, cutgani,
         "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"fixed group names cut",
         [](File& f, const Bytes&) {
             f.version = 6000;
             f.name = namechunk(6000, "old");
             f.gani = chunk("GANI", ints({1, 0, 0}));
         },
         {}, "zu_model_loadchunk() error: [GANI] damaged in [MDEL]!"},
        {"a packed name cut", [](File& f, const Bytes& b) { f.name = b; }, cutname,
         "zu_model_loadchunk() error: [NAME] damaged in [MDEL]!"},
        {"a damaged skin", [](File& f, const Bytes& b) { f.skin = b; }, badskin,
         "zu_model_loadchunk() error: [SKIN] not loaded in [MDEL]!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        File f = handmade();
        c.change(f, c.extra);
        const Bytes file = write(f);
        const uint64_t before = heldbytes();
        host::debugClear();
        EXPECT_EQ(load(file), nullptr);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(openchunks(), 0);
        EXPECT_EQ(zu_base_getnbmodel(level), 1);
        EXPECT_EQ(zu_world3d_getnbmaterial3d(world()), materials);
        EXPECT_EQ(heldbytes(), before);
    }
    EXPECT_TRUE(logged("zu_skin_loadchunck() error: [WELD] damaged in [SKIN]!"));
}

// Loading into an installed level is reported and goes on.
TEST_F(ModelChunk, AnInstalledLevelRaisesTheAssertion)
{
    zu_base_setflag(level, ZU_BASE_INSTALLED);
    host::debugClear();
    EXPECT_NE(load(write(handmade())), nullptr);
    EXPECT_TRUE(logged("Error, base is allready installed!"));
    EXPECT_EQ(zu_base_getnbmodel(level), 1);
    zu_base_setflag(level, 0);  // an installed level is not freed
}

// A level without world reads no skin (its scenes would have no world), and
// so keeps no group.
TEST_F(ModelChunk, ALevelWithoutWorldReadsNoSkin)
{
    zu_tbase* bare = zu_base_new();
    zu_world3d_free(bare->world); bare->world = nullptr;
    zu_tmodel* m = load(write(handmade()), bare);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->skin, nullptr);
    EXPECT_EQ(m->nbgroupanim, 0);
    EXPECT_EQ(zu_base_getnbmodel(bare), 1);
    EXPECT_EQ(load(write(handmade()), nullptr), nullptr);
    zu_base_free(bare);
}

TEST_F(ModelChunk, FilesByName)
{
    zu_tmodel* hero = skinmake::hero();
    zu_model_save(hero, "hero.mdl");
    zu_model_save(nullptr, "other.mdl");
    skinmake::freemodel(hero);
    zu_tmodel* m = zu_model_load(level, "hero.mdl");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "hero");
    EXPECT_EQ(m->nbgroupanim, 2);
    EXPECT_EQ(zu_model_load(level, "other.mdl"), nullptr);
    EXPECT_EQ(zu_model_load(level, "missing.mdl"), nullptr);
    EXPECT_EQ(zu_model_load(nullptr, "hero.mdl"), nullptr);
    // Saving again replaces the file.
    zu_model_setname(m, "hero2");
    zu_model_save(m, "hero.mdl");
    zu_tmodel* again = zu_model_load(level, "hero.mdl");
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->name, "hero2");
    EXPECT_EQ(zu_base_getnbmodel(level), 2);
}

}  // namespace modelchunktest
