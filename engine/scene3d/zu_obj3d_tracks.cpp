// Mesh object animation tracks (see zu_obj3d_tracks.h).
#include "zu_obj3d_tracks.h"

#include <cstring>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"

namespace {

constexpr const char* kSource = "zu_obj3d";
constexpr int32_t kVec = 3 * static_cast<int32_t>(sizeof(float));
constexpr int32_t kKey = static_cast<int32_t>(sizeof(zu_tquaternkey));

void** raw(float*& p) { return reinterpret_cast<void**>(&p); }
void** raw(zu_tquaternkey*& p) { return reinterpret_cast<void**>(&p); }

// A block [index, index + n) inside an array of count cells.
bool fits(int32_t count, int64_t index, int64_t n) { return index >= 0 && n >= 1 && index + n <= count; }

// A private copy of n cells (null when there is nothing to copy), so that an
// insertion never reads rows of the array it grows.
void* snapshot(const void* data, int32_t n, int32_t size)
{
    if (!data || n <= 0) return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(n) * static_cast<uint32_t>(size);
    void* copy = zu_mem_allocdebug(bytes, kSource, __LINE__);
    if (copy) std::memcpy(copy, data, bytes);
    return copy;
}

void release(void* p) { zu_mem_deallocdebug(p, kSource, __LINE__); }

// Inserts n cells copied from source at index (an index past the end, or
// nothing to copy, leaves the array as it is).
void insertcells(int32_t* count, void** data, int32_t size, int64_t index, int32_t n, const void* source)
{
    if (!source || n <= 0 || index < 0 || index > *count) return;
    void* copy = snapshot(source, n, size);
    if (!copy) return;
    zu_array_insertarraydebug(count, data, size, static_cast<int32_t>(index), n, copy, kSource, __LINE__);
    release(copy);
}

void deletecells(int32_t* count, void** data, int32_t size, int64_t index, int64_t n)
{
    if (!fits(*count, index, n)) return;
    zu_array_deleteblockdebug(count, data, size, static_cast<int32_t>(index), static_cast<int32_t>(n), kSource,
                              __LINE__);
}

void signpass(zu_tobj3d* o)
{
    for (int32_t i = 0; i + 1 < o->nbquaternkey; ++i) {
        const zu_tquaternkey& a = o->quaternkey[i];
        zu_tquaternkey& b = o->quaternkey[i + 1];
        const float dx = a.angx - b.angx, dy = a.angy - b.angy, dz = a.angz - b.angz, dw = a.angw - b.angw;
        const float sx = a.angx + b.angx, sy = a.angy + b.angy, sz = a.angz + b.angz, sw = a.angw + b.angw;
        const float diff = dx * dx + dy * dy + dz * dz + dw * dw;
        const float sum = sx * sx + sy * sy + sz * sz + sw * sw;
        if (diff > sum) b.angx = -b.angx, b.angy = -b.angy, b.angz = -b.angz, b.angw = -b.angw;
    }
}

// Stand-ins for the point-transform module's zu_obj3d_makesphere,
// zu_obj3d_makenormpts and zu_obj3d_deletenormpts (same results); the calls
// below move to those functions once that module is in.

void rebuildsphere(zu_tobj3d* o)
{
    if (o->nbpoint <= 0 || !o->point) return;
    float lo[3] = {o->point[0], o->point[1], o->point[2]};
    float hi[3] = {lo[0], lo[1], lo[2]};
    auto widen = [&](const float* p, int32_t n) {
        for (int32_t i = 0; p && i < n; ++i)
            for (int32_t a = 0; a < 3; ++a) {
                const float v = p[3 * i + a];
                if (v < lo[a]) lo[a] = v;
                if (v > hi[a]) hi[a] = v;
            }
    };
    widen(o->point, o->nbpoint);
    widen(o->morphpoint, o->nbmorphpoint);
    float h[3];
    for (int32_t a = 0; a < 3; ++a) h[a] = (hi[a] - lo[a]) / 2.0f;
    o->sphposx = (lo[0] + hi[0]) / 2.0f;
    o->sphposy = (lo[1] + hi[1]) / 2.0f;
    o->sphposz = (lo[2] + hi[2]) / 2.0f;
    o->sphradius = zu_driver_sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    o->sizex = h[0] + 0.5f;
    o->sizey = h[1] + 0.5f;
    o->sizez = h[2] + 0.5f;
}

void removenormals(zu_tobj3d* o)
{
    if (o->nbnormal <= 0) return;
    zu_mem_deallocdebug(o->destnormal, kSource, __LINE__);
    o->destnormal = nullptr;
    zu_array_freedebug(&o->nbmorphnormal, raw(o->morphnormal), kSource, __LINE__);
    zu_array_freedebug(&o->nbnormal, raw(o->normal), kSource, __LINE__);
}

// Area-weighted fan normals of every point, from the points given (the
// source points or one morph target) plus the object's position.
void pointnormals(const zu_tobj3d* o, const float* points, float* out)
{
    const int32_t np = o->nbpoint;
    std::memset(out, 0, static_cast<size_t>(np) * 3 * sizeof(float));
    auto pos = [&](uint32_t c, float* v) {
        const uint32_t p = o->corner[c].point;
        if (p < static_cast<uint32_t>(np))
            v[0] = points[3 * p] + o->posx, v[1] = points[3 * p + 1] + o->posy, v[2] = points[3 * p + 2] + o->posz;
        else
            v[0] = o->posx, v[1] = o->posy, v[2] = o->posz;
    };
    auto tri = [&](const zu_tobj3dface& f, int32_t a, int32_t b, int32_t c, float* sum) {
        float u[3], v[3], w[3], n[3];
        pos(f.firstcorner + static_cast<uint32_t>(a), u);
        pos(f.firstcorner + static_cast<uint32_t>(b), v);
        pos(f.firstcorner + static_cast<uint32_t>(c), w);
        zu_math_getcrossproduct(&n[0], &n[1], &n[2], u[0], u[1], u[2], v[0], v[1], v[2], w[0], w[1], w[2]);
        sum[0] += n[0], sum[1] += n[1], sum[2] += n[2];
    };
    for (int32_t fi = 0; fi < o->nbface; ++fi) {
        const zu_tobj3dface& f = o->face[fi];
        const int32_t n = f.nbcorner;
        if (n < 3 || static_cast<uint64_t>(f.firstcorner) + static_cast<uint64_t>(n) > static_cast<uint64_t>(o->nbcorner))
            continue;
        for (int32_t k = 0; k < n; ++k) {
            const uint32_t p = o->corner[f.firstcorner + static_cast<uint32_t>(k)].point;
            if (p >= static_cast<uint32_t>(np)) continue;
            float* sum = out + 3 * p;
            if (k == 0) {
                for (int32_t j = 2; j < n; ++j) tri(f, 0, j - 1, j, sum);
            } else if (k == 1) {
                tri(f, 0, 1, 2, sum);
            } else if (k == n - 1) {
                tri(f, 0, n - 2, n - 1, sum);
            } else {
                tri(f, 0, k - 1, k, sum);
                tri(f, 0, k, k + 1, sum);
            }
        }
    }
    for (int32_t p = 0; p < np; ++p) {
        float* v = out + 3 * p;
        zu_math_normalizevector(&v[0], &v[1], &v[2]);
        if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < 0.25f) v[0] = 0, v[1] = -1, v[2] = 0;
    }
}

