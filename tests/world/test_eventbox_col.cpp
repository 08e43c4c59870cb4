// Event box tests as one table: the trigger segment test (steps, faces
// counting as inside, types other than boxes), the solid cylinder test
// (faces crossed, strict face edges, the final push out of the box, a start
// on a face plane) and the sphere push (edges, faces, a centre deep inside,
// sphere types with coincident centres, a rotated box); the outputs of a
// miss, the result record and the primitives counted. Every solid row is run
// with and without the early rejections, which must agree on every output.
//
// The distances are the driver's fast square root: the rows keep to squared
// distances whose roots it gives exactly (powers of four) where a result
// depends on them.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "zu_base_colimpl.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_math.h"
#include "zu_profile.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

namespace evtbcoltest {

struct V {
    float x, y, z;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Kind { segment, cylinder, sphere };

// The box of a row: at the origin, current sector 3, half sizes 8 (or a
// sphere of radius 10); enabled unless said.
struct Box {
    int32_t type = 0;
    uint32_t colid = 1;
    bool enabled = true;
    V half{8.0f, 8.0f, 8.0f};
    int32_t angley = 0;
};
constexpr Box kCube{};
constexpr Box kTrigger{0, 0};
constexpr Box kBall{1, 1};
constexpr Box kBallType2{2, 1};
constexpr Box kTriggerType2{2, 0};
constexpr Box kDisabled{0, 1, false};
// Thin along z in the world: half sizes (2, 8, 8) turned a quarter about y.
constexpr Box kTurned{0, 1, true, {2.0f, 8.0f, 8.0f}, 2048};

constexpr int32_t kNone = -1;  // no record expected

struct Row {
    const char* what;
    Box box;
    Kind test;
    V from;  // segment and cylinder: the start; sphere: the centre
    V to;    // segment and cylinder: the end
    float radius;
    int32_t steps;  // the segment test's samples
    uint32_t mask;
    int32_t result;
    V point;   // cylinder: the end point; sphere: the output centre
    V normal;
    int32_t record;  // 2, or kNone when the result record is left alone
    V contact;
    V contactnormal;
    int32_t primitives;
};

constexpr V kDown{0.0f, -1.0f, 0.0f};
constexpr V kO{0.0f, 0.0f, 0.0f};

// clang-format off
const Row kRows[] = {
    // The trigger test.
    {"a collision box is no trigger", kCube, Kind::segment, {-20, 0, 0}, {20, 0, 0}, 0, 3, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"a segment inside the box", kTrigger, Kind::segment, {-4, 0, 0}, {4, 0, 0}, 0, 0, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"both ends outside, no samples", kTrigger, Kind::segment, {-20, 0, 0}, {20, 0, 0}, 0, 0, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"three samples, the first outside", kTrigger, Kind::segment, {-20, 0, 0}, {20, 0, 0}, 0, 3, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"three samples all inside", kTrigger, Kind::segment, {-12, 0, 0}, {12, 0, 0}, 0, 3, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"samples on the faces count as inside", kTrigger, Kind::segment, {-16, 0, 0}, {16, 0, 0}, 0, 3, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"steps 0: a start inside counts", kTrigger, Kind::segment, {0, 0, 0}, {20, 0, 0}, 0, 0, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"steps -1: only the end counts, leaving", kTrigger, Kind::segment, {0, 0, 0}, {20, 0, 0}, 0, -1, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"steps -1: only the end counts, entering", kTrigger, Kind::segment, {20, 0, 0}, {0, 0, 0}, 0, -1, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"a start on a face is inside", kTrigger, Kind::segment, {8, 0, 0}, {20, 0, 0}, 0, 0, 0, 1, kO, kO, kNone, kO, kO, 0},
    {"a type-2 trigger is never hit", kTriggerType2, Kind::segment, {-20, 0, 0}, {20, 0, 0}, 0, 0, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"a disabled trigger", {0, 0, false}, Kind::segment, {-4, 0, 0}, {4, 0, 0}, 0, 0, 0, 0, kO, kO, kNone, kO, kO, 0},
    {"a not finite segment", kTrigger, Kind::segment, {-4, 0, 0}, {kNaN, 0, 0}, 0, 0, 0, 0, kO, kO, kNone, kO, kO, 0},

    // The cylinder: clipped at the first face, then pushed out by the radius.
    {"the collision box seen with its mask", kCube, Kind::cylinder, {-20, 0, 0}, {20, 0, 0}, 2, 0, 1, 1,
     {-10, 0, 0}, {-1, 0, 0}, 2, {-8, 0, 0}, {-1, 0, 0}, 12},
    {"a mask without the box's bit", kCube, Kind::cylinder, {-20, 0, 0}, {20, 0, 0}, 2, 0, 2, 0,
     {20, 0, 0}, kDown, kNone, kO, kO, 0},
    {"a disabled box", kDisabled, Kind::cylinder, {-20, 0, 0}, {20, 0, 0}, 2, 0, 1, 0,
     {20, 0, 0}, kDown, kNone, kO, kO, 0},
    {"out of the bounding distance", kCube, Kind::cylinder, {-40, 0, 0}, {-40, 0, 40}, 2, 0, 1, 0,
     {-40, 0, 40}, kDown, kNone, kO, kO, 0},
    {"crossing a face exactly at its edge is no face hit", kCube, Kind::cylinder, {-20, 8, 0}, {20, 8, 0}, 2, 0, 1, 0,
     {20, 8, 0}, kDown, 2, {20, 8, 0}, kDown, 6},
    {"an end beside an edge is pushed out", kCube, Kind::cylinder, {20, 8, 0}, {9, 8, 0}, 2, 0, 1, 0,
     {10, 8, 0}, kDown, 2, {8, 8, 0}, {1, 0, 0}, 12},
    {"a start on a face plane, moving out", kCube, Kind::cylinder, {8, 0, 0}, {20, 0, 0}, 2, 0, 1, 1,
     {10, 0, 0}, {1, 0, 0}, 2, {8, 0, 0}, {1, 0, 0}, 12},
    {"a start on a face plane, moving in", kCube, Kind::cylinder, {8, 0, 0}, {0, 0, 0}, 2, 0, 1, 1,
     {10, 0, 0}, {1, 0, 0}, 2, {8, 0, 0}, {1, 0, 0}, 12},
    {"a sphere type: to the widened surface", kBall, Kind::cylinder, {4, -16, 0}, {4, 16, 0}, 2, 0, 1, 1,
     {12, 0, 0}, {1, 0, 0}, 2, {10, 0, 0}, {1, 0, 0}, 1},
    {"through a sphere's centre: the centre, no normal", kBall, Kind::cylinder, {0, -4, 0}, {0, 4, 0}, 2, 0, 1, 1,
     kO, kO, 2, kO, kO, 1},
    {"a not finite end", kCube, Kind::cylinder, {-20, 0, 0}, {kInf, 0, 0}, 2, 0, 1, 0,
     {kInf, 0, 0}, kDown, kNone, kO, kO, 0},
    {"a not finite start", kCube, Kind::cylinder, {kNaN, 0, 0}, {20, 0, 0}, 2, 0, 1, 0,
     {20, 0, 0}, kDown, kNone, kO, kO, 0},
    {"a not finite radius", kCube, Kind::cylinder, {-20, 0, 0}, {20, 0, 0}, kNaN, 0, 1, 0,
     {20, 0, 0}, kDown, kNone, kO, kO, 0},

    // The sphere.
    {"a centre deep inside is not reported", kCube, Kind::sphere, kO, kO, 2, 0, 1, 0,
     kO, kDown, kNone, kO, kO, 6},
    {"a face within the radius", kCube, Kind::sphere, {0, 0, 7}, kO, 2, 0, 1, 1,
     {0, 0, 10}, {0, 0, 1}, 2, {0, 0, 8}, {0, 0, 1}, 6},
    {"an edge within the radius", kCube, Kind::sphere, {9, 8, 0}, kO, 2, 0, 1, 1,
     {10, 8, 0}, {1, 0, 0}, 2, {8, 8, 0}, {1, 0, 0}, 6},
    {"a sphere away from the box", kCube, Kind::sphere, {0, 0, 12}, kO, 2, 0, 1, 0,
     {0, 0, 12}, kDown, kNone, kO, kO, 6},
    {"a mask without the box's bit", kCube, Kind::sphere, {0, 0, 7}, kO, 2, 0, 6, 0,
     {0, 0, 7}, kDown, kNone, kO, kO, 0},
    {"a turned box", kTurned, Kind::sphere, {0, 0, 3}, kO, 2, 0, 1, 1,
     {0, 0, 4}, {0, 0, 1}, 2, {0, 0, 2}, {0, 0, 1}, 6},
    {"coincident centres: along +x", kBall, Kind::sphere, kO, kO, 2, 0, 1, 1,
     {12, 0, 0}, {1, 0, 0}, 2, {10, 0, 0}, {1, 0, 0}, 1},
    {"a type-2 box is a sphere", kBallType2, Kind::sphere, {0, 4, 0}, kO, 2, 0, 1, 1,
     {0, 12, 0}, {0, 1, 0}, 2, {0, 10, 0}, {0, 1, 0}, 1},
    {"a not finite centre", kBall, Kind::sphere, {kNaN, 0, 0}, kO, 2, 0, 1, 0,
     {kNaN, 0, 0}, kDown, kNone, kO, kO, 0},
    {"an infinite radius", kBall, Kind::sphere, kO, kO, kInf, 0, 1, 0,
     kO, kDown, kNone, kO, kO, 0},
};
// clang-format on

// What a call left: the result, the point, the normal and the record.
struct Seen {
    int32_t result;
    V point, normal;
    zu_teng3dcol3dinfo record;
    int32_t primitives;
};

constexpr zu_teng3dcol3dinfo kSentinel{99, 98, 97, 96, 95, 94, 91.0f, 92.0f, 93.0f, 81.0f, 82.0f, 83.0f};

int32_t counted(int32_t element)
{
    const auto* e = static_cast<const zu_tprofileelement*>(zu_xarray_getcell(ptr_tprofile.elements, element, 0));
    return e ? e->value : 0;
}


bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= 1e-4f; }
bool same(V a, V b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const zu_teng3dcol3dinfo& a, const zu_teng3dcol3dinfo& b)
{
    return a.type == b.type && a.actor == b.actor && a.eventbox == b.eventbox && a.sector == b.sector &&
           a.obj3d == b.obj3d && a.face == b.face && same(V{a.posx, a.posy, a.posz}, V{b.posx, b.posy, b.posz}) &&
           same(V{a.normx, a.normy, a.normz}, V{b.normx, b.normy, b.normz});
}
std::string show(V v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class EventBoxCol : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_profile_install();
    }
    void TearDown() override
    {
        zu_eventbox_free(box);
        ZuTest::TearDown();
    }
    void make(const Box& b)
    {
        zu_eventbox_free(box);
        box = zu_eventbox_new();
        zu_eventbox_settype(box, b.type);
        zu_eventbox_setcollisionid(box, b.colid);
        if (b.enabled) zu_eventbox_enable(box);
        if (b.type != 0)
            zu_eventbox_setradius(box, 10.0f);
        else
            zu_eventbox_setsize(box, b.half.x, b.half.y, b.half.z);
        zu_eventbox_setang(box, 0, b.angley, 0);
        box->currentsector = 3;
    }
    template <bool Reject>
    Seen call(const Row& r)
    {
        zu_eng3d_setcol3dinfo(kSentinel);
        const int32_t before = counted(ZU_PROFILE_NBCOLPRIMITIVE);
        Seen s{};
        s.point = {-7.0f, -7.0f, -7.0f};
        s.normal = {-7.0f, -7.0f, -7.0f};
        if (r.test == Kind::cylinder) {
            s.point = r.to;
            s.result = zu_eventbox_testcol3dcylindert<Reject>(box, r.mask, r.from.x, r.from.y, r.from.z, r.radius,
                                                              &s.point.x, &s.point.y, &s.point.z, &s.normal.x,
                                                              &s.normal.y, &s.normal.z);
        } else {
            s.result = zu_eventbox_testcol3dspheret<Reject>(box, r.mask, r.from.x, r.from.y, r.from.z, r.radius,
                                                            &s.point.x, &s.point.y, &s.point.z, &s.normal.x,
                                                            &s.normal.y, &s.normal.z);
        }
        s.record = zu_eng3d_getcol3dinfo();
        s.primitives = counted(ZU_PROFILE_NBCOLPRIMITIVE) - before;
        return s;
    }
    zu_teventbox* box = nullptr;
};

