// Per-frame effects of a mesh object (environment light, the three
// mappings, texture animation) and the colour smoothing of light baking.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_obj3d_effect.h"
#include "zu_obj3d_transform.h"
#include "zu_sys.h"

namespace {

class Obj3dEffect : public Scn3dTest {
protected:
    // A triangle (points 0, 1, 2) with per-point normals and the per-frame
    // buffers.
    static zu_tobj3d* triangle(zu_tscn3d* s, int32_t channels = 1, int32_t effect = 0)
    {
        zu_tobj3d* o = object(s, "T", 3);
        polygon(o, {0, 1, 2});
        o->face[0].nbchannel = static_cast<uint8_t>(channels);
        o->face[0].effectchannel = static_cast<uint8_t>(effect);
        zu_obj3d_makenormpts(o);
        zu_obj3d_makepointer(o, s);
        return o;
    }
    static void normals(zu_tobj3d* o, float x, float y, float z)
    {
        for (int32_t p = 0; p < o->nbpoint; ++p) {
            zu_obj3d_setnormaldst(o, p, x, y, z);
            zu_obj3d_setnormalsrc(o, p, x, y, z);
        }
    }
    // Material rows with (animation type, next frame, speed).
    static void materials(zu_tscn3d* s, std::initializer_list<std::array<int32_t, 3>> rows)
    {
        zu_array_createdebug(&s->nbmaterial, reinterpret_cast<void**>(&s->material), sizeof(zu_tmaterial3d),
                             static_cast<int32_t>(rows.size()), "test", __LINE__);
        int32_t i = 0;
        for (const auto& r : rows) {
            s->material[i].animtype = r[0];
            s->material[i].nextframe = r[1];
            s->material[i].animspeed = r[2];
            ++i;
        }
    }
};

// The effects write the effect channel, clamped to the face's last channel.
TEST_F(Obj3dEffect, EffectChannel)
{
    const struct {
        int32_t channels, effect, written;
    } cases[] = {{1, 3, 0}, {2, 3, 1}, {4, 2, 2}, {4, 3, 3}, {3, 0, 0}};
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = triangle(s, c.channels, c.effect);
        normals(o, 1, 0, 0);
        zu_obj3d_envmap(s, o);
        for (int32_t ch = 0; ch < 4; ++ch) {
            const float want = ch == c.written ? 254.0f : 0.0f;
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(o->corner[k].u[ch], want) << c.channels << " channels, effect " << c.effect << " ch " << ch;
        }
        EXPECT_EQ(o->corner[0].v[c.written], 127.0f);
    }
}

TEST_F(Obj3dEffect, EnvironmentLightAndMaps)
{
    const struct {
        const char* name;
        float n[3];       // camera-space and source normal of every point
        uint8_t lit[3];   // environment colour 200, 100, 50
        float env[2];     // environment map u, v
        float absolute[2];
    } cases[] = {
        {"facing the camera (0, 0, -1)", {0, 0, -1}, {200, 100, 50}, {127, 127}, {127, 127}},
        {"facing away (0, 0, 1)", {0, 0, 1}, {200, 100, 50}, {127, 127}, {127, 127}},
        {"slanted", {0.6f, 0, 0.8f}, {160, 80, 40}, {127 + 127 * 0.6f, 127}, {127 + 127 * 0.6f, 127}},
        {"edge on, downwards", {0, 1, 0}, {0, 0, 0}, {127, 254}, {127, 0}},
        {"longer than 1 stays at 255 and below", {0, 0, 1.3f}, {255, 130, 65}, {127, 127}, {127, 127}},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        s->envred = 200, s->envgreen = 100, s->envblue = 50;
        if (c.n[2] > 1.0f) s->envred = 255;
        zu_tobj3d* o = triangle(s);
        zu_math_matrixsetidentity(&o->absmatrix);
        normals(o, c.n[0], c.n[1], c.n[2]);
        o->corner[1].lit[0] = 9;
        zu_obj3d_envlight(s, o);
        zu_obj3d_envmap(s, o);
        EXPECT_EQ(o->flag & (ZU_OBJ3D_DYNLIGHTSET | ZU_OBJ3D_DYNTEXCOORD), ZU_OBJ3D_DYNLIGHTSET | ZU_OBJ3D_DYNTEXCOORD)
            << c.name;
        for (int32_t k = 0; k < 3; ++k) {
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(o->corner[k].lit[1 + i], c.lit[i]) << c.name << " corner " << k;
            EXPECT_NEAR(o->corner[k].u[0], c.env[0], 1e-4f) << c.name;
            EXPECT_NEAR(o->corner[k].v[0], c.env[1], 1e-4f) << c.name;
        }
        EXPECT_EQ(o->corner[1].lit[0], 9) << c.name << ": the leading byte stays";
        zu_obj3d_absmap(s, o);
        EXPECT_NEAR(o->corner[2].u[0], c.absolute[0], 1e-4f) << c.name;
        EXPECT_NEAR(o->corner[2].v[0], c.absolute[1], 1e-4f) << c.name;
    }
}

