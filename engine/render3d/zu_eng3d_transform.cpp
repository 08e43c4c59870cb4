// Point transforms, visibility tests and intersection tests (see zu_eng3d.h).
#include <initializer_list>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eng3d_screenbox.h"
#include "zu_math.h"

namespace {

// What a point operation applies to source point i before blending.
enum class Op { Rotate, Translate, Normal };

// Runs one point operation: camera[i] = op(source[i]), or moves camera[i]
// toward it by the weight; then projects when asked.
template <Op op, bool blend, bool project>
void transform(zu_teng3dtransform* t)
{
    // proj is needed only by the variants that project; the others accept it as null. A null array
    // or a count below 1 leaves everything untouched.
    if (!t || t->count < 1 || !t->source || !t->dest || (project && !t->proj)) return;
    const float* m = t->matrix.m;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m3 = m[3], m4 = m[4], m5 = m[5], m6 = m[6], m7 = m[7], m8 = m[8];
    // Normals are directions, so they are turned without being moved. Nothing rescales them, so a
    // matrix that scales also changes their length.
    const float tx = op == Op::Normal ? 0.0f : t->transx;
    const float ty = op == Op::Normal ? 0.0f : t->transy;
    const float tz = op == Op::Normal ? 0.0f : t->transz;
    const float w = t->weight;
    const float cx = t->centrex, cy = t->centrey, factor = ptr_teng3d.factor;
    // __restrict promises the compiler that the three arrays do not overlap. Passing the same
    // array as source and dest breaks that promise.
    const float* __restrict src = t->source;
    float* __restrict dst = t->dest;
    float* __restrict prj = t->proj;
    const int32_t n = t->count;
    for (int32_t i = 0; i < n; ++i, src += 3, dst += 3) {
        const float x = src[0], y = src[1], z = src[2];
        float X, Y, Z;
        if (op == Op::Translate) {
            X = x + tx;
            Y = y + ty;
            Z = z + tz;
        } else {
            X = m0 * x + m1 * y + m2 * z + tx;
            Y = m3 * x + m4 * y + m5 * z + ty;
            Z = m6 * x + m7 * y + m8 * z + tz;
        }
        // Blending reads dest before writing it, so dest must already hold valid points. Weight 0
        // keeps the old point and weight 1 replaces it; with old 10, new 20 and weight 0.25 the
        // result is 12.5.
        if (blend) {
            X = dst[0] + w * (X - dst[0]);
            Y = dst[1] + w * (Y - dst[1]);
            Z = dst[2] + w * (Z - dst[2]);
        }
        dst[0] = X;
        dst[1] = Y;
        dst[2] = Z;
        if (project) {
            // The depth is raised to 1 for the division only, which avoids a divide by zero or a
            // mirrored point behind the camera. The stored depth below stays unraised, so a point
            // at Z = -5 is scaled as if at 1 but still reads -5.
            const float k = 1.0f / ((Z < 1.0f ? 1.0f : Z) * factor);
            prj[0] = X * k + cx;
            prj[1] = Y * k + cy;
            prj[2] = Z;
            prj += 3;
        }
    }
}

// A point relative to the camera, turned by m when given.
struct Cam {
    // Camera-space coordinates when filled by tocamera. From boxcorner, x and y are screen
    // positions while z is still the camera-space depth.
    float x, y, z;
};

// The camera position is subtracted before the turn, so the matrix rotates about the camera and
// not about the world origin. A null matrix leaves the plain offset.
Cam tocamera(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y, float z)
{
    const float dx = x - camx, dy = y - camy, dz = z - camz;
    if (!m) return {dx, dy, dz};
    const float* c = m->m;
    return {c[0] * dx + c[1] * dy + c[2] * dz, c[3] * dx + c[4] * dy + c[5] * dz, c[6] * dx + c[7] * dy + c[8] * dz};
}

// The scale of the projection at a depth (raised to 1.0).
float scaleat(float depth) { return 1.0f / ((depth < 1.0f ? 1.0f : depth) * ptr_teng3d.factor); }

// A box corner on the screen: projected at its own depth with a matrix,
// taken as a screen offset without one.
Cam boxcorner(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y, float z)
{
    const Cam c = tocamera(m, camx, camy, camz, x, y, z);
    // Without a matrix there is no perspective: x and y count as screen units and are only shifted
    // to the screen centre, whatever the depth.
    if (!m) return {c.x + ptr_teng3d.centrex, c.y + ptr_teng3d.centrey, c.z};
    const float k = scaleat(c.z);
    return {c.x * k + ptr_teng3d.centrex, c.y * k + ptr_teng3d.centrey, c.z};
}

// Calls f once for each sign combination of the half sizes. Bit 2 of i picks the x side, bit 1 the
// y side and bit 0 the z side, so i = 5 gives (x + hx, y - hy, z + hz).
template <class F>
void eachcorner(float x, float y, float z, float hx, float hy, float hz, F f)
{
    for (int32_t i = 0; i < 8; ++i)
        f(x + ((i & 4) ? hx : -hx), y + ((i & 2) ? hy : -hy), z + ((i & 1) ? hz : -hz));
}

float length3(float x, float y, float z) { return zu_driver_sqrt(x * x + y * y + z * z); }

}  // namespace