TEST_F(EventBoxCol, TheTable)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.what);
        make(r.box);
        if (r.test == Kind::segment) {
            const int32_t before = counted(ZU_PROFILE_NBCOLLISION);
            EXPECT_EQ(zu_eventbox_test(box, r.from.x, r.from.y, r.from.z, r.to.x, r.to.y, r.to.z, 0.0f, r.steps),
                      r.result);
            // Counted once the box is a trigger that is tested.
            const bool tested = r.box.enabled && r.box.colid == 0 && !std::isnan(r.to.x);
            EXPECT_EQ(counted(ZU_PROFILE_NBCOLLISION) - before, tested ? 1 : 0);
            continue;
        }
        const Seen s = call<true>(r);
        EXPECT_EQ(s.result, r.result);
        EXPECT_TRUE(same(s.point, r.point)) << show(s.point);
        EXPECT_TRUE(same(s.normal, r.normal)) << show(s.normal);
        EXPECT_EQ(s.primitives, r.primitives);
        zu_teng3dcol3dinfo want = kSentinel;
        if (r.record != kNone) {
            want.type = r.record;
            want.sector = 3;
            want.posx = r.contact.x, want.posy = r.contact.y, want.posz = r.contact.z;
            want.normx = r.contactnormal.x, want.normy = r.contactnormal.y, want.normz = r.contactnormal.z;
        }
        EXPECT_TRUE(same(s.record, want)) << show({s.record.posx, s.record.posy, s.record.posz}) << " type "
                                          << s.record.type;
        // Without the early rejections: the same outputs in every respect.
        const Seen full = call<false>(r);
        EXPECT_EQ(full.result, s.result);
        EXPECT_TRUE(same(full.point, s.point));
        EXPECT_TRUE(same(full.normal, s.normal));
        EXPECT_TRUE(same(full.record, s.record));
        EXPECT_EQ(full.primitives, s.primitives);
    }
}

