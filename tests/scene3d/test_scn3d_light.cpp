// Baked and per-frame lighting: the environment colour, the baking tools,
// the lit-colour reset, the per-frame ambient and omni lights and the static
// passes over a sector's visible objects. The view is a 256 x 256 screen
// looking along +z from the origin.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_obj3d_transform.h"
#include "zu_scn3d_light.h"

namespace {

using C3 = std::array<int, 3>;

class Scn3dLight : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        zu_teng3d& e = ptr_teng3d;
        e.xmin = 0, e.xmax = 255, e.ymin = 0, e.ymax = 255;
        e.fxmin = 0.0f, e.fxmax1 = 256.0f, e.fymin = 0.0f, e.fymax1 = 256.0f;
        e.centrex = 128.0f, e.centrey = 128.0f;
        e.factor = 1.0f / 128.0f;
        e.far = 32767, e.ffar = 32767.0f;
        zu_math_matrixsetidentity(&camera);
    }
    // A triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) around the pivot, its
    // destination points the same, its face normal +z; every corner baked
    // and lit with the given colour (leading byte 7); sphere radius 1.
    static zu_tobj3d* triangle(zu_tscn3d* s, float px, float py, float pz, C3 colour = {100, 100, 100},
                               bool normals = false)
    {
        zu_scn3d_insertobj3d(s, "T", px, py, pz);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        zu_obj3d_insertpoint(o, 0, 0, 0);
        zu_obj3d_insertpoint(o, 1, 0, 0);
        zu_obj3d_insertpoint(o, 0, 1, 0);
        polygon(o, {0, 1, 2});
        if (normals) {
            zu_obj3d_makenormpts(o);
            o->flag |= ZU_OBJ3D_ENVLIGHT;
        }
        zu_obj3d_makepointer(o, s);
        for (int32_t p = 0; p < 3; ++p) {
            zu_obj3d_setpointdst3d(o, p, o->point[3 * p], o->point[3 * p + 1], o->point[3 * p + 2]);
            if (normals) zu_obj3d_setnormaldst(o, p, 0, 0, 1);
        }
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t b = 0; b < 3; ++b) {
                o->corner[k].baked[0] = o->corner[k].lit[0] = 7;
                o->corner[k].baked[1 + b] = o->corner[k].lit[1 + b] = static_cast<uint8_t>(colour[b]);
            }
        o->sphradius = 1;
        return o;
    }
    static C3 lit(const zu_tobj3d* o, int32_t k) { return {o->corner[k].lit[1], o->corner[k].lit[2], o->corner[k].lit[3]}; }
    static C3 baked(const zu_tobj3d* o, int32_t k)
    {
        return {o->corner[k].baked[1], o->corner[k].baked[2], o->corner[k].baked[3]};
    }
    zu_tmatrix camera{};
};

TEST_F(Scn3dLight, EnvironmentColourClamp)
{
    zu_tscn3d* s = scene();
    zu_scn3d_setenvlightcolor(s, -5, 300, 128);
    EXPECT_EQ(s->envred, 0.0f);
    EXPECT_EQ(s->envgreen, 255.0f);
    EXPECT_EQ(s->envblue, 128.0f);
    zu_scn3d_setenvlightcolor(nullptr, 1, 2, 3);
}

// The baking tools change the baked colours only, clamped to 0-255, and
// leave the leading byte; clearlight zeroes all eight bytes.
TEST_F(Scn3dLight, BakingTools)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = triangle(s, 0, 0, 0, {100, 200, 0});
    zu_scn3d_addambient(s, 100, -250, 300);
    EXPECT_EQ(baked(o, 1), (C3{200, 0, 255}));
    EXPECT_EQ(lit(o, 1), (C3{100, 200, 0}));
    zu_scn3d_addambient(s, -2147483647 - 1, 2147483647, 0);
    EXPECT_EQ(baked(o, 1), (C3{0, 255, 255}));
    zu_scn3d_addambient(s, 100, -55, -55);
    zu_scn3d_mulambient(s, 1.5f, 2.0f, -1.0f);
    EXPECT_EQ(baked(o, 2), (C3{150, 255, 0}));
    EXPECT_EQ(o->corner[2].baked[0], 7);
    zu_scn3d_clearlight(s);
    for (int32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(o->corner[0].baked[b], 0);
        EXPECT_EQ(o->corner[0].lit[b], 0);
    }
    zu_scn3d_addambient(nullptr, 1, 1, 1);
    zu_scn3d_mulambient(nullptr, 1, 1, 1);
    zu_scn3d_clearlight(nullptr);
}

