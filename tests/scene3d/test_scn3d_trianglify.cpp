// Trianglify and ngonify.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools_testutil.h"
#include "zu_scn3d_trianglify.h"

namespace trianglifytest {

class Scn3dTrianglifyTest : public Scn3dToolTest {
protected:
    // Gives face f distinct settings on every channel and each corner texture coordinates from its
    // position (u = 10 x, v = 10 z + channel).
    static void dress(zu_tobj3d* o, int32_t f, int32_t material)
    {
        zu_tobj3dface& face = o->face[f];
        face.flag = 0x10001u;
        face.nbchannel = 2;
        face.effectchannel = 1;
        face.smoothing = 5;
        for (int32_t ch = 0; ch < 4; ++ch) {
            face.material[ch] = material + ch;
            face.render[ch] = static_cast<uint8_t>(7 + ch);
            for (int32_t b = 0; b < 4; ++b) face.color[ch][b] = static_cast<uint8_t>(40 * ch + b);
        }
        for (int32_t k = 0; k < face.nbcorner; ++k) {
            zu_tobj3dpointface& c = o->corner[face.firstcorner + k];
            const float* p = o->point + 3 * c.point;
            for (int32_t ch = 0; ch < 4; ++ch) c.u[ch] = 10 * p[0], c.v[ch] = 10 * p[2] + static_cast<float>(ch);
            for (int32_t b = 0; b < 4; ++b) c.baked[b] = static_cast<uint8_t>(100 + b);
        }
    }
    static void samesettings(const zu_tobj3dface& a, const zu_tobj3dface& b, const std::string& what)
    {
        EXPECT_EQ(a.flag, b.flag) << what;
        EXPECT_EQ(a.nbchannel, b.nbchannel) << what;
        EXPECT_EQ(a.effectchannel, b.effectchannel) << what;
        EXPECT_EQ(a.smoothing, b.smoothing) << what;
        for (int32_t ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(a.material[ch], b.material[ch]) << what;
            EXPECT_EQ(a.render[ch], b.render[ch]) << what;
            for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(a.color[ch][k], b.color[ch][k]) << what;
        }
    }
    // Two triangles of the unit square in y = 0 over its diagonal (0, 0)-(1, 1); the second lists
    // its corners from `start`.
    static zu_tobj3d* pair(zu_tscn3d* s, int32_t start = 0)
    {
        zu_tobj3d* o = object(s, "pair");
        addface(o, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}});
        std::vector<P3> second = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        std::rotate(second.begin(), second.begin() + start, second.end());
        addface(o, second);
        dress(o, 0, 0);
        dress(o, 1, 0);
        return o;
    }
    static std::vector<P3> facepoints(zu_tobj3d* o, int32_t f) { return cornerpositions(o, f); }
};

