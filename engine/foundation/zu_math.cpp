// The engine's math library: angles, table trigonometry, scalar helpers, 3x3
// and 4x4 matrices, quaternions, vector and transform objects and geometry.
// See zu_math.h for the conventions.
#include "zu_math.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "zu_driver.h"
#include "zu_eng3dimports.h"
#include "zu_mem.h"
#include "zu_numeric.h"

namespace {

const char* const kSource = "zu_math";

// ---------------------------------------------------------------- tables
//
// Built once before main by the rules below. Values are computed in double
// precision, rounded to six decimals and stored as floats; the integer tables
// snap values that are mathematically integers (asin 1, atan 1 ...) before
// truncating, so that rounding noise in the last bit cannot drop them by one.

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kUnits = 8192.0 / kTwoPi;  // radians to angle units

float sixdecimals(double v)
{
    return static_cast<float>(std::round(v * 1e6) / 1e6);
}

int32_t truncunits(double v)
{
    double r = std::nearbyint(v);
    if (std::fabs(v - r) < 1e-9) v = r;
    return static_cast<int32_t>(std::trunc(v));
}

struct MathTables {
    float fsin[8192];
    float fcos[8192];
    float ftan[4096];
    int32_t arcsin[4097];
    int32_t arccos[4097];
    int32_t arctan1[2049];
    int32_t arctan2[1025];
    int32_t arctan3[257];
    float sqrt0[257];
    float sqrt1[257];
    float sqrt2[257];
    float sqrt3[257];

    MathTables()
    {
        for (int i = 0; i < 8192; ++i) {
            double a = kTwoPi * i / 8192.0;
            fsin[i] = sixdecimals(std::sin(a));
            fcos[i] = sixdecimals(std::cos(a));
        }
        for (int i = 0; i < 4096; ++i) ftan[i] = sixdecimals(std::tan(kTwoPi * (i - 2048) / 8192.0));
        // A quarter turn back, where the tangent is infinite, holds a fixed
        // very large negative value.
        ftan[0] = -1.6331778e16f;
        for (int i = 0; i <= 4096; ++i) {
            double v = (i - 2048) / 2048.0;
            arcsin[i] = truncunits(std::asin(v) * kUnits);
            arccos[i] = truncunits(std::acos(v) * kUnits);
        }
        for (int i = 0; i <= 2048; ++i) arctan1[i] = static_cast<int32_t>(std::lround(std::atan(i / 2048.0) * kUnits));
        for (int i = 0; i <= 1024; ++i) arctan2[i] = truncunits(std::atan(i / 64.0) * kUnits);
        for (int i = 0; i <= 256; ++i) arctan3[i] = truncunits(std::atan(4.0 * i) * kUnits);
        for (int i = 0; i <= 256; ++i) {
            double r = std::sqrt(static_cast<double>(i));
            sqrt0[i] = sixdecimals(r);
            sqrt1[i] = sixdecimals(16.0 * r);
            sqrt2[i] = sixdecimals(256.0 * r);
            sqrt3[i] = sixdecimals(4096.0 * r);
        }
    }
};

const MathTables s_tables;

}  // namespace

const float (&zu_math_fsin)[8192] = s_tables.fsin;
const float (&zu_math_fcos)[8192] = s_tables.fcos;
const float (&zu_math_ftan)[4096] = s_tables.ftan;
const int32_t (&zu_math_arcsin)[4097] = s_tables.arcsin;
const int32_t (&zu_math_arccos)[4097] = s_tables.arccos;
const int32_t (&zu_math_arctan1)[2049] = s_tables.arctan1;
const int32_t (&zu_math_arctan2)[1025] = s_tables.arctan2;
const int32_t (&zu_math_arctan3)[257] = s_tables.arctan3;
const float (&zu_math_sqrt0)[257] = s_tables.sqrt0;
const float (&zu_math_sqrt1)[257] = s_tables.sqrt1;
const float (&zu_math_sqrt2)[257] = s_tables.sqrt2;
const float (&zu_math_sqrt3)[257] = s_tables.sqrt3;

// ---------------------------------------------------------------- renderer view

void zu_math_getview(zu_tmathview* view)
{
    if (!view) return;
    *view = zu_tmathview{};
    if (const auto fill = zu_eng3dimports_get()->view) fill(view);
}

// The module's only state is the renderer's registration.
void zu_math_reset() { zu_eng3dimports_set(nullptr); }

namespace {

inline float tsin(int32_t a) { return zu_math_fsin[a & ZU_MATH_ANGLEMASK]; }
inline float tcos(int32_t a) { return zu_math_fcos[a & ZU_MATH_ANGLEMASK]; }
inline int32_t neg(int32_t a) { return zu_wrapsub(0, a); }
inline int32_t half(int32_t a) { return zu_sar(a, 1); }

float viewfactor()
{
    zu_tmathview v;
    zu_math_getview(&v);
    return v.factor;
}

}  // namespace

// ---------------------------------------------------------------- trigonometry

float zu_math_getfsin(int32_t angle) { return tsin(angle); }
float zu_math_getfcos(int32_t angle) { return tcos(angle); }
float zu_math_getftan(int32_t angle) { return zu_math_ftan[zu_wrapadd(angle, 2048) & 4095]; }

int32_t zu_math_getarctan(float t)
{
    bool negative = false;
    if (t < 0.0f) {
        t = -t;
        negative = true;
    }
    int32_t r;
    if (t <= 1.0f) r = zu_math_arctan1[zu_ftoi(2048.0f * t)];
    else if (t <= 16.0f) r = zu_math_arctan2[zu_ftoi(64.0f * t)];
    else if (t <= 1024.0f) r = zu_math_arctan3[zu_ftoi(0.25f * t)];
    else r = 2047;
    return negative ? -r : r;
}

int32_t zu_math_getarctan2(float y, float x)
{
    if (x == 0.0f && y == 0.0f) return 0;
    float ay = std::fabs(y);
    float ax = std::fabs(x);
    if (ay - ax == ay) return y < 0.0f ? -2048 : 2048;
    int32_t r = (ax - ay == ax) ? 0 : zu_math_getarctan(y / x);
    if (x > 0.0f) return r;
    return y < 0.0f ? r - 4096 : r + 4096;
}

namespace {

int32_t arcfromtable(const int32_t (&table)[4097], float v)
{
    if (v < -1.0f) v = -1.0f;
    if (v > 1.0f) v = 1.0f;
    float t = 2048.0f + 2048.0f * v;
    int32_t i = zu_ftoi(t);
    if (i < 0 || i > 4096) i = 0;  // only a NaN argument gets here
    if ((i >= 464 && i <= 3632) || i == 4096) return table[i];
    int32_t f = zu_wrapsub(zu_ftoi(65536.0f * t), zu_wrapmul(i, 65536));
    if (f == 0) return table[i];
    return table[i] + zu_sar(zu_wrapmul(f, table[i + 1] - table[i]), 16);
}

}  // namespace

