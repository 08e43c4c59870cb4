// Scene display on both roads of the renderer into the recording back end:
// which faces are queued, their depth words, the order of the objects, the
// driver's static and dynamic geometry, fast geometry and the split calls.
// The camera is the identity at the origin, so camera space is world space;
// the screen is 256 x 256 with centre (128, 128) and 128 pixels per unit of
// x / z.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_obj3d_transform.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_install.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_testrecord3d.h"

namespace scn3ddisplaytest {

using P3 = std::array<float, 3>;

struct Road {
    const char* name;
    int32_t flags;
};
// The camera-space road (hardware flag) and the screen-space road.
constexpr Road kRoads[] = {{"camera road", 0x751}, {"screen road", 0x751 & ~0x40}};

// The driver's retained geometry as the tests see it.
struct DriverLog {
    void* answer = nullptr;  // what the loads answer
    std::vector<std::string> calls;
};
DriverLog g_driver;
int g_token;

void* loadstatic(zu_tscn3d*)
{
    g_driver.calls.push_back("loadstatic");
    return g_driver.answer;
}
void* loaddynamic(zu_tscn3d*)
{
    g_driver.calls.push_back("loaddynamic");
    return g_driver.answer;
}
void drawstatic(void* h) { g_driver.calls.push_back(h == &g_token ? "drawstatic" : "drawstatic?"); }
void drawdynamic(void* h) { g_driver.calls.push_back(h == &g_token ? "drawdynamic" : "drawdynamic?"); }
void unloadstatic(void*) { g_driver.calls.push_back("unloadstatic"); }
void unloaddynamic(void*) { g_driver.calls.push_back("unloaddynamic"); }

class Scn3dDisplayTest : public Scn3dTest {
protected:
    void TearDown() override
    {
        zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        g_driver = {};
        Scn3dTest::TearDown();
    }
    // Installs the renderer on a road with the recorders.
    static void road(const Road& r, uint32_t extra = 0)
    {
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        zu_testrecord3d_setup(256, 256, r.flags, 2048);
        ptr_teng3d.flag = (ptr_teng3d.flag & ~(ZU_ENG3D_STATICGEOM | ZU_ENG3D_DYNAMICGEOM)) | extra;
        zu_testrecord3d_clear();
    }
    // The driver's geometry rows answering the given handle.
    static void driver(void* answer)
    {
        static zu_tdriverbackend table{};
        table.render3dloadstaticgeom = loadstatic;
        table.render3dloaddynamicgeom = loaddynamic;
        table.render3ddrawstaticgeom = drawstatic;
        table.render3ddrawdynamicgeom = drawdynamic;
        table.render3dunloadstaticgeom = unloadstatic;
        table.render3dunloaddynamicgeom = unloaddynamic;
        zu_driver_setbackend(&table);
        g_driver = {};
        g_driver.answer = answer;
    }
    // A scene with the identity camera at the origin.
    zu_tscn3d* view()
    {
        zu_tscn3d* s = scene();
        zu_math_matrixsetidentity(&s->cameramatrix);
        s->camposx = s->camposy = s->camposz = 0.0f;
        return s;
    }
    // Appends an object of polygons given by their corners; its sphere holds
    // every point; its buffers are made.
    static zu_tobj3d* shape(zu_tscn3d* s, const std::vector<std::vector<P3>>& faces)
    {
        zu_tobj3d* o = object(s, "shape");
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const auto& f : faces) {
            std::vector<uint32_t> ids;
            for (const P3& p : f) {
                ids.push_back(static_cast<uint32_t>(o->nbpoint));
                zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
                for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
            }
            polygonof(o, ids);
        }
        o->sphposx = (lo[0] + hi[0]) / 2, o->sphposy = (lo[1] + hi[1]) / 2, o->sphposz = (lo[2] + hi[2]) / 2;
        float r2 = 0;
        for (int a = 0; a < 3; ++a) r2 += (hi[a] - lo[a]) * (hi[a] - lo[a]) / 4;
        o->sphradius = std::sqrt(r2) + 0.01f;
        o->sizex = (hi[0] - lo[0]) / 2, o->sizey = (hi[1] - lo[1]) / 2, o->sizez = (hi[2] - lo[2]) / 2;
        zu_obj3d_makepointer(o, s);
        return o;
    }
    // A triangle facing the viewer at depth z, x from x0, of size w by h.
    static std::vector<P3> front(float x0, float z, float w = 4, float h = 4)
    {
        return {{x0, 0, z}, {x0, h, z}, {x0 + w, 0, z}};
    }
    static std::vector<P3> away(float x0, float z, float w = 4, float h = 4)
    {
        return {{x0, 0, z}, {x0 + w, 0, z}, {x0, h, z}};
    }
    // Displays the scene inside a frame; answers the polygons drawn.
    // The split calls: transform, then draw the transformed objects.
    static void transformthendraw(zu_tscn3d* s)
    {
        zu_scn3d_transform2d(s);
        zu_scn3d_displaytransform(s);
    }
    static std::vector<zu_trecord3dpoly> frame(zu_tscn3d* s, void (*draw)(zu_tscn3d*) = zu_scn3d_display)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        draw(s);
        zu_eng3d_end3d();
        zu_eng3d_flush();
        return zu_testrecord3d_polygons();
    }
};