TEST_F(Scn3dTrianglifyTest, QuadBecomesTwoTrianglesWithItsSettings)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "o");
    addface(o, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    addface(o, {{5, 0, 0}, {6, 0, 0}, {6, 0, 1}});
    dress(o, 0, 0);
    dress(o, 1, 4);
    const zu_tobj3dface quad = o->face[0], tri = o->face[1];
    zu_scn3d_trianglify(s);
    ASSERT_EQ(s->nbobj3d, 1);
    o = &s->obj3d[0];
    ASSERT_EQ(o->nbface, 3);
    // The last face first: the triangle rebuilt, then the quad's (0, 1, 2) and (0, 2, 3).
    samesettings(o->face[0], tri, "triangle");
    samesettings(o->face[1], quad, "first half");
    samesettings(o->face[2], quad, "second half");
    EXPECT_EQ(facepoints(o, 1), (std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
    EXPECT_EQ(facepoints(o, 2), (std::vector<P3>{{0, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
    const zu_tobj3dpointface& c = o->corner[o->face[2].firstcorner + 2];  // the quad's corner 3
    EXPECT_EQ(c.u[3], 0.0f);
    EXPECT_EQ(c.v[3], 13.0f);
    EXPECT_EQ(c.baked[0], 100);
    EXPECT_EQ(c.baked[3], 103);
    // Welded again: the halves share the diagonal's points.
    EXPECT_EQ(o->nbpoint, 7);
    EXPECT_EQ(scenefault(s), "");
}

TEST_F(Scn3dTrianglifyTest, MorphTargetsKeepTheirFacesAndSmallFacesGo)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* m = object(s, "morph");
    addface(m, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    zu_array_createdebug(&m->nbmorphpoint, reinterpret_cast<void**>(&m->morphpoint), 12, 8, "test", __LINE__);
    m->nbmorph = 2;
    zu_tobj3d* o = object(s, "small");
    addface(o, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    addface(o, {{3, 0, 0}, {4, 0, 0}, {4, 0, 1}});
    zu_obj3d_deletefacepoint(o, 1, 2);  // a face of two corners
    zu_scn3d_trianglify(s);
    ASSERT_EQ(s->nbobj3d, 2);
    EXPECT_EQ(s->obj3d[0].nbface, 1);
    EXPECT_EQ(s->obj3d[0].face[0].nbcorner, 4);
    EXPECT_EQ(s->obj3d[1].nbface, 1);
    EXPECT_EQ(s->obj3d[1].nbpoint, 3);
    zu_scn3d_ngonify(s, 1);
    EXPECT_EQ(s->obj3d[0].face[0].nbcorner, 4);
    zu_scn3d_trianglify(nullptr);
    zu_scn3d_ngonify(nullptr, 0);
}

TEST_F(Scn3dTrianglifyTest, CoplanarTrianglesBecomeAQuadUnlessTheyDiffer)
{
    const struct {
        const char* what;
        int32_t mode;
        int32_t start;       // the second triangle's first corner
        float texture;       // added to the second triangle's u at its corner 0
        int32_t material;    // of the second triangle, channel 1
        int32_t faces;       // after ngonify
    } cases[] = {
        {"strict", 0, 0, 0, 1, 1},
        {"free", 1, 0, 0, 1, 1},
        {"texture 1.0 apart", 0, 0, 1.0f, 1, 1},
        {"texture 1.5 apart", 0, 0, 1.5f, 1, 2},
        {"material differs", 1, 0, 0, 9, 2},
        {"middle edge, strict", 0, 1, 0, 1, 2},
        {"middle edge, mode 2", 2, 1, 0, 1, 2},
        {"middle edge, free", 1, 1, 0, 1, 1},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = pair(s, c.start);
        o->corner[o->face[1].firstcorner].u[0] += c.texture;
        o->face[1].material[1] = c.material;
        const zu_tobj3dface settings = o->face[0];
        zu_scn3d_ngonify(s, c.mode);
        ASSERT_EQ(s->nbobj3d, 1) << c.what;
        o = &s->obj3d[0];
        EXPECT_EQ(o->nbface, c.faces) << c.what;
        EXPECT_EQ(o->nbpoint, 4) << c.what;
        EXPECT_EQ(scenefault(s), "") << c.what;
        if (c.faces != 1) continue;
        EXPECT_EQ(o->face[0].nbcorner, 4) << c.what;
        samesettings(o->face[0], settings, c.what);
        // Every corner of the square once, winding kept (the normal stays that of the first triangle).
        float x, y, z;
        zu_obj3d_getnormalface(o, 0, &x, &y, &z);
        float fx, fy, fz;
        zu_tobj3d* ref = object(scene(), "ref");
        addface(ref, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}});
        zu_obj3d_getnormalface(ref, 0, &fx, &fy, &fz);
        EXPECT_NEAR(y, fy, 1e-5f) << c.what;
    }
    EXPECT_TRUE(printed("Ngonifying..."));
}

TEST_F(Scn3dTrianglifyTest, FacesAtNinetyDegreesOrTooManyCornersStayApart)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "fold");
    addface(o, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}});
    addface(o, {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}});  // shares the edge, turned 90 degrees
    zu_scn3d_ngonify(s, 1);
    EXPECT_EQ(s->obj3d[0].nbface, 2);

    // Two fans of 200 corners sharing an edge: 398 corners together, past the 256 a face may hold.
    zu_tscn3d* t = scene();
    zu_tobj3d* big = object(t, "big");
    for (float side : {1.0f, -1.0f}) {
        std::vector<P3> c;
        for (int32_t k = 0; k < 200; ++k) {
            const float a = 3.14159265f * static_cast<float>(k) / 199.0f;
            c.push_back({side * 10.0f * std::sin(a), 0, 10.0f * std::cos(a)});
        }
        if (side < 0) std::reverse(c.begin(), c.end());
        addface(big, c);
    }
    ASSERT_EQ(big->face[1].nbcorner, 200);
    zu_scn3d_ngonify(t, 1);
    EXPECT_EQ(t->obj3d[0].nbface, 2);
    EXPECT_EQ(scenefault(t), "");
}

