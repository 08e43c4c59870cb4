// Preparing a level outside play: merging, replacing and purging the world,
// the code block, importing and shrinking textures, thinning animations,
// rebuilding render batches, the save-data sequences, and the installed
// level's refusals.
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_geom.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d_tracks.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kInstalled = "Message: Error, base is allready installed!";
constexpr const char* kNotInstalled = "Message: Error, base is not installed!";

// A 24-bit picture of the side whose pixels follow the seed: red x * 16 +
// seed, green y * 16, blue the seed.
zu_tbitmap* picture(const char* name, int32_t side, int32_t seed)
{
    zu_tbitmap* b = zu_bitmap_create(name, side, side, 24);
    uint8_t* p = zu_bitmap_getpicture(b);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            uint8_t* px = p + (y * side + x) * 3;
            px[0] = uint8_t(x * 16 + seed);
            px[1] = uint8_t(y * 16);
            px[2] = uint8_t(seed);
        }
    return b;
}

// The red channel of a pixel.
int32_t red(zu_tbitmap* b, int32_t x, int32_t y)
{
    int32_t a = 0, r = 0, g = 0, bl = 0;
    zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
    return r;
}

// The distinct colours of the pixels.
int32_t colours(zu_tbitmap* b)
{
    std::set<std::array<int32_t, 4>> seen;
    for (int32_t y = 0; y < zu_bitmap_getsizey(b); ++y)
        for (int32_t x = 0; x < zu_bitmap_getsizex(b); ++x) {
            std::array<int32_t, 4> c{};
            zu_bitmap_getpixel(b, x, y, &c[0], &c[1], &c[2], &c[3]);
            seen.insert(c);
        }
    return int32_t(seen.size());
}

// A scene of one textured box, "lvod0_body" for a skin.
zu_tscn3d* boxscene(const char* object, const char* texture, int32_t seed)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertmaterial3d(s, picture(texture, 16, seed), 1);
    zu_scn3d_createbox(s, object, 0, ZU_RENDER_MAP, 255, 200, 200, 200, 0, 0, 0, 1, 1, 1);
    return s;
}

class LevelTools : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();  // every block its own heap block
        before = zu_lowmem_getnbusedblock();
        level = zu_base_new();
        host::debugClear();
    }
    void TearDown() override
    {
        for (zu_tbase* l : {level, other}) release(l);
        level = other = nullptr;
        zu_sys_resetfield();
        if (field) zu_field_free(field);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before) << leaks();
        ZuTest::TearDown();
    }

    static void release(zu_tbase* l)
    {
        if (!l) return;
        l->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(l);
    }

    static std::string leaks()
    {
        host::debugClear();
        zu_lowmem_printblock(0, 0);
        std::string text;
        for (const std::string& line : host::debugLines()) text += line + "\n";
        return text;
    }

    static int32_t count(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : host::debugLines())
            if (line == text) ++n;
        return n;
    }

    // A model whose skin is a textured box registered with the level's world.
    static zu_tmodel* skinned(zu_tbase* l, const char* name, const char* texture, int32_t seed = 0)
    {
        zu_tmodel* m = zu_testlevel_addmodel(l, name);
        zu_model_insertskin(l, m, boxscene("lvod0_body", texture, seed));
        return m;
    }

    // A sector of one textured box added to the level's world.
    static void sector(zu_tbase* l, const char* texture, int32_t seed)
    {
        zu_tscn3d* s = boxscene("wall", texture, seed);
        zu_scn3d_setname(s, "hall");
        zu_world3d_insertsector(l->world, s);
    }

    static zu_tmaterial3d* bitmap(zu_tbase* l, const char* name, int32_t seed, int32_t side = 16)
    {
        return zu_base_getindexedbitmapmaterial3d(l, zu_base_insertbitmap(l, picture(name, side, seed)));
    }

    static zu_tbitmap* row(zu_tbase* l, const char* name)
    {
        return zu_material3d_getbitmap(zu_world3d_getnamedmaterial3d(l->world, name));
    }

    static zu_tbitmap* skinbitmap(zu_tmodel* m, int32_t lod = 0)
    {
        zu_tscn3d* s = zu_skin_getscn3d(zu_model_getskin(m), lod);
        return s && s->nbmaterial > 0 ? s->material[0].bitmap : nullptr;
    }

    // The system field with the dithering key.
    void dithering(const char* value)
    {
        if (!field) {
            field = zu_field_new();
            zu_field_insertkey(field, "kestrune_dithering", value, "bool");
            zu_sys_setfield(field);
        }
        zu_field_setnamedkeyvalue(field, "kestrune_dithering", value);
    }

    int32_t before = 0;
    zu_tbase* level = nullptr;
    zu_tbase* other = nullptr;
    zu_tfield* field = nullptr;
};

// ---------------------------------------------------------------- world

TEST_F(LevelTools, ANewLevelHasTheEmptyWorld)
{
    ASSERT_NE(level->world, nullptr);
    EXPECT_STREQ(zu_world3d_getname(level->world), "Emptyworld");
    EXPECT_EQ(zu_world3d_getnbsector(level->world), 1);
}

