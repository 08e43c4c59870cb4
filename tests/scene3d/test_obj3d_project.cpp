// Face, cube and sphere texture projection.
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_transform.h"

namespace projecttest {

using UV = std::array<float, 2>;

class Obj3dProjectTest : public Scn3dToolTest {
protected:
    // Every corner's (u, v) on the channel, face by face.
    static std::vector<UV> uvs(zu_tobj3d* o, int32_t channel)
    {
        std::vector<UV> out;
        for (int32_t f = 0; f < o->nbface; ++f)
            for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
                UV t;
                zu_obj3d_getpointfacecoordmap(o, f, channel, k, &t[0], &t[1]);
                out.push_back(t);
            }
        return out;
    }
    static void mark(zu_tobj3d* o)
    {
        for (int32_t c = 0; c < o->nbcorner; ++c)
            for (int32_t ch = 0; ch < 4; ++ch) o->corner[c].u[ch] = o->corner[c].v[ch] = -7.0f;
    }
    static void expectuvs(const std::vector<UV>& got, const std::vector<UV>& want, const std::string& what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(got[k][0], want[k][0], 1e-3f) << what << " corner " << k << " u";
            EXPECT_NEAR(got[k][1], want[k][1], 1e-3f) << what << " corner " << k << " v";
        }
    }
};

TEST_F(Obj3dProjectTest, FaceProjectionCountsUnitsFromTheFirstCornerWithinOneRepeat)
{
    struct Case {
        const char* what;
        std::vector<P3> corners;
        P3 position;
        std::vector<UV> want;
    };
    const Case cases[] = {
        // 300 AND 255 = 44, 20 AND 255 = 20: corner 0 at (43.5, 19.5), the others at their distances.
        {"square at (300.2, 20.7)",
         {{300.2f, 20.7f, 0}, {310.2f, 20.7f, 0}, {310.2f, 30.7f, 0}, {300.2f, 30.7f, 0}},
         {0, 0, 0},
         {{43.5f, 19.5f}, {53.5f, 19.5f}, {53.5f, 29.5f}, {43.5f, 29.5f}}},
        // The same square through the object's position.
        {"square through the position",
         {{0.2f, 0.7f, 0}, {10.2f, 0.7f, 0}, {10.2f, 10.7f, 0}, {0.2f, 10.7f, 0}},
         {300, 20, 0},
         {{43.5f, 19.5f}, {53.5f, 19.5f}, {53.5f, 29.5f}, {43.5f, 29.5f}}},
        // Corners in the last five units before the face's centre move forward by one, those in the
        // first five units past it move back.
        {"square across a repeat",
         {{252.2f, 20.7f, 0}, {260.2f, 20.7f, 0}, {260.2f, 28.7f, 0}, {252.2f, 28.7f, 0}},
         {0, 0, 0},
         {{252.5f, 19.5f}, {258.5f, 19.5f}, {258.5f, 27.5f}, {252.5f, 27.5f}}},
        // Negative positions: -3 truncates to -3, whose low byte is 253; corner 0 lies in the last
        // units before the centre, corner 2 in the first units past it.
        {"square below zero",
         {{-3.2f, 1.2f, 0}, {-1.2f, 1.2f, 0}, {-1.2f, 3.2f, 0}},
         {0, 0, 0},
         {{253.5f, 0.5f}, {254.5f, 0.5f}, {254.5f, 1.5f}}},
    };
    for (const Case& c : cases) {
        zu_tobj3d* o = object(scene(), c.what);
        zu_obj3d_setpos(o, c.position[0], c.position[1], c.position[2]);
        addface(o, c.corners);
        zu_obj3d_facemap(o, 0);
        expectuvs(uvs(o, 0), c.want, c.what);
    }
}

