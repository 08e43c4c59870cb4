// Point transforms, visibility and intersection tests as one table. The view
// is a 256 x 256 screen: centre (128, 128), projection factor 1 / 128, far
// depth 32767.
#include <functional>
#include <string>
#include <vector>

#include "render3d_testutil.h"

namespace {

using Values = std::vector<float>;

// Held as floats so that visibility flags fit the same value lists as coordinates; a sum such as V
// + Z stands for both flags set together.
constexpr float V = ZU_ENG3D_VISIBLE, Z = ZU_ENG3D_CLIPZ, X = ZU_ENG3D_CLIPX;

// One point operation on one point: returns dest (3) and proj (3), or the
// morph output.
Values points(void (*op)(zu_teng3dtransform*), Values src, Values dst, Values prj, int32_t count = 1,
              float weight = 0.0f, float morph = 0.0f)
{
    // Zeroed first, so that fields not filled in below hold no stray values; the only move is then
    // the one along the depth.
    zu_teng3dtransform t{};
    t.source = src.data();
    t.dest = dst.data();
    t.proj = prj.data();
    // Rotation of a quarter turn about z, then a move of 4 along the depth.
    const float m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // This matrix takes (1, 0, 0) to (0, 1, 0). With the move the depth becomes 4, and the
    // projected y is 128 + 128 * 1 / 4 = 160.
    for (int32_t i = 0; i < 9; ++i) t.matrix.m[i] = m[i];
    // The vectors hold a single point, so count must be 0 or 1; more would run past their ends.
    t.count = count;
    t.transz = 4.0f;
    t.centrex = 128.0f;
    t.centrey = 128.0f;
    t.weight = weight;
    t.morph = morph;
    op(&t);
    // The morph runs the other way: it blends from dest to proj and writes into source. With 0.25
    // between (0, 0, 0) and (2, 4, 6) the source becomes (0.5, 1, 1.5).
    if (op == zu_eng3d_morph3d) return src;
    Values out = dst;
    out.insert(out.end(), prj.begin(), prj.end());
    return out;
}

Values sphere(void (*op)(const zu_tmatrix*, float*, float*, float*, float*, float, float, float), float x, float y,
              float z, float r)
{
    // The null matrix leaves the centre as it is, already in camera space. The operation
    // overwrites the parameters with the projected centre, the depth and the projected radius: for
    // radius 2 at depth 4 the inner form gives 2 * 128 / 4 = 64, the outer 2 * 128 / (4 - 2) =
    // 128.
    op(nullptr, &x, &y, &z, &r, 0, 0, 0);
    return {x, y, z, r};
}

Values box(void (*op)(const zu_tmatrix*, float*, float*, float*, float*, float*, float*, float, float, float, float,
                      float, float, float, float, float),
           float z, float h)
{
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    Values r(6);
    // The box is centred on the view axis at depth z with half size h on each axis. For z = 4 and
    // h = 1 the depths run from 3 to 5; the outer rectangle uses the near face, 128 +- 128 / 3,
    // the inner one the far face, 128 +- 128 / 5.
    op(&m, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5], 0, 0, 0, 0, 0, z, h, h, h);
    return r;
}

class Eng3dTransformTest : public Render3dTest {};

