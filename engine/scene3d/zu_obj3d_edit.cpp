// Mesh object editing (see zu_obj3d_edit.h).
#include "zu_obj3d_edit.h"

#include <cstring>

#include "zu_array.h"
#include "zu_field.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_tracks.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_scn3d_octreecallback.h"

namespace {

constexpr const char* kObj3dEditSource = "zu_obj3d";
// Byte size of one x, y, z row. The point, normal and morph lists and the working buffers are all
// sized in these rows.
constexpr int32_t kObj3dEditVec = 3 * static_cast<int32_t>(sizeof(float));

// Checks the index against the point count only. A null object fails here, so callers can test
// this first and then use the object freely.
bool validpoint(const zu_tobj3d* o, int32_t p) { return o && p >= 0 && p < o->nbpoint; }
bool validface(const zu_tobj3d* o, int32_t f) { return o && f >= 0 && f < o->nbface && o->face; }
bool validchannel(int32_t ch) { return ch >= 0 && ch < 4; }

// Maps corner k of face f to its row in the object's shared corner list, or null. With firstcorner
// 6 and k 2 it is row 8, which needs a list of at least 9 rows. The second bound matters because a
// face's range is data that may not fit the list. The pointer aims into the list, so don't hold it
// across an insertion or deletion of corners.
zu_tobj3dpointface* cornerof(zu_tobj3d* o, int32_t f, int32_t k)
{
    if (!validface(o, f) || k < 0 || k >= o->face[f].nbcorner) return nullptr;
    const uint32_t c = o->face[f].firstcorner + static_cast<uint32_t>(k);
    return c < static_cast<uint32_t>(o->nbcorner) ? &o->corner[c] : nullptr;
}

// Each output may be null, so callers can ask for single components.
void out3(float* x, float* y, float* z, float a, float b, float c)
{
    if (x) *x = a;
    if (y) *y = b;
    if (z) *z = c;
}

// A buffer that has not been allocated yet reads as zeros, like an index out of range. The
// transformed getters rely on this instead of testing for the buffer themselves.
void getrow(const float* buffer, int32_t n, int32_t i, float* x, float* y, float* z)
{
    if (buffer && i >= 0 && i < n)
        out3(x, y, z, buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
    else
        out3(x, y, z, 0, 0, 0);
}

void setrow(float* buffer, int32_t n, int32_t i, float x, float y, float z)
{
    if (!buffer || i < 0 || i >= n) return;
    buffer[3 * i] = x;
    buffer[3 * i + 1] = y;
    buffer[3 * i + 2] = z;
}

// A corner's position: its source point plus the object's position.
void obj3d_edit_cornerpos(const zu_tobj3d* o, const zu_tobj3dpointface& c, float* v)
{
    if (c.point < static_cast<uint32_t>(o->nbpoint)) {
        const float* p = o->point + 3 * c.point;
        v[0] = p[0] + o->posx, v[1] = p[1] + o->posy, v[2] = p[2] + o->posz;
    } else {
        // A corner naming no existing point is placed at the object's position, as if its source
        // point were (0, 0, 0).
        v[0] = o->posx, v[1] = o->posy, v[2] = o->posz;
    }
}

// Adds the cross product of one triangle to sum without normalizing it. Its length is twice the
// triangle's area, so large triangles weigh more once several are added. a, b and c are offsets
// from the face's first corner and are not checked here: the caller must first see that the face's
// range lies inside the corner list.
void addcross(const zu_tobj3d* o, const zu_tobj3dface& g, int32_t a, int32_t b, int32_t c, float* sum)
{
    float u[3], v[3], w[3], n[3];
    obj3d_edit_cornerpos(o, o->corner[g.firstcorner + a], u);
    obj3d_edit_cornerpos(o, o->corner[g.firstcorner + b], v);
    obj3d_edit_cornerpos(o, o->corner[g.firstcorner + c], w);
    zu_math_getcrossproduct(&n[0], &n[1], &n[2], u[0], u[1], u[2], v[0], v[1], v[2], w[0], w[1], w[2]);
    sum[0] += n[0], sum[1] += n[1], sum[2] += n[2];
}

// Takes the pointer by reference so that the object's field is cleared together with the release.
void freebuffer(float*& buffer)
{
    zu_mem_deallocdebug(buffer, kObj3dEditSource, __LINE__);
    buffer = nullptr;
}

// Allocates n rows of three floats, so 10 rows take 120 bytes. A count of zero or less gives null
// without allocating.
float* newbuffer(int32_t n)
{
    return n > 0 ? static_cast<float*>(
                       zu_mem_clearallocdebug(static_cast<uint32_t>(n) * kObj3dEditVec, kObj3dEditSource, __LINE__))
                 : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- octree link

void zu_obj3d_freeoctree(zu_tobj3d* o)
{
    if (o) zu_octree_deleteall(&o->octree);
}

void zu_obj3d_rebindoctree(zu_tobj3d* o)
{
    // The object travels along as the callback's user argument, which is how the callback reaches
    // the face list the cells are to point into.
    if (o) zu_octree_updatepointer(&o->octree, zu_scn3d_updateoctreecallback, o);
}

void zu_obj3d_freecontents(zu_tobj3d* o)
{
    if (!o) return;
    // The octree goes first because its cells point at the faces released further down.
    zu_obj3d_freeoctree(o);
    zu_field_free(o->field);
    o->field = nullptr;
    zu_array_freedebug(&o->nbchild, reinterpret_cast<void**>(&o->child), kObj3dEditSource, __LINE__);
    zu_obj3d_returnquaternanim(o);
    zu_array_freedebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), kObj3dEditSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kObj3dEditSource, __LINE__);
    // The number of morph targets is a count of its own beside the row counts of the two lists, so
    // it is reset by hand.
    o->nbmorph = 0;
    zu_array_freedebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), kObj3dEditSource, __LINE__);
    zu_array_freedebug(&o->nbface, reinterpret_cast<void**>(&o->face), kObj3dEditSource, __LINE__);
    freebuffer(o->destpoint);
    freebuffer(o->projpoint);
    freebuffer(o->destnormal);
    zu_array_freedebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kObj3dEditSource, __LINE__);
    zu_array_freedebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), kObj3dEditSource, __LINE__);
    zu_obj3d_deletecustommatrix(o);
    zu_obj3d_dropparentclass(o);
}