TEST_F(Obj3dProjectTest, ChannelOutsideMinusOneToThreeWritesAllFour)
{
    const struct {
        int32_t channel;
        std::array<bool, 4> written;
    } cases[] = {
        {7, {true, true, true, true}},   {-2, {true, true, true, true}},  {-1, {true, true, true, true}},
        {0, {true, false, false, false}}, {2, {false, false, true, false}}, {3, {false, false, false, true}},
    };
    using Map = void (*)(zu_tobj3d*, int32_t);
    const struct {
        const char* name;
        Map map;
    } maps[] = {{"face", zu_obj3d_facemap}, {"cube", zu_obj3d_cubemap}, {"sphere", zu_obj3d_spheremap}};
    for (const auto& m : maps)
        for (const auto& c : cases) {
            zu_tobj3d* o = object(scene(), "o");
            addface(o, {{0, 0, 0}, {10, 0, 0}, {10, 10, 1}});
            mark(o);
            m.map(o, c.channel);
            for (int32_t ch = 0; ch < 4; ++ch)
                EXPECT_EQ(o->corner[1].u[ch] != -7.0f, c.written[static_cast<size_t>(ch)])
                    << m.name << " channel " << c.channel << " slot " << ch;
        }
}

TEST_F(Obj3dProjectTest, PlaneChoiceFollowsTheLargestNormalPart)
{
    // Which axes give u and v (0 x, 1 y, 2 z), by the first three corners' normal.
    const struct {
        const char* what;
        std::vector<P3> corners;
        int32_t u, v;
    } cases[] = {
        {"facing z", {{0, 0, 0}, {40, 0, 0}, {40, 80, 0}}, 0, 1},
        {"facing y", {{0, 0, 0}, {40, 0, 0}, {40, 0, 80}}, 0, 2},
        {"facing x", {{0, 0, 0}, {0, 40, 0}, {0, 40, 80}}, 2, 1},
        {"x equal to z, both above y", {{0, 0, 0}, {0, 80, 0}, {80, 80, 80}}, 2, 1},
        {"y equal to z, above x", {{0, 0, 0}, {80, 0, 0}, {80, 80, 80}}, 0, 2},
    };
    for (const auto& c : cases) {
        zu_tobj3d* o = object(scene(), c.what);
        addface(o, c.corners);
        zu_obj3d_cubemap(o, 0);
        const auto t = uvs(o, 0);
        // The box spans 0..max on every used axis: u and v are 255 * coordinate / extent.
        for (size_t k = 0; k < c.corners.size(); ++k) {
            const auto expect = [&](int32_t axis) {
                float hi = 0;
                for (const P3& p : c.corners) hi = std::max(hi, p[static_cast<size_t>(axis)]);
                return hi > 0 ? c.corners[k][static_cast<size_t>(axis)] * 255.0f / hi : 0.0f;
            };
            EXPECT_NEAR(t[k][0], expect(c.u), 1e-3f) << c.what << " corner " << k;
            EXPECT_NEAR(t[k][1], expect(c.v), 1e-3f) << c.what << " corner " << k;
        }
        // Face projection picks the same axes: a corner's distance from corner 0.
        zu_obj3d_facemap(o, 1);
        const auto f = uvs(o, 1);
        EXPECT_NEAR(f[2][0] - f[0][0], c.corners[2][static_cast<size_t>(c.u)], 1e-3f) << c.what;
        EXPECT_NEAR(f[2][1] - f[0][1], c.corners[2][static_cast<size_t>(c.v)], 1e-3f) << c.what;
    }
}

TEST_F(Obj3dProjectTest, CubeProjectionSpansTheBoxFrom0To255)
{
    zu_tobj3d* o = object(scene(), "box");
    zu_obj3d_setpos(o, 100, -50, 7);
    cubefaces(o, {0, 0, 0}, 2.0f);
    zu_obj3d_cubemap(o, -1);
    for (int32_t f = 0; f < o->nbface; ++f)
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k)
            for (int32_t ch = 0; ch < 4; ++ch) {
                float u, v;
                zu_obj3d_getpointfacecoordmap(o, f, ch, k, &u, &v);
                EXPECT_TRUE(u == 0.0f || u == 255.0f) << f << " " << k << " u " << u;
                EXPECT_TRUE(v == 0.0f || v == 255.0f) << f << " " << k << " v " << v;
            }
    // Front face (z = +2): corner 0 at the highest x and y, corner 2 at the lowest.
    const auto t = uvs(o, 0);
    EXPECT_EQ(t[0], (UV{255.0f, 255.0f}));
    EXPECT_EQ(t[2], (UV{0.0f, 0.0f}));
}

