// Mesh object editing: weld, snap, scale, pivots and the bounding sphere.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"
#include "zu_sys.h"

namespace {

using V3 = std::array<float, 3>;

// Fixture for the editing calls, which change an object's stored points, faces and pivot instead
// of per-frame buffers. Tests build a mesh from rows, add faces and morph cells, run one edit,
// then read the arrays back through corners and positions: corners shows how faces were
// renumbered, positions shows where they ended up in the parent's space. The welding size is
// engine state, so tests that depend on a value set it themselves before weld or snap.
class Obj3dWeldTest : public Scn3dTest {
protected:
    // A welding size of 1.0.
    void SetUp() override
    {
        // The base set-up comes before the welding size, so that it cannot undo it.
        Scn3dTest::SetUp();
        useweldingsize("256");
    }
    // An object whose points are the given rows.
    zu_tobj3d* mesh(const std::vector<V3>& pts)
    {
        // Adds points alone: no faces, no morph cells and no call for a bounding sphere, so a test
        // that needs those makes them itself.
        zu_tobj3d* o = object(scene(), "o");
        for (const V3& p : pts) zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
        return o;
    }
    static std::vector<uint32_t> corners(const zu_tobj3d* o, int32_t f)
    {
        std::vector<uint32_t> c;
        // A face owns a run of nbcorner entries in the object's shared corner array, beginning at
        // firstcorner.
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) c.push_back(o->corner[o->face[f].firstcorner + k].point);
        return c;
    }
    // Every face's corner positions (point plus position), in order.
    static std::vector<V3> positions(zu_tobj3d* o)
    {
        // Reading through the faces makes the result independent of point numbering, but points
        // that no face uses do not appear.
        std::vector<V3> out;
        for (int32_t f = 0; f < o->nbface; ++f)
            for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
                V3 v;
                zu_obj3d_getpointface(o, f, k, &v[0], &v[1], &v[2]);
                out.push_back(v);
            }
        return out;
    }
    // Cells are given flat, target after target; the caller must pass count times nbpoint of them
    // for the layout to fit.
    static void targets(zu_tobj3d* o, const std::vector<V3>& cells, int32_t count)
    {
        zu_array_createdebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12,
                             static_cast<int32_t>(cells.size()), "test", __LINE__);
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t a = 0; a < 3; ++a) o->morphpoint[3 * i + a] = cells[i][a];
        // The number of targets is separate from the number of cells, which the array call
        // records.
        o->nbmorph = count;
    }
};

void expectclose(const V3& got, const V3& want, const std::string& what, float tolerance = 1e-4f)
{
    for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], tolerance) << what << " axis " << a;
}

TEST_F(Obj3dWeldTest, WeldsACubeOfSixSeparateQuads)
{
    zu_eng3d_setweldingsize(1.0f);
    zu_tobj3d* o = object(scene(), "cube");
    // Each side: four points of its own (with a little noise within the
    // welding size), one quad.
    const int32_t sides[6][4][3] = {
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},     {{0, 0, 10}, {0, 10, 10}, {10, 10, 10}, {10, 0, 10}},
        {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}},     {{10, 0, 0}, {10, 0, 10}, {10, 10, 10}, {10, 10, 0}},
        {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}},     {{0, 10, 0}, {10, 10, 0}, {10, 10, 10}, {0, 10, 10}},
    };
    // Sides get 0, 0.1 or 0.2 added to x, so copies of one cube corner lie at most 0.2 apart, well
    // within 1.0, while the edges of length 10 cannot collapse.
    for (int32_t s = 0; s < 6; ++s) {
        for (int32_t k = 0; k < 4; ++k)
            zu_obj3d_insertpoint(o, sides[s][k][0] + 0.1f * (s % 3), static_cast<float>(sides[s][k][1]),
                                 static_cast<float>(sides[s][k][2]));
        // Index of this side's first point; no two sides share points before the weld.
        const uint32_t b = static_cast<uint32_t>(4 * s);
        polygon(o, {b, b + 1, b + 2, b + 3});
    }
    ASSERT_EQ(o->nbpoint, 24);
    zu_obj3d_weld(o);
    // The 24 points are three copies of each of the 8 cube corners.
    EXPECT_EQ(o->nbpoint, 8);
    ASSERT_EQ(o->nbface, 6);
    for (int32_t f = 0; f < 6; ++f) {
        const std::vector<uint32_t> c = corners(o, f);
        ASSERT_EQ(c.size(), 4u) << "face " << f;
        // Corner k is compared with the k-th position of the original side, so the weld must keep
        // both the order of the faces and the winding.
        for (int32_t k = 0; k < 4; ++k) {
            V3 v;
            zu_obj3d_getpointface(o, f, k, &v[0], &v[1], &v[2]);
            // The surviving copy may carry any of the three offsets, hence a tolerance just above
            // 0.2.
            expectclose(v, {static_cast<float>(sides[f][k][0]), static_cast<float>(sides[f][k][1]),
                           static_cast<float>(sides[f][k][2])},
                       "face " + std::to_string(f) + " corner " + std::to_string(k), 0.21f);
        }
    }
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
    // The sphere and the buffers follow the new counts.
    EXPECT_NEAR(o->sphposx, 5.0f, 0.2f);
    // The noise was on x alone, so y is exact: the centre is 5, and the size is the half extent 5
    // plus 0.5.
    EXPECT_NEAR(o->sphposy, 5.0f, 1e-4f);
    EXPECT_NEAR(o->sizey, 5.5f, 1e-4f);
    // The test never asks for buffers itself, so a set pointer shows that the weld made them.
    EXPECT_NE(o->destpoint, nullptr);
}