// ---------------------------------------------------------------- points

void zu_obj3d_insertpoint(zu_tobj3d* o, float x, float y, float z)
{
    if (!o) return;
    // Inserting at the current count appends, so the indices already stored in corners stay right.
    auto* p = static_cast<float*>(zu_array_insertcelldebug(&o->nbpoint, reinterpret_cast<void**>(&o->point),
                                                           kObj3dEditVec, o->nbpoint, kObj3dEditSource, __LINE__));
    if (p) p[0] = x, p[1] = y, p[2] = z;
}

// Deletes the point together with the faces that use it. The order matters: the faces go while
// corners still carry the old numbering, then the remaining corners are renumbered, then the lists
// that hold one row per point lose theirs, and the point itself goes last.
void zu_obj3d_deletepoint(zu_tobj3d* o, int32_t p)
{
    if (!validpoint(o, p)) return;
    zu_obj3d_freeoctree(o);
    // f advances only when the face stays. After a deletion the next face has moved into slot f
    // and must be tested too.
    for (int32_t f = 0; f < o->nbface;) {
        bool uses = false;
        for (int32_t k = 0; k < o->face[f].nbcorner && !uses; ++k) {
            const zu_tobj3dpointface* c = cornerof(o, f, k);
            uses = c && c->point == static_cast<uint32_t>(p);
        }
        if (uses)
            zu_obj3d_deleteface(o, f);
        else
            ++f;
    }
    // Closes the gap in the numbering: with p = 3 a corner naming point 5 now names 4, and one
    // naming 2 is unchanged. Corners naming p itself went with their faces.
    for (int32_t c = 0; c < o->nbcorner; ++c)
        if (o->corner[c].point > static_cast<uint32_t>(p)) --o->corner[c].point;
    // The old point count is the stride of the morph lists. It is at least 1 here, since p passed
    // the range check, so the divisions below are sound.
    const int32_t n = o->nbpoint;
    // Morph targets lie back to back, n rows each, and each one loses its row p. Going from the
    // last target to the first keeps the earlier offsets valid: with n = 4, p = 1 and two targets,
    // row 5 is deleted, then row 1.
    for (int32_t t = o->nbmorphpoint / n - 1; t >= 0; --t)
        zu_array_deletecelldebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), kObj3dEditVec, t * n + p,
                                 kObj3dEditSource, __LINE__);
    for (int32_t t = o->nbmorphnormal / n - 1; t >= 0; --t)
        zu_array_deletecelldebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kObj3dEditVec, t * n + p,
                                 kObj3dEditSource, __LINE__);
    // Only a list with one normal per point has a row that belongs to p.
    if (o->nbnormal == n)
        zu_array_deletecelldebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kObj3dEditVec, p, kObj3dEditSource,
                                 __LINE__);
    zu_array_deletecelldebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), kObj3dEditVec, p, kObj3dEditSource,
                             __LINE__);
}

int32_t zu_obj3d_getnbpoint(zu_tobj3d* o) { return o ? o->nbpoint : 0; }

