// Scene repair and face-material cleanup (see zu_scn3d_check.h).
#include "zu_scn3d_check.h"

#include <algorithm>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_kostools.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_octree_edit.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_winbox.h"

namespace {

constexpr const char* kSource = "zu_scn3d";
constexpr int32_t kVec = 3 * static_cast<int32_t>(sizeof(float));

// ---- STAND-IN: the object services the check needs (point normals and
// their removal, the bounding sphere, the scene's largest key count), until
// zu_obj3d_makenormpts, zu_obj3d_deletenormpts, zu_obj3d_makesphere and
// zu_scn3d_updatenbmaxanim exist. Each is one small function, called from
// one place, that does what that operation does; point it at the operation
// then. The removal also frees morph normals left without source normals. ----

// The corner's position (point plus pivot) from a point row of the object's
// point count (the rest pose or one morph target).
void cornerpos(const zu_tobj3d* o, const float* rows, uint32_t point, float out[3])
{
    out[0] = rows[size_t(point) * 3] + o->posx;
    out[1] = rows[size_t(point) * 3 + 1] + o->posy;
    out[2] = rows[size_t(point) * 3 + 2] + o->posz;
}

// True when the face's corner run and every corner's point lie inside the object.
bool faceusable(const zu_tobj3d* o, const zu_tobj3dface& f)
{
    if (int64_t(f.firstcorner) + f.nbcorner > o->nbcorner || !o->corner) return false;
    for (int32_t k = 0; k < f.nbcorner; ++k)
        if (o->corner[f.firstcorner + uint32_t(k)].point >= uint32_t(o->nbpoint)) return false;
    return true;
}

// Area-weighted point normals of one point set (nbpoint rows) into out.
void pointnormals(const zu_tobj3d* o, const float* rows, float* out)
{
    std::fill(out, out + size_t(o->nbpoint) * 3, 0.0f);
    for (int32_t fi = 0; fi < o->nbface; ++fi) {
        const zu_tobj3dface& f = o->face[fi];
        const int32_t n = f.nbcorner;
        if (n < 3 || !faceusable(o, f)) continue;
        auto at = [&](int32_t k, float p[3]) { cornerpos(o, rows, o->corner[f.firstcorner + uint32_t(k)].point, p); };
        // Fan triangle (0, j - 1, j): (V - U) x (W - V).
        auto triangle = [&](int32_t j, float* sum) {
            float u[3], v[3], w[3];
            at(0, u), at(j - 1, v), at(j, w);
            const float a[3] = {v[0] - u[0], v[1] - u[1], v[2] - u[2]};
            const float b[3] = {w[0] - v[0], w[1] - v[1], w[2] - v[2]};
            sum[0] += a[1] * b[2] - a[2] * b[1];
            sum[1] += a[2] * b[0] - a[0] * b[2];
            sum[2] += a[0] * b[1] - a[1] * b[0];
        };
        for (int32_t k = 0; k < n; ++k) {
            float* sum = out + size_t(o->corner[f.firstcorner + uint32_t(k)].point) * 3;
            if (k == 0) {
                for (int32_t j = 2; j < n; ++j) triangle(j, sum);
            } else if (k == 1) {
                triangle(2, sum);
            } else if (k == n - 1) {
                triangle(n - 1, sum);
            } else {
                triangle(k, sum);
                triangle(k + 1, sum);
            }
        }
    }
    for (int32_t p = 0; p < o->nbpoint; ++p) {
        float* v = out + size_t(p) * 3;
        zu_math_normalizevector(&v[0], &v[1], &v[2]);
        if (zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 0.5f) v[0] = 0.0f, v[1] = -1.0f, v[2] = 0.0f;
    }
}

// Frees the destination, morph and source normals.
void deletenormals(zu_tobj3d* o)
{
    zu_mem_deallocdebug(o->destnormal, kSource, __LINE__);
    o->destnormal = nullptr;
    zu_array_freedebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kSource, __LINE__);
    zu_array_freedebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kSource, __LINE__);
}