// ---------------------------------------------------------------- point operations

void zu_eng3d_rotatepts2d(zu_teng3dtransform* t) { transform<Op::Rotate, false, true>(t); }
// The fix variants add the translation only and never apply the matrix, although transform still
// reads its nine values.
void zu_eng3d_rotatepts2dfix(zu_teng3dtransform* t) { transform<Op::Translate, false, true>(t); }
void zu_eng3d_rotateblendpts2d(zu_teng3dtransform* t) { transform<Op::Rotate, true, true>(t); }
void zu_eng3d_rotateblendpts2dfix(zu_teng3dtransform* t) { transform<Op::Translate, true, true>(t); }
void zu_eng3d_rotatepts3d(zu_teng3dtransform* t) { transform<Op::Rotate, false, false>(t); }
void zu_eng3d_rotatepts3dfix(zu_teng3dtransform* t) { transform<Op::Translate, false, false>(t); }
void zu_eng3d_rotateblendpts3d(zu_teng3dtransform* t) { transform<Op::Rotate, true, false>(t); }
void zu_eng3d_rotateblendpts3dfix(zu_teng3dtransform* t) { transform<Op::Translate, true, false>(t); }
void zu_eng3d_rotatenorm3d(zu_teng3dtransform* t) { transform<Op::Normal, false, false>(t); }
void zu_eng3d_rotateblendnorm3d(zu_teng3dtransform* t) { transform<Op::Normal, true, false>(t); }

// Here source is the output, while dest and proj are the two shapes being mixed. Morph 0 gives
// dest and morph 1 gives proj; values outside that range extrapolate.
void zu_eng3d_morph3d(zu_teng3dtransform* t)
{
    if (!t || t->count < 1 || !t->source || !t->dest || !t->proj) return;
    const float f = t->morph;
    for (int32_t i = 0; i < 3 * t->count; ++i) t->source[i] = t->dest[i] + f * (t->proj[i] - t->dest[i]);
}

// ---------------------------------------------------------------- visibility

void zu_eng3d_getspherevisibilitymin(const zu_tmatrix* m, float* x, float* y, float* z, float* radius, float camx,
                                     float camy, float camz)
{
    if (!x || !y || !z || !radius) return;
    // The position and radius arguments are both input and output: world values come in, screen
    // position, camera depth and screen radius go out. All of them must be read before the first
    // is overwritten.
    const Cam c = tocamera(m, camx, camy, camz, *x, *y, *z);
    const float k = scaleat(c.z);
    *x = c.x * k + ptr_teng3d.centrex;
    *y = c.y * k + ptr_teng3d.centrey;
    *z = c.z;
    *radius = (c.x + *radius) * k - c.x * k;
}