void zu_obj3d_getpointsrc3d(zu_tobj3d* o, int32_t p, float* x, float* y, float* z)
{
    if (validpoint(o, p))
        out3(x, y, z, o->point[3 * p], o->point[3 * p + 1], o->point[3 * p + 2]);
    else
        out3(x, y, z, 0, 0, 0);
}

void zu_obj3d_setpointsrc3d(zu_tobj3d* o, int32_t p, float x, float y, float z)
{
    if (!validpoint(o, p)) return;
    zu_obj3d_freeoctree(o);
    o->point[3 * p] = x, o->point[3 * p + 1] = y, o->point[3 * p + 2] = z;
}

void zu_obj3d_getpointdst3d(zu_tobj3d* o, int32_t p, float* x, float* y, float* z)
{
    getrow(o ? o->destpoint : nullptr, o ? o->nbpoint : 0, p, x, y, z);
}
void zu_obj3d_setpointdst3d(zu_tobj3d* o, int32_t p, float x, float y, float z)
{
    if (o) setrow(o->destpoint, o->nbpoint, p, x, y, z);
}
void zu_obj3d_getpointdst2d(zu_tobj3d* o, int32_t p, float* x, float* y, float* z)
{
    getrow(o ? o->projpoint : nullptr, o ? o->nbpoint : 0, p, x, y, z);
}
void zu_obj3d_setpointdst2d(zu_tobj3d* o, int32_t p, float x, float y, float z)
{
    if (o) setrow(o->projpoint, o->nbpoint, p, x, y, z);
}
void zu_obj3d_getnormalsrc(zu_tobj3d* o, int32_t p, float* x, float* y, float* z)
{
    // Normals are bounded by their own count, because an object may have points and no normals.
    if (o && p >= 0 && p < o->nbnormal && o->normal)
        out3(x, y, z, o->normal[3 * p], o->normal[3 * p + 1], o->normal[3 * p + 2]);
    else
        out3(x, y, z, 0, 0, 0);
}
void zu_obj3d_setnormalsrc(zu_tobj3d* o, int32_t p, float x, float y, float z)
{
    if (!o || p < 0 || p >= o->nbnormal || !o->normal) return;
    o->normal[3 * p] = x, o->normal[3 * p + 1] = y, o->normal[3 * p + 2] = z;
}
void zu_obj3d_getnormaldst(zu_tobj3d* o, int32_t p, float* x, float* y, float* z)
{
    getrow(o ? o->destnormal : nullptr, o ? o->nbnormal : 0, p, x, y, z);
}
void zu_obj3d_setnormaldst(zu_tobj3d* o, int32_t p, float x, float y, float z)
{
    if (o) setrow(o->destnormal, o->nbnormal, p, x, y, z);
}

void zu_obj3d_setpos(zu_tobj3d* o, float x, float y, float z)
{
    if (!o) return;
    // Source points are stored relative to the position, so moving it moves each face and an
    // octree built for the old place no longer fits.
    zu_obj3d_freeoctree(o);
    o->posx = x, o->posy = y, o->posz = z;
}

// ---------------------------------------------------------------- faces

int32_t zu_obj3d_getnbface(zu_tobj3d* o) { return o ? o->nbface : 0; }

int32_t zu_obj3d_getnbtriangle(zu_tobj3d* o)
{
    if (!o) return 0;
    int32_t n = 0;
    // A face of n corners is a fan of n - 2 triangles: a triangle adds 1, a pentagon 3.
    for (int32_t f = 0; f < o->nbface; ++f) n += static_cast<int32_t>(o->face[f].nbcorner) - 2;
    return n;
}

// Appends a triangle: three corner rows at the end of the corner list, then the face row that
// refers to them. The three points must exist, but they are not compared with each other, so a
// triangle may name one point twice.
void zu_obj3d_insertface(zu_tobj3d* o, int32_t p1, int32_t p2, int32_t p3)
{
    if (!validpoint(o, p1) || !validpoint(o, p2) || !validpoint(o, p3)) return;
    const int32_t first = o->nbcorner;
    auto* c = static_cast<zu_tobj3dpointface*>(
        zu_array_insertblockdebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof(zu_tobj3dpointface), first,
                                  3, kObj3dEditSource, __LINE__));
    if (!c) return;
    auto* f = static_cast<zu_tobj3dface*>(zu_array_insertcelldebug(
        &o->nbface, reinterpret_cast<void**>(&o->face), sizeof(zu_tobj3dface), o->nbface, kObj3dEditSource, __LINE__));
    // Without a face row the three new corners would belong to nothing, so they are taken out
    // again and the object is as it was before the call.
    if (!f) {
        zu_array_deleteblockdebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof(zu_tobj3dpointface),
                                  first, 3, kObj3dEditSource, __LINE__);
        return;
    }
    f->nbcorner = 3;
    f->nbchannel = 1;
    // Effect channel 3 and smoothing group 1 are also what the getters answer for an invalid face
    // and what the setters fall back to.
    f->effectchannel = 3;
    f->smoothing = 1;
    // All four channels are filled although only one is in use, so raising the channel count later
    // finds a defined mode, color and material.
    for (int32_t ch = 0; ch < 4; ++ch) {
        f->render[ch] = ZU_RENDER_FLAT;
        std::memset(f->color[ch], 255, 4);
        f->material[ch] = 0;
    }
    f->firstcorner = static_cast<uint32_t>(first);
    c[0].point = static_cast<uint32_t>(p1);
    c[1].point = static_cast<uint32_t>(p2);
    c[2].point = static_cast<uint32_t>(p3);
}

