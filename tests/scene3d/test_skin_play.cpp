// Skin playback and per-frame processing: the counter arithmetic of a row
// (start, wrap, event), the blend weights and blend-from rows, and what each
// processing mode transforms, welds and draws, seen through the objects'
// point buffers and the recording back end.
//
// The processing fixture: a level with a world whose camera is the identity
// at the origin, and a skin whose level 0 holds a moving triangle in front of
// the camera (keys at x = 0, 2, 4, one key per 256 counter units) and a still triangle
// behind it. The still triangle is never in view, so only a separate
// transform writes its buffers: a direct draw leaves them as they were.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_display.h"
#include "zu_skin.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace skinplaytest {

// ---------------------------------------------------------------- playback arithmetic

class SkinAnimTest : public ZuTest {
protected:
    void TearDown() override
    {
        zu_skin_free(nullptr, skin);
        skin = nullptr;
        ZuTest::TearDown();
    }
    // A skin with an empty level-0 scene of the given speeds and the rows
    // {start, size, event, blend, blend-from}.
    zu_tskin* make(int32_t quaternspeed, int32_t morphspeed, const std::vector<std::array<int32_t, 5>>& rows)
    {
        skin = zu_skin_new();
        skin->scn3d[0] = zu_scn3d_new();
        skin->scn3d[0]->quaternspeed = quaternspeed;
        skin->scn3d[0]->morphspeed = morphspeed;
        for (const auto& r : rows) {
            auto* a = static_cast<zu_tskinanim*>(zu_array_insertcelldebug(
                &skin->nbanim, reinterpret_cast<void**>(&skin->anim), sizeof(zu_tskinanim), skin->nbanim, "test",
                __LINE__));
            a->start = r[0], a->size = r[1], a->event = r[2], a->blend = r[3], a->blendanim = r[4];
        }
        return skin;
    }
    zu_tskin* skin = nullptr;
};

// Keys as counters at speed 256: one key is 256 counter units.
constexpr uint32_t key(double k) { return static_cast<uint32_t>(k * 256.0); }

TEST_F(SkinAnimTest, UpdateKeepsTheCounterInsideTheRow)
{
    // Row 0: first key 10, 20 keys, event key 10; row 1: the same with event key 2.
    make(256, 0, {{10, 20, 10, 0, -1}, {10, 20, 2, 0, -1}});
    struct Case {
        int32_t row;
        double previous, now;
        int32_t result;
        double after;
    } cases[] = {
        {0, 8, 8, 0, 10},         // before the row: its first key
        {0, 19.5, 20.5, 2, 20.5}, // the event key passed
        {0, 20, 20.5, 0, 20.5},   // already past it
        {0, 28, 29, 4, 10},       // the last key wraps to the first
        {0, 31, 31.5, 4, 12.5},
        {1, 29, 29.5, 4, 10.5},   // wrapped before the event key
        {1, 32, 32.5, 6, 13.5},   // wrapped at or past it
        {7, 28, 29, 4, 10},       // an invalid row plays row 0
        {-1, 19.5, 20.5, 2, 20.5},
    };
    for (const Case& c : cases) {
        uint32_t counter = key(c.now);
        EXPECT_EQ(zu_skin_updateanim(skin, c.row, key(c.previous), &counter), c.result) << c.row << " " << c.now;
        EXPECT_EQ(counter, key(c.after)) << c.row << " " << c.now;
    }
    EXPECT_EQ(zu_skin_initanim(skin, 0), 2560u);
    EXPECT_EQ(zu_skin_initanim(skin, 2), 0u);
    EXPECT_EQ(zu_skin_initanim(nullptr, 0), 0u);
}

