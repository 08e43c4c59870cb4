// Skins: splitting one scene into levels of detail by name prefixes,
// generating coarser levels by welding, dropping levels, the check's
// clamping, installation with the level-0 tracks lent to the other levels,
// copies, and the world's installed-skin list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "world3d_chunkutil.h"
#include "host/host_debug.h"
#include "zu_chunkbytes.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_install.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_testrecord3d.h"

namespace {

using chunkbytes::logged;

class SkinLod : public World3dTest {
protected:
    void SetUp() override
    {
        World3dTest::SetUp();
        world = keep(zu_world3d_new("w"));
    }
    void TearDown() override
    {
        for (zu_tskin* s : skins) zu_skin_free(world, s);
        skins.clear();
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        World3dTest::TearDown();
    }
    zu_tskin* skin()
    {
        skins.push_back(zu_skin_new());
        return skins.back();
    }
    // A scene of one small textured box per name, each with `keys` keys; not
    // kept (a skin takes it).
    static zu_tscn3d* parts(const std::vector<std::string>& names, int32_t keys = 0)
    {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create("skin", 8, 8, 24), 1);
        float x = 0;
        for (const std::string& n : names) {
            zu_scn3d_createbox(s, n.c_str(), 0, ZU_RENDER_GOUR, 255, 200, 200, 200, x, 0, 0, 1, 1, 1);
            addkeys(&s->obj3d[s->nbobj3d - 1], keys, x);
            x += 4;
        }
        zu_scn3d_updatenbmaxanim(s);
        return s;
    }
    static void addkeys(zu_tobj3d* o, int32_t keys, float base)
    {
        for (int32_t i = 0; i < keys; ++i) {
            const zu_tquaternkey k{base + static_cast<float>(i), 0, 0, 0, 0, 0, 1};
            zu_obj3d_insertquaternanim(o, i, &k);
        }
    }
    static std::vector<std::string> names(zu_tscn3d* s)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; s && i < s->nbobj3d; ++i) out.emplace_back(s->obj3d[i].name);
        return out;
    }
    static zu_tobj3d* named(zu_tscn3d* s, const char* name)
    {
        for (int32_t i = 0; s && i < s->nbobj3d; ++i)
            if (std::string(s->obj3d[i].name) == name) return &s->obj3d[i];
        return nullptr;
    }
    static int32_t faces(zu_tscn3d* s)
    {
        int32_t n = 0;
        for (int32_t i = 0; s && i < s->nbobj3d; ++i) n += s->obj3d[i].nbface;
        return n;
    }
    // A weld row {src, dst} with one link per pair.
    static void weld(zu_tskin* k, int32_t level, int32_t src, int32_t dst, std::vector<zu_tskinweldlink> links)
    {
        auto* row = static_cast<zu_tskinweld*>(zu_array_insertcelldebug(
            &k->nbweld[level], reinterpret_cast<void**>(&k->weld[level]), sizeof(zu_tskinweld), 0, "test", __LINE__));
        row->srcobj3d = src;
        row->dstobj3d = dst;
        for (const zu_tskinweldlink& l : links) {
            if (!row->links) row->links = zu_xarray_newarraydebug(sizeof(zu_tskinweldlink), "test", __LINE__);
            *static_cast<zu_tskinweldlink*>(zu_xarray_insertcellenddebug(row->links, "test", __LINE__)) = l;
        }
    }
    static zu_tskinweldlink link(zu_tskin* k, int32_t level, int32_t row, int32_t n)
    {
        return *static_cast<zu_tskinweldlink*>(zu_xarray_getcell(k->weld[level][row].links, n, 0));
    }
    // A three-level skin: "arm" and "leg" on every level, "hand" on levels 0
    // and 2 only; level 0's objects carry 6 keys.
    zu_tskin* threelevels()
    {
        zu_tskin* k = skin();
        zu_skin_setscn3d(world, k,
                         parts({"lvod0_arm", "lvod0_leg", "lvod0_hand", "lvod1_arm", "lvod1_leg", "lvod2_arm",
                                "lvod2_leg", "lvod2_hand"}));
        for (int32_t i = 0; i < k->scn3d[0]->nbobj3d; ++i) addkeys(&k->scn3d[0]->obj3d[i], 6, float(10 * i));
        zu_scn3d_updatenbmaxanim(k->scn3d[0]);
        return k;
    }
    zu_tworld3d* world = nullptr;
    std::vector<zu_tskin*> skins;
};