TEST_F(Eng3dTransformTest, Table)
{
    // Must come before the cases run: the transform block carries the screen centre but no
    // projection factor or far depth, so those come from the installed renderer.
    setup(kHardware);
    // Declared outside the table because the visibility cases capture it by reference and run
    // later, in the loop.
    zu_tmatrix id;
    zu_math_matrixsetidentity(&id);
    // Near limit: a sphere at 0.5 with radius 0.4 ends at 0.9, short of depth 1, and is rejected;
    // radius 0.6 reaches 1.1 and needs depth clipping. Sides: at depth 10 the view is 10 wide
    // either way, so a centre at x = -10 sits on the left edge. Intersections give 0 for apart, 1
    // for touching or crossing, 2 for the first shape inside the second and 3 for the reverse.
    // Boxes with no thickness in z are compared in x and y alone, hence 50 against -9 still counts
    // as inside.
    const struct {
        const char* name;
        // Deferred, so that building the table calls nothing in the renderer.
        std::function<Values()> run;
        // Its length must match what run returns: six values for a point operation or box, four
        // for a projected sphere, three for the morph and one for a test result.
        Values want;
    } cases[] = {
        // Point operations.
        {"rotate, move, project", [] { return points(zu_eng3d_rotatepts2d, {1, 0, 0}, {9, 9, 9}, {9, 9, 9}); },
         {0, 1, 4, 128, 160, 4}},
        {"depth 0.5 projects as 1, stored as 0.5",
         [] { return points(zu_eng3d_rotatepts2dfix, {2, 3, -3.5f}, {0, 0, 0}, {0, 0, 0}); },
         {2, 3, 0.5f, 384, 512, 0.5f}},
        {"3d forms leave the projection", [] { return points(zu_eng3d_rotatepts3d, {1, 0, 0}, {9, 9, 9}, {7, 7, 7}); },
         {0, 1, 4, 7, 7, 7}},
        {"normals take no move", [] { return points(zu_eng3d_rotatenorm3d, {1, 0, 0}, {9, 9, 9}, {7, 7, 7}); },
         {0, 1, 0, 7, 7, 7}},
        {"blend half way", [] { return points(zu_eng3d_rotateblendpts3dfix, {2, 2, -2}, {0, 0, 0}, {7, 7, 7}, 1, 0.5f); },
         {1, 1, 1, 7, 7, 7}},
        {"blend 0 keeps, then projects",
         [] { return points(zu_eng3d_rotateblendpts2d, {5, 5, 5}, {0, 0, 8}, {7, 7, 7}, 1, 0.0f); },
         {0, 0, 8, 128, 128, 8}},
        {"blended normals", [] { return points(zu_eng3d_rotateblendnorm3d, {1, 0, 0}, {0, 0, 0}, {7, 7, 7}, 1, 1.0f); },
         {0, 1, 0, 7, 7, 7}},
        {"blend 1 replaces", [] { return points(zu_eng3d_rotateblendpts2dfix, {1, 2, 0}, {9, 9, 9}, {0, 0, 0}, 1, 1.0f); },
         {1, 2, 4, 160, 192, 4}},
        {"count 0 changes nothing", [] { return points(zu_eng3d_rotatepts3d, {1, 0, 0}, {9, 9, 9}, {7, 7, 7}, 0); },
         {9, 9, 9, 7, 7, 7}},
        {"morph", [] { return points(zu_eng3d_morph3d, {9, 9, 9}, {0, 0, 0}, {2, 4, 6}, 1, 0.0f, 0.25f); },
         {0.5f, 1, 1.5f}},
        // Spheres.
        {"sphere at 0.5, radius 0.4", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, 0, 0, 0.5f, 0.4f))}; },
         {0}},
        {"sphere at 0.5, radius 0.6", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, 0, 0, 0.5f, 0.6f))}; },
         {V + Z}},
        {"sphere at 100", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, 0, 0, 100, 1))}; },
         {V}},
        {"sphere across the far depth", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, 0, 0, 32767, 2))}; },
         {V + Z}},
        {"sphere beyond the far depth", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, 0, 0, 32770, 2))}; },
         {0}},
        {"sphere across the left edge", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, -10, 0, 10, 1))}; },
         {V + X}},
        {"sphere left of the view", [&] { return Values{float(zu_eng3d_checkspherevisibility(&id, 0, 0, 0, -30, 0, 10, 1))}; },
         {0}},
        {"sphere min, no matrix", [] { return sphere(zu_eng3d_getspherevisibilitymin, 1, 2, 4, 2); }, {160, 192, 4, 64}},
        {"sphere max, on the axis", [] { return sphere(zu_eng3d_getspherevisibilitymax, 0, 0, 4, 2); }, {128, 128, 4, 128}},
        // Boxes.
        {"box in front, outer", [] { return box(zu_eng3d_getboxvisibilitymax, 4, 1); },
         {128 - 128 / 3.0f, 128 + 128 / 3.0f, 128 - 128 / 3.0f, 128 + 128 / 3.0f, 3, 5}},
        {"box in front, inner", [] { return box(zu_eng3d_getboxvisibilitymin, 4, 1); }, {102.4f, 153.6f, 102.4f, 153.6f, 3, 5}},
        {"box straddling the near plane, inner", [] { return box(zu_eng3d_getboxvisibilitymin, 1, 1); },
         {128, 128, 128, 128, 0, 0}},
        {"box straddling the near plane", [&] { return Values{float(zu_eng3d_checkboxvisibility(&id, 0, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f))}; },
         {V + Z}},
        {"box behind", [&] { return Values{float(zu_eng3d_checkboxvisibility(&id, 0, 0, 0, 0, 0, -5, 1, 1, 1))}; }, {0}},
        // Intersections.
        {"equal spheres at one place", [] { return Values{float(zu_eng3d_checkspheretosphereintersection(1, 1, 1, 2, 1, 1, 1, 2))}; },
         {1}},
        {"spheres apart", [] { return Values{float(zu_eng3d_checkspheretosphereintersection(0, 0, 0, 1, 3, 0, 0, 1))}; }, {0}},
        {"first sphere inside", [] { return Values{float(zu_eng3d_checkspheretosphereintersection(0, 0, 0, 1, 0.5f, 0, 0, 3))}; },
         {2}},
        {"second sphere inside", [] { return Values{float(zu_eng3d_checkspheretosphereintersection(0, 0, 0, 3, 0.5f, 0, 0, 1))}; },
         {3}},
        {"boxes touching face to face", [] { return Values{float(zu_eng3d_checkboxtoboxintersection(0, 0, 0, 1, 1, 1, 2, 0, 0, 1, 1, 1))}; },
         {1}},
        {"boxes apart", [] { return Values{float(zu_eng3d_checkboxtoboxintersection(0, 0, 0, 1, 1, 1, 2.5f, 0, 0, 1, 1, 1))}; },
         {0}},
        {"flat boxes, first inside", [] { return Values{float(zu_eng3d_checkboxtoboxintersection(0, 0, 50, 1, 1, 0, 0, 0, -9, 2, 2, 0))}; },
         {2}},
        {"flat boxes, second inside", [] { return Values{float(zu_eng3d_checkboxtoboxintersection(0, 0, 50, 2, 2, 0, 0, 0, -9, 1, 1, 0))}; },
         {3}},
        {"sphere far from a box", [] { return Values{float(zu_eng3d_checkspheretoboxintersection(10, 0, 0, 1, 0, 0, 0, 1, 1, 1))}; },
         {0}},
        {"sphere on a box edge", [] { return Values{float(zu_eng3d_checkspheretoboxintersection(1.5f, 1.5f, 0, 1, 0, 0, 0, 1, 1, 1))}; },
         {1}},
        {"sphere inside a box", [] { return Values{float(zu_eng3d_checkspheretoboxintersection(0, 0, 0, 1, 0, 0, 0, 5, 5, 5))}; },
         {2}},
    };
    for (const auto& c : cases) {
        const Values got = c.run();
        // A length mismatch ends the whole test here, before the loop below could index past the
        // end of want.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        // The tolerance absorbs rounding in values such as 128 / 3; flags and result codes are
        // whole numbers, so it cannot hide a wrong one.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3f) << c.name << " [" << i << "]";
    }
}

}  // namespace
