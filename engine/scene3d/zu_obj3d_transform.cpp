// Mesh object transforms (see zu_obj3d_transform.h).
#include "zu_obj3d_transform.h"

#include <cstring>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_mem.h"

namespace {

// Carries a mesh object through the geometry steps of a frame and rebuilds its normals. The point
// and normal transforms pack the object's arrays, matrix and camera-space pivot into a parameter
// block and leave the arithmetic to a renderer routine picked by the sprite flag. The morph step
// overwrites the source points and normals, so it has to run before the transforms that read them.
// The sphere test and the transforms use the matrix and pivot stored in the object, which must be
// current by then. Normal building takes the pose as a parameter, so one routine serves the source
// points and the morph targets.
constexpr const char* kObj3dTransformSource = "zu_obj3d";
constexpr int32_t kObj3dTransformVec = 3 * static_cast<int32_t>(sizeof(float));

// The block of the point and normal operations: the object's matrix and
// camera-space pivot, the renderer's projection centre.
zu_teng3dtransform block(zu_tobj3d* o, float* source, float* dest, float* proj, int32_t count, float weight)
{
    // Value-initialised, so the morph field, which is not set here, reaches the routines as zero.
    zu_teng3dtransform t{};
    t.source = source;
    t.dest = dest;
    t.proj = proj;
    t.matrix = o->matrix;
    t.count = count;
    t.transx = o->destposx;
    t.transy = o->destposy;
    t.transz = o->destposz;
    t.centrex = ptr_teng3d.centrex;
    t.centrey = ptr_teng3d.centrey;
    // The same depth of 1 is the near limit in zu_obj3d_checksphere; keep the two equal, or the
    // clip flags and the transform disagree about the near plane.
    t.znear = 1.0f;
    t.weight = weight;
    return t;
}

void points(zu_tobj3d* o, bool project, float weight, void (*rotate)(zu_teng3dtransform*),
            void (*move)(zu_teng3dtransform*))
{
    zu_teng3dtransform t = block(o, o->point, o->destpoint, project ? o->projpoint : nullptr, o->nbpoint, weight);
    ((o->flag & ZU_OBJ3D_SPRITE) ? move : rotate)(&t);
}

void normals(zu_tobj3d* o, float weight, void (*rotate)(zu_teng3dtransform*))
{
    // A sprite is not rotated, so its normals are copied as they stand and the blend weight has no
    // effect on them.
    if (o->flag & ZU_OBJ3D_SPRITE) {
        if (o->normal && o->destnormal && o->nbnormal > 0)
            std::memcpy(o->destnormal, o->normal, static_cast<size_t>(o->nbnormal) * kObj3dTransformVec);
        return;
    }
    zu_teng3dtransform t = block(o, o->normal, o->destnormal, nullptr, o->nbnormal, weight);
    rotate(&t);
}

// Blends cells a and b of a morph list (count rows each, targets found at
// multiples of the point count) into out; nothing when a cell is missing.
void blend(float* out, const float* list, int32_t cells, int32_t n, uint32_t a, uint32_t b, int32_t count, float w)
{
    // Callers pass a <= b, so checking the end of target b covers both. With n = 100, b = 3 and
    // count = 100 the list needs 400 cells; at 399 nothing is blended. The sum is 64-bit so large
    // counts cannot wrap past the test.
    const uint64_t need = static_cast<uint64_t>(b) * static_cast<uint64_t>(n) + static_cast<uint64_t>(count);
    if (!out || !list || count < 1 || need > static_cast<uint64_t>(cells)) return;
    zu_teng3dtransform t{};
    // The block's fields change roles for a morph: source carries the output, dest and proj the
    // two targets. The casts are there because these fields are not const; the list is input only.
    t.source = out;
    t.dest = const_cast<float*>(list) + static_cast<size_t>(a) * static_cast<size_t>(n) * 3;
    t.proj = const_cast<float*>(list) + static_cast<size_t>(b) * static_cast<size_t>(n) * 3;
    t.count = count;
    t.morph = w;
    zu_eng3d_morph3d(&t);
}

// Adds the fan triangle (0, b, c) of face g to sum, corner positions taken
// from the rows of pts (pts + 3 x point) plus the object's position.
void addtriangle(const zu_tobj3d* o, const float* pts, const zu_tobj3dface& g, int32_t b, int32_t c, float* sum)
{
    float v[3][3];
    const int32_t k[3] = {0, b, c};
    for (int32_t i = 0; i < 3; ++i) {
        const float* p = pts + 3 * static_cast<size_t>(o->corner[g.firstcorner + static_cast<uint32_t>(k[i])].point);
        // All three corners get the same offset, so the edges between them, and with them the
        // direction of the normal, stay the same apart from rounding.
        v[i][0] = p[0] + o->posx, v[i][1] = p[1] + o->posy, v[i][2] = p[2] + o->posz;
    }
    float n[3];
    zu_math_getcrossproduct(&n[0], &n[1], &n[2], v[0][0], v[0][1], v[0][2], v[1][0], v[1][1], v[1][2], v[2][0],
                            v[2][1], v[2][2]);
    sum[0] += n[0], sum[1] += n[1], sum[2] += n[2];
}

// The normals of one pose (pts: nbpoint rows) into out (nbpoint rows). Each
// point's sum takes its faces in order and their corners in order, as a
// search over the faces for every point would, in one pass.
void buildnormals(const zu_tobj3d* o, const float* pts, float* out)
{
    const int32_t np = o->nbpoint;
    std::memset(out, 0, static_cast<size_t>(np) * kObj3dTransformVec);
    for (int32_t f = 0; f < o->nbface; ++f) {
        const zu_tobj3dface& g = o->face[f];
        const int32_t n = g.nbcorner;
        // The corner range is added up in 64 bits, so a huge firstcorner cannot wrap round and
        // pass as valid.
        if (n < 3 || static_cast<uint64_t>(g.firstcorner) + static_cast<uint64_t>(n) >
                         static_cast<uint64_t>(o->nbcorner))
            continue;
        // The corners are all checked before any sum is touched; otherwise a face with a bad last
        // corner would already have added to its earlier points.
        bool valid = true;
        for (int32_t i = 0; i < n && valid; ++i)
            valid = o->corner[g.firstcorner + static_cast<uint32_t>(i)].point < static_cast<uint32_t>(np);
        if (!valid) continue;
        // Each corner collects just the fan triangles it belongs to. In a quad the fan is (0,1,2)
        // and (0,2,3): corners 0 and 2 take both, corner 1 the first and corner 3 the second. The
        // last corner needs its own branch because i + 1 would lie outside the face.
        for (int32_t i = 0; i < n; ++i) {
            float* sum = out + 3 * static_cast<size_t>(o->corner[g.firstcorner + static_cast<uint32_t>(i)].point);
            if (i == 0) {
                for (int32_t j = 2; j < n; ++j) addtriangle(o, pts, g, j - 1, j, sum);
            } else if (i == 1) {
                addtriangle(o, pts, g, 1, 2, sum);
            } else if (i == n - 1) {
                addtriangle(o, pts, g, n - 2, n - 1, sum);
            } else {
                addtriangle(o, pts, g, i - 1, i, sum);
                addtriangle(o, pts, g, i, i + 1, sum);
            }
        }
    }
    for (int32_t p = 0; p < np; ++p) {
        float* v = out + 3 * static_cast<size_t>(p);
        zu_math_normalizevector(&v[0], &v[1], &v[2]);
        // After normalising, the length is about 1 or about 0, so 0.5 separates the two despite
        // rounding. Points used by no valid face also end up with this default.
        if (zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 0.5f) v[0] = 0.0f, v[1] = -1.0f, v[2] = 0.0f;
    }
}

}  // namespace