TEST_F(Scn3dDisplayTest, HiddenObjectInViewIsMarkedVisibleButNotDrawn)
{
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        zu_tobj3d* o = shape(s, {front(0, 20)});
        o->flag |= ZU_OBJ3D_HIDDEN;
        EXPECT_TRUE(frame(s).empty()) << r.name;
        EXPECT_TRUE(o->flag & ZU_OBJ3D_INVIEW) << r.name;
        EXPECT_FALSE(o->flag & ZU_OBJ3D_DISPLAYED) << r.name;
        o->flag &= ~ZU_OBJ3D_HIDDEN;
        EXPECT_EQ(frame(s).size(), 1u) << r.name;
    }
}

// The face rules: near plane, winding, small faces, the far depth.
TEST_F(Scn3dDisplayTest, FaceRules)
{
    constexpr int32_t kUntouched = 12345;
    const struct {
        const char* name;
        std::vector<std::vector<P3>> faces;
        uint32_t faceflag;
        uint32_t objflag;
        size_t drawn;
        std::vector<int32_t> depth;  // per face, kUntouched: not written
    } cases[] = {
        {"every corner nearer than 1.0 beside a far face", {{{0, 0, 0.5f}, {0, 1, 0.5f}, {1, 0, 0.5f}}, front(0, 10)},
         0, 0, 1, {kUntouched, 10}},
        {"straddling the near plane", {{{0, 0, 0.5f}, {0, 4, 0.5f}, {4, 0, 5}}}, 0, 0, 1, {5}},
        {"one-sided, wound away", {away(0, 20)}, 0, 0, 0, {kUntouched}},
        {"two-sided, wound away", {away(0, 20)}, ZU_OBJ3DFACE_TWOSIDED, 0, 1, {20}},
        {"0.5 pixel wide, detail culling", {front(0, 100, 0.390625f, 50)}, 0, ZU_OBJ3D_LOD, 0, {kUntouched}},
        {"0.5 pixel wide, no detail culling", {front(0, 100, 0.390625f, 50)}, 0, 0, 1, {100}},
        {"straddling the far depth", {front(-5000, 32700, 20000, 20000), {{-5000, 0, 32700}, {-5000, 20000, 32800},
                                                                           {15000, 0, 32800}}},
         0, 0, 2, {32700, 32766}},
        {"wholly beyond the far depth", {front(-5000, 32700, 20000, 20000), front(-5000, 32800, 20000, 20000)}, 0, 0,
         1, {32700, kUntouched}},
    };
    for (const Road& r : kRoads)
        for (const auto& c : cases) {
            road(r);
            zu_tscn3d* s = view();
            zu_tobj3d* o = shape(s, c.faces);
            o->flag |= c.objflag;
            for (int32_t f = 0; f < o->nbface; ++f) {
                o->face[f].flag |= c.faceflag;
                o->face[f].depth = kUntouched;
            }
            EXPECT_EQ(frame(s).size(), c.drawn) << r.name << ": " << c.name;
            for (int32_t f = 0; f < o->nbface; ++f)
                EXPECT_EQ(o->face[f].depth, c.depth[static_cast<size_t>(f)]) << r.name << ": " << c.name << " face " << f;
        }
}

TEST_F(Scn3dDisplayTest, ObjectsLastToFirstFacesFirstToLast)
{
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        shape(s, {front(-30, 50)});
        shape(s, {front(20, 50), front(0, 50)});
        const auto polys = frame(s);
        ASSERT_EQ(polys.size(), 3u) << r.name;
        std::vector<float> x;
        for (const auto& p : polys) x.push_back(*std::min_element(p.v.begin(), p.v.end())->begin());
        // The camera road gives camera x, the screen road pixels; both grow with x.
        EXPECT_GT(x[0], x[1]) << r.name;
        EXPECT_GT(x[1], x[2]) << r.name;
    }
}