// Removes the face's block of corners and then its row. Faces behind it move down by one, so face
// indices held by a caller shift as well.
void zu_obj3d_deleteface(zu_tobj3d* o, int32_t f)
{
    if (!validface(o, f)) return;
    zu_obj3d_freeoctree(o);
    // Both values are copied out because the face row is gone by the end, and the loop below
    // compares each face with the old start.
    const uint32_t first = o->face[f].firstcorner;
    const int32_t n = o->face[f].nbcorner;
    // Faces whose corners lie behind the removed block slide down by its length: removing 3
    // corners at 6 turns a start of 9 into 6. The deleted face itself is not greater than first,
    // so it keeps its start.
    for (int32_t g = 0; g < o->nbface; ++g)
        if (o->face[g].firstcorner > first) o->face[g].firstcorner -= static_cast<uint32_t>(n);
    if (n > 0)
        zu_array_deleteblockdebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof(zu_tobj3dpointface),
                                  static_cast<int32_t>(first), n, kObj3dEditSource, __LINE__);
    zu_array_deletecelldebug(&o->nbface, reinterpret_cast<void**>(&o->face), sizeof(zu_tobj3dface), f, kObj3dEditSource,
                             __LINE__);
}

int32_t zu_obj3d_getfacerender(zu_tobj3d* o, int32_t f, int32_t ch)
{
    return validface(o, f) && validchannel(ch) ? o->face[f].render[ch] : 0;
}

void zu_obj3d_setfacerender(zu_tobj3d* o, int32_t f, int32_t ch, int32_t mode)
{
    if (!validface(o, f) || !validchannel(ch) || mode < 0 || mode >= ZU_RENDER_NBMODE) return;
    zu_tobj3dface& face = o->face[f];
    face.render[ch] = static_cast<uint8_t>(mode);
    // The sorted flag follows channel 0 alone. The bit is cleared first and set again only if the
    // new mode needs sorting; the other flag bits are kept.
    if (ch == 0)
        face.flag = (face.flag & ~ZU_OBJ3DFACE_SORTED) | (zu_render_issorted(mode) ? ZU_OBJ3DFACE_SORTED : 0u);
}

int32_t zu_obj3d_getfacenbchannel(zu_tobj3d* o, int32_t f) { return validface(o, f) ? o->face[f].nbchannel : 0; }

// Changes how many channels the face uses, 1 to 4. Each added channel starts with the texture
// coordinates of the one before it: going from 1 to 3 copies channel 0 into 1, then 1 into 2.
// Lowering the count leaves the coordinates of the dropped channels in place, but raising it again
// overwrites them.
void zu_obj3d_setfacenbchannel(zu_tobj3d* o, int32_t f, int32_t n)
{
    if (!validface(o, f) || n < 1 || n > 4) return;
    zu_tobj3dface& face = o->face[f];
    // The stored count is brought into 1 to 4 first, so that k - 1 below never falls under 0.
    const int32_t m = face.nbchannel < 1 ? 1 : (face.nbchannel > 4 ? 4 : face.nbchannel);
    for (int32_t k = m; k < n; ++k)
        for (int32_t j = 0; j < face.nbcorner; ++j) {
            zu_tobj3dpointface* c = cornerof(o, f, j);
            if (!c) continue;
            c->u[k] = c->u[k - 1];
            c->v[k] = c->v[k - 1];
        }
    face.nbchannel = static_cast<uint8_t>(n);
}

int32_t zu_obj3d_getfaceeffectchannel(zu_tobj3d* o, int32_t f) { return validface(o, f) ? o->face[f].effectchannel : 3; }

void zu_obj3d_setfaceeffectchannel(zu_tobj3d* o, int32_t f, int32_t ch)
{
    // An invalid channel is not ignored here: it selects channel 3.
    if (validface(o, f)) o->face[f].effectchannel = static_cast<uint8_t>(validchannel(ch) ? ch : 3);
}

