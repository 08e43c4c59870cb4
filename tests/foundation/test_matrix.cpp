// 3x3 and 4x4 matrices and quaternions.
#include <cmath>
#include <cstring>
#include <string>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

namespace {

// Takes the cells in row order, so a cell's index is 3 * row + column, the same index that
// zu_math_matrixgetcell uses.
zu_tmatrix rows(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return zu_tmatrix{{a, b, c, d, e, f, g, h, i}};
}

// Takes bare float pointers so that it serves both the 9 cells of zu_tmatrix and the 16 of a 4x4
// matrix. A tolerance of 0 demands equal values, and a NaN cell fails at any tolerance. EXPECT
// rather than ASSERT lets the loop go on, so one run reports each wrong cell.
void expectmatrix(const float* got, const float* want, int n, float tol, const char* what)
{
    for (int k = 0; k < n; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " cell " << k;
}

using Builder = zu_tmatrix* (*)(zu_tmatrix*, int32_t, int32_t, int32_t);
using Reader = void (*)(const zu_tmatrix*, int32_t*, int32_t*, int32_t*);

}  // namespace

// Has no set-up of its own, so a test that projects to the screen must first configure the clip
// rectangle and field of view, as TransformsAndScreenProjection does.
class MatrixTest : public ZuTest {};

TEST_F(MatrixTest, BasicsAndCells)
{
    zu_tmatrix* m = zu_math_matrixnew();
    ASSERT_NE(m, nullptr);
    for (float c : m->m) EXPECT_EQ(c, 0.0f);  // new is zero, not the identity
    EXPECT_EQ(zu_math_matrixsetidentity(m), m);
    EXPECT_EQ(zu_math_matrixgetcell(m, 4), 1.0f);
    zu_math_matrixsetcell(m, 8, 7.0f);
    // Writes to index 9 and -1 must be ignored; reads there, or through a null matrix, return 0
    // and give no other sign of the error.
    zu_math_matrixsetcell(m, 9, 5.0f);
    zu_math_matrixsetcell(m, -1, 5.0f);
    EXPECT_EQ(zu_math_matrixgetcell(m, 8), 7.0f);
    EXPECT_EQ(zu_math_matrixgetcell(m, 9), 0.0f);
    EXPECT_EQ(zu_math_matrixgetcell(m, -1), 0.0f);
    EXPECT_EQ(zu_math_matrixgetcell(nullptr, 0), 0.0f);
    zu_tmatrix copy{};
    zu_math_matrixcopy(m, &copy);  // first into second
    EXPECT_EQ(std::memcmp(&copy, m, sizeof copy), 0);
    zu_math_matrixcopy(nullptr, &copy);
    // Setting a scale replaces the contents instead of multiplying them: cell 8 held 7 from the
    // copy and must become 4, not 28.
    zu_math_matrixsetscale(&copy, 2, 3, 4);
    zu_tmatrix scale = rows(2, 0, 0, 0, 3, 0, 0, 0, 4);
    expectmatrix(copy.m, scale.m, 9, 0, "scale");
    zu_tmatrix t = rows(1, 2, 3, 4, 5, 6, 7, 8, 9);
    zu_math_matrixtranspos(&t);
    zu_tmatrix tt = rows(1, 4, 7, 2, 5, 8, 3, 6, 9);
    expectmatrix(t.m, tt.m, 9, 0, "transpose");
    zu_math_matrixfree(m);
}

TEST_F(MatrixTest, ProductIsSecondTimesFirst)
{
    zu_tmatrix a = rows(1, 2, 3, 4, 5, 6, 7, 8, 10);
    zu_tmatrix b = rows(2, 0, 1, 1, 3, 0, 0, 1, 4);
    zu_tmatrix c{};
    zu_math_matrixmul(&a, &b, &c);
    // The first row shows the order: row (2, 0, 1) of b times a is 2 * (1, 2, 3) + (7, 8, 10) =
    // (9, 12, 16). Swapping the arguments gives a different matrix.
    zu_tmatrix want = rows(9, 12, 16, 13, 17, 21, 32, 37, 46);
    expectmatrix(c.m, want.m, 9, 0, "B.A");
    // The output may be one of the inputs.
    zu_math_matrixmul(&a, &b, &a);
    expectmatrix(a.m, want.m, 9, 0, "in place");
    zu_math_matrixmul(nullptr, &b, &c);  // does nothing
    // With a null input the output keeps the product of the earlier call; it is not cleared, so a
    // caller can be left with stale cells.
    expectmatrix(c.m, want.m, 9, 0, "null input");
}

TEST_F(MatrixTest, AxisRotationsTurnTheOtherWay)
{
    // out = m . R(-angle): on the identity, a quarter turn about z maps x to -y.
    zu_tmatrix id, out;
    zu_math_matrixsetidentity(&id);
    // The three functions share one signature, source first and output second, which lets a single
    // loop call them through a pointer.
    struct Case { void (*rotate)(const zu_tmatrix*, zu_tmatrix*, int32_t); zu_tmatrix want; } cases[] = {
        {zu_math_matrixrotatex, rows(1, 0, 0, 0, 0, 1, 0, -1, 0)},
        {zu_math_matrixrotatey, rows(0, 0, -1, 0, 1, 0, 1, 0, 0)},
        {zu_math_matrixrotatez, rows(0, 1, 0, -1, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        c.rotate(&id, &out, 2048);
        expectmatrix(out.m, c.want.m, 9, 1e-6f, "rotate");
    }
}

TEST_F(MatrixTest, BuildersFromAngles)
{
    zu_tmatrix m;
    zu_math_angletomatrixyzx(&m, 2048, 0, 0);
    zu_tmatrix want = rows(1, 0, 0, 0, 0, 1, 0, -1, 0);
    expectmatrix(m.m, want.m, 9, 1e-6f, "yzx x quarter");
    // The x-z-y builder has a half turn about y built in, so zero angles give -1, 1, -1 on the
    // diagonal instead of the identity.
    zu_math_angletomatrixxzy(&m, 0, 0, 0);
    zu_tmatrix flip = rows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    expectmatrix(m.m, flip.m, 9, 1e-6f, "xzy zero");
    // Every builder gives a rotation: orthonormal rows.
    for (Builder build : {zu_math_angletomatrixxzy, zu_math_angletomatrixyzx, zu_math_angletomatrixzxy}) {
        build(&m, 300, 1100, 2500);
        zu_tmatrix mt = m, p;
        zu_math_matrixtranspos(&mt);
        // The product is the transpose times m, which is the identity exactly when m is
        // orthonormal. The tolerance of 1e-5 leaves room for sines and cosines that come from
        // six-decimal tables.
        zu_math_matrixmul(&m, &mt, &p);
        zu_tmatrix id;
        zu_math_matrixsetidentity(&id);
        expectmatrix(p.m, id.m, 9, 1e-5f, "orthonormal");
    }
}

// Compares rebuilt matrices rather than angles, since different angle triples can describe the
// same rotation. Each reader has to be paired with the builder of its own order.
TEST_F(MatrixTest, AngleReadersRebuildTheMatrix)
{
    struct Order { Builder build; Reader read; const char* name; } orders[] = {
        {zu_math_angletomatrixxzy, zu_math_matrixtoanglexzy, "xzy"},
        {zu_math_angletomatrixyzx, zu_math_matrixtoangleyzx, "yzx"},
        {zu_math_angletomatrixzxy, zu_math_matrixtoanglezxy, "zxy"},
    };
    // General angles and, for each order, both locked cases of its middle angle.
    struct Angles { int ax, ay, az; } angles[] = {
        {0, 0, 0}, {300, 1100, 700}, {-900, 2500, -1500}, {4000, -3000, 100},
        {300, 1100, 2048}, {300, 1100, -2048}, {2048, 1100, 300}, {-2048, 1100, 300},
    };
    for (const auto& o : orders) {
        for (const auto& a : angles) {
            zu_tmatrix m, back;
            o.build(&m, a.ax, a.ay, a.az);
            int32_t ax, ay, az;
            o.read(&m, &ax, &ay, &az);
            o.build(&back, ax, ay, az);
            std::string what = std::string(o.name) + " " + std::to_string(a.ax) + "," + std::to_string(a.ay) + "," +
                               std::to_string(a.az);
            // One angle unit is about 0.00077 radians, so a tolerance of 0.02 allows an error of
            // roughly 26 units over the three angles together.
            expectmatrix(back.m, m.m, 9, 0.02f, what.c_str());
        }
    }
    // The outputs start at 1 so that a reader which leaves one unwritten is caught by the zeros
    // expected below.
    int32_t ax = 1, ay = 1, az = 1;
    zu_tmatrix id;
    zu_math_matrixsetidentity(&id);
    zu_math_matrixtoanglexzy(&id, &ax, &ay, &az);
    EXPECT_EQ(ax, 0);
    // Identity needs y = 4096 in this order, because that half turn cancels the one the builder
    // adds.
    EXPECT_EQ(ay, 4096);
    EXPECT_EQ(az, 0);
    // The half turn that the x-z-y builder puts in front reads back as a
    // whole turn of y, which rebuilds the same matrix.
    zu_tmatrix flip;
    zu_math_angletomatrixxzy(&flip, 0, 0, 0);
    zu_math_matrixtoanglexzy(&flip, &ax, &ay, &az);
    EXPECT_EQ(ax, 0);
    // Readers don't wrap their result into one turn: 8192 comes back here where 0 would mean the
    // same, so compare such angles only after masking.
    EXPECT_EQ(ay, 8192);
    EXPECT_EQ(az, 0);
    zu_math_matrixtoangleyzx(&id, &ax, &ay, &az);
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 0);
    EXPECT_EQ(az, 0);
    zu_tmatrix locked;
    zu_math_angletomatrixyzx(&locked, 500, 700, 2048);
    zu_math_matrixtoangleyzx(&locked, &ax, &ay, &az);
    // In the locked case the reader fixes y at 0 and leaves the whole remaining turn to x, so the
    // 700 passed to the builder does not come back.
    EXPECT_EQ(ay, 0);
    EXPECT_EQ(az, 2048);
    zu_math_matrixtoanglezxy(nullptr, &ax, &ay, &az);
    // The bitwise or is 0 only if the three angles are, so this checks that a null matrix clears
    // them, including the 2048 left in az.
    EXPECT_EQ(ax | ay | az, 0);
}

TEST_F(MatrixTest, InvertNormalizeInterpolate)
{
    // The determinant is -24 + 40 - 15 = 1, so the inverse has whole-number cells and is easy to
    // check by hand.
    zu_tmatrix m = rows(1, 2, 3, 0, 1, 4, 5, 6, 0);
    zu_math_matrixinvert(&m);
    zu_tmatrix inv = rows(-24, 18, 5, 20, -15, -4, -5, 4, 1);
    expectmatrix(m.m, inv.m, 9, 1e-4f, "inverse");
    // The second row is twice the first, so no inverse exists. The matrix is overwritten with the
    // identity, and the caller gets no error from the cells themselves.
    zu_tmatrix singular = rows(1, 2, 3, 2, 4, 6, 1, 1, 1);
    zu_math_matrixinvert(&singular);
    zu_tmatrix id;
    zu_math_matrixsetidentity(&id);
    expectmatrix(singular.m, id.m, 9, 0, "singular");

    // The lengths 2 and 4 come out exactly, but 3 is divided by 3.125 and gives 0.96. Code that
    // needs unit length must accept an error of this size.
    zu_tmatrix d = rows(2, 0, 0, 0, 3, 0, 0, 0, 4);
    zu_math_matrixnormalize(&d);
    zu_tmatrix dn = rows(1, 0, 0, 0, 0.96f, 0, 0, 0, 1);  // the approximate root of 9 is 3.125
    expectmatrix(d.m, dn.m, 9, 1e-6f, "normalize");
    zu_tmatrix r;
    zu_math_angletomatrixzxy(&r, 300, 1100, 2500);
    // Errors of about 0.001, such as repeated products may build up, must be pulled back close to
    // the original rotation.
    zu_tmatrix skew = r;
    skew.m[0] *= 1.001f;
    skew.m[4] += 0.001f;
    zu_math_matrixnormalize(&skew);
    expectmatrix(skew.m, r.m, 9, 2e-3f, "near orthonormal");
    zu_tmatrix zero{};
    zu_math_matrixnormalize(&zero);  // zero columns stay zero, no NaN
    for (float c : zero.m) EXPECT_EQ(c, 0.0f);

    zu_tmatrix a = rows(0, 0, 0, 0, 0, 0, 0, 0, 0), b = rows(4, 4, 4, 4, 4, 4, 4, 4, -4), out;
    // The return value is the first input, not the output. At t = 1.5 a cell going from 0 to 4
    // continues past its end to 6.
    EXPECT_EQ(zu_math_matrixinterpol(&a, &b, &out, 1.5f), &a);
    EXPECT_EQ(out.m[0], 6.0f);  // t is not clamped
    EXPECT_EQ(out.m[8], -6.0f);
}

TEST_F(MatrixTest, TransformsAndScreenProjection)
{
    zu_testrecord3d_setup(650, 528, 0, 90);
    // The rectangle starts at 10 and 20 on purpose: the expected screen positions below contain
    // the half sizes but not these offsets.
    zu_eng3d_setclipping(10, 649, 20, 23, 32767);  // factor 0.5, half size 319.5 x 1.5
    zu_eng3d_setfov(2048);
    zu_tmatrix m = rows(1, 0, 0, 0, 1, 0, 0, 0, 2);
    float x, y, z, w;
    zu_math_matrixtransform3d(&m, 1, 2, 3, &x, &y, &z);
    EXPECT_EQ(z, 6.0f);
    float sx, sy, depth;
    // The z cell doubles depth 2 to 4, w is depth times factor, 4 * 0.5 = 2, and the screen
    // position is (4, 8) divided by w.
    zu_math_matrixtransform2d(&m, 4, 8, 2, &sx, &sy, &depth, &w);
    EXPECT_FLOAT_EQ(depth, 4.0f);
    EXPECT_FLOAT_EQ(w, 2.0f);
    EXPECT_FLOAT_EQ(sx, 2.0f);
    EXPECT_FLOAT_EQ(sy, 4.0f);
    zu_math_matrixtransform2d(&m, 4, 8, 0.25f, &sx, &sy, &depth, &w);  // depth below 1 is raised
    // Depth 0.25 * 2 = 0.5 is raised to 1 before the factor is applied, so w is 0.5 and 4 / 0.5
    // gives 8.
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_FLOAT_EQ(sx, 8.0f);

    // In front of the viewer half the clip size is added; behind it, not.
    x = 5, y = 6, z = 7;
    // The first three arguments are the viewer's position, subtracted before the matrix is
    // applied. Here w is 6 * 0.5 = 3, so x is 1 / 3 plus the half width.
    zu_math_convert3dtoscreen2d(4, 4, 4, &m, &x, &y, &z);  // (1, 2, 3) -> r = 6
    EXPECT_FLOAT_EQ(z, 6.0f);
    EXPECT_FLOAT_EQ(x, 1.0f / 3.0f + 319.5f);
    EXPECT_FLOAT_EQ(y, 2.0f / 3.0f + 1.5f);
    x = 5, y = 6, z = 3;
    zu_math_convert3dtoscreen2d(4, 4, 4, &m, &x, &y, &z);
    // A point behind the viewer keeps its negative depth, which is how a caller can recognise it.
    // The division still uses depth 1, so x is 1 / 0.5 = 2 with no centre added.
    EXPECT_FLOAT_EQ(z, -2.0f);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);
    x = 5, y = 6, z = 7;
    zu_math_convert3dtoscreen2d(4, 4, 4, nullptr, &x, &y, &z);  // no camera: unchanged
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(z, 7.0f);
}

TEST_F(MatrixTest, ClassMatrix3)
{
    zu_matrix3* m = new zu_matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(zu_math_matrixgetcell(m->getmatrix(), 5), 6.0f);
    // The matrix sits at the very start of the object, so a pointer to the object and one to its
    // matrix are the same address.
    EXPECT_EQ(static_cast<void*>(m->getmatrix()), static_cast<void*>(m));
    zu_math_matrixtranspos(*m);
    // Passing *m relies on the class converting itself to a matrix pointer. Cell 5 now holds the 8
    // that was in cell 7, so the function changed the object and not a copy.
    EXPECT_EQ(zu_math_matrixgetcell(*m, 5), 8.0f);
    delete m;
    // A virtual method or an extra member would make the class larger than the plain record and
    // stop the build here.
    static_assert(sizeof(zu_matrix3) == sizeof(zu_tmatrix));
}

// A zu_tquatern lists its position x, y, z first and then the rotation x, y, z, w, which is the
// order of the braces in these tests.
class QuaternTest : public ZuTest {};

TEST_F(QuaternTest, RecordsAndProduct)
{
    zu_tquatern* q = zu_math_quaternnew();
    ASSERT_NE(q, nullptr);
    float x, y, z, w;
    zu_math_quaterngetang(q, &x, &y, &z, &w);
    // A new record has w = 0 too, so it is not the unit rotation until zu_math_quaternsetang is
    // given 0, 0, 0, 1.
    EXPECT_EQ(x + y + z + w, 0.0f);
    zu_math_quaternsetpos(q, 1, 2, 3);
    zu_math_quaternsetang(q, 0, 0, 0, 1);
    zu_tquatern copy{};
    zu_math_quaterncopy(q, &copy);
    zu_math_quaterngetpos(&copy, &x, &y, &z);
    EXPECT_EQ(y, 2.0f);
    zu_math_quaternfree(q);

    // i * j = k, position of out kept; out may alias an input.
    zu_tquatern i{0, 0, 0, 1, 0, 0, 0}, j{0, 0, 0, 0, 1, 0, 0}, out{7, 8, 9, 0, 0, 0, 0};
    // The product is first times second, while zu_math_matrixmul gives second times first. The two
    // agree because the engine's matrices are stored transposed, and transposing reverses a
    // product. The return value is again the first input.
    EXPECT_EQ(zu_math_quaternmul(&i, &j, &out), &i);
    EXPECT_EQ(out.angz, 1.0f);
    EXPECT_EQ(out.angw, 0.0f);
    EXPECT_EQ(out.posx, 7.0f);
    zu_math_quaternmul(&i, &j, &i);
    EXPECT_EQ(i.angz, 1.0f);
    EXPECT_EQ(i.angx, 0.0f);
    zu_math_quaterninvert(&j);
    // Inverting negates the x, y and z parts, which undoes the rotation for a quaternion of unit
    // length.
    EXPECT_EQ(j.angy, -1.0f);
    zu_math_quaterninvert(nullptr);
}

TEST_F(QuaternTest, Interpolation)
{
    zu_tquatern a{0, 0, 0, 0.1f, 0.2f, 0.3f, 0.9f};
    // These are the negated rotation values of a, and q and -q describe the same rotation.
    // Blending them without the flip would run through zero.
    zu_tquatern b{4, 8, 12, -0.1f, -0.2f, -0.3f, -0.9f};
    zu_tquatern out;
    zu_math_quaterninterpol(&a, &b, &out, 0.25f);  // b is flipped: the rotation stays a
    EXPECT_FLOAT_EQ(out.angx, 0.1f);
    EXPECT_FLOAT_EQ(out.angw, 0.9f);
    EXPECT_FLOAT_EQ(out.posy, 2.0f);

    // For this function the rotation slots hold angles in engine units, not quaternion parts. In
    // x, 100 and 8100 are more than half a turn apart, so 100 becomes 8292 and a quarter of the
    // way is 8292 - 48 = 8244.
    zu_tquatern pa{0, 0, 0, 100, 0, 5000, 77}, pb{0, 0, 0, 8100, 4096, 1000, 99};
    zu_math_quaterninterpolposang(&pa, &pb, &out, 0.25f);
    EXPECT_FLOAT_EQ(out.angx, 8244.0f);
    EXPECT_FLOAT_EQ(pa.angx, 8292.0f);  // the inputs' angle slots are rewritten
    EXPECT_FLOAT_EQ(pb.angx, 8100.0f);
    EXPECT_FLOAT_EQ(out.angy, 1024.0f);  // exactly half a turn apart: left alone
    EXPECT_FLOAT_EQ(out.angz, 4000.0f);
    EXPECT_FLOAT_EQ(pa.angw, 77.0f);
}

TEST_F(QuaternTest, Normalize)
{
    // The squared lengths are 1, 0, 4 and 16, for which the results come out exactly, so the
    // checks need no tolerance. The zero quaternion must stay zero instead of dividing by its
    // length.
    struct Case { float in[4], out[4]; } cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{0, 0, 0, 4}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        zu_tquatern q{0, 0, 0, c.in[0], c.in[1], c.in[2], c.in[3]};
        zu_math_quaternnormalize(&q);
        EXPECT_EQ(q.angx, c.out[0]);
        EXPECT_EQ(q.angy, c.out[1]);
        EXPECT_EQ(q.angz, c.out[2]);
        EXPECT_EQ(q.angw, c.out[3]);
    }
}