TEST_F(Scn3dDisplayTest, StaticGeometryWithAHandleAndWithout)
{
    for (void* answer : {static_cast<void*>(&g_token), static_cast<void*>(nullptr)}) {
        road(kRoads[0], ZU_ENG3D_STATICGEOM);
        driver(answer);
        zu_tscn3d* s = view();
        zu_tobj3d* o = shape(s, {front(0, 20)});
        s->flag |= ZU_SCN3D_NODYNAMICGEOM;
        zu_scn3d_install(s);
        const auto polys = frame(s);
        if (answer) {
            EXPECT_TRUE(polys.empty());
            EXPECT_TRUE(o->flag & ZU_OBJ3D_STATICGEOM);
            EXPECT_TRUE(o->flag & ZU_OBJ3D_DISPLAYED);
            EXPECT_EQ(g_driver.calls, (std::vector<std::string>{"loadstatic", "drawstatic"}));
        } else {
            EXPECT_EQ(polys.size(), 1u);
            EXPECT_FALSE(o->flag & ZU_OBJ3D_STATICGEOM);
            EXPECT_EQ(g_driver.calls, std::vector<std::string>{"loadstatic"});
        }
        zu_scn3d_uninstall(s);
    }
}

TEST_F(Scn3dDisplayTest, DynamicGeometryIsTransformedAndDrawnByTheDriver)
{
    road(kRoads[0], ZU_ENG3D_STATICGEOM | ZU_ENG3D_DYNAMICGEOM);
    driver(&g_token);
    zu_tscn3d* s = view();
    zu_tobj3d* o = shape(s, {front(0, 20)});
    s->flag |= ZU_SCN3D_NOSTATICGEOM;
    zu_scn3d_install(s);
    ASSERT_TRUE(o->flag & ZU_OBJ3D_DYNAMICGEOM);
    EXPECT_TRUE(frame(s).empty());
    EXPECT_TRUE(o->flag & ZU_OBJ3D_DISPLAYED);
    EXPECT_EQ(o->destpoint[2], 20.0f);  // transformed by the engine
    EXPECT_EQ(g_driver.calls, (std::vector<std::string>{"loaddynamic", "drawdynamic"}));
    g_driver.calls.clear();
    zu_scn3d_uninstall(s);
    EXPECT_EQ(g_driver.calls, std::vector<std::string>{"unloaddynamic"});
    EXPECT_FALSE(o->flag & ZU_OBJ3D_DYNAMICGEOM);
}

TEST_F(Scn3dDisplayTest, FastGeometryIsDrawnAtOnce)
{
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        zu_tobj3d* o = shape(s, {front(0, 20)});
        zu_scn3d_install(s);
        ASSERT_TRUE(o->flag & ZU_OBJ3D_FASTGEOM) << r.name;
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        zu_scn3d_display(s);
        EXPECT_EQ(zu_testrecord3d_polygons().size(), 1u) << r.name << ": drawn before the frame closes";
        zu_eng3d_end3d();
        zu_eng3d_flush();
        EXPECT_EQ(zu_testrecord3d_polygons().size(), 1u) << r.name;
    }
}

// Transforming first and drawing the transformed objects afterwards draws
// what the display draws, for objects wholly in view and across an edge.
TEST_F(Scn3dDisplayTest, TransformBlendAndDrawEqualDisplay)
{
    auto blend = [](zu_tscn3d* s) {
        zu_scn3d_blend2d(s, s->counter, ZU_SCN3D_UPDATEOBJ3DBLEND, 1.0f);
        zu_scn3d_displaytransform(s);
    };
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        shape(s, {front(0, 20), front(-5, 30), away(3, 20, 2, 2)});
        shape(s, {front(-30, 20, 40, 4)});  // across the left edge
        const auto want = frame(s);
        ASSERT_EQ(want.size(), 3u) << r.name;
        for (auto draw : {&transformthendraw, +blend}) {
            const auto got = frame(s, draw);
            ASSERT_EQ(got.size(), want.size()) << r.name;
            for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].v, want[i].v) << r.name << " polygon " << i;
        }
    }
}

// Buffers made for fewer points than the object now holds are neither
// transformed nor read; making them again brings the object back.
TEST_F(Scn3dDisplayTest, ObjectWhoseBuffersAreStaleIsLeftOut)
{
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        zu_tobj3d* o = shape(s, {front(0, 20)});
        for (int32_t i = 0; i < 200; ++i) zu_obj3d_insertpoint(o, 1, 1, 20);
        polygon(o, {150, 199, 3});
        EXPECT_TRUE(frame(s).empty()) << r.name;
        EXPECT_TRUE(frame(s, transformthendraw).empty()) << r.name;
        zu_obj3d_makepointer(o, s);
        EXPECT_FALSE(frame(s).empty()) << r.name;
    }
}

TEST_F(Scn3dDisplayTest, NothingWithoutAClipRectangleOrScene)
{
    road(kRoads[1]);
    zu_tscn3d* s = view();
    shape(s, {front(0, 20)});
    zu_scn3d_display(nullptr);
    ptr_teng3d.flag &= ~ZU_ENG3D_CLIP;
    EXPECT_TRUE(frame(s).empty());
}