// The skins and bitmaps leave the old world with their own copies and are
// registered with the new one: its rows hold the bitmaps the skin scenes and
// the level materials point at.
TEST_F(LevelTools, InsertingAWorldRegistersTheSkinsAndBitmaps)
{
    zu_tmodel* hero = skinned(level, "hero", "skin", 3);
    zu_tmaterial3d* logo = bitmap(level, "logo", 5);
    zu_tskin* oldskin = hero->skin;
    ASSERT_EQ(row(level, "skin"), skinbitmap(hero));
    ASSERT_EQ(row(level, "logo"), zu_material3d_getbitmap(logo));

    zu_tworld3d* next = zu_world3d_new("next");
    zu_base_insertworld3d(level, next);
    EXPECT_EQ(level->world, next);
    EXPECT_NE(hero->skin, oldskin);
    EXPECT_EQ(hero->skin->registered & 1u, 1u);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(next), 2);
    ASSERT_NE(row(level, "skin"), nullptr);
    EXPECT_EQ(row(level, "skin"), skinbitmap(hero));
    EXPECT_EQ(row(level, "logo"), zu_material3d_getbitmap(logo));
    EXPECT_EQ(red(row(level, "logo"), 1, 0), 16 + 5);
    EXPECT_EQ(red(skinbitmap(hero), 2, 0), 32 + 3);

    // Null and the world it has change nothing.
    zu_base_insertworld3d(level, nullptr);
    zu_base_insertworld3d(nullptr, next);
    zu_base_insertworld3d(level, next);
    EXPECT_EQ(level->world, next);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(next), 2);
    EXPECT_EQ(row(level, "skin"), skinbitmap(hero));
}

// Purging drops the rows nothing registers any more; the skins and the
// level bitmaps come back, and two level bitmaps sharing one row (as a file
// with two bitmaps of one name leaves them) share the new one.
TEST_F(LevelTools, PurgingTheWorldRegistersTheSkinsAndBitmapsAgain)
{
    sector(level, "stone", 1);
    zu_tmodel* hero = skinned(level, "hero", "skin", 3);
    zu_tmaterial3d* logo = bitmap(level, "logo", 5);
    zu_tmaterial3d* twin = zu_material3d_copy(logo);
    auto* cell = static_cast<zu_tmaterial3d**>(zu_array_insertcelldebug(
        &level->nbbitmap, reinterpret_cast<void**>(&level->ptrbitmap), sizeof(zu_tmaterial3d*), level->nbbitmap,
        "test", __LINE__));
    ASSERT_NE(cell, nullptr);
    *cell = twin;
    zu_world3d_insertmaterial3d(level->world, twin);
    ASSERT_EQ(zu_material3d_getbitmap(twin), zu_material3d_getbitmap(logo));
    ASSERT_EQ(zu_world3d_getnbmaterial3d(level->world), 4);  // and the empty world's "nullpicture"

    zu_base_purgeworld3d(level);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(level->world), 4);
    for (const char* name : {"nullpicture", "stone", "skin", "logo"}) EXPECT_NE(row(level, name), nullptr) << name;
    EXPECT_EQ(row(level, "skin"), skinbitmap(hero));
    EXPECT_EQ(row(level, "logo"), zu_material3d_getbitmap(logo));
    EXPECT_EQ(row(level, "logo"), zu_material3d_getbitmap(twin));
    EXPECT_EQ(row(level, "stone"), level->world->sector[1].scn3d->material[0].bitmap);
    EXPECT_EQ(red(row(level, "logo"), 1, 0), 16 + 5);
    zu_base_purgeworld3d(nullptr);
}

// The rows that only a deleted model's skin or a deleted level bitmap had
// registered go with the purge, their bitmaps with them (the teardown's
// count); what the skins, the level bitmaps and the sectors still use comes
// back with its pixels, a skin bitmap no sector uses as a copy of its own.
TEST_F(LevelTools, PurgingReleasesTheBitmapsNothingUsesAnyMore)
{
    sector(level, "stone", 1);
    zu_tmodel* hero = skinned(level, "hero", "skin", 3);
    zu_tmodel* ghost = skinned(level, "ghost", "ghostskin", 4);
    zu_tmaterial3d* logo = bitmap(level, "logo", 5);
    zu_tmaterial3d* gone = bitmap(level, "gone", 6);
    ASSERT_EQ(zu_world3d_getnbmaterial3d(level->world), 6);  // and "nullpicture"
    zu_base_deletemodel(level, zu_base_getmodelindex(level, ghost));
    zu_base_deletebitmap(level, zu_base_getbitmapmaterial3dindex(level, gone));
    ASSERT_EQ(zu_world3d_getnbmaterial3d(level->world), 6);  // their rows stay until the purge

    zu_base_purgeworld3d(level);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(level->world), 4);
    for (const char* name : {"ghostskin", "gone"}) EXPECT_EQ(row(level, name), nullptr) << name;
    EXPECT_EQ(row(level, "skin"), skinbitmap(hero));
    EXPECT_EQ(red(skinbitmap(hero), 2, 0), 32 + 3);
    EXPECT_EQ(row(level, "logo"), zu_material3d_getbitmap(logo));
    EXPECT_EQ(red(row(level, "logo"), 1, 0), 16 + 5);
    EXPECT_EQ(row(level, "stone"), level->world->sector[1].scn3d->material[0].bitmap);
    // Purged again, the level keeps every row it uses.
    zu_base_purgeworld3d(level);
    EXPECT_EQ(zu_world3d_getnbmaterial3d(level->world), 4);
    EXPECT_EQ(row(level, "skin"), skinbitmap(hero));
}

// ---------------------------------------------------------------- code