// Gives a wider radius than the min form: the larger of the radii projected at the sphere's near
// and far depths, plus the distance the projected centre moves between its own depth and the far
// one. With factor 1, camera-space centre (30, 0, 10) and radius 5, the near radius is 1, the
// centre moves from 3 to 2, and the result is 2.
void zu_eng3d_getspherevisibilitymax(const zu_tmatrix* m, float* x, float* y, float* z, float* radius, float camx,
                                     float camy, float camz)
{
    if (!x || !y || !z || !radius) return;
    const float r = *radius;
    const Cam c = tocamera(m, camx, camy, camz, *x, *y, *z);
    const float kc = scaleat(c.z), kn = scaleat(c.z - r), kf = scaleat(c.z + r);
    const float rn = (c.x + r) * kn - c.x * kn;
    const float rf = (c.x + r) * kf - c.x * kf;
    const float dx = c.x * kf - c.x * kc, dy = c.y * kf - c.y * kc;
    const float shift = zu_driver_sqrt(dx * dx + dy * dy);
    *x = c.x * kc + ptr_teng3d.centrex;
    *y = c.y * kc + ptr_teng3d.centrey;
    *z = c.z;
    *radius = (rn > rf ? rn : rf) + shift;
}

int32_t zu_eng3d_checkspherevisibility(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y,
                                       float z, float radius)
{
    const zu_teng3d& e = ptr_teng3d;
    const Cam c = tocamera(m, camx, camy, camz, x, y, z);
    // The rejection test below scales at half a radius behind the centre, while the clip flags
    // further down use the sphere's nearest depth, where it appears largest.
    const float km = scaleat(c.z + radius / 2.0f);
    if (c.z + radius < 1.0f) return 0;
    int32_t flags = ZU_ENG3D_VISIBLE;
    // A sphere reaching nearer than depth 1 is still visible but needs depth clipping: at depth 5
    // with radius 4.5 its front lies at 0.5, so the flag is set.
    if (c.z - radius < 1.0f) flags |= ZU_ENG3D_CLIPZ;
    if (c.z - radius > e.ffar) return 0;
    if (c.z + radius > e.ffar) flags |= ZU_ENG3D_CLIPZ;
    const float xmax = static_cast<float>(e.xmax), ymax = static_cast<float>(e.ymax);
    const float sx = c.x * km + e.centrex, sy = c.y * km + e.centrey;
    const float rr = (c.x + radius) * km - c.x * km;
    // The comparisons are strict, so a sphere that just touches an edge of the view is kept.
    if (sx + rr < e.fxmin || sx - rr > xmax || sy + rr < e.fymin || sy - rr > ymax) return 0;
    const float kn = scaleat(c.z - radius);
    const float nx = c.x * kn + e.centrex, ny = c.y * kn + e.centrey;
    const float rn = (c.x + radius) * kn - c.x * kn;
    if (nx - rn < e.fxmin || nx + rn > xmax) flags |= ZU_ENG3D_CLIPX;
    if (ny - rn < e.fymin || ny + rn > ymax) flags |= ZU_ENG3D_CLIPY;
    return flags;
}

void zu_eng3d_getboxvisibilitymax(const zu_tmatrix* m, float* xmin, float* xmax, float* ymin, float* ymax,
                                  float* zmin, float* zmax, float camx, float camy, float camz, float x, float y,
                                  float z, float hx, float hy, float hz)
{
    // The first corner seeds both ends of each range, so no artificial starting limits are needed.
    // Corners nearer than depth 1 are projected as if at 1, yet zmin and zmax report their real
    // depth.
    bool first = true;
    float lx = 0, hxs = 0, ly = 0, hys = 0, lz = 0, hzs = 0;
    eachcorner(x, y, z, hx, hy, hz, [&](float px, float py, float pz) {
        const Cam s = boxcorner(m, camx, camy, camz, px, py, pz);
        if (first) {
            lx = hxs = s.x;
            ly = hys = s.y;
            lz = hzs = s.z;
            first = false;
            return;
        }
        if (s.x < lx) lx = s.x;
        if (s.x > hxs) hxs = s.x;
        if (s.y < ly) ly = s.y;
        if (s.y > hys) hys = s.y;
        if (s.z < lz) lz = s.z;
        if (s.z > hzs) hzs = s.z;
    });
    // Each output is optional; a null pointer skips that value.
    if (xmin) *xmin = lx;
    if (xmax) *xmax = hxs;
    if (ymin) *ymin = ly;
    if (ymax) *ymax = hys;
    if (zmin) *zmin = lz;
    if (zmax) *zmax = hzs;
}