TEST_F(SkinAnimTest, OneKeyRowsAndSpeeds)
{
    // A row of one key stays on it: 4 every call, 6 when its event key is 0.
    make(256, 0, {{5, 1, 1, 0, -1}, {5, 1, 0, 0, -1}});
    for (int32_t row : {0, 1}) {
        for (double k : {5.0, 5.5, 9.0}) {
            uint32_t counter = key(k);
            EXPECT_EQ(zu_skin_updateanim(skin, row, key(k), &counter), row == 0 ? 4 : 6) << k;
            EXPECT_EQ(counter, key(5));
        }
    }
    zu_skin_free(nullptr, skin);

    // The morph speed counts when the quaternion speed is 0.
    make(0, 512, {{10, 4, 0, 0, -1}});
    EXPECT_EQ(zu_skin_initanim(skin, 0), (10u << 16) / 512u);
    uint32_t counter = 0;
    EXPECT_EQ(zu_skin_updateanim(skin, 0, 0, &counter), 0);
    EXPECT_EQ(counter, (10u << 16) / 512u);
    zu_skin_free(nullptr, skin);

    // Both speeds 0: no first counter, and every change sets the counter to 0.
    make(0, 0, {{0, 1, 1, 0, -1}, {10, 4, 0, 0, -1}});
    EXPECT_EQ(zu_skin_initanim(skin, 1), 0u);
    counter = 1234;
    EXPECT_EQ(zu_skin_updateanim(skin, 0, 1000, &counter), 4);
    EXPECT_EQ(counter, 0u);
    counter = 1234;
    EXPECT_EQ(zu_skin_updateanim(skin, 1, 1000, &counter), 0);
    EXPECT_EQ(counter, 0u);
    zu_skin_free(nullptr, skin);

    // Nothing to play: the counter stays.
    make(256, 0, {});
    counter = 99;
    EXPECT_EQ(zu_skin_updateanim(skin, 0, 0, &counter), 0);
    EXPECT_EQ(zu_skin_updateanim(nullptr, 0, 0, &counter), 0);
    EXPECT_EQ(counter, 99u);
    EXPECT_EQ(zu_skin_updateanim(skin, 0, 0, nullptr), 0);
}

TEST_F(SkinAnimTest, BlendWeightsAndBlendFromRows)
{
    // Rows 0..3 of blend modes 0, 1, 2, 3; row 4 of mode 9; rows 5..7 for blend-from.
    make(256, 0,
         {{0, 2, 0, 0, -1}, {2, 2, 0, 1, -1}, {4, 2, 0, 2, -1}, {6, 2, 0, 3, -1}, {8, 2, 0, 9, -1},
          {10, 2, 0, 0, -1}, {12, 2, 0, 0, -1}, {14, 2, 0, 0, -1}});
    struct Weight {
        int32_t a, b;
        float weight;
    } weights[] = {{0, 2, 0.75f}, {3, 0, 1.0f}, {1, 1, 0.5f}, {0, 0, 0.0f}, {4, 0, 0.0f},
                   {2, 1, 0.75f}, {1, 3, 1.0f}, {8, 0, 0.0f}, {0, -1, 0.0f}};
    for (const Weight& w : weights) EXPECT_EQ(zu_skin_initanimblend(skin, w.a, w.b), w.weight) << w.a << w.b;
    EXPECT_EQ(zu_skin_initanimblend(nullptr, 0, 0), 0.0f);

    EXPECT_EQ(zu_skin_initanimblendanim(skin, 4, 7), 4);  // row 7 has no blend-from: the current row
    skin->anim[7].blendanim = 2;
    EXPECT_EQ(zu_skin_initanimblendanim(skin, 4, 7), 2);
    EXPECT_EQ(zu_skin_initanimblendanim(skin, 8, 7), 7);  // invalid rows: the next row
    EXPECT_EQ(zu_skin_initanimblendanim(skin, 4, 8), 8);
    EXPECT_EQ(zu_skin_initanimblendanim(nullptr, 4, 7), 7);
}

// ---------------------------------------------------------------- processing

using P3 = std::array<float, 3>;

