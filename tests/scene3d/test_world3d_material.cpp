// The world's shared material list: one row per bitmap name whatever its
// case, single materials inserted, updated and deleted, the purge, the sort
// and its switch, loading and binding by bitmap pointer, and the
// installation of the sector scenes; the record's release and sector index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world3d_chunkutil.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_life.h"
#include "zu_screen.h"
#include "zu_testrecord3d.h"
#include "zu_xarray.h"

namespace {

std::vector<std::string> names(zu_tworld3d* w)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < w->nbmaterial; ++i) out.emplace_back(zu_bitmap_getname(w->material[i].bitmap));
    return out;
}

int32_t s_dropped = 0;
void dropfacade(void*, zu_tmaterial3d*) { ++s_dropped; }

class WorldMaterial : public World3dTest {
protected:
    void SetUp() override
    {
        World3dTest::SetUp();
        s_dropped = 0;
    }
    void TearDown() override
    {
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        World3dTest::TearDown();
    }
};

TEST_F(WorldMaterial, BitmapsDifferingInCaseShareARow)
{
    zu_tworld3d* w = keep(zu_world3d_new("w"));
    appendsector(w, room("sector_a", "Stone", 0));
    appendsector(w, room("sector_b", "STONE", 8));
    EXPECT_EQ(zu_world3d_getnbmaterial3d(w), 1);
    zu_tbitmap* shared = w->material[0].bitmap;
    EXPECT_EQ(w->sector[0].scn3d->material[0].bitmap, shared);
    EXPECT_EQ(w->sector[1].scn3d->material[0].bitmap, shared);
    EXPECT_EQ(zu_world3d_getnamedmaterial3d(w, "stone"), &w->material[0]);
    EXPECT_EQ(zu_world3d_getnamedmaterial3dindex(w, "sTONE"), 0);
    EXPECT_EQ(zu_world3d_getnamedmaterial3dindex(w, "wood"), -1);
    EXPECT_EQ(zu_world3d_getnamedmaterial3d(w, "wood"), nullptr);
    EXPECT_EQ(zu_world3d_getnamedmaterial3dindex(nullptr, "stone"), -1);
}

TEST_F(WorldMaterial, InsertingAnExistingAndANewName)
{
    zu_tworld3d* w = tworooms();  // "Stone", "wood"
    for (int32_t i = 0; i < 2; ++i) zu_material3d_setparentclass(&w->material[i], &s_dropped, dropfacade);

    // A name present: that row's index, the count kept, its facade kept; the
    // settings merged and the caller's material pointed at the row's bitmap.
    zu_tmaterial3d present{};
    present.bitmap = zu_bitmap_create("WOOD", 8, 8, 24);
    present.animspeed = 77;
    EXPECT_EQ(zu_world3d_insertmaterial3d(w, &present), 1);
    EXPECT_EQ(w->nbmaterial, 2);
    EXPECT_EQ(s_dropped, 0);
    EXPECT_EQ(present.bitmap, w->material[1].bitmap);
    EXPECT_EQ(w->material[1].animspeed, 77);
    // Inserted a second time, it keeps the shared bitmap.
    EXPECT_EQ(zu_world3d_insertmaterial3d(w, &present), 1);
    EXPECT_EQ(present.bitmap, w->material[1].bitmap);

    // A new name: count - 1, every earlier row's facade released first.
    zu_tmaterial3d* added = zu_material3d_new();
    added->bitmap = zu_bitmap_create("glyphs", 8, 8, 24);
    EXPECT_EQ(zu_world3d_insertmaterial3d(w, added), 2);
    EXPECT_EQ(s_dropped, 2);
    EXPECT_EQ(w->material[0].owner, nullptr);
    // (A merge gives the row's bitmap the merged one's name too.)
    EXPECT_EQ(names(w), (std::vector<std::string>{"Stone", "WOOD", "glyphs"}));
    EXPECT_EQ(added->bitmap, w->material[2].bitmap);

    // Deleting it frees the caller's record only: row and bitmap stay.
    zu_world3d_deletematerial3d(w, added);
    EXPECT_EQ(names(w), (std::vector<std::string>{"Stone", "WOOD", "glyphs"}));

    // No bitmap, no world: nothing.
    zu_tmaterial3d bare{};
    EXPECT_EQ(zu_world3d_insertmaterial3d(w, &bare), 0);
    EXPECT_EQ(zu_world3d_insertmaterial3d(nullptr, &present), 0);
    zu_world3d_deletematerial3d(w, &bare);
    EXPECT_EQ(w->nbmaterial, 3);
}