// Finds the inner extent: on each side of the projected centre it keeps the corner closest to it,
// where the max form keeps the farthest. With the centre at x = 100 and corners at 90, 95, 104 and
// 110, the result is 95 to 104.
void zu_eng3d_getboxvisibilitymin(const zu_tmatrix* m, float* xmin, float* xmax, float* ymin, float* ymax,
                                  float* zmin, float* zmax, float camx, float camy, float camz, float x, float y,
                                  float z, float hx, float hy, float hz)
{
    const Cam centre = boxcorner(m, camx, camy, camz, x, y, z);
    const float cx = centre.x, cy = centre.y, cz = centre.z;
    // Start limits far outside the box, which corners then pull inwards. With a half size of 0 the
    // limit already equals the centre, so no corner can improve it and the centre is used.
    float left = cx - 65536.0f * hx, right = cx + 65536.0f * hx;
    float top = cy - 65536.0f * hy, bottom = cy + 65536.0f * hy;
    float nearz = cz - 65536.0f * hz, farz = cz + 65536.0f * hz;
    float nearest = cz;
    int32_t mask = 0;
    eachcorner(x, y, z, hx, hy, hz, [&](float px, float py, float pz) {
        const Cam s = boxcorner(m, camx, camy, camz, px, py, pz);
        // Corners nearer than depth 1 have no true projection, so they do not shape the extent;
        // only the smallest such depth is remembered.
        if (s.z >= 1.0f) {
            // The comma keeps the mask update in the same branch as the assignment. Each bit
            // records that one side was really set by a corner.
            if (s.x <= cx && s.x > left) left = s.x, mask |= 1;
            else if (s.x >= cx && s.x < right) right = s.x, mask |= 2;
            if (s.y <= cy && s.y > top) top = s.y, mask |= 4;
            else if (s.y >= cy && s.y < bottom) bottom = s.y, mask |= 8;
            if (s.z <= cz && s.z > nearz) nearz = s.z, mask |= 16;
            else if (s.z >= cz && s.z < farz) farz = s.z, mask |= 32;
        } else if (s.z < nearest) {
            nearest = s.z;
        }
    });
    // A side that no corner set still holds its far start limit, so it falls back to the centre.
    if (!(mask & 1)) left = cx;
    if (!(mask & 2)) right = cx;
    if (!(mask & 4)) top = cy;
    if (!(mask & 8)) bottom = cy;
    if (!(mask & 16)) nearz = cz;
    if (!(mask & 32)) farz = cz;
    // If the centre or a corner lies nearer than depth 1, the whole extent collapses to the centre
    // point at the nearest depth. The negated comparison also catches a NaN depth.
    if (!(nearest >= 1.0f)) left = right = cx, top = bottom = cy, nearz = farz = nearest;
    if (xmin) *xmin = left;
    if (xmax) *xmax = right;
    if (ymin) *ymin = top;
    if (ymax) *ymax = bottom;
    if (zmin) *zmin = nearz;
    if (zmax) *zmax = farz;
}

int32_t zu_eng3d_checkboxvisibility(const zu_tmatrix* m, float camx, float camy, float camz, float x, float y,
                                    float z, float hx, float hy, float hz)
{
    zu_teng3dscreenbox b;
    zu_eng3d_getboxvisibilitymax(m, &b.xmin, &b.xmax, &b.ymin, &b.ymax, &b.zmin, &b.zmax, camx, camy, camz, x, y, z,
                                 hx, hy, hz);
    return zu_eng3d_checkscreenboxvisibility(&b);
}

int32_t zu_eng3d_checkscreenboxvisibility(const zu_teng3dscreenbox* b)
{
    const zu_teng3d& e = ptr_teng3d;
    // The box pointer is read without a null check, so callers must pass a valid one.
    const float xmin = b->xmin, xmax = b->xmax, ymin = b->ymin, ymax = b->ymax, zmin = b->zmin, zmax = b->zmax;
    if (zmax < 1.0f) return 0;
    int32_t flags = ZU_ENG3D_VISIBLE;
    if (zmin < 1.0f) flags |= ZU_ENG3D_CLIPZ;
    if (zmin > e.ffar) return 0;
    if (zmax > e.ffar) flags |= ZU_ENG3D_CLIPZ;
    const float cxmax = static_cast<float>(e.xmax), cymax = static_cast<float>(e.ymax);
    // Rejection comes before the side flags, so those flags describe only boxes that overlap the
    // view. For a view from 0 to 639, a box spanning 600 to 700 is kept and gets the x clip flag.
    if (xmax < e.fxmin || xmin > cxmax || ymax < e.fymin || ymin > cymax) return 0;
    if (xmax > cxmax || xmin < e.fxmin) flags |= ZU_ENG3D_CLIPX;
    if (ymin < e.fymin || ymax > cymax) flags |= ZU_ENG3D_CLIPY;
    return flags;
}

