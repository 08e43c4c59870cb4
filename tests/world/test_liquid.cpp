// Liquid surfaces: the record and its references (their wrap), the grid
// made and refused; the frame step on a forced driver frame time (k, the
// clamp, the drops and their neighbours, the in-place order, one draw per
// interior point, the scroll and its wrap, a hidden liquid frozen); the
// display into the recording back end (two layers per quad, the corners in
// order, the brightness of the height, the diffuse coordinates scrolled and
// wobbled, the reflection coordinates, the wave phase, the visible flag left
// by the last step, refused materials).
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "zu_base.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_kos.h"
#include "zu_liquid.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_render.h"
#include "zu_sys.h"
#include "zu_testdraws.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"

namespace liquidtest {

int32_t lines(const std::string& text)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines()) n += l.find(text) != std::string::npos;
    return n;
}

// A seed whose next n draws hold no drop (none has its low 7 bits 0), or,
// with drop, one whose first draw is a drop.
int32_t seedfor(int32_t n, bool drop)
{
    for (int32_t seed = 1;; ++seed) {
        zu_sys_initrandom(seed);
        bool ok = true;
        for (int32_t i = 0; i < n && ok; ++i) {
            const bool isdrop = (zu_sys_getrandom() & 127) == 0;
            ok = drop ? (i == 0 ? isdrop : true) : !isdrop;
        }
        if (ok) {
            zu_sys_initrandom(seed);
            return seed;
        }
    }
}

void release(void* owner) { ++*static_cast<int32_t*>(owner); }

// ---------------------------------------------------------------- the record

class Liquids : public ZuTest {};

