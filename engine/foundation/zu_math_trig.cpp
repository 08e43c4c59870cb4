// The math tables (built before main) and the table trigonometry.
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

namespace {

// ---------------------------------------------------------------- tables
//
// Built once before main by the rules below. Values are computed in double
// precision, rounded to six decimals and stored as floats; the integer tables
// snap values that are mathematically integers (asin 1, atan 1 ...) before
// truncating, so that rounding noise in the last bit cannot drop them by one.

constexpr double kTwoPi = 6.283185307179586476925286766559;
// A full turn is 8192 units, so a quarter turn is 2048 and 45 degrees is 1024.
constexpr double kUnits = 8192.0 / kTwoPi;  // radians to angle units

// Rounding also clears noise around zero: the sine of half a turn comes out near 1.2e-16 in double
// precision and is stored as exactly 0.
float sixdecimals(double v)
{
    return static_cast<float>(std::round(v * 1e6) / 1e6);
}

// Truncation goes toward zero, so 12.7 gives 12 and -12.7 gives -12.
int32_t truncunits(double v)
{
    double r = std::nearbyint(v);
    if (std::fabs(v - r) < 1e-9) v = r;
    return static_cast<int32_t>(std::trunc(v));
}

// The inverse tables have one entry more than their number of steps, so that the upper end of the
// range has an entry of its own.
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
        // Entry i holds the tangent of angle i - 2048, an offset that zu_math_getftan adds back.
        for (int i = 0; i < 4096; ++i) ftan[i] = sixdecimals(std::tan(kTwoPi * (i - 2048) / 8192.0));
        // A quarter turn back, where the tangent is infinite, holds a fixed
        // very large negative value.
        ftan[0] = -1.6331778e16f;
        // Index 0 stands for -1, 2048 for 0 and 4096 for 1. The arc sine runs from -2048 to 2048,
        // the arc cosine from 4096 down to 0.
        for (int i = 0; i <= 4096; ++i) {
            double v = (i - 2048) / 2048.0;
            arcsin[i] = truncunits(std::asin(v) * kUnits);
            arccos[i] = truncunits(std::acos(v) * kUnits);
        }
        // Steps of 1/2048 up to 1, rounded to nearest; the next two tables truncate, with steps of
        // 1/64 up to 16 and of 4 up to 1024.
        for (int i = 0; i <= 2048; ++i) arctan1[i] = static_cast<int32_t>(std::lround(std::atan(i / 2048.0) * kUnits));
        for (int i = 0; i <= 1024; ++i) arctan2[i] = truncunits(std::atan(i / 64.0) * kUnits);
        for (int i = 0; i <= 256; ++i) arctan3[i] = truncunits(std::atan(4.0 * i) * kUnits);
        // The four tables hold the roots of i, i * 256, i * 65536 and i * 16777216. For i = 4 they
        // are 2, 32, 512 and 8192.
        for (int i = 0; i <= 256; ++i) {
            double r = std::sqrt(static_cast<double>(i));
            sqrt0[i] = sixdecimals(r);
            sqrt1[i] = sixdecimals(16.0 * r);
            sqrt2[i] = sixdecimals(256.0 * r);
            sqrt3[i] = sixdecimals(4096.0 * r);
        }
    }
};

// Static initializers in other source files have no fixed order relative to this one, so they must
// not rely on the tables being filled.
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

// ---------------------------------------------------------------- trigonometry

float zu_math_getfsin(int32_t angle) { return tsin(angle); }
float zu_math_getfcos(int32_t angle) { return tcos(angle); }
// The tangent repeats every half turn, so 4096 entries are enough: angles 1024 and 5120 both reach
// index 3072.
float zu_math_getftan(int32_t angle) { return zu_math_ftan[zu_wrapadd(angle, 2048) & 4095]; }

// Works on the magnitude and restores the sign at the end. The coarser tables serve the larger
// values: t = 2 reads arctan2[128], which is 1443. Anything beyond 1024, and NaN too, gives 2047,
// one unit short of a quarter turn.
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
    // True when x is too small to change y in float arithmetic, which includes x = 0, so the
    // division below never sees a zero x.
    if (ay - ax == ay) return y < 0.0f ? -2048 : 2048;
    int32_t r = (ax - ay == ax) ? 0 : zu_math_getarctan(y / x);
    // For negative x the quotient lies half a turn off. With y = 1 and x = -1 the arctangent is
    // -1024, and adding 4096 gives 3072, or 135 degrees.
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
    // Between about -0.773 and 0.773 the curve is flat enough to use the entry directly; nearer
    // the ends it is interpolated. Index 4096 must return here because it has no following entry.
    if ((i >= 464 && i <= 3632) || i == 4096) return table[i];
    // f is the fraction of t in 1/65536 steps. At t = 4000.5 it is 32768, which adds half the gap
    // to the next entry.
    int32_t f = zu_wrapsub(zu_ftoi(65536.0f * t), zu_wrapmul(i, 65536));
    if (f == 0) return table[i];
    return table[i] + zu_sar(zu_wrapmul(f, table[i + 1] - table[i]), 16);
}

}  // namespace

int32_t zu_math_getarcsin(float s) { return arcfromtable(zu_math_arcsin, s); }
int32_t zu_math_getarccos(float c) { return arcfromtable(zu_math_arccos, c); }
