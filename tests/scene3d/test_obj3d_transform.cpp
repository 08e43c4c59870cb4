// Mesh object transforms: the sphere test, the point and normal transforms,
// the morph blend and the construction of point normals. The view is a
// 256 x 256 screen: centre (128, 128), projection factor 1 / 128, far depth
// 32767.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_obj3d_transform.h"

namespace {

using V3 = std::array<float, 3>;

// Fixture that feeds hand-filled objects straight to the transform calls. A test sets points,
// matrix, destination position or morph rows on a zu_tobj3d, runs one transform and reads the
// result from destpoint, projpoint, destnormal, point or normal. SetUp writes the view into the
// shared ptr_teng3d, which the sphere test and the projection take their limits from, so the
// expected numbers below hold just for that view.
class Obj3dTransformTest : public Scn3dTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that nothing it does can replace the view values written
        // below.
        Scn3dTest::SetUp();
        zu_teng3d& e = ptr_teng3d;
        e.fxmin = 0.0f, e.fxmax1 = 256.0f, e.fymin = 0.0f, e.fymax1 = 256.0f;
        e.centrex = 128.0f, e.centrey = 128.0f;
        // With this factor a camera point projects to x * 128 / z + 128, so at depth z the screen
        // shows x and y from -z to z. At depth 10 the left edge lies at x = -10.
        e.factor = 1.0f / 128.0f;
        // The far depth is held as an integer and as a float; both must carry the same value.
        e.far = 32767, e.ffar = 32767.0f;
    }
    // With the identity matrix a point's camera position is just the point plus destpos, so cases
    // can be written directly in camera space.
    static void identity(zu_tobj3d* o) { zu_math_matrixsetidentity(&o->matrix); }
    // Fills the morph list with the given targets (each one row per point).
    static void targets(zu_tobj3d* o, const std::vector<std::vector<V3>>& t)
    {
        // The point count fixes the row layout, so the object needs its points before this is
        // called. Target k, point p sits in row k * n + p: with two points, target 1 starts at row
        // 2, float 6.
        const int32_t n = o->nbpoint;
        // An element is one row of three floats, hence 12 bytes.
        zu_array_createdebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12,
                             static_cast<int32_t>(t.size()) * n, "test", __LINE__);
        for (size_t k = 0; k < t.size(); ++k)
            for (int32_t p = 0; p < n; ++p)
                for (int32_t a = 0; a < 3; ++a)
                    o->morphpoint[3 * (k * n + p) + a] = t[k][static_cast<size_t>(p)][static_cast<size_t>(a)];
        // nbmorph counts targets while nbmorphpoint counts rows; the array call sets just the
        // latter.
        o->nbmorph = static_cast<int32_t>(t.size());
    }
    static V3 row(const float* buffer, int32_t i) { return {buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]}; }
};

void expectnear(const V3& got, const V3& want, const std::string& what, float tolerance = 1e-4f)
{
    for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], tolerance) << what << " axis " << a;
}

// A unit normal along want, up to the driver's approximate square root.
void expectalong(const V3& got, const V3& want, const std::string& what)
{
    // As want has length 1, dot is the length of got along it. The axis checks then demand got =
    // dot * want: (0, 0, 0.95) passes for (0, 0, 1), but (0.3, 0, 0.95) fails on axis 0.
    const float dot = got[0] * want[0] + got[1] * want[1] + got[2] * want[2];
    // The lower bound also rejects a normal that points the opposite way, whose dot would be
    // negative.
    EXPECT_GT(dot, 0.9f) << what;
    EXPECT_LT(dot, 1.1f) << what;
    for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(got[a], dot * want[a], 1e-4f) << what << " axis " << a;
}

