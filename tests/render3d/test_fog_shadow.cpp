// Fog layers and projected shadows through the recording back end, on the
// camera-space road (the back end sees camera-space vertices).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "render3d_testutil.h"
#include "zu_fog.h"
#include "zu_obj3d.h"
#include "zu_profile.h"
#include "zu_scn3d.h"
#include "zu_shadow3d.h"
#include "zu_xarray.h"

namespace {

class FogShadowTest : public Render3dTest {
protected:
    void SetUp() override
    {
        Render3dTest::SetUp();
        setup(kHardware, 256, 256, 1000);
        zu_testrecord3d_clear();
    }
    static zu_tmatrix identity()
    {
        zu_tmatrix m;
        zu_math_matrixsetidentity(&m);
        return m;
    }
    // The polygons of one frame drawn by the function.
    template <class F>
    static std::vector<zu_trecord3dpoly> frame(F&& draw)
    {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        draw();
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }
};

// ---------------------------------------------------------------- fog

TEST_F(FogShadowTest, ScreenLayersRaiseTheirAlphaUntilItPasses255)
{
    auto polys = frame([] { zu_fog_display(3, 100, 100, 10, 5, 1, 2, 3); });
    ASSERT_EQ(polys.size(), 2u);
    std::vector<int32_t> alphas;
    for (const auto& p : polys) {
        alphas.push_back(p.alpha);
        EXPECT_EQ(p.mode, ZU_RENDER_FLATTRANS);
        EXPECT_EQ(p.v.size(), 4u);
    }
    std::sort(alphas.begin(), alphas.end());
    EXPECT_EQ(alphas, (std::vector<int32_t>{200, 255}));

    EXPECT_TRUE(frame([] { zu_fog_display(3, 0, 100, 10, 5, 1, 2, 3); }).empty());
    EXPECT_TRUE(frame([] { zu_fog_display(0, 100, 100, 10, 5, 1, 2, 3); }).empty());
    EXPECT_EQ(frame([] { zu_fog_display(4, 10, 20, 10, 5, 1, 2, 3); }).size(), 4u);
}

TEST_F(FogShadowTest, BoxSlicesStopBeforeThePositiveFace)
{
    // The camera stands back along -z so that every slice is in front of it.
    const zu_tmatrix m = identity();
    struct Case {
        void (*draw)(const zu_tmatrix*, float, float, float, float, float, float, int32_t, int32_t, int32_t, int32_t,
                     int32_t);
        int32_t axis;
        float size;
    };
    for (const Case& c : {Case{zu_fog_displayboxx, 0, 6}, Case{zu_fog_displayboxy, 1, 10}, Case{zu_fog_displayboxz, 2, 8}}) {
        const float sizes[3] = {c.axis == 0 ? c.size : 2.0f, c.axis == 1 ? c.size : 3.0f, c.axis == 2 ? c.size : 4.0f};
        auto polys = frame([&] { c.draw(&m, 0, 0, -100, sizes[0], sizes[1], sizes[2], 4, 90, 5, 6, 7); });
        ASSERT_EQ(polys.size(), 4u) << c.axis;
        std::vector<float> planes;
        for (const auto& p : polys) {
            ASSERT_EQ(p.v.size(), 4u);
            EXPECT_EQ(p.alpha, 90);
            EXPECT_EQ(p.mode, ZU_RENDER_FLATTRANS);
            const float camz = c.axis == 2 ? 100.0f : 0.0f;  // world = camera space + camera position
            const float w = p.v[0][c.axis] - camz;
            for (const auto& v : p.v) EXPECT_FLOAT_EQ(v[c.axis] - camz, w);
            planes.push_back(w);
        }
        std::sort(planes.begin(), planes.end());
        const float s = c.size, step = 2 * s / 4;
        EXPECT_EQ(planes, (std::vector<float>{-s, -s + step, -s + 2 * step, -s + 3 * step})) << c.axis;
    }
    EXPECT_TRUE(frame([&] { zu_fog_displayboxy(&m, 0, 0, -100, 1, 10, 1, 4, 0, 5, 6, 7); }).empty());
}

TEST_F(FogShadowTest, SphereLayersShrinkAndStopAtRadiusOne)
{
    // The camera stands off every axis, so that no polygon is seen edge-on;
    // the centre is then at (-30, -20, 100) in camera space.
    const zu_tmatrix m = identity();
    auto polys = frame([&] { zu_fog_displaysphere(&m, 30, 20, -100, 4, 8, 50, 4, 1, 2, 3); });
    // The sorted faces arrive back to front: group them by the distance of
    // their vertices from the centre, which is their layer's radius.
    std::map<float, int32_t> perradius;
    int32_t triangles = 0;
    for (const auto& p : polys) {
        std::set<float> rs;
        for (const auto& v : p.v)
            rs.insert(std::round(std::sqrt((v[0] + 30) * (v[0] + 30) + (v[1] + 20) * (v[1] + 20) +
                                           (v[2] - 100) * (v[2] - 100)) * 1000) / 1000);
        ASSERT_EQ(rs.size(), 1u);
        perradius[*rs.begin()]++;
        triangles += p.v.size() == 3;
    }
    // n x n polygons per layer: triangles at the top pole and in the bottom
    // cap, quadrilaterals between.
    EXPECT_EQ(perradius, (std::map<float, int32_t>{{1.5f, 16}, {2.0f, 16}, {2.5f, 16}, {3.0f, 16}, {3.5f, 16}, {4.0f, 16}}));
    EXPECT_EQ(triangles, 6 * 8);

    EXPECT_TRUE(frame([&] { zu_fog_displaysphere(&m, 30, 20, -100, 4, 8, 50, 0, 1, 2, 3); }).empty());
    EXPECT_TRUE(frame([&] { zu_fog_displaysphere(&m, 30, 20, -100, 4, 8, 0, 4, 1, 2, 3); }).empty());
}

TEST_F(FogShadowTest, SphereOfOneSegmentIsOneDegenerateTrianglePerLayer)
{
    // What the immediate interface last received: the layer of radius 2 as
    // the triangle (0, 2, 0), (0, 2, 0), (0, -2, 0).
    const zu_tmatrix m = identity();
    zu_eng3d_begin3d();
    zu_fog_displaysphere(&m, 0, 0, -100, 4, 2, 50, 1, 1, 2, 3);  // layers of radius 4 and 2
    ASSERT_EQ(ptr_teng3d.nbvertex, 3);
    const float expect[3][3] = {{0, 2, 0}, {0, 2, 0}, {0, -2, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(ptr_teng3d.vertexb[i].x, expect[i][0], 1e-5f) << i;
        EXPECT_NEAR(ptr_teng3d.vertexb[i].y, expect[i][1], 1e-5f) << i;
        EXPECT_NEAR(ptr_teng3d.vertexb[i].z, expect[i][2], 1e-5f) << i;
    }
    zu_eng3d_end3d();
}

// ---------------------------------------------------------------- shadows

TEST_F(FogShadowTest, ShadowSettingsKeepTheirRanges)
{
    zu_shadow3d_setprecision(0.5f);
    zu_shadow3d_setprecision(32768.0f);
    zu_shadow3d_setprecision(-1.0f);
    EXPECT_EQ(zu_shadow3d_getprecision(), 0.5f);
    zu_shadow3d_setcolor(300, -4, 128, 255);
    int32_t a = 0, r = 0, g = 0, b = 0;
    zu_shadow3d_getcolor(&a, &r, &g, &b);
    EXPECT_EQ((std::vector<int32_t>{a, r, g, b}), (std::vector<int32_t>{255, 0, 128, 255}));
    zu_shadow3d_setmaterial(-3);
    zu_shadow3d_setrender(99);
    zu_shadow3d_setcollisionid(12);
    EXPECT_EQ(zu_shadow3d_getmaterial(), -3);
    EXPECT_EQ(zu_shadow3d_getrender(), 99);
    EXPECT_EQ(zu_shadow3d_getcollisionid(), 12);
}

// A scene of one object whose faces are given in world coordinates (rest
// points with the object at the origin; the transformed points the same).
struct Scene {
    zu_tscn3d scene{};
    std::vector<zu_tobj3d> objects;
    std::vector<float> points;
    std::vector<zu_tobj3dpointface> corners;
    std::vector<zu_tobj3dface> faces;

    void face(const std::vector<std::vector<float>>& vs, uint32_t flag = 0)
    {
        zu_tobj3dface f{};
        f.flag = flag;
        f.nbcorner = static_cast<uint16_t>(vs.size());
        f.firstcorner = static_cast<uint32_t>(corners.size());
        for (const auto& v : vs) {
            zu_tobj3dpointface c{};
            c.point = static_cast<uint32_t>(points.size() / 3);
            points.insert(points.end(), v.begin(), v.end());
            corners.push_back(c);
        }
        faces.push_back(f);
    }
    // Links one object over the faces, its bounding sphere around them.
    zu_tscn3d* bind(float cx, float cy, float cz, float radius, uint32_t flag = 0, int32_t count = 1)
    {
        objects.assign(size_t(count), zu_tobj3d{});
        for (zu_tobj3d& o : objects) {
            o.flag = flag;
            o.nbpoint = static_cast<int32_t>(points.size() / 3);
            o.point = points.data();
            o.destpoint = points.data();
            o.nbcorner = static_cast<int32_t>(corners.size());
            o.corner = corners.data();
            o.nbface = static_cast<int32_t>(faces.size());
            o.face = faces.data();
            o.sphposx = o.sphdestposx = cx;
            o.sphposy = o.sphdestposy = cy;
            o.sphposz = o.sphdestposz = cz;
            o.sphradius = radius;
        }
        scene.nbobj3d = count;
        scene.obj3d = objects.data();
        return &scene;
    }
};

// Camera 100 above the origin looking down: camera x = world x, camera y =
// world z, depth = 100 - world y.
zu_tmatrix lookdown()
{
    zu_tmatrix m{};
    m.m[0] = 1;
    m.m[5] = 1;
    m.m[7] = -1;
    return m;
}

// A recorded camera-space vertex back in world coordinates (the matrix rows
// are the camera's axes).
std::vector<float> toworld(const zu_tmatrix& m, float cx, float cy, float cz, const std::vector<float>& v)
{
    const float* r = m.m;
    return {cx + r[0] * v[0] + r[3] * v[1] + r[6] * v[2], cy + r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
            cz + r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}

// Both windings of a square of side 2 at height y, centred on (x, z).
std::vector<std::vector<float>> square(float x, float y, float z, bool flip)
{
    std::vector<std::vector<float>> s = {{x - 1, y, z - 1}, {x + 1, y, z - 1}, {x + 1, y, z + 1}, {x - 1, y, z + 1}};
    if (flip) std::reverse(s.begin(), s.end());
    return s;
}

TEST_F(FogShadowTest, GroundShadowMapsXAndZ)
{
    // Light at height 50, a square at height 25 (two windings, one facing the
    // light), the ground y = 0: the shadow is the square doubled.
    Scene s;
    s.face(square(10, 25, 20, false));
    s.face(square(10, 25, 20, true));
    zu_tscn3d* scene = s.bind(10, 25, 20, 2);
    const zu_tmatrix m = lookdown();
    zu_shadow3d_setcolor(128, 0, 0, 0);
    zu_shadow3d_setrender(ZU_RENDER_MAPTRANS);
    zu_shadow3d_setprecision(0.5f);
    auto polys = frame([&] {
        zu_shadow3d_projectsrc(0, 100, 0, &m, 0, scene, 0, 0, 0, 0, 1, 0, 0, 50, 0, 200);
    });
    ASSERT_EQ(polys.size(), 1u);  // the face turned away from the light casts nothing
    const auto& p = polys[0];
    EXPECT_EQ(p.alpha, 128);
    EXPECT_EQ(p.mode, ZU_RENDER_MAPTRANS);
    ASSERT_EQ(p.v.size(), 4u);
    std::vector<std::vector<float>> world, uv;
    for (const auto& v : p.v) {
        world.push_back({v[0], 100 - v[2], v[1]});
        uv.push_back({v[6], v[7]});
    }
    // Shadow corners at 2 x the square's, lifted by the precision.
    const float xs[2] = {18, 22}, zs[2] = {38, 42};
    for (const auto& w : world) {
        EXPECT_TRUE(std::fabs(w[0] - xs[0]) < 1e-3f || std::fabs(w[0] - xs[1]) < 1e-3f);
        EXPECT_NEAR(w[1], 0.5f, 1e-3f);
        EXPECT_TRUE(std::fabs(w[2] - zs[0]) < 1e-3f || std::fabs(w[2] - zs[1]) < 1e-3f);
    }
    // Texture coordinates: (x, z) shifted so the first corner lies in 0..255.
    for (size_t k = 0; k < world.size(); ++k) {
        EXPECT_NEAR(uv[k][0] - uv[0][0], world[k][0] - world[0][0], 1e-3f);
        EXPECT_NEAR(uv[k][1] - uv[0][1], world[k][2] - world[0][2], 1e-3f);
    }
    EXPECT_NEAR(uv[0][0], world[0][0], 1e-3f);
    EXPECT_NEAR(uv[0][1], world[0][2], 1e-3f);
}

TEST_F(FogShadowTest, WallShadowMapsZAndY)
{
    // A wall x = 0 facing +x, the light at x = 40, a vertical square at x = 20
    // in both windings: the one facing the light casts, mapped from z and y.
    Scene s;
    const std::vector<std::vector<float>> quad = {{20, 9, 9}, {20, 11, 9}, {20, 11, 11}, {20, 9, 11}};
    s.face(quad);
    s.face({quad[3], quad[2], quad[1], quad[0]});
    zu_tscn3d* scene = s.bind(20, 10, 10, 2);
    // Camera at x = 100 looking along -x: camera x = -world z, y = -world y, depth = 100 - world x.
    zu_tmatrix m{};
    m.m[2] = -1;
    m.m[4] = -1;
    m.m[6] = -1;
    const auto polys = frame([&] { zu_shadow3d_projectsrc(100, 0, 0, &m, 0, scene, 0, 0, 0, 1, 0, 0, 40, 10, 10, 200); });
    ASSERT_EQ(polys.size(), 1u);
    const auto& p = polys[0];
    ASSERT_EQ(p.v.size(), 4u);
    const auto w0 = toworld(m, 100, 0, 0, p.v[0]);
    EXPECT_NEAR(w0[0], 0.0f, 1e-3f);
    for (size_t k = 1; k < p.v.size(); ++k) {
        const auto w = toworld(m, 100, 0, 0, p.v[k]);
        EXPECT_NEAR(p.v[k][6] - p.v[0][6], w[2] - w0[2], 1e-3f);
        EXPECT_NEAR(p.v[k][7] - p.v[0][7], w[1] - w0[1], 1e-3f);
    }
}

TEST_F(FogShadowTest, ShadowsThatCannotFallDrawNothing)
{
    // Both windings of the square: the one facing the light casts.
    Scene s;
    s.face(square(10, 25, 20, false));
    s.face(square(10, 25, 20, true));
    Scene far;
    far.face(square(200, 25, 20, false));
    far.face(square(200, 25, 20, true));
    const zu_tmatrix m = lookdown();
    struct Case {
        const char* name;
        float planey, lighty, radius;
        int32_t index;
        uint32_t objectflag;
        uint32_t faceflag;
        bool dst;
        size_t drawn;
    };
    const std::vector<Case> cases = {
        {"reaching", 0, 50, 200, 0, 0, 0, false, 1},
        {"plane beyond the light radius", 0, 50, 45, 0, 0, 0, false, 0},
        {"object beyond the light radius", 0, 50, 60, 0, 0, 0, false, 0},
        {"plane above the object", 30, 50, 200, 0, 0, 0, false, 0},
        {"index past the objects", 0, 50, 200, 1, 0, 0, false, 0},
        {"negative index", 0, 50, 200, -1, 0, 0, false, 0},
        {"faces left out of shadows", 0, 50, 200, 0, 0, ZU_SHADOW3D_FACENOSHADOW, false, 0},
        {"transformed geometry", 0, 50, 200, 0, 0, 0, true, 1},
        {"hidden object, transformed geometry", 0, 50, 200, 0, ZU_OBJ3D_HIDDEN, 0, true, 0},
    };
    for (const Case& c : cases) {
        const bool away = std::string(c.name) == "object beyond the light radius";
        Scene& used = away ? far : s;
        for (zu_tobj3dface& f : used.faces) f.flag = c.faceflag;
        zu_tscn3d* scene = used.bind(away ? 200 : 10, 25, 20, 2, c.objectflag);
        auto polys = frame([&] {
            if (c.dst) zu_shadow3d_projectdst(0, 100, 0, &m, scene, 0, c.planey, 0, 0, 1, 0, 0, c.lighty, 0, c.radius);
            else zu_shadow3d_projectsrc(0, 100, 0, &m, c.index, scene, 0, c.planey, 0, 0, 1, 0, 0, c.lighty, 0, c.radius);
        });
        EXPECT_EQ(polys.size(), c.drawn) << c.name;
    }
    // projectdst walks every object of the scene.
    for (zu_tobj3dface& f : s.faces) f.flag = 0;
    zu_tscn3d* scene = s.bind(10, 25, 20, 2, 0, 3);
    s.objects[1].flag = ZU_OBJ3D_HIDDEN;
    EXPECT_EQ(frame([&] { zu_shadow3d_projectdst(0, 100, 0, &m, scene, 0, 0, 0, 0, 1, 0, 0, 50, 0, 200); }).size(), 2u);
    EXPECT_TRUE(frame([&] { zu_shadow3d_projectsrc(0, 100, 0, &m, 0, nullptr, 0, 0, 0, 0, 1, 0, 0, 50, 0, 200); }).empty());
}

TEST_F(FogShadowTest, CornersBeyondThePlaneAreLeftOut)
{
    // A face crossing the ground y = 0, its first corner below it (s < 1): the
    // corner is left out and the texture offsets come from the first corner
    // drawn, whose coordinates land on whole numbers in 0..255. Both windings
    // start with the corner below.
    const std::vector<float> a = {300.5f, -5, 19}, b = {301, 5, 19}, c = {301, 5, 21}, d = {299, 5, 21};
    Scene s;
    s.face({a, b, c, d}, ZU_OBJ3DFACE_TWOSIDED);
    s.face({a, d, c, b}, ZU_OBJ3DFACE_TWOSIDED);
    zu_tscn3d* scene = s.bind(300, 2, 20, 8);
    const zu_tmatrix m = lookdown();
    auto polys = frame([&] { zu_shadow3d_projectsrc(300, 100, 0, &m, 0, scene, 0, 0, 0, 0, 1, 0, 300, 50, 0, 400); });
    ASSERT_EQ(polys.size(), 1u);
    const auto& p = polys[0];
    ASSERT_EQ(p.v.size(), 3u);
    for (const auto& v : p.v) EXPECT_GE(toworld(m, 300, 100, 0, v)[1], 0.0f);
    const float u0 = p.v[0][6], v0 = p.v[0][7];
    EXPECT_GE(u0, 0.0f);
    EXPECT_LT(u0, 256.0f);
    EXPECT_EQ(u0, std::floor(u0));
    EXPECT_EQ(v0, std::floor(v0));
    const auto w0 = toworld(m, 300, 100, 0, p.v[0]);
    EXPECT_EQ(u0, static_cast<float>(static_cast<int32_t>(w0[0]) & 255));
}

TEST_F(FogShadowTest, ProfilerCountsFaces)
{
    zu_profile_install();
    Scene s;
    s.face(square(10, 25, 20, false), ZU_OBJ3DFACE_TWOSIDED);
    s.face(square(10, 25, 20, false), ZU_SHADOW3D_FACENOSHADOW);
    zu_tscn3d* scene = s.bind(10, 25, 20, 2);
    const zu_tmatrix m = lookdown();
    frame([&] { zu_shadow3d_projectsrc(0, 100, 0, &m, 0, scene, 0, 0, 0, 0, 1, 0, 0, 50, 0, 200); });
    // One face looked at and drawn: counted twice; the face left out is not counted.
    EXPECT_EQ(ptr_tprofile.elements ? static_cast<zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements,
                                                                                          ZU_PROFILE_SHADOWPRIMITIVE, 0))
                                          ->value
                                    : -1,
              2);
    zu_profile_uninstall();
}

}  // namespace