// The absolute map turns the source normal by the absolute matrix.
TEST_F(Obj3dEffect, AbsoluteMapTurnsTheNormal)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = triangle(s);
    normals(o, 1, 0, 0);
    o->absmatrix = zu_tmatrix{{0, 0, 0, 1, 0, 0, 0, 0, 1}};  // x goes to y
    zu_obj3d_absmap(s, o);
    EXPECT_NEAR(o->corner[0].u[0], 127.0f, 1e-5f);
    EXPECT_NEAR(o->corner[0].v[0], 0.0f, 1e-5f);
}

// The reflection map: the view direction in world space (lengths of 2 keep
// the driver's square root exact), reflected about the world-space normal,
// two components picked by the normal's largest one.
TEST_F(Obj3dEffect, ReflectionMap)
{
    const struct {
        const char* name;
        float cam[3], abspos[3], n[3];
        float u, v;
    } cases[] = {
        {"normal mostly -z: (R.x, R.y)", {0, 0, -2}, {0, 0, 0}, {0, 0.6f, -0.8f}, 127.5f, 127.5f + 127.5f * 0.96f},
        {"normal mostly y: (R.x, R.z)", {0, 0, -2}, {0, 0, 0}, {0, 0.8f, -0.6f}, 127.5f, 127.5f + 127.5f * 0.28f},
        {"normal along x: (R.z, R.y)", {0, 0, -2}, {0, 0, 0}, {1, 0, 0}, 255.0f, 127.5f},
        {"moved by the absolute position", {0, 0, 0}, {0, 0, 2}, {1, 0, 0}, 255.0f, 127.5f},
        {"the viewer at the point", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 127.5f, 127.5f},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = triangle(s);
        for (int32_t p = 0; p < 3; ++p) zu_obj3d_setpointsrc3d(o, p, 0, 0, 0);
        normals(o, c.n[0], c.n[1], c.n[2]);
        zu_math_matrixsetidentity(&o->absmatrix);
        o->absposx = c.abspos[0], o->absposy = c.abspos[1], o->absposz = c.abspos[2];
        s->camposx = c.cam[0], s->camposy = c.cam[1], s->camposz = c.cam[2];
        zu_obj3d_refmap(s, o);
        EXPECT_NEAR(o->corner[0].u[0], c.u, 1e-3f) << c.name;
        EXPECT_NEAR(o->corner[0].v[0], c.v, 1e-3f) << c.name;
        EXPECT_TRUE(o->flag & ZU_OBJ3D_DYNTEXCOORD) << c.name;
    }
}

// A chain at speed 1 steps exactly when counter >> 16 changes, one step per
// display; links outside the material list are ignored.
TEST_F(Obj3dEffect, TextureChain)
{
    zu_tscn3d* s = scene();
    // 0 -> 1 -> 0 at speed 1; 2 not animated; 3 names a frame past the list;
    // 4 a negative one other than -1; 5 -> 6 at speed 2
    materials(s, {{4, 1, 1}, {4, 0, 1}, {0, 1, 1}, {4, 99, 1}, {4, -5, 1}, {4, 6, 2}, {4, 5, 2}});
    zu_tobj3d* o = triangle(s, 4);
    o->face[0].material[0] = 0;
    o->face[0].material[1] = 3;
    o->face[0].material[2] = 4;
    o->face[0].material[3] = 5;
    polygon(o, {0, 1, 2});
    o->face[1].nbchannel = 2;
    o->face[1].material[0] = 2;
    o->face[1].material[1] = 42;  // outside the list: left alone
    o->face[1].material[2] = 0;   // beyond the face's channels: left alone

    const struct {
        uint32_t previous, counter;
        int32_t ch0, ch3;  // speed 1 and speed 2
    } steps[] = {
        {0x10000, 0x1ffff, 0, 6},  // speed 1: 1 and 1, no step; speed 2: 2 and 3
        {0x1ffff, 0x20000, 1, 5},  // 1 and 2; 3 and 4
        {0x20000, 0x48000, 0, 6},  // 2 and 4: one step, not two
        {0x48000, 0x48000, 0, 6},
    };
    for (const auto& st : steps) {
        s->previouscounter = st.previous, s->counter = st.counter;
        zu_obj3d_animtexture(s, o);
        EXPECT_EQ(o->face[0].material[0], st.ch0) << std::hex << st.counter;
        EXPECT_EQ(o->face[0].material[1], 3);
        EXPECT_EQ(o->face[0].material[2], 4);
        EXPECT_EQ(o->face[0].material[3], st.ch3) << std::hex << st.counter;
        EXPECT_EQ(o->face[1].material[0], 2);
        EXPECT_EQ(o->face[1].material[1], 42);
        EXPECT_EQ(o->face[1].material[2], 0);
    }
}