int32_t zu_math_getarcsin(float s) { return arcfromtable(zu_math_arcsin, s); }
int32_t zu_math_getarccos(float c) { return arcfromtable(zu_math_arccos, c); }

// ---------------------------------------------------------------- scalar helpers

float zu_math_fastmodulo(float a, float b)
{
    if (b == 0.0f) return 0.0f;
    int32_t q = zu_ftoi(a * (65536.0f / b));
    float low = static_cast<float>(static_cast<uint32_t>(q) & 0xFFFFu);
    return (b / 65536.0f) * low;
}

float zu_math_fastsqrt(float x)
{
    if (x < 0.0f) return 0.0f;
    if (x <= 1.0f) return x;
    if (!(x < 4294967296.0f)) return zu_driver_sqrt(x);
    uint32_t n = static_cast<uint32_t>(x);
    if (n < 256u) return zu_math_sqrt0[n];
    if (n < 65536u) return zu_math_sqrt1[n >> 8];
    if (n < 16777216u) return zu_math_sqrt2[n >> 16];
    return zu_math_sqrt3[n >> 24];
}

int32_t zu_math_isqrt(int32_t n)
{
    if (n < 0) return 0;
    if (n < 2) return n;
    uint32_t value = static_cast<uint32_t>(n);
    uint32_t root = 0;
    uint32_t rem = 0;
    for (int shift = 30; shift >= 0; shift -= 2) {
        rem = (rem << 2) | ((value >> shift) & 3u);
        root <<= 1;
        if (root + 1u <= rem) {
            rem -= root + 1u;
            root += 2u;
        }
    }
    return static_cast<int32_t>(root >> 1);
}

float zu_math_fabsolute(float x) { return x > 0.0f ? x : -x; }

int32_t zu_math_iabsolute(int32_t n)
{
    int32_t s = zu_sar(n, 31);
    return zu_wrapsub(n ^ s, s);
}

float zu_math_angtodeg(int32_t angle) { return 360.0f * static_cast<float>(angle & ZU_MATH_ANGLEMASK) / 8192.0f; }
int32_t zu_math_degtoang(float degrees) { return zu_ftoi(8192.0f * degrees / 360.0f); }

namespace {
constexpr float kTwoPiF = 6.2831855f;
}

float zu_math_angtorad(int32_t angle) { return kTwoPiF * static_cast<float>(angle & ZU_MATH_ANGLEMASK) / 8192.0f; }
int32_t zu_math_radtoang(float radians) { return zu_ftoi(8192.0f * radians / kTwoPiF); }
float zu_math_degtorad(float degrees) { return kTwoPiF * degrees / 360.0f; }
float zu_math_radtodeg(float radians) { return 360.0f * radians / kTwoPiF; }

int32_t zu_math_convertanimationtofps(int32_t rate) { return zu_sar(zu_wrapmul(rate, 1000), 16); }
int32_t zu_math_convertfpstoanimation(int32_t fps) { return zu_div(zu_shl(fps, 16), 1000); }

void zu_math_prepinterpolang(int32_t* a, int32_t* b)
{
    if (!a || !b) return;
    *a &= ZU_MATH_ANGLEMASK;
    *b &= ZU_MATH_ANGLEMASK;
    int32_t d = *a - *b;
    if (d >= 0 && d > 4096) *b += 8192;
    if (d < 0 && -d > 4096) *a += 8192;
}

int32_t zu_math_fitpos(float px, float py, float pz, int32_t ax, int32_t ay, int32_t az, float d, float* outx,
                       float* outy, float* outz)
{
    (void)az;
    *outx = px - d * tsin(ay) * tcos(ax);
    *outy = py + d * tsin(ax);
    *outz = pz + d * tcos(ay) * tcos(ax);
    return 0;
}

void zu_math_invertcamera2d(float camx, float camy, float camz, int32_t ax, int32_t ay, int32_t az, float* x,
                            float* y, float* z)
{
    zu_tmathview view;
    zu_math_getview(&view);
    float cx = static_cast<float>(view.xmin + view.xmax) * 0.5f;
    float cy = static_cast<float>(view.ymin + view.ymax) * 0.5f;
    float depth = *z;
    float k = view.factor;
    float u = -(*x - cx) * depth * k;
    float v = (*y - cy) * depth * k;
    float sx = tsin(ax), cxa = tcos(ax), sy = tsin(ay), cya = tcos(ay);
    float bx = camx + depth * sy * cxa;
    float by = camy - depth * sx;
    float bz = camz - depth * cya * cxa;
    float ux, uy, uz, vx, vy, vz;
    zu_math_rotatepoint3d(u, 0.0f, 0.0f, ax, ay, az, &ux, &uy, &uz);
    zu_math_rotatepoint3d(0.0f, v, 0.0f, ax, ay, az, &vx, &vy, &vz);
    *x = bx + ux + vx;
    *y = by + uy + vy;
    *z = bz + uz + vz;
}

int32_t zu_math_convert2d(float* x, float* y, float* z)
{
    float depth = *z;
    if (depth < 1.0f) depth = 1.0f;
    float f = 1.0f / (depth * viewfactor());
    *x = *x * f;
    *y = *y * f;
    return 0;
}

int32_t zu_math_invertconvert2d(float* x, float* y, float* z)
{
    float k = viewfactor();
    *x = *x * *z * k;
    *y = *y * *z * k;
    return 0;
}

// ---------------------------------------------------------------- 3x3 matrices

namespace {

// P = A . B (ordinary product); P may be A or B.
void product(const float* a, const float* b, float* p)
{
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    std::memcpy(p, r, sizeof r);
}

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
    float r0[9], r1[9], r2[9];
    f0(r0, a0);
    f1(r1, a1);
    f2(r2, a2);
    product(r0, r1, out);
    product(out, r2, out);
}

// The angle readers work on any 3x3 block; c(k) is 3x3 cell k.
struct Block {
    const float* base;
    int stride;  // 3 for a 3x3 matrix, 4 for the block of a 4x4 matrix
    float c(int k) const { return base[(k / 3) * stride + k % 3]; }
};

void toanglexzy(const Block& m, int32_t* ax, int32_t* ay, int32_t* az)
{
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
        x = -zu_math_getarctan2(m.c(7), m.c(4));
        y = zu_math_getarctan2(m.c(2), m.c(0)) + 4096;
    }
    *ax = x, *ay = y, *az = z;
}