TEST_F(LevelTools, SetkozReleasesTheBlockItHeldUnlessItIsTheSameOne)
{
    int32_t size = -1;
    void* code = &size;
    zu_base_getkoz(level, &size, &code);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(code, nullptr);

    void* first = zu_mem_allocdebug(32, "test", __LINE__);
    zu_base_setkoz(level, 32, first);
    void* second = zu_mem_allocdebug(64, "test", __LINE__);
    zu_base_setkoz(level, 64, second);  // the first block goes
    zu_base_getkoz(level, &size, &code);
    EXPECT_EQ(size, 64);
    EXPECT_EQ(code, second);

    zu_base_setkoz(level, 48, second);  // the same block stays
    zu_base_getkoz(level, &size, &code);
    EXPECT_EQ(size, 48);
    EXPECT_EQ(code, second);
    std::memset(second, 7, 64);  // still the level's (ASan: not freed)

    zu_base_setkoz(level, 0, nullptr);  // the second block goes
    zu_base_getkoz(level, &size, &code);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(code, nullptr);

    zu_base_setkoz(level, 16, zu_mem_allocdebug(16, "test", __LINE__));  // freed with the level
}

// ---------------------------------------------------------------- the installed level

// Every tool that asserts changes nothing after its assertion; the merge
// asserts for each installed level.
TEST_F(LevelTools, ToolsRefuseAnInstalledLevel)
{
    skinned(level, "hero", "skin", 3);
    bitmap(level, "logo", 5);
    other = zu_base_new();
    zu_testlevel_addmodel(other, "extra");
    struct Case {
        const char* what;
        bool levelinstalled, otherinstalled;
        int32_t assertions;
        std::function<void(zu_tbase*, zu_tbase*)> run;
    };
    void* code = nullptr;
    const Case cases[] = {
        {"merge into", true, false, 1, [](zu_tbase* a, zu_tbase* b) { zu_base_merge(a, b); }},
        {"merge from", false, true, 1, [](zu_tbase* a, zu_tbase* b) { zu_base_merge(a, b); }},
        {"merge both", true, true, 2, [](zu_tbase* a, zu_tbase* b) { zu_base_merge(a, b); }},
        {"insert world", true, false, 1,
         [](zu_tbase* a, zu_tbase*) {
             zu_tworld3d* w = zu_world3d_new("refused");
             zu_base_insertworld3d(a, w);
             if (a->world != w) zu_world3d_free(w);  // the caller's still
         }},
        {"purge world", true, false, 1, [](zu_tbase* a, zu_tbase*) { zu_base_purgeworld3d(a); }},
        {"set code", true, false, 1,
         [&code](zu_tbase* a, zu_tbase*) {
             code = zu_mem_allocdebug(8, "test", __LINE__);
             zu_base_setkoz(a, 8, code);
             if (a->koz != code) zu_mem_deallocdebug(code, "test", __LINE__);
         }},
        {"import", true, false, 1, [](zu_tbase* a, zu_tbase*) { zu_base_importtexture(a, ""); }},
        {"optimize", true, false, 1, [](zu_tbase* a, zu_tbase*) { zu_base_optimizetexture(a, 8, 4); }},
    };
    for (const Case& c : cases) {
        zu_tworld3d* world = level->world;
        zu_tskin* skin = level->ptrmodel[0]->skin;
        const int32_t rows = zu_world3d_getnbmaterial3d(world);
        if (c.levelinstalled) level->flag |= ZU_BASE_INSTALLED;
        if (c.otherinstalled) other->flag |= ZU_BASE_INSTALLED;
        host::debugClear();
        c.run(level, other);
        level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        other->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        EXPECT_EQ(count(kInstalled), c.assertions) << c.what;
        EXPECT_EQ(level->world, world) << c.what;
        EXPECT_EQ(level->ptrmodel[0]->skin, skin) << c.what;
        EXPECT_EQ(zu_world3d_getnbmaterial3d(world), rows) << c.what;
        EXPECT_EQ(zu_base_getnbmodel(level), 1) << c.what;
        EXPECT_EQ(level->koz, nullptr) << c.what;
        EXPECT_EQ(zu_bitmap_getsizex(zu_base_getindexedbitmap(level, 0)), 16) << c.what;
        EXPECT_EQ(count("Importing world3d textures..."), 0) << c.what;
    }
}

// ---------------------------------------------------------------- merge