TEST_F(WorldMaterial, UpdateMergesSettingsIntoTheRowOfItsName)
{
    zu_tworld3d* w = tworooms();
    zu_tmaterial3d level{};
    level.bitmap = zu_bitmap_create("stone", 8, 8, 24);
    level.animtype = ZU_MATERIAL3D_ANIMSCROLL;
    level.animspeed = 300;
    zu_world3d_updatematerial3d(w, &level);
    EXPECT_EQ(w->material[0].animtype, ZU_MATERIAL3D_ANIMSCROLL);
    EXPECT_EQ(w->material[0].animspeed, 300);
    // The caller keeps its own bitmap; the row keeps its record.
    EXPECT_NE(level.bitmap, w->material[0].bitmap);
    // A name not in the list changes nothing.
    zu_tmaterial3d other{};
    other.bitmap = zu_bitmap_create("brick", 8, 8, 24);
    other.animspeed = 5;
    zu_world3d_updatematerial3d(w, &other);
    EXPECT_EQ(names(w), (std::vector<std::string>{"stone", "wood"}));
    // A sector scene updated again: its rows already share the bitmaps.
    w->sector[1].scn3d->material[0].animspeed = 9;
    zu_world3d_updatescn3d(w, w->sector[1].scn3d);
    EXPECT_EQ(w->material[1].animspeed, 9);
    EXPECT_EQ(w->sector[1].scn3d->material[0].bitmap, w->material[1].bitmap);
    zu_bitmap_free(level.bitmap);
    zu_bitmap_free(other.bitmap);
}

TEST_F(WorldMaterial, PurgeKeepsWhatTheSectorScenesUse)
{
    zu_tworld3d* w = tworooms();
    zu_tmaterial3d extra{};
    extra.bitmap = zu_bitmap_create("extra", 8, 8, 24);
    zu_world3d_insertmaterial3d(w, &extra);
    zu_material3d_setparentclass(&w->material[0], &s_dropped, dropfacade);
    zu_tbitmap* stone = w->material[0].bitmap;
    zu_world3d_purgematerial3d(w);
    EXPECT_EQ(s_dropped, 1);
    EXPECT_EQ(names(w), (std::vector<std::string>{"Stone", "wood"}));
    EXPECT_EQ(w->material[0].bitmap, stone);
    EXPECT_EQ(w->sector[0].scn3d->material[0].bitmap, stone);
    // The dropped row's bitmap went with its row (the teardown's release
    // would find a second one).
}

// The purge releases the bitmap of every row it drops, once, whoever
// inserted it; the sector scenes' bitmaps become the new rows', and a
// scene of the installed-skin list keeps the one it uses as its own.
int32_t s_released = 0;
void countrelease(void*) { ++s_released; }

TEST_F(WorldMaterial, PurgeReleasesTheBitmapsOfTheRowsItDrops)
{
    zu_tworld3d* w = tworooms();  // "Stone", "wood"
    s_released = 0;
    zu_tmaterial3d* glyphs = zu_material3d_new();
    glyphs->bitmap = zu_bitmap_create("glyphs", 8, 8, 24);
    zu_world3d_insertmaterial3d(w, glyphs);
    zu_tmaterial3d* logo = zu_material3d_new();
    logo->bitmap = zu_bitmap_create("logo", 8, 8, 24);
    zu_world3d_insertmaterial3d(w, logo);
    zu_tscn3d* skin = zu_scn3d_new();  // a skin's scene in the installed-skin list
    zu_scn3d_insertmaterial3d(skin, zu_bitmap_create("cloth", 8, 8, 24), 1);
    zu_world3d_insertscn3d(w, skin);
    w->skin = zu_xarray_newarraydebug(int32_t(sizeof(zu_tscn3d*)), "test", __LINE__);
    *static_cast<zu_tscn3d**>(zu_xarray_insertcellfirstdebug(w->skin, "test", __LINE__)) = skin;
    ASSERT_EQ(names(w), (std::vector<std::string>{"Stone", "wood", "glyphs", "logo", "cloth"}));
    for (int32_t i = 0; i < w->nbmaterial; ++i) zu_bitmap_setparentclass(w->material[i].bitmap, &s_released, countrelease);
    zu_tbitmap* cloth = w->material[4].bitmap;
    // The callers give their materials back; the rows and bitmaps stay.
    zu_world3d_deletematerial3d(w, glyphs);
    zu_world3d_deletematerial3d(w, logo);
    EXPECT_EQ(s_released, 0);

    zu_world3d_purgematerial3d(w);
    EXPECT_EQ(names(w), (std::vector<std::string>{"Stone", "wood"}));
    EXPECT_EQ(s_released, 2);  // glyphs and logo
    EXPECT_EQ(skin->material[0].bitmap, cloth);
    // Purged again: nothing more to release.
    zu_world3d_purgematerial3d(w);
    EXPECT_EQ(s_released, 2);
    zu_world3d_deletescn3d(w, skin);  // the scene's own bitmap goes with it
    EXPECT_EQ(s_released, 3);
}