TEST_F(Obj3dTransformTest, SphereTest)
{
    // Masks out the clip bits, so the detail flag a row sets does not disturb the comparison.
    constexpr uint32_t C = ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY | ZU_OBJ3D_CLIPZ;
    // The sphere's extent decides, not its centre. Depth 0.5 + 0.4 = 0.9 stays before depth 1 and
    // is rejected, while 2 - 1.5 = 0.5 crosses it and sets all three bits. At depth 10, x from
    // -11.5 to -9.5 crosses the edge at -10. For the detail limit the far side counts: 15000 +
    // 1000 is within 16384, 16000 + 1000 is not. Radius 10 at depth 1000 covers 10 * 128 / 1000 =
    // 1.28 pixels, too small for a detail object.
    const struct {
        const char* name;
        V3 centre;  // camera space (identity matrix, destination position)
        float radius;
        uint32_t lod;
        int32_t zlimit;
        // -1 means the object is not to be drawn, 0 that it is at least partly in view.
        int32_t result;
        uint32_t flags;  // the clip bits afterwards
    } cases[] = {
        {"wholly in front of depth 1", {0, 0, 0.5f}, 0.4f, 0, 0, -1, 0},
        {"straddling depth 1", {0, 0, 2}, 1.5f, 0, 0, 0, C},
        {"well inside", {0, 0, 100}, 1, 0, 0, 0, 0},
        {"across the far depth", {0, 0, 32767}, 2, 0, 0, 0, ZU_OBJ3D_CLIPZ},
        {"beyond the far depth", {0, 0, 32770}, 2, 0, 0, -1, 0},
        {"left of the view", {-3000, 0, 10}, 1, 0, 0, -1, 0},
        {"below the view", {0, 3000, 10}, 1, 0, 0, -1, 0},
        {"across the left edge", {-10.5f, 0, 10}, 1, 0, 0, 0, ZU_OBJ3D_CLIPX},
        {"across the bottom edge", {0, 10.5f, 10}, 1, 0, 0, 0, ZU_OBJ3D_CLIPY},
        {"detail object, limit 0, within 16384", {0, 0, 15000}, 1000, ZU_OBJ3D_LOD, 0, 0, 0},
        {"detail object, limit 0, beyond 16384", {0, 0, 16000}, 1000, ZU_OBJ3D_LOD, 0, -1, 0},
        {"detail object drawn under 4 pixels", {0, 0, 1000}, 10, ZU_OBJ3D_LOD, 0, -1, 0},
        {"plain object, limit 0: no limit", {0, 0, 20000}, 1000, 0, 0, 0, 0},
        {"plain object beyond its limit", {0, 0, 200}, 2, 0, 100, -1, 0},
        {"plain object within its limit", {0, 0, 90}, 2, 0, 100, 0, 0},
    };
    for (const auto& c : cases) {
        zu_tobj3d* o = object(scene(), "o");
        identity(o);
        // One unit of x is taken off here and given back by sphposx, so a test that ignored the
        // sphere's offset would miss the edge cases: -11.5 + 1 = -10.5.
        o->destposx = c.centre[0] - 1.0f, o->destposy = c.centre[1], o->destposz = c.centre[2];
        o->sphposx = 1.0f;  // the sphere centre is relative to the pivot
        o->sphradius = c.radius;
        // Assigned, not or-ed, so the row starts with no other flag set.
        o->flag = c.lod;
        o->zlimit = c.zlimit;
        EXPECT_EQ(zu_obj3d_checksphere(nullptr, o), c.result) << c.name;
        // For a rejected object the clip bits are left unchecked; the flags column of those rows
        // is just a filler.
        if (c.result == 0) {
            EXPECT_EQ(o->flag & C, c.flags) << c.name;
        }
    }
}

TEST_F(Obj3dTransformTest, SphereTestClearsLastFramesClipFlags)
{
    zu_tobj3d* o = object(scene(), "o");
    identity(o);
    o->destposz = 100.0f;
    o->sphradius = 1.0f;
    // Stale clip bits on a sphere that is now well inside the view, plus one unrelated flag.
    o->flag = ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY | ZU_OBJ3D_CLIPZ | ZU_OBJ3D_HIDDEN;
    EXPECT_EQ(zu_obj3d_checksphere(nullptr, o), 0);
    // Comparing the whole word shows both halves: the old clip bits are gone and the hidden flag
    // survives. The return value of 0 also shows that a hidden object is not rejected here.
    EXPECT_EQ(o->flag, ZU_OBJ3D_HIDDEN);
}