class LevelToolsMerge : public LevelTools {
protected:
    static zu_tpath* path(const char* name)
    {
        zu_tpath* p = zu_path_new();
        zu_path_setname(p, name);
        return p;
    }
    static zu_tpathfind* graph(const char* name)
    {
        zu_tpathfind* g = zu_pathfind_new();
        zu_pathfind_setname(g, name);
        return g;
    }
    static zu_teventbox* box(const char* name)
    {
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_setname(b, name);
        return b;
    }
    // One element of each kind under the names.
    static void fill(zu_tbase* l, const char* model, const char* actor, const char* light, const char* shadow,
                     const char* texture, int32_t seed, const char* name)
    {
        zu_tmodel* m = skinned(l, model, "skin", seed);
        zu_tactor* a = zu_testlevel_addactor(l, actor, zu_base_getmodelindex(l, m));
        a->firstpos[0] = float(seed);
        zu_tlight* li = zu_base_getindexedlight(l, zu_base_insertlight(l, light));
        zu_light_setradius(li, float(seed));
        zu_base_insertshadow(l, "hall", shadow);
        bitmap(l, texture, seed);
        zu_base_insertpath(l, path(name));
        zu_base_insertpathfind(l, graph(name));
        zu_base_inserteventbox(l, box(name));
    }
    static std::vector<std::string> names(zu_tbase* l, const std::string& table)
    {
        std::vector<std::string> out;
        if (table == "models")
            for (int32_t i = 0; i < l->nbmodel; ++i) out.emplace_back(l->ptrmodel[i]->name);
        if (table == "actors")
            for (int32_t i = 0; i < l->nbactor; ++i) out.emplace_back(l->ptractor[i]->name);
        if (table == "lights")
            for (int32_t i = 0; i < l->nblight; ++i) out.emplace_back(l->ptrlight[i]->name);
        if (table == "shadows")
            for (int32_t i = 0; i < l->nbshadow; ++i) out.emplace_back(l->ptrshadow[i].objectname);
        if (table == "bitmaps")
            for (int32_t i = 0; i < l->nbbitmap; ++i) out.emplace_back(zu_bitmap_getname(zu_base_getindexedbitmap(l, i)));
        if (table == "paths")
            for (int32_t i = 0; i < l->nbpath; ++i) out.emplace_back(zu_path_getname(l->ptrpath[i]));
        if (table == "graphs")
            for (int32_t i = 0; i < l->nbpathfind; ++i) out.emplace_back(zu_pathfind_getname(l->ptrpathfind[i]));
        if (table == "boxes")
            for (int32_t i = 0; i < zu_base_getnbeventbox(l); ++i)
                out.emplace_back(zu_eventbox_getname(zu_base_getindexedeventbox(l, i)));
        return out;
    }
};

// Every table takes what the source has and the level has not, by name in
// any case; the level's own elements stay as they were, but a bitmap of the
// same name is replaced by the source's.
TEST_F(LevelToolsMerge, TakesWhatTheLevelLacksByName)
{
    fill(level, "body", "a1", "l1", "wall", "logo", 1, "one");
    other = zu_base_new();
    fill(other, "BODY", "A1", "L1", "WALL", "LOGO", 7, "ONE");
    fill(other, "extra", "b2", "l2", "door", "new", 9, "two");
    zu_tactor* own = level->ptractor[0];
    zu_tlight* ownlight = level->ptrlight[0];
    zu_tmaterial3d* ownlogo = level->ptrbitmap[0];
    zu_tbitmap* logorow = row(level, "logo");

    zu_base_merge(level, other);
    struct Case {
        const char* table;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"models", {"body", "extra"}},  {"actors", {"a1", "b2"}},     {"lights", {"l1", "l2"}},
        {"shadows", {"wall", "door"}},  {"bitmaps", {"LOGO", "new"}}, {"paths", {"one", "two"}},
        {"graphs", {"one", "two"}},     {"boxes", {"one", "two"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(level, c.table), c.names) << c.table;
        EXPECT_EQ(names(other, c.table).size(), 2u) << c.table;  // the source keeps its own
    }
    // The level's own elements stay; the bitmap of the same name is the
    // source's, in the same row of the world.
    EXPECT_EQ(level->ptractor[0], own);
    EXPECT_EQ(own->firstpos[0], 1.0f);
    EXPECT_EQ(level->ptrlight[0], ownlight);
    EXPECT_EQ(zu_light_getradius(ownlight), 1.0f);
    EXPECT_NE(level->ptrbitmap[0], ownlogo);
    EXPECT_EQ(row(level, "logo"), logorow);
    EXPECT_EQ(zu_material3d_getbitmap(level->ptrbitmap[0]), logorow);
    EXPECT_EQ(red(logorow, 1, 0), 16 + 7);
    EXPECT_EQ(zu_material3d_getbitmap(level->ptrbitmap[1]), row(level, "new"));
    EXPECT_EQ(red(row(level, "new"), 1, 0), 16 + 9);
}

