// 3x3 and 4x4 matrices.
#include "zu_math.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "zu_driver.h"
#include "zu_math_internal.h"
#include "zu_mem.h"
#include "zu_numeric.h"

using namespace zu_math_internal;

// ---------------------------------------------------------------- 3x3 matrices

namespace {

// P = A . B (ordinary product); P may be A or B.
void product(const float* a, const float* b, float* p)
{
    // The result is collected here and copied at the end, because writing straight into p would
    // destroy cells still needed when p is a or b. chain depends on this.
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::memcpy(p, r, sizeof r);
}

// The three builders share one signature so that chain and the rotate functions can take them as
// parameters. They turn a column vector counterclockwise about their axis: rotx with 2048 takes
// (0, 1, 0) to (0, 0, 1).
void rotx(float* r, int32_t angle)
{
    float c = tcos(angle), s = tsin(angle);
    const float cells[9] = {1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c};
    std::memcpy(r, cells, sizeof cells);
}

void roty(float* r, int32_t angle)
{
    float c = tcos(angle), s = tsin(angle);
    const float cells[9] = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
    std::memcpy(r, cells, sizeof cells);
}

void rotz(float* r, int32_t angle)
{
    float c = tcos(angle), s = tsin(angle);
    const float cells[9] = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(r, cells, sizeof cells);
}

// Swaps the three pairs across the diagonal. For a rotation this is also the inverse.
void transpose3(float* m)
{
    float t;
    t = m[1], m[1] = m[3], m[3] = t;
    t = m[2], m[2] = m[6], m[6] = t;
    t = m[5], m[5] = m[7], m[7] = t;
}

// Three rotations multiplied left to right into out.
void chain(float* out, void (*f0)(float*, int32_t), int32_t a0, void (*f1)(float*, int32_t), int32_t a1,
           void (*f2)(float*, int32_t), int32_t a2)
{
    // The product is r0 . r1 . r2, so on a column vector the third rotation acts first.
    float r0[9], r1[9], r2[9];
    f0(r0, a0);
    f1(r1, a1);
    f2(r2, a2);
    product(r0, r1, out);
    product(out, r2, out);
}

// The angle readers work on any 3x3 block (Block, zu_math_internal.h).
void toanglexzy(const Block& m, int32_t* ax, int32_t* ay, int32_t* az)
{
    // Reads back what zu_math_angletomatrixxzy builds, where cell 1 is the sine of az alone.
    int32_t z = zu_math_getarcsin(m.c(1));
    int32_t x, y;
    // Locked (z a quarter turn either way): only x - y or x + y is known; y
    // is set to 0 and x takes the whole angle, read from cells 6 and 8 which
    // hold -sin and -cos of x - y (z up) or sin and -cos of x + y (z down).
    if (z >= 2048) {
        x = zu_math_getarctan2(-m.c(6), -m.c(8));
        y = 0;
    } else if (z <= -2048) {
        x = zu_math_getarctan2(m.c(6), -m.c(8));
        y = 0;
    } else {
        // Cells 7 and 4 are -sin(ax) and cos(ax), both times cos(az). That factor is positive away
        // from the lock and cancels in the arctangent.
        x = -zu_math_getarctan2(m.c(7), m.c(4));
        // Cells 2 and 0 carry -sin(ay) and -cos(ay) because of the half turn in the matrix, so the
        // arctangent is half a turn off. Adding 4096 corrects it, though the result may be a full
        // turn above the angle that went in.
        y = zu_math_getarctan2(m.c(2), m.c(0)) + 4096;
    }
    *ax = x, *ay = y, *az = z;
}

void toangleyzx(const Block& m, int32_t* ax, int32_t* ay, int32_t* az)
{
    // Reads back what zu_math_angletomatrixyzx builds; cell 3 is -sin(az). At either lock cells 0,
    // 2, 4 and 5 lose their angles, so the remaining one is taken from cells 7 and 8.
    int32_t z = -zu_math_getarcsin(m.c(3));
    int32_t x, y;
    // With az up, cells 7 and 8 hold -sin and cos of x - y, so x takes the difference and y
    // becomes 0.
    if (z >= 2048) {
        x = -zu_math_getarctan2(m.c(7), m.c(8));
        y = 0;
    } else if (z <= -2048) {
        // Cells 7 and 8 hold -sin and cos of x + y; x is set to 0.
        x = 0;
        y = -zu_math_getarctan2(m.c(7), m.c(8));
    } else {
        x = -zu_math_getarctan2(-m.c(5), m.c(4));
        y = -zu_math_getarctan2(-m.c(6), m.c(0));
    }
    *ax = x, *ay = y, *az = z;
}

void toanglezxy(const Block& m, int32_t* ax, int32_t* ay, int32_t* az)
{
    // Reads back what zu_math_angletomatrixzxy builds, where cell 5 is the sine of ax. Away from
    // the lock, cells 2 and 8 share the factor cos(ax) and give ay, and cells 3 and 4 give az.
    int32_t x = zu_math_getarcsin(m.c(5));
    int32_t y, z;
    // With ax up, cells 1 and 0 are the sine and cosine of y + z; with ax down they are those of z
    // - y. y takes the whole angle as y + z or y - z, and z becomes 0.
    if (x >= 2048) {
        y = -zu_math_getarctan2(-m.c(1), m.c(0));
        z = 0;
    } else if (x <= -2048) {
        y = zu_math_getarctan2(-m.c(1), m.c(0));
        z = 0;
    } else {
        y = -zu_math_getarctan2(m.c(2), m.c(8));
        z = -zu_math_getarctan2(m.c(3), m.c(4));
    }
    *ax = x, *ay = y, *az = z;
}

// Inverse of a 3x3 block in place (adjugate over determinant); a singular
// block becomes the identity. Returns false when singular.
bool invertblock(float* b0, float* b1, float* b2)
{
    // b0, b1, b2 point at the three rows.
    const float m0 = b0[0], m1 = b0[1], m2 = b0[2];
    // The cells are copied out first because the rows are overwritten in place while later
    // cofactors still need the old values.
    const float m3 = b1[0], m4 = b1[1], m5 = b1[2];
    const float m6 = b2[0], m7 = b2[1], m8 = b2[2];
    // The six signed products of the determinant, kept apart so that positive and negative ones
    // can be summed separately. pos - negsum is then the sum of their magnitudes, a scale to
    // measure the determinant against.
    const float terms[6] = {m0 * m4 * m8, m1 * m5 * m6, m2 * m3 * m7, -m2 * m4 * m6, -m1 * m3 * m8, -m0 * m5 * m7};
    float pos = 0.0f, negsum = 0.0f;
    for (float t : terms) {
        if (t >= 0.0f) pos += t;
        else negsum += t;
    }
    float det = pos + negsum;
    // The test for zero comes first, so a block whose products are all zero is not divided by zero
    // in the second test.
    if (det == 0.0f || det / (pos - negsum) == 0.0f) {
        b0[0] = 1.0f, b0[1] = 0.0f, b0[2] = 0.0f;
        b1[0] = 0.0f, b1[1] = 1.0f, b1[2] = 0.0f;
        b2[0] = 0.0f, b2[1] = 0.0f, b2[2] = 1.0f;
        return false;
    }
    // Cofactors in transposed order times the reciprocal determinant. For diag(2, 4, 5) det is 40
    // and cell 0 becomes 4 * 5 / 40 = 0.5.
    float f = 1.0f / det;
    b0[0] = (m4 * m8 - m5 * m7) * f;
    b0[1] = -(m1 * m8 - m2 * m7) * f;
    b0[2] = (m1 * m5 - m2 * m4) * f;
    b1[0] = -(m3 * m8 - m5 * m6) * f;
    b1[1] = (m0 * m8 - m2 * m6) * f;
    b1[2] = -(m0 * m5 - m2 * m3) * f;
    b2[0] = (m3 * m7 - m4 * m6) * f;
    b2[1] = -(m0 * m7 - m1 * m6) * f;
    b2[2] = (m0 * m4 - m1 * m3) * f;
    return true;
}

// Gram-Schmidt on the columns of a 3x3 block; c[k] points at cell (0, k) and
// rows are `stride` floats apart. A zero column is left as it is.
void normalizeblock(float* base, int stride)
{
    auto at = [&](int row, int col) -> float& { return base[row * stride + col]; };
    auto dot = [&](int a, int b) { return at(0, a) * at(0, b) + at(1, a) * at(1, b) + at(2, a) * at(2, b); };
    auto scale = [&](int col) {
        float len = zu_driver_sqrt(dot(col, col));
        if (len == 0.0f) return;
        for (int r = 0; r < 3; ++r) at(r, col) = at(r, col) / len;
    };
    // Subtracts the part of col that lies along from. No division by the length of from takes
    // place, so from must already have been scaled to 1.
    auto remove = [&](int col, int from) {
        float d = dot(from, col);
        for (int r = 0; r < 3; ++r) at(r, col) = at(r, col) - d * at(r, from);
    };
    // The order matters: each column is cleaned of the finished ones before it is scaled. Column 0
    // keeps its direction and the later ones give way. No column is rebuilt from a cross product,
    // so a mirrored block stays mirrored.
    scale(0);
    remove(1, 0);
    scale(1);
    remove(2, 0);
    remove(2, 1);
    scale(2);
}

// Rotation of a quaternion from a 3x3 block read as its standard matrix.
}  // namespace