// A quarter turn about z and a pivot at (10, 20, 30) in camera space.
TEST_F(Obj3dTransformTest, PointsAndNormalsPlainAndSprite)
{
    // The matrix is stored by rows: x' = 0 * x - 1 * y + 0 * z. Point (1, 2, 3) turns into (-2, 1,
    // 3), and adding the pivot gives (8, 21, 33).
    const float m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (const bool sprite : {false, true}) {
        zu_tobj3d* o = object(scene(), "o", 1);
        zu_obj3d_setpointsrc3d(o, 0, 1, 2, 3);
        zu_array_createdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), 12, 1, "test", __LINE__);
        // The expected normals rely on the other two floats being 0.
        o->normal[0] = 1.0f;
        for (int32_t i = 0; i < 9; ++i) o->matrix.m[i] = m[i];
        o->destposx = 10, o->destposy = 20, o->destposz = 30;
        if (sprite) o->flag |= ZU_OBJ3D_SPRITE;
        // Sets up the destination buffers that the rotate calls write into, so it has to follow
        // the creation of the points and normals.
        zu_obj3d_makepointer(o, nullptr);
        // A sprite skips the matrix and just gets the pivot added: (1, 2, 3) + (10, 20, 30).
        const V3 cam = sprite ? V3{11, 22, 33} : V3{8, 21, 33};
        zu_obj3d_rotatepts2d(o);
        const std::string what = sprite ? "sprite" : "turned";
        expectnear(row(o->destpoint, 0), cam, what + " camera point");
        // Screen scale at depth 33, about 3.879. The turned point lands at x = 8 * k + 128 =
        // 159.03 and y = 21 * k + 128 = 209.45; the third projected value stays the camera depth.
        const float k = 128.0f / 33.0f;
        expectnear(row(o->projpoint, 0), {cam[0] * k + 128, cam[1] * k + 128, 33}, what + " projected point");
        // Normals take the matrix without the pivot: (1, 0, 0) picks the first column, (0, 1, 0).
        // A sprite's normal is copied unturned.
        zu_obj3d_rotatenormpts(o);
        expectnear(row(o->destnormal, 0), sprite ? V3{1, 0, 0} : V3{0, 1, 0}, what + " normal");

        // Blends move half way from the last frame's values.
        o->destpoint[0] = o->destpoint[1] = o->destpoint[2] = 0.0f;
        // A marker value that shows whether the 3D blend touches the projection.
        o->projpoint[0] = -1.0f;
        zu_obj3d_rotateblendpts3d(o, 0.5f);
        expectnear(row(o->destpoint, 0), {cam[0] / 2, cam[1] / 2, cam[2] / 2}, what + " blended point");
        EXPECT_EQ(o->projpoint[0], -1.0f) << what << ": the 3D blend projects nothing";
        // At weight 1 nothing of the previous frame remains, so the projection must equal the
        // unblended one although destpoint was half way.
        zu_obj3d_rotateblendpts2d(o, 1.0f);
        expectnear(row(o->projpoint, 0), {cam[0] * k + 128, cam[1] * k + 128, 33}, what + " blended projection");
        o->destnormal[0] = o->destnormal[1] = o->destnormal[2] = 0.0f;
        zu_obj3d_rotateblendnormpts(o, 0.5f);
        // From a zeroed buffer the turned normal reaches half its length and is not normalised
        // again. The sprite's normal ignores the weight and arrives whole.
        expectnear(row(o->destnormal, 0), sprite ? V3{1, 0, 0} : V3{0, 0.5f, 0}, what + " blended normal");
        zu_obj3d_rotatepts3d(o);
        expectnear(row(o->destpoint, 0), cam, what + " 3D point");
    }
}

TEST_F(Obj3dTransformTest, MorphSelectsAndBlendsTargets)
{
    // Morph speed 256: the weight is the counter's low byte / 256, the first
    // target the counter copy's second byte modulo (targets - 1).
    const struct {
        const char* name;
        int32_t targets;
        uint32_t counter;
        // Expected x of the first point for the three-target rows. Counter 0x180 gives weight 0x80
        // / 256 = 0.5 and first target 1 % 2 = 1, so 10 and 20 blend to 15; 0x200 gives 2 % 2 = 0
        // and starts over.
        float x;
    } cases[] = {
        {"one target, weight ignored", 1, 0x40, 0},
        {"one target, later", 1, 0x3c0, 0},
        {"three: 0 to 1 at a quarter", 3, 0x40, 2.5f},
        {"three: 1 to 2 at a half", 3, 0x180, 15},
        {"three: back to 0 at 2", 3, 0x200, 0},
        {"three: 0 to 1 again", 3, 0x280, 5},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        zu_scn3d_setmorphspeed(s, 256);
        // The scene's counter supplies the weight and the object's animcounter the target, so both
        // get the same value.
        s->counter = c.counter;
        zu_tobj3d* o = object(s, "o", 2);
        std::vector<std::vector<V3>> t;
        // Target k puts the first point at x = 10k and the second at y = k. A lone target is moved
        // to x = 7, so that copying it differs from leaving a point at 0.
        for (int32_t k = 0; k < c.targets; ++k) t.push_back({V3{k * 10.0f + (c.targets == 1 ? 7.0f : 0.0f), 1, 2}, V3{-1, k * 1.0f, 0}});
        targets(o, t);
        o->animcounter = c.counter;
        zu_obj3d_morph(s, o);
        const float want = c.targets == 1 ? 7.0f : c.x;
        expectnear(row(o->point, 0), {want, 1, 2}, c.name);
        // Float 4 is the second point's y, which runs at a tenth of the first point's x: 2.5 goes
        // with 0.25.
        EXPECT_NEAR(o->point[4], c.targets == 1 ? 0.0f : want / 10.0f, 1e-4f) << c.name << ": the second point alike";
    }
}

