// Angles, table trigonometry, scalar helpers and the camera helpers.
#include <climits>
#include <cmath>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

// Checks the zu_math functions against hand-worked numbers: the lookup tables, the trigonometry
// built on them, rounding and conversion helpers, and the functions that go between world and
// screen. Angles are integers with 8192 to a full turn, so 2048 is a quarter turn and 1024 is 45
// degrees. The MathTest cases pass tables of inputs through a loop and stream the failing input
// into the message. The MathViewTest cases also depend on renderer state: SetUp sets the clip
// rectangle and field of view in zu_eng3d, and the math functions work with the projection factor
// that results.
class MathTest : public ZuTest {};

TEST_F(MathTest, TablesHoldTheirTellingEntries)
{
    EXPECT_FLOAT_EQ(zu_math_fsin[2048], 1.0f);
    EXPECT_FLOAT_EQ(zu_math_fsin[6144], -1.0f);
    EXPECT_FLOAT_EQ(zu_math_fsin[1], 0.000767f);
    EXPECT_FLOAT_EQ(zu_math_fcos[0], 1.0f);
    // The tangent table is centred: entry 2048 is the tangent of 0 and entry 0 belongs to minus a
    // quarter turn, hence a huge negative number where the true tangent has no value.
    EXPECT_FLOAT_EQ(zu_math_ftan[0], -1.6331778e16f);
    EXPECT_NEAR(zu_math_ftan[1], -1303.797f, 0.001f);
    EXPECT_EQ(zu_math_ftan[2048], 0.0f);
    EXPECT_NEAR(zu_math_ftan[4095], 1303.797f, 0.001f);
    // Inverse tables reach their exact ends, not one short of them.
    EXPECT_EQ(zu_math_arcsin[0], -2048);
    EXPECT_EQ(zu_math_arcsin[2048], 0);
    EXPECT_EQ(zu_math_arcsin[4096], 2048);
    EXPECT_EQ(zu_math_arccos[0], 4096);
    EXPECT_EQ(zu_math_arccos[2048], 2048);
    EXPECT_EQ(zu_math_arccos[4096], 0);
    // Each arctangent table has a coarser step than the one before. A tangent of 1 sits at entry
    // 2048 of the first and 64 of the second; 16 sits at entry 1024 of the second and 4 of the
    // third, and both must hold 1966.
    EXPECT_EQ(zu_math_arctan1[2048], 1024);
    EXPECT_EQ(zu_math_arctan2[64], 1024);
    EXPECT_EQ(zu_math_arctan2[1024], 1966);
    EXPECT_EQ(zu_math_arctan3[4], 1966);
    EXPECT_EQ(zu_math_arctan3[256], 2046);
    EXPECT_FLOAT_EQ(zu_math_sqrt3[1], 4096.0f);
    // The six-decimal tables are symmetric, so sine of -a is exactly -sine of a.
    for (int a = 0; a < 8192; a += 37) {
        EXPECT_EQ(zu_math_getfsin(-a), -zu_math_getfsin(a)) << a;
        EXPECT_EQ(zu_math_getfcos(a), zu_math_getfsin(a + 2048)) << a;
    }
}