namespace zu_math_internal {

// Fills only the rotation part of q. The component computed by square root is chosen to be a large
// one, since the other three are divided by it and a value near zero would ruin them.
void blocktoquatern(const Block& m, zu_tquatern* q)
{
    float t = m.c(0) + m.c(4) + m.c(8);
    float x, y, z, w;
    // s is twice w, so f is 1 / (4w). The identity has t = 3, which gives s = 2, w = 1 and zero
    // for the rest.
    if (t > 0.0f) {
        float s = zu_driver_sqrt(1.0f + t);
        w = 0.5f * s;
        float f = 0.5f / s;
        x = (m.c(7) - m.c(5)) * f;
        y = (m.c(2) - m.c(6)) * f;
        // y is the largest here. A half turn about y, diag(-1, 1, -1), has t = -1 and gives s =
        // sqrt(1 + 1 + 2) = 2, so y = 1 and the others are 0.
        z = (m.c(3) - m.c(1)) * f;
    } else if (m.c(4) > m.c(0) && m.c(4) >= m.c(8)) {
        float s = zu_driver_sqrt(1.0f + m.c(4) - (m.c(8) + m.c(0)));
        y = 0.5f * s;
        float f = 0.5f / s;
        w = (m.c(2) - m.c(6)) * f;
        z = (m.c(7) + m.c(5)) * f;
        x = (m.c(1) + m.c(3)) * f;
    } else if (m.c(8) > m.c(0) && m.c(8) > m.c(4)) {
        float s = zu_driver_sqrt(1.0f + m.c(8) - (m.c(0) + m.c(4)));
        z = 0.5f * s;
        float f = 0.5f / s;
        w = (m.c(3) - m.c(1)) * f;
        x = (m.c(2) + m.c(6)) * f;
        y = (m.c(5) + m.c(7)) * f;
    } else {
        // Reached when x dominates, and also for ties that the strict comparisons above turn away.
        float s = zu_driver_sqrt(1.0f + m.c(0) - (m.c(4) + m.c(8)));
        x = 0.5f * s;
        float f = 0.5f / s;
        w = (m.c(7) - m.c(5)) * f;
        y = (m.c(3) + m.c(1)) * f;
        z = (m.c(6) + m.c(2)) * f;
    }
    q->angx = x, q->angy = y, q->angz = z, q->angw = w;
}

// The transpose of R(q) into a 3x3 block.
void quaterntoblock(const zu_tquatern* q, float* base, int stride)
{
    // The formulas assume a unit quaternion. Because the block is the transpose, feeding it to
    // blocktoquatern yields the conjugate, with x, y and z negated. With stride 4 the fourth cell
    // of each row is not written.
    const float x = q->angx, y = q->angy, z = q->angz, w = q->angw;
    float* r0 = base;
    float* r1 = base + stride;
    float* r2 = base + 2 * stride;
    r0[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r0[1] = 2.0f * x * y + 2.0f * w * z;
    r0[2] = 2.0f * x * z - 2.0f * w * y;
    r1[0] = 2.0f * x * y - 2.0f * w * z;
    r1[1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r1[2] = 2.0f * y * z + 2.0f * w * x;
    r2[0] = 2.0f * x * z + 2.0f * w * y;
    r2[1] = 2.0f * y * z - 2.0f * w * x;
    r2[2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

}  // namespace zu_math_internal


// The caller owns the result and hands it back through zu_math_matrixfree.
zu_tmatrix* zu_math_matrixnew()
{
    return static_cast<zu_tmatrix*>(zu_mem_clearallocdebug(sizeof(zu_tmatrix), kMathSource, __LINE__));
}

void zu_math_matrixfree(zu_tmatrix* m)
{
    if (m) zu_mem_deallocdebug(m, kMathSource, __LINE__);
}

zu_tmatrix* zu_math_matrixsetidentity(zu_tmatrix* m)
{
    if (!m) return m;
    *m = zu_tmatrix{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    return m;
}

void zu_math_matrixsetscale(zu_tmatrix* m, float sx, float sy, float sz)
{
    if (m) *m = zu_tmatrix{{sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, sz}};
}

float zu_math_matrixgetcell(const zu_tmatrix* m, int32_t cell)
{
    // The cast turns a negative index into a huge one, so a single comparison covers both ends: -1
    // becomes 4294967295 and is refused.
    if (!m || static_cast<uint32_t>(cell) > 8u) return 0.0f;
    return m->m[cell];
}

void zu_math_matrixsetcell(zu_tmatrix* m, int32_t cell, float v)
{
    if (m && static_cast<uint32_t>(cell) <= 8u) m->m[cell] = v;
}

void zu_math_matrixcopy(const zu_tmatrix* src, zu_tmatrix* dst)
{
    // memmove allows src and dst to overlap or be the same matrix.
    if (src && dst) std::memmove(dst, src, sizeof(zu_tmatrix));
}

void zu_math_matrixmul(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out)
{
    if (!a || !b || !out) return;
    // The operands are swapped on purpose: out is b . a, so zu_math_matrixtransform3d with out
    // acts like a first and b second. out may be either operand.
    product(b->m, a->m, out->m);
}

namespace {
// Computes m . R(-angle), so the rotation reaches a point before m does. The builders turn the
// opposite way for a negated angle. A null out is caught by zu_math_matrixmul, and out may be m
// itself.
void rotatematrix(const zu_tmatrix* m, zu_tmatrix* out, void (*build)(float*, int32_t), int32_t angle)
{
    if (!m) return;
    zu_tmatrix r;
    build(r.m, neg(angle));
    zu_math_matrixmul(&r, m, out);
}
}  // namespace

void zu_math_matrixrotatex(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle) { rotatematrix(m, out, rotx, angle); }
void zu_math_matrixrotatey(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle) { rotatematrix(m, out, roty, angle); }
void zu_math_matrixrotatez(const zu_tmatrix* m, zu_tmatrix* out, int32_t angle) { rotatematrix(m, out, rotz, angle); }

void zu_math_matrixtranspos(zu_tmatrix* m)
{
    if (m) transpose3(m->m);
}

zu_tmatrix* zu_math_angletomatrixxzy(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    // Ry(half turn) . Rx(ax) . Rz(az) . Ry(ay); the half turn is diag(-1, 1, -1).
    chain(m->m, rotx, ax, rotz, az, roty, ay);
    // Multiplying by diag(-1, 1, -1) from the left negates rows 0 and 2, cheaper than a fourth
    // product.
    for (int k : {0, 1, 2, 6, 7, 8}) m->m[k] = -m->m[k];
    return m;
}

// The transpose of Rx(ax) . Rz(az) . Ry(ay) is Ry(-ay) . Rz(-az) . Rx(-ax). It is the same chain
// as in zu_math_angletomatrixxzy, inverted and without the half turn.
zu_tmatrix* zu_math_angletomatrixyzx(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    chain(m->m, rotx, ax, rotz, az, roty, ay);
    transpose3(m->m);
    return m;
}

zu_tmatrix* zu_math_angletomatrixzxy(zu_tmatrix* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    // Transposed below, this becomes Ry(-ay) . Rx(-ax) . Rz(-az), the layout toanglezxy reads.
    chain(m->m, rotz, az, rotx, ax, roty, ay);
    transpose3(m->m);
    return m;
}

void zu_math_matrixtoanglexzy(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    toanglexzy(Block{m->m, 3}, ax, ay, az);
}

void zu_math_matrixtoangleyzx(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    toangleyzx(Block{m->m, 3}, ax, ay, az);
}

void zu_math_matrixtoanglezxy(const zu_tmatrix* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    toanglezxy(Block{m->m, 3}, ax, ay, az);
}

void zu_math_matrixinvert(zu_tmatrix* m)
{
    // The three row pointers let the same routine serve 3x3 and 4x4 storage. A singular matrix
    // ends up as the identity, with no signal to the caller.
    if (m) invertblock(m->m, m->m + 3, m->m + 6);
}

void zu_math_matrixnormalize(zu_tmatrix* m)
{
    if (m) normalizeblock(m->m, 3);
}

// Blends cell by cell, so the result between two rotations is in general not a rotation: halfway
// between the identity and diag(-1, -1, 1) lies diag(0, 0, 1). t is not limited, and out may be a
// or b. The return value is a, even when nothing was done.
const zu_tmatrix* zu_math_matrixinterpol(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out, float t)
{
    if (!a || !b || !out) return a;
    for (int k = 0; k < 9; ++k) out->m[k] = a->m[k] + t * (b->m[k] - a->m[k]);
    return a;
}

// Each result is a matrix row times the column vector. A null matrix leaves the outputs unwritten.
void zu_math_matrixtransform3d(const zu_tmatrix* m, float x, float y, float z, float* ox, float* oy, float* oz)
{
    if (!m) return;
    const float* c = m->m;
    float rx = c[0] * x + c[1] * y + c[2] * z;
    float ry = c[3] * x + c[4] * y + c[5] * z;
    float rz = c[6] * x + c[7] * y + c[8] * z;
    *ox = rx, *oy = ry, *oz = rz;
}

namespace {
void perspective(float p, float q, float r, float* sx, float* sy, float* depth, float* w)
{
    // The divisor uses a depth of at least 1, while depth reports the real r. At r = 0.25 the
    // point is divided by the bare view factor and depth is still 0.25. The centre of the view is
    // not added.
    float wv = (r < 1.0f ? 1.0f : r) * viewfactor();
    *depth = r;
    *w = wv;
    *sx = p / wv;
    *sy = q / wv;
}
}  // namespace

void zu_math_matrixtransform2d(const zu_tmatrix* m, float x, float y, float z, float* sx, float* sy, float* depth,
                               float* w)
{
    if (!m) return;
    float p, q, r;
    zu_math_matrixtransform3d(m, x, y, z, &p, &q, &r);
    perspective(p, q, r, sx, sy, depth, w);
}

void zu_math_convert3dtoscreen2d(float camx, float camy, float camz, const zu_tmatrix* m, float* x, float* y,
                                 float* z)
{
    if (!m) return;  // no camera: the point stays as it is
    float p, q, r;
    zu_math_matrixtransform3d(m, *x - camx, *y - camy, *z - camz, &p, &q, &r);
    zu_tmathview view;
    zu_math_getview(&view);
    float w = (r < 1.0f ? 1.0f : r) * view.factor;
    float sx = p / w;
    float sy = q / w;
    // Half the view's size is added only to points at depth 1 or more; nearer ones stay relative
    // to the origin. A view from 0 to 640 adds 320. zu_math_projectpointtocamera2d instead adds
    // the stored centre at each depth.
    if (r >= 1.0f) {
        sx += static_cast<float>(zu_wrapsub(view.xmax, view.xmin)) / 2.0f;
        sy += static_cast<float>(zu_wrapsub(view.ymax, view.ymin)) / 2.0f;
    }
    *x = sx, *y = sy, *z = r;
}

// ---------------------------------------------------------------- 4x4 matrices

namespace {

void setidentity4(float* m)
{
    // The diagonal cells 0, 5, 10 and 15 are the multiples of 5.
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

// The 4x4 form of a 3x3 matrix.
void from3(float* m4, const float* m3)
{
    // m4 must not overlap m3: cell 3 of m4 is cleared before cell 3 of m3 is read.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m4[4 * r + c] = m3[3 * r + c];
        m4[4 * r + 3] = 0.0f;
    }
    m4[12] = m4[13] = m4[14] = 0.0f;
    m4[15] = 1.0f;
}

void rotatematrix4(const float* m, float* out, void (*build)(float*, int32_t), int32_t angle)
{
    if (!m || !out) return;
    float r3[9], r4[16];
    build(r3, neg(angle));
    from3(r4, r3);
    // out is m . R(-angle), and the position in row 3 is multiplied by R as well. A quarter turn
    // about z therefore moves a position of (1, 0, 0) to (0, 1, 0).
    zu_math_matrix4mul(r4, m, out);
}

}  // namespace

float* zu_math_matrix4new()
{
    return static_cast<float*>(zu_mem_clearallocdebug(16 * sizeof(float), kMathSource, __LINE__));
}

void zu_math_matrix4free(float* m)
{
    if (m) zu_mem_deallocdebug(m, kMathSource, __LINE__);
}

float* zu_math_matrix4setidentity(float* m)
{
    if (m) setidentity4(m);
    return m;
}

void zu_math_matrix4setscale(float* m, float sx, float sy, float sz)
{
    if (!m) return;
    setidentity4(m);
    m[0] = sx, m[5] = sy, m[10] = sz;
}

float zu_math_matrix4getcell(const float* m, int32_t cell)
{
    if (!m || static_cast<uint32_t>(cell) > 15u) return 0.0f;
    return m[cell];
}

void zu_math_matrix4setcell(float* m, int32_t cell, float v)
{
    // Negative indices become large through the cast and are ignored, as are those above 15.
    if (m && static_cast<uint32_t>(cell) <= 15u) m[cell] = v;
}

void zu_math_matrix4copy(const float* src, float* dst)
{
    if (src && dst) std::memmove(dst, src, 16 * sizeof(float));
}

void zu_math_setmatrix4pos(float* m, float x, float y, float z)
{
    // The position lives in row 3, cells 12 to 14, and the rest of the matrix is untouched.
    if (m) m[12] = x, m[13] = y, m[14] = z;
}

void zu_math_getmatrix4pos(const float* m, float* x, float* y, float* z)
{
    if (m) *x = m[12], *y = m[13], *z = m[14];
}

// Row by column product b . a, the same swapped order as zu_math_matrixmul. With 0, 0, 0, 1 in the
// last column, the new position is b's position times a's block plus a's position. out may be a or
// b, because r collects the cells first.
const float* zu_math_matrix4mul(const float* a, const float* b, float* out)
{
    if (!a || !b || !out) return a;
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r[4 * i + j] = b[4 * i] * a[j] + b[4 * i + 1] * a[4 + j] + b[4 * i + 2] * a[8 + j] + b[4 * i + 3] * a[12 + j];
    std::memcpy(out, r, sizeof r);
    return a;
}

void zu_math_matrix4rotatex(const float* m, float* out, int32_t angle) { rotatematrix4(m, out, rotx, angle); }
void zu_math_matrix4rotatey(const float* m, float* out, int32_t angle) { rotatematrix4(m, out, roty, angle); }
void zu_math_matrix4rotatez(const float* m, float* out, int32_t angle) { rotatematrix4(m, out, rotz, angle); }

void zu_math_translatematrix4(const float* m, float* out, float tx, float ty, float tz)
{
    if (!m) return;
    float t[16];
    setidentity4(t);
    t[12] = tx, t[13] = ty, t[14] = tz;
    // With the translation as first operand, the block of m passes through unchanged and the
    // offset is added to its position, scaled by cell 15 of m, which is normally 1.
    zu_math_matrix4mul(t, m, out);
}

float* zu_math_angletomatrix4xzy(float* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    zu_tmatrix r;
    zu_math_angletomatrixxzy(&r, ax, ay, az);
    // Overwrites all 16 cells, so a position set earlier is reset to zero; set it after the
    // angles.
    from3(m, r.m);
    return m;
}

float* zu_math_angletomatrix4yzx(float* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    zu_tmatrix r;
    zu_math_angletomatrixyzx(&r, ax, ay, az);
    from3(m, r.m);
    return m;
}

float* zu_math_angletomatrix4zxy(float* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    zu_tmatrix r;
    zu_math_angletomatrixzxy(&r, ax, ay, az);
    from3(m, r.m);
    return m;
}

void zu_math_matrix4toanglexzy(const float* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    // Stride 4 lets the reader skip the fourth cell of each row, so position and last column play
    // no part.
    toanglexzy(Block{m, 4}, ax, ay, az);
}

void zu_math_matrix4toangleyzx(const float* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    toangleyzx(Block{m, 4}, ax, ay, az);
}

void zu_math_matrix4toanglezxy(const float* m, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!m) {
        *ax = *ay = *az = 0;
        return;
    }
    toanglezxy(Block{m, 4}, ax, ay, az);
}

float* zu_math_matrix4transpos(float* m)
{
    if (!m) return m;
    // Only cells above the diagonal are visited; going over all of them would swap each pair back.
    // The position moves from cells 12 to 14 into 3, 7 and 11.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) {
            float t = m[4 * r + c];
            m[4 * r + c] = m[4 * c + r];
            m[4 * c + r] = t;
        }
    return m;
}

void zu_math_matrix4invert(float* m)
{
    if (!m) return;
    if (!invertblock(m, m + 4, m + 8)) {
        // Singular block: identity rows, position kept.
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
        return;
    }
    // The new position is minus the old one times the inverted block, so the block has to be
    // inverted first. The old values are copied because m[12] is overwritten before the other two
    // sums use it. A block of diag(2, 2, 2) with position (4, 0, 0) becomes diag(0.5, 0.5, 0.5)
    // with (-2, 0, 0).
    const float t0 = m[12], t1 = m[13], t2 = m[14];
    m[12] = -(t0 * m[0] + t1 * m[4] + t2 * m[8]);
    m[13] = -(t0 * m[1] + t1 * m[5] + t2 * m[9]);
    m[14] = -(t0 * m[2] + t1 * m[6] + t2 * m[10]);
}

void zu_math_matrix4normalize(float* m)
{
    if (m) normalizeblock(m, 4);
}

void zu_math_matrix4interpol(const float* a, const float* b, float* out, float t)
{
    if (!a || !b || !out) return;
    // The position is blended along with the block, which can lose its unit columns just as in the
    // 3x3 case.
    for (int k = 0; k < 16; ++k) out[k] = a[k] + t * (b[k] - a[k]);
}

void zu_math_matrix4transform3d(const float* m, float x, float y, float z, float* ox, float* oy, float* oz)
{
    if (!m) return;
    // The position is added after the rotation. Cells 3, 7, 11 and 15 are not read, so there is no
    // division by a fourth coordinate.
    float rx = m[0] * x + m[1] * y + m[2] * z + m[12];
    float ry = m[4] * x + m[5] * y + m[6] * z + m[13];
    float rz = m[8] * x + m[9] * y + m[10] * z + m[14];
    *ox = rx, *oy = ry, *oz = rz;
}

void zu_math_matrix4transform2d(const float* m, float x, float y, float z, float* sx, float* sy, float* depth,
                                float* w)
{
    if (!m) return;
    float p, q, r;
    zu_math_matrix4transform3d(m, x, y, z, &p, &q, &r);
    perspective(p, q, r, sx, sy, depth, w);
}

const zu_tquatern* zu_math_quaterntomatrix4(const zu_tquatern* q, float* m)
{
    if (!q || !m) return q;
    // Writes the block only; cells 3, 7 and 11 keep what m held before.
    quaterntoblock(q, m, 4);
    m[12] = q->posx, m[13] = q->posy, m[14] = q->posz;
    m[15] = 1.0f;
    return q;
}

void zu_math_matrix4toquatern(const float* m, zu_tquatern* q)
{
    if (!m || !q) return;
    // Reads the block as a standard matrix while zu_math_quaterntomatrix4 writes the transpose, so
    // a trip through both returns the position unchanged but the rotation inverted.
    blocktoquatern(Block{m, 4}, q);
    q->posx = m[12], q->posy = m[13], q->posz = m[14];
}

void zu_math_matrix4tomatrix(const float* m4, float* x, float* y, float* z, zu_tmatrix* m3)
{
    if (!m4 || !m3) return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m3->m[3 * r + c] = m4[4 * r + c];
    *x = m4[12], *y = m4[13], *z = m4[14];
}

void zu_math_matrixtomatrix4(float x, float y, float z, const zu_tmatrix* m3, float* m4)
{
    if (!m3 || !m4) return;
    // from3 clears the position cells, so the position has to be stored after it.
    from3(m4, m3->m);
    m4[12] = x, m4[13] = y, m4[14] = z;
}
