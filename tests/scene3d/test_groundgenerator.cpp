// The ground generator: its setters, the GRND settings and the terrain and
// World scenes it builds from pictures.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_groundgenerator.h"
#include "zu_scn3d_life.h"
#include "zu_testfixture.h"

namespace groundtest {

// Builds small pictures in memory, hands them to the ground generator's setters and checks the
// picture sizes, scenes, settings files and console lines that result. The generator holds its
// mode and pictures between calls, so order matters: mode first, then the height picture, from
// which the other sizes follow, then the remaining pictures, then generation. Scenes made through
// generate() are recorded and freed in TearDown. Pictures left in the generator go with
// zu_groundgenerator_free(), while one that was refused, or taken out by setting null, is still
// the test's to free.
class GroundGenerator : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // Room for a 4096 x 2048 ground picture and its resampling.
        host::Config c = host::config();
        // 160 MiB. A 4096 x 2048 picture at 24 bits takes 24 MiB by itself. The other settings
        // keep the values read back from the host.
        c.arena1Size = 160u << 20;
        host::setConfig(c);
        zu_groundgenerator_install();
    }
    void TearDown() override
    {
        // The generator and the scenes go first, while what the base fixture set up is still in
        // place.
        zu_groundgenerator_free();
        for (zu_tscn3d* s : scenes) zu_scn3d_free(s);
        ZuTest::TearDown();
    }
    // A picture of one grey level (R + G + B = 3 x level) with some pixels set.
    static zu_tbitmap* picture(int32_t w, int32_t h, int32_t level = 0,
                               std::initializer_list<std::pair<int32_t, int32_t>> white = {},
                               const char* name = "plan")
    {
        zu_tbitmap* b = zu_bitmap_create(name, w, h, 24);
        zu_bitmap_drawbox(b, 0, 0, w, h, 255, level, level, level, 0, 255, 255, 255, 255);
        // White pixels have R + G + B = 765, the greatest height in terrain mode and an open cell
        // in World mode.
        for (auto [x, y] : white) zu_bitmap_drawpixel(b, x, y, 255, 255, 255, 255, 0, 255, 255, 255, 255);
        return b;
    }
    zu_tscn3d* generate()
    {
        zu_tscn3d* s = zu_groundgenerator_generatescn3d();
        // Recorded at once, so the scene is freed even when a failed ASSERT leaves the test early.
        // A null result is passed on for the test to check.
        if (s) scenes.push_back(s);
        return s;
    }
    // Every point's y (the object's position added), rounded.
    static std::set<int32_t> heights(const zu_tscn3d* s)
    {
        // A set merges equal heights, so a test can compare a whole scene with its exact list of
        // levels. The cast below drops any fraction.
        std::set<int32_t> out;
        const zu_tobj3d& o = s->obj3d[0];
        for (int32_t i = 0; i < o.nbpoint; ++i) out.insert(int32_t(o.point[3 * i + 1] + o.posy));
        return out;
    }
    static int32_t facescarrying(const zu_tscn3d* s, int32_t material)
    {
        const zu_tobj3d& o = s->obj3d[0];
        // Looks at the first material slot of each face of object 0.
        return int32_t(std::count_if(o.face, o.face + o.nbface,
                                     [material](const zu_tobj3dface& f) { return f.material[0] == material; }));
    }
    static bool consolehas(const std::string& text)
    {
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<zu_tscn3d*> scenes;
};