// A merged model carries name, flags, groups (own rows), cylinder and a
// copy of the skin registered with the level's world, not mass or field; a
// merged actor its own field and matrix, the level's model of that name, no
// facade, links or run-time objects.
TEST_F(LevelToolsMerge, CopiesOwnWhatTheyHold)
{
    zu_testlevel_addmodel(level, "body");
    other = zu_base_new();
    zu_testlevel_addmodel(other, "gone");
    zu_tmodel* extra = skinned(other, "extra", "skin", 4);
    zu_model_setflagdynamicgeom(extra, 1);
    zu_model_setcolcylinder(extra, 30.0f, 6.0f);
    zu_model_setmass(extra, 9);
    zu_model_setfield(extra, zu_field_new());
    auto* group = static_cast<zu_tmodelgroupanim*>(zu_array_insertcelldebug(
        &extra->nbgroupanim, reinterpret_cast<void**>(&extra->groupanim), sizeof(zu_tmodelgroupanim), 0, "test",
        __LINE__));
    ASSERT_NE(group, nullptr);
    zu_str_copy(group->name, "idle");
    const int32_t entries[] = {0, 1};
    zu_array_insertarraydebug(&group->nbanim, reinterpret_cast<void**>(&group->anim), sizeof(int32_t), 0, 2, entries,
                              "test", __LINE__);
    zu_tactor* b2 = zu_testlevel_addactor(other, "b2", 1);
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "hp", "5", "int");
    zu_actor_setfield(b2, f);
    zu_actor_insertcustommatrix(b2);
    b2->custommatrix->m[4] = 2.0f;
    int32_t facade = 0;
    b2->parentclass = &facade;
    b2->ref = 3;
    zu_tactor* parent = zu_testlevel_addactor(other, "parent", 1);
    b2->linkparent = parent;
    zu_testlevel_addactor(other, "orphan", 0);

    zu_base_merge(level, other);
    ASSERT_EQ(names(level, "models"), (std::vector<std::string>{"body", "gone", "extra"}));
    zu_tmodel* copy = level->ptrmodel[2];
    EXPECT_EQ(copy->flag, extra->flag);
    float height = 0, radius = 0;
    zu_model_getcolcylinder(copy, &height, &radius);
    EXPECT_EQ(height, 30.0f);
    EXPECT_EQ(radius, 6.0f);
    EXPECT_EQ(zu_model_getmass(copy), 0);
    EXPECT_EQ(zu_model_getfield(copy), nullptr);
    ASSERT_EQ(zu_model_getnbgroupanim(copy), 1);
    EXPECT_NE(copy->groupanim, extra->groupanim);
    EXPECT_NE(copy->groupanim[0].anim, extra->groupanim[0].anim);
    EXPECT_STREQ(copy->groupanim[0].name, "idle");
    ASSERT_EQ(zu_model_getgroupanimnbanim(copy, 0), 2);
    EXPECT_EQ(zu_model_getgroupanimindexanim(copy, 0, 1), 1);
    EXPECT_NE(copy->skin, extra->skin);
    EXPECT_EQ(copy->skin->registered & 1u, 1u);
    EXPECT_EQ(row(level, "skin"), skinbitmap(copy));
    EXPECT_NE(skinbitmap(copy), skinbitmap(extra));

    ASSERT_EQ(names(level, "actors"), (std::vector<std::string>{"b2", "parent", "orphan"}));
    zu_tactor* merged = level->ptractor[0];
    EXPECT_EQ(merged->modelindex, 2);
    EXPECT_EQ(merged->model, copy);
    ASSERT_NE(merged->field, nullptr);
    EXPECT_NE(merged->field, f);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(merged->field, "hp"), "5");
    ASSERT_NE(merged->custommatrix, nullptr);
    EXPECT_NE(merged->custommatrix, b2->custommatrix);
    EXPECT_EQ(merged->custommatrix->m[4], 2.0f);
    EXPECT_EQ(merged->parentclass, nullptr);
    EXPECT_EQ(merged->ref, 0);
    EXPECT_EQ(merged->linkparent, nullptr);
    EXPECT_EQ(level->ptractor[1]->modelindex, 2);
    EXPECT_EQ(level->ptractor[2]->modelindex, 1);  // "gone"
    b2->parentclass = nullptr;
    b2->ref = 0;
    b2->linkparent = nullptr;

    // The source goes first: nothing the level holds is its. (Custom
    // matrices are the start's to make and the stop's to release.)
    zu_actor_deletecustommatrix(b2);
    release(other);
    other = nullptr;
    EXPECT_EQ(red(skinbitmap(copy), 2, 0), 32 + 4);
    EXPECT_EQ(merged->custommatrix->m[4], 2.0f);
    zu_actor_deletecustommatrix(merged);
}

// An actor whose model the level lacks by name gets model index 0; a level
// without an event box list takes no boxes; merging into itself and null
// levels change nothing.
TEST_F(LevelToolsMerge, EdgeCases)
{
    other = zu_base_new();
    zu_testlevel_addmodel(other, "m");
    zu_testlevel_addactor(other, "stray", 5);  // a model index outside the table
    zu_base_inserteventbox(other, box("b"));
    zu_base_merge(level, other);
    ASSERT_EQ(zu_base_getnbactor(level), 1);
    EXPECT_EQ(level->ptractor[0]->modelindex, 0);
    EXPECT_EQ(level->ptractor[0]->model, level->ptrmodel[0]);
    EXPECT_EQ(zu_base_getnbeventbox(level), 0);
    EXPECT_EQ(level->eventbox, nullptr);

    const int32_t models = level->nbmodel, actors = level->nbactor;
    zu_base_merge(level, level);
    zu_base_merge(level, nullptr);
    zu_base_merge(nullptr, other);
    EXPECT_EQ(level->nbmodel, models);
    EXPECT_EQ(level->nbactor, actors);
    EXPECT_EQ(count(kInstalled), 0);
}

// ---------------------------------------------------------------- textures