// mulambientdst 256 keeps the baked colour, 512 doubles it (clamped);
// hidden objects are left out, but addambientdst reaches them. The reset
// restores what a light changed, marks it with 0x80000 for one frame, and
// leaves objects no light touched alone.
TEST_F(Scn3dLight, PerFrameAmbientAndReset)
{
    zu_tscn3d* s = scene();
    triangle(s, 0, 0, 0, {100, 200, 10});
    triangle(s, 0, 0, 0, {100, 200, 10});
    zu_tobj3d* shown = &s->obj3d[0];
    zu_tobj3d* hidden = &s->obj3d[1];
    hidden->flag |= ZU_OBJ3D_HIDDEN;
    for (int32_t k = 0; k < 3; ++k) shown->corner[k].lit[1] = hidden->corner[k].lit[1] = 1;

    zu_scn3d_mulambientdst(s, 256, 256, 256);
    EXPECT_EQ(lit(shown, 0), (C3{100, 200, 10}));
    EXPECT_EQ(lit(hidden, 0), (C3{1, 200, 10}));
    EXPECT_FALSE(hidden->flag & ZU_OBJ3D_DYNLIGHTSET);
    zu_scn3d_mulambientdst(s, 512, 512, -512);
    EXPECT_EQ(lit(shown, 1), (C3{200, 255, 0}));
    EXPECT_EQ(shown->corner[1].lit[0], 7);
    EXPECT_TRUE(shown->flag & ZU_OBJ3D_DYNLIGHTSET);

    shown->flag |= ZU_OBJ3D_DYNTEXCOORD;
    zu_scn3d_resetlightuv(s);
    EXPECT_EQ(lit(shown, 1), (C3{100, 200, 10}));
    EXPECT_EQ(lit(hidden, 1), (C3{1, 200, 10}));
    EXPECT_EQ(shown->flag & (ZU_OBJ3D_DYNLIGHTSET | ZU_OBJ3D_DYNLIGHTRESET | ZU_OBJ3D_DYNTEXCOORD),
              ZU_OBJ3D_DYNLIGHTRESET);
    EXPECT_FALSE(hidden->flag & ZU_OBJ3D_DYNLIGHTRESET);
    shown->corner[0].lit[1] = 3;
    zu_scn3d_resetlightuv(s);
    EXPECT_FALSE(shown->flag & ZU_OBJ3D_DYNLIGHTRESET);
    EXPECT_EQ(shown->corner[0].lit[1], 3);

    zu_scn3d_addambientdst(s, 60, -300, 0);
    EXPECT_EQ(lit(hidden, 2), (C3{61, 0, 10}));
    EXPECT_EQ(lit(shown, 0), (C3{63, 0, 10}));
    EXPECT_TRUE(hidden->flag & ZU_OBJ3D_DYNLIGHTSET);
    zu_scn3d_resetlightuv(s);
    EXPECT_EQ(lit(hidden, 2), (C3{100, 200, 10}));
    zu_scn3d_resetlightuv(nullptr);
    zu_scn3d_addambientdst(nullptr, 1, 1, 1);
    zu_scn3d_mulambientdst(nullptr, 1, 1, 1);
}

// The baking omni light on the destination points: the face normal of the
// first three corners (here +z) weighs the contribution k (1 - d / R).
TEST_F(Scn3dLight, BakingOmni)
{
    const struct {
        const char* name;
        float light[3], radius;
        bool simple;
        int32_t result;
        int corner0;  // red of corner 0 (baked 100, light 200)
    } cases[] = {
        {"radius 0.05 does nothing", {0, 0, 0}, 0.05f, true, 0, 100},
        {"radius 0.1, simple light, corner at the light: half", {0, 0, 0}, 0.1f, true, 1, 200},
        {"radius 0.1, corner at the light: no direction, nothing", {0, 0, 0}, 0.1f, false, 1, 100},
        {"in front, d = 4 of 8", {0, 0, 4}, 8, false, 1, 200},
        {"behind: nothing", {0, 0, -4}, 8, false, 1, 100},
        {"behind, simple light: halved instead", {0, 0, -4}, 8, true, 1, 150},
        {"sphere touching the light sphere: considered, corner out of reach", {0, 0, 4}, 3, false, 1, 100},
        {"out of reach", {0, 0, 6}, 3, false, 0, 100},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = triangle(s, 0, 0, 0);
        if (c.simple) o->flag |= ZU_OBJ3D_SIMPLELIGHT;
        EXPECT_EQ(zu_scn3d_addomni(s, 200, 300, -5, c.light[0], c.light[1], c.light[2], c.radius), c.result) << c.name;
        EXPECT_EQ(o->corner[0].baked[1], c.corner0) << c.name;
        EXPECT_EQ(o->corner[0].baked[3], 100) << c.name << ": a colour below 0 is 0";
        EXPECT_EQ(lit(o, 0), (C3{100, 100, 100})) << c.name;
    }
    EXPECT_EQ(zu_scn3d_addomni(nullptr, 1, 1, 1, 0, 0, 0, 1), 0);
}