int32_t zu_obj3d_getfacesmoothinggroup(zu_tobj3d* o, int32_t f) { return validface(o, f) ? o->face[f].smoothing : 1; }

void zu_obj3d_setfacesmoothinggroup(zu_tobj3d* o, int32_t f, int32_t group)
{
    // The group is stored in 16 bits. A value that does not fit becomes group 1 instead of being
    // cut off.
    if (validface(o, f)) o->face[f].smoothing = static_cast<uint16_t>(group >= 0 && group <= 65535 ? group : 1);
}

void zu_obj3d_getfacecolor(zu_tobj3d* o, int32_t f, int32_t ch, int32_t* b0, int32_t* b1, int32_t* b2, int32_t* b3)
{
    const bool ok = validface(o, f) && validchannel(ch);
    int32_t* outs[4] = {b0, b1, b2, b3};
    for (int32_t i = 0; i < 4; ++i)
        if (outs[i]) *outs[i] = ok ? o->face[f].color[ch][i] : 0;
}

void zu_obj3d_setfacecolor(zu_tobj3d* o, int32_t f, int32_t ch, int32_t b0, int32_t b1, int32_t b2, int32_t b3)
{
    if (!validface(o, f) || !validchannel(ch)) return;
    const int32_t in[4] = {b0, b1, b2, b3};
    // Only the low byte is kept, so 256 becomes 0 and -1 becomes 255.
    for (int32_t i = 0; i < 4; ++i) o->face[f].color[ch][i] = static_cast<uint8_t>(in[i] & 255);
}

int32_t zu_obj3d_getfacematerial(zu_tobj3d* o, int32_t f, int32_t ch)
{
    return validface(o, f) && validchannel(ch) ? o->face[f].material[ch] : 0;
}

void zu_obj3d_setfacematerial(zu_tobj3d* o, int32_t f, int32_t ch, int32_t material)
{
    if (validface(o, f) && validchannel(ch)) o->face[f].material[ch] = material;
}

uint32_t zu_obj3d_getfaceflag(zu_tobj3d* o, int32_t f) { return validface(o, f) ? o->face[f].flag : 0; }

void zu_obj3d_setfaceflag(zu_tobj3d* o, int32_t f, uint32_t flags)
{
    // Replaces the whole flag word, including the sorted bit that zu_obj3d_setfacerender
    // maintains. To change one bit, read the flags first and write back the combined value.
    if (validface(o, f)) o->face[f].flag = flags;
}

// The plain average of the corner positions, object position included. It is not weighted by area,
// so corners crowded on one side pull the center that way.
void zu_obj3d_getfacecenter(zu_tobj3d* o, int32_t f, float* x, float* y, float* z)
{
    float s[3] = {0, 0, 0};
    int32_t n = 0;
    if (validface(o, f))
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
            const zu_tobj3dpointface* c = cornerof(o, f, k);
            // Unreadable corners are left out of both the sum and the count, so they don't drag
            // the average.
            if (!c) continue;
            float v[3];
            obj3d_edit_cornerpos(o, *c, v);
            s[0] += v[0], s[1] += v[1], s[2] += v[2];
            ++n;
        }
    if (n > 0) {
        // Holds the corner count itself, not its inverse; the sums are divided by it.
        const float inv = static_cast<float>(n);
        out3(x, y, z, s[0] / inv, s[1] / inv, s[2] / inv);
    } else {
        out3(x, y, z, 0, 0, 0);
    }
}

void zu_obj3d_getnormalface(zu_tobj3d* o, int32_t f, float* x, float* y, float* z)
{
    float s[3] = {0, 0, 0};
    if (validface(o, f)) {
        const zu_tobj3dface& face = o->face[f];
        // The whole corner range is checked once, because addcross indexes the list directly.
        if (face.firstcorner + face.nbcorner <= static_cast<uint32_t>(o->nbcorner))
            for (int32_t j = 2; j < face.nbcorner; ++j) addcross(o, face, 0, j - 1, j, s);
        zu_math_normalizevector(&s[0], &s[1], &s[2]);
    }
    // A normalized sum has a squared length near 1, so anything under 0.25 means that no direction
    // came out, and the fixed normal stands in.
    if (s[0] * s[0] + s[1] * s[1] + s[2] * s[2] < 0.25f)
        out3(x, y, z, 0.0f, -1.0f, 0.0f);
    else
        out3(x, y, z, s[0], s[1], s[2]);
}

// ---------------------------------------------------------------- corners

int32_t zu_obj3d_getnbpointface(zu_tobj3d* o, int32_t f) { return validface(o, f) ? o->face[f].nbcorner : 0; }

