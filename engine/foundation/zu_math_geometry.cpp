// Geometry: angles of vectors, splines, distances and projections.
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

// ---------------------------------------------------------------- geometry

namespace {

// The vector type and helpers pass everything by value, so the functions below can write through
// their out pointers after their inputs have been copied.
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
    // c is perpendicular to both directions. Projecting the offset w between the start points onto
    // d2 x c and d1 x c isolates s and t. With a1 = (0,0,0), d1 = (2,0,0), a2 = (1,-1,3), d2 =
    // (0,2,0), c is (0,0,4), cc is 16, and both s and t come out as 8 / 16 = 0.5.
    V3 c = cross(d1, d2);
    float cc = dot(c, c);
    // A zero-length direction gives a zero cross product too and is reported like parallel lines.
    // s and t are not written in this case, so callers must branch on the result before reading
    // them.
    if (cc == 0.0f) return false;
    V3 w = sub(a2, a1);
    *s = dot(w, cross(d2, c)) / cc;
    *t = dot(w, cross(d1, c)) / cc;
    return true;
}

// The pair of points that stands for two segments a1-b1 and a2-b2.
void segmentpair(V3 a1, V3 b1, V3 a2, V3 b2, float s, float t, V3* p1, V3* p2)
{
    // Only when both parameters lie strictly between 0 and 1 are the points interpolated.
    // Otherwise both points snap to segment ends, the other one chosen by which half its parameter
    // falls in: s = -0.2 with t = 0.3 yields a1 and a2, not the point at 0.3.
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

// Angle of (x, y) in units of 8192 to a turn, counted from the x axis towards y. The smaller
// component is divided by the larger one, so the arctangent gets a ratio within -1 to 1. The
// result is not folded into one turn: (2, -1) gives a small negative angle, while (0, -1) gives
// 6144.
int32_t zu_math_getargument(float x, float y)
{
    if (std::fabs(x) > std::fabs(y)) {
        int32_t r = zu_math_getarctan(y / x);
        return x > 0.0f ? r : r + 4096;
    }
    // Measured from the y axis here, hence the subtraction: (1, 1) gives 2048 - 1024 = 1024, and
    // (1, -1) gives 6144 + 1024 = 7168.
    if (y != 0.0f) {
        int32_t r = zu_math_getarctan(x / y);
        return y > 0.0f ? 2048 - r : 6144 - r;
    }
    // The zero vector has no direction; a quarter turn is returned for it. Callers that subtract
    // or add 2048 build on this value.
    return 2048;
}

// Pitch and heading that look from the first point to the second, in the convention of
// zu_math_getangletovector: heading 0 faces -z, 2048 faces +x, and a rising direction has negative
// pitch. A step of (0, 1, -1) gives pitch 1024 - 2048 = -1024 and heading 6144 + 2048 = 8192, a
// full turn.
void zu_math_vectortoangle(float x1, float y1, float z1, float x2, float y2, float z2, int32_t* pitch,
                           int32_t* heading)
{
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    float h = zu_driver_sqrt(dx * dx + dz * dz);
    *heading = zu_math_getargument(dx, dz) + 2048;
    // With no horizontal distance the pitch is set straight down or up. Two identical points fall
    // into the upward case, -2048.
    if (h > 0.0f) *pitch = zu_math_getargument(dy, h) - 2048;
    else *pitch = dy < 0.0f ? 2048 : -2048;
}

// Splits the horizontal part of the normal along the heading: u is its component in the facing
// direction and w its component to the side, with the sign reversed. Each is then paired with ny
// to give a tilt. For the normal (0, 1, 0) a and b both become 4096 whatever the heading, and 2048
// is returned.
int32_t zu_math_normaltoangle(float nx, float ny, float nz, int32_t* a, int32_t heading, int32_t* b)
{
    float s = tsin(neg(heading)), c = tcos(neg(heading));
    float u = -(nz * c + nx * s);
    float w = nz * s - nx * c;
    *a = zu_math_getargument(ny, u) + 4096;
    *b = zu_math_getargument(w, ny) + 2048;
    return *b - 2048;
}

// Unit vector of a pitch and heading; both zero give (0, 0, -1). The cosine of the pitch shrinks
// the horizontal part as the direction steepens.
void zu_math_getangletovector(int32_t pitch, int32_t heading, float* x, float* y, float* z)
{
    float cp = tcos(pitch);
    *x = tsin(heading) * cp;
    *y = -tsin(pitch);
    *z = -tcos(heading) * cp;
}

// Same heading as zu_math_vectortoangle, but the pitch is not folded to a quarter turn either side
// of level. Straight down gives -6144 here and 2048 there, the same direction one full turn apart,
// so compare such angles only after masking.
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
    // A zero vector has no direction and stays zero, which also avoids the division; a length of
    // exactly 1 needs no work.
    if (len == 0.0f || len == 1.0f) return;
    float f = 1.0f / len;
    *x *= f, *y *= f, *z *= f;
}