// ---- splitting by prefixes ----

struct SplitCase {
    const char* what;
    std::vector<std::string> objects;
    std::vector<std::vector<std::string>> levels;  // the names of each level that exists
};

TEST_F(SkinLod, SplittingByPrefixes)
{
    const SplitCase cases[] = {
        {"prefixes in capitals are found and removed",
         {"LVOD0_body", "Weld0_neck", "mrph0_face", "lvod1_BODY", "lvod2_body"},
         {{"body", "neck", "face"}, {"BODY"}, {"body"}}},
        {"only level-1 parts: the scene is level 0 whole",
         {"lvod1_a", "lvod1_b"},
         {{"lvod1_a", "lvod1_b"}}},
        {"levels 0 and 2 without 1: level 0 only", {"lvod0_a", "lvod2_a"}, {{"a"}}},
        {"unprefixed objects are dropped from the levels", {"lvod0_a", "other", "lvod1_a"}, {{"a"}, {"a"}}},
        {"a name of the prefix alone", {"lvod0_", "lvod0"}, {{""}}},
    };
    for (const SplitCase& c : cases) {
        zu_tskin* k = skin();
        zu_skin_setscn3d(world, k, parts(c.objects, 4));
        for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
            zu_tscn3d* s = zu_skin_getscn3d(k, level);
            if (size_t(level) >= c.levels.size()) {
                EXPECT_EQ(s, nullptr) << c.what << " level " << level;
                continue;
            }
            ASSERT_NE(s, nullptr) << c.what << " level " << level;
            EXPECT_EQ(names(s), c.levels[size_t(level)]) << c.what << " level " << level;
            // Registered with the world (its rows point at the world's
            // bitmap), and without animation.
            EXPECT_TRUE(k->registered & (1u << level)) << c.what;
            ASSERT_EQ(s->nbmaterial, 1) << c.what;
            EXPECT_EQ(s->material[0].bitmap, world->material[0].bitmap) << c.what;
            EXPECT_EQ(s->nbkeymax, 0) << c.what;
            for (int32_t i = 0; i < s->nbobj3d; ++i) EXPECT_EQ(s->obj3d[i].nbquaternkey, 0) << c.what;
        }
        EXPECT_EQ(k->registered >> c.levels.size(), 0u) << c.what;
    }
    EXPECT_EQ(world->nbmaterial, 1);
}

// The scene is taken whatever happens: a skin that has level 0 already, a
// missing world or skin free it (nothing is leaked, which the sanitizer
// would report); a null scene is nothing.
TEST_F(SkinLod, ASplitThatCannotTakeTheSceneFreesIt)
{
    zu_tskin* k = skin();
    zu_skin_setscn3d(world, k, parts({"lvod0_a"}));
    zu_tscn3d* before = k->scn3d[0];
    zu_skin_setscn3d(world, k, parts({"lvod0_b"}));
    EXPECT_EQ(k->scn3d[0], before);
    EXPECT_EQ(names(k->scn3d[0]), std::vector<std::string>{"a"});
    zu_skin_setscn3d(nullptr, skin(), parts({"lvod0_a"}));
    zu_skin_setscn3d(world, nullptr, parts({"lvod0_a"}));
    zu_skin_setscn3d(world, k, nullptr);
    zu_skin_generatelod(nullptr, world, parts({"a"}));
    zu_skin_generatelod(skin(), nullptr, parts({"a"}));
    zu_skin_generatelod(k, world, nullptr);
}

// ---- dropping levels ----