void rebuildnormals(zu_tobj3d* o)
{
    if (o->nbpoint <= 0) return;
    zu_array_freedebug(&o->nbnormal, raw(o->normal), kSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, raw(o->morphnormal), kSource, __LINE__);
    if (!zu_array_createdebug(&o->nbnormal, raw(o->normal), kVec, o->nbpoint, kSource, __LINE__)) return;
    pointnormals(o, o->point, o->normal);
    const int32_t targets = o->nbmorphpoint / o->nbpoint;
    if (targets <= 0) return;
    if (!zu_array_createdebug(&o->nbmorphnormal, raw(o->morphnormal), kVec, targets * o->nbpoint, kSource, __LINE__))
        return;
    for (int32_t t = 0; t < targets; ++t)
        pointnormals(o, o->morphpoint + 3 * t * o->nbpoint, o->morphnormal + 3 * t * o->nbpoint);
}

}  // namespace

void zu_obj3d_recountmorph(zu_tobj3d* o)
{
    if (o) o->nbmorph = o->nbpoint > 0 ? o->nbmorphpoint / o->nbpoint : 0;
}

// ---------------------------------------------------------------- whole animation

void zu_obj3d_insertanim(zu_tobj3d* o, int32_t n, zu_tobj3d* src)
{
    if (!o || !src) return;
    zu_obj3d_freeoctree(o);
    if (n >= 0 && n <= o->nbquaternkey)
        insertcells(&o->nbquaternkey, raw(o->quaternkey), kKey, n, src->nbquaternkey, src->quaternkey);
    const bool hadmorph = src->nbmorphpoint > 0;
    if (o->nbpoint == src->nbpoint) {
        const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
        insertcells(&o->nbmorphpoint, raw(o->morphpoint), kVec, cell, src->nbmorphpoint, src->morphpoint);
        insertcells(&o->nbmorphnormal, raw(o->morphnormal), kVec, cell, src->nbmorphnormal, src->morphnormal);
        zu_obj3d_recountmorph(o);
    }
    if (hadmorph) rebuildsphere(o);
}