TEST_F(Obj3dTransformTest, MorphBlendsNormalsAndSkipsShortLists)
{
    zu_tscn3d* s = scene();
    zu_scn3d_setmorphspeed(s, 256);
    // Weight 0x80 / 256 = 0.5 between targets 0 and 1.
    s->counter = 0x80;
    zu_tobj3d* o = object(s, "o", 1);
    targets(o, {{V3{0, 0, 0}}, {V3{4, 0, 0}}});
    zu_array_createdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), 12, 1, "test", __LINE__);
    zu_array_createdebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), 12, 2, "test", __LINE__);
    o->morphnormal[1] = 1.0f, o->morphnormal[3] = 1.0f;  // (0, 1, 0) to (1, 0, 0)
    zu_obj3d_makepointer(o, s);
    zu_obj3d_morph(nullptr, o);  // the owning scene
    expectnear(row(o->point, 0), {2, 0, 0}, "point");
    // The blend is linear without a new normalisation, so the length drops to about 0.707.
    expectnear(row(o->normal, 0), {0.5f, 0.5f, 0}, "normal");

    // A morph list shorter than the targets it names leaves the points.
    o->nbmorph = 3;
    // Blending towards target 2 would read row 2, but the list holds just rows 0 and 1.
    o->animcounter = 0x100;  // targets 1 and 2
    // Values found in no target, so a blend that ran anyway would show.
    zu_obj3d_setpointsrc3d(o, 0, 9, 9, 9);
    zu_obj3d_morph(s, o);
    expectnear(row(o->point, 0), {9, 9, 9}, "short list");
}

TEST_F(Obj3dTransformTest, PointNormals)
{
    zu_tobj3d* o = object(scene(), "o", 0);
    const V3 pts[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 1}, {1, 0, 0}, {7, 7, 7}};
    for (const V3& p : pts) zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
    // The offset is the same for the three corners and drops out of the edge vectors, so the
    // normals must not change.
    o->posx = 100.0f;          // corner positions include the position
    polygon(o, {0, 1, 2});     // normal (0, 0, 16)
    polygon(o, {0, 3, 4});     // normal (0, 1, 0), a smaller triangle
    zu_obj3d_makenormpts(o);
    ASSERT_EQ(o->nbnormal, 6);
    // Point 0 adds up unnormalised face normals, (0, 0, 16) + (0, 1, 0), whose length is
    // sqrt(257), about 16.03. The larger triangle therefore dominates.
    const float l = std::sqrt(1.0f + 256.0f);
    expectnear(row(o->normal, 0), {0, 1 / l, 16 / l}, "shared point: areas weigh", 1e-3f);
    expectnear(row(o->normal, 1), {0, 0, 1}, "triangle point", 1e-3f);
    expectnear(row(o->normal, 2), {0, 0, 1}, "triangle point", 1e-3f);
    expectnear(row(o->normal, 3), {0, 1, 0}, "small triangle point", 1e-3f);
    // A point without a face has a zero sum and no direction; it gets the fixed normal (0, -1, 0)
    // instead of a division by zero.
    expectnear(row(o->normal, 5), {0, -1, 0}, "unused point");

    // The same triangle both ways round: the normals cancel.
    for (const V3& p : {V3{10, 0, 0}, V3{11, 0, 0}, V3{10, 1, 0}}) zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
    polygon(o, {6, 7, 8});
    polygon(o, {6, 8, 7});
    // A second call rebuilds the list for the new point count and starts the sums afresh.
    zu_obj3d_makenormpts(o);
    ASSERT_EQ(o->nbnormal, 9);
    expectnear(row(o->normal, 1), {0, 0, 1}, "untouched triangle point", 1e-3f);
    // (0, 0, 1) and (0, 0, -1) sum to zero, which ends in the same fallback as an unused point.
    for (int32_t p = 6; p < 9; ++p) expectnear(row(o->normal, p), {0, -1, 0}, "cancelled");
    EXPECT_EQ(o->nbmorphnormal, 0);
}