TEST_F(SkinLod, DroppingALevelMovesTheHigherOnesDown)
{
    zu_tskin* k = threelevels();
    weld(k, 0, 0, 1, {{1, 2}});
    weld(k, 1, 1, 0, {{3, 4}});
    weld(k, 2, 2, 0, {{5, 6}});
    zu_tscn3d* level0 = k->scn3d[0];
    zu_tscn3d* level2 = k->scn3d[2];
    zu_tskinweld* weld2 = k->weld[2];

    // Outside 0 .. 2, or without world: nothing.
    for (int32_t level : {3, -1}) zu_skin_freelod(world, k, level);
    zu_skin_freelod(nullptr, k, 1);
    EXPECT_NE(k->scn3d[2], nullptr);

    zu_skin_freelod(world, k, 1);
    EXPECT_EQ(k->scn3d[0], level0);
    EXPECT_EQ(k->scn3d[1], level2);
    EXPECT_EQ(k->scn3d[2], nullptr);
    EXPECT_EQ(k->nbweld[1], 1);
    EXPECT_EQ(k->weld[1], weld2);
    EXPECT_EQ(link(k, 1, 0, 0).srcvertex, 5);
    EXPECT_EQ(k->nbweld[2], 0);
    EXPECT_EQ(k->weld[2], nullptr);
    EXPECT_EQ(k->registered, 0x3u);

    // Level 2 is empty now: dropping it does nothing.
    zu_skin_freelod(world, k, 2);
    EXPECT_EQ(k->scn3d[1], level2);
}

// Dropping level 0 gives its tracks to the level-1 objects of the same name,
// which own them afterwards; level 0 without level 1 takes everything.
TEST_F(SkinLod, DroppingLevelZeroGivesItsTracksUp)
{
    zu_tskin* k = threelevels();
    zu_tquaternkey* arm = named(k->scn3d[0], "arm")->quaternkey;
    zu_tscn3d* level1 = k->scn3d[1];
    zu_skin_freelod(world, k, 0);
    ASSERT_EQ(k->scn3d[0], level1);
    zu_tobj3d* a = named(k->scn3d[0], "arm");
    EXPECT_EQ(a->quaternkey, arm);
    EXPECT_EQ(a->nbquaternkey, 6);
    EXPECT_EQ(a->quaternkeyborrowed, 0);
    EXPECT_EQ(k->scn3d[0]->nbkeymax, 6);
    EXPECT_EQ(k->registered, 0x3u);

    zu_skin_freelod(world, k, 0);
    zu_skin_freelod(world, k, 0);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) EXPECT_EQ(k->scn3d[level], nullptr);
    EXPECT_EQ(k->registered, 0u);
}

// While installed, level 2's "hand" borrows level 0's keys and level 1 has
// no "hand" to take them: dropping level 0 gives the borrowed track back
// before the keys go (the sanitizer would see a read after the free).
TEST_F(SkinLod, DroppingLevelZeroWhileInstalledLeavesNoBorrowedKeysBehind)
{
    zu_tskin* k = threelevels();
    zu_testrecord3d_setup(64, 48, 0, 64);
    zu_world3d_install(world);
    zu_skin_install(world, k);
    ASSERT_EQ(named(k->scn3d[2], "hand")->quaternkey, named(k->scn3d[0], "hand")->quaternkey);
    zu_skin_freelod(world, k, 0);
    zu_tobj3d* hand = named(k->scn3d[1], "hand");
    EXPECT_EQ(hand->nbquaternkey, 0);
    EXPECT_EQ(hand->quaternkey, nullptr);
    // The arms keep the keys, now level 1's (the new level 0's) own.
    EXPECT_EQ(named(k->scn3d[1], "arm")->quaternkey, named(k->scn3d[0], "arm")->quaternkey);
    EXPECT_EQ(named(k->scn3d[1], "arm")->quaternkey[5].posx, 5.0f);
    // The dropped scene left the installed-skin list.
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 2);
    zu_skin_uninstall(world, k);
    zu_world3d_uninstall(world);
}

// ---- the check ----

