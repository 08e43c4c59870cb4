// Quaternions.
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

// ---------------------------------------------------------------- quaternions

zu_tquatern* zu_math_quaternnew()
{
    // The record comes from the zu_mem debug allocator, so it has to be released with
    // zu_math_quaternfree, not with delete or free.
    return static_cast<zu_tquatern*>(zu_mem_clearallocdebug(sizeof(zu_tquatern), kMathSource, __LINE__));
}

void zu_math_quaternfree(zu_tquatern* q)
{
    if (q) zu_mem_deallocdebug(q, kMathSource, __LINE__);
}

// The source comes first and the destination second, the reverse of the vector and transform
// copies. Position and rotation are both copied, and memmove allows the two records to overlap.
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
    // With a null q the outputs keep their old values. The output pointers themselves are not
    // tested.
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

// Forms the Hamilton product a * b, in which the order of the operands matters. Only the rotation
// of out is written, its position stays as it was, and the return value is a, not out.
const zu_tquatern* zu_math_quaternmul(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out)
{
    if (!a || !b || !out) return a;
    // Both operands are read in full before the first write, so out may be the same record as a or
    // b.
    const float x1 = a->angx, y1 = a->angy, z1 = a->angz, w1 = a->angw;
    const float x2 = b->angx, y2 = b->angy, z2 = b->angz, w2 = b->angw;
    out->angx = w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2;
    out->angy = w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2;
    out->angz = w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2;
    out->angw = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
    return a;
}

// Negating the vector part gives the conjugate, which equals the inverse only for a unit
// quaternion. The position is not inverted.
void zu_math_quaterninvert(zu_tquatern* q)
{
    if (!q) return;
    q->angx = -q->angx;
    q->angy = -q->angy;
    q->angz = -q->angz;
}

namespace {
inline float math_quat_lerp(float a, float b, float t) { return a + t * (b - a); }

void lerppos(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out, float t)
{
    out->posx = math_quat_lerp(a->posx, b->posx, t);
    out->posy = math_quat_lerp(a->posy, b->posy, t);
    out->posz = math_quat_lerp(a->posz, b->posz, t);
}
}  // namespace

// Blends linearly and does not renormalize: halfway between (0, 0, 0, 1) and (1, 0, 0, 0) lies
// (0.5, 0, 0, 0.5), whose squared length is 0.5. Call zu_math_quaternnormalize where unit length
// matters. t is not clamped.
void zu_math_quaterninterpol(const zu_tquatern* a, const zu_tquatern* b, zu_tquatern* out, float t)
{
    if (!a || !b || !out) return;
    float bx = b->angx, by = b->angy, bz = b->angz, bw = b->angw;
    float d = a->angx * bx + a->angy * by + a->angz * bz + a->angw * bw;
    // q and -q describe the same rotation. Flipping the local copy of b when the dot product is
    // negative makes the blend take the shorter way round.
    if (d < 0.0f) bx = -bx, by = -by, bz = -bz, bw = -bw;
    lerppos(a, b, out, t);
    const float ax = a->angx, ay = a->angy, az = a->angz, aw = a->angw;
    out->angx = math_quat_lerp(ax, bx, t);
    out->angy = math_quat_lerp(ay, by, t);
    out->angz = math_quat_lerp(az, bz, t);
    out->angw = math_quat_lerp(aw, bw, t);
}

// Here angx, angy and angz are treated as three separate angles, not as a quaternion. The integer
// angles prepared for each pair are written back into a and b, which is why neither is const; angw
// of out is left alone.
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
        *so[k] = math_quat_lerp(*sa[k], *sb[k], t);
    }
}

void zu_math_quaternnormalize(zu_tquatern* q)
{
    if (!q) return;
    float n = q->angx * q->angx + q->angy * q->angy + q->angz * q->angz + q->angw * q->angw;
    // A zero length would divide by zero, and a unit length needs no scaling.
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

// Equals the product X * Y * Z of three single-axis quaternions in the order of
// zu_math_quaternmul. With ax = 2048 (a quarter turn) and the others 0, the half angle is 1024 and
// the result is (0.707107, 0, 0, 0.707107).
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

// The axis is used as passed, so it must have unit length for the result to be a unit quaternion.
void zu_math_vectortoquatern(zu_tquatern* q, float vx, float vy, float vz, int32_t angle)
{
    if (!q) return;
    const float s = tsin(half(angle)), c = tcos(half(angle));
    q->angx = vx * s, q->angy = vy * s, q->angz = vz * s, q->angw = c;
}

void zu_math_quaterntovector(const zu_tquatern* q, float* vx, float* vy, float* vz, int32_t* angle)
{
    float n = q ? q->angx * q->angx + q->angy * q->angy + q->angz * q->angz : 0.0f;
    // Written as a negated test so that a NaN length also ends here, as does a null q. The answer
    // is then the y axis with angle 0.
    if (!(n > 0.0f)) {
        *vx = 0.0f, *vy = 1.0f, *vz = 0.0f, *angle = 0;
        return;
    }
    // For a unit quaternion this length is the sine of half the angle, and w is its cosine; hence
    // the division for the axis and the doubling of the arc cosine.
    float len = zu_driver_sqrt(n);
    *vx = q->angx / len, *vy = q->angy / len, *vz = q->angz / len;
    *angle = zu_wrapmul(2, zu_math_getarccos(q->angw));
}