// ---------------------------------------------------------------- sphere test

int32_t zu_obj3d_checksphere(zu_tscn3d*, zu_tobj3d* o)
{
    const zu_teng3d& e = ptr_teng3d;
    const float* m = o->matrix.m;
    const float sx0 = o->sphposx, sy0 = o->sphposy, sz0 = o->sphposz, r = o->sphradius;
    const float qx = m[0] * sx0 + m[1] * sy0 + m[2] * sz0 + o->destposx;
    const float qy = m[3] * sx0 + m[4] * sy0 + m[5] * sz0 + o->destposy;
    const float qz = m[6] * sx0 + m[7] * sy0 + m[8] * sz0 + o->destposz;

    // Size and distance are judged half a radius behind the centre: with qz = 960 and r = 100 mid
    // is 1010, so a limit of 1000 already hides the object.
    const float mid = qz + r / 2.0f;
    const float z1 = mid < 1.0f ? 1.0f : mid;
    const float s = 1.0f / (z1 * e.factor);
    const float radius = r * s;
    const float cx = qx * s + e.centrex, cy = qy * s + e.centrey;

    int32_t zlimit = o->zlimit;
    // A limit of 16 or less means no limit for ordinary objects, but 16384 for level-of-detail
    // ones, which are also dropped below a projected radius of 4.
    if (o->flag & ZU_OBJ3D_LOD) {
        if (zlimit <= 16) zlimit = 16384;
        if (radius < 4.0f) return -1;
    }
    if (zlimit > 16 && mid > static_cast<float>(zlimit)) return -1;

    // The rejections above return before this line and leave the old clip flags in place, so the
    // flags describe the current view only when the result is 0.
    o->flag &= ~(ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY | ZU_OBJ3D_CLIPZ);
    if (qz + r <= 1.0f) return -1;
    if (qz - r <= 1.0f) o->flag |= ZU_OBJ3D_CLIPZ;
    const float far = e.ffar;
    if (qz - r >= far) return -1;
    if (qz + r >= far) o->flag |= ZU_OBJ3D_CLIPZ;

    const float xmax = e.fxmax1 - 1.0f, ymax = e.fymax1 - 1.0f;
    if (cx + radius < e.fxmin || cx - radius > xmax || cy + radius < e.fymin || cy - radius > ymax) return -1;

    // The edge flags use the sphere's nearest depth, where the projection scale is largest, so
    // they are set earlier than the mid-depth outline would set them.
    const float near = qz - r;
    const float z2 = near < 1.0f ? 1.0f : near;
    const float s2 = 1.0f / (z2 * e.factor);
    const float r2 = r * s2;
    const float nx = qx * s2 + e.centrex, ny = qy * s2 + e.centrey;
    if (nx - r2 < e.fxmin || nx + r2 > xmax) o->flag |= ZU_OBJ3D_CLIPX;
    if (ny - r2 < e.fymin || ny + r2 > ymax) o->flag |= ZU_OBJ3D_CLIPY;
    return 0;
}