TEST_F(SkinLod, TheCheckClampsWeldReferences)
{
    zu_tskin* k = skin();
    std::vector<std::string> ten;
    for (int32_t i = 0; i < 10; ++i) ten.push_back("part" + std::to_string(i));
    zu_skin_setscn3d(world, k, parts(ten));
    ASSERT_EQ(k->scn3d[0]->nbobj3d, 10);
    const int32_t points = k->scn3d[0]->obj3d[9].nbpoint;
    weld(k, 0, 12, -3, {{100, -1}, {2, 7}});
    zu_skin_check(nullptr);
    zu_skin_check(skin());  // no level 0
    zu_skin_check(k);
    EXPECT_EQ(k->weld[0][0].srcobj3d, 9);
    EXPECT_EQ(k->weld[0][0].dstobj3d, 0);
    EXPECT_EQ(link(k, 0, 0, 0).srcvertex, points - 1);
    EXPECT_EQ(link(k, 0, 0, 0).dstvertex, 0);
    EXPECT_EQ(link(k, 0, 0, 1).srcvertex, 2);
    EXPECT_EQ(link(k, 0, 0, 1).dstvertex, 7);
    EXPECT_EQ(zu_xarray_getnbcell(k->weld[0][0].links), 2);  // nothing removed
}

// ---- generating levels ----

// 1,000 separate triangles in ten objects, a hundred each of the edge
// lengths 0.5, 1.5, .. 9.5, far apart: a triangle goes when the welding size
// passes its edge, so the first copy stops at size 5 with 500 faces and the
// second, going on from there, at size 8 with 200.
TEST_F(SkinLod, GeneratingHalvesAndQuartersTheFaces)
{
    useweldingsize("32");
    zu_tscn3d* s = zu_scn3d_new();
    for (int32_t j = 0; j < 10; ++j) {
        zu_tobj3d* o = object(s, ("mesh" + std::to_string(j)).c_str());
        for (int32_t t = 0; t < 100; ++t) {
            const float e = static_cast<float>(t % 10) + 0.5f;
            const float x = 30.0f * static_cast<float>(t), y = 30.0f * static_cast<float>(j);
            const uint32_t p = static_cast<uint32_t>(o->nbpoint);
            zu_obj3d_insertpoint(o, x, y, 0);
            zu_obj3d_insertpoint(o, x + e, y, 0);
            zu_obj3d_insertpoint(o, x, y + e, 0);
            polygon(o, {p, p + 1, p + 2});
        }
    }
    ASSERT_EQ(faces(s), 1000);
    zu_tskin* k = skin();
    zu_skin_generatelod(k, world, s);
    ASSERT_NE(k->scn3d[2], nullptr);
    EXPECT_EQ(faces(k->scn3d[0]), 1000);
    EXPECT_EQ(faces(k->scn3d[1]), 500);
    EXPECT_EQ(faces(k->scn3d[2]), 200);
    // Unprefixed names are kept whole on every level.
    EXPECT_NE(named(k->scn3d[0], "mesh3"), nullptr);
    EXPECT_NE(named(k->scn3d[1], "mesh3"), nullptr);
    EXPECT_EQ(zu_eng3d_getweldingsize(), 0.125f);
    EXPECT_FALSE(logged("zu_skin_generatelod() warning"));
}

// A scene that already names levels 1 or 2 is split as it is.
TEST_F(SkinLod, GeneratingFromNamedLevelsSplitsDirectly)
{
    zu_tskin* k = skin();
    zu_skin_generatelod(k, world, parts({"lvod0_a", "weld0_b", "lvod1_a"}));
    EXPECT_EQ(names(k->scn3d[0]), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(k->scn3d[1]), std::vector<std::string>{"a"});
    EXPECT_EQ(k->scn3d[2], nullptr);
}