// Follows one set of pictures through both modes. Sides go up to a power of two, 100 x 40 becoming
// 128 x 64, and in terrain mode the ground gets 32 pixels per height pixel, so 128 x 64 asks for
// 4096 x 2048.
TEST_F(GroundGenerator, HeightSidesRoundUpAndTheGroundFollowsInTerrainModeOnly)
{
    EXPECT_EQ(zu_groundgenerator_getflag(), ZU_GROUNDGENERATOR_WORLD);  // World mode by default
    // Without a height picture nothing is stored.
    zu_tbitmap* early = picture(8, 8);
    zu_groundgenerator_setbitmapground(early);
    EXPECT_EQ(zu_groundgenerator_getbitmapground(), nullptr);
    // The setter did not take the picture, so the test still owns it.
    zu_bitmap_free(early);

    zu_tbitmap* height = picture(100, 40);
    zu_groundgenerator_setbitmapheight(height);
    // The same pointer comes back: the picture is resized in place, not replaced by another.
    EXPECT_EQ(zu_groundgenerator_getbitmapheight(), height);
    EXPECT_EQ(zu_bitmap_getsizex(height), 128);
    EXPECT_EQ(zu_bitmap_getsizey(height), 64);
    zu_tbitmap* kept = picture(30, 20);
    zu_groundgenerator_setbitmapground(kept);  // World mode: kept as it is
    EXPECT_EQ(zu_bitmap_getsizex(kept), 30);
    EXPECT_EQ(zu_bitmap_getsizey(kept), 20);
    // Setting null empties the slot without freeing the picture. Freeing it first would leave the
    // generator with a dangling pointer.
    zu_groundgenerator_setbitmapground(nullptr);
    zu_bitmap_free(kept);

    zu_groundgenerator_setflag(0);
    zu_tbitmap* ground = picture(30, 20);
    zu_groundgenerator_setbitmapground(ground);
    EXPECT_EQ(zu_groundgenerator_getbitmapground(), ground);
    EXPECT_EQ(zu_bitmap_getsizex(ground), 4096);
    EXPECT_EQ(zu_bitmap_getsizey(ground), 2048);
    // The ceiling height follows the height picture's size.
    zu_tbitmap* ceiling = picture(7, 9);
    // 7 x 9 would round up to 8 x 16 by itself; the expected 128 x 64 shows that the height
    // picture decides.
    zu_groundgenerator_setbitmapheightceiling(ceiling);
    EXPECT_EQ(zu_bitmap_getsizex(ceiling), 128);
    EXPECT_EQ(zu_bitmap_getsizey(ceiling), 64);
}

TEST_F(GroundGenerator, AGroundPastThePictureLimitIsRefusedAndTheSlotKept)
{
    zu_groundgenerator_setflag(0);
    zu_groundgenerator_setbitmapheight(picture(16, 16));
    zu_tbitmap* ground = picture(8, 8);
    zu_groundgenerator_setbitmapground(ground);
    ASSERT_EQ(zu_groundgenerator_getbitmapground(), ground);
    // 8192 x 4096 at 24 bits is 96 MiB: refused, nothing resized.
    zu_tbitmap* height = zu_groundgenerator_getbitmapheight();
    // Taken out of its slot before it is freed, so that the generator does not hold a freed
    // picture.
    zu_groundgenerator_setbitmapheight(nullptr);
    zu_bitmap_free(height);
    // A new height picture makes the generator size the ground again: 256 x 32 = 8192 by 128 x 32
    // = 4096. The refusal therefore comes from this call, not from a ground setter.
    zu_groundgenerator_setbitmapheight(picture(256, 128));
    EXPECT_TRUE(consolehas("past the picture limit"));
    EXPECT_EQ(zu_groundgenerator_getbitmapground(), ground);
    EXPECT_EQ(zu_bitmap_getsizex(ground), 512);  // as the 16 x 16 height made it
    zu_tbitmap* big = picture(8, 8);
    // The ceiling's ground picture meets the same limit, but its slot was empty and stays so. The
    // picture keeps its 8 pixels and remains the test's to free.
    zu_groundgenerator_setbitmapgroundceiling(big);
    EXPECT_EQ(zu_groundgenerator_getbitmapgroundceiling(), nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(big), 8);
    zu_bitmap_free(big);
}

// Up is negative y. Ground stands at -4 x (R + G + B), so white gives -4 x 765 = -3060. A ceiling
// starts at -4000 and comes down by the same measure, so white gives -4000 + 3060 = -940.
TEST_F(GroundGenerator, TerrainHeightsAndCeilings)
{
    struct Case {
        const char* name;
        int32_t ground, ceiling;  // grey levels; -1: no ceiling picture
        std::set<int32_t> heights;
    } const cases[] = {
        {"white ground", 255, -1, {-3060}},
        {"black ceiling", 0, 0, {0, -4000}},
        {"white ceiling", 0, 255, {0, -940}},
    };
    zu_groundgenerator_setflag(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's pictures but leaves the mode, which is why the flag is set
        // once before the loop.
        zu_groundgenerator_free();
        zu_groundgenerator_setbitmapheight(picture(16, 16, c.ground));
        if (c.ceiling >= 0) zu_groundgenerator_setbitmapheightceiling(picture(16, 16, c.ceiling));
        zu_tscn3d* s = generate();
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->name, "Groundgenerator");
        ASSERT_EQ(s->nbobj3d, 1);
        EXPECT_STREQ(s->obj3d[0].name, "Groundgenerator");
        EXPECT_EQ(s->obj3d[0].collisionid, 1u);
        // Two triangles for each height pixel, and as many again for the ceiling.
        EXPECT_EQ(s->obj3d[0].nbface, 16 * 16 * 2 * (c.ceiling >= 0 ? 2 : 1));
        EXPECT_EQ(heights(s), c.heights);
    }
}