TEST_F(Obj3dWeldTest, WeldCleansFaces)
{
    // Above the gap of 0.2 between points 0 and 1 and far below the other distances, so just this
    // pair merges.
    zu_eng3d_setweldingsize(0.5f);
    const struct {
        const char* name;
        // Faces as point numbers before the weld. In the second row the repeated 2 is dropped,
        // points 0, 1 and 5 go as unused, and 2, 3, 4 are renumbered 0, 1, 2. The third row
        // repeats its first corner at the end, which has to be found across the wrap.
        std::vector<std::vector<uint32_t>> faces;
        int32_t points;  // left afterwards
        std::vector<std::vector<uint32_t>> after;
    } cases[] = {
        // Points 0 and 1 lie within the welding size: the triangle loses a
        // corner, then the face goes, then its two points in the next pass.
        {"collapsing triangle", {{0, 1, 2}}, 0, {}},
        {"p p q r", {{2, 2, 3, 4}}, 3, {{0, 1, 2}}},
        {"p q r p", {{2, 3, 4, 2}}, 3, {{0, 1, 2}}},
        {"collapsing triangle beside a quad", {{0, 1, 2}, {2, 3, 4, 5}}, 4, {{0, 1, 2, 3}}},
    };
    for (const auto& c : cases) {
        zu_tobj3d* o = mesh({{0, 0, 0}, {0.2f, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 5}, {9, 9, 9}});
        for (const auto& f : c.faces) {
            // The call makes a triangle from the first three corners; a fourth is added by hand
            // below.
            zu_obj3d_insertface(o, static_cast<int32_t>(f[0]), static_cast<int32_t>(f[1]), static_cast<int32_t>(f[2]));
            for (size_t k = 3; k < f.size(); ++k) {
                zu_tobj3dpointface corner{};
                corner.point = f[k];
                // Appending at the end of the shared corner array is right just because the new
                // face is the last one, so its run ends there.
                zu_array_insertarraydebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof corner,
                                          o->nbcorner, 1, &corner, "test", __LINE__);
                // The face has to claim the appended corner, or it would stay a triangle.
                ++o->face[o->nbface - 1].nbcorner;
            }
        }
        zu_obj3d_weld(o);
        EXPECT_EQ(o->nbpoint, c.points) << c.name;
        ASSERT_EQ(o->nbface, static_cast<int32_t>(c.after.size())) << c.name;
        for (int32_t f = 0; f < o->nbface; ++f) EXPECT_EQ(corners(o, f), c.after[static_cast<size_t>(f)]) << c.name;
        // The check returns a text that is empty when the object's arrays agree with each other.
        EXPECT_STREQ(zu_obj3d_checkinvariants(o), "") << c.name;
    }
}