void toangleyzx(const Block& m, int32_t* ax, int32_t* ay, int32_t* az)
{
    int32_t z = -zu_math_getarcsin(m.c(3));
    int32_t x, y;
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
    int32_t x = zu_math_getarcsin(m.c(5));
    int32_t y, z;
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
    const float m3 = b1[0], m4 = b1[1], m5 = b1[2];
    const float m6 = b2[0], m7 = b2[1], m8 = b2[2];
    const float terms[6] = {m0 * m4 * m8, m1 * m5 * m6, m2 * m3 * m7, -m2 * m4 * m6, -m1 * m3 * m8, -m0 * m5 * m7};
    float pos = 0.0f, negsum = 0.0f;
    for (float t : terms) {
        if (t >= 0.0f) pos += t;
        else negsum += t;
    }
    float det = pos + negsum;
    if (det == 0.0f || det / (pos - negsum) == 0.0f) {
        b0[0] = 1.0f, b0[1] = 0.0f, b0[2] = 0.0f;
        b1[0] = 0.0f, b1[1] = 1.0f, b1[2] = 0.0f;
        b2[0] = 0.0f, b2[1] = 0.0f, b2[2] = 1.0f;
        return false;
    }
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
    auto remove = [&](int col, int from) {
        float d = dot(from, col);
        for (int r = 0; r < 3; ++r) at(r, col) = at(r, col) - d * at(r, from);
    };
    scale(0);
    remove(1, 0);
    scale(1);
    remove(2, 0);
    remove(2, 1);
    scale(2);
}

// Rotation of a quaternion from a 3x3 block read as its standard matrix.
void blocktoquatern(const Block& m, zu_tquatern* q)
{
    float t = m.c(0) + m.c(4) + m.c(8);
    float x, y, z, w;
    if (t > 0.0f) {
        float s = zu_driver_sqrt(1.0f + t);
        w = 0.5f * s;
        float f = 0.5f / s;
        x = (m.c(7) - m.c(5)) * f;
        y = (m.c(2) - m.c(6)) * f;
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

}  // namespace

zu_tmatrix* zu_math_matrixnew()
{
    return static_cast<zu_tmatrix*>(zu_mem_clearallocdebug(sizeof(zu_tmatrix), kSource, __LINE__));
}

void zu_math_matrixfree(zu_tmatrix* m)
{
    if (m) zu_mem_deallocdebug(m, kSource, __LINE__);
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
    if (!m || static_cast<uint32_t>(cell) > 8u) return 0.0f;
    return m->m[cell];
}

void zu_math_matrixsetcell(zu_tmatrix* m, int32_t cell, float v)
{
    if (m && static_cast<uint32_t>(cell) <= 8u) m->m[cell] = v;
}

void zu_math_matrixcopy(const zu_tmatrix* src, zu_tmatrix* dst)
{
    if (src && dst) std::memmove(dst, src, sizeof(zu_tmatrix));
}

void zu_math_matrixmul(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out)
{
    if (!a || !b || !out) return;
    product(b->m, a->m, out->m);
}

namespace {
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
    for (int k : {0, 1, 2, 6, 7, 8}) m->m[k] = -m->m[k];
    return m;
}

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
    if (m) invertblock(m->m, m->m + 3, m->m + 6);
}

void zu_math_matrixnormalize(zu_tmatrix* m)
{
    if (m) normalizeblock(m->m, 3);
}

const zu_tmatrix* zu_math_matrixinterpol(const zu_tmatrix* a, const zu_tmatrix* b, zu_tmatrix* out, float t)
{
    if (!a || !b || !out) return a;
    for (int k = 0; k < 9; ++k) out->m[k] = a->m[k] + t * (b->m[k] - a->m[k]);
    return a;
}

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
    if (r >= 1.0f) {
        sx += static_cast<float>(zu_wrapsub(view.xmax, view.xmin)) / 2.0f;
        sy += static_cast<float>(zu_wrapsub(view.ymax, view.ymin)) / 2.0f;
    }
    *x = sx, *y = sy, *z = r;
}

// ---------------------------------------------------------------- quaternions

zu_tquatern* zu_math_quaternnew()
{
    return static_cast<zu_tquatern*>(zu_mem_clearallocdebug(sizeof(zu_tquatern), kSource, __LINE__));
}

void zu_math_quaternfree(zu_tquatern* q)
{
    if (q) zu_mem_deallocdebug(q, kSource, __LINE__);
}

void zu_math_quaterncopy(const zu_tquatern* src, zu_tquatern* dst)
{
    if (src && dst) std::memmove(dst, src, sizeof(zu_tquatern));
}

void zu_math_quaternsetpos(zu_tquatern* q, float x, float y, float z)
{
    if (q) q->posx = x, q->posy = y, q->posz = z;
}

void zu_math_quaterngetpos(const zu_tquatern* q, float* x, float* y, float* z)
{
    if (q) *x = q->posx, *y = q->posy, *z = q->posz;
}

void zu_math_quaternsetang(zu_tquatern* q, float x, float y, float z, float w)
{
    if (q) q->angx = x, q->angy = y, q->angz = z, q->angw = w;
}

void zu_math_quaterngetang(const zu_tquatern* q, float* x, float* y, float* z, float* w)
{
    if (q) *x = q->angx, *y = q->angy, *z = q->angz, *w = q->angw;
}

const zu_tquatern* zu_math_quaternmul(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out)
{
    if (!a || !b || !out) return a;
    const float x1 = a->angx, y1 = a->angy, z1 = a->angz, w1 = a->angw;
    const float x2 = b->angx, y2 = b->angy, z2 = b->angz, w2 = b->angw;
    out->angx = w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2;
    out->angy = w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2;
    out->angz = w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2;
    out->angw = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
    return a;
}

void zu_math_quaterninvert(zu_tquatern* q)
{
    if (!q) return;
    q->angx = -q->angx;
    q->angy = -q->angy;
    q->angz = -q->angz;
}

namespace {
inline float lerp(float a, float b, float t) { return a + t * (b - a); }

void lerppos(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out, float t)
{
    out->posx = lerp(a->posx, b->posx, t);
    out->posy = lerp(a->posy, b->posy, t);
    out->posz = lerp(a->posz, b->posz, t);
}
}  // namespace

void zu_math_quaterninterpol(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out, float t)
{
    if (!a || !b || !out) return;
    float bx = b->angx, by = b->angy, bz = b->angz, bw = b->angw;
    float d = a->angx * bx + a->angy * by + a->angz * bz + a->angw * bw;
    if (d < 0.0f) bx = -bx, by = -by, bz = -bz, bw = -bw;
    lerppos(a, b, out, t);
    const float ax = a->angx, ay = a->angy, az = a->angz, aw = a->angw;
    out->angx = lerp(ax, bx, t);
    out->angy = lerp(ay, by, t);
    out->angz = lerp(az, bz, t);
    out->angw = lerp(aw, bw, t);
}