TEST_F(Scn3dDisplayTest, RebuildNormalFollowsTheFlags)
{
    zu_tscn3d* s = view();
    shape(s, {front(0, 20)});
    shape(s, {front(0, 20)});
    zu_tobj3d* lit = &s->obj3d[0];
    zu_tobj3d* plain = &s->obj3d[1];
    lit->flag |= ZU_OBJ3D_ENVMAP;
    zu_obj3d_makenormpts(plain);
    zu_scn3d_rebuildnormal(s);
    EXPECT_EQ(lit->nbnormal, lit->nbpoint);
    EXPECT_NE(lit->destnormal, nullptr);
    EXPECT_EQ(plain->nbnormal, 0);
    EXPECT_NE(plain->destpoint, nullptr);
}

}  // namespace scn3ddisplaytest

namespace scn3ddisplaytest {

// An object across the screen's edges drawn through its face octree draws
// the faces it draws without one; nodes wholly off screen are skipped. On
// the camera road a face of a node that crosses an edge goes to the back end
// unclipped, which clips it there: the walk may hand it more faces.
TEST_F(Scn3dDisplayTest, OctreeWalkDrawsWhatThePlainLoopDraws)
{
    for (const Road& r : kRoads) {
        road(r);
        zu_tscn3d* s = view();
        std::vector<std::vector<P3>> grid;
        for (int32_t i = 0; i < 12; ++i)
            for (int32_t j = 0; j < 12; ++j) {
                grid.push_back(front(-60.0f + 10 * i, 30.0f + static_cast<float>(j), 9, 9));
                for (P3& p : grid.back()) p[1] += -60.0f + 10 * static_cast<float>(j);
            }
        shape(s, grid);
        auto sorted = [](std::vector<zu_trecord3dpoly> polys) {
            std::vector<std::vector<std::vector<float>>> out;
            for (auto& p : polys) out.push_back(p.v);
            std::sort(out.begin(), out.end());
            return out;
        };
        const auto plain = sorted(frame(s));
        zu_scn3d_insertoctree(s);
        ASSERT_GT(s->obj3d[0].octree.nbnode, 1) << r.name;
        const auto walked = sorted(frame(s));
        EXPECT_FALSE(plain.empty()) << r.name;
        EXPECT_LT(plain.size(), grid.size()) << r.name << ": some faces lie off screen";
        if (!(r.flags & 0x40)) {
            EXPECT_EQ(walked, plain) << r.name;
        } else {
            EXPECT_TRUE(std::includes(walked.begin(), walked.end(), plain.begin(), plain.end())) << r.name;
            EXPECT_LT(walked.size(), grid.size()) << r.name;
        }
    }
}

}  // namespace scn3ddisplaytest

namespace scn3ddisplaytest {

// The node test of the octree walk: hidden, wholly visible, or partly
// visible (crossing an edge of the view, or the near plane).
TEST_F(Scn3dDisplayTest, NodeTest)
{
    road(kRoads[1]);
    zu_tscn3d* s = view();
    zu_tobj3d* o = shape(s, {front(0, 20)});
    const struct {
        const char* name;
        P3 centre;
        float half;
        int32_t result;
        uint32_t clip;   // the context's clip bits afterwards
        uint32_t clipz;  // the object's 0x8000 afterwards
    } cases[] = {
        {"behind the camera", {0, 0, -50}, 5, -1, ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY, ZU_OBJ3D_CLIPZ},
        {"far to the left", {-5000, 0, 50}, 5, -1, ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY, ZU_OBJ3D_CLIPZ},
        {"wholly inside", {0, 0, 50}, 5, 1, 0, 0},
        {"across the left edge", {-50, 0, 50}, 5, 0, ZU_OBJ3D_CLIPX, 0},
        {"across the near plane", {0, 0, 2}, 1.5f, 0, ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY, ZU_OBJ3D_CLIPZ},
    };
    for (const auto& c : cases) {
        zu_tscn3ddisplay context{s, o, ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY, nullptr, -1};
        o->flag |= ZU_OBJ3D_CLIPZ;
        const float r = c.half * 1.7320508f;
        EXPECT_EQ(zu_scn3d_displaycbk(nullptr, &context, c.centre[0], c.centre[1], c.centre[2], c.half, c.half,
                                      c.half, r),
                  c.result)
            << c.name;
        if (c.result == -1) continue;
        EXPECT_EQ(context.clip, c.clip) << c.name;
        EXPECT_EQ(o->flag & ZU_OBJ3D_CLIPZ, c.clipz) << c.name;
    }
}

}  // namespace scn3ddisplaytest