// The files are read from "<folder>/<bitmap name>", the bare name for an
// empty folder; a file the file layer refuses (out of its roots) or does not
// find leaves the material as it was with the warning. The bitmaps keep
// their names whatever the file's reader gives.
TEST_F(LevelTools, ImportingTexturesReadsThemFromTheFolder)
{
    struct Case {
        const char* folder;
        const char* place;  // where the files are written: "root", "folder", "outside" or none
        bool imported;
    };
    const Case cases[] = {
        {"", "root", true},
        {"tex", "folder", true},
        {"tex", nullptr, false},
        {"../outside", "outside", false},
    };
    const std::filesystem::path tmp = zu_test_tmpdir();
    for (const Case& c : cases) {
        release(level);
        level = zu_base_new();
        sector(level, "wall", 1);
        zu_tmaterial3d* logo = bitmap(level, "logo", 2);
        const std::string place = c.place ? c.place : "";
        std::filesystem::create_directories(tmp / "work" / "tex");
        std::filesystem::create_directories(tmp / "outside");
        for (const char* name : {"wall", "logo"}) {
            // Files of other names inside: the bitmap takes the level's.
            zu_tbitmap* b = picture("somethingelse", 16, std::string(name) == "wall" ? 100 : 120);
            const std::string file = std::string(name) + ".bpk";
            zu_bitmap_save(b, file.c_str());
            zu_bitmap_free(b);
            const std::filesystem::path written = tmp / "work" / file;
            if (place == "folder") std::filesystem::rename(written, tmp / "work" / "tex" / file);
            else if (place == "outside") std::filesystem::rename(written, tmp / "outside" / file);
            else if (place.empty()) std::filesystem::remove(written);
        }
        host::debugClear();
        zu_base_importtexture(level, c.folder);
        const std::string prefix = std::string(c.folder) + (c.folder[0] ? "/" : "");
        EXPECT_EQ(count(""), 2) << c.folder;
        EXPECT_EQ(count("Importing world3d textures..."), 1) << c.folder;
        EXPECT_EQ(count("Importing base textures..."), 1) << c.folder;
        EXPECT_EQ(count("Importing texture: " + prefix + "wall"), 1) << c.folder;
        EXPECT_EQ(count("Importing texture: " + prefix + "logo"), 1) << c.folder;
        EXPECT_EQ(count("Imported texture: " + prefix + "logo"), c.imported ? 1 : 0) << c.folder;
        EXPECT_EQ(count("Warning, file not found: " + prefix + "logo"), c.imported ? 0 : 2) << c.folder;
        EXPECT_EQ(count("Warning, file not found: " + prefix + "wall"), c.imported ? 0 : 1) << c.folder;
        // The world row the sector uses and the level material's row.
        zu_tbitmap* wall = row(level, "wall");
        ASSERT_NE(wall, nullptr) << c.folder;
        EXPECT_EQ(wall, level->world->sector[1].scn3d->material[0].bitmap) << c.folder;
        EXPECT_EQ(red(wall, 1, 0), c.imported ? 116 : 17) << c.folder;
        ASSERT_NE(row(level, "logo"), nullptr) << c.folder;
        EXPECT_EQ(zu_material3d_getbitmap(logo), row(level, "logo")) << c.folder;
        EXPECT_STREQ(zu_bitmap_getname(zu_material3d_getbitmap(logo)), "logo") << c.folder;
        EXPECT_EQ(red(zu_material3d_getbitmap(logo), 1, 0), c.imported ? 136 : 18) << c.folder;
        EXPECT_EQ(zu_world3d_getnbmaterial3d(level->world), 3) << c.folder;  // and "nullpicture"
        std::filesystem::remove_all(tmp / "work" / "tex");
        std::filesystem::remove_all(tmp / "outside");
        for (const char* file : {"wall.bpk", "logo.bpk"}) std::filesystem::remove(tmp / "work" / file);
    }
}

// Nothing is resized when the largest size is the width or more, and no
// colour is reduced at 256 colours or more; a smaller size and count resize
// and reduce, dithered when the system field asks for it.
TEST_F(LevelTools, OptimizingTextures)
{
    struct Case {
        const char* what;
        int32_t largest, colors;
        const char* dither;  // the key's value; null: no system field
        int32_t side;
        bool reduced;
    };
    const Case cases[] = {
        {"width is the largest size, 256 colours", 16, 256, nullptr, 16, false},
        {"larger size, more colours", 64, 1000, "1", 16, false},
        {"resized and reduced", 8, 4, "0", 8, true},
        {"resized, reduced and dithered", 8, 4, "1", 8, true},
    };
    std::vector<uint8_t> plain;  // the level bitmap reduced without dithering
    for (const Case& c : cases) {
        release(level);
        level = zu_base_new();
        sector(level, "wall", 1);
        // A soft gradient, where the dither's error moves pixels to other
        // colours.
        zu_tbitmap* soft = zu_bitmap_create("logo", 16, 16, 24);
        for (int32_t i = 0; i < 256; ++i) {
            uint8_t* px = zu_bitmap_getpicture(soft) + i * 3;
            px[0] = uint8_t(2 * (i % 16) + i / 16);
            px[1] = uint8_t(2 * (i / 16));
            px[2] = uint8_t(i % 16);
        }
        zu_tmaterial3d* logo = zu_base_getindexedbitmapmaterial3d(level, zu_base_insertbitmap(level, soft));
        if (c.dither) dithering(c.dither);
        zu_tbitmap* original = zu_bitmap_copy(zu_material3d_getbitmap(logo));
        host::debugClear();
        zu_base_optimizetexture(level, c.largest, c.colors);
        EXPECT_EQ(count("Optimizing world3d textures..."), 1) << c.what;
        EXPECT_EQ(count("Optimizing base textures..."), 1) << c.what;
        EXPECT_EQ(count("logo"), 2) << c.what;  // a world row and a level bitmap
        EXPECT_EQ(count("wall"), 1) << c.what;
        for (zu_tbitmap* b : {row(level, "wall"), zu_material3d_getbitmap(logo)}) {
            EXPECT_EQ(zu_bitmap_getsizex(b), c.side) << c.what;
            EXPECT_EQ(zu_bitmap_getsizey(b), c.side) << c.what;
            if (c.reduced) {
                EXPECT_LE(colours(b), 4) << c.what;
            }
        }
        zu_tbitmap* b = zu_material3d_getbitmap(logo);
        if (!c.reduced) {
            EXPECT_EQ(colours(b), colours(original)) << c.what;
            EXPECT_EQ(0, std::memcmp(zu_bitmap_getpicture(b), zu_bitmap_getpicture(original),
                                     size_t(zu_bitmap_getsize(original))))
                << c.what;
        } else {
            zu_bitmap_crunch(b, 0);
            const std::vector<uint8_t> bytes(zu_bitmap_getpicture(b), zu_bitmap_getpicture(b) + zu_bitmap_getsize(b));
            if (std::string(c.dither) == "0") {
                plain = bytes;
            } else {
                EXPECT_NE(bytes, plain) << c.what;  // the dither moved pixels
            }
        }
        zu_bitmap_free(original);
    }
}