// The trigger's samples are the design's: with n steps, the points at 1/(n +
// 1), 2/(n + 1) ... n/(n + 1) of the way, every one of them inside for a
// touch when both ends are outside (the box spans -8 to 8; with steps 3 the
// samples lie a quarter, a half and three quarters of the way). The last
// sample decides as much as the others.
TEST_F(EventBoxCol, TheSegmentTestTakesEverySample)
{
    const struct {
        const char* what;
        V from, to;
        int32_t steps, result;
    } rows[] = {
        {"3 steps: -6, 0 and 6 inside", {-12, 0, 0}, {12, 0, 0}, 3, 1},
        {"3 steps: the first outside (-14, -6, 2)", {-22, 0, 0}, {10, 0, 0}, 3, 0},
        {"3 steps: the last outside (-2, 6, 14)", {-10, 0, 0}, {22, 0, 0}, 3, 0},
        {"3 steps: the last on the face (-4, 2, 8)", {-10, 0, 0}, {14, 0, 0}, 3, 1},
        {"3 steps: the last just past the face (-3.875, 2.25, 8.375)", {-10, 0, 0}, {14.5f, 0, 0}, 3, 0},
        {"2 steps: -2 and 5 inside", {-9, 0, 0}, {12, 0, 0}, 2, 1},
        {"2 steps: the last outside (0, 9)", {-9, 0, 0}, {18, 0, 0}, 2, 0},
        {"1 step: the middle inside", {-10, 0, 0}, {10, 0, 0}, 1, 1},
        {"1 step: the middle outside, beside the box", {-10, 12, 0}, {10, 12, 0}, 1, 0},
        {"7 steps: -6.5 to 6 inside, the last at 8.5", {-9, 0, 0}, {11, 0, 0}, 7, 0},
        {"7 steps: -7.5 to 7.5 inside", {-10, 0, 0}, {10, 0, 0}, 7, 1},
    };
    make(kTrigger);
    for (const auto& r : rows)
        EXPECT_EQ(zu_eventbox_test(box, r.from.x, r.from.y, r.from.z, r.to.x, r.to.y, r.to.z, 0.0f, r.steps),
                  r.result)
            << r.what;
}