// Points that never weld: welding stops with a console line once the size
// has passed the diagonal of the finite points, or the renderer's largest
// size, instead of going on for ever; the levels are made all the same.
TEST_F(SkinLod, GeneratingStopsWhenWeldingCannotJoinMore)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> corners;  // three points per triangle
    } cases[] = {
        {"points not a number", {nan, 0, 0, 1, nan, 0, 0, 0, nan, nan, nan, nan, 5, 5, nan, nan, 5, 5}},
        {"infinite points", {inf, 0, 0, -inf, 0, 0, 0, inf, 0, 0, 0, inf, 0, 0, -inf, 1, 1, 1}},
        {"edges longer than the largest size",
         {0, 0, 0, 300, 0, 0, 0, 300, 0, 1000, 0, 0, 1300, 0, 0, 1000, 300, 0}},
    };
    for (const Case& c : cases) {
        useweldingsize("32");
        host::debugClear();
        zu_tscn3d* s = zu_scn3d_new();
        zu_tobj3d* o = object(s, "part");
        const size_t n = c.corners.size() / 3;
        for (size_t i = 0; i < n; ++i) zu_obj3d_insertpoint(o, c.corners[3 * i], c.corners[3 * i + 1], c.corners[3 * i + 2]);
        for (uint32_t t = 0; t < n / 3; ++t) polygon(o, {3 * t, 3 * t + 1, 3 * t + 2});
        const int32_t total = faces(s);
        zu_tskin* k = skin();
        zu_skin_generatelod(k, world, s);
        EXPECT_TRUE(logged("zu_skin_generatelod() warning, the faces cannot be welded down any further!")) << c.what;
        EXPECT_EQ(faces(k->scn3d[0]), total) << c.what;
        EXPECT_EQ(faces(k->scn3d[1]), total) << c.what;
        EXPECT_EQ(faces(k->scn3d[2]), total) << c.what;
        EXPECT_EQ(zu_eng3d_getweldingsize(), 0.125f) << c.what;
    }
}

// ---- installation ----

// Installed, levels 1 and 2 borrow the level-0 tracks by name (an object
// without a match keeps its own); uninstalled, they hold none, and level 0
// still owns its keys. Freeing the skin afterwards frees each track once.
TEST_F(SkinLod, InstallationLendsTheLevelZeroTracks)
{
    zu_tskin* k = threelevels();
    zu_testrecord3d_setup(64, 48, 0, 64);
    zu_world3d_install(world);
    zu_skin_install(world, k);
    for (int32_t level = 1; level < ZU_SKIN_NBLOD; ++level) {
        zu_tscn3d* s = k->scn3d[level];
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            zu_tobj3d* top = named(k->scn3d[0], s->obj3d[i].name);
            EXPECT_EQ(s->obj3d[i].quaternkey, top->quaternkey) << level << s->obj3d[i].name;
            EXPECT_EQ(s->obj3d[i].nbquaternkey, 6);
            EXPECT_TRUE(s->obj3d[i].quaternkeyborrowed);
        }
        EXPECT_EQ(s->nbkeymax, 6);
    }
    // Every level's scene in the installed-skin list, newest first.
    ASSERT_EQ(zu_xarray_getnbcell(world->skin), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*static_cast<zu_tscn3d**>(zu_xarray_getcell(world->skin, i, 0)), k->scn3d[2 - i]);

    zu_skin_uninstall(world, k);
    for (int32_t level = 1; level < ZU_SKIN_NBLOD; ++level)
        for (int32_t i = 0; i < k->scn3d[level]->nbobj3d; ++i) {
            EXPECT_EQ(k->scn3d[level]->obj3d[i].quaternkey, nullptr);
            EXPECT_EQ(k->scn3d[level]->obj3d[i].nbquaternkey, 0);
        }
    EXPECT_EQ(k->scn3d[1]->nbkeymax, 0);
    EXPECT_EQ(named(k->scn3d[0], "arm")->nbquaternkey, 6);
    EXPECT_FALSE(named(k->scn3d[0], "arm")->quaternkeyborrowed);
    // Uninstalled, the scenes stay in the list until the world's uninstall.
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 3);
    zu_world3d_uninstall(world);
    // Null arguments do nothing.
    zu_skin_install(nullptr, k);
    zu_skin_install(world, nullptr);
    zu_skin_uninstall(nullptr, k);
    zu_skin_uninstall(world, nullptr);
}