TEST_F(QuaternTest, ToMatrixWritesTheTranspose)
{
    // A quarter turn about z: the standard matrix maps x to y, rows
    // (0, -1, 0), (1, 0, 0), (0, 0, 1); the engine stores its transpose.
    zu_tquatern q{0, 0, 0, 0, 0, 0.70710678f, 0.70710678f};
    zu_tmatrix m;
    EXPECT_EQ(zu_math_quaterntomatrix(&q, &m), &q);
    zu_tmatrix want = rows(0, 1, 0, -1, 0, 0, 0, 0, 1);
    expectmatrix(m.m, want.m, 9, 1e-6f, "transpose");

    // The quaternion of angles gives the point rotation of rotatepoint3d.
    zu_math_angletoquatern(&q, 300, 1100, 2500);
    zu_math_quaterntomatrix(&q, &m);
    float px, py, pz, mx, my, mz;
    zu_math_rotatepoint3d(1, 2, 3, 300, 1100, 2500, &px, &py, &pz);
    zu_math_matrixtransform3d(&m, 1, 2, 3, &mx, &my, &mz);
    EXPECT_NEAR(mx, px, 1e-4f);
    EXPECT_NEAR(my, py, 1e-4f);
    EXPECT_NEAR(mz, pz, 1e-4f);

    // Back from the matrix, read as untransposed, gives the conjugate.
    zu_tquatern back{5, 6, 7, 0, 0, 0, 0};
    zu_math_matrixtoquatern(&m, &back);
    // The reader may return either q or -q for the same rotation, so the sign of w is matched
    // before the parts are compared.
    float sign = back.angw * q.angw < 0 ? -1.0f : 1.0f;
    // The tolerance is wide because the approximate root can be some six percent off, as with 1.5
    // for the root of 2.
    EXPECT_NEAR(back.angw * sign, q.angw, 0.06f);
    EXPECT_NEAR(back.angx * sign, -q.angx, 0.06f);
    EXPECT_NEAR(back.angz * sign, -q.angz, 0.06f);
    EXPECT_EQ(back.posx, 5.0f);
}