// Ground at -3060 would pass through a ceiling at -940, so both points move to the middle, (-3060
// - 940) / 2 = -2000. A triangle is left out when ground and ceiling touch at all three of its
// corners.
TEST_F(GroundGenerator, GroundAndCeilingMeetHalfwayAndTouchingTrianglesLeaveAHole)
{
    zu_groundgenerator_setflag(0);
    // A white ground pixel under a white ceiling: they meet at 2000.
    zu_groundgenerator_setbitmapheight(picture(16, 16, 0, {{5, 5}}));
    zu_groundgenerator_setbitmapheightceiling(picture(16, 16, 255));
    zu_tscn3d* s = generate();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(heights(s), (std::set<int32_t>{0, -940, -2000}));
    EXPECT_EQ(s->obj3d[0].nbface, 16 * 16 * 4);  // no triangle touches at all three corners

    // A 2 x 2 white block: the cell between its four corners loses both
    // triangles, ground and ceiling.
    zu_groundgenerator_free();
    zu_groundgenerator_setbitmapheight(picture(16, 16, 0, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
    zu_groundgenerator_setbitmapheightceiling(picture(16, 16, 255));
    s = generate();
    ASSERT_NE(s, nullptr);
    // The cell loses two ground triangles and two ceiling triangles. Cells around the block touch
    // at one or two corners and keep theirs.
    EXPECT_EQ(s->obj3d[0].nbface, 16 * 16 * 4 - 4);
}

// The 32 x 16 height picture makes the ground 1024 x 512, which is cut into two tiles of 512 x
// 512, each with its own material.
TEST_F(GroundGenerator, TerrainFacesCarryTheirTilesTexture)
{
    zu_groundgenerator_setflag(0);
    zu_groundgenerator_setbitmapheight(picture(32, 16, 128));
    zu_tbitmap* ground = picture(1, 1);
    zu_groundgenerator_setbitmapground(ground);
    ASSERT_EQ(zu_bitmap_getsizex(ground), 1024);
    // Drawn after the setter, because before it the picture was a single pixel with no second tile
    // to paint.
    zu_bitmap_drawbox(ground, 512, 0, 512, 512, 255, 255, 0, 0, 0, 255, 255, 255, 255);  // the second tile red
    zu_tscn3d* s = generate();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->nbmaterial, 2);
    EXPECT_STREQ(s->material[0].bitmap->name, "Groundgenerator_0");
    EXPECT_STREQ(s->material[1].bitmap->name, "Groundgenerator_1");
    int32_t a = 0, r = 0, g = 0, b = 0;
    // Pixel (10, 10) of the second tile is pixel (522, 10) of the whole ground.
    zu_bitmap_getpixel(s->material[1].bitmap, 10, 10, &a, &r, &g, &b);
    EXPECT_EQ(r, 255);
    // Each tile's faces lie over its own 16 columns.
    const zu_tobj3d& o = s->obj3d[0];
    for (int32_t f = 0; f < o.nbface; ++f) {
        const float x = o.point[3 * o.corner[o.face[f].firstcorner].point] + o.posx;
        const float x2 = o.point[3 * o.corner[o.face[f].firstcorner + 1].point] + o.posx;
        // A height pixel is 256 units wide, so the tiles meet at x = 4096. A face of the first
        // tile can have a corner on that line, hence the smaller x of two corners. This relies on
        // the first two corners of such a face not both lying there.
        EXPECT_EQ(o.face[f].material[0], std::min(x, x2) >= 16 * 256 ? 1 : 0) << "face " << f;
    }
    EXPECT_EQ(facescarrying(s, 0), 16 * 16 * 2);
}

// Each open pixel gives a floor, a ceiling and a wall on every side without an open neighbour. Two
// neighbours give 2 x 2 + 6 = 10 faces, as the side between them has no wall. Beyond the picture's
// edge counts as closed, so a border pixel keeps four walls.
TEST_F(GroundGenerator, WorldCellsFloorsCeilingsAndWalls)
{
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int32_t, int32_t>> open;
        int32_t faces, walls;
    } const cases[] = {
        {"one open pixel", {{5, 5}}, 6, 4},
        {"two open neighbours share no wall", {{5, 5}, {6, 5}}, 10, 6},
        {"a border pixel", {{0, 5}}, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_groundgenerator_free();
        zu_groundgenerator_setbitmapheight(picture(16, 16, 0, c.open));
        zu_groundgenerator_setbitmapground(picture(4, 4, 100, {}, "floor"));
        zu_groundgenerator_setbitmapgroundceiling(picture(4, 4, 200, {}, "roof"));
        zu_tscn3d* s = generate();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->nbmaterial, 2);
        EXPECT_EQ(s->obj3d[0].nbface, c.faces);
        EXPECT_EQ(facescarrying(s, 1), c.walls);  // walls 1, floors and ceilings 0
        EXPECT_EQ(heights(s), (std::set<int32_t>{0, -384}));
    }
    // The border pixel's wall stands on x = 0.
    const zu_tobj3d& o = scenes.back()->obj3d[0];
    // Counts wall faces whose corners all have x = 0. Exactly one is expected, since the other
    // three walls have at least one corner away from the border.
    int32_t onborder = 0;
    for (int32_t f = 0; f < o.nbface; ++f) {
        bool all = o.face[f].material[0] == 1;
        for (uint32_t k = 0; k < o.face[f].nbcorner; ++k)
            all = all && o.point[3 * o.corner[o.face[f].firstcorner + k].point] + o.posx == 0.0f;
        onborder += all;
    }
    EXPECT_EQ(onborder, 1);
}