// ---------------------------------------------------------------- animations

class LevelToolsAnim : public LevelTools {
protected:
    static zu_tscn3d* animation(int32_t keys)
    {
        zu_tscn3d* s = zu_scn3d_new();
        for (const char* n : {"lvod0_arm", "lvod0_leg"}) {
            zu_scn3d_insertobj3d(s, n, 0, 0, 0);
            for (int32_t k = 0; k < keys; ++k) {
                const zu_tquaternkey key{static_cast<float>(k), 0, 0, 0, 0, 0, 1};
                zu_obj3d_insertquaternanim(&s->obj3d[s->nbobj3d - 1], k, &key);
            }
        }
        zu_scn3d_updatenbmaxanim(s);
        return s;
    }
    // A model whose skin's level 0 holds "arm" and "leg" at key speeds 256,
    // with animations of the key counts.
    zu_tmodel* animated(const char* name, const std::vector<int32_t>& anims)
    {
        zu_tmodel* m = zu_testlevel_addmodel(level, name);
        m->skin = zu_skin_new();
        zu_tscn3d* top = zu_scn3d_new();
        zu_scn3d_insertobj3d(top, "arm", 0, 0, 0);
        zu_scn3d_insertobj3d(top, "leg", 0, 0, 0);
        m->skin->scn3d[0] = top;
        int32_t i = 0;
        for (const int32_t keys : anims) zu_model_insertanim(m, animation(keys), ("a" + std::to_string(i++)).c_str());
        top->cameraspeed = top->quaternspeed = top->morphspeed = 256;
        return m;
    }
};

// Animations of more than 2 keys and more than the threshold are halved,
// the others warned about; the key speeds of a skin that lost keys halve.
TEST_F(LevelToolsAnim, OptimizingAnimations)
{
    struct Case {
        std::vector<int32_t> keys;
        int32_t threshold;
        std::vector<int32_t> after;
        std::vector<int32_t> warned;
        int32_t speed;
    };
    const Case cases[] = {
        {{2, 8}, 0, {2, 4}, {0}, 128},
        {{2, 8}, 8, {2, 8}, {0, 1}, 256},
        {{3, 9}, 3, {3, 5}, {0}, 128},
        {{3}, 2, {2}, {}, 128},
        {{2, 1}, -5, {2, 1}, {0, 1}, 256},
    };
    for (const Case& c : cases) {
        release(level);
        level = zu_base_new();
        zu_tmodel* m = animated("walker", c.keys);
        zu_testlevel_addmodel(level, "bare");  // no skin: its line only
        host::debugClear();
        zu_base_optimizeanim(level, c.threshold);
        std::vector<int32_t> after;
        for (int32_t a = 0; a < zu_skin_getnbanim(m->skin); ++a) after.push_back(zu_skin_getanimsize(m->skin, a));
        EXPECT_EQ(after, c.after) << c.threshold;
        std::vector<std::string> lines;
        for (const std::string& l : host::debugLines())
            if (l.rfind("Optimizing", 0) == 0 || l.rfind("Warning", 0) == 0 || l == "Operation done") lines.push_back(l);
        std::vector<std::string> expected = {"Optimizing model animation...", "Optimizing model animation: walker"};
        for (int32_t w : c.warned) expected.push_back("Warning, invalid animation optimization found: " + std::to_string(w));
        expected.push_back("Optimizing model animation: bare");
        expected.push_back("Operation done");
        EXPECT_EQ(lines, expected) << c.threshold;
        zu_tscn3d* top = zu_skin_getscn3d(m->skin, 0);
        EXPECT_EQ(top->cameraspeed, c.speed) << c.threshold;
        EXPECT_EQ(top->quaternspeed, c.speed) << c.threshold;
        EXPECT_EQ(top->morphspeed, c.speed) << c.threshold;
    }
    zu_base_optimizeanim(nullptr, 0);
}

// ---------------------------------------------------------------- geometry

// A skin scene's flag word: 0x4, with 0x8 when it has welds or its model
// either geometry flag, and 0x10 with the dynamic-geometry flag; the
// scene's own hierarchy bit stays, the driver option is not read and 0x2
// is not added. New batches in the build mode.
TEST_F(LevelTools, GeneratingGeometrySetsTheSkinFlagWords)
{
    struct Case {
        const char* what;
        uint32_t modelflag;
        bool weld;
        uint32_t flag;
    };
    const Case cases[] = {
        {"plain", 0, false, 0x4},
        {"welded", 0, true, 0xC},
        {"no static geometry", ZU_MODEL_NOSTATICGEOM, false, 0xC},
        {"dynamic geometry", ZU_MODEL_DYNAMICGEOM, false, 0x1C},
        {"dynamic and welded", ZU_MODEL_DYNAMICGEOM, true, 0x1C},
    };
    for (const Case& c : cases) {
        zu_tmodel* m = skinned(level, c.what, "skin");
        m->flag = c.modelflag;
        zu_tskin* skin = m->skin;
        if (c.weld)
            zu_array_insertcelldebug(&skin->nbweld[0], reinterpret_cast<void**>(&skin->weld[0]), sizeof(zu_tskinweld),
                                     0, "test", __LINE__);
        zu_tscn3d* s = zu_skin_getscn3d(skin, 0);
        s->flag = 0x1 | 0x2 | 0x10 | 0x40;
    }
    for (int32_t option : {1, 0}) {
        zu_base_generategeom(level, option);
        for (int32_t i = 0; i < level->nbmodel; ++i) {
            zu_tscn3d* s = zu_skin_getscn3d(level->ptrmodel[i]->skin, 0);
            EXPECT_EQ(zu_scn3d_getflag(s), cases[i].flag | 0x1) << cases[i].what;
            EXPECT_EQ(zu_scn3d_getgeom(s) != nullptr, option != 0) << cases[i].what;
        }
        zu_tscn3d* sectorscene = level->world->sector[0].scn3d;
        EXPECT_EQ(zu_scn3d_getgeom(sectorscene) != nullptr, option != 0);
    }
    zu_base_generategeom(nullptr, 1);
}