// An object of levels 1 or 2 without a level-0 match keeps its own keys.
TEST_F(SkinLod, AnUnmatchedObjectKeepsItsOwnTrack)
{
    zu_tskin* k = skin();
    zu_skin_setscn3d(world, k, parts({"lvod0_arm", "lvod1_arm", "lvod1_tail"}));
    addkeys(&k->scn3d[0]->obj3d[0], 4, 0);
    zu_tobj3d* tail = named(k->scn3d[1], "tail");
    addkeys(tail, 3, 50);
    zu_tquaternkey* keys = tail->quaternkey;
    zu_world3d_install(world);
    zu_skin_install(world, k);
    EXPECT_EQ(tail->quaternkey, keys);
    EXPECT_FALSE(tail->quaternkeyborrowed);
    EXPECT_EQ(k->scn3d[1]->nbkeymax, 4);
    zu_skin_uninstall(world, k);
    EXPECT_EQ(tail->quaternkey, nullptr);  // freed, as the level holds no track uninstalled
    zu_world3d_uninstall(world);
}

// ---- the world's installed-skin list ----

// An uninstalled skin scene stays listed and is bound again by the next
// material load; a scene deleted through the world leaves the list, so the
// next load does not read it once freed.
TEST_F(SkinLod, TheInstalledSkinList)
{
    zu_tskin* k = threelevels();
    k->scn3d[0]->flag = ZU_SCN3D_HIERARCHY | 0x8;
    zu_testrecord3d_setup(64, 48, 0, 64);
    zu_world3d_install(world);
    zu_world3d_installskin(world, k, 0);
    zu_world3d_installskin(world, k, 5);        // no scene: nothing
    zu_world3d_installskin(world, nullptr, 0);  // likewise
    zu_world3d_installskin(nullptr, k, 0);
    ASSERT_EQ(zu_xarray_getnbcell(world->skin), 1);
    zu_world3d_uninstallskin(world, k, 0);
    EXPECT_EQ(k->scn3d[0]->flag, uint32_t(ZU_SCN3D_HIERARCHY));
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 1);
    zu_world3d_installmaterial3d(world);
    EXPECT_EQ(k->scn3d[0]->material[0].handle3d, world->material[0].handle3d);
    zu_world3d_uninstallmaterial3d(world);

    zu_skin_install(world, k);
    ASSERT_EQ(zu_xarray_getnbcell(world->skin), 4);
    zu_skin_uninstall(world, k);
    zu_skin_freelod(world, k, 2);
    zu_world3d_deletescn3d(world, nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 3);  // level 0 twice, level 1
    zu_skin_freescn3d(world, k);
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 0);
    zu_world3d_installmaterial3d(world);
    zu_world3d_uninstallmaterial3d(world);
    zu_world3d_uninstall(world);
}

// A skin released with its world leaves no freed scene in the list.
TEST_F(SkinLod, ASkinReleasedWithItsWorldLeavesTheList)
{
    zu_tskin* k = zu_skin_new();
    zu_skin_setscn3d(world, k, parts({"lvod0_a", "lvod1_a"}));
    zu_world3d_install(world);
    zu_skin_install(world, k);
    zu_skin_uninstall(world, k);
    zu_skin_free(world, k);
    EXPECT_EQ(zu_xarray_getnbcell(world->skin), 0);
    zu_world3d_uninstall(world);
}

// ---- copies and release without a world ----