TEST_F(WorldMaterial, SortingAndItsSwitch)
{
    zu_tworld3d* w = keep(zu_world3d_new("w"));
    appendsector(w, room("sector_a", "wood", 0));
    appendsector(w, room("sector_b", "Brick", 8));
    appendsector(w, room("sector_c", "stone", 16));
    zu_testrecord3d_setup(64, 48, 0, 64);
    // Switched off: loaded in insertion order.
    w->flag |= ZU_WORLD3D_NOMATERIALSORT;
    zu_world3d_installmaterial3d(w);
    EXPECT_EQ(names(w), (std::vector<std::string>{"wood", "Brick", "stone"}));
    EXPECT_EQ(ptr_teng3d.material, w->material);
    EXPECT_EQ(ptr_teng3d.nbmaterial, 3);
    EXPECT_TRUE(w->flag & ZU_WORLD3D_MATERIALINSTALLED);
    zu_world3d_uninstallmaterial3d(w);
    EXPECT_FALSE(w->flag & ZU_WORLD3D_MATERIALINSTALLED);
    EXPECT_EQ(ptr_teng3d.material, nullptr);
    // On: by name without regard to case.
    w->flag &= ~ZU_WORLD3D_NOMATERIALSORT;
    zu_world3d_sortmaterial3d(w);
    EXPECT_EQ(names(w), (std::vector<std::string>{"Brick", "stone", "wood"}));
    EXPECT_EQ(zu_world3d_getmaterial3dindex(w, zu_world3d_getnamedmaterial3d(w, "wood")), 2);
}

TEST_F(WorldMaterial, ScenesAreBoundByBitmapPointer)
{
    zu_tworld3d* w = keep(zu_world3d_new("w"));
    appendsector(w, room("sector_a", "wood", 0));
    appendsector(w, room("sector_b", "Brick", 8));
    // A second material of sector B whose bitmap has no world row.
    zu_tscn3d* b = w->sector[1].scn3d;
    zu_scn3d_insertmaterial3d(b, zu_bitmap_create("own", 8, 8, 24), 1);
    zu_testrecord3d_setup(64, 48, 0, 64);
    zu_world3d_install(w);
    b->material[1].handle3dindex = 77;
    zu_world3d_installmaterial3d(w);  // sorted: Brick, wood
    EXPECT_EQ(names(w), (std::vector<std::string>{"Brick", "wood"}));
    for (int32_t i = 0; i < 2; ++i) {
        const zu_tmaterial3d& row = *zu_world3d_getnamedmaterial3d(w, i ? "brick" : "wood");
        const zu_tmaterial3d& m = w->sector[i].scn3d->material[0];
        EXPECT_NE(row.handle3d, nullptr);
        EXPECT_EQ(m.handle3d, row.handle3d) << i;
        EXPECT_EQ(m.handle3dindex, row.handle3dindex) << i;
    }
    EXPECT_NE(w->material[0].handle3d, w->material[1].handle3d);
    EXPECT_EQ(b->material[1].handle3dindex, 77);
    EXPECT_EQ(b->material[1].handle3d, nullptr);
    zu_world3d_uninstallmaterial3d(w);
    zu_world3d_uninstall(w);
    zu_scn3d_deletematerial3d(b, 1);
}