class SkinProcessTest : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        zu_testrecord3d_setup(256, 256, 0x751 & ~0x40, 2048);
        zu_testrecord3d_clear();
        level = zu_base_new();
        world = zu_world3d_new("rooms");
        zu_base_insertworld3d(level, world);
        world->camposx = world->camposy = world->camposz = 0.0f;
        zu_math_matrixsetidentity(&world->cameramatrix);

        skin = zu_skin_new();
        zu_tscn3d* s = zu_scn3d_new();
        skin->scn3d[0] = s;
        s->quaternspeed = 256;
        mover = shape(s, {{0, 0, 20}, {0, 4, 20}, {4, 0, 20}});
        for (float x : {0.0f, 2.0f, 4.0f}) {
            const zu_tquaternkey k{x, 0, 0, 0, 0, 0, 1};
            zu_obj3d_insertquaternanim(mover, zu_obj3d_getnbquaternanim(mover), &k);
        }
        shape(s, {{0, 0, -20}, {0, 4, -20}, {4, 0, -20}});
        mover = &s->obj3d[0];
    }
    void TearDown() override
    {
        zu_skin_free(nullptr, skin);
        zu_base_free(level);
        zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        Scn3dTest::TearDown();
    }
    // Appends a triangle object with its sphere and box; buffers made.
    static zu_tobj3d* shape(zu_tscn3d* s, const std::vector<P3>& corners)
    {
        zu_tobj3d* o = object(s, "part");
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const P3& p : corners) {
            zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
        polygon(o, {0, 1, 2});
        o->sphposx = (lo[0] + hi[0]) / 2, o->sphposy = (lo[1] + hi[1]) / 2, o->sphposz = (lo[2] + hi[2]) / 2;
        o->sphradius = 3.0f;
        o->sizex = (hi[0] - lo[0]) / 2, o->sizey = (hi[1] - lo[1]) / 2, o->sizez = (hi[2] - lo[2]) / 2;
        for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makepointer(&s->obj3d[i], s);
        return o;
    }
    zu_tobj3d* behind() { return &skin->scn3d[0]->obj3d[1]; }
    void mark(zu_tobj3d* o)
    {
        for (int32_t i = 0; i < 3 * o->nbpoint; ++i) o->destpoint[i] = 777.0f, o->projpoint[i] = 777.0f;
    }
    static bool marked(const zu_tobj3d* o) { return o->destpoint[0] == 777.0f && o->projpoint[0] == 777.0f; }
    // Processes inside a frame and answers the polygons drawn.
    std::vector<zu_trecord3dpoly> process(uint32_t counter, uint32_t blend, float weight, int32_t mode,
                                          zu_tmatrix* custom = nullptr, zu_tobj3d* parent = nullptr,
                                          float x = 0, float y = 0, float z = 0, int32_t az = 0)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        zu_skin_process(skin, level, 0, x, y, z, 0, 0, az, custom, nullptr, 0, parent, counter, blend, weight, mode);
        zu_eng3d_end3d();
        zu_eng3d_flush();
        return zu_testrecord3d_polygons();
    }
    // A weld row from the mover's point to the still part's point 0.
    void weld(int32_t from = 0)
    {
        auto* w = static_cast<zu_tskinweld*>(zu_array_insertcelldebug(
            &skin->nbweld[0], reinterpret_cast<void**>(&skin->weld[0]), sizeof(zu_tskinweld), 0, "test", __LINE__));
        w->srcobj3d = 0, w->dstobj3d = 1;
        w->links = zu_xarray_newarraydebug(sizeof(zu_tskinweldlink), "test", __LINE__);
        auto* c = static_cast<zu_tskinweldlink*>(zu_xarray_insertcellenddebug(w->links, "test", __LINE__));
        c->srcvertex = from, c->dstvertex = 0;
    }
    static void expectsame(const std::vector<zu_trecord3dpoly>& a, const std::vector<zu_trecord3dpoly>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].v, b[i].v) << i;
    }
    zu_tbase* level = nullptr;
    zu_tworld3d* world = nullptr;
    zu_tskin* skin = nullptr;
    zu_tobj3d* mover = nullptr;
};