// The per-frame point light in destination space: a + (1 - d / R), weighed
// by l . N where the object asks for normals.
TEST_F(Scn3dLight, OmniInDestinationSpace)
{
    const struct {
        const char* name;
        float light[3], radius;
        bool normals;
        float n[3];
        int32_t result;
        C3 corner0;  // lit 100, 100, 100; light 100, 300, -300
    } cases[] = {
        {"corner at the light, no normals: full colour", {0, 0, 0}, 0.5f, false, {0, 0, 1}, 1, {200, 255, 0}},
        {"corner at the light, normals: nothing", {0, 0, 0}, 0.5f, true, {0, 0, 1}, 1, {100, 100, 100}},
        {"d = 2 of 4, no normals", {0, 0, 2}, 4, false, {0, 0, 1}, 1, {150, 250, 0}},
        {"d = 2 of 4, facing", {0, 0, 2}, 4, true, {0, 0, 1}, 1, {150, 250, 0}},
        {"d = 2 of 4, slanted", {0, 0, 2}, 4, true, {0.6f, 0, 0.8f}, 1, {140, 220, 0}},
        {"d = 2 of 4, facing away", {0, 0, 2}, 4, true, {0, 0, -1}, 1, {100, 100, 100}},
        {"sphere touching: not considered", {0, 0, 4}, 3, false, {0, 0, 1}, 0, {100, 100, 100}},
        {"radius 0", {0, 0, 0}, 0, false, {0, 0, 1}, 0, {100, 100, 100}},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = triangle(s, 0, 0, 0, {100, 100, 100}, c.normals);
        zu_tobj3d* h = triangle(s, 0, 0, 0, {100, 100, 100}, c.normals);
        o = &s->obj3d[0];
        h->flag |= ZU_OBJ3D_HIDDEN;
        if (c.normals)
            for (int32_t p = 0; p < 3; ++p) zu_obj3d_setnormaldst(o, p, c.n[0], c.n[1], c.n[2]);
        EXPECT_EQ(zu_scn3d_addomnidst(s, 100, 300, -300, c.light[0], c.light[1], c.light[2], c.radius), c.result)
            << c.name;
        EXPECT_EQ(lit(o, 0), c.corner0) << c.name;
        EXPECT_EQ(lit(h, 0), (C3{100, 100, 100})) << c.name;
        EXPECT_EQ(bool(o->flag & ZU_OBJ3D_DYNLIGHTSET), c.result == 1) << c.name;
        EXPECT_EQ(baked(o, 0), (C3{100, 100, 100})) << c.name;
    }
}

// The parallel light: computed once at the reference point, then added to
// whole objects (per corner by l . N where normals are asked for).
TEST_F(Scn3dLight, ParallelOmni)
{
    const struct {
        const char* name;
        float ref[3];
        bool normals;
        float n[3];
        int32_t result;
        int red;  // every corner; lit 100, light red 101 -> 50 at a = 0.5
    } cases[] = {
        {"no normals", {0, 0, 0}, false, {0, 0, 1}, 1, 150},
        {"facing", {0, 0, 0}, true, {0, 0, 1}, 1, 150},
        {"slanted", {0, 0, 0}, true, {0.6f, 0, 0.8f}, 1, 140},
        {"facing away", {0, 0, 0}, true, {0, 0, -1}, 1, 100},
        {"reference point out of reach", {0, 0, -3}, false, {0, 0, 1}, 0, 100},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = triangle(s, 0, 0, 0, {100, 100, 100}, c.normals);
        if (c.normals)
            for (int32_t p = 0; p < 3; ++p) zu_obj3d_setnormaldst(o, p, c.n[0], c.n[1], c.n[2]);
        EXPECT_EQ(zu_scn3d_addparallelomnidst(s, 101, 0, 0, c.ref[0], c.ref[1], c.ref[2], 0, 0, 2, 4), c.result)
            << c.name;
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(o->corner[k].lit[1], c.red) << c.name << " corner " << k;
    }
}