TEST_F(Liquids, ARecordItsFieldsAndItsReferences)
{
    zu_tliquid* l = zu_liquid_new();
    ASSERT_NE(l, nullptr);
    const zu_tliquid zero{};
    EXPECT_EQ(std::memcmp(l, &zero, sizeof zero), 0);
    EXPECT_EQ(zu_liquid_getpoints(l), nullptr);

    zu_liquid_setpos(l, 1.0f, 2.0f, 3.0f);
    zu_liquid_setsize(l, 4.0f, 5.0f);
    zu_liquid_setdiffusecolor(l, 10, 20, 30, 40);
    zu_liquid_setdiffusematerial(l, 6);
    zu_liquid_setspecularcolor(l, 50, 60, 70, 80);
    zu_liquid_setspecularmaterial(l, 7);
    zu_liquid_setwavesize(l, 8.5f);
    zu_liquid_setscroll(l, -9, 300);
    float f[3] = {};
    int32_t i[4] = {};
    zu_liquid_getpos(l, &f[0], &f[1], &f[2]);
    EXPECT_EQ(std::vector<float>(f, f + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    zu_liquid_getsize(l, &f[0], &f[1]);
    EXPECT_EQ(std::vector<float>(f, f + 2), (std::vector<float>{4.0f, 5.0f}));
    zu_liquid_getdiffusecolor(l, &i[0], &i[1], &i[2], &i[3]);
    EXPECT_EQ(std::vector<int32_t>(i, i + 4), (std::vector<int32_t>{10, 20, 30, 40}));
    zu_liquid_getspecularcolor(l, &i[0], &i[1], &i[2], &i[3]);
    EXPECT_EQ(std::vector<int32_t>(i, i + 4), (std::vector<int32_t>{50, 60, 70, 80}));
    zu_liquid_getscroll(l, &i[0], &i[1]);
    EXPECT_EQ(i[0], -9);
    EXPECT_EQ(i[1], 300);
    EXPECT_EQ(zu_liquid_getdiffusematerial(l), 6);
    EXPECT_EQ(zu_liquid_getspecularmaterial(l), 7);
    EXPECT_EQ(zu_liquid_getwavesize(l), 8.5f);
    zu_liquid_getpos(l, nullptr, nullptr, nullptr);  // null outputs are skipped

    // Two references: the first release keeps the record, the second frees
    // it with its grid and calls the release callback once with the owner.
    int32_t released = 0;
    zu_liquid_setparentclass(l, &released, release);
    EXPECT_EQ(zu_liquid_getparentclass(l), &released);
    ASSERT_EQ(zu_liquid_setsubdiv(l, 2, 2), 1);
    zu_liquid_addref(l);
    EXPECT_EQ(zu_liquid_getref(l), 1);
    zu_liquid_free(l);
    EXPECT_EQ(zu_liquid_getref(l), 0);
    EXPECT_EQ(released, 0);
    zu_liquid_free(l);
    EXPECT_EQ(released, 1);  // ASan sees the grid and the record go

    // A record without an owner frees without a callback; null is ignored.
    zu_liquid_free(zu_liquid_new());
    zu_liquid_free(nullptr);
    zu_liquid_addref(nullptr);
    EXPECT_EQ(zu_liquid_getref(nullptr), 0);
    EXPECT_EQ(zu_liquid_getwavesize(nullptr), 0.0f);
    EXPECT_EQ(zu_liquid_setsubdiv(nullptr, 1, 1), 0);
}

// The count wraps in 32 bits both ways: a reference taken at the top
// wraps to the bottom, and a release there wraps back to the top and keeps
// the record (no signed overflow for the sanitizer to stop at).
TEST_F(Liquids, TheReferenceCountWrapsBothWays)
{
    zu_tliquid* l = zu_liquid_new();
    ASSERT_NE(l, nullptr);
    int32_t released = 0;
    zu_liquid_setparentclass(l, &released, release);
    l->ref = INT32_MAX;
    zu_liquid_addref(l);
    EXPECT_EQ(zu_liquid_getref(l), INT32_MIN);
    zu_liquid_free(l);
    EXPECT_EQ(zu_liquid_getref(l), INT32_MAX);
    EXPECT_EQ(released, 0);
    l->ref = 0;
    zu_liquid_free(l);
    EXPECT_EQ(released, 1);
}

TEST_F(Liquids, SubdivisionsMakeAFlatGridOrAreRefused)
{
    zu_tliquid* l = zu_liquid_new();
    ASSERT_EQ(zu_liquid_setsubdiv(l, 1, 1), 1);
    ASSERT_EQ(zu_liquid_getnbpoint(l), 9);
    zu_tliquidpoint* p = zu_liquid_getpoints(l);
    for (int32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(p[k].height, 0.0f);
        EXPECT_EQ(p[k].speed, 0.0f);
    }
    // A new grid restarts flat and resets the scroll offsets; the wave phase
    // stays.
    p[4].height = 0.5f;
    l->scrolloffset[0] = 100, l->scrolloffset[1] = 200;
    l->wavephase = 1234;
    ASSERT_EQ(zu_liquid_setsubdiv(l, 2, 1), 1);
    EXPECT_EQ(zu_liquid_getnbpoint(l), 15);
    p = zu_liquid_getpoints(l);
    for (int32_t k = 0; k < 15; ++k) EXPECT_EQ(p[k].height, 0.0f);
    EXPECT_EQ(l->scrolloffset[0], 0);
    EXPECT_EQ(l->scrolloffset[1], 0);
    EXPECT_EQ(l->wavephase, 1234);
    int32_t sx = 0, sz = 0;
    zu_liquid_getsubdiv(l, &sx, &sz);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sz, 1);

    // Negative subdivisions and those past 512 either way are refused with a
    // console line: grid, subdivisions and scroll stay.
    p[7].height = 0.25f;
    l->scrolloffset[0] = 77;
    const std::pair<int32_t, int32_t> refused[] = {{-1, 1}, {1, -1}, {513, 1}, {1, 513}, {INT32_MIN, 0},
                                                   {0, INT32_MAX}, {0x40000000, 0x40000000}};
    for (const auto& [x, z] : refused) {
        SCOPED_TRACE(std::to_string(x) + " x " + std::to_string(z));
        host::debugClear();
        EXPECT_EQ(zu_liquid_setsubdiv(l, x, z), 0);
        EXPECT_EQ(lines("zu_liquid_setsubdiv() error"), 1);
        EXPECT_EQ(zu_liquid_getpoints(l), p);
        EXPECT_EQ(zu_liquid_getnbpoint(l), 15);
        EXPECT_EQ(p[7].height, 0.25f);
        EXPECT_EQ(l->scrolloffset[0], 77);
        zu_liquid_getsubdiv(l, &sx, &sz);
        EXPECT_EQ(sx, 2);
        EXPECT_EQ(sz, 1);
    }
    // The limits themselves are taken.
    host::debugClear();
    EXPECT_EQ(zu_liquid_setsubdiv(l, 512, 0), 1);
    EXPECT_EQ(zu_liquid_getnbpoint(l), 1025);
    EXPECT_EQ(zu_liquid_setsubdiv(l, 0, 0), 1);
    EXPECT_EQ(zu_liquid_getnbpoint(l), 1);
    EXPECT_EQ(lines("zu_liquid_setsubdiv() error"), 0);
    zu_liquid_free(l);
}

// ---------------------------------------------------------------- in a level

// The driver's frame time as the liquid reads it, set by the test.
int32_t s_drivertime = 20;
int32_t drivertime() { return s_drivertime; }

// An installed level with the camera at the origin (angles 0) and the
// recording back end (vertices reach it projected, with 1 / depth, and
// colours and coordinates times 65536 / depth); a liquid of
// (1, 1) subdivisions of cell size 4 at (0, 16, -64), below and ahead of the
// camera, both materials 0, diffuse tint (255, 255, 255, 255).
class LiquidScene : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_testrecord3d_setup(256, 256, 0, 4096);
        zu_kos_install();
        console = zu_driver_getbackend();
        probe = *console;
        probe.gettimer = drivertime;
        zu_driver_setbackend(&probe);
        s_drivertime = 20;
        zu_sys_forcetimer(20.0f);
        level = zu_base_new();
        zu_base_install(level);
        zu_base_setcamerapos(level, 0.0f, 0.0f, 0.0f);
        zu_base_setcameraang(level, 0, 0, 0);
        frame();
        liquid = zu_liquid_new();
        zu_liquid_setpos(liquid, 0.0f, 16.0f, -64.0f);
        zu_liquid_setsize(liquid, 4.0f, 4.0f);
        zu_liquid_setwavesize(liquid, 2.0f);
        zu_liquid_setdiffusecolor(liquid, 200, 255, 255, 255);
        zu_liquid_setspecularcolor(liquid, 9, 255, 255, 255);
        ASSERT_EQ(zu_liquid_setsubdiv(liquid, 1, 1), 1);
    }
    void TearDown() override
    {
        zu_liquid_free(liquid);
        zu_base_uninstall(level);
        zu_base_free(level);
        zu_driver_setbackend(console);
        zu_sys_forcetimer(0.0f);
        ZuTest::TearDown();
    }

    // One display frame of the level with the liquid drawn in it (when
    // given), the recording holding that frame alone.
    void frame(bool withliquid = false)
    {
        zu_world3d_setcamera(level->world, level->cameraang[0], level->cameraang[1], level->cameraang[2],
                             level->camerapos[0], level->camerapos[1], level->camerapos[2]);
        zu_world3d_startdisplay(level->world, level->timer);
        level->flag &= ~uint32_t(ZU_BASE_DISPLAYCLOSED);
        zu_testrecord3d_clear();
        ptr_trenderdirect.channel[0] = ptr_trenderdirect.channel[1] = zu_trenderchannel{};
        if (withliquid) zu_liquid_display(liquid, level);
        zu_base_enddisplay(level);
    }
    void draw() { frame(true); }
    void manage() { zu_liquid_manage(liquid, level); }

    zu_tliquidpoint* points() { return zu_liquid_getpoints(liquid); }
    std::vector<zu_trecord3dpoly> layer(int32_t mode)
    {
        std::vector<zu_trecord3dpoly> out;
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons())
            if (p.mode == mode) out.push_back(p);
        return out;
    }

    // Grid point (a, b) as the back end sees it: screen position and 1 /
    // depth.
    std::vector<float> seen(int32_t a, int32_t b)
    {
        const int32_t sx = liquid->subdiv[0], sz = liquid->subdiv[1];
        const zu_tliquidpoint& p = points()[b * (2 * sx + 1) + a];
        const float x = liquid->pos[0] + float(2 * (a - sx) - 1) * liquid->size[0];
        const float y = liquid->pos[1] + p.height * liquid->wavesize;
        const float z = liquid->pos[2] + float(2 * (b - sz) - 1) * liquid->size[1];
        const float* m = zu_world3d_getmatrix(level->world)->m;
        const float cx = m[0] * x + m[1] * y + m[2] * z, cy = m[3] * x + m[4] * y + m[5] * z;
        const float cz = m[6] * x + m[7] * y + m[8] * z;
        const float k = 1.0f / ((cz < 1.0f ? 1.0f : cz) * ptr_teng3d.factor);
        return {ptr_teng3d.centrex + cx * k, ptr_teng3d.centrey + cy * k, 1.0f / cz};
    }
    // The grid point a recorded vertex stands for, {-1, -1} when none.
    std::pair<int32_t, int32_t> pointof(const std::vector<float>& v)
    {
        for (int32_t b = 0; b <= 2 * liquid->subdiv[1]; ++b)
            for (int32_t a = 0; a <= 2 * liquid->subdiv[0]; ++a) {
                const std::vector<float> s = seen(a, b);
                if (std::fabs(s[0] - v[0]) < 1e-3f && std::fabs(s[1] - v[1]) < 1e-3f &&
                    std::fabs(s[2] - v[2]) < 1e-6f)
                    return {a, b};
            }
        return {-1, -1};
    }
    // A vertex attribute (colour, coordinate) as given to the renderer: the
    // back end gets it times 65536 / depth.
    static float given(const std::vector<float>& v, int32_t i) { return v[size_t(i)] / (v[2] * 65536.0f); }

    const zu_tdriverbackend* console = nullptr;
    zu_tdriverbackend probe{};
    zu_tbase* level = nullptr;
    zu_tliquid* liquid = nullptr;
};

