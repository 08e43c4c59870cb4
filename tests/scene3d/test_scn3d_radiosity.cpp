// The ray-traced omni light, radiosity and scene smoothing: a corner in the
// shadow of a blocker, the emitters' colours and the halving intensity seen
// at a receiver sitting on an emitter's centre, black and depth-sorted
// triangles that emit nothing, and 0 passes that only put the scene at rest
// and smooth it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "scn3d_testutil.h"
#include "zu_obj3d_effect.h"
#include "zu_obj3d_weld.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_radiosity.h"

namespace {

using C3 = std::array<int, 3>;

struct P3 {
    float x, y, z;
};

class Scn3dRadiosity : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        useweldingsize("32");
    }
    // A triangle of the given points about the pivot, with its corners'
    // baked colours; destination points at rest (source + pivot).
    static int32_t triangle(zu_tscn3d* s, P3 pivot, std::array<P3, 3> p, std::array<C3, 3> colour = {},
                            uint32_t faceflag = 0, uint32_t objflag = 0)
    {
        zu_scn3d_insertobj3d(s, "T", pivot.x, pivot.y, pivot.z);
        const int32_t i = s->nbobj3d - 1;
        zu_tobj3d* o = &s->obj3d[i];
        for (const P3& q : p) zu_obj3d_insertpoint(o, q.x, q.y, q.z);
        polygon(o, {0, 1, 2});
        o->face[0].flag = faceflag;
        o->flag |= objflag;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t b = 0; b < 3; ++b) o->corner[k].baked[1 + b] = static_cast<uint8_t>(colour[k][b]);
        zu_obj3d_makesphere(o);
        zu_obj3d_makepointer(o, s);
        for (int32_t q = 0; q < 3; ++q)
            zu_obj3d_setpointdst3d(o, q, o->point[3 * q] + o->posx, o->point[3 * q + 1] + o->posy,
                                   o->point[3 * q + 2] + o->posz);
        o->destposx = o->posx, o->destposy = o->posy, o->destposz = o->posz;
        o->sphdestposx = o->sphposx, o->sphdestposy = o->sphposy, o->sphdestposz = o->sphposz;
        return i;
    }
    static C3 baked(const zu_tscn3d* s, int32_t object, int32_t corner)
    {
        const zu_tobj3dpointface& c = s->obj3d[object].corner[corner];
        return {c.baked[1], c.baked[2], c.baked[3]};
    }
    static int32_t count(const std::string& line)
    {
        const std::vector<std::string> lines = host::debugLines();
        return static_cast<int32_t>(std::count(lines.begin(), lines.end(), line));
    }
};

// A receiver triangle on the floor (z = 0, facing the light), a small
// blocker halfway between the light and its first corner: that corner gets
// nothing, the others what the plain omni light gives them (their rays end
// on their own face, within the welding size).
TEST_F(Scn3dRadiosity, ACornerInShadow)
{
    const std::array<P3, 3> floor = {P3{0, 0, 0}, P3{4, 0, 0}, P3{0, 4, 0}};
    const std::array<P3, 3> blocker = {P3{-0.5f, -0.5f, 0}, P3{0.5f, -0.5f, 0}, P3{0, 0.5f, 0}};
    zu_tscn3d* traced = scene();
    zu_tscn3d* plain = scene();
    for (zu_tscn3d* s : {traced, plain}) {
        triangle(s, {0, 0, 0}, floor);
        triangle(s, {0, 0, 2.5f}, blocker);
    }
    host::debugClear();
    zu_scn3d_addomniraytrace(traced, 200, 100, 300, 0, 0, 5, 10);
    EXPECT_EQ(zu_scn3d_addomni(plain, 200, 100, 300, 0, 0, 5, 10), 1);
    EXPECT_EQ(count("Adding raytraced omni..."), 1);
    EXPECT_EQ(baked(traced, 0, 0), (C3{0, 0, 0}));
    EXPECT_NE(baked(plain, 0, 0), (C3{0, 0, 0}));
    for (int32_t k = 1; k < 3; ++k) {
        EXPECT_NE(baked(plain, 0, k), (C3{0, 0, 0})) << k;
        EXPECT_EQ(baked(traced, 0, k), baked(plain, 0, k)) << k;
    }
    // Blockers and lights out of reach change nothing; null scenes are ignored.
    zu_scn3d_addomniraytrace(traced, 255, 255, 255, 0, 0, 5, 0.05f);
    EXPECT_EQ(baked(traced, 0, 0), (C3{0, 0, 0}));
    zu_scn3d_addomniraytrace(nullptr, 1, 1, 1, 0, 0, 0, 1);
    zu_scn3d_addradiosity(nullptr, 1, 0, 1, 1);
    zu_scn3d_smoothlight(nullptr);
}