TEST_F(QuaternTest, MatrixToQuaternBranches)
{
    // Trace positive: s is the approximate root of 2, 1.5.
    zu_tmatrix qx = rows(1, 0, 0, 0, 0, -1, 0, 1, 0);
    zu_tquatern q{};
    zu_math_matrixtoquatern(&qx, &q);
    EXPECT_FLOAT_EQ(q.angx, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(q.angy, 0.0f);
    EXPECT_FLOAT_EQ(q.angw, 0.75f);
    // Half turns about each axis take the other three branches (s = 2).
    struct Case { zu_tmatrix m; int axis; } cases[] = {
        {rows(1, 0, 0, 0, -1, 0, 0, 0, -1), 0},
        {rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), 1},
        {rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), 2},
    };
    for (const auto& c : cases) {
        zu_math_matrixtoquatern(&c.m, &q);
        float comps[4] = {q.angx, q.angy, q.angz, q.angw};
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(comps[k], k == c.axis ? 1.0f : 0.0f) << c.axis << " " << k;
    }
}

TEST_F(QuaternTest, AxisAngleAndEulerReaders)
{
    zu_tquatern q{};
    float vx, vy, vz;
    int32_t angle;
    zu_tquatern unit{0, 0, 0, 0, 0, 0, 1};
    zu_math_quaterntovector(&unit, &vx, &vy, &vz, &angle);
    // The unit rotation has no axis of its own; y with angle 0 is the fixed answer.
    EXPECT_EQ(vy, 1.0f);
    EXPECT_EQ(angle, 0);
    zu_math_quaterntovector(nullptr, &vx, &vy, &vz, &angle);
    EXPECT_EQ(vy, 1.0f);

    zu_math_vectortoquatern(&q, 0, 0, 1, 2048);
    // The quaternion holds the sine and cosine of half the angle, and half of 2048 is 45 degrees.
    EXPECT_NEAR(q.angz, 0.707107f, 1e-6f);
    EXPECT_NEAR(q.angw, 0.707107f, 1e-6f);
    zu_math_quaterntovector(&q, &vx, &vy, &vz, &angle);
    EXPECT_NEAR(vz, 0.707107f / zu_driver_sqrt(0.5f), 1e-6f);  // approximate root
    EXPECT_NEAR(angle, 2048, 2);

    // For a rotation about one axis the Euler reader inverts angletoquatern.
    struct Case { int ax, ay, az; } cases[] = {{700, 0, 0}, {0, -900, 0}, {0, 0, 1500}};
    for (const auto& c : cases) {
        zu_math_angletoquatern(&q, c.ax, c.ay, c.az);
        int32_t ax, ay, az;
        zu_math_quaterntoangle(&q, &ax, &ay, &az);
        EXPECT_NEAR(ax, c.ax, 2);
        EXPECT_NEAR(ay, c.ay, 2);
        EXPECT_NEAR(az, c.az, 2);
    }
}