// Turns the point by ax, then ay, then az, with the three rotations multiplied out into one
// expression per axis. The sense is opposite to rotx, roty and rotz of the matrix code for the
// same angle: ax = 2048 alone takes (0, 1, 0) to (0, 0, -1).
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
    // The edges follow the order of the points, so swapping two points flips the normal. The
    // length is twice the triangle's area and is not normalized; points on one line give zero.
    // (0,0,0), (1,0,0), (1,1,0) give (0, 0, 1).
    V3 n = cross(sub({x1, y1, z1}, {x0, y0, z0}), sub({x2, y2, z2}, {x1, y1, z1}));
    *nx = n.x, *ny = n.y, *nz = n.z;
}

float zu_math_getscalarproduct(float ax, float ay, float az, float bx, float by, float bz)
{
    return ax * bx + ay * by + az * bz;
}

// Coefficients for segment i, which runs from key i - 1 at t = -1 to key i at t = 0, as y[i] + t *
// (b + t * (c + t * d)). Keys count as one unit apart, whatever their real spacing. b, c and d
// need n entries each; entry 0 describes no segment.
void zu_math_getsplinecoef(int32_t n, const float* y, float* b, float* c, float* d)
{
    if (n < 2 || !y || !b || !c || !d) return;
    // Two keys use fixed factors instead of the system. At t = -1 they sum to y[1] - delta = y[0],
    // and the slope there, b - 2c + 3d, is zero; at t = 0 the slope is -3/32 of delta.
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
        // The pivot cannot reach zero: d starts at 1/2 and stays at most that, so the rows keep at
        // least 3.5 and the last one at least 1.5.
        diag = main - d[i - 1];
        d[i] = 1.0f / diag;  // upper coefficient is 1 on every row but the last
        c[i] = (rhs - c[i - 1]) / diag;
    }
    // For y = 0, 1, 0 the forward pass leaves c = 3, -30/7, 6, and this pass turns it into the
    // second derivatives 6, -6, 6. Each step needs the finished value after it, so it must run
    // downwards.
    for (int32_t i = n - 2; i >= 0; --i) c[i] = c[i] - d[i] * c[i + 1];
    // c now holds M; turn it into the cubic coefficients of each segment.
    float prev = c[0];
    for (int32_t i = 1; i < n; ++i) {
        // c[i] is overwritten below, so the second derivative is saved first and carried on in
        // prev for the next segment. With 6, -6, 6 the first segment gets b = 0, c = -3, d = -2,
        // which gives 1 at t = 0 and 0 at t = -1.
        float mi = c[i];
        b[i] = y[i] - y[i - 1] + (2.0f * mi + prev) / 6.0f;
        d[i] = (mi - prev) / 6.0f;
        c[i] = mi / 2.0f;
        prev = mi;
    }
}