// An emitter triangle (legs 2: |A| = 4, radius 5 x 2) with one white and
// two black corners emits (int)(255 x I / 3) = 85 x I truncated at its
// centre; a receiver corner at that centre (simple light, depth-sorted so it
// never emits) gains half of it per pass, the intensity halving each pass:
// 42, then 21, then 10. (The centre is where the scene puts it: the camera
// at rest mirrors x and z, and the emitter is lit from there, not from its
// mirror image.)
TEST_F(Scn3dRadiosity, EmittersAndPasses)
{
    const std::array<P3, 3> emitter = {P3{0, 0, 0}, P3{2, 0, 0}, P3{0, 2, 0}};
    const std::array<C3, 3> white = {C3{255, 255, 255}, C3{}, C3{}};
    const P3 centre{2.0f / 3.0f, 2.0f / 3.0f, 0};
    const std::array<P3, 3> receiver = {P3{0, 0, 0}, P3{20, 0, 0}, P3{0, 20, 0}};
    struct Case {
        const char* what;
        std::array<C3, 3> colour;
        uint32_t emitterface;
        int32_t passes, raytrace;
        float factor, intensity;
        int32_t want, lights;
    };
    const Case cases[] = {
        {"one pass", white, 0, 1, 0, 5, 1.0f, 42, 1},
        {"one pass at half intensity", white, 0, 1, 0, 5, 0.5f, 21, 1},
        {"two passes", white, 0, 2, 0, 5, 1.0f, 63, 2},
        {"three passes", white, 0, 3, 0, 5, 1.0f, 73, 3},
        {"three passes ray-traced", white, 0, 3, 1, 5, 1.0f, 73, 3},
        {"a black triangle", {}, 0, 3, 0, 5, 1.0f, 0, 0},
        {"a depth-sorted emitter", white, ZU_OBJ3DFACE_SORTED, 3, 0, 5, 1.0f, 0, 0},
        {"0 passes", white, 0, 0, 0, 5, 1.0f, 0, 0},
        // A light below radius 0.1 does nothing (its console line is not printed).
        {"radius factor 0", white, 0, 3, 0, 0, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tscn3d* s = scene();
        triangle(s, {0, 0, 0}, emitter, c.colour, c.emitterface);
        triangle(s, centre, receiver, {}, ZU_OBJ3DFACE_SORTED, ZU_OBJ3D_SIMPLELIGHT);
        host::debugClear();
        zu_scn3d_addradiosity(s, c.passes, c.raytrace, c.factor, c.intensity);
        EXPECT_EQ(baked(s, 1, 0), (C3{c.want, c.want, c.want}));
        EXPECT_EQ(baked(s, 1, 1), (C3{0, 0, 0}));  // beyond the emitter's reach
        // The emitter's own corners lie in its plane: it does not light itself.
        EXPECT_EQ(baked(s, 0, 1), (C3{0, 0, 0}));
        EXPECT_EQ(count("Rendering radiosity..."), 1);
        EXPECT_EQ(count("Smoothing light..."), 1);
        EXPECT_EQ(count(c.raytrace ? "Adding raytraced omni..." : "Adding omni..."), c.lights);
    }
}

// With 0 passes the scene is only put at rest (key 0, camera at the origin
// with angles 0, which negate x and z: destination points = (-x, y, -z) of
// the source points plus the pivot) and smoothed, as zu_obj3d_smoothlight
// smooths each object.
TEST_F(Scn3dRadiosity, ZeroPassesRestAndSmooth)
{
    zu_tscn3d* s = scene();
    zu_tscn3d* reference = scene();
    for (zu_tscn3d* t : {s, reference}) {
        zu_scn3d_insertobj3d(t, "quad", 1, 2, 3);
        zu_tobj3d* o = &t->obj3d[0];
        const float p[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& q : p) zu_obj3d_insertpoint(o, q[0], q[1], 0);
        polygon(o, {0, 1, 2});
        polygon(o, {0, 2, 3});
        o->face[0].smoothing = o->face[1].smoothing = 1;
        for (int32_t k = 0; k < 3; ++k) o->corner[k].baked[1] = 200;  // first face red, second black
        o->flag |= ZU_OBJ3D_SMOOTHLIGHT;
        zu_obj3d_makesphere(o);
        zu_obj3d_makepointer(o, t);
        for (int32_t q = 0; q < 4; ++q) zu_obj3d_setpointdst3d(o, q, -7, -7, -7);
    }
    zu_scn3d_setcount(s, 5u << 16);
    zu_scn3d_setcamera(s, 100, 200, 300, 4, 5, 6);
    zu_scn3d_addradiosity(s, 0, 1, 1.0f, 1.0f);
    zu_obj3d_smoothlight(reference, &reference->obj3d[0]);
    const zu_tobj3d& o = s->obj3d[0];
    EXPECT_EQ(zu_scn3d_getcount(s), 0u);
    float cx = 1, cy = 1, cz = 1;
    zu_scn3d_getcamera(s, &cx, &cy, &cz);
    EXPECT_EQ(cx, 0.0f);
    EXPECT_EQ(cy, 0.0f);
    EXPECT_EQ(cz, 0.0f);
    for (int32_t q = 0; q < 4; ++q) {
        EXPECT_FLOAT_EQ(o.destpoint[3 * q], -(o.point[3 * q] + 1)) << q;
        EXPECT_FLOAT_EQ(o.destpoint[3 * q + 1], o.point[3 * q + 1] + 2) << q;
        EXPECT_FLOAT_EQ(o.destpoint[3 * q + 2], -(o.point[3 * q + 2] + 3)) << q;
    }
    bool changed = false;
    for (int32_t k = 0; k < o.nbcorner; ++k) {
        EXPECT_EQ(baked(s, 0, k), baked(reference, 0, k)) << k;
        changed = changed || baked(s, 0, k)[0] != (k < 3 ? 200 : 0);
    }
    EXPECT_TRUE(changed);
    // The scene's smoothing alone does the same.
    zu_scn3d_smoothlight(reference);
    for (int32_t k = 0; k < o.nbcorner; ++k) EXPECT_EQ(baked(s, 0, k), baked(reference, 0, k)) << k;
}

}  // namespace
