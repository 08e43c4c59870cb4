// The engine's math library: angles, table trigonometry, scalar helpers, 3x3
// and 4x4 matrices, quaternions, vector and transform objects and geometry.
// See zu_math.h for the conventions. This file holds the module state (the
// view hook), the scalar helpers and zu_matrix3; the tables and the
// trigonometry are in zu_math_trig.cpp, the matrices in zu_math_matrix.cpp,
// the quaternions in zu_math_quat.cpp, the vector objects in
// zu_math_vector.cpp and the geometry in zu_math_geometry.cpp.
#include "zu_math.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

#include "zu_driver.h"
#include "zu_math_internal.h"
#include "zu_eng3dimports.h"
#include "zu_mem.h"
#include "zu_numeric.h"

using namespace zu_math_internal;

// ---------------------------------------------------------------- renderer view

void zu_math_getview(zu_tmathview* view)
{
    if (!view) return;
    *view = zu_tmathview{};
    // Only the view member is tested, so zu_eng3dimports_get must return a record even when no
    // renderer is registered. The view was zeroed just before, so a missing hook leaves zeros.
    if (const auto fill = zu_eng3dimports_get()->view) fill(view);
}

// The module's only state is the renderer's registration.
void zu_math_reset() { zu_eng3dimports_set(nullptr); }

namespace zu_math_internal {

float viewfactor()
{
    zu_tmathview v;
    zu_math_getview(&v);
    return v.factor;
}

}  // namespace zu_math_internal

// ---------------------------------------------------------------- scalar helpers

float zu_math_fastmodulo(float a, float b)
{
    // Scales b to 65536 units, so that keeping the low 16 bits takes the remainder, in steps of b
    // / 65536. For a = 7, b = 2: 229376 keeps 32768, giving 1. A negative a wraps upwards: -1
    // modulo 4 gives 3.
    if (b == 0.0f) return 0.0f;
    int32_t q = zu_ftoi(a * (65536.0f / b));
    float low = static_cast<float>(static_cast<uint32_t>(q) & 0xFFFFu);
    return (b / 65536.0f) * low;
}

// Approximate: values up to 1 come back unchanged, and larger ones use a table indexed by the top
// bits. 1000 gives index 3 in the second table, 16 sqrt(3) = 27.7, against a true root of 31.6.
float zu_math_fastsqrt(float x)
{
    if (x < 0.0f) return 0.0f;
    if (x <= 1.0f) return x;
    // Written as a negated comparison so that NaN goes to the driver as well; neither NaN nor a
    // value from 2^32 up may reach the conversion to uint32_t.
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
    // Takes two bits of n per step and yields one bit of the root. root holds twice the root found
    // so far, hence the += 2 and the final shift. For n = 10 it ends at 6 with remainder 1,
    // returning 3.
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
    // s is 0 or -1, so the next line either leaves n alone or flips its bits and adds 1: -5
    // becomes 4, then 5.
    int32_t s = zu_sar(n, 31);
    return zu_wrapsub(n ^ s, s);
}

// The mask brings any angle into one turn first, so -2048 gives 270 degrees. The way back does not
// mask: 450 degrees gives 10240.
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
// The fraction is dropped in both directions, so a round trip can land one lower: 30 fps gives
// 1966, which converts back to 29.
int32_t zu_math_convertfpstoanimation(int32_t fps) { return zu_div(zu_shl(fps, 16), 1000); }

void zu_math_prepinterpolang(int32_t* a, int32_t* b)
{
    if (!a || !b) return;
    *a &= ZU_MATH_ANGLEMASK;
    *b &= ZU_MATH_ANGLEMASK;
    // Adds a turn to the smaller angle when they are over half a turn apart, so interpolation goes
    // the short way: 8000 and 100 become 8000 and 8292. A result may therefore exceed 8191.
    int32_t d = *a - *b;
    if (d >= 0 && d > 4096) *b += 8192;
    if (d < 0 && -d > 4096) *a += 8192;
}

// Steps back from the point by d against the viewing direction of pitch ax and heading ay; with
// both 0 the result is d further along +z. Roll about that direction would not move the position,
// so az is unused.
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
    // On entry x and y are screen coordinates and z is the depth; all three are overwritten with
    // the world position, so the depth is saved first.
    float depth = *z;
    float k = view.factor;
    float u = -(*x - cx) * depth * k;
    float v = (*y - cy) * depth * k;
    float sx = tsin(ax), cxa = tcos(ax), sy = tsin(ay), cya = tcos(ay);
    // The point at this depth straight ahead of the camera; the rotated sideways and vertical
    // offsets are added to it below.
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
    // Depths below 1 are treated as 1 while *z keeps its value. zu_math_invertconvert2d multiplies
    // by the raw *z, so it undoes this only from depth 1 up: at 0.5, x comes back halved.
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

// ---------------------------------------------------------------- zu_matrix3

zu_matrix3::zu_matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
    : matrix{{m0, m1, m2, m3, m4, m5, m6, m7, m8}}
{
}

void* zu_matrix3::operator new(std::size_t size)
{
    void* p = zu_mem_allocdebug(static_cast<uint32_t>(size), "zu_matrix3_hpp", __LINE__);
    // Throws instead of returning null, because the constructor would otherwise run on storage
    // that must not be null.
    if (!p) throw std::bad_alloc();
    return p;
}

// Pairs with the operator new above: storage from zu_mem_allocdebug must go back through
// zu_mem_deallocdebug.
void zu_matrix3::operator delete(void* p)
{
    zu_mem_deallocdebug(p, "zu_matrix3_hpp", __LINE__);
}