class Obj3dSmooth : public Obj3dEffect {
protected:
    // A welding size of 0.125.
    void SetUp() override
    {
        Obj3dEffect::SetUp();
        useweldingsize("32");
    }
    // Two triangles of one object whose first corners coincide (points 0
    // and 3), in the given smoothing groups; corner colours
    // (1, 100, 50, 0) and (2, 0, 150, 200).
    zu_tobj3d* pair(zu_tscn3d* s, uint16_t g0, uint16_t g1)
    {
        zu_scn3d_insertobj3d(s, "pair", 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        const float pts[6][3] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 0}, {-5, 0, 0}, {0, -5, 0}};
        for (const auto& p : pts) zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
        polygon(o, {0, 1, 2});
        polygon(o, {3, 4, 5});
        o->face[0].smoothing = g0, o->face[1].smoothing = g1;
        for (int32_t k = 0; k < 6; ++k) {
            const uint8_t c[4] = {uint8_t(k < 3 ? 1 : 2), uint8_t(k < 3 ? 100 : 0), uint8_t(k < 3 ? 50 : 150),
                                  uint8_t(k < 3 ? 0 : 200)};
            for (int32_t b = 0; b < 4; ++b) o->corner[k].baked[b] = c[b];
        }
        o->sphradius = 8;
        o->flag |= ZU_OBJ3D_SMOOTHLIGHT;
        return o;
    }
    static std::array<int, 4> baked(const zu_tobj3d* o, int32_t k)
    {
        return {o->corner[k].baked[0], o->corner[k].baked[1], o->corner[k].baked[2], o->corner[k].baked[3]};
    }
};

TEST_F(Obj3dSmooth, SmoothingGroups)
{
    using C = std::array<int, 4>;
    const struct {
        uint16_t g0, g1;
        C first, second;  // corners 0 and 3 afterwards
    } cases[] = {
        {1, 2, {1, 100, 50, 0}, {2, 0, 150, 200}},  // no common bit: kept
        {3, 1, {1, 50, 100, 100}, {1, 50, 100, 100}},  // averaged; the later corner copies all four bytes
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = pair(s, c.g0, c.g1);
        zu_obj3d_smoothlight(s, o);
        EXPECT_EQ(baked(o, 0), c.first) << c.g0 << "/" << c.g1;
        EXPECT_EQ(baked(o, 3), c.second) << c.g0 << "/" << c.g1;
        EXPECT_EQ(baked(o, 1), (C{1, 100, 50, 0}));
        EXPECT_EQ(baked(o, 4), (C{2, 0, 150, 200}));
    }
}

// Across objects positions are each object's position plus point; the
// first object of the group averages, the later one copies when smoothed
// afterwards. Objects without a smoothing flag, and null, change nothing.
TEST_F(Obj3dSmooth, AcrossObjects)
{
    using C = std::array<int, 4>;
    zu_tscn3d* s = scene();
    pair(s, 1, 2);
    pair(s, 1, 1);
    zu_tobj3d* a = &s->obj3d[0];
    zu_tobj3d* b = &s->obj3d[1];
    zu_obj3d_setpos(b, 5, 0, 0);  // b's point 4 (-5, 0, 0) lands on a's points 0 and 3
    for (int32_t k = 0; k < 6; ++k) b->corner[k].baked[1] = 10;

    zu_obj3d_smoothlight(s, nullptr);
    zu_obj3d_smoothlight(nullptr, a);
    b->flag &= ~ZU_OBJ3D_SMOOTHBITS;
    zu_obj3d_smoothlight(s, b);
    EXPECT_EQ(baked(b, 4), (C{2, 10, 150, 200}));
    b->flag |= ZU_OBJ3D_SMOOTHLIGHT;

    // a's corner 0 (group 1) meets b's corner 4 (group 1): mean of red 100
    // and 10; a's corner 3 (group 2) meets nothing
    zu_obj3d_smoothlight(s, a);
    EXPECT_EQ(baked(a, 0), (C{1, 55, 100, 100}));
    EXPECT_EQ(baked(a, 3), (C{2, 0, 150, 200}));
    zu_obj3d_smoothlight(s, b);
    EXPECT_EQ(baked(b, 4), (C{1, 55, 100, 100}));
    // b's corner 0 lies on a's corner 1, which came first: copied whole
    EXPECT_EQ(baked(b, 0), baked(a, 1));
    EXPECT_NE(baked(a, 1), (C{1, 100, 50, 0}));
}

}  // namespace