// Merged points leave every morph target and the normals with them; the
// normals are rebuilt.
TEST_F(Obj3dWeldTest, WeldKeepsMorphTargetsInStep)
{
    zu_eng3d_setweldingsize(0.5f);
    // Points 0 and 2 are 0.1 apart and merge; the other two are 4 or more from them.
    zu_tobj3d* o = mesh({{0, 0, 0}, {4, 0, 0}, {0, 0.1f, 0}, {0, 4, 0}});
    polygon(o, {0, 1, 3});
    polygon(o, {2, 3, 1});
    std::vector<V3> cells;
    for (int32_t t = 0; t < 2; ++t)
        for (int32_t p = 0; p < 4; ++p) cells.push_back({static_cast<float>(100 * t + p), 0, 0});
    targets(o, cells, 2);
    zu_obj3d_makenormpts(o);
    // Two targets of four points; the normals must exist before the weld to show that it renews
    // them.
    ASSERT_EQ(o->nbmorphnormal, 8);
    zu_obj3d_weld(o);
    ASSERT_EQ(o->nbpoint, 3);
    ASSERT_EQ(o->nbmorphpoint, 6);
    const float want[] = {0, 1, 3, 100, 101, 103};  // point 2 went from both targets
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(o->morphpoint[3 * i], want[i]) << "cell " << i;
    EXPECT_EQ(o->nbnormal, 3);
    EXPECT_EQ(o->nbmorphnormal, 6);
    // The second face was 2, 3, 1. Point 2 became 0 and point 3 moved down to 2, which gives 0, 2,
    // 1 with the winding kept.
    EXPECT_EQ(corners(o, 1), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");
}

TEST_F(Obj3dWeldTest, SnapMovesPointsOfBOntoA)
{
    zu_eng3d_setweldingsize(1.0f);
    zu_tobj3d* a = mesh({{0, 0, 0}, {10, 0, 0}});
    zu_tobj3d* b = mesh({{-4.7f, 0, 0}, {5, 5, 5}, {5.6f, 0, 0}});
    a->posx = 5.0f;          // a's points at 5 and 15 in the parent's space
    b->posx = 10.0f;         // b's at 5.3, 15 and 15.6
    b->posy = 0.0f;
    zu_obj3d_snapobj3d(a, b);
    // The target is a's point at 5 in the parent's space, stored relative to b's position: 5 - 10
    // = -5.
    expectclose({b->point[0], b->point[1], b->point[2]}, {-5, 0, 0}, "snapped onto a's first point");
    // At (15, 5, 5) the point matches a's second point in x, but is about 7.07 away.
    expectclose({b->point[3], b->point[4], b->point[5]}, {5, 5, 5}, "too far: kept");
    expectclose({b->point[6], b->point[7], b->point[8]}, {5, 0, 0}, "snapped onto a's second point");
    // An object snapped to itself and a null on either side must change nothing.
    zu_obj3d_snapobj3d(a, a);
    zu_obj3d_snapobj3d(a, nullptr);
    zu_obj3d_snapobj3d(nullptr, b);
    expectclose({a->point[3], a->point[4], a->point[5]}, {10, 0, 0}, "a never moves");
}

// Every point of b near a point of a lands on it, however many there are;
// a point near two of a's points lands on the first and then, still near,
// on the later one; points at the welding size or beyond stay. Positions
// are compared in the shared parent space.
TEST_F(Obj3dWeldTest, SnapMovesEveryPointNearEachPointOfA)
{
    zu_eng3d_setweldingsize(1.0f);
    // In the row with two near points, 0.5 goes first to 0 and then to 0.75. The point at -0.5
    // starts 1.25 from 0.75, out of reach, and gets there just because it landed on 0 first. A
    // distance of exactly 1.0 does not count as near. In the last row b's 3.5 lies at 2.5 in the
    // parent, snaps to 2 and is stored as 2 + 1 = 3.
    const struct {
        const char* what;
        std::vector<V3> a;
        float apos, bpos;  // the objects' x positions
        std::vector<V3> b, want;
    } rows[] = {
        {"three points near one", {{0, 0, 0}}, 0, 0,
         {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -0.5f}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"the same point twice", {{2, 2, 2}}, 0, 0, {{2.25f, 2, 2}, {2.25f, 2, 2}}, {{2, 2, 2}, {2, 2, 2}}},
        {"near each of two, one beside them", {{0, 0, 0}, {10, 0, 0}}, 0, 0,
         {{0.25f, 0, 0}, {9.5f, 0, 0}, {-0.25f, 0.25f, 0}, {10, 0.5f, 0}, {5, 0, 0}},
         {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}}},
        {"near two of a's points: the later one keeps it", {{0, 0, 0}, {0.75f, 0, 0}}, 0, 0,
         {{0.5f, 0, 0}, {-0.5f, 0, 0}}, {{0.75f, 0, 0}, {0.75f, 0, 0}}},
        {"at the welding size: kept", {{0, 0, 0}}, 0, 0, {{1, 0, 0}, {0, -1, 0}, {0.5f, 0, 0}},
         {{1, 0, 0}, {0, -1, 0}, {0, 0, 0}}},
        {"in the parent space", {{0, 0, 0}}, 2, -1, {{3.5f, 0, 0}, {2.5f, 0, 0}, {3, 0.5f, 0}},
         {{3, 0, 0}, {3, 0, 0}, {3, 0, 0}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        zu_tobj3d* a = mesh(r.a);
        zu_tobj3d* b = mesh(r.b);
        a->posx = r.apos;
        b->posx = r.bpos;
        zu_obj3d_snapobj3d(a, b);
        // Snapping moves points but does not merge them, even when several end at one place.
        ASSERT_EQ(b->nbpoint, int32_t(r.want.size()));
        for (size_t i = 0; i < r.want.size(); ++i)
            expectclose({b->point[3 * i], b->point[3 * i + 1], b->point[3 * i + 2]}, r.want[i],
                        "point " + std::to_string(i));
        for (size_t i = 0; i < r.a.size(); ++i)
            expectclose({a->point[3 * i], a->point[3 * i + 1], a->point[3 * i + 2]}, r.a[i], "a never moves");
    }
}

TEST_F(Obj3dWeldTest, ScaleAboutTheParentsOrigin)
{
    zu_tobj3d* o = mesh({{1, 2, 3}});
    o->posx = 1, o->posy = 1, o->posz = 1;
    targets(o, {{2, 0, 0}}, 1);
    zu_array_createdebug(&o->nbquaternkey, reinterpret_cast<void**>(&o->quaternkey), sizeof(zu_tquaternkey), 1,
                         "test", __LINE__);
    // Position first, then the rotation; scaling may change just the position.
    o->quaternkey[0] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f};
    // The sphere has to exist before the scale, which multiplies the stored values. The box over
    // the point (1, 2, 3) and the morph point (2, 0, 0) has centre (1.5, 1, 1.5) and half extents
    // 0.5, 1 and 1.5.
    zu_obj3d_makesphere(o);
    zu_obj3d_scale(o, -2.0f);
    expectclose({o->posx, o->posy, o->posz}, {-2, -2, -2}, "position");
    expectclose({o->point[0], o->point[1], o->point[2]}, {-2, -4, -6}, "point");
    expectclose({o->morphpoint[0], o->morphpoint[1], o->morphpoint[2]}, {-4, 0, 0}, "morph point");
    const zu_tquaternkey& k = o->quaternkey[0];
    expectclose({k.posx, k.posy, k.posz}, {-2, -4, -6}, "key position");
    EXPECT_EQ(k.angw, 0.5f);
    expectclose({o->sphposx, o->sphposy, o->sphposz}, {-3, -2, -3}, "sphere position");
    EXPECT_GT(o->sphradius, 0.0f) << "a mirrored object keeps a sphere";
    // The radius takes the factor's absolute value: 2 * sqrt(3.5), about 3.742.
    EXPECT_NEAR(o->sphradius, 2.0f * zu_driver_sqrt(0.25f + 1.0f + 2.25f), 1e-4f);
    // The margin of 0.5 is scaled along with the half extent; a box measured afresh would give 2 *
    // 0.5 + 0.5 = 1.5.
    EXPECT_NEAR(o->sizex, 2.0f, 1e-4f);  // (0.5 + 0.5) x 2

    zu_tobj3d* empty = mesh({});
    empty->posx = 3.0f;
    zu_obj3d_scale(empty, 2.0f);
    // Without points even the position stays unscaled.
    EXPECT_EQ(empty->posx, 3.0f) << "no points: nothing";
}

TEST_F(Obj3dWeldTest, PivotsKeepTheMeshInPlace)
{
    const std::vector<V3> cube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const struct {
        const char* name;
        // A plain function pointer lets the three operations share one loop; the lambda captures
        // nothing, so it converts to one.
        void (*op)(zu_tobj3d*);
        // Expected position afterwards, in the parent's space. The cube spans 5 to 6 on each axis:
        // centerpivot goes to the middle, 5.5, while centerpivoty takes the middle in x and z but
        // the largest y, 6.
        V3 pivot;
    } cases[] = {
        {"changepivot", [](zu_tobj3d* o) { zu_obj3d_changepivot(o, -1, 2, 7); }, {-1, 2, 7}},
        {"centerpivot", zu_obj3d_centerpivot, {5.5f, 5.5f, 5.5f}},
        {"centerpivoty", zu_obj3d_centerpivoty, {5.5f, 6, 5.5f}},
    };
    for (const auto& c : cases) {
        zu_tobj3d* o = mesh(cube);
        o->posx = o->posy = o->posz = 5.0f;
        // Together the two faces use all eight points, so positions() covers the whole cube.
        polygon(o, {0, 1, 2, 3});
        polygon(o, {4, 5, 6, 7});
        targets(o, cube, 1);
        zu_obj3d_makesphere(o);
        // The sphere centre is stored relative to the pivot, so it is compared with the position
        // added: 0.5 + 5 = 5.5.
        const float sx = o->sphposx + o->posx;
        const std::vector<V3> before = positions(o);
        c.op(o);
        expectclose({o->posx, o->posy, o->posz}, c.pivot, c.name);
        const std::vector<V3> after = positions(o);
        ASSERT_EQ(after.size(), before.size());
        // The points move against the pivot. With changepivot, x goes from 5 to -1, so stored x
        // values grow by 6 and the sums stay the same.
        for (size_t i = 0; i < after.size(); ++i) expectclose(after[i], before[i], c.name);
        EXPECT_NEAR(o->morphpoint[0] + o->posx, 5.0f, 1e-4f) << c.name << ": morph points move with the points";
        EXPECT_NEAR(o->sphposx + o->posx, sx, 1e-4f) << c.name << ": the sphere stays";
    }
    zu_tobj3d* empty = mesh({});
    zu_obj3d_centerpivoty(empty);
    zu_obj3d_changepivot(empty, 1, 1, 1);
    // Neither call may move an object that has no points, not even to the position passed in.
    EXPECT_EQ(empty->posx, 0.0f);
    zu_obj3d_centerpivot(nullptr);
}

TEST_F(Obj3dWeldTest, MakeSphere)
{
    zu_tobj3d* o = mesh({{-1, -2, -3}, {1, 2, 3}, {0, 0, 0}});
    o->posx = 40.0f;  // the sphere is relative to the pivot
    zu_obj3d_makesphere(o);
    expectclose({o->sphposx, o->sphposy, o->sphposz}, {0, 0, 0}, "centre");
    // The half extents are 1, 2 and 3, so the radius is the root of 1 + 4 + 9. Exact equality
    // works because the expected value comes from the same root function.
    EXPECT_EQ(o->sphradius, zu_driver_sqrt(14.0f));  // the driver's root: about 3.742
    EXPECT_NEAR(o->sphradius, 3.742f, 0.01f);
    // Sizes are half extents with a margin of 0.5 on each axis.
    expectclose({o->sizex, o->sizey, o->sizez}, {1.5f, 2.5f, 3.5f}, "size");

    // Morph points widen the box.
    targets(o, {{5, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1);
    zu_obj3d_makesphere(o);
    // The morph point at x = 5 stretches the box to -1..5, so the centre moves to 2 and the half
    // extent becomes 3.
    expectclose({o->sphposx, o->sphposy, o->sphposz}, {2, 0, 0}, "with morph points");
    EXPECT_NEAR(o->sizex, 3.5f, 1e-4f);

    zu_tobj3d* empty = mesh({});
    empty->sphradius = 7.0f;
    zu_obj3d_makesphere(empty);
    // With no points there is no box, and the old sphere is left as it was.
    EXPECT_EQ(empty->sphradius, 7.0f);
}

TEST_F(Obj3dWeldTest, NullObjects)
{
    zu_obj3d_weld(nullptr);
    zu_obj3d_scale(nullptr, 2.0f);
    zu_obj3d_changepivot(nullptr, 1, 2, 3);
    zu_obj3d_centerpivoty(nullptr);
    zu_obj3d_makesphere(nullptr);
    // A null object yields a null name, not an empty string.
    EXPECT_EQ(zu_obj3d_getname(nullptr), nullptr);
}

}  // namespace