void zu_obj3d_deleteanim(zu_tobj3d* o, int32_t first, int32_t count)
{
    if (!o) return;
    deletecells(&o->nbquaternkey, raw(o->quaternkey), kKey, first, count);
    const int64_t p = o->nbpoint;
    deletecells(&o->nbmorphnormal, raw(o->morphnormal), kVec, first * p, count * p);
    deletecells(&o->nbmorphpoint, raw(o->morphpoint), kVec, first * p, count * p);
    if (o->nbpoint > 0) zu_obj3d_recountmorph(o);
}

void zu_obj3d_freeanim(zu_tobj3d* o)
{
    if (!o) return;
    zu_array_freedebug(&o->nbquaternkey, raw(o->quaternkey), kSource, __LINE__);
    zu_array_freedebug(&o->nbmorphpoint, raw(o->morphpoint), kSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, raw(o->morphnormal), kSource, __LINE__);
    o->nbmorph = 0;
}

// ---------------------------------------------------------------- quaternion keys

void zu_obj3d_insertquaternanim(zu_tobj3d* o, int32_t n, const zu_tquaternkey* key)
{
    if (!o || !key || n < 0 || n > o->nbquaternkey) return;
    const zu_tquaternkey copy = *key;
    zu_obj3d_freeoctree(o);
    if (!zu_array_insertarraydebug(&o->nbquaternkey, raw(o->quaternkey), kKey, n, 1, &copy, kSource, __LINE__)) return;
    signpass(o);
}

int32_t zu_obj3d_deletequaternanim(zu_tobj3d* o, int32_t n)
{
    if (o && n >= 0 && n < o->nbquaternkey)
        zu_array_deletecelldebug(&o->nbquaternkey, raw(o->quaternkey), kKey, n, kSource, __LINE__);
    return 0;
}

void zu_obj3d_freequaternanim(zu_tobj3d* o)
{
    if (o) zu_array_freedebug(&o->nbquaternkey, raw(o->quaternkey), kSource, __LINE__);
}

int32_t zu_obj3d_getnbquaternanim(zu_tobj3d* o) { return o ? o->nbquaternkey : 0; }

void zu_obj3d_getindexedquaternanim(zu_tobj3d* o, int32_t n, zu_tquaternkey* out)
{
    if (!out) return;
    if (o && n >= 0 && n < o->nbquaternkey)
        *out = o->quaternkey[n];
    else
        *out = zu_tquaternkey{};
}

void zu_obj3d_setindexedquaternanim(zu_tobj3d* o, int32_t n, const zu_tquaternkey* key)
{
    if (!o || !key || n < 0 || n >= o->nbquaternkey) return;
    o->quaternkey[n] = *key;
    signpass(o);
}