void zu_math_quaterninterpolposang(zu_tquatern* a, zu_tquatern* b, zu_tquatern* out, float t)
{
    if (!a || !b || !out) return;
    lerppos(a, b, out, t);
    float* sa[3] = {&a->angx, &a->angy, &a->angz};
    float* sb[3] = {&b->angx, &b->angy, &b->angz};
    float* so[3] = {&out->angx, &out->angy, &out->angz};
    for (int k = 0; k < 3; ++k) {
        int32_t ia = zu_ftoi(*sa[k]);
        int32_t ib = zu_ftoi(*sb[k]);
        zu_math_prepinterpolang(&ia, &ib);
        *sa[k] = static_cast<float>(ia);
        *sb[k] = static_cast<float>(ib);
        *so[k] = lerp(*sa[k], *sb[k], t);
    }
}

void zu_math_quaternnormalize(zu_tquatern* q)
{
    if (!q) return;
    float n = q->angx * q->angx + q->angy * q->angy + q->angz * q->angz + q->angw * q->angw;
    if (n == 0.0f || n == 1.0f) return;
    float f = 1.0f / zu_driver_sqrt(n);
    q->angx *= f, q->angy *= f, q->angz *= f, q->angw *= f;
}

const zu_tquatern* zu_math_quaterntomatrix(const zu_tquatern* q, zu_tmatrix* m)
{
    if (q && m) quaterntoblock(q, m->m, 3);
    return q;
}

void zu_math_matrixtoquatern(const zu_tmatrix* m, zu_tquatern* q)
{
    if (m && q) blocktoquatern(Block{m->m, 3}, q);
}

zu_tquatern* zu_math_angletoquatern(zu_tquatern* q, int32_t ax, int32_t ay, int32_t az)
{
    if (!q) return q;
    const float sx = tsin(half(ax)), cx = tcos(half(ax));
    const float sy = tsin(half(ay)), cy = tcos(half(ay));
    const float sz = tsin(half(az)), cz = tcos(half(az));
    q->angx = sx * cy * cz + cx * sy * sz;
    q->angy = cx * sy * cz - sx * cy * sz;
    q->angz = cx * cy * sz + sx * sy * cz;
    q->angw = cx * cy * cz - sx * sy * sz;
    return q;
}

void zu_math_quaterntoangle(const zu_tquatern* q, int32_t* ax, int32_t* ay, int32_t* az)
{
    if (!q) return;
    const float x = q->angx, y = q->angy, z = q->angz, w = q->angw;
    *ax = zu_math_getarctan2(2.0f * (y * z + w * x), w * w - x * x - y * y + z * z);
    *ay = zu_math_getarcsin(-2.0f * (x * z - w * y));
    *az = zu_math_getarctan2(2.0f * (x * y + w * z), w * w + x * x - y * y - z * z);
}

void zu_math_vectortoquatern(zu_tquatern* q, float vx, float vy, float vz, int32_t angle)
{
    if (!q) return;
    const float s = tsin(half(angle)), c = tcos(half(angle));
    q->angx = vx * s, q->angy = vy * s, q->angz = vz * s, q->angw = c;
}

void zu_math_quaterntovector(const zu_tquatern* q, float* vx, float* vy, float* vz, int32_t* angle)
{
    float n = q ? q->angx * q->angx + q->angy * q->angy + q->angz * q->angz : 0.0f;
    if (!(n > 0.0f)) {
        *vx = 0.0f, *vy = 1.0f, *vz = 0.0f, *angle = 0;
        return;
    }
    float len = zu_driver_sqrt(n);
    *vx = q->angx / len, *vy = q->angy / len, *vz = q->angz / len;
    *angle = zu_wrapmul(2, zu_math_getarccos(q->angw));
}

// ---------------------------------------------------------------- 4x4 matrices

namespace {

void setidentity4(float* m)
{
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

// The 4x4 form of a 3x3 matrix.
void from3(float* m4, const float* m3)
{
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
    zu_math_matrix4mul(r4, m, out);
}

}  // namespace

float* zu_math_matrix4new()
{
    return static_cast<float*>(zu_mem_clearallocdebug(16 * sizeof(float), kSource, __LINE__));
}

void zu_math_matrix4free(float* m)
{
    if (m) zu_mem_deallocdebug(m, kSource, __LINE__);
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
    if (m && static_cast<uint32_t>(cell) <= 15u) m[cell] = v;
}

void zu_math_matrix4copy(const float* src, float* dst)
{
    if (src && dst) std::memmove(dst, src, 16 * sizeof(float));
}

void zu_math_setmatrix4pos(float* m, float x, float y, float z)
{
    if (m) m[12] = x, m[13] = y, m[14] = z;
}

void zu_math_getmatrix4pos(const float* m, float* x, float* y, float* z)
{
    if (m) *x = m[12], *y = m[13], *z = m[14];
}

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
    zu_math_matrix4mul(t, m, out);
}

float* zu_math_angletomatrix4xzy(float* m, int32_t ax, int32_t ay, int32_t az)
{
    if (!m) return m;
    zu_tmatrix r;
    zu_math_angletomatrixxzy(&r, ax, ay, az);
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
    for (int k = 0; k < 16; ++k) out[k] = a[k] + t * (b[k] - a[k]);
}

void zu_math_matrix4transform3d(const float* m, float x, float y, float z, float* ox, float* oy, float* oz)
{
    if (!m) return;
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
    quaterntoblock(q, m, 4);
    m[12] = q->posx, m[13] = q->posy, m[14] = q->posz;
    m[15] = 1.0f;
    return q;
}

void zu_math_matrix4toquatern(const float* m, zu_tquatern* q)
{
    if (!m || !q) return;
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
    from3(m4, m3->m);
    m4[12] = x, m4[13] = y, m4[14] = z;
}

// ---------------------------------------------------------------- vector objects

