// WGUtils: the text formatting, the angles and scaling, the drawing's
// geometry and its immediate polygons, the pictures, and the vectors.
#include <cmath>
#include <string>
#include <vector>

#include "WGUtils.h"
#include "wgdata_testsupport.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_render.h"
#include "zu_testrecord3d.h"
#include "zu_world3d_display.h"
#include "host/host_disc.h"

namespace {

class WGUtilsTest : public WGDataTestBase {};

std::u16string wgutils_run(void (*format)(char16_t*, int32_t), int32_t value)
{
    char16_t out[kWGTextSize];
    out[0] = u'?';
    format(out, value);
    return out;
}

// Height, weight and time texts.
TEST_F(WGUtilsTest, FormattingTable)
{
    struct Case {
        void (*format)(char16_t*, int32_t);
        int32_t value;
        const char* expected;
    };
    const Case cases[] = {
        {WGUtils::SetHeightString, 175, "1m75"},  {WGUtils::SetHeightString, 105, "1m05"},
        {WGUtils::SetHeightString, 200, "2m00"},  {WGUtils::SetHeightString, 99, "0m99"},
        {WGUtils::SetHeightString, 0, "0m00"},    {WGUtils::SetHeightString, 9, "0m09"},
        {WGUtils::SetWeightString, 70, "70\tkg"}, {WGUtils::SetWeightString, 0, "0\tkg"},
        {WGUtils::SetWeightString, -1, "-1\tkg"}, {WGUtils::SetWeightString, INT32_MIN, "-2147483648\tkg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(wgutils_run(c.format, c.value), wgdata_u16(c.expected));
    }

    struct TimeCase {
        int32_t seconds;
        const char16_t* separator;
        const char* expected;
    };
    const TimeCase times[] = {
        {65, u":", "1:05"},   {0, u":", "0:00"},     {59, u":", "0:59"},  {60, u":", "1:00"},
        {600, u":", "10:00"}, {3599, u"'", "59'59"}, {125, u"", "205"},   {7, nullptr, "007"},
    };
    for (const TimeCase& c : times) {
        SCOPED_TRACE(c.expected);
        char16_t out[kWGTextSize];
        WGUtils::SetTimeString(out, c.seconds, c.separator);
        EXPECT_EQ(std::u16string(out), wgdata_u16(c.expected));
    }
    // A separator longer than the buffer is cut, and the text still ends.
    std::u16string longsep(2000, u'-');
    char16_t out[kWGTextSize];
    WGUtils::SetTimeString(out, 65, longsep.c_str());
    EXPECT_EQ(std::u16string(out).size(), size_t(kWGTextSize - 1));
}

// The age: the number, a tab, then the localised "years old" (here the
// visible missing-id text, with no table loaded).
TEST_F(WGUtilsTest, AgeStringUsesTheLocalisedText)
{
    char16_t out[kWGTextSize];
    WGUtils::SetAgeString(out, 35);
    EXPECT_EQ(std::u16string(out), wgdata_u16("35\tcant find text from id YEARSOLD"));
}

// Angles and scaling.
TEST_F(WGUtilsTest, AnglesAndScaleTable)
{
    struct Smallest {
        int32_t a, b, expected;
    };
    const Smallest smallest[] = {
        {0, 4096, 4096},   {0, 4097, -4095},       {8000, 100, 292},       {100, 8000, -292},
        {0, 0, 0},         {0, 8192, 0},           {0, -1, -1},            {5, 8197, 0},
        {INT32_MIN, INT32_MAX, -1}, {INT32_MAX, INT32_MIN, 1}, {0, 12288, 4096},
    };
    for (const Smallest& c : smallest) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        EXPECT_EQ(WGUtils::SmallestAngleBetween2Angles(c.a, c.b), c.expected);
    }
    struct Yaw {
        float x, y;
        int32_t expected;
    };
    const Yaw yaws[] = {{0.0f, 1.0f, 4096}, {1.0f, 0.0f, 2048}, {-1.0f, 0.0f, 6144}, {0.0f, -1.0f, 0}};
    for (const Yaw& c : yaws) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(WGUtils::ComputeYawAngle(c.x, c.y), c.expected);
    }
    EXPECT_FLOAT_EQ(WGUtils::Scale(0, 10, 100, 200, 5), 150.0f);
    EXPECT_FLOAT_EQ(WGUtils::Scale(0, 10, 100, 200, 20), 300.0f);  // no clamping
    EXPECT_FLOAT_EQ(WGUtils::Scale(0, 10, 200, 100, 5), 150.0f);
    // An empty source range gives the start of the target, never NaN.
    EXPECT_FLOAT_EQ(WGUtils::Scale(3, 3, 100, 200, 7), 100.0f);
}