TEST_F(SkinLod, ACopyIsDeepAndUnregistered)
{
    zu_tskin* k = threelevels();
    weld(k, 1, 1, 0, {{3, 4}, {5, 6}});
    zu_array_createdebug(&k->nbanim, reinterpret_cast<void**>(&k->anim), sizeof(zu_tskinanim), 2, "test", __LINE__);
    zu_str_copy(k->anim[1].name, "wave");
    k->anim[1].size = 3;
    k->ref = 2;
    k->facade = k;
    zu_world3d_install(world);
    zu_skin_install(world, k);

    zu_tskin* c = zu_skin_copy(k);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ref, 0);
    EXPECT_EQ(c->facade, nullptr);
    EXPECT_EQ(c->registered, 0u);
    EXPECT_EQ(c->lender, nullptr);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        ASSERT_NE(c->scn3d[level], nullptr);
        EXPECT_NE(c->scn3d[level], k->scn3d[level]);
        EXPECT_EQ(names(c->scn3d[level]), names(k->scn3d[level]));
        EXPECT_NE(c->scn3d[level]->material[0].bitmap, world->material[0].bitmap);
    }
    // Level 0's keys are the copy's own; levels 1 and 2 hold none, as in a
    // skin not installed.
    zu_tobj3d* arm = named(c->scn3d[0], "arm");
    EXPECT_NE(arm->quaternkey, named(k->scn3d[0], "arm")->quaternkey);
    EXPECT_EQ(arm->quaternkey[5].posx, 5.0f);
    EXPECT_EQ(named(c->scn3d[1], "arm")->quaternkey, nullptr);
    ASSERT_EQ(c->nbweld[1], 1);
    EXPECT_NE(c->weld[1], k->weld[1]);
    EXPECT_NE(c->weld[1][0].links, k->weld[1][0].links);
    EXPECT_EQ(link(c, 1, 0, 1).dstvertex, 6);
    ASSERT_EQ(c->nbanim, 2);
    EXPECT_NE(c->anim, k->anim);
    EXPECT_STREQ(c->anim[1].name, "wave");
    EXPECT_EQ(zu_skin_copy(nullptr), nullptr);

    // Without a world the copy's scenes are its own and go with it, while
    // the registered scenes of a skin stay (their world deletes them).
    zu_skin_free(nullptr, c);
    zu_skin_uninstall(world, k);
    zu_world3d_uninstall(world);
    zu_tscn3d* kept[ZU_SKIN_NBLOD];
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) kept[level] = k->scn3d[level];
    k->ref = 0;
    skins.clear();
    zu_skin_free(nullptr, k);
    for (zu_tscn3d* s : kept) {
        EXPECT_EQ(s->material[0].bitmap, world->material[0].bitmap);
        zu_world3d_deletescn3d(world, s);
    }
}

// A copy of a skin that shares another's animations borrows the same keys
// and joins the lender's borrowers.
TEST_F(SkinLod, ACopyOfABorrowerBorrowsToo)
{
    zu_tskin* lender = threelevels();
    zu_tskin* b = skin();
    zu_skin_setscn3d(world, b, parts({"lvod0_arm", "lvod0_leg"}));
    // Shared by hand: b's objects borrow the lender's level-0 tracks.
    for (int32_t i = 0; i < b->scn3d[0]->nbobj3d; ++i)
        zu_obj3d_lendquaternanim(&b->scn3d[0]->obj3d[i], named(lender->scn3d[0], b->scn3d[0]->obj3d[i].name));
    b->flag |= ZU_SKIN_CLONED;
    b->lender = lender;
    zu_array_insertarraydebug(&lender->nbborrower, reinterpret_cast<void**>(&lender->borrower), sizeof(zu_tskin*), 0,
                              1, &b, "test", __LINE__);

    zu_tskin* c = zu_skin_copy(b);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->flag, uint32_t(ZU_SKIN_CLONED));
    EXPECT_EQ(c->lender, lender);
    ASSERT_EQ(lender->nbborrower, 2);
    EXPECT_EQ(lender->borrower[1], c);
    zu_tobj3d* arm = named(c->scn3d[0], "arm");
    EXPECT_EQ(arm->quaternkey, named(lender->scn3d[0], "arm")->quaternkey);
    EXPECT_TRUE(arm->quaternkeyborrowed);

    // Given back by hand, so that the release order does not matter here.
    for (zu_tskin* s : {b, c}) {
        for (int32_t i = 0; i < s->scn3d[0]->nbobj3d; ++i) zu_obj3d_returnquaternanim(&s->scn3d[0]->obj3d[i]);
        s->flag = 0;
        s->lender = nullptr;
    }
    zu_array_freedebug(&lender->nbborrower, reinterpret_cast<void**>(&lender->borrower), "test", __LINE__);
    zu_skin_free(nullptr, c);
}

}  // namespace