// ---------------------------------------------------------------- intersections

int32_t zu_eng3d_checkspheretosphereintersection(float x1, float y1, float z1, float r1, float x2, float y2,
                                                 float z2, float r2)
{
    // Returns 0 when apart, 2 when the first sphere lies wholly inside the second, 3 for the
    // reverse and 1 for any other contact. With radii 2 and 10 at distance 5, 10 > 5 + 2 gives 2.
    // Identical spheres give 1, as containment is strict.
    const float d = length3(x2 - x1, y2 - y1, z2 - z1);
    if (d > r1 + r2) return 0;
    if (r2 > d + r1) return 2;
    if (r1 > d + r2) return 3;
    return 1;
}

int32_t zu_eng3d_checkspheretoboxintersection(float x, float y, float z, float radius, float bx, float by, float bz,
                                              float hx, float hy, float hz)
{
    // Cheap rejection first: if the sphere misses the sphere around the box's corners, the edge
    // distances need not be computed.
    if (length3(bx - x, by - y, bz - z) > radius + length3(hx, hy, hz)) return 0;
    auto near = [&](float ax, float ay, float az, float cx, float cy, float cz) {
        return zu_math_getdistpointsegment(x, y, z, ax, ay, az, cx, cy, cz) < radius;
    };
    // The four edges of each z face, then the vertical edges.
    const float xs[4] = {bx + hx, bx - hx, bx - hx, bx + hx};
    const float ys[4] = {by + hy, by + hy, by - hy, by - hy};
    for (float zf : {bz + hz, bz - hz})
        for (int32_t i = 0; i < 4; ++i) {
            // The mask wraps the last corner back to the first, closing the rectangle.
            const int32_t j = (i + 1) & 3;
            if (near(xs[i], ys[i], zf, xs[j], ys[j], zf)) return 1;
        }
    if (hz > 0.0f)
        for (int32_t i = 0; i < 3; ++i)
            if (near(xs[i], ys[i], bz + hz, xs[i], ys[i], bz - hz)) return 1;
    // With no edge close enough, the sphere may still cut a face, enclose the box or lie inside
    // it. It is tested as a cube of half size radius, so 2 means that this cube is inside the box
    // and 3 that the box is inside the cube.
    return zu_eng3d_checkboxtoboxintersection(x, y, z, radius, radius, radius, bx, by, bz, hx, hy, hz);
}

int32_t zu_eng3d_checkboxtoboxintersection(float ax, float ay, float az, float ahx, float ahy, float ahz, float bx,
                                           float by, float bz, float bhx, float bhy, float bhz)
{
    // When both boxes are flat in z, the test is done in x and y only and their z positions are
    // ignored.
    const int32_t axes = (ahz > 0.0f || bhz > 0.0f) ? 3 : 2;
    const float a[3] = {ax, ay, az}, ah[3] = {ahx, ahy, ahz}, b[3] = {bx, by, bz}, bh[3] = {bhx, bhy, bhz};
    bool ainside = true, binside = true;
    for (int32_t i = 0; i < axes; ++i) {
        // A gap on a single axis separates the boxes; touching sides count as contact.
        if (a[i] + ah[i] < b[i] - bh[i] || a[i] - ah[i] > b[i] + bh[i]) return 0;
        // Containment must hold strictly on each tested axis, so boxes sharing a side plane give
        // 1. Half size 1 within half size 3 at the same centre gives -1 > -3 and 1 < 3, which
        // keeps ainside true.
        if (!(a[i] - ah[i] > b[i] - bh[i] && a[i] + ah[i] < b[i] + bh[i])) ainside = false;
        if (!(a[i] - ah[i] < b[i] - bh[i] && a[i] + ah[i] > b[i] + bh[i])) binside = false;
    }
    if (ainside) return 2;
    if (binside) return 3;
    return 1;
}