namespace {

template <class V, class S>
struct Comps {
    static constexpr int n = sizeof(V) / sizeof(S);
    S c[n];
    explicit Comps(const V* v) { std::memcpy(c, v, sizeof c); }
    void store(V* v) const { std::memcpy(v, c, sizeof c); }
};

template <class V>
V* vnew()
{
    return static_cast<V*>(zu_mem_clearallocdebug(sizeof(V), kSource, __LINE__));
}

template <class V>
void vfree(V* v)
{
    if (v) zu_mem_deallocdebug(v, kSource, __LINE__);
}

template <class V>
void vcopy(V* v, const V* w)
{
    if (v && w) std::memmove(v, w, sizeof(V));
}

template <class V, class S>
S sumsquares(const V* v)
{
    Comps<V, S> a(v);
    S s = 0;
    for (int i = 0; i < a.n; ++i) {
        if constexpr (std::is_same_v<S, float>) s += a.c[i] * a.c[i];
        else s = zu_wrapadd(s, zu_wrapmul(a.c[i], a.c[i]));
    }
    return s;
}

template <class V, class S>
S vsquaresize(const V* v)
{
    return v ? sumsquares<V, S>(v) : S(0);
}

template <class V, class S>
S vsize(const V* v)
{
    if (!v) return S(0);
    S s = sumsquares<V, S>(v);
    if constexpr (std::is_same_v<S, float>) return (s == 0.0f || s == 1.0f) ? s : zu_driver_sqrt(s);
    else return zu_math_isqrt(s);
}

template <class V, class S>
void vnormalize(V* v)
{
    if (!v) return;
    S s = sumsquares<V, S>(v);
    Comps<V, S> a(v);
    if constexpr (std::is_same_v<S, float>) {
        if (s == 0.0f || s == 1.0f) return;
        float f = 1.0f / zu_driver_sqrt(s);
        for (float& c : a.c) c *= f;
    } else {
        int32_t n = zu_math_isqrt(s);
        if (n == 0) return;
        for (int32_t& c : a.c) c = zu_div(c, n);
    }
    a.store(v);
}

enum class Op { add, sub, mul, div };

template <class S>
S apply(Op op, S x, S y)
{
    if constexpr (std::is_same_v<S, float>) {
        switch (op) {
        case Op::add: return x + y;
        case Op::sub: return x - y;
        case Op::mul: return x * y;
        case Op::div: return x / y;
        }
    } else {
        switch (op) {
        case Op::add: return zu_wrapadd(x, y);
        case Op::sub: return zu_wrapsub(x, y);
        case Op::mul: return zu_wrapmul(x, y);
        case Op::div: return y == 0 ? x : zu_div(x, y);  // a zero divisor skips the component
        }
    }
    return x;
}

template <class V, class S>
void vscalar(V* v, Op op, S a)
{
    if (!v) return;
    Comps<V, S> c(v);
    if constexpr (std::is_same_v<S, float>) {
        if (op == Op::div) {
            float f = 1.0f / a;
            for (float& x : c.c) x *= f;
            c.store(v);
            return;
        }
    } else {
        if (op == Op::div && a == 0) return;
    }
    for (S& x : c.c) x = apply(op, x, a);
    c.store(v);
}

template <class V, class S>
void vvector(V* v, Op op, const V* w)
{
    if (!v || !w) return;
    Comps<V, S> a(v);
    Comps<V, S> b(w);
    for (int i = 0; i < a.n; ++i) a.c[i] = apply(op, a.c[i], b.c[i]);
    a.store(v);
}

}  // namespace

#define ZU_MATH_DEFINEVECTOR(NAME, TYPE, SCALAR)                                                     \
    TYPE* zu_math_##NAME##new() { return vnew<TYPE>(); }                                             \
    void zu_math_##NAME##free(TYPE* v) { vfree(v); }                                                 \
    void zu_math_##NAME##copy(TYPE* v, const TYPE* w) { vcopy(v, w); }                               \
    void zu_math_##NAME##normalize(TYPE* v) { vnormalize<TYPE, SCALAR>(v); }                         \
    SCALAR zu_math_##NAME##getsquaresize(const TYPE* v) { return vsquaresize<TYPE, SCALAR>(v); }     \
    SCALAR zu_math_##NAME##getsize(const TYPE* v) { return vsize<TYPE, SCALAR>(v); }                 \
    void zu_math_##NAME##add(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::add, a); }            \
    void zu_math_##NAME##sub(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::sub, a); }            \
    void zu_math_##NAME##mul(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::mul, a); }            \
    void zu_math_##NAME##div(TYPE* v, SCALAR a) { vscalar<TYPE, SCALAR>(v, Op::div, a); }            \
    void zu_math_##NAME##addvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::add, w); } \
    void zu_math_##NAME##subvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::sub, w); } \
    void zu_math_##NAME##mulvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::mul, w); } \
    void zu_math_##NAME##divvector(TYPE* v, const TYPE* w) { vvector<TYPE, SCALAR>(v, Op::div, w); } \
    SCALAR zu_math_##NAME##getx(const TYPE* v) { return v ? v->x : SCALAR(0); }                      \
    SCALAR zu_math_##NAME##gety(const TYPE* v) { return v ? v->y : SCALAR(0); }                      \
    void zu_math_##NAME##setx(TYPE* v, SCALAR a)                                                     \
    {                                                                                                \
        if (v) v->x = a;                                                                             \
    }                                                                                                \
    void zu_math_##NAME##sety(TYPE* v, SCALAR a)                                                     \
    {                                                                                                \
        if (v) v->y = a;                                                                             \
    }

ZU_MATH_DEFINEVECTOR(vector2, zu_tvector2, float)
ZU_MATH_DEFINEVECTOR(vector3, zu_tvector3, float)
ZU_MATH_DEFINEVECTOR(vector4, zu_tvector4, float)
ZU_MATH_DEFINEVECTOR(ivector2, zu_tivector2, int32_t)
ZU_MATH_DEFINEVECTOR(ivector3, zu_tivector3, int32_t)
ZU_MATH_DEFINEVECTOR(ivector4, zu_tivector4, int32_t)
#undef ZU_MATH_DEFINEVECTOR

float zu_math_vector3getz(const zu_tvector3* v) { return v ? v->z : 0.0f; }
void zu_math_vector3setz(zu_tvector3* v, float a)
{
    if (v) v->z = a;
}
float zu_math_vector4getz(const zu_tvector4* v) { return v ? v->z : 0.0f; }
void zu_math_vector4setz(zu_tvector4* v, float a)
{
    if (v) v->z = a;
}
float zu_math_vector4getw(const zu_tvector4* v) { return v ? v->w : 0.0f; }
void zu_math_vector4setw(zu_tvector4* v, float a)
{
    if (v) v->w = a;
}
int32_t zu_math_ivector3getz(const zu_tivector3* v) { return v ? v->z : 0; }
void zu_math_ivector3setz(zu_tivector3* v, int32_t a)
{
    if (v) v->z = a;
}
int32_t zu_math_ivector4getz(const zu_tivector4* v) { return v ? v->z : 0; }
void zu_math_ivector4setz(zu_tivector4* v, int32_t a)
{
    if (v) v->z = a;
}
int32_t zu_math_ivector4getw(const zu_tivector4* v) { return v ? v->w : 0; }
void zu_math_ivector4setw(zu_tivector4* v, int32_t a)
{
    if (v) v->w = a;
}