// A 4x4 matrix is a bare array of 16 floats in row order, with the position in cells 12 to 14. The
// functions can't check its length, so callers must supply all 16 cells.
class Matrix4Test : public ZuTest {};

TEST_F(Matrix4Test, BasicsProductAndTranslation)
{
    float* m = zu_math_matrix4new();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[15], 0.0f);  // not the identity
    zu_math_matrix4setidentity(m);
    zu_math_matrix4setcell(m, 16, 9.0f);
    EXPECT_EQ(zu_math_matrix4getcell(m, 16), 0.0f);
    EXPECT_EQ(zu_math_matrix4getcell(m, 15), 1.0f);
    float out[16];
    zu_math_translatematrix4(m, out, 1.5f, 2.5f, 3.5f);
    float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 2.5f, 3.5f, 1};
    expectmatrix(out, want, 16, 0, "translate");
    float x, y, z;
    zu_math_getmatrix4pos(out, &x, &y, &z);
    EXPECT_EQ(z, 3.5f);
    zu_math_setmatrix4pos(out, 0, 0, 0);
    expectmatrix(out, m, 16, 0, "position cleared");
    zu_math_matrix4free(m);

    float a[16], b[16], c[16];
    // Small whole numbers keep each sum exact in a float, so the loop below can compare with
    // EXPECT_EQ. It spells out the order b times a, the same as for 3x3 matrices.
    for (int k = 0; k < 16; ++k) a[k] = float(k + 1), b[k] = float((k * 7) % 5 - 2);
    zu_math_matrix4mul(a, b, c);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += b[4 * i + k] * a[4 * k + j];
            EXPECT_EQ(c[4 * i + j], s);
        }
    zu_math_matrix4mul(a, nullptr, c);  // an unchecked second input no longer crashes
    zu_math_matrix4transpos(a);
    EXPECT_EQ(a[1], 5.0f);
    EXPECT_EQ(a[12], 4.0f);
}