// Mode 2 at weight 1.0 with no welds and no custom matrix is one direct draw
// (the part out of view is never transformed); at weight 0.5 it is transform,
// blend and a separate draw, in between the two poses.
TEST_F(SkinProcessTest, ModeTwoDrawsDirectlyOrInThreeSteps)
{
    mark(behind());
    const auto direct = process(0x100, 0, 1.0f, 2);  // key 1: x = 2
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_TRUE(marked(behind()));

    for (uint32_t flag : {uint32_t(ZU_BASE_SKINBLEND), 0u}) {  // blending the keys, then the points
        zu_base_setflag(level, flag);
        mark(behind());
        const auto blended = process(0x200, 0, 0.5f, 2);  // halfway from key 0 to key 2
        ASSERT_EQ(blended.size(), 1u) << flag;
        EXPECT_FALSE(marked(behind())) << flag;
        for (size_t v = 0; v < 3; ++v)
            for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(blended[0].v[v][c], direct[0].v[v][c], 1e-3f) << flag;
    }

    // Mode 3 and a custom matrix always take the separate steps.
    mark(behind());
    expectsame(process(0x100, 0, 1.0f, 3), direct);
    EXPECT_FALSE(marked(behind()));
    zu_tmatrix identity;
    zu_math_matrixsetidentity(&identity);
    mark(behind());
    expectsame(process(0x100, 0, 1.0f, 2, &identity), direct);
    EXPECT_FALSE(marked(behind()));
}

// Mode 8 draws what the previous call left, welds included.
TEST_F(SkinProcessTest, ModeEightRepeatsThePreviousCall)
{
    // The still part comes in front, beside the mover, and is welded to it.
    zu_tobj3d* still = behind();
    for (int32_t i = 0; i < 3; ++i) still->point[3 * i] += 10, still->point[3 * i + 2] = 20;
    still->sphposx += 10, still->sphposz = 20;
    weld(2);
    const auto drawn = process(0x100, 0, 1.0f, 2);
    ASSERT_EQ(drawn.size(), 2u);
    expectsame(process(0, 0, 1.0f, 8), drawn);
    EXPECT_TRUE(process(0x100, 0, 1.0f, 1).empty());  // transformed, not drawn
    expectsame(process(0x200, 0, 1.0f, 8), drawn);
    // The mover's point 2 and the still part's point 0 met halfway.
    EXPECT_EQ(behind()->projpoint[0], mover->projpoint[6]);
    EXPECT_EQ(behind()->destpoint[0], 8.0f);
    EXPECT_EQ(mover->destpoint[6], 8.0f);
}

// Without welds the buffers are exactly the transform's; mode 0 places the
// skin in scene space and welds no screen point.
TEST_F(SkinProcessTest, TransformsWeldsAndScreenPoints)
{
    zu_tscn3d* s = skin->scn3d[0];
    process(0x100, 0, 1.0f, 1, nullptr, nullptr, 1, 2, 3);
    std::vector<float> dest(mover->destpoint, mover->destpoint + 9), proj(mover->projpoint, mover->projpoint + 9);
    s->counter = 0x100;
    s->camposx = -1, s->camposy = -2, s->camposz = -3;
    zu_scn3d_transform2d(s);
    EXPECT_EQ(0, std::memcmp(dest.data(), mover->destpoint, sizeof(float) * 9));
    EXPECT_EQ(0, std::memcmp(proj.data(), mover->projpoint, sizeof(float) * 9));

    // Mode 0: scene-space points at the origin (1, 2, 3), key 1 (x + 2).
    s->flag |= ZU_SCN3D_SCENEMATRIX;
    mark(mover);
    process(0x100, 0, 1.0f, 0, nullptr, nullptr, 1, 2, 3);
    EXPECT_EQ(mover->destpoint[0], 3.0f);
    EXPECT_EQ(mover->destpoint[1], 2.0f);
    EXPECT_EQ(mover->destpoint[2], 23.0f);
    EXPECT_EQ(mover->projpoint[0], 777.0f);
    // A quarter turn about z takes the mover's x onto minus y.
    process(0x100, 0, 1.0f, 0, nullptr, nullptr, 0, 0, 0, 2048);
    EXPECT_NEAR(mover->destpoint[0], 0.0f, 1e-5f);
    EXPECT_NEAR(mover->destpoint[1], -2.0f, 1e-5f);

    // With a weld: mode 0 welds the scene-space points only, mode 1 the screen points too.
    weld();
    for (float w : {1.0f, 0.5f}) {
        mark(mover);
        mark(behind());
        process(0x100, 0, w, 0);
        EXPECT_EQ(behind()->destpoint[2], mover->destpoint[2]) << w;
        EXPECT_EQ(behind()->destpoint[2], 0.0f) << w;  // z 20 and -20 meet halfway
        EXPECT_EQ(mover->projpoint[0], 777.0f) << w;
        process(0x100, 0, w, 1);
        EXPECT_EQ(behind()->projpoint[0], mover->projpoint[0]) << w;
        EXPECT_NE(mover->projpoint[0], 777.0f) << w;
    }
}