// A null box, or null outputs, find nothing and write what they can.
TEST_F(EventBoxCol, NullBoxAndOutputs)
{
    float x = 5.0f, y = 5.0f, z = 5.0f, nx = 7.0f, ny = 7.0f, nz = 7.0f;
    EXPECT_EQ(zu_eventbox_test(nullptr, 0, 0, 0, 1, 1, 1, 0.0f, 0), 0);
    EXPECT_EQ(zu_eventbox_testcol3dcylinder(nullptr, ~0u, 0, 0, 0, 1, &x, &y, &z, &nx, &ny, &nz), 0);
    EXPECT_TRUE(same(V{x, y, z}, V{5, 5, 5}));
    EXPECT_TRUE(same(V{nx, ny, nz}, kDown));
    EXPECT_EQ(zu_eventbox_testcol3dsphere(nullptr, ~0u, 1, 2, 3, 1, &x, &y, &z, &nx, &ny, &nz), 0);
    EXPECT_TRUE(same(V{x, y, z}, V{1, 2, 3}));
    make(kCube);
    EXPECT_EQ(zu_eventbox_testcol3dcylinder(box, ~0u, -20, 0, 0, 2, nullptr, &y, &z, &nx, &ny, &nz), 0);
    EXPECT_EQ(zu_eventbox_testcol3dsphere(box, ~0u, 0, 0, 7, 2, &x, &y, &z, nullptr, &ny, &nz), 0);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 7.0f);
}

