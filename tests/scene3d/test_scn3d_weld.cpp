// Scene welding, scaling and face optimisation.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_obj3d_weld.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_weld.h"

namespace scn3dweldtest {

class Scn3dWeldTest : public Scn3dToolTest {
protected:
    // A welded grid in the plane y = 0 whose lines lie at the given coordinates on x and z.
    static zu_tobj3d* gridat(zu_tscn3d* s, const char* name, const std::vector<float>& at)
    {
        zu_tobj3d* o = object(s, name);
        const int32_t n = static_cast<int32_t>(at.size());
        for (int32_t z = 0; z < n; ++z)
            for (int32_t x = 0; x < n; ++x) zu_obj3d_insertpoint(o, at[static_cast<size_t>(x)], 0, at[static_cast<size_t>(z)]);
        const auto id = [n](int32_t x, int32_t z) { return static_cast<uint32_t>(z * n + x); };
        for (int32_t z = 0; z + 1 < n; ++z)
            for (int32_t x = 0; x + 1 < n; ++x) polygonof(o, {id(x, z), id(x + 1, z), id(x + 1, z + 1), id(x, z + 1)});
        return o;
    }
    static bool haspoint(const zu_tobj3d* o, const P3& p)
    {
        for (int32_t i = 0; i < o->nbpoint; ++i)
            if (std::fabs(o->point[3 * i] - p[0]) < 1e-5f && std::fabs(o->point[3 * i + 1] - p[1]) < 1e-5f &&
                std::fabs(o->point[3 * i + 2] - p[2]) < 1e-5f)
                return true;
        return false;
    }
    static int32_t triangles(const zu_tobj3d* o)
    {
        int32_t n = 0;
        for (int32_t f = 0; f < o->nbface; ++f) n += o->face[f].nbcorner == 3;
        return n;
    }
};

TEST_F(Scn3dWeldTest, WeldDropsObjectsLeftWithoutFacesAndSnapsAcrossObjects)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* a = object(s, "a");
    addface(a, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    zu_tobj3d* speck = object(s, "speck");  // one face whose corners weld into one point
    addface(speck, {{5, 5, 5}, {5.01f, 5, 5}, {5, 5.01f, 5}});
    object(s, "points", 4);  // points, no face
    zu_tobj3d* b = object(s, "b");
    zu_obj3d_setpos(b, 5, 0, 0);
    addface(b, {{-4.95f, 0, 0}, {-4, 0, 0}, {-4, 1, 0}});  // corner 0 lies 0.05 from a's corner 0
    zu_scn3d_weld(s);
    ASSERT_EQ(s->nbobj3d, 2);
    EXPECT_STREQ(s->obj3d[0].name, "a");
    EXPECT_STREQ(s->obj3d[1].name, "b");
    EXPECT_EQ(cornerpositions(&s->obj3d[1], 0)[0], (P3{0, 0, 0}));
    EXPECT_EQ(scenefault(s), "");
    zu_scn3d_weld(nullptr);
}

TEST_F(Scn3dWeldTest, ScaleDoublesPositionsNotAngles)
{
    zu_tscn3d* s = scene();
    s->camposx = 1, s->camposy = -2, s->camposz = 3;
    zu_tobj3d* o = object(s, "o");
    zu_obj3d_setpos(o, 4, 5, 6);
    addface(o, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    zu_scn3d_insertcameraanimangle(s, 0, 7, 8, 9, 100, 200, 300);
    zu_scn3d_scale(s, 2.0f);
    EXPECT_EQ((P3{s->camposx, s->camposy, s->camposz}), (P3{2, -4, 6}));
    EXPECT_EQ((P3{o->posx, o->posy, o->posz}), (P3{8, 10, 12}));
    EXPECT_EQ(cornerpositions(o, 0)[2], (P3{10, 12, 12}));
    const zu_tcamerakey& k = s->camerakey[0];
    EXPECT_EQ((P3{k.posx, k.posy, k.posz}), (P3{14, 16, 18}));
    EXPECT_EQ((P3{k.angx, k.angy, k.angz}), (P3{100, 200, 300}));
    zu_scn3d_scale(nullptr, 2.0f);
}

TEST_F(Scn3dWeldTest, InteriorFacesShareEveryEdge)
{
    zu_tscn3d* s = scene();
    grid(s, "grid", 3);  // face 4 is the centre
    const struct {
        int32_t object, face, want;
    } cases[] = {{0, 4, 1}, {0, 0, 0}, {0, 1, 0}, {0, 9, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(zu_scn3d_optimizefaceisfaceoptimizable(s, c.object, c.face), c.want) << c.object << " " << c.face;
    EXPECT_EQ(zu_scn3d_optimizefaceisfaceoptimizable(nullptr, 0, 0), 0);
}

TEST_F(Scn3dWeldTest, BoundariesAndCreasesAreNotDecimated)
{
    const struct {
        const char* what;
        int32_t faces;
    } cases[] = {{"grid", 4}, {"cube", 6}};
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        if (c.faces == 4) {
            grid(s, c.what, 2);
        } else {
            cubefaces(object(s, c.what), {0, 0, 0}, 1.0f);
            zu_obj3d_weld(&s->obj3d[0]);  // every edge shared, neighbours at 90 degrees
            ASSERT_EQ(s->obj3d[0].nbpoint, 8);
        }
        zu_scn3d_optimizeface(s, 2);
        EXPECT_EQ(facesof(s), c.faces) << c.what;
        EXPECT_TRUE(printed("Total face: " + std::to_string(c.faces))) << c.what;
        EXPECT_EQ(scenefault(s), "") << c.what;
    }
}

TEST_F(Scn3dWeldTest, SmallestInteriorFaceCollapsesOntoItsCentroid)
{
    // 7 x 7 quads; row and column 4 are half as wide, so face (4, 4) is the cheapest of the faces
    // whose neighbours are all interior (columns and rows 2 to 4).
    zu_tscn3d* s = scene();
    zu_tobj3d* o = gridat(s, "patch", {0, 1, 2, 3, 4, 4.5f, 5.5f, 6.5f});
    ASSERT_EQ(o->nbface, 49);
    zu_scn3d_optimizeface(s, 48);
    o = &s->obj3d[0];
    EXPECT_EQ(o->nbface, 48);
    EXPECT_EQ(o->nbpoint, 64 - 3);
    EXPECT_TRUE(haspoint(o, {4.25f, 0, 4.25f}));
    EXPECT_FALSE(haspoint(o, {4.5f, 0, 4.5f}));
    EXPECT_TRUE(haspoint(o, {3, 0, 3}));
    EXPECT_EQ(triangles(o), 4);  // the four side neighbours lost a corner
    EXPECT_TRUE(printed("Total face: 48"));
    EXPECT_EQ(scenefault(s), "");

    // Further down: the faces keep going until no interior patch is left.
    zu_scn3d_optimizeface(s, 30);
    EXPECT_LT(facesof(s), 48);
    EXPECT_GE(facesof(s), 30);
    EXPECT_EQ(scenefault(s), "");
    zu_scn3d_optimizeface(s, 1);
    zu_scn3d_optimizeface(nullptr, 30);
}

}  // namespace scn3dweldtest