TEST_F(Matrix4Test, MatchesTheThreeByThreeForms)
{
    float m4[16];
    zu_tmatrix m3;
    zu_math_angletomatrix4yzx(m4, 300, 1100, 2500);
    zu_math_angletomatrixyzx(&m3, 300, 1100, 2500);
    float want[16];
    zu_math_matrixtomatrix4(0, 0, 0, &m3, want);
    expectmatrix(m4, want, 16, 0, "yzx");
    // The matrix came from the y-z-x builder, yet each reader can take it, since a rotation can be
    // split in any order. What matters here is that both sizes return identical integers.
    struct Reader { void (*r3)(const zu_tmatrix*, int32_t*, int32_t*, int32_t*);
                    void (*r4)(const float*, int32_t*, int32_t*, int32_t*); } readers[] = {
        {zu_math_matrixtoanglexzy, zu_math_matrix4toanglexzy},
        {zu_math_matrixtoangleyzx, zu_math_matrix4toangleyzx},
        {zu_math_matrixtoanglezxy, zu_math_matrix4toanglezxy},
    };
    for (const auto& r : readers) {
        int32_t a[3], b[3];
        r.r3(&m3, &a[0], &a[1], &a[2]);
        r.r4(m4, &b[0], &b[1], &b[2]);
        EXPECT_EQ(a[0], b[0]);
        EXPECT_EQ(a[1], b[1]);
        EXPECT_EQ(a[2], b[2]);
    }
    // Rotation about one axis through the 4x4 product rotates the position row too.
    float id[16], rot[16];
    zu_math_matrix4setidentity(id);
    // The position row is multiplied like the other rows: (1, 0, 0) times the z rotation gives (0,
    // 1, 0), so the translation turns along with the axes.
    zu_math_setmatrix4pos(id, 1, 0, 0);
    zu_math_matrix4rotatez(id, rot, 2048);
    EXPECT_NEAR(rot[12], 0, 1e-6f);
    EXPECT_NEAR(rot[13], 1, 1e-6f);

    float x, y, z;
    zu_tmatrix back;
    zu_math_setmatrix4pos(m4, 4, 5, 6);
    zu_math_matrix4tomatrix(m4, &x, &y, &z, &back);
    // Setting a position must leave the rotation block alone, and the split returns that block and
    // the position separately.
    expectmatrix(back.m, m3.m, 9, 0, "to 3x3");
    EXPECT_EQ(y, 5.0f);
}

