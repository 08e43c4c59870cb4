// How the octree sees a mesh object's faces (see zu_scn3d_octreecallback.h).
#include "zu_scn3d_octreecallback.h"

#include <algorithm>
#include <cmath>

#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_obj3d.h"
#include "zu_octree_build.h"

namespace {

constexpr const char* kScn3dOctreecallbackSource = "zu_scn3d";

// The box of face f's points (pivot added), false when the face has no
// point or names a corner or point outside the object.
bool scn3d_octreecallback_facebox(const zu_tobj3d* o, int32_t f, float lo[3], float hi[3])
{
    if (!o || f < 0 || f >= o->nbface || !o->face) return false;
    const zu_tobj3dface& face = o->face[f];
    const int64_t first = face.firstcorner;
    if (face.nbcorner == 0 || first + face.nbcorner > o->nbcorner || !o->corner || !o->point) return false;
    const float pivot[3] = {o->posx, o->posy, o->posz};
    for (int32_t k = 0; k < face.nbcorner; ++k) {
        const uint32_t p = o->corner[first + k].point;
        if (p >= uint32_t(std::max(o->nbpoint, 0))) return false;
        for (int a = 0; a < 3; ++a) {
            const float q = o->point[size_t(p) * 3 + size_t(a)] + pivot[a];
            lo[a] = k == 0 ? q : std::min(lo[a], q);
            hi[a] = k == 0 ? q : std::max(hi[a], q);
        }
    }
    return true;
}

// The extents of a point box about c when it lies inside the box (c, h).
bool scn3d_octreecallback_inside(const float lo[3], const float hi[3], const float c[3], const float h[3], float d[3])
{
    for (int a = 0; a < 3; ++a) {
        // The distance is monotone in the coordinate: the box's ends are the farthest points.
        d[a] = std::max(std::fabs(lo[a] - c[a]), std::fabs(hi[a] - c[a]));
        if (!(d[a] <= h[a])) return false;
    }
    return true;
}

float scn3d_octreecallback_length3(const float v[3]) { return zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void* scn3d_octreecallback_answer(zu_tobj3d* o, int32_t f, const float d[3], float* outx, float* outy, float* outz,
                                  float* outradius, int32_t* index)
{
    *outx = d[0];
    *outy = d[1];
    *outz = d[2];
    *outradius = scn3d_octreecallback_length3(d);
    *index = f;
    return &o->face[f];
}

// Modes 1 and 2, shared by both callbacks.
void* describe(zu_tobj3d* o, int32_t mode, int32_t f, float* outx, float* outy, float* outz, float* outradius)
{
    float lo[3], hi[3];
    if (!scn3d_octreecallback_facebox(o, f, lo, hi)) return nullptr;
    float v[3];
    for (int a = 0; a < 3; ++a) v[a] = mode == 1 ? (lo[a] + hi[a]) * 0.5f : (hi[a] - lo[a]) * 0.5f;
    if (outx) *outx = v[0];
    if (outy) *outy = v[1];
    if (outz) *outz = v[2];
    if (mode == 2 && outradius) *outradius = scn3d_octreecallback_length3(v);
    return &o->face[f];
}

}  // namespace

void* zu_scn3d_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                    void* object, int32_t mode, float x, float y, float z)
{
    auto* o = static_cast<zu_tobj3d*>(object);
    if (!o || !outradius || !outx || !outy || !outz || !index) return nullptr;
    if (mode == 1 || mode == 2) return describe(o, mode, *index, outx, outy, outz, outradius);
    if (mode != 0) return nullptr;
    const float c[3] = {x, y, z}, h[3] = {*outx, *outy, *outz};
    for (int32_t f = std::max(*index, 0); f < o->nbface; ++f) {
        float lo[3], hi[3], d[3];
        if (scn3d_octreecallback_facebox(o, f, lo, hi) && scn3d_octreecallback_inside(lo, hi, c, h, d))
            return scn3d_octreecallback_answer(o, f, d, outx, outy, outz, outradius, index);
    }
    return nullptr;
}

void* zu_scn3d_updateoctreecallback(int32_t n, void* object)
{
    auto* o = static_cast<zu_tobj3d*>(object);
    if (!o || !o->face || n < 0 || n >= o->nbface) return nullptr;
    return &o->face[n];
}

// A segment tree over the faces in face order. Each tree node keeps, per
// axis, the largest low end and the smallest high end of its faces' boxes: a
// face lies inside a box only if its low end is not left of the box and its
// high end not right of it, so a node whose largest low end is left of the
// box (or smallest high end right of it) holds none. The search goes left
// first, so it finds the first face from the number asked.
struct zu_tscn3doctreeindex {
    zu_tobj3d* object;
    int32_t nbface;
    int32_t leaves;                 // a power of two >= nbface
    float* lo;        // per face, 3 floats
    float* hi;
    float* maxlo;     // per tree node (1-based heap), 3 floats
    float* minhi;
    uint8_t* valid;   // per face
    zu_toctreeitemboxes boxes;  // the same rows for the builder (mode 3)
    // The tree nodes are filled on the first search: a builder that takes
    // the boxes (mode 3) never searches.
    bool searchable;
};