// Samples the curve through the keys (x[i], y[i]) at each whole position of out. Positions before
// the first key hold y[0], those between keys come from the segment's cubic, and those from the
// last key on repeat the last sample computed.
void zu_math_getspline(int32_t n, const int32_t* x, const float* y, int32_t count, float* out)
{
    // Every write is kept inside out[0 .. count - 1], whatever the keys say.
    if (n < 1 || !x || !y || !out || count <= 0) return;
    // The one guarded write for curve samples; it drops positions outside out, negative ones
    // included.
    auto put = [&](int32_t at, float v) {
        if (at >= 0 && at < count) out[at] = v;
    };
    if (n == 1) {
        for (int32_t k = 0; k < count; ++k) out[k] = y[0];
        return;
    }
    // Keeps the byte count below 0x40000000, so the multiplication that follows cannot overflow.
    if (n > 0x3FFFFFFF / static_cast<int32_t>(sizeof(float))) return;
    const uint32_t bytes = static_cast<uint32_t>(n) * sizeof(float);
    float* b = static_cast<float*>(zu_mem_allocdebug(bytes, kMathSource, __LINE__));
    float* c = static_cast<float*>(zu_mem_allocdebug(bytes, kMathSource, __LINE__));
    float* d = static_cast<float*>(zu_mem_allocdebug(bytes, kMathSource, __LINE__));
    // If one of the three work arrays is missing, out is left untouched; the release below runs
    // either way.
    if (b && c && d) {
        zu_math_getsplinecoef(n, y, b, c, d);
        for (int32_t k = 0; k < x[0] && k < count; ++k) out[k] = y[0];
        float last = 0.0f;
        for (int32_t i = 1; i < n; ++i) {
            int32_t span = zu_wrapsub(x[i], x[i - 1]);
            // Equal or descending keys make an empty segment. Skipping it also keeps the division
            // below away from zero.
            if (span <= 0) continue;
            float step = 1.0f / static_cast<float>(span);
            float t = -1.0f;
            int32_t k = 0;
            if (x[i - 1] < 0) {
                // Keys before the start of out: step straight to the first sample inside.
                int64_t skip = -static_cast<int64_t>(x[i - 1]);
                // The whole segment ends at or before position 0. The count is held in 64 bits
                // because the negation of the smallest 32-bit key would not fit in 32. With keys
                // at -3 and 5 the first sample is k = 3 at t = -1 + 3/8 = -0.625.
                if (skip >= span) continue;
                k = static_cast<int32_t>(skip);
                t = -1.0f + static_cast<float>(k) * step;
            }
            // t stops one step short of 0, so the value at key i itself is written by the next
            // segment, whose t = -1 gives exactly that key. With span 4, t takes -1, -0.75, -0.5
            // and -0.25.
            for (; k < span; ++k) {
                last = y[i] + t * (b[i] + t * (c[i] + t * d[i]));
                int32_t at = zu_wrapadd(x[i - 1], k);
                // Positions only grow within a segment, so nothing after this one can land inside
                // out.
                if (at >= count) break;
                put(at, last);
                t += step;
            }
        }
        for (int32_t k = x[n - 1] < 0 ? 0 : x[n - 1]; k < count; ++k) out[k] = last;
    }
    zu_mem_deallocdebug(d, kMathSource, __LINE__);
    zu_mem_deallocdebug(c, kMathSource, __LINE__);
    zu_mem_deallocdebug(b, kMathSource, __LINE__);
}

// Returns p - v * t + g * t * t for the time before the step, then advances the time. The square
// term carries no factor of one half, so g is half the acceleration. p = 100, v = 10, g = 1, t = 2
// gives 100 + 2 * (2 - 10) = 84.
float zu_math_getgravity(float p, float v, int32_t* t, float g, int32_t step)
{
    float tf = static_cast<float>(*t);
    float r = p + tf * (g * tf - v);
    *t = zu_wrapadd(*t, step);
    return r;
}