// ---- the frame step

TEST_F(LiquidScene, FrameTimeZeroStillMovesTheHeightsAndStopsTheScroll)
{
    s_drivertime = 0;
    zu_liquid_setscroll(liquid, 256, -256);
    zu_tliquidpoint* p = points();
    p[4].height = 0.5f;
    p[4].speed = 0.2f;
    seedfor(1, false);
    manage();
    EXPECT_TRUE(liquid->flags & ZU_LIQUID_VISIBLE);
    EXPECT_FLOAT_EQ(p[4].speed, 0.18f);  // k = 0: damped by 0.9 alone
    EXPECT_FLOAT_EQ(p[4].height, 0.68f);
    for (int32_t k : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(p[k].height, 0.0f) << k;  // the border never moves
    EXPECT_EQ(liquid->scrolloffset[0], 0);
    EXPECT_EQ(liquid->scrolloffset[1], 0);
}

TEST_F(LiquidScene, KGrowsWithTheFrameTimeUpTo04)
{
    const struct {
        int32_t ms;
        float k;
    } cases[] = {{0, 0.0f}, {7, 0.03f}, {70, 0.3f}, {93, 0.39857f}, {94, 0.4f}, {2000, 0.4f}, {100000, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        ASSERT_EQ(zu_liquid_setsubdiv(liquid, 1, 1), 1);
        zu_tliquidpoint* p = points();
        p[4].height = 0.5f;  // flat neighbours: w = k (0 - 0.5)
        s_drivertime = c.ms;
        seedfor(1, false);
        manage();
        EXPECT_NEAR(p[4].speed, -0.5f * c.k, 1e-6f);
        EXPECT_NEAR(p[4].height, 0.5f - 0.5f * c.k, 1e-6f);
    }
}

TEST_F(LiquidScene, AClampedHeightKeepsItsComputedSpeed)
{
    s_drivertime = 0;
    const struct {
        float height, speed, wantheight, wantspeed;
    } cases[] = {{0.9f, 0.5f, 1.0f, 0.45f}, {-0.9f, -0.5f, -1.0f, -0.45f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        zu_tliquidpoint* p = points();
        p[4].height = c.height;
        p[4].speed = c.speed;
        seedfor(1, false);
        manage();
        EXPECT_EQ(p[4].height, c.wantheight);
        EXPECT_FLOAT_EQ(p[4].speed, c.wantspeed);
    }
}

// A drop adds getsegmentrandom(-256, 256) / 2048 to the speed and hands that
// speed to the four neighbours; the border still does not move.
TEST_F(LiquidScene, ADropSetsItsNeighboursSpeed)
{
    s_drivertime = 20;
    const int32_t seed = seedfor(1, true);
    zu_sys_getrandom();
    const float w = float(zu_sys_getsegmentrandom(-256, 256)) / 2048.0f;
    ASSERT_NE(w, 0.0f);
    zu_sys_initrandom(seed);
    manage();
    zu_tliquidpoint* p = points();
    EXPECT_EQ(p[4].speed, w);
    EXPECT_EQ(p[4].height, w);
    for (int32_t k : {1, 3, 5, 7}) {
        EXPECT_EQ(p[k].speed, w) << k;
        EXPECT_EQ(p[k].height, 0.0f) << k;
    }
    for (int32_t k : {0, 2, 6, 8}) EXPECT_EQ(p[k].speed, 0.0f) << k;
}

// Points are stepped in place, rows in order: each point sees its left
// neighbour's new height.
TEST_F(LiquidScene, PointsStepInPlaceInRowOrder)
{
    ASSERT_EQ(zu_liquid_setsubdiv(liquid, 2, 1), 1);
    s_drivertime = 5000;  // k = 0.4
    zu_tliquidpoint* p = points();
    p[6].height = 0.8f;  // (1, 1); its row goes on with (2, 1) and (3, 1)
    seedfor(3, false);
    manage();
    EXPECT_FLOAT_EQ(p[6].height, 0.48f);    // w = 0.4 (0 - 0.8)
    EXPECT_FLOAT_EQ(p[7].height, 0.024f);   // s = 0.48 / 8: 0.4 x 0.06
    EXPECT_FLOAT_EQ(p[8].height, 0.0012f);  // s = 0.024 / 8
}

// One random draw per interior point and frame; a hidden liquid draws none
// and keeps its waves and its scroll.
TEST_F(LiquidScene, OneDrawPerInteriorPointAndNoneWhenHidden)
{
    const struct {
        int32_t sx, sz, drawn;
    } cases[] = {{1, 1, 1}, {2, 2, 9}, {3, 1, 5}, {0, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sx * 100 + c.sz);
        ASSERT_EQ(zu_liquid_setsubdiv(liquid, c.sx, c.sz), 1);
        const std::vector<int32_t> r = zu_testdraws(99, c.drawn + 1);
        manage();
        EXPECT_EQ(zu_sys_getrandom(), r[size_t(c.drawn)]);
    }
    ASSERT_EQ(zu_liquid_setsubdiv(liquid, 1, 1), 1);
    zu_liquid_setscroll(liquid, 256, 256);
    points()[4].speed = 0.5f;
    zu_liquid_setpos(liquid, 0.0f, 16.0f, 64.0f);  // behind the camera
    const std::vector<int32_t> r = zu_testdraws(5, 1);
    manage();
    EXPECT_FALSE(liquid->flags & ZU_LIQUID_VISIBLE);
    EXPECT_EQ(zu_sys_getrandom(), r[0]);
    EXPECT_EQ(points()[4].height, 0.0f);
    EXPECT_EQ(liquid->scrolloffset[0], 0);
    // Without a grid the step only clears the flag.
    liquid->flags |= ZU_LIQUID_VISIBLE;
    zu_tliquid* bare = zu_liquid_new();
    bare->flags = ZU_LIQUID_VISIBLE;
    zu_liquid_manage(bare, level);
    EXPECT_EQ(bare->flags, 0u);
    zu_liquid_free(bare);
    zu_liquid_manage(liquid, nullptr);  // nothing
    EXPECT_TRUE(liquid->flags & ZU_LIQUID_VISIBLE);
}

// The offsets advance by speed x frame time in 1/256 units and wrap at
// 65536: speed 256 moves one texture unit a millisecond.
TEST_F(LiquidScene, ScrollAdvancesAndWraps)
{
    const struct {
        int32_t start, speed, ms, want;
    } cases[] = {
        {0, 256, 20, 5120},               // 20 units
        {0, 256, 300, 11264},             // 300 units wrap to 44
        {0, -256, 20, 60416},             // backwards from 0
        {65000, 1, 600, 64},              // past the top
        {0, INT32_MAX, 2000, 63536},      // the product wraps unsigned: -2000
        {123, 0, 2000, 123},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        liquid->scrolloffset[0] = liquid->scrolloffset[1] = c.start;
        zu_liquid_setscroll(liquid, c.speed, c.speed);
        s_drivertime = c.ms;
        manage();
        EXPECT_EQ(liquid->scrolloffset[0], c.want);
        EXPECT_EQ(liquid->scrolloffset[1], c.want);
    }
}

// ---- the display

// (1, 1) subdivisions: four quads, each drawn on both layers: corners P, Q,
// R, S in order, channel 0 in mode 20 with the diffuse alpha and tint,
// channel 1 in mode 21 with alpha 255 and the specular tint.
TEST_F(LiquidScene, FourQuadsOnTwoLayers)
{
    zu_liquid_setspecularcolor(liquid, 9, 10, 20, 30);
    zu_liquid_setdiffusecolor(liquid, 200, 40, 50, 60);
    manage();
    draw();
    const std::vector<zu_trecord3dpoly> diffuse = layer(ZU_RENDER_GOURMAPTRANS);
    const std::vector<zu_trecord3dpoly> reflection = layer(ZU_RENDER_GOURMAPADD);
    ASSERT_EQ(diffuse.size(), 4u);
    ASSERT_EQ(reflection.size(), 4u);
    EXPECT_EQ(zu_testrecord3d_polygons().size(), 8u);
    std::set<std::pair<int32_t, int32_t>> quads;
    for (const std::vector<zu_trecord3dpoly>* set : {&diffuse, &reflection}) {
        for (const zu_trecord3dpoly& poly : *set) {
            EXPECT_EQ(poly.alpha, set == &diffuse ? 200 : 255);
            ASSERT_EQ(poly.v.size(), 4u);
            const std::pair<int32_t, int32_t> p = pointof(poly.v[0]);
            ASSERT_NE(p.first, -1);
            EXPECT_EQ(pointof(poly.v[1]), std::make_pair(p.first + 1, p.second));
            EXPECT_EQ(pointof(poly.v[2]), std::make_pair(p.first + 1, p.second + 1));
            EXPECT_EQ(pointof(poly.v[3]), std::make_pair(p.first, p.second + 1));
            if (set == &diffuse) quads.insert(p);
        }
    }
    EXPECT_EQ(quads, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // The grey of flat water, through each layer's tint.
    EXPECT_NEAR(given(diffuse[0].v[0], 3), 128.0f * 40.0f / 256.0f, 1e-3f);
    EXPECT_NEAR(given(diffuse[0].v[0], 5), 128.0f * 60.0f / 256.0f, 1e-3f);
    EXPECT_NEAR(given(reflection[0].v[0], 4), 128.0f * 20.0f / 256.0f, 1e-3f);
}

TEST_F(LiquidScene, BrightnessFollowsTheHeight)
{
    zu_liquid_setwavesize(liquid, 0.0f);
    manage();
    const struct {
        float height, light;
    } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {-0.5f, 255.0f}, {-1.0f, 255.0f},
                 {0.0f, 128.0f}, {0.25f, 64.0f}, {-0.25f, 192.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        for (int32_t k = 0; k < 9; ++k) points()[k].height = c.height;
        draw();  // no step between: the flag stays set
        const std::vector<zu_trecord3dpoly> diffuse = layer(ZU_RENDER_GOURMAPTRANS);
        ASSERT_EQ(diffuse.size(), 4u);
        for (const zu_trecord3dpoly& poly : diffuse)
            for (const std::vector<float>& v : poly.v)
                for (int32_t ch = 3; ch < 6; ++ch) EXPECT_NEAR(given(v, ch), c.light * 255.0f / 256.0f, 2e-3f);
    }
}

// The diffuse coordinates: the scroll offset's whole units plus a quarter
// of the distance to the anchor, wobbled by cell size x cos(ax) x
// cos(phase + ax + az) / 4 in u and cell size x cos(az) x sin(...) / 4 in v,
// where ax and az are 16 x the truncated quarter distances.
TEST_F(LiquidScene, DiffuseCoordinatesScrollAndWobble)
{
    zu_liquid_setwavesize(liquid, 0.0f);
    manage();
    liquid->scrolloffset[0] = 0x1234;  // 18 units
    liquid->scrolloffset[1] = 0x02FF;  // 2 units
    const struct {
        float cell;
        int32_t phase;  // at drawing time (the display adds 40 first)
    } cases[] = {{1.0f, 0}, {1.0f, 2048}, {1.0f, 1000}, {4.0f, 0}, {4.0f, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cell) + " " + std::to_string(c.phase));
        zu_liquid_setsize(liquid, c.cell, c.cell);
        liquid->wavephase = (c.phase - 40) & 0x7FFFFFFF;
        draw();
        EXPECT_EQ(liquid->wavephase, c.phase);
        const std::vector<zu_trecord3dpoly> diffuse = layer(ZU_RENDER_GOURMAPTRANS);
        ASSERT_EQ(diffuse.size(), 4u);
        for (const zu_trecord3dpoly& poly : diffuse) {
            for (const std::vector<float>& v : poly.v) {
                const auto [a, b] = pointof(v);
                ASSERT_NE(a, -1);
                const float p = float(2 * (a - 1) - 1) * c.cell * 0.25f, q = float(2 * (b - 1) - 1) * c.cell * 0.25f;
                const int32_t ax = int32_t(p) * 16, az = int32_t(q) * 16;
                if (c.cell == 1.0f) {
                    ASSERT_EQ(ax, 0);  // |p| below 1
                }
                const float u = 18.0f + p + c.cell * zu_math_getfcos(ax) * zu_math_getfcos(c.phase + ax + az) * 0.25f;
                const float w = 2.0f + q + c.cell * zu_math_getfcos(az) * zu_math_getfsin(c.phase + ax + az) * 0.25f;
                EXPECT_NEAR(given(v, 6), u, 1e-4f) << a << "," << b;
                EXPECT_NEAR(given(v, 7), w, 1e-4f) << a << "," << b;
            }
        }
    }
    // Hand-checked: point (0, 0) of the unit cells lies 0.75 before the
    // anchor on both axes; at phase 0 the wobble is all in u, at a quarter
    // turn all in v.
    zu_liquid_setsize(liquid, 1.0f, 1.0f);
    const struct {
        int32_t phase;
        float u, v;
    } corners[] = {{0, 18.0f - 0.75f + 0.25f, 2.0f - 0.75f}, {2048, 18.0f - 0.75f, 2.0f - 0.75f + 0.25f}};
    for (const auto& c : corners) {
        liquid->wavephase = c.phase - 40;
        draw();
        int32_t found = 0;
        for (const zu_trecord3dpoly& poly : layer(ZU_RENDER_GOURMAPTRANS))
            if (pointof(poly.v[0]) == std::make_pair(0, 0)) {
                ++found;
                EXPECT_NEAR(given(poly.v[0], 6), c.u, 1e-4f) << c.phase;
                EXPECT_NEAR(given(poly.v[0], 7), c.v, 1e-4f) << c.phase;
            }
        EXPECT_EQ(found, 1);
    }
}

// The reflection layer carries each point's reflection coordinates: from the
// triangle P, Q, R of its quad, S's from P, Q, S; a shared point keeps the
// last quad's.
TEST_F(LiquidScene, ReflectionCoordinatesFromTheLastQuad)
{
    manage();
    zu_tliquidpoint* p = points();
    const float heights[9] = {0.1f, -0.3f, 0.2f, 0.4f, -0.6f, 0.0f, 0.3f, -0.2f, 0.5f};
    for (int32_t k = 0; k < 9; ++k) p[k].height = heights[k];
    draw();
    auto at = [&](int32_t a, int32_t b) {
        return std::vector<float>{liquid->pos[0] + float(2 * (a - 1) - 1) * 4.0f,
                                  liquid->pos[1] + p[b * 3 + a].height * 2.0f,
                                  liquid->pos[2] + float(2 * (b - 1) - 1) * 4.0f};
    };
    // Which triangle each checked point took its values from, and its place in it.
    const struct {
        int32_t a, b;                 // the point
        int32_t qa, qb;               // the quad
        bool pqs;                     // triangle P, Q, S (else P, Q, R)
        int32_t slot;                 // 0, 1, 2 in that triangle
    } cases[] = {
        {0, 0, 0, 0, false, 0},  // P of the first quad alone
        {2, 2, 1, 1, false, 2},  // R of the last quad
        {0, 2, 0, 1, true, 2},   // S of quad (0, 1) alone
        {1, 1, 1, 1, false, 0},  // R, S, Q, then P of the last quad
        {2, 1, 1, 1, false, 1},  // R of (1, 0), then Q of (1, 1)
        {1, 2, 1, 1, true, 2},   // R of (0, 1), then S of (1, 1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "," + std::to_string(c.b));
        const std::vector<float> P = at(c.qa, c.qb), Q = at(c.qa + 1, c.qb);
        const std::vector<float> third = c.pqs ? at(c.qa, c.qb + 1) : at(c.qa + 1, c.qb + 1);
        float u[3], v[3];
        zu_math_facerefmap(&u[0], &v[0], &u[1], &v[1], &u[2], &v[2], 0.0f, 0.0f, 0.0f, P[0], P[1], P[2], Q[0], Q[1],
                           Q[2], third[0], third[1], third[2]);
        const zu_tliquidpoint& got = p[c.b * 3 + c.a];
        EXPECT_EQ(got.refu, u[c.slot]);
        EXPECT_EQ(got.refv, v[c.slot]);
    }
    // The reflection layer draws them.
    for (const zu_trecord3dpoly& poly : layer(ZU_RENDER_GOURMAPADD))
        for (const std::vector<float>& v : poly.v) {
            const auto [a, b] = pointof(v);
            ASSERT_NE(a, -1);
            EXPECT_NEAR(given(v, 6), p[b * 3 + a].refu, 1e-3f);
            EXPECT_NEAR(given(v, 7), p[b * 3 + a].refv, 1e-3f);
        }
}

// Display draws only while the last step left the visible flag set; the
// wave phase advances by twice the frame time on each drawing display and
// keeps 31 bits.
TEST_F(LiquidScene, DisplayFollowsTheLastStepsFlagAndAdvancesThePhase)
{
    liquid->wavephase = 0x7FFFFFF0;
    draw();  // never stepped
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
    EXPECT_EQ(liquid->wavephase, 0x7FFFFFF0);
    manage();
    draw();
    EXPECT_EQ(zu_testrecord3d_polygons().size(), 8u);
    EXPECT_EQ(liquid->wavephase, 0x18);  // + 40, the top bit dropped
    draw();  // display again without a step
    EXPECT_EQ(zu_testrecord3d_polygons().size(), 8u);
    EXPECT_EQ(liquid->wavephase, 0x40);
    zu_liquid_setpos(liquid, 0.0f, 16.0f, 64.0f);  // behind the camera
    manage();
    draw();
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
    EXPECT_EQ(liquid->wavephase, 0x40);
    // No quads: nothing drawn, no renderer call.
    zu_liquid_setpos(liquid, 0.0f, 16.0f, -64.0f);
    ASSERT_EQ(zu_liquid_setsubdiv(liquid, 0, 3), 1);
    manage();
    ptr_trenderdirect.channel[0].alpha = 77;
    zu_testrecord3d_clear();
    zu_liquid_display(liquid, level);
    EXPECT_EQ(ptr_trenderdirect.channel[0].alpha, 77);
    zu_liquid_display(liquid, nullptr);
    zu_liquid_display(nullptr, level);
}

// A material the renderer refuses keeps its message and draws no face; the
// coordinates and the phase still advance.
TEST_F(LiquidScene, ARefusedMaterialDrawsNoFace)
{
    zu_tmaterial3d rows[2] = {};
    zu_material3d_render3dloadmaterial(2, rows);
    manage();
    const struct {
        int32_t diffuse, specular;
        bool drawn;
    } cases[] = {{0, 1, true}, {1, 0, true}, {2, 0, false}, {0, 2, false}, {-1, 0, false}, {0, -5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.diffuse) + " " + std::to_string(c.specular));
        zu_liquid_setdiffusematerial(liquid, c.diffuse);
        zu_liquid_setspecularmaterial(liquid, c.specular);
        const int32_t phase = liquid->wavephase;
        points()[0].refu = -1.0f;
        host::debugClear();
        draw();
        EXPECT_EQ(lines("Error, invalid material index!") > 0, !c.drawn);
        EXPECT_EQ(zu_testrecord3d_polygons().size(), c.drawn ? 8u : 0u);
        EXPECT_EQ(liquid->wavephase, phase + 40);
        EXPECT_NE(points()[0].refu, -1.0f);
        if (c.drawn) {
            EXPECT_EQ(layer(ZU_RENDER_GOURMAPTRANS).at(0).material, &rows[c.diffuse]);
            EXPECT_EQ(layer(ZU_RENDER_GOURMAPADD).at(0).material, &rows[c.specular]);
        }
    }
    zu_material3d_render3dunloadmaterial(2, rows);
}

}  // namespace liquidtest