// ---------------------------------------------------------------- points and normals

void zu_obj3d_rotatepts2d(zu_tobj3d* o) { points(o, true, 0.0f, zu_eng3d_rotatepts2d, zu_eng3d_rotatepts2dfix); }

void zu_obj3d_rotateblendpts2d(zu_tobj3d* o, float weight)
{
    points(o, true, weight, zu_eng3d_rotateblendpts2d, zu_eng3d_rotateblendpts2dfix);
}

void zu_obj3d_rotatepts3d(zu_tobj3d* o) { points(o, false, 0.0f, zu_eng3d_rotatepts3d, zu_eng3d_rotatepts3dfix); }

void zu_obj3d_rotateblendpts3d(zu_tobj3d* o, float weight)
{
    points(o, false, weight, zu_eng3d_rotateblendpts3d, zu_eng3d_rotateblendpts3dfix);
}

void zu_obj3d_rotatenormpts(zu_tobj3d* o) { normals(o, 0.0f, zu_eng3d_rotatenorm3d); }

void zu_obj3d_rotateblendnormpts(zu_tobj3d* o, float weight) { normals(o, weight, zu_eng3d_rotateblendnorm3d); }

// ---------------------------------------------------------------- morph

void zu_obj3d_morph(zu_tscn3d* scene, zu_tobj3d* o)
{
    const int32_t n = o->nbmorph;
    if (n <= 0) return;
    if (!scene) scene = o->scene;
    const uint32_t speed = scene ? static_cast<uint32_t>(scene->morphspeed) : 0u;
    const uint32_t counter = scene ? scene->counter : 0u;
    // Counter times speed is read as 16.16 fixed point: the top half selects the target, the next
    // eight bits give the weight. With speed 256 and both counters at 300 the product is 76800, so
    // the target step is 1 and w is 44/256. The weight never reaches 1.
    const float w = static_cast<float>(((counter * speed) >> 8) & 255u) / 256.0f;
    uint32_t a = 0, b = 0;
    // The modulus n - 1 keeps b within the last target and would be zero for a single target,
    // which is therefore blended with itself. The cycle jumps back to target 0 without a blend
    // from the last one.
    if (n > 1) {
        a = ((o->animcounter * speed) >> 16) % static_cast<uint32_t>(n - 1);
        b = a + 1;
    }
    blend(o->point, o->morphpoint, o->nbmorphpoint, o->nbpoint, a, b, o->nbpoint, w);
    // Normal targets are also spaced by the point count; only the number of rows blended comes
    // from nbnormal.
    if (o->nbnormal > 0) blend(o->normal, o->morphnormal, o->nbmorphnormal, o->nbpoint, a, b, o->nbnormal, w);
}

// ---------------------------------------------------------------- normals

void zu_obj3d_makenormpts(zu_tobj3d* o)
{
    if (!o || o->nbpoint <= 0 || !o->point) return;
    // The old normals go first, so a failed allocation below leaves the object without normals
    // rather than with outdated ones.
    zu_array_freedebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kObj3dTransformSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kObj3dTransformSource, __LINE__);
    const int32_t np = o->nbpoint;
    if (!zu_array_createdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kObj3dTransformVec, np,
                              kObj3dTransformSource, __LINE__))
        return;
    buildnormals(o, o->point, o->normal);

    const int32_t targets = o->nbmorph;
    if (targets <= 0) return;
    // Computed in 64 bits because the product can exceed the 32-bit count that the array call
    // takes.
    const int64_t cells = static_cast<int64_t>(targets) * np;
    if (cells > INT32_MAX || cells > o->nbmorphpoint || !o->morphpoint) return;
    if (!zu_array_createdebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kObj3dTransformVec,
                              static_cast<int32_t>(cells), kObj3dTransformSource, __LINE__))
        return;
    for (int32_t t = 0; t < targets; ++t)
        buildnormals(o, o->morphpoint + 3 * static_cast<size_t>(t) * static_cast<size_t>(np),
                     o->morphnormal + 3 * static_cast<size_t>(t) * static_cast<size_t>(np));
}

void zu_obj3d_deletenormpts(zu_tobj3d* o)
{
    if (!o) return;
    // The destination buffer has no count of its own, so it is freed directly and its pointer
    // cleared by hand; a stale pointer would be written to by the next normal transform.
    zu_mem_deallocdebug(o->destnormal, kObj3dTransformSource, __LINE__);
    o->destnormal = nullptr;
    zu_array_freedebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kObj3dTransformSource, __LINE__);
    zu_array_freedebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kObj3dTransformSource, __LINE__);
}