TEST_F(MathTest, TableLookupsMaskTheAngle)
{
    // The low 13 bits of the angle count: -2048 reads as 6144, and 8192 and INT_MIN read as 0. The
    // tangent repeats after half a turn, so 2048 and -2048 share the huge negative entry.
    struct Case { int angle; float sin, cos, tan; } cases[] = {
        {2048, 1.0f, 0.0f, -1.6331778e16f},
        {-2048, -1.0f, 0.0f, -1.6331778e16f},
        {8192, 0.0f, 1.0f, 0.0f},
        {4096, 0.0f, -1.0f, 0.0f},
        {1024, 0.707107f, 0.707107f, 1.0f},
        {2047, 1.0f, 0.000767f, 1303.797f},
        {-2047, -1.0f, 0.000767f, -1303.797f},
        {INT_MIN, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(zu_math_getfsin(c.angle), c.sin, 1e-6f) << c.angle;
        EXPECT_NEAR(zu_math_getfcos(c.angle), c.cos, 1e-6f) << c.angle;
        // The tolerance grows with the expected tangent, because an absolute 1e-6 means nothing
        // for a float near 1.6e16.
        EXPECT_NEAR(zu_math_getftan(c.angle), c.tan, std::fabs(c.tan) * 1e-6f + 1e-6f) << c.angle;
    }
    EXPECT_EQ(zu_math_getfcos(8192), zu_math_getfcos(0));
}

TEST_F(MathTest, InverseFunctions)
{
    // The samples reach each table: 0.75 the first, 1.5 the second at 1.5 * 64 = 96, 100 the third
    // at 100 / 4 = 25. Beyond them the result stops at 2047, one short of a quarter turn.
    struct Arctan { float t; int out; } arctans[] = {
        {1.0f, 1024}, {-1.0f, -1024}, {2000.0f, 2047}, {-2000.0f, -2047}, {0.0f, 0},
        {0.75f, 839}, {1.5f, zu_math_arctan2[96]}, {100.0f, zu_math_arctan3[25]}, {NAN, 2047},
    };
    for (const auto& c : arctans) EXPECT_EQ(zu_math_getarctan(c.t), c.out) << c.t;

    // Arguments are y first, then x. A negative zero y with negative x gives 4096, where the C
    // library's atan2 would give minus half a turn.
    struct Arctan2 { float y, x; int out; } arctan2s[] = {
        {1, 0, 2048}, {-1, 0, -2048}, {0, -1, 4096}, {-1, -1, -3072}, {3, 4, 839}, {0, 0, 0},
        {-0.0f, -1, 4096}, {1e-30f, 1, 0}, {1, -1, 3072},
    };
    for (const auto& c : arctan2s) EXPECT_EQ(zu_math_getarctan2(c.y, c.x), c.out) << c.y << "," << c.x;

    // Values outside -1..1 are clamped and NaN lands on the low end. For 0.5 the exact angles
    // 682.67 and 1365.33 are cut to whole units.
    struct Arc { float v; int asin, acos; } arcs[] = {
        {2.0f, 2048, 0}, {1.0f, 2048, 0}, {-1.0f, -2048, 4096}, {-7.0f, -2048, 4096},
        {0.5f, 682, 1365}, {0.0f, 0, 2048}, {NAN, -2048, 4096},
    };
    for (const auto& c : arcs) {
        EXPECT_EQ(zu_math_getarcsin(c.v), c.asin) << c.v;
        EXPECT_EQ(zu_math_getarccos(c.v), c.acos) << c.v;
    }
    // Near the steep ends the result is interpolated between table entries
    // and stays monotonic.
    int previous = zu_math_getarcsin(0.95f);
    for (float v = 0.951f; v <= 1.0f; v += 0.001f) {
        int now = zu_math_getarcsin(v);
        EXPECT_GE(now, previous) << v;
        previous = now;
    }
    // The last table step spans about 41 angle units, so 0.9999 has to fall strictly between the
    // two entries.
    EXPECT_GT(zu_math_getarcsin(0.9999f), zu_math_arcsin[4095]);
    EXPECT_LT(zu_math_getarcsin(0.9999f), 2048);
    EXPECT_LT(zu_math_getarccos(-0.9999f), 4096);
}

TEST_F(MathTest, ScalarHelpers)
{
    // The result takes the sign of a positive divisor: -0.25 mod 1 is 0.75. A zero divisor and NaN
    // give 0. Huge quotients end at the largest or smallest 16-bit fraction.
    struct Mod { float a, b, out; } mods[] = {
        {5.5f, 2.0f, 1.5f}, {-0.25f, 1.0f, 0.75f}, {3.0f, 3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {NAN, 1.0f, 0.0f},
        {1e9f, 1.0f, 65535.0f / 65536.0f}, {-1e9f, 1.0f, 0.0f},
    };
    for (const auto& c : mods) EXPECT_FLOAT_EQ(zu_math_fastmodulo(c.a, c.b), c.out) << c.a << " mod " << c.b;

    // The argument is cut down to a table step, which widens with its size: 2.9 gives the root of
    // 2, 300 the root of 256, 70000 the root of 65536. Below 1 there is no root taken: 0.25 stays
    // 0.25.
    struct Sqrt { float x, out; } sqrts[] = {
        {0.25f, 0.25f}, {2.9f, 1.414214f}, {300.0f, 16.0f}, {70000.0f, 256.0f}, {-4.0f, 0.0f},
        {255.0f, 15.968719f}, {65536.0f, 256.0f}, {16777216.0f, 4096.0f},
    };
    for (const auto& c : sqrts) {
        EXPECT_NEAR(zu_math_fastsqrt(c.x), c.out, 1e-5f * (1.0f + c.out)) << c.x;
    }
    EXPECT_FLOAT_EQ(zu_math_fastsqrt(4294967040.0f), zu_math_sqrt3[255]);
    EXPECT_FLOAT_EQ(zu_math_fastsqrt(1e12f), zu_driver_sqrt(1e12f));

    // Roots are rounded down and negatives give 0. 46340 is the largest integer whose square fits
    // a 32-bit int, so it also answers INT_MAX.
    struct Isqrt { int n, out; } isqrts[] = {
        {24, 4}, {25, 5}, {-7, 0}, {0, 0}, {1, 1}, {2, 1}, {INT_MAX, 46340}, {46340 * 46340, 46340},
        {46340 * 46340 - 1, 46339},
    };
    for (const auto& c : isqrts) EXPECT_EQ(zu_math_isqrt(c.n), c.out) << c.n;

    // The positive counterpart of INT_MIN does not fit an int, so callers can get a negative
    // number back.
    EXPECT_EQ(zu_math_iabsolute(INT_MIN), INT_MIN);
    EXPECT_EQ(zu_math_iabsolute(-5), 5);
    EXPECT_EQ(zu_math_fabsolute(-2.5f), 2.5f);
    EXPECT_EQ(zu_math_fabsolute(-0.0f), 0.0f);
}

TEST_F(MathTest, Conversions)
{
    // Going to degrees wraps into one turn, while going to angle units keeps whole turns and
    // saturates at INT_MAX.
    EXPECT_FLOAT_EQ(zu_math_angtodeg(-2048), 270.0f);
    EXPECT_FLOAT_EQ(zu_math_angtodeg(8192 + 1024), 45.0f);
    EXPECT_EQ(zu_math_degtoang(-90.0f), -2048);
    EXPECT_EQ(zu_math_degtoang(720.0f), 16384);
    EXPECT_EQ(zu_math_degtoang(1e12f), INT_MAX);
    EXPECT_FLOAT_EQ(zu_math_angtorad(2048), 6.2831855f / 4.0f);
    EXPECT_EQ(zu_math_radtoang(-3.1415927f), -4096);  // not wrapped
    EXPECT_EQ(zu_math_radtoang(-1.0f), -1303);        // truncated toward zero
    EXPECT_FLOAT_EQ(zu_math_degtorad(180.0f), 3.1415927f);
    EXPECT_FLOAT_EQ(zu_math_radtodeg(3.1415927f), 180.0f);

    // The rate is fps * 65536 / 1000, cut toward zero, and the way back rounds down. So 60 becomes
    // 3932 and returns as 59, but -25 becomes -1638 and returns as -25.
    struct Anim { int fps, rate, back; } anims[] = {{60, 3932, 59}, {-25, -1638, -25}, {0, 0, 0}, {1000, 65536, 1000}};
    for (const auto& c : anims) {
        EXPECT_EQ(zu_math_convertfpstoanimation(c.fps), c.rate) << c.fps;
        EXPECT_EQ(zu_math_convertanimationtofps(c.rate), c.back) << c.rate;
    }
}

TEST_F(MathTest, PrepareAnglesForShortWayInterpolation)
{
    // Both angles are first masked to one turn; if they then differ by more than 4096, the smaller
    // gains 8192. For 20000 and -100 that is 3616 and 8092, 4476 apart, so 3616 becomes 11808.
    struct Case { int a, b, outa, outb; } cases[] = {
        {100, 8000, 8292, 8000}, {8000, 100, 8000, 8292}, {0, 4096, 0, 4096}, {4096, 0, 4096, 0},
        {-1, 1, 8191, 8193}, {20000, -100, 11808, 8092}, {0, 4097, 8192, 4097},
    };
    for (const auto& c : cases) {
        int a = c.a, b = c.b;
        zu_math_prepinterpolang(&a, &b);
        EXPECT_EQ(a, c.outa) << c.a << "," << c.b;
        EXPECT_EQ(b, c.outb) << c.a << "," << c.b;
        EXPECT_LE(std::abs(a - b), 4096);
    }
}

TEST_F(MathTest, FitPosition)
{
    float x, y, z;
    // The position is moved backwards against the view direction by the distance: with heading
    // 2048 the view points along +x, so x drops by 10. The third angle, 777, has no effect.
    EXPECT_EQ(zu_math_fitpos(1, 2, 3, 0, 2048, 777, 10, &x, &y, &z), 0);
    EXPECT_FLOAT_EQ(x, 1 - 10);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_NEAR(z, 3, 1e-5f);
    zu_math_fitpos(0, 0, 0, 2048, 0, 0, 5, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-5f);
    EXPECT_FLOAT_EQ(y, 5);
}

// A clip rectangle of 0..639 x 0..3 with the field of view of a quarter turn
// gives the projection factor 2 tan(1024) / 4 = 0.5 and the centre (319, 1).
class MathViewTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_testrecord3d_setup(650, 528, 0, 90);
        zu_eng3d_setclipping(0, 639, 0, 3, 32767);
        zu_eng3d_setfov(2048);
    }
};