TEST_F(Matrix4Test, AffineInverse)
{
    float m[16];
    zu_math_angletomatrix4zxy(m, 300, 1100, 2500);
    zu_math_setmatrix4pos(m, 4, -5, 6);
    float inv[16], p[16], q[16], id[16];
    std::memcpy(inv, m, sizeof m);
    zu_math_matrix4invert(inv);
    // Checked from both sides, since the position has to be rotated and negated, not just negated.
    // The inverse starts as a copy of m because zu_math_matrix4invert works in place.
    zu_math_matrix4mul(m, inv, p);
    zu_math_matrix4mul(inv, m, q);
    zu_math_matrix4setidentity(id);
    expectmatrix(p, id, 16, 1e-5f, "inv . m");
    expectmatrix(q, id, 16, 1e-5f, "m . inv");

    // Cells 3, 7, 11 and 15 are not touched by a regular inversion ...
    m[3] = 5, m[7] = 6, m[11] = 7, m[15] = 8;
    zu_math_matrix4invert(m);
    EXPECT_EQ(m[3], 5.0f);
    EXPECT_EQ(m[7], 6.0f);
    EXPECT_EQ(m[11], 7.0f);
    EXPECT_EQ(m[15], 8.0f);
    // ... a singular block becomes the identity with the position kept.
    float s[16] = {1, 2, 3, 9, 2, 4, 6, 9, 1, 1, 1, 9, 4, 5, 6, 9};
    zu_math_matrix4invert(s);
    float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    expectmatrix(s, want, 16, 0, "singular");
}