// Static passes: visible objects within reach of the light, over every
// object or through a sector octree whose nodes are culled by view and reach.
TEST_F(Scn3dLight, StaticPasses)
{
    zu_tscn3d* s = scene();
    triangle(s, 0, 0, 100);   // 0: visible, in reach
    triangle(s, 0, 0, -100);  // 1: behind the camera
    triangle(s, 0, 0, 200);   // 2: out of reach
    triangle(s, 0, 0, 100);   // 3: hidden
    triangle(s, 0, 0, 100);   // 4: in reach, but in a node out of reach
    s->obj3d[3].flag |= ZU_OBJ3D_HIDDEN;
    auto red = [&](int32_t i) { return static_cast<int>(s->obj3d[i].corner[0].lit[1]); };

    EXPECT_EQ(zu_scn3d_addambientstatic(s, nullptr, &camera, -300, 20, 0, 0, 0, 0, 0, 0, 102, 10), 1);
    const int want[] = {0, 100, 100, 100, 0};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(red(i), want[i]) << "object " << i;
        EXPECT_EQ(bool(s->obj3d[i].flag & ZU_OBJ3D_DYNLIGHTSET), want[i] == 0) << "object " << i;
    }
    EXPECT_EQ(s->obj3d[0].corner[2].lit[2], 120);
    zu_scn3d_resetlightuv(s);
    EXPECT_EQ(zu_scn3d_addambientstatic(s, nullptr, &camera, 10, 0, 0, 0, 0, 0, 0, 0, 102, 0), 0);
    EXPECT_EQ(zu_scn3d_addambientstatic(s, nullptr, &camera, 10, 0, 0, 0, 0, 0, 0, 0, 300, 10), 0);
    EXPECT_EQ(red(0), 100);

    // the omni pass on source points plus pivot: corner 0 at d = 2 of 4
    EXPECT_EQ(zu_scn3d_addomnistatic(s, nullptr, &camera, 100, 0, 0, 0, 0, 0, 0, 0, 102, 4), 1);
    EXPECT_EQ(red(0), 150);
    zu_scn3d_resetlightuv(s);

    // a root holding object 1, a node around the light holding object 0 and
    // a node far from it holding object 4; object 2 is in no node
    std::vector<zu_toctreecell> rootitems = {{1, &s->obj3d[1]}}, near = {{0, &s->obj3d[0]}},
                                far = {{4, &s->obj3d[4]}};
    std::vector<zu_toctreenode> nodes(3);
    std::vector<zu_toctreecell> children = {{1, &nodes[1]}, {2, &nodes[2]}};
    nodes[0] = {0, 0, 0, 0, 150, 200, 200, 200, 350, 2, children.data(), 1, rootitems.data()};
    nodes[1] = {0, 1, 0, 0, 100, 5, 5, 5, 9, 0, nullptr, 1, near.data()};
    nodes[2] = {0, 1, 0, 0, 300, 5, 5, 5, 9, 0, nullptr, 1, far.data()};
    zu_toctree tree{};
    tree.nblevel = 2;
    tree.nbnode = 3;
    tree.node = nodes.data();
    EXPECT_EQ(zu_scn3d_addomnistatic(s, &tree, &camera, 100, 0, 0, 0, 0, 0, 0, 0, 102, 4), 1);
    EXPECT_EQ(red(0), 150);
    EXPECT_EQ(red(4), 100);
    EXPECT_EQ(red(1), 100);  // offered by the root, but behind the camera
    // a node behind the camera is not entered, though its object would be lit
    zu_scn3d_resetlightuv(s);
    nodes[1].posz = -100;
    EXPECT_EQ(zu_scn3d_addomnistatic(s, &tree, &camera, 100, 0, 0, 0, 0, 0, 0, 0, 102, 4), 0);
    EXPECT_EQ(red(0), 100);
    // outside a pass the callbacks do nothing
    EXPECT_EQ(zu_scn3d_addomnistaticcbk(nullptr, nullptr, 0, 0, 100, 5, 5, 5, 9), -1);
    EXPECT_EQ(zu_scn3d_addambientstaticcbk(&s->obj3d[0], nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(red(0), 100);
}

}  // namespace