// Source normals, one per point, and morph normals, one per point of each
// target. Nothing for an object without points.
void makenormals(zu_tobj3d* o)
{
    if (o->nbpoint <= 0 || !o->point) return;
    zu_array_freedebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kSource, __LINE__);
    zu_array_freedebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kSource, __LINE__);
    if (!zu_array_createdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kVec, o->nbpoint, kSource,
                              __LINE__))
        return;
    pointnormals(o, o->point, o->normal);
    const int64_t cells = int64_t(std::max(o->nbmorph, 0)) * o->nbnormal;
    if (cells <= 0 || cells > INT32_MAX / kVec) return;
    if (!zu_array_createdebug(&o->nbmorphnormal, reinterpret_cast<void**>(&o->morphnormal), kVec, int32_t(cells),
                              kSource, __LINE__))
        return;
    for (int32_t t = 0; t < o->nbmorph; ++t) {
        float* out = o->morphnormal + size_t(t) * size_t(o->nbpoint) * 3;
        if (int64_t(t + 1) * o->nbpoint <= o->nbmorphpoint && o->morphpoint) {
            pointnormals(o, o->morphpoint + size_t(t) * size_t(o->nbpoint) * 3, out);
        } else {
            for (int32_t p = 0; p < o->nbpoint; ++p) out[p * 3] = 0.0f, out[p * 3 + 1] = -1.0f, out[p * 3 + 2] = 0.0f;
        }
    }
}

// Size, sphere position and radius from the source and morph points.
void makesphere(zu_tobj3d* o)
{
    if (o->nbpoint <= 0 || !o->point) return;
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) lo[a] = hi[a] = o->point[a];
    auto widen = [&](const float* rows, int32_t n) {
        for (int32_t p = 0; p < n; ++p)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], rows[size_t(p) * 3 + size_t(a)]);
                hi[a] = std::max(hi[a], rows[size_t(p) * 3 + size_t(a)]);
            }
    };
    widen(o->point, o->nbpoint);
    if (o->morphpoint) widen(o->morphpoint, o->nbmorphpoint);
    const float h[3] = {(hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2};
    o->sphposx = (lo[0] + hi[0]) / 2;
    o->sphposy = (lo[1] + hi[1]) / 2;
    o->sphposz = (lo[2] + hi[2]) / 2;
    o->sphradius = zu_driver_sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    o->sizex = h[0] + 0.5f;
    o->sizey = h[1] + 0.5f;
    o->sizez = h[2] + 0.5f;
}

// The greatest key count of any object's quaternion or morph track and of
// the camera track.
void updatenbmaxanim(zu_tscn3d* s)
{
    int32_t most = s->nbcamerakey;
    for (int32_t i = 0; i < s->nbobj3d; ++i) most = std::max({most, s->obj3d[i].nbquaternkey, s->obj3d[i].nbmorph});
    s->nbkeymax = std::max(most, 0);
}

// ---- the check's own steps ----

void sortedbit(zu_tobj3dface& f)
{
    f.flag &= ~uint32_t(ZU_OBJ3DFACE_SORTED);
    if (zu_render_issorted(f.render[0])) f.flag |= ZU_OBJ3DFACE_SORTED;
}

int32_t clampmaterial(int32_t index, int32_t count)
{
    if (index >= count) index = count - 1;
    return index < 0 ? 0 : index;
}

void addnullpicture(zu_tscn3d* s)
{
    zu_tbitmap* b = zu_bitmap_create(ZU_SCN3D_NULLPICTURE, 8, 8, 8);
    if (!b) return;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, i, 0, 128 + i / 2, 0);
    if (b->picture)
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) b->picture[y * 8 + x] = uint8_t((4 * y * x) & 0xff);
    zu_scn3d_insertmaterial3d(s, b, 1);
}