TEST_F(Obj3dProjectTest, CubeProjectionMapsAFlatAxisToZero)
{
    const struct {
        const char* what;
        std::vector<P3> corners;
        std::vector<UV> want;
    } cases[] = {
        // Collinear first corners: no normal, so z and y are chosen; z is flat.
        {"collinear corners in z = 0", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 0}, {0, 0}, {0, 0}, {0, 255}}},
        // A segment: every axis but x is flat.
        {"a segment along x", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0}, {0, 0}, {0, 0}}},
        // All corners at one point.
        {"a point", {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        zu_tobj3d* o = object(scene(), c.what);
        addface(o, c.corners);
        zu_obj3d_cubemap(o, 0);
        const auto t = uvs(o, 0);
        for (const UV& x : t) EXPECT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1])) << c.what;
        expectuvs(t, c.want, c.what);
    }
}

TEST_F(Obj3dProjectTest, SphereProjectionReadsNormalsAndLeavesNoneItBuilt)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "built");
    cubefaces(o, {0, 0, 0}, 1.0f);
    ASSERT_EQ(o->nbnormal, 0);
    zu_obj3d_spheremap(o, -1);
    EXPECT_EQ(o->nbnormal, 0);
    EXPECT_EQ(o->normal, nullptr);
    EXPECT_EQ(o->destnormal, nullptr);
    // Front face: every point of its own, normal (0, 0, 1) -> (128, 128).
    const auto t = uvs(o, 2);
    EXPECT_NEAR(t[0][0], 128.0f, 1e-3f);
    EXPECT_NEAR(t[0][1], 128.0f, 1e-3f);

    // Normals the object holds are read and kept.
    zu_tobj3d* n = object(s, "held");
    addface(n, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    zu_obj3d_makenormpts(n);
    for (int32_t p = 0; p < 3; ++p) zu_obj3d_setnormalsrc(n, p, 1.0f, -1.0f, 0.0f);
    zu_obj3d_spheremap(n, 1);
    EXPECT_EQ(n->nbnormal, 3);
    const auto h = uvs(n, 1);
    for (const UV& x : h) EXPECT_EQ(x, (UV{255.0f, 1.0f}));
}

TEST_F(Obj3dProjectTest, SceneProjectionsRunOnEveryObjectAndNullIsIgnored)
{
    zu_tscn3d* s = scene();
    for (const char* name : {"a", "b"}) {
        zu_tobj3d* o = object(s, name);
        addface(o, {{300.2f, 20.7f, 0}, {310.2f, 20.7f, 0}, {310.2f, 30.7f, 0}});
        mark(o);
    }
    zu_scn3d_facemap(s);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t ch = 0; ch < 4; ++ch) EXPECT_NEAR(s->obj3d[i].corner[0].u[ch], 43.5f, 1e-3f);
    zu_scn3d_cubemap(s);
    EXPECT_NEAR(s->obj3d[1].corner[1].u[3], 255.0f, 1e-3f);
    zu_scn3d_spheremap(s);
    EXPECT_EQ(s->obj3d[1].nbnormal, 0);
    zu_scn3d_facemap(nullptr);
    zu_scn3d_cubemap(nullptr);
    zu_scn3d_spheremap(nullptr);
    zu_obj3d_facemap(nullptr, 0);
    zu_obj3d_cubemap(nullptr, 0);
    zu_obj3d_spheremap(nullptr, 0);
}

}  // namespace projecttest