// The sphere test's clamp test (a sphere clear of the box skips the edge and
// face walk) against the full walk, on random turned boxes and centres:
// uniform round the box, and on shells at the radius plus or minus up to a
// sixteenth of it from the nearest point of the box, where the clamp test's
// margin decides. Every output, the record and the primitives counted agree
// bit for bit.
TEST_F(EventBoxCol, TheSphereClampTestMatchesTheWalk)
{
    struct Out {
        int32_t result;
        float v[6];
        zu_teng3dcol3dinfo record;
        int32_t primitives;
    };
    auto run = [this](auto reject, V c, float r) {
        zu_eng3d_setcol3dinfo(kSentinel);
        const int32_t before = counted(ZU_PROFILE_NBCOLPRIMITIVE);
        Out o{};
        o.result = zu_eventbox_testcol3dspheret<decltype(reject)::value>(box, 1, c.x, c.y, c.z, r, &o.v[0], &o.v[1],
                                                                         &o.v[2], &o.v[3], &o.v[4], &o.v[5]);
        o.record = zu_eng3d_getcol3dinfo();
        o.primitives = counted(ZU_PROFILE_NBCOLPRIMITIVE) - before;
        return o;
    };
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        int32_t hits = 0, misses = 0;
        for (int32_t boxes = 0; boxes < 8; ++boxes) {
            zu_eventbox_free(box);
            box = zu_eventbox_new();
            zu_eventbox_settype(box, 0);
            zu_eventbox_setcollisionid(box, 1);
            zu_eventbox_enable(box);
            const V at{uni(-500, 500), uni(-500, 500), uni(-500, 500)};
            const V half{uni(0.25f, 30), uni(0.25f, 30), uni(0.25f, 30)};
            const int32_t ang[3] = {int32_t(rng() % 8192), int32_t(rng() % 8192), int32_t(rng() % 8192)};
            zu_eventbox_setpos(box, at.x, at.y, at.z);
            zu_eventbox_setsize(box, half.x, half.y, half.z);
            zu_eventbox_setradius(box, std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z));
            zu_eventbox_setang(box, ang[0], ang[1], ang[2]);
            box->currentsector = 3;
            for (int32_t i = 0; i < 400; ++i) {
                const float r = uni(0.05f, 12);
                V f;  // in the box frame, about the box's middle
                if (i % 2 == 0) {
                    f = {uni(-half.x - 2 * r, half.x + 2 * r), uni(-half.y - 2 * r, half.y + 2 * r),
                         uni(-half.z - 2 * r, half.z + 2 * r)};
                } else {
                    // A point of the box's surface, moved outwards on the
                    // axes where it lies on a bound.
                    const float h[3] = {half.x, half.y, half.z};
                    float q[3], d[3];
                    for (int32_t a = 0; a < 3; ++a) {
                        const uint32_t k = rng() % 3;
                        q[a] = k == 0 ? -h[a] : k == 1 ? h[a] : uni(-h[a], h[a]);
                        d[a] = k == 2 ? 0.0f : (k == 0 ? -1.0f : 1.0f) * uni(0.1f, 1);
                    }
                    const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const float s = dl == 0.0f ? 0.0f : r * (1.0f + uni(-1, 1) / 16.0f) / dl;
                    f = {q[0] + d[0] * s, q[1] + d[1] * s, q[2] + d[2] * s};
                }
                V c;
                zu_math_rotatepoint3d(f.x, f.y, f.z, ang[0], ang[1], ang[2], &c.x, &c.y, &c.z);
                c = {c.x + at.x, c.y + at.y, c.z + at.z};
                const Out fast = run(std::true_type{}, c, r), full = run(std::false_type{}, c, r);
                ASSERT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << show(c) << " r " << r;
                (fast.result ? hits : misses) += 1;
            }
        }
        EXPECT_GT(hits, 100);
        EXPECT_GT(misses, 100);
    }
}

}  // namespace evtbcoltest