bool hasnormals(const zu_tobj3d* o) { return o->nbnormal > 0 || o->nbmorphnormal > 0 || o->destnormal; }

void checknormals(zu_tobj3d* o)
{
    if (o->flag & ZU_OBJ3D_NORMALBITS) {
        if (o->nbnormal == 0 || o->nbnormal != o->nbpoint ||
            int64_t(o->nbmorphnormal) != int64_t(o->nbmorph) * o->nbnormal)
            makenormals(o);
    } else if (hasnormals(o)) {
        deletenormals(o);
    }
}

}  // namespace

zu_tscn3d* zu_scn3d_check(zu_tscn3d* s)
{
    if (!s) return nullptr;
    for (int32_t i = 0; i < s->nbobj3d;) {
        const zu_tobj3d& o = s->obj3d[i];
        if (o.nbface <= 0 || o.nbpoint <= 0)
            zu_scn3d_deleteobj3d(s, i);
        else
            ++i;
    }
    for (int32_t m = 0; m < s->nbmaterial; ++m) zu_material3d_check(&s->material[m]);
    if (s->nbmaterial == 0) addnullpicture(s);

    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        for (int32_t f = 0; f < o->nbface; ++f) {
            zu_tobj3dface& face = o->face[f];
            sortedbit(face);
            face.nbchannel = uint8_t(std::clamp<int32_t>(face.nbchannel, 1, 4));
            for (int32_t& m : face.material) m = clampmaterial(m, s->nbmaterial);
        }
        checknormals(o);
        makesphere(o);
        if (o->nbquaternkey > 0 || o->nbmorph > 0) zu_obj3d_freeoctree(o);
        zu_obj3d_makepointer(o, s);
    }
    updatenbmaxanim(s);
    return s;
}

void zu_scn3d_cleanupfacematerial(zu_tscn3d* s)
{
    if (!s || s->nbmaterial <= 0) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = "Cleaning face materials...";
    zu_report_print(text);
    int32_t errors = 0;
    const int32_t n = s->nbobj3d;
    for (int32_t i = 1; i <= n; ++i) {
        if ((i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
        zu_tobj3d& o = s->obj3d[i - 1];
        for (int32_t f = 0; f < o.nbface; ++f) {
            zu_tobj3dface& face = o.face[f];
            for (int32_t c = 0; c < 4; ++c) {
                face.material[c] = clampmaterial(face.material[c], s->nbmaterial);
                const bool opaque = face.color[c][0] == 255;
                // Whether the slot's texture has alpha is asked only for the modes that read it.
                auto noalpha = [&] { return zu_bitmap_isalphapresent(s->material[face.material[c]].bitmap) == 0; };
                int32_t mode = face.render[c];
                switch (mode) {
                case ZU_RENDER_MAPTRANS: mode = opaque ? ZU_RENDER_MAP : mode; break;
                case ZU_RENDER_GOURMAPTRANS: mode = opaque ? ZU_RENDER_GOURMAP : mode; break;
                case ZU_RENDER_MAPBINARY: mode = noalpha() ? ZU_RENDER_MAP : mode; break;
                case ZU_RENDER_MAPALPHA:
                    if (noalpha()) mode = opaque ? ZU_RENDER_MAP : ZU_RENDER_MAPTRANS;
                    break;
                case ZU_RENDER_GOURMAPBINARY: mode = noalpha() ? ZU_RENDER_GOURMAP : mode; break;
                case ZU_RENDER_GOURMAPALPHA:
                    if (noalpha()) mode = opaque ? ZU_RENDER_GOURMAP : ZU_RENDER_GOURMAPTRANS;
                    break;
                default: break;
                }
                if (mode == face.render[c]) continue;
                face.render[c] = uint8_t(mode);
                sortedbit(face);
                ++errors;
            }
        }
    }
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
    zu_kostools_printint("Number of face error found", errors);
}