TEST_F(Matrix4Test, QuaternionsAndTransforms)
{
    float m[16];
    // The filler 9 shows which cells are written: 3, 7 and 11 keep it, while cell 15 becomes 1. A
    // caller starting from a raw array must clear those three cells itself.
    for (float& c : m) c = 9.0f;
    zu_tquatern q{1, 2, 3, 0, 0, 0.70710678f, 0.70710678f};
    zu_math_quaterntomatrix4(&q, m);
    float want[16] = {0, 1, 0, 9, -1, 0, 0, 9, 0, 0, 1, 9, 1, 2, 3, 1};
    expectmatrix(m, want, 16, 1e-6f, "quaternion block");
    zu_tquatern back{};
    zu_math_matrix4toquatern(m, &back);
    EXPECT_EQ(back.posz, 3.0f);
    EXPECT_NEAR(back.angz, -0.70710678f, 0.06f);  // read as untransposed: the conjugate

    zu_testrecord3d_setup(650, 528, 0, 90);
    zu_eng3d_setclipping(0, 639, 0, 3, 32767);
    zu_eng3d_setfov(2048);  // factor 0.5
    float d[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 5, 1};
    float sx, sy, depth, w, x, y, z;
    zu_math_matrix4transform2d(d, 2, 4, 3, &sx, &sy, &depth, &w);
    // Row times matrix adds the position row: 3 * 2 + 5 = 11, and w is 11 * 0.5 = 5.5.
    EXPECT_FLOAT_EQ(depth, 11.0f);
    EXPECT_FLOAT_EQ(w, 5.5f);
    EXPECT_FLOAT_EQ(sx, 2.0f / 5.5f);
    EXPECT_FLOAT_EQ(sy, 4.0f / 5.5f);
    zu_math_matrix4transform3d(d, 2, 4, 3, &x, &y, &z);
    EXPECT_EQ(z, 11.0f);

    float a[16], b[16], out[16];
    zu_math_matrix4setscale(a, 2, 2, 2);
    zu_math_matrix4setidentity(b);
    zu_math_matrix4interpol(a, b, out, 0.5f);
    EXPECT_EQ(out[0], 1.5f);
    // Cell 15 is interpolated or kept as 1, so the blend of two affine matrices stays affine.
    EXPECT_EQ(out[15], 1.0f);
    zu_math_matrix4normalize(a);
    // The scale of 2 is divided out, while cell 15 must still be 1 afterwards.
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[15], 1.0f);
}