void zu_math_vector2get(const zu_tvector2* v, float* x, float* y)
{
    if (v) *x = v->x, *y = v->y;
}
void zu_math_vector2set(zu_tvector2* v, float x, float y)
{
    if (v) *v = zu_tvector2{x, y};
}
void zu_math_vector3get(const zu_tvector3* v, float* x, float* y, float* z)
{
    if (v) *x = v->x, *y = v->y, *z = v->z;
}
void zu_math_vector3set(zu_tvector3* v, float x, float y, float z)
{
    if (v) *v = zu_tvector3{x, y, z};
}
void zu_math_vector4get(const zu_tvector4* v, float* x, float* y, float* z, float* w)
{
    if (v) *x = v->x, *y = v->y, *z = v->z, *w = v->w;
}
void zu_math_vector4set(zu_tvector4* v, float x, float y, float z, float w)
{
    if (v) *v = zu_tvector4{x, y, z, w};
}
void zu_math_ivector2get(const zu_tivector2* v, int32_t* x, int32_t* y)
{
    if (v) *x = v->x, *y = v->y;
}
void zu_math_ivector2set(zu_tivector2* v, int32_t x, int32_t y)
{
    if (v) *v = zu_tivector2{x, y};
}
void zu_math_ivector3get(const zu_tivector3* v, int32_t* x, int32_t* y, int32_t* z)
{
    if (v) *x = v->x, *y = v->y, *z = v->z;
}
void zu_math_ivector3set(zu_tivector3* v, int32_t x, int32_t y, int32_t z)
{
    if (v) *v = zu_tivector3{x, y, z};
}
void zu_math_ivector4get(const zu_tivector4* v, int32_t* x, int32_t* y, int32_t* z, int32_t* w)
{
    if (v) *x = v->x, *y = v->y, *z = v->z, *w = v->w;
}
void zu_math_ivector4set(zu_tivector4* v, int32_t x, int32_t y, int32_t z, int32_t w)
{
    if (v) *v = zu_tivector4{x, y, z, w};
}

zu_ttransform* zu_math_transformnew() { return vnew<zu_ttransform>(); }
void zu_math_transformfree(zu_ttransform* t) { vfree(t); }
void zu_math_transformcopy(zu_ttransform* t, const zu_ttransform* u) { vcopy(t, u); }
zu_tvector3* zu_math_transformgetvector3(zu_ttransform* t) { return t ? &t->position : nullptr; }
zu_tmatrix* zu_math_transformgetmatrix(zu_ttransform* t) { return t ? &t->matrix : nullptr; }

void zu_math_transformsetvector3(zu_ttransform* t, const zu_tvector3* v)
{
    if (t && v) t->position = *v;
}

void zu_math_transformsetmatrix(const zu_ttransform* t, zu_tmatrix* m)
{
    if (t && m) *m = t->matrix;
}

static_assert(sizeof(zu_ttransform) == 12 * sizeof(float), "a transform is twelve floats");
static_assert(sizeof(zu_tquatern) == 7 * sizeof(float), "a quaternion record is seven floats");

// ---------------------------------------------------------------- geometry