namespace {

// The tree nodes' ends from the faces' (leaves without a valid face keep
// -INFINITY and INFINITY, which no box test passes).
void scn3d_octreecallback_filltree(zu_tscn3doctreeindex* x)
{
    const int32_t leaves = x->leaves;
    std::fill(x->maxlo, x->maxlo + size_t(leaves) * 6, -INFINITY);
    std::fill(x->minhi, x->minhi + size_t(leaves) * 6, INFINITY);
    for (int32_t f = 0; f < x->nbface; ++f) {
        if (!x->valid[size_t(f)]) continue;
        const size_t leaf = size_t(leaves + f);
        for (size_t a = 0; a < 3; ++a) {
            x->maxlo[leaf * 3 + a] = x->lo[size_t(f) * 3 + a];
            x->minhi[leaf * 3 + a] = x->hi[size_t(f) * 3 + a];
        }
    }
    for (size_t n = size_t(leaves) - 1; n >= 1; --n)
        for (size_t a = 0; a < 3; ++a) {
            x->maxlo[n * 3 + a] = std::max(x->maxlo[2 * n * 3 + a], x->maxlo[(2 * n + 1) * 3 + a]);
            x->minhi[n * 3 + a] = std::min(x->minhi[2 * n * 3 + a], x->minhi[(2 * n + 1) * 3 + a]);
        }
    x->searchable = true;
}

}  // namespace

zu_tscn3doctreeindex* zu_scn3d_newoctreeindex(zu_tobj3d* object)
{
    if (!object) return nullptr;
    // One block from the engine's heap: the record, then the face and tree
    // rows. Refused when it would not fit in one allocation.
    const int64_t nbface = std::max(object->nbface, 0);
    int64_t leaves = 1;
    while (leaves < nbface) leaves *= 2;
    const int64_t bytes = int64_t(sizeof(zu_tscn3doctreeindex)) + (nbface * 6 + leaves * 12) * int64_t(sizeof(float)) + nbface;
    if (bytes > int64_t(UINT32_MAX / 2)) return nullptr;
    auto* block = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(bytes), kScn3dOctreecallbackSource, __LINE__));
    if (!block) return nullptr;
    auto* x = reinterpret_cast<zu_tscn3doctreeindex*>(block);
    auto* rows = reinterpret_cast<float*>(block + sizeof(zu_tscn3doctreeindex));
    x->object = object;
    x->nbface = int32_t(nbface);
    x->leaves = int32_t(leaves);
    x->lo = rows;
    x->hi = x->lo + nbface * 3;
    x->maxlo = x->hi + nbface * 3;
    x->minhi = x->maxlo + leaves * 6;
    x->valid = reinterpret_cast<uint8_t*>(x->minhi + leaves * 6);
    x->searchable = false;
    std::fill(x->lo, x->lo + nbface * 6, 0.0f);
    std::fill(x->valid, x->valid + nbface, uint8_t(0));
    for (int32_t f = 0; f < x->nbface; ++f) {
        float lo[3], hi[3];
        if (!scn3d_octreecallback_facebox(object, f, lo, hi)) continue;
        x->valid[size_t(f)] = 1;
        for (int a = 0; a < 3; ++a) {
            x->lo[size_t(f) * 3 + size_t(a)] = lo[a];
            x->hi[size_t(f) * 3 + size_t(a)] = hi[a];
        }
    }
    x->boxes = {x->nbface, x->lo, x->hi, x->valid, reinterpret_cast<uint8_t*>(object->face),
                int32_t(sizeof(zu_tobj3dface))};
    return x;
}

void zu_scn3d_freeoctreeindex(zu_tscn3doctreeindex* index)
{
    zu_mem_deallocdebug(index, kScn3dOctreecallbackSource, __LINE__);
}

namespace {

// The first valid face >= start in the subtree of node n (faces l .. r)
// inside the box, or -1; d receives its extents.
int32_t first(const zu_tscn3doctreeindex* x, size_t n, int32_t l, int32_t r, int32_t start, const float c[3],
              const float h[3], float d[3])
{
    if (r < start || l >= x->nbface) return -1;
    for (size_t a = 0; a < 3; ++a) {
        // Rounding is monotone: every face of the node is at least this far out.
        if (x->maxlo[n * 3 + a] - c[a] < -h[a] || x->minhi[n * 3 + a] - c[a] > h[a]) return -1;
    }
    if (l == r) {
        if (!x->valid[size_t(l)]) return -1;
        return scn3d_octreecallback_inside(&x->lo[size_t(l) * 3], &x->hi[size_t(l) * 3], c, h, d) ? l : -1;
    }
    const int32_t mid = l + (r - l) / 2;
    const int32_t found = first(x, 2 * n, l, mid, start, c, h, d);
    return found >= 0 ? found : first(x, 2 * n + 1, mid + 1, r, start, c, h, d);
}

}  // namespace

void* zu_scn3d_insertoctreeindexcallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                         void* faceindex, int32_t mode, float x, float y, float z)
{
    auto* ix = static_cast<zu_tscn3doctreeindex*>(faceindex);
    // The rows answer mode 0 as the search below does and modes 1 and 2 as
    // describe() does (the same boxes, the same arithmetic).
    if (ix && mode == 3) return ix->object->face || ix->nbface == 0 ? &ix->boxes : nullptr;
    if (!ix || !outradius || !outx || !outy || !outz || !index) return nullptr;
    if (mode == 1 || mode == 2) return describe(ix->object, mode, *index, outx, outy, outz, outradius);
    if (mode != 0 || ix->nbface == 0) return nullptr;
    if (!ix->searchable) scn3d_octreecallback_filltree(ix);
    const float c[3] = {x, y, z}, h[3] = {*outx, *outy, *outz};
    float d[3];
    const int32_t f = first(ix, 1, 0, ix->leaves - 1, std::max(*index, 0), c, h, d);
    return f >= 0 ? scn3d_octreecallback_answer(ix->object, f, d, outx, outy, outz, outradius, index) : nullptr;
}