TEST_F(Obj3dTransformTest, PointNormalsOfPolygonsAndMorphTargets)
{
    zu_tobj3d* o = object(scene(), "o", 0);
    for (const V3& p : {V3{0, 0, 0}, V3{2, 0, 0}, V3{3, 2, 0}, V3{1, 3, 0}, V3{-1, 2, 0}})
        zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
    polygon(o, {0, 1, 2, 3, 4});  // a flat pentagon: every corner's fan triangles
    // Target 1 is the pentagon turned into the yz plane.
    std::vector<V3> flat, upright;
    for (int32_t p = 0; p < 5; ++p) {
        flat.push_back(row(o->point, p));
        // Maps (x, y, 0) to (0, x, y), which keeps the winding and turns the normal from +z to +x.
        upright.push_back({0, o->point[3 * p], o->point[3 * p + 1]});
    }
    // Target 0 equals the object's own points, so its normals must agree with the plain ones.
    targets(o, {flat, upright});
    zu_obj3d_makenormpts(o);
    ASSERT_EQ(o->nbnormal, 5);
    ASSERT_EQ(o->nbmorphnormal, 10);
    for (int32_t p = 0; p < 5; ++p) {
        expectalong(row(o->normal, p), {0, 0, 1}, "pentagon corner " + std::to_string(p));
        expectalong(row(o->morphnormal, p), {0, 0, 1}, "target 0 corner " + std::to_string(p));
        // Morph normals use the same layout as morph points: target 1 begins after the five rows
        // of target 0.
        expectalong(row(o->morphnormal, 5 + p), {1, 0, 0}, "target 1 corner " + std::to_string(p));
    }

    // A two-corner face has no fan triangle: it adds nothing.
    zu_obj3d_deletefacepoint(o, 0, 4);
    // Corners go from the highest index down, so the remaining indices do not shift between calls.
    zu_obj3d_deletefacepoint(o, 0, 3);
    zu_obj3d_deletefacepoint(o, 0, 2);
    zu_obj3d_makenormpts(o);
    for (int32_t p = 0; p < 5; ++p) expectnear(row(o->normal, p), {0, -1, 0}, "two corners");
}

TEST_F(Obj3dTransformTest, DeleteNormalsAndNullObjects)
{
    zu_tobj3d* o = object(scene(), "o", 3);
    polygon(o, {0, 1, 2});
    targets(o, {{V3{}, V3{}, V3{}}});
    zu_obj3d_makenormpts(o);
    // Gives destnormal a buffer, so the deletion has something to clear.
    zu_obj3d_makepointer(o, nullptr);
    ASSERT_NE(o->destnormal, nullptr);
    ASSERT_EQ(o->nbmorphnormal, 3);
    zu_obj3d_deletenormpts(o);
    EXPECT_EQ(o->nbnormal, 0);
    EXPECT_EQ(o->normal, nullptr);
    EXPECT_EQ(o->destnormal, nullptr);
    EXPECT_EQ(o->nbmorphnormal, 0);
    EXPECT_EQ(o->morphnormal, nullptr);
    // Deleting normals leaves the points alone.
    EXPECT_EQ(o->nbpoint, 3);

    zu_obj3d_makenormpts(nullptr);
    zu_tobj3d* empty = object(scene(), "empty");
    zu_obj3d_makenormpts(empty);
    EXPECT_EQ(empty->nbnormal, 0);
    // Without points there is nothing to compare; coming back from these calls is the test.
    zu_obj3d_rotatepts2d(empty);
    zu_obj3d_rotatenormpts(empty);
    zu_obj3d_morph(nullptr, empty);
}

}  // namespace