namespace {

struct V3 {
    float x, y, z;
};
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 scale(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float dist(V3 a, V3 b)
{
    V3 d = sub(b, a);
    return zu_driver_sqrt(dot(d, d));
}

// Closest points of the lines a1 + s d1 and a2 + t d2; false when parallel.
bool closest(V3 a1, V3 d1, V3 a2, V3 d2, float* s, float* t)
{
    V3 c = cross(d1, d2);
    float cc = dot(c, c);
    if (cc == 0.0f) return false;
    V3 w = sub(a2, a1);
    *s = dot(w, cross(d2, c)) / cc;
    *t = dot(w, cross(d1, c)) / cc;
    return true;
}

// The pair of points that stands for two segments a1-b1 and a2-b2.
void segmentpair(V3 a1, V3 b1, V3 a2, V3 b2, float s, float t, V3* p1, V3* p2)
{
    if (s <= 0.0f) {
        *p1 = a1;
        *p2 = t < 0.5f ? a2 : b2;
    } else if (s >= 1.0f) {
        *p1 = b1;
        *p2 = t < 0.5f ? a2 : b2;
    } else if (t <= 0.0f) {
        *p1 = s < 0.5f ? a1 : b1;
        *p2 = a2;
    } else if (t >= 1.0f) {
        *p1 = s < 0.5f ? a1 : b1;
        *p2 = b2;
    } else {
        *p1 = add(a1, scale(sub(b1, a1), s));
        *p2 = add(a2, scale(sub(b2, a2), t));
    }
}

}  // namespace

int32_t zu_math_getargument(float x, float y)
{
    if (std::fabs(x) > std::fabs(y)) {
        int32_t r = zu_math_getarctan(y / x);
        return x > 0.0f ? r : r + 4096;
    }
    if (y != 0.0f) {
        int32_t r = zu_math_getarctan(x / y);
        return y > 0.0f ? 2048 - r : 6144 - r;
    }
    return 2048;
}

void zu_math_vectortoangle(float x1, float y1, float z1, float x2, float y2, float z2, int32_t* pitch,
                           int32_t* heading)
{
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    float h = zu_driver_sqrt(dx * dx + dz * dz);
    *heading = zu_math_getargument(dx, dz) + 2048;
    if (h > 0.0f) *pitch = zu_math_getargument(dy, h) - 2048;
    else *pitch = dy < 0.0f ? 2048 : -2048;
}

int32_t zu_math_normaltoangle(float nx, float ny, float nz, int32_t* a, int32_t heading, int32_t* b)
{
    float s = tsin(neg(heading)), c = tcos(neg(heading));
    float u = -(nz * c + nx * s);
    float w = nz * s - nx * c;
    *a = zu_math_getargument(ny, u) + 4096;
    *b = zu_math_getargument(w, ny) + 2048;
    return *b - 2048;
}

void zu_math_getangletovector(int32_t pitch, int32_t heading, float* x, float* y, float* z)
{
    float cp = tcos(pitch);
    *x = tsin(heading) * cp;
    *y = -tsin(pitch);
    *z = -tcos(heading) * cp;
}

void zu_math_getangdelta(float x1, float y1, float z1, float x2, float y2, float z2, int32_t* pitch,
                         int32_t* heading)
{
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    float h = zu_driver_sqrt(dx * dx + dz * dz);
    *pitch = -zu_math_getargument(h, dy);
    *heading = zu_math_getargument(dx, dz) + 2048;
}

void zu_math_normalizevector(float* x, float* y, float* z)
{
    float len = zu_driver_sqrt(*x * *x + *y * *y + *z * *z);
    if (len == 0.0f || len == 1.0f) return;
    float f = 1.0f / len;
    *x *= f, *y *= f, *z *= f;
}

void zu_math_rotatepoint3d(float x, float y, float z, int32_t ax, int32_t ay, int32_t az, float* ox, float* oy,
                           float* oz)
{
    const float sx = tsin(ax), cx = tcos(ax);
    const float sy = tsin(ay), cy = tcos(ay);
    const float sz = tsin(az), cz = tcos(az);
    float rx = x * cy * cz + y * (sx * sy * cz + cx * sz) + z * (sx * sz - cx * sy * cz);
    float ry = -x * cy * sz + y * (cx * cz - sx * sy * sz) + z * (sx * cz + cx * sy * sz);
    float rz = x * sy - y * sx * cy + z * cx * cy;
    *ox = rx, *oy = ry, *oz = rz;
}

void zu_math_getcrossproduct(float* nx, float* ny, float* nz, float x0, float y0, float z0, float x1, float y1,
                             float z1, float x2, float y2, float z2)
{
    V3 n = cross(sub({x1, y1, z1}, {x0, y0, z0}), sub({x2, y2, z2}, {x1, y1, z1}));
    *nx = n.x, *ny = n.y, *nz = n.z;
}

float zu_math_getscalarproduct(float ax, float ay, float az, float bx, float by, float bz)
{
    return ax * bx + ay * by + az * bz;
}

void zu_math_getsplinecoef(int32_t n, const float* y, float* b, float* c, float* d)
{
    if (n < 2 || !y || !b || !c || !d) return;
    if (n == 2) {
        float delta = y[1] - y[0];
        b[1] = -(3.0f / 32.0f) * delta;
        c[1] = -(51.0f / 16.0f) * delta;
        d[1] = -(67.0f / 32.0f) * delta;
        return;
    }
    // Second derivatives M at the keys of the clamped spline with zero end
    // slopes: a tridiagonal system, solved by forward elimination (upper
    // factors in d, right-hand sides in c) and back substitution into c.
    float diag = 2.0f;
    d[0] = 1.0f / diag;
    c[0] = 6.0f * (y[1] - y[0]) / diag;
    for (int32_t i = 1; i < n; ++i) {
        float rhs = (i == n - 1) ? 6.0f * (y[n - 2] - y[n - 1]) : 6.0f * (y[i - 1] - 2.0f * y[i] + y[i + 1]);
        float main = (i == n - 1) ? 2.0f : 4.0f;
        diag = main - d[i - 1];
        d[i] = 1.0f / diag;  // upper coefficient is 1 on every row but the last
        c[i] = (rhs - c[i - 1]) / diag;
    }
    for (int32_t i = n - 2; i >= 0; --i) c[i] = c[i] - d[i] * c[i + 1];
    // c now holds M; turn it into the cubic coefficients of each segment.
    float prev = c[0];
    for (int32_t i = 1; i < n; ++i) {
        float mi = c[i];
        b[i] = y[i] - y[i - 1] + (2.0f * mi + prev) / 6.0f;
        d[i] = (mi - prev) / 6.0f;
        c[i] = mi / 2.0f;
        prev = mi;
    }
}

void zu_math_getspline(int32_t n, const int32_t* x, const float* y, int32_t count, float* out)
{
    // Every write is kept inside out[0 .. count - 1], whatever the keys say.
    if (n < 1 || !x || !y || !out || count <= 0) return;
    auto put = [&](int32_t at, float v) {
        if (at >= 0 && at < count) out[at] = v;
    };
    if (n == 1) {
        for (int32_t k = 0; k < count; ++k) out[k] = y[0];
        return;
    }
    if (n > 0x3FFFFFFF / static_cast<int32_t>(sizeof(float))) return;
    const uint32_t bytes = static_cast<uint32_t>(n) * sizeof(float);
    float* b = static_cast<float*>(zu_mem_allocdebug(bytes, kSource, __LINE__));
    float* c = static_cast<float*>(zu_mem_allocdebug(bytes, kSource, __LINE__));
    float* d = static_cast<float*>(zu_mem_allocdebug(bytes, kSource, __LINE__));
    if (b && c && d) {
        zu_math_getsplinecoef(n, y, b, c, d);
        for (int32_t k = 0; k < x[0] && k < count; ++k) out[k] = y[0];
        float last = 0.0f;
        for (int32_t i = 1; i < n; ++i) {
            int32_t span = zu_wrapsub(x[i], x[i - 1]);
            if (span <= 0) continue;
            float step = 1.0f / static_cast<float>(span);
            float t = -1.0f;
            int32_t k = 0;
            if (x[i - 1] < 0) {
                // Keys before the start of out: step straight to the first sample inside.
                int64_t skip = -static_cast<int64_t>(x[i - 1]);
                if (skip >= span) continue;
                k = static_cast<int32_t>(skip);
                t = -1.0f + static_cast<float>(k) * step;
            }
            for (; k < span; ++k) {
                last = y[i] + t * (b[i] + t * (c[i] + t * d[i]));
                int32_t at = zu_wrapadd(x[i - 1], k);
                if (at >= count) break;
                put(at, last);
                t += step;
            }
        }
        for (int32_t k = x[n - 1] < 0 ? 0 : x[n - 1]; k < count; ++k) out[k] = last;
    }
    zu_mem_deallocdebug(d, kSource, __LINE__);
    zu_mem_deallocdebug(c, kSource, __LINE__);
    zu_mem_deallocdebug(b, kSource, __LINE__);
}

float zu_math_getgravity(float p, float v, int32_t* t, float g, int32_t step)
{
    float tf = static_cast<float>(*t);
    float r = p + tf * (g * tf - v);
    *t = zu_wrapadd(*t, step);
    return r;
}

void zu_math_getrebound(float* vx, float* vy, float* vz, float nx, float ny, float nz)
{
    V3 v{*vx, *vy, *vz};
    V3 n{nx, ny, nz};
    V3 r = sub(v, scale(n, 2.0f * dot(v, n)));
    *vx = r.x, *vy = r.y, *vz = r.z;
}

void zu_math_facerefmap(float* u0, float* v0, float* u1, float* v1, float* u2, float* v2, float ex, float ey,
                        float ez, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                        float z2)
{
    const V3 p[3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}};
    const V3 eye{ex, ey, ez};
    V3 n = cross(sub(p[1], p[0]), sub(p[2], p[1]));
    float len = zu_driver_sqrt(dot(n, n));
    if (len != 0.0f) n = scale(n, 1.0f / len);
    const float anx = std::fabs(n.x), any = std::fabs(n.y), anz = std::fabs(n.z);
    int axis;  // 0: (x, z), 1: (z, y), 2: (x, y)
    if (any > anx && any > anz) axis = 0;
    else if (anx >= any && anx > anz) axis = 1;
    else axis = 2;
    float* us[3] = {u0, u1, u2};
    float* vs[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        V3 r = sub(eye, p[k]);
        float rl = zu_driver_sqrt(dot(r, r));
        if (rl != 0.0f) r = scale(r, 1.0f / rl);
        r = sub(r, scale(n, 2.0f * dot(r, n)));
        float first = axis == 1 ? r.z : r.x;
        float second = axis == 0 ? r.z : r.y;
        *us[k] = 127.0f + 127.0f * first;
        *vs[k] = 127.0f + 127.0f * second;
    }
}

float zu_math_getdistpoint(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return dist({x1, y1, z1}, {x2, y2, z2});
}