// Mirrors the velocity at a surface: the part along the normal is reversed and the rest is kept,
// so (1, -1, 0) on normal (0, 1, 0) becomes (1, 1, 0). The normal must have unit length, as it is
// not normalized here and its length enters squared.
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
    // A triangle without area keeps a zero normal. It then takes axis 2, and the reflection below
    // leaves the eye vector unchanged.
    if (len != 0.0f) n = scale(n, 1.0f / len);
    const float anx = std::fabs(n.x), any = std::fabs(n.y), anz = std::fabs(n.z);
    int axis;  // 0: (x, z), 1: (z, y), 2: (x, y)
    // The texture plane is the one the face is turned to most, dropping the normal's largest axis.
    // On ties x wins over y, and z wins over both.
    if (any > anx && any > anz) axis = 0;
    else if (anx >= any && anx > anz) axis = 1;
    else axis = 2;
    float* us[3] = {u0, u1, u2};
    float* vs[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        // Unit vector from the corner to the eye, reflected in the face. Its components lie within
        // -1 to 1, so 127 + 127 * c spreads them over 0 to 254.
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
    // Without a direction the line shrinks to the point a, and dividing by dd would fail.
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
    // t is the position of the foot point along a-b, 0 at a and 1 at b. Outside that range the
    // nearest point is the end itself.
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
    // The edges are passed as full difference vectors, so s and t are fractions of each segment,
    // as segmentpair expects.
    if (!closest(a1, sub(b1, a1), a2, sub(b2, a2), &s, &t)) return dist(a1, a2);
    V3 p1, p2;
    segmentpair(a1, b1, a2, b2, s, t, &p1, &p2);
    return dist(p1, p2);
}

void zu_math_projectpointtocamera3d(const zu_tmatrix* m, float* x, float* y, float* z, float camx, float camy,
                                    float camz)
{
    // The camera position is subtracted before the rotation, so the matrix turns the point about
    // the camera.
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
    // Depths below 1 divide as if they were 1, which avoids a division by zero and a mirrored
    // image for points behind the camera. z still receives the real depth, so callers can tell
    // such points apart.
    float w = (r < 1.0f ? 1.0f : r) * view.factor;
    *x = p / w + view.centrex;
    *y = q / w + view.centrey;
    *z = r;
}

// Moves the point to the nearest one on the segment and returns its fraction, limited to 0 to 1.
// On a segment from 0 to 10 along x, a point at 12 moves to 10 and 1 is returned. A segment of
// zero length reports 0.5.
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

// Moves the point along the line through it and l onto the plane through q. The result is the
// position on that line, 0 at l and 1 at the original point. From l = (0, 10, 0) through (0, 5, 0)
// onto the plane y = 0, t is -10 / -5 = 2.
float zu_math_projectlinetoplane(float* x, float* y, float* z, float lx, float ly, float lz, float qx, float qy,
                                 float qz, float nx, float ny, float nz)
{
    V3 n{nx, ny, nz};
    float nn = zu_driver_sqrt(dot(n, n));
    if (nn != 0.0f) n = scale(n, 1.0f / nn);
    V3 l{lx, ly, lz};
    V3 dir = sub({*x, *y, *z}, l);
    float den = dot(n, dir);
    // The line runs parallel to the plane or a vector is zero: the point stays and 0 signals that
    // there is no intersection.
    if (den == 0.0f) return 0.0f;
    float t = -dot(n, sub(l, {qx, qy, qz})) / den;
    V3 r = add(l, scale(dir, t));
    *x = r.x, *y = r.y, *z = r.z;
    // An intersection exactly at l would give 0 too, so a tiny value replaces it to keep 0
    // reserved for no intersection.
    return t == 0.0f ? 0.00001f : t;
}

void zu_math_projectpointtoplane(float* x, float* y, float* z, float qx, float qy, float qz, float nx, float ny,
                                 float nz)
{
    // The second line point is offset by the normal, which makes the line perpendicular to the
    // plane and the intersection the foot point.
    zu_math_projectlinetoplane(x, y, z, *x + nx, *y + ny, *z + nz, qx, qy, qz, nx, ny, nz);
}

// Each line runs from its a point through the given point, and both given points are replaced by
// the places where the lines come closest. Parallel lines have no single such pair, so the middle
// of each given stretch is used.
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
        // Here a1 and a2 are the starts and the given points the ends, so parameters at or beyond
        // 0 or 1 select those ends.
        segmentpair(a1, p1, a2, p2, s, t, &q1, &q2);
    } else {
        q1 = scale(add(p1, a1), 0.5f);
        q2 = scale(add(p2, a2), 0.5f);
    }
    *x1 = q1.x, *y1 = q1.y, *z1 = q1.z;
    *x2 = q2.x, *y2 = q2.y, *z2 = q2.z;
}