void zu_obj3d_getpointface(zu_tobj3d* o, int32_t f, int32_t k, float* x, float* y, float* z)
{
    const zu_tobj3dpointface* c = cornerof(o, f, k);
    if (!c) return out3(x, y, z, 0, 0, 0);
    float v[3];
    obj3d_edit_cornerpos(o, *c, v);
    out3(x, y, z, v[0], v[1], v[2]);
}

int32_t zu_obj3d_getpointfaceindex(zu_tobj3d* o, int32_t f, int32_t k)
{
    const zu_tobj3dpointface* c = cornerof(o, f, k);
    return c ? static_cast<int32_t>(c->point) : 0;
}

// Takes one corner out of a face. The face is kept even if fewer than three corners remain; the
// normal and inside computations skip such a face.
void zu_obj3d_deletefacepoint(zu_tobj3d* o, int32_t f, int32_t k)
{
    if (!cornerof(o, f, k)) return;
    zu_obj3d_freeoctree(o);
    const uint32_t at = o->face[f].firstcorner + static_cast<uint32_t>(k);
    // Only faces starting after the removed row shift. Removing corner 0 of a face that starts at
    // 6 gives at = 6, so this face keeps its start and a face starting at 9 moves to 8.
    for (int32_t g = 0; g < o->nbface; ++g)
        if (o->face[g].firstcorner > at) --o->face[g].firstcorner;
    zu_array_deletecelldebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof(zu_tobj3dpointface),
                             static_cast<int32_t>(at), kObj3dEditSource, __LINE__);
    --o->face[f].nbcorner;
}

void zu_obj3d_getpointfacecoordmap(zu_tobj3d* o, int32_t f, int32_t ch, int32_t k, float* u, float* v)
{
    const zu_tobj3dpointface* c = validchannel(ch) ? cornerof(o, f, k) : nullptr;
    if (u) *u = c ? c->u[ch] : 0.0f;
    if (v) *v = c ? c->v[ch] : 0.0f;
}

void zu_obj3d_setpointfacecoordmap(zu_tobj3d* o, int32_t f, int32_t ch, int32_t k, float u, float v)
{
    zu_tobj3dpointface* c = validchannel(ch) ? cornerof(o, f, k) : nullptr;
    if (!c) return;
    auto clamp = [](float a) { return a < -65535.0f ? -65535.0f : (a > 65535.0f ? 65535.0f : a); };
    c->u[ch] = clamp(u);
    c->v[ch] = clamp(v);
}

void zu_obj3d_getpointfacecolor(zu_tobj3d* o, int32_t f, int32_t k, int32_t* b0, int32_t* b1, int32_t* b2,
                                int32_t* b3)
{
    const zu_tobj3dpointface* c = cornerof(o, f, k);
    int32_t* outs[4] = {b0, b1, b2, b3};
    for (int32_t i = 0; i < 4; ++i)
        if (outs[i]) *outs[i] = c ? c->baked[i] : 0;
}

void zu_obj3d_setpointfacecolor(zu_tobj3d* o, int32_t f, int32_t k, int32_t b0, int32_t b1, int32_t b2, int32_t b3)
{
    zu_tobj3dpointface* c = cornerof(o, f, k);
    if (!c) return;
    const int32_t in[4] = {b0, b1, b2, b3};
    for (int32_t i = 0; i < 4; ++i) c->baked[i] = static_cast<uint8_t>(in[i] & 255);
}

// A stored normal is returned as it is. Otherwise one is built from the fan triangles that touch
// the corner, using source points.
void zu_obj3d_getnormalfacepoint(zu_tobj3d* o, int32_t f, int32_t k, float* x, float* y, float* z)
{
    const zu_tobj3dpointface* corner = cornerof(o, f, k);
    if (!corner) return out3(x, y, z, 0.0f, 0.0f, 0.0f);
    if (o->nbnormal > 0 && o->normal && corner->point < static_cast<uint32_t>(o->nbnormal)) {
        const float* n = o->normal + 3 * corner->point;
        return out3(x, y, z, n[0], n[1], n[2]);
    }
    const uint32_t p = corner->point;
    float s[3] = {0, 0, 0};
    // With any smoothing bit set on the object, each face sharing the point contributes; without
    // one, only face f does. The faces' smoothing groups are not consulted.
    const bool all = (o->flag & ZU_OBJ3D_SMOOTHBITS) != 0;
    const int32_t g0 = all ? 0 : f, g1 = all ? o->nbface : f + 1;
    for (int32_t g = g0; g < g1; ++g) {
        const zu_tobj3dface& face = o->face[g];
        const int32_t n = face.nbcorner;
        // Skips faces whose range leaves the corner list or that span no triangle, since addcross
        // does not check.
        if (face.firstcorner + static_cast<uint32_t>(n) > static_cast<uint32_t>(o->nbcorner) || n < 3) continue;
        for (int32_t j = 0; j < n; ++j) {
            if (o->corner[face.firstcorner + j].point != p) continue;
            // Picks the fan triangles that contain corner j. Corner 0 is in all of them, corner 1
            // only in the first, the last corner only in the last, and one in between in two: in a
            // pentagon corner 2 takes 0, 1, 2 and 0, 2, 3.
            if (j == 0) {
                for (int32_t i = 2; i < n; ++i) addcross(o, face, 0, i - 1, i, s);
            } else if (j == 1) {
                addcross(o, face, 0, 1, 2, s);
            } else if (j == n - 1) {
                addcross(o, face, 0, n - 2, n - 1, s);
            } else {
                addcross(o, face, 0, j - 1, j, s);
                addcross(o, face, 0, j, j + 1, s);
            }
        }
    }
    zu_math_normalizevector(&s[0], &s[1], &s[2]);
    if (s[0] * s[0] + s[1] * s[1] + s[2] * s[2] < 0.25f)
        out3(x, y, z, 0.0f, -0.9999f, 0.0f);
    else
        out3(x, y, z, s[0], s[1], s[2]);
}