// ---------------------------------------------------------------- morph targets

int32_t zu_obj3d_insertmorphanim(zu_tobj3d* o, int32_t n)
{
    if (!o || o->nbpoint <= 0) return 0;
    zu_obj3d_freeoctree(o);
    const bool hadnormals = o->nbnormal > 0;
    removenormals(o);
    const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
    if (cell >= 0 && cell <= o->nbmorphpoint)
        zu_array_insertblockdebug(&o->nbmorphpoint, raw(o->morphpoint), kVec, static_cast<int32_t>(cell), o->nbpoint,
                                  kSource, __LINE__);
    zu_obj3d_recountmorph(o);
    rebuildsphere(o);
    if (hadnormals) rebuildnormals(o);
    return 0;
}

int32_t zu_obj3d_insertmorphanimobj3d(zu_tobj3d* o, int32_t n, zu_tobj3d* src)
{
    if (!o || !src) return -1;
    if (o->nbpoint > 0 && src->nbpoint != o->nbpoint) return -1;
    zu_obj3d_freeoctree(o);
    const bool hadnormals = o->nbnormal > 0;
    removenormals(o);
    // The object's own points when the source is the object itself are
    // copied before anything moves (insertcells takes a snapshot).
    const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
    const int32_t cells = o->nbpoint;
    if (cells > 0) {
        insertcells(&o->nbmorphpoint, raw(o->morphpoint), kVec, cell, src->nbpoint >= cells ? cells : 0, src->point);
        if (src->nbnormal >= cells)
            insertcells(&o->nbmorphnormal, raw(o->morphnormal), kVec, cell, cells, src->normal);
    }
    zu_obj3d_recountmorph(o);
    rebuildsphere(o);
    if (hadnormals) rebuildnormals(o);
    return 0;
}

int32_t zu_obj3d_deletemorphanim(zu_tobj3d* o, int32_t first, int32_t count)
{
    if (!o) return 0;
    const int64_t p = o->nbpoint;
    deletecells(&o->nbmorphpoint, raw(o->morphpoint), kVec, first * p, count * p);
    deletecells(&o->nbmorphnormal, raw(o->morphnormal), kVec, first * p, count * p);
    zu_obj3d_recountmorph(o);
    return 0;
}

int32_t zu_obj3d_freemorphanim(zu_tobj3d* o)
{
    if (!o) return 0;
    zu_array_freedebug(&o->nbmorphpoint, raw(o->morphpoint), kSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, raw(o->morphnormal), kSource, __LINE__);
    o->nbmorph = 0;
    return 0;
}

int32_t zu_obj3d_getnbmorphanim(zu_tobj3d* o) { return o ? o->nbmorph : 0; }

void zu_obj3d_getindexedmorphanim(zu_tobj3d* o, int32_t t, int32_t p, float* x, float* y, float* z)
{
    float v[3] = {0, 0, 0};
    if (o && t >= 0 && t < o->nbmorph && p >= 0 && p < o->nbpoint) {
        const int64_t c = static_cast<int64_t>(t) * o->nbpoint + p;
        if (c < o->nbmorphpoint) std::memcpy(v, o->morphpoint + 3 * c, sizeof v);
    }
    if (x) *x = v[0];
    if (y) *y = v[1];
    if (z) *z = v[2];
}

void zu_obj3d_setindexedmorphanim(zu_tobj3d* o, int32_t t, int32_t p, float x, float y, float z)
{
    if (!o || t < 0 || t >= o->nbmorph || p < 0 || p >= o->nbpoint) return;
    const int64_t c = static_cast<int64_t>(t) * o->nbpoint + p;
    if (c >= o->nbmorphpoint) return;
    const bool hadnormals = o->nbnormal > 0;
    removenormals(o);
    float* cell = o->morphpoint + 3 * c;
    cell[0] = x, cell[1] = y, cell[2] = z;
    rebuildsphere(o);
    if (hadnormals) rebuildnormals(o);
}