float zu_math_getdistpointline(float px, float py, float pz, float ax, float ay, float az, float bx, float by,
                               float bz)
{
    V3 p{px, py, pz}, a{ax, ay, az};
    V3 d = sub({bx, by, bz}, a);
    float dd = dot(d, d);
    if (dd == 0.0f) return dist(p, a);
    float t = dot(sub(p, a), d) / dd;
    return dist(p, add(a, scale(d, t)));
}

float zu_math_getdistpointsegment(float px, float py, float pz, float ax, float ay, float az, float bx, float by,
                                  float bz)
{
    V3 p{px, py, pz}, a{ax, ay, az}, b{bx, by, bz};
    V3 d = sub(b, a);
    float dd = dot(d, d);
    if (dd == 0.0f) return dist(p, scale(add(a, b), 0.5f));
    float t = dot(sub(p, a), d) / dd;
    if (t < 0.0f) return dist(p, a);
    if (t > 1.0f) return dist(p, b);
    return dist(p, add(a, scale(d, t)));
}

float zu_math_getdistline(float ax1, float ay1, float az1, float bx1, float by1, float bz1, float ax2, float ay2,
                          float az2, float bx2, float by2, float bz2)
{
    V3 a1{ax1, ay1, az1}, a2{ax2, ay2, az2};
    V3 d1 = sub({bx1, by1, bz1}, a1), d2 = sub({bx2, by2, bz2}, a2);
    float s, t;
    if (!closest(a1, d1, a2, d2, &s, &t)) return dist(a1, a2);
    return dist(add(a1, scale(d1, s)), add(a2, scale(d2, t)));
}

float zu_math_getdistsegment(float ax1, float ay1, float az1, float bx1, float by1, float bz1, float ax2,
                             float ay2, float az2, float bx2, float by2, float bz2)
{
    V3 a1{ax1, ay1, az1}, b1{bx1, by1, bz1}, a2{ax2, ay2, az2}, b2{bx2, by2, bz2};
    float s, t;
    if (!closest(a1, sub(b1, a1), a2, sub(b2, a2), &s, &t)) return dist(a1, a2);
    V3 p1, p2;
    segmentpair(a1, b1, a2, b2, s, t, &p1, &p2);
    return dist(p1, p2);
}

void zu_math_projectpointtocamera3d(const zu_tmatrix* m, float* x, float* y, float* z, float camx, float camy,
                                    float camz)
{
    if (!m) return;  // no camera: the point stays as it is
    zu_math_matrixtransform3d(m, *x - camx, *y - camy, *z - camz, x, y, z);
}

void zu_math_projectpointtocamera2d(const zu_tmatrix* m, float* x, float* y, float* z, float camx, float camy,
                                    float camz)
{
    if (!m) return;  // no camera: the point stays as it is
    float p, q, r;
    zu_math_matrixtransform3d(m, *x - camx, *y - camy, *z - camz, &p, &q, &r);
    zu_tmathview view;
    zu_math_getview(&view);
    float w = (r < 1.0f ? 1.0f : r) * view.factor;
    *x = p / w + view.centrex;
    *y = q / w + view.centrey;
    *z = r;
}

float zu_math_projectpointtosegment(float* x, float* y, float* z, float ax, float ay, float az, float bx,
                                    float by, float bz)
{
    V3 a{ax, ay, az};
    V3 d = sub({bx, by, bz}, a);
    float dd = dot(d, d);
    float t = dd == 0.0f ? 0.5f : dot(sub({*x, *y, *z}, a), d) / dd;
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    V3 r = add(a, scale(d, t));
    *x = r.x, *y = r.y, *z = r.z;
    return t;
}

float zu_math_projectlinetoplane(float* x, float* y, float* z, float lx, float ly, float lz, float qx, float qy,
                                 float qz, float nx, float ny, float nz)
{
    V3 n{nx, ny, nz};
    float nn = zu_driver_sqrt(dot(n, n));
    if (nn != 0.0f) n = scale(n, 1.0f / nn);
    V3 l{lx, ly, lz};
    V3 dir = sub({*x, *y, *z}, l);
    float den = dot(n, dir);
    if (den == 0.0f) return 0.0f;
    float t = -dot(n, sub(l, {qx, qy, qz})) / den;
    V3 r = add(l, scale(dir, t));
    *x = r.x, *y = r.y, *z = r.z;
    return t == 0.0f ? 0.00001f : t;
}

void zu_math_projectpointtoplane(float* x, float* y, float* z, float qx, float qy, float qz, float nx, float ny,
                                 float nz)
{
    zu_math_projectlinetoplane(x, y, z, *x + nx, *y + ny, *z + nz, qx, qy, qz, nx, ny, nz);
}

void zu_math_projectlinetoline(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2, float ax1,
                               float ay1, float az1, float ax2, float ay2, float az2)
{
    V3 a1{ax1, ay1, az1}, a2{ax2, ay2, az2};
    V3 p1{*x1, *y1, *z1}, p2{*x2, *y2, *z2};
    V3 d1 = sub(p1, a1), d2 = sub(p2, a2);
    float s, t;
    V3 q1, q2;
    if (closest(a1, d1, a2, d2, &s, &t)) {
        q1 = add(a1, scale(d1, s));
        q2 = add(a2, scale(d2, t));
    } else {
        q1 = scale(add(p1, a1), 0.5f);
        q2 = scale(add(p2, a2), 0.5f);
    }
    *x1 = q1.x, *y1 = q1.y, *z1 = q1.z;
    *x2 = q2.x, *y2 = q2.y, *z2 = q2.z;
}

void zu_math_projectsegmenttosegment(float* x1, float* y1, float* z1, float* x2, float* y2, float* z2, float ax1,
                                     float ay1, float az1, float ax2, float ay2, float az2)
{
    V3 a1{ax1, ay1, az1}, a2{ax2, ay2, az2};
    V3 p1{*x1, *y1, *z1}, p2{*x2, *y2, *z2};
    float s, t;
    V3 q1, q2;
    if (closest(a1, sub(p1, a1), a2, sub(p2, a2), &s, &t)) {
        segmentpair(a1, p1, a2, p2, s, t, &q1, &q2);
    } else {
        q1 = scale(add(p1, a1), 0.5f);
        q2 = scale(add(p2, a2), 0.5f);
    }
    *x1 = q1.x, *y1 = q1.y, *z1 = q1.z;
    *x2 = q2.x, *y2 = q2.y, *z2 = q2.z;
}

// ---------------------------------------------------------------- zu_matrix3

zu_matrix3::zu_matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
    : matrix{{m0, m1, m2, m3, m4, m5, m6, m7, m8}}
{
}

void* zu_matrix3::operator new(std::size_t size)
{
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(size), "zu_matrix3_hpp", __LINE__);
    if (!p) throw std::bad_alloc();
    return p;
}

void zu_matrix3::operator delete(void* p)
{
    zu_mem_deallocdebug(p, "zu_matrix3_hpp", __LINE__);
}