TEST_F(WorldMaterial, InstallingTheSectorScenes)
{
    zu_tworld3d* w = tworooms();
    w->flag |= ZU_WORLD3D_NOSTATICGEOM;
    w->sector[0].scn3d->flag |= ZU_SCN3D_HIERARCHY | ZU_SCN3D_SCENEMATRIX;
    zu_testrecord3d_setup(64, 48, 0, 64);
    zu_world3d_install(w);
    EXPECT_TRUE(w->flag & ZU_WORLD3D_INSTALLED);
    ASSERT_NE(w->skin, nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(w->skin), 0);
    // Materials left to the world; bit 0x1 kept, the others replaced.
    EXPECT_EQ(w->sector[0].scn3d->flag, ZU_SCN3D_HIERARCHY | ZU_SCN3D_KEEPMATERIAL | ZU_SCN3D_NOSTATICGEOM);
    EXPECT_EQ(w->sector[1].scn3d->flag, ZU_SCN3D_KEEPMATERIAL | ZU_SCN3D_NOSTATICGEOM);
    // The scene installation did not load the materials.
    EXPECT_EQ(ptr_teng3d.material, nullptr);
    zu_world3d_uninstall(w);
    EXPECT_FALSE(w->flag & ZU_WORLD3D_INSTALLED);
    EXPECT_EQ(w->skin, nullptr);
    EXPECT_EQ(w->sector[0].scn3d->flag, ZU_SCN3D_HIERARCHY);
    EXPECT_EQ(w->sector[1].scn3d->flag, 0u);
    // Null worlds do nothing.
    zu_world3d_install(nullptr);
    zu_world3d_uninstall(nullptr);
    zu_world3d_installmaterial3d(nullptr);
    zu_world3d_uninstallmaterial3d(nullptr);
    zu_world3d_purgematerial3d(nullptr);
    zu_world3d_sortmaterial3d(nullptr);
}

// ---- the record ----

int32_t s_destroyed = 0;
void destroyed(void*) { ++s_destroyed; }

class WorldRecord : public World3dTest {};

TEST_F(WorldRecord, ReleaseAtCountsTwoOneAndZero)
{
    s_destroyed = 0;
    zu_tworld3d* w = tworooms();
    worlds.clear();  // released here
    zu_world3d_setparentclass(w, &s_destroyed, destroyed);
    zu_world3d_addref(w);
    EXPECT_EQ(zu_world3d_addref(w), 2);
    zu_world3d_free(w);
    EXPECT_EQ(zu_world3d_getref(w), 1);
    zu_world3d_free(w);
    EXPECT_EQ(zu_world3d_getref(w), 0);
    EXPECT_EQ(s_destroyed, 0);
    zu_world3d_free(w);  // 0 to -1: destroyed with its scenes and bitmaps
    EXPECT_EQ(s_destroyed, 1);
}

TEST_F(WorldRecord, TheSectorIndexOfAnotherWorldsRowIsZero)
{
    zu_tworld3d* a = tworooms();
    zu_tworld3d* b = tworooms();
    EXPECT_EQ(zu_world3d_getsectorindex(a, &a->sector[1]), 1);
    EXPECT_EQ(zu_world3d_getsectorindex(a, &b->sector[1]), 0);
    EXPECT_EQ(zu_world3d_getsectorindex(a, nullptr), 0);
    EXPECT_EQ(zu_world3d_getnamedsector(b, "SECTOR_B"), &b->sector[1]);
}

// A bitmap a sector scene got after joining the world (as the scene check
// gives one to a scene saved without materials) is no world row's: freeing
// the world frees it with the scene, while the shared ones are only
// detached.
TEST_F(WorldMaterial, ASectorsOwnBitmapGoesWithItsScene)
{
    const uint32_t before = zu_driver_memgetallocatable(16);
    zu_tworld3d* w = zu_world3d_new("w");
    appendsector(w, room("sector_a", "stone", 0));
    zu_tscn3d* bare = zu_scn3d_new();
    zu_scn3d_setname(bare, "sector_b");
    appendsector(w, bare);
    // Built after joining the world: its material is its own.
    zu_scn3d_createbox(bare, "crate", 0, ZU_RENDER_FLAT, 255, 90, 90, 90, 8, 0, 0, 1, 1, 1);
    zu_scn3d_check(bare);
    ASSERT_GE(bare->nbmaterial, 1);
    ASSERT_NE(bare->material[0].bitmap, nullptr);
    for (int32_t k = 0; k < w->nbmaterial; ++k) EXPECT_NE(w->material[k].bitmap, bare->material[0].bitmap);
    zu_world3d_free(w);
    EXPECT_EQ(zu_driver_memgetallocatable(16), before);
}

}  // namespace