TEST_F(GroundGenerator, NoHeightPictureReleasesTheOthersAndGivesNoScene)
{
    zu_groundgenerator_setflag(0);
    zu_groundgenerator_setbitmapheight(picture(16, 16));
    zu_groundgenerator_setbitmapground(picture(4, 4));
    zu_tbitmap* height = zu_groundgenerator_getbitmapheight();
    // The ground had to be set while a height picture was present. Generating without one then
    // empties the ground slot as well as returning null.
    zu_groundgenerator_setbitmapheight(nullptr);
    zu_bitmap_free(height);
    EXPECT_EQ(generate(), nullptr);
    EXPECT_EQ(zu_groundgenerator_getbitmapground(), nullptr);
}

TEST_F(GroundGenerator, SettingsRoundTripWithAnEmptyCeilingSlot)
{
    zu_groundgenerator_setflag(0);
    // Unequal sides would show up a width and height swapped in the file.
    zu_groundgenerator_setbitmapheight(picture(16, 32, 0, {{3, 3}}));
    zu_groundgenerator_setbitmapground(picture(4, 4, 90));
    zu_groundgenerator_save("ground.gnd");
    ASSERT_GT(zu_file_getsize("ground.gnd"), 0);

    zu_groundgenerator_free();
    // Mode and pictures are all changed from what was saved, so the checks below can pass only on
    // what the load brings back.
    zu_groundgenerator_setflag(ZU_GROUNDGENERATOR_WORLD);
    zu_groundgenerator_load("ground.gnd");
    EXPECT_EQ(zu_groundgenerator_getflag(), 0u);
    ASSERT_NE(zu_groundgenerator_getbitmapheight(), nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(zu_groundgenerator_getbitmapheight()), 16);
    EXPECT_EQ(zu_bitmap_getsizey(zu_groundgenerator_getbitmapheight()), 32);
    int32_t a = 0, r = 0, g = 0, b = 0;
    zu_tbitmap* height = zu_groundgenerator_getbitmapheight();
    zu_bitmap_getpixel(height, 3, 3, &a, &r, &g, &b);
    EXPECT_EQ(r + g + b, 765);
    ASSERT_NE(zu_groundgenerator_getbitmapground(), nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(zu_groundgenerator_getbitmapground()), 512);
    EXPECT_EQ(zu_groundgenerator_getbitmapheightceiling(), nullptr);
    EXPECT_EQ(zu_groundgenerator_getbitmapgroundceiling(), nullptr);
    // Empty slots must load as empty, without being reported as damage.
    EXPECT_FALSE(consolehas("damaged"));

    // A file without GRND: a console line, nothing changes.
    const int32_t file = zu_file_open("other.gnd", nullptr, ZU_FILE_REPLACE);
    zu_filechunck_openwrite(file, "NOPE");
    zu_filechunck_writeint(file, 1);
    zu_filechunck_close(file);
    zu_file_close(file);
    zu_groundgenerator_load("other.gnd");
    EXPECT_TRUE(consolehas("[GRND] not found"));
    // The same pointer as before shows that the failed load left the held picture in place.
    EXPECT_EQ(zu_groundgenerator_getbitmapheight(), height);
}

}  // namespace groundtest