// The class-wide vectors; a reset puts back a vector a caller changed.
TEST_F(WGUtilsTest, VectorsTable)
{
    struct Case {
        const zu_vector3d* v;
        float x, y, z;
    };
    const Case cases[] = {
        {&WGUtils::vUP, 0, -1, 0},  {&WGUtils::vDOWN, 0, 1, 0},  {&WGUtils::vXPOS, 1, 0, 0},
        {&WGUtils::vXNEG, -1, 0, 0}, {&WGUtils::vZPOS, 0, 0, 1}, {&WGUtils::vZNEG, 0, 0, -1},
        {&WGUtils::vZERO, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(*c.v, zu_vector3d(c.x, c.y, c.z));

    WGUtils::vUP = zu_vector3d(5, 5, 5);
    WGUtils_ResetStatics();
    EXPECT_EQ(WGUtils::vUP, zu_vector3d(0, -1, 0));
}

// The line's quad: a side vector across the direction, scaled by the width.
// Along the vertical, both ways, the x axis is the reference, so the quad
// keeps its width.
TEST_F(WGUtilsTest, LineQuadTable)
{
    // side: the side vector's length (the width times the sine of the angle
    // between the direction and the reference axis).
    struct Case {
        const char* name;
        zu_vector3d from, to;
        float width;
        float side;
    };
    const Case cases[] = {
        {"along x", {0, 0, 0}, {10, 0, 0}, 2, 2},
        {"along z", {1, 2, 3}, {1, 2, 13}, 1, 1},
        {"straight up", {0, 0, 0}, {0, -5, 0}, 1, 1},
        {"straight down", {0, 0, 0}, {0, 5, 0}, 1, 1},
        {"nearly down", {0, 0, 0}, {0.01f, 5, 0}, 1, 1},
        {"diagonal", {0, 0, 0}, {3, 4, 5}, 0.5f, 0.5f * std::sqrt(34.0f / 50.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_vector3d q[4];
        WGUtils::ComputeLineQuad(c.from, c.to, c.width, q);
        zu_vector3d side = q[1] - c.from;
        auto near = [](const zu_vector3d& a, const zu_vector3d& b) {
            return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
        };
        EXPECT_TRUE(near(q[0], c.from - side));
        EXPECT_TRUE(near(q[2], c.to + side));
        EXPECT_TRUE(near(q[3], c.to - side));
        // The fast root is within a fraction of a percent.
        const float length = std::sqrt(side.Dot(side));
        EXPECT_NEAR(length, c.side, c.side * 0.01f);
        zu_vector3d d = c.to - c.from;
        EXPECT_NEAR(side.Dot(d), 0.0f, 1e-3f);
    }
    // The zero line has no direction and so no side.
    zu_vector3d q[4];
    zu_vector3d p(1, 1, 1);
    WGUtils::ComputeLineQuad(p, p, 3, q);
    for (const zu_vector3d& c : q) EXPECT_EQ(c, p);
}

// The decal's corners in the ground plane, rotated, then moved to the centre,
// with the texture corners as the drawing maps them.
TEST_F(WGUtilsTest, DecalCorners)
{
    zu_vector3d corners[4];
    zu_vector2d map[4];
    WGUtils::ComputeDecalCorners({10, 0, 20}, 4, {0.25f, 0.5f}, {0.5f, 0.25f}, 0, 0, 0, corners, map);
    const zu_vector3d expected[4] = {{8, 0, 18}, {12, 0, 18}, {12, 0, 22}, {8, 0, 22}};
    const float u[4] = {0.75f, 0.25f, 0.25f, 0.75f};
    const float v[4] = {0.5f, 0.5f, 0.75f, 0.75f};
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(corners[i], expected[i]);
        EXPECT_FLOAT_EQ(map[i].x, u[i]);
        EXPECT_FLOAT_EQ(map[i].y, v[i]);
    }
    // A quarter turn about y keeps the corners in the plane and on the square.
    WGUtils::ComputeDecalCorners({0, 0, 0}, 2, {0, 0}, {1, 1}, 0, 2048, 0, corners, map);
    for (const zu_vector3d& c : corners) {
        EXPECT_NEAR(c.y, 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(c.x), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(c.z), 1.0f, 1e-3f);
    }
}

// Both drawings reach the back end as one four-cornered polygon with their
// shader's colours and render mode.
TEST_F(WGUtilsTest, DrawingsSendOneQuad)
{
    zu_testrecord3d_setup(256, 256, 0x751, 90);
    zu_base* level = zu_base::newbase();
    ASSERT_NE(level, nullptr);
    // The level's camera at the origin with no turn, which looks along -z.
    zu_world3d_setcamera(level->getbaseclass()->world, 0, 0, 0, 0, 0, 0);
    zu_vector3d from(0, 0, -10), to(0, -4, -10), centre(0, 1, -10);
    zu_vector2d origin(0, 0), size(1, 1);

    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    WGUtils::DrawLine(*level, from, to, 1.0f, 10, 20, 30);
    zu_eng3d_end3d();
    auto lines = zu_testrecord3d_polygons();

    zu_testrecord3d_clear();
    zu_eng3d_begin3d();
    WGUtils::RenderPlanarGroundDecal(*level, centre, 2.0f, 0, origin, size, 128, 255, 255, 255, 0, 0, 0);
    zu_eng3d_end3d();
    auto decals = zu_testrecord3d_polygons();
    level->free();

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].v.size(), 4u);
    EXPECT_EQ(lines[0].alpha, 200);
    EXPECT_EQ(lines[0].mode, ZU_RENDER_FLATTRANS);
    // The vertical line takes the x axis as reference: its side runs along
    // z, one unit each way (the camera-space depths 9 and 11).
    if (lines[0].v.size() == 4u) {
        EXPECT_NEAR(std::fabs(lines[0].v[0][2] - lines[0].v[1][2]), 2.0f, 0.02f);
        EXPECT_NEAR(lines[0].v[0][2] + lines[0].v[1][2], 20.0f, 0.02f);
    }
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(decals[0].v.size(), 4u);
    EXPECT_EQ(decals[0].alpha, 128);
    EXPECT_EQ(decals[0].mode, ZU_RENDER_MAPALPHA);
}

// Pictures in a level: a base name the level does not hold is added as a
// 2 x 2 placeholder of that name; asking again gives the same bitmap. A
// free picture that is missing is null; a name outside the root is refused.
TEST_F(WGUtilsTest, LoadBitmapTable)
{
    zu_base* level = zu_base::newbase();
    ASSERT_NE(level, nullptr);
    zu_bitmap* b = WGUtils::LoadBitmap("bitmaps/Menu/Loading_3.bpk", level, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(level->getnamedbitmap("Loading_3"), b);
    EXPECT_EQ(level->getbaseclass()->nbbitmap, 1);
    EXPECT_EQ(WGUtils::LoadBitmap("other/folder/Loading_3.tga", level, 0), b);
    EXPECT_EQ(level->getbaseclass()->nbbitmap, 1);
    level->free();

    EXPECT_EQ(WGUtils::LoadBitmap("bitmaps/none.bpk", nullptr, 0), nullptr);
    host::debugClear();
    EXPECT_EQ(WGUtils::LoadBitmap("../bitmaps/x.bpk", nullptr, 0), nullptr);
    EXPECT_TRUE(zu_test_logged("LoadBitmap: name refused"));
}

// A free picture from the game's disc.
TEST_F(WGUtilsTest, LoadBitmapFromTheDisc)
{
    host::setRootPath(host::kDiscRoot, ZU_DISC_DIR);
    zu_bitmap* b = WGUtils::LoadBitmap("wii/dvdwaiting0.bpk", nullptr, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->getsizex(), 0);
    b->free();
}

// Files held in memory while their holder lives: every open in between
// reads the bytes of the hold, a name held twice (in another case) is read
// once; then the file is let go, and a file changed meanwhile is read anew.
// A memory file that was there before, a missing or refused name, and names
// beyond the holder's room are left alone, also a memory file of a missing
// name installed later.
TEST_F(WGUtilsTest, HeldFilesReadOnceAndLetGo)
{
    auto write = [](const char* name, const std::string& bytes) {
        ASSERT_TRUE(host::discReplaceFile(host::kWorkRoot, name, bytes.data(), bytes.size()));
    };
    auto read = [](const char* name) {
        int32_t size = 0;
        const int32_t handle = zu_file_openread(name, &size);
        if (handle < 0) return std::string("<missing>");
        std::string bytes(size_t(size), '\0');
        zu_file_read(handle, bytes.data(), size);
        zu_file_close(handle);
        return bytes;
    };
    write("held/a.anm", "first bytes");
    write("held/b.anm", "kept apart");
    zu_filememory::directinstall("held/b.anm", "memory b", 8);
    const int32_t before = ptr_tfileglobal.nbmemory;
    {
        WGHeldFiles held;
        held.Hold("held/a.anm");
        held.Hold("HELD/A.ANM");
        held.Hold("held/b.anm");
        held.Hold("held/none.anm");
        held.Hold("../held/a.anm");
        held.Hold(nullptr);
        EXPECT_EQ(ptr_tfileglobal.nbmemory, before + 1);
        write("held/a.anm", "changed on the disc");
        EXPECT_EQ(read("held/a.anm"), "first bytes");
        EXPECT_EQ(read("held/a.anm"), "first bytes");
        EXPECT_EQ(read("held/b.anm"), "memory b");
        zu_filememory::directinstall("held/none.anm", "later", 5);
    }
    EXPECT_EQ(ptr_tfileglobal.nbmemory, before + 1);
    EXPECT_EQ(read("held/a.anm"), "changed on the disc");
    EXPECT_EQ(read("held/b.anm"), "memory b");
    EXPECT_EQ(read("held/none.anm"), "later");
    zu_filememory::uninstall("held/none.anm");
    zu_filememory::uninstall("held/b.anm");
    EXPECT_EQ(read("held/b.anm"), "kept apart");

    // Room for kMaxFiles: the next one is left to the loads.
    {
        WGHeldFiles held;
        for (int32_t i = 0; i <= WGHeldFiles::kMaxFiles; ++i) {
            const std::string name = "held/f" + std::to_string(i) + ".anm";
            write(name.c_str(), "file " + std::to_string(i));
            held.Hold(name.c_str());
        }
        EXPECT_EQ(ptr_tfileglobal.nbmemory, before - 1 + WGHeldFiles::kMaxFiles);
    }
    EXPECT_EQ(ptr_tfileglobal.nbmemory, before - 1);
}

}  // namespace