// ---------------------------------------------------------------- inside tests

namespace {

// Whether q lies in front of the plane of the face's first three corners
// (on the plane counts as behind). points: rows of three floats, the offset
// added to each; the corners must name rows the buffer holds.
bool infront(const zu_tobj3d* o, const zu_tobj3dface& face, const float* points, const float* offset, const float* q)
{
    float v[3][3];
    for (int32_t i = 0; i < 3; ++i) {
        const float* p = points + 3 * o->corner[face.firstcorner + i].point;
        for (int32_t a = 0; a < 3; ++a) v[i][a] = p[a] + offset[a];
    }
    // The normal (v1 - v0) x (v2 - v1), as zu_math_getcrossproduct gives it.
    const float a[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
    const float b[3] = {v[2][0] - v[1][0], v[2][1] - v[1][1], v[2][2] - v[1][2]};
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // Only the sign counts, so the normal need not have unit length. For v0 (0, 0, 0), v1 (1, 0,
    // 0), v2 (0, 1, 0) it is (0, 0, 1), and a q with z = 2 gives d = 2, in front. Three corners on
    // one line give d = 0 and so reject nothing.
    const float d = n[0] * (q[0] - v[0][0]) + n[1] * (q[1] - v[0][1]) + n[2] * (q[2] - v[0][2]);
    return d > 0.0f;
}

// Behind every face plane.
bool behindall(const zu_tobj3d* o, const float* points, const float* offset, const float* q)
{
    // One plane with q in front settles the answer. If no face has three corners, there is nothing
    // to reject q and the result is true.
    for (int32_t f = 0; f < o->nbface; ++f) {
        const zu_tobj3dface& face = o->face[f];
        if (face.nbcorner >= 3 && infront(o, face, points, offset, q)) return false;
    }
    return true;
}

// Every corner the planes use names a point the buffer (held rows) holds.
bool usable(const zu_tobj3dface& face, const zu_tobj3d* o, int32_t held)
{
    if (face.firstcorner + 3 > static_cast<uint32_t>(o->nbcorner)) return false;
    for (int32_t i = 0; i < 3; ++i)
        if (o->corner[face.firstcorner + i].point >= static_cast<uint32_t>(held)) return false;
    return true;
}

// Shared body of both inside tests. Faces are treated as the planes of a convex hull, and the
// bounding sphere serves as a further condition. Points come from the source list or from the
// transformed buffer, as source says.
int32_t obj3d_edit_inside(const zu_tobj3d* o, bool source, int32_t steps, const float* p0, const float* p1)
{
    if (!o) return 0;
    const float* points = source ? o->point : o->destpoint;
    // Without a buffer no row counts as held, so usable fails for any face with a plane and points
    // is never read.
    const int32_t held = points ? o->nbpoint : 0;
    // Within the bounding sphere: the segment passes no farther than its radius.
    const auto reaches = [o, source, p0, p1] {
        float s[3];
        if (source)
            s[0] = o->posx + o->sphposx, s[1] = o->posy + o->sphposy, s[2] = o->posz + o->sphposz;
        else
            s[0] = o->destposx + o->sphdestposx, s[1] = o->destposy + o->sphdestposy,
            s[2] = o->destposz + o->sphdestposz;
        // Written as a negated comparison, so a distance that is not a number counts as reaching
        // and the planes decide.
        return !(zu_math_getdistpointsegment(s[0], s[1], s[2], p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]) >
                 o->sphradius);
    };
    const float zero[3] = {0, 0, 0};
    const float pos[3] = {o->posx, o->posy, o->posz};
    // Source points still need the object's position added; destination points are used as they
    // stand.
    const float* offset = source ? pos : zero;
    if (steps == -1) {
        // The end alone, the question a sector search asks of every hull:
        // each face checked as its plane is used, the first unusable one or
        // plane with the end in front answering 0, the sphere last (an end
        // outside the hull is mostly in front of the first planes).
        for (int32_t f = 0; f < o->nbface; ++f) {
            const zu_tobj3dface& face = o->face[f];
            if (face.nbcorner < 3) continue;
            if (!usable(face, o, held) || infront(o, face, points, offset, p1)) return 0;
        }
        return reaches() ? 1 : 0;
    }
    if (!reaches()) return 0;
    // All planes are checked before the first use, because behindall goes through them up to three
    // times without checking.
    for (int32_t f = 0; f < o->nbface; ++f)
        if (o->face[f].nbcorner >= 3 && !usable(o->face[f], o, held)) return 0;
    if (behindall(o, points, offset, p1)) return 1;
    if (behindall(o, points, offset, p0)) return 1;
    if (steps <= 0) return 0;
    // The samples split the segment into steps + 1 equal parts, leaving out the ends, which were
    // tested above. With steps 3 from 0 to 8 they fall at 2, 4 and 6.
    const float inv = static_cast<float>(steps) + 1.0f;
    const float d[3] = {(p1[0] - p0[0]) / inv, (p1[1] - p0[1]) / inv, (p1[2] - p0[2]) / inv};
    for (int32_t i = 1; i <= steps; ++i) {
        const float fi = static_cast<float>(i);
        const float q[3] = {p0[0] + fi * d[0], p0[1] + fi * d[1], p0[2] + fi * d[2]};
        // Both ends are known to be outside by now, so a single sample outside is enough to answer
        // 0.
        if (!behindall(o, points, offset, q)) return 0;
    }
    return 1;
}

}  // namespace