TEST_F(MathViewTest, RendererValuesReachTheMathModule)
{
    EXPECT_FLOAT_EQ(zu_eng3d_getgenericfov(), 0.5f);
    zu_tmathview v;
    zu_math_getview(&v);
    EXPECT_FLOAT_EQ(v.factor, 0.5f);
    // The centre is halved in integers, 639 / 2 = 319, whereas zu_math_invertcamera2d below
    // centres on 319.5 and 1.5.
    EXPECT_FLOAT_EQ(v.centrex, 319.0f);
    EXPECT_FLOAT_EQ(v.centrey, 1.0f);
    EXPECT_EQ(v.xmax, 639);
    // A renderer reset also clears the factor seen here, so clipping and field of view must be set
    // again before projecting.
    zu_eng3d_reset();
    zu_math_getview(&v);
    EXPECT_EQ(v.factor, 0.0f);
}

TEST_F(MathViewTest, Convert2dDividesByClampedDepth)
{
    float x = 4, y = -2, z = 0.25f;
    zu_math_convert2d(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 8.0f);  // depth raised to 1: 4 / 0.5
    EXPECT_FLOAT_EQ(y, -4.0f);
    EXPECT_FLOAT_EQ(z, 0.25f);  // not clamped in place
    x = 4, y = -2, z = 4;
    zu_math_convert2d(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, -1.0f);
    // The inverse has no clamp.
    zu_math_invertconvert2d(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_FLOAT_EQ(y, -2.0f);
    EXPECT_FLOAT_EQ(z, 4.0f);
}

TEST_F(MathViewTest, InvertCamera2dFindsTheWorldPointUnderTheCursor)
{
    // The camera at the origin looking along +z (heading 4096 in this
    // convention has no bearing here: ay = 4096 turns the view to +z).
    struct Case { int ax, ay, az; float sx, sy, depth; } cases[] = {
        {0, 0, 0, 319.5f, 1.5f, 10.0f}, {0, 0, 0, 329.5f, 1.5f, 10.0f}, {0, 4096, 0, 300.0f, 3.0f, 20.0f},
        {300, 1100, 0, 350.0f, 0.0f, 7.0f},
    };
    // The expected point is the camera position plus the depth along the view, plus sideways and
    // vertical offsets rotated by the same angles. For screen x 329.5 at depth 10 the sideways
    // offset is -10 * 10 * 0.5 = -50.
    for (const auto& c : cases) {
        float x = c.sx, y = c.sy, z = c.depth;
        zu_math_invertcamera2d(1, 2, 3, c.ax, c.ay, c.az, &x, &y, &z);
        // The base point lies at the given depth along the view.
        float u = -(c.sx - 319.5f) * c.depth * 0.5f;
        float v = (c.sy - 1.5f) * c.depth * 0.5f;
        float ux, uy, uz, vx, vy, vz;
        zu_math_rotatepoint3d(u, 0, 0, c.ax, c.ay, c.az, &ux, &uy, &uz);
        zu_math_rotatepoint3d(0, v, 0, c.ax, c.ay, c.az, &vx, &vy, &vz);
        float cx = zu_math_getfcos(c.ax);
        EXPECT_NEAR(x, 1 + c.depth * zu_math_getfsin(c.ay) * cx + ux + vx, 1e-4f);
        EXPECT_NEAR(y, 2 - c.depth * zu_math_getfsin(c.ax) + uy + vy, 1e-4f);
        EXPECT_NEAR(z, 3 - c.depth * zu_math_getfcos(c.ay) * cx + uz + vz, 1e-4f);
    }
    // At the centre of the clip rectangle the point lies straight ahead.
    float x = 319.5f, y = 1.5f, z = 10.0f;
    zu_math_invertcamera2d(0, 0, 0, 0, 0, 0, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-5f);
    EXPECT_NEAR(y, 0, 1e-5f);
    // With zero angles the view runs along -z, so ten units ahead is z = -10.
    EXPECT_NEAR(z, -10, 1e-5f);
}