// ---------------------------------------------------------------- save-data sequences

class LevelToolsSequence : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_base_new();
        zu_testlevel_addmodel(level, "body");
    }
    void TearDown() override
    {
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        for (zu_tkos* k : classes) zu_kos_freelink(k);
        TwinTest::TearDown();
    }
    // A class counting its "memorycardload" and "memorycardsave" runs and
    // keeping the pointer each was handed.
    zu_tkos* counter(const char* name, bool labels = true)
    {
        zu_kosbuilder b(name);
        b.dimvoid("got").dimint("loads").dimint("saves");
        if (labels) {
            b.label("memorycardload").op("pop", {"got"}).op("add", {"loads", "1"}).op("end", {"0"});
            b.label("memorycardsave").op("pop", {"got"}).op("add", {"saves", "1"}).op("end", {"0"});
        }
        b.label("ten").op("mov", {"loads", "10"}).op("mov", {"saves", "20"}).op("end", {"0"});
        b.label("zero").op("mov", {"loads", "0"}).op("mov", {"saves", "0"}).op("end", {"0"});
        classes.push_back(b.load());
        return classes.back();
    }
    zu_tactor* actor(const char* name, const char* classname)
    {
        zu_tactor* a = zu_testlevel_addactor(level, name, 0);
        zu_actor_setclassname(a, classname);
        return a;
    }
    static int32_t count(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : host::debugLines())
            if (line == text) ++n;
        return n;
    }
    zu_tbase* level = nullptr;
    std::vector<zu_tkos*> classes;
};

// The level class's label, then every actor's in table order, each with the
// data pointer; an actor runs from its cloned variables and saves them
// again; a class without the label and an actor without a class run
// nothing.
TEST_F(LevelToolsSequence, TheMemoryCardLabelsRunWithTheData)
{
    zu_tkos* base = counter("base");
    zu_tkos* guard = counter("guard");
    zu_tkos* mute = counter("mute", false);
    zu_tactor* g1 = actor("g1", "guard");
    actor("g2", "GUARD");
    actor("m", "mute");
    actor("none", "");
    zu_base_install(level);
    ASSERT_EQ(level->kos, base);
    // g1 keeps a snapshot taken at 10 / 20; the class is then reset to 0.
    run(guard, "ten");
    zu_actor_clonevar(g1);
    ASSERT_NE(g1->clonedvar, nullptr);
    zu_kos_clonevar(guard, g1->clonedvar);
    run(guard, "zero");

    struct Case {
        const char* what;
        void (*sequence)(zu_tbase*, void*);
        const char* counted;
        int32_t snapshot;  // g1's after the run
        int32_t shared;    // the class's after g2's run
    };
    const Case cases[] = {
        {"load", zu_base_loadsequence, "loads", 11, 12},
        {"save", zu_base_savesequence, "saves", 21, 22},
    };
    int32_t data[4] = {};
    for (const Case& c : cases) {
        host::debugClear();
        c.sequence(level, data);
        EXPECT_EQ(intof(base, c.counted), 1) << c.what;
        EXPECT_EQ(voidof(base, "got"), data) << c.what;
        EXPECT_EQ(intof(guard, c.counted), c.shared) << c.what;  // g2 ran on what g1 left
        EXPECT_EQ(voidof(guard, "got"), data) << c.what;
        EXPECT_EQ(intof(mute, "loads") + intof(mute, "saves"), 0) << c.what;
        zu_kos_restoreclonedvar(guard, g1->clonedvar);
        EXPECT_EQ(intof(guard, c.counted), c.snapshot) << c.what;
        EXPECT_EQ(count("Kos execution error detected:"), 0) << c.what;
    }
    // Load ran no save label and the other way round.
    EXPECT_EQ(intof(base, "loads"), 1);
    EXPECT_EQ(intof(base, "saves"), 1);

    // Null for either does nothing.
    zu_base_loadsequence(level, nullptr);
    zu_base_savesequence(nullptr, data);
    EXPECT_EQ(intof(base, "loads"), 1);
    EXPECT_EQ(intof(base, "saves"), 1);
}

TEST_F(LevelToolsSequence, ALevelNotInstalledRunsNothing)
{
    zu_tkos* base = counter("base");
    int32_t data = 0;
    host::debugClear();
    zu_base_loadsequence(level, &data);
    zu_base_savesequence(level, &data);
    EXPECT_EQ(count(kNotInstalled), 2);
    EXPECT_EQ(intof(base, "loads"), 0);
    EXPECT_EQ(intof(base, "saves"), 0);
}

}  // namespace