TEST_F(Scn3dTrianglifyTest, ConcaveMergeIsUndoneInStrictModeAndRotatedInFreeMode)
{
    // A dart (reflex corner at (1, 0, 1)) listed from a corner its fan cannot cover, and a triangle
    // on its first edge: the merged pentagon fans the wrong way from corner 0, but rightly from the
    // dart's opposite corner two rotations on.
    const struct {
        int32_t mode, faces, corners;
    } cases[] = {{0, 2, 4}, {2, 2, 4}, {1, 1, 5}};
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = object(s, "dart");
        addface(o, {{0, 0, 4}, {0, 0, 0}, {4, 0, 0}, {1, 0, 1}});
        addface(o, {{0, 0, 0}, {0, 0, 4}, {-2, 0, 3}});
        zu_scn3d_ngonify(s, c.mode);
        o = &s->obj3d[0];
        EXPECT_EQ(o->nbface, c.faces) << c.mode;
        EXPECT_EQ(o->face[0].nbcorner, c.corners) << c.mode;
        if (c.faces == 1) {
            EXPECT_EQ(cornerpositions(o, 0)[0], (P3{0, 0, 0})) << c.mode;
        }
        EXPECT_EQ(scenefault(s), "") << c.mode;
    }
}

TEST_F(Scn3dTrianglifyTest, AGridOfTrianglesMergesIntoPolygonsThatDoNotFold)
{
    // Four by four unit cells in y = 0, each split over its diagonal: merged faces come to hold
    // runs of corners on one line, and a face whose first three corners lie on a line has no
    // normal of its own to measure its fan against. Whatever merges, the fans of the faces must
    // still cover the grid once: 16 square units, no triangle folded back over another.
    for (int32_t mode : {0, 1, 2}) {
        zu_tscn3d* s = scene();
        zu_tobj3d* o = object(s, "grid");
        for (int32_t j = 0; j < 4; ++j)
            for (int32_t i = 0; i < 4; ++i) {
                const float x = static_cast<float>(i), z = static_cast<float>(j);
                addface(o, {{x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}});
                addface(o, {{x, 0, z}, {x + 1, 0, z + 1}, {x + 1, 0, z}});
            }
        zu_scn3d_ngonify(s, mode);
        o = &s->obj3d[0];
        EXPECT_LT(o->nbface, 32) << mode;
        // The unsigned and signed areas of the faces' fans of triangles from corner 0.
        double covered = 0, signed_ = 0;
        for (int32_t f = 0; f < o->nbface; ++f) {
            const std::vector<P3> c = cornerpositions(o, f);
            for (size_t k = 1; k + 1 < c.size(); ++k) {
                const double ux = c[k][0] - c[0][0], uz = c[k][2] - c[0][2];
                const double vx = c[k + 1][0] - c[0][0], vz = c[k + 1][2] - c[0][2];
                const double a = 0.5 * (uz * vx - ux * vz);
                covered += std::abs(a);
                signed_ += a;
            }
        }
        EXPECT_NEAR(std::abs(signed_), 16.0, 1e-3) << mode;
        EXPECT_NEAR(covered, 16.0, 1e-3) << mode;
        EXPECT_EQ(scenefault(s), "") << mode;
    }
}

}  // namespace trianglifytest