int32_t zu_obj3d_testcol3dinsidesrc(zu_tobj3d* o, int32_t steps, float x0, float y0, float z0, float x1, float y1,
                                    float z1)
{
    const float p0[3] = {x0, y0, z0}, p1[3] = {x1, y1, z1};
    return obj3d_edit_inside(o, true, steps, p0, p1);
}

int32_t zu_obj3d_testcol3dinsidedst(zu_tobj3d* o, int32_t steps, float x0, float y0, float z0, float x1, float y1,
                                    float z1)
{
    const float p0[3] = {x0, y0, z0}, p1[3] = {x1, y1, z1};
    return obj3d_edit_inside(o, false, steps, p0, p1);
}

// ---------------------------------------------------------------- buffers and sorting

void zu_obj3d_makepointer(zu_tobj3d* o, zu_tscn3d* scene)
{
    if (!o) return;
    o->scene = scene;
    freebuffer(o->projpoint);
    o->projpoint = newbuffer(o->nbpoint);
    freebuffer(o->destpoint);
    o->destpoint = newbuffer(o->nbpoint);
    freebuffer(o->destnormal);
    if (o->nbnormal > 0) o->destnormal = newbuffer(o->nbnormal);
    // Counts as available only if both point buffers were allocated; one failed allocation gives
    // 0.
    o->nbbufferpoint = o->projpoint && o->destpoint ? o->nbpoint : 0;
    o->nbbuffernormal = o->destnormal ? o->nbnormal : 0;
    // Edits may have moved the face list since the cells were last bound, so they are pointed at
    // it anew.
    zu_obj3d_rebindoctree(o);
}

int32_t zu_obj3d_sortfacecb(void* a, void* b, void*)
{
    const auto* fa = static_cast<const zu_tobj3dface*>(a);
    const auto* fb = static_cast<const zu_tobj3dface*>(b);
    // Equal keys answer 0, meaning no exchange, which lets a stable sort keep such faces in their
    // order.
    if (fa->material[0] != fb->material[0]) return fa->material[0] > fb->material[0] ? 1 : 0;
    return fa->render[0] > fb->render[0] ? 1 : 0;
}

void zu_obj3d_sortface(zu_tobj3d* o)
{
    if (!o) return;
    // Cells refer to faces by number, and sorting changes the numbers. The octree is emptied even
    // when there are too few faces to sort.
    zu_obj3d_freeoctree(o);
    if (o->nbface < 2) return;
    zu_tobj3dface scratch;
    // Only face rows change places. Each row carries its firstcorner, so the corner list can stay
    // as it is. scratch gives the sort room for one row.
    zu_array_sort(o->nbface, o->face, sizeof(zu_tobj3dface), zu_obj3d_sortfacecb, &scratch, nullptr);
}