// Modes 4 to 7 sit on a parent object: its absolute matrix places the skin,
// its absolute position adds to the origin; without a parent, nothing.
TEST_F(SkinProcessTest, ParentedModes)
{
    zu_tobj3d parent{};
    parent.absposx = 10, parent.absposy = 20, parent.absposz = 30;
    zu_math_matrixsetidentity(&parent.absmatrix);
    world->camposx = 1;
    world->cameramatrix = zu_tmatrix{{0, 1, 0, -1, 0, 0, 0, 0, 1}};  // the scene-space mode does not turn with it
    zu_tscn3d* s = skin->scn3d[0];
    s->flag |= ZU_SCN3D_SCENEMATRIX;
    for (float w : {1.0f, 0.5f}) {
        mark(mover);
        EXPECT_TRUE(process(0x100, 0, w, 4, nullptr, &parent, 1, 2, 3).empty());
        // Scene space relative to the world camera: point + key + origin + parent - camera.
        EXPECT_EQ(mover->destpoint[0], 0 + 2 + 1 + 10 - 1.0f) << w;
        EXPECT_EQ(mover->destpoint[1], 22.0f) << w;
        EXPECT_EQ(mover->destpoint[2], 20 + 3 + 30.0f) << w;
        EXPECT_EQ(mover->projpoint[0], 777.0f) << w;
    }
    world->camposx = 0;
    zu_math_matrixsetidentity(&world->cameramatrix);
    parent.absposx = parent.absposy = parent.absposz = 0;
    const auto own = process(0x100, 0, 1.0f, 2);
    ASSERT_EQ(own.size(), 1u);
    for (int32_t mode : {5, 6, 7}) {
        for (float w : {1.0f, 0.5f}) {
            mark(mover);
            const auto drawn = process(0x100, 0x200, w, mode, nullptr, &parent);
            EXPECT_FALSE(marked(mover)) << mode << " " << w;
            if (mode == 5) {
                EXPECT_TRUE(drawn.empty());
            } else {
                expectsame(drawn, own);  // parented skins do not blend
            }
        }
    }
    for (int32_t mode : {4, 5, 6, 7}) {
        mark(mover);
        EXPECT_TRUE(process(0x100, 0, 1.0f, mode).empty()) << mode;
        EXPECT_TRUE(marked(mover)) << mode;
    }
}

// The level's world is read through its import table: without a world, the
// modes that read its camera do nothing; mode 0 does not need it. Levels of
// detail without a scene and null arguments do nothing.
TEST_F(SkinProcessTest, MissingWorldLevelAndScene)
{
    zu_world3d_free(level->world); level->world = nullptr;
    for (int32_t mode : {1, 2, 3}) {
        mark(mover);
        EXPECT_TRUE(process(0x100, 0, 1.0f, mode).empty()) << mode;
        EXPECT_TRUE(marked(mover)) << mode;
    }
    mark(mover);
    process(0x100, 0, 1.0f, 0);
    EXPECT_EQ(mover->destpoint[0], 2.0f);

    mark(mover);
    zu_skin_process(skin, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 0, 1.0f, 0);
    zu_skin_process(skin, level, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 0, 1.0f, 0);
    zu_skin_process(skin, level, 3, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 0, 1.0f, 0);
    zu_skin_process(nullptr, level, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr, 0, 0, 1.0f, 0);
    EXPECT_TRUE(marked(mover));
}

}  // namespace skinplaytest
