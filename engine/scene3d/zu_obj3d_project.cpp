// Face, cube and sphere texture projection (see zu_obj3d_project.h).
#include "zu_obj3d_project.h"

#include <cmath>

#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_transform.h"

namespace {

// Kept as an array so that the axis numbers chosen by axesof can index it directly.
struct Obj3dProjectV3 {
    float c[3];
};

int32_t channelof(int32_t channel) { return channel < -1 || channel > 3 ? -1 : channel; }

Obj3dProjectV3 obj3d_project_cornerpos(zu_tobj3d* o, int32_t f, int32_t k)
{
    Obj3dProjectV3 p{};
    zu_obj3d_getpointface(o, f, k, &p.c[0], &p.c[1], &p.c[2]);
    return p;
}

// The axes (0 x, 1 y, 2 z) that give u and v on face f.
void axesof(zu_tobj3d* o, int32_t f, int32_t* ua, int32_t* va)
{
    // Only the first three corners decide the plane. For (0,0,0), (1,0,0), (0,0,1) the cross
    // product is (0,-1,0), so y dominates and u, v come from x and z. Three corners in a line give
    // a zero product; every test then fails and the choice falls to z and y.
    const Obj3dProjectV3 p0 = obj3d_project_cornerpos(o, f, 0), p1 = obj3d_project_cornerpos(o, f, 1),
                         p2 = obj3d_project_cornerpos(o, f, 2);
    float x, y, z;
    zu_math_getcrossproduct(&x, &y, &z, p0.c[0], p0.c[1], p0.c[2], p1.c[0], p1.c[1], p1.c[2], p2.c[0], p2.c[1],
                            p2.c[2]);
    x = std::fabs(x), y = std::fabs(y), z = std::fabs(z);
    if (x < z) {
        *ua = 0;
        *va = y < z ? 1 : 2;
    } else if (x < y) {
        *ua = 0, *va = 2;
    } else {
        *ua = 2, *va = 1;
    }
}

void store(zu_tobj3d* o, int32_t f, int32_t k, int32_t channel, float u, float v)
{
    if (channel >= 0) {
        zu_obj3d_setpointfacecoordmap(o, f, channel, k, u, v);
        return;
    }
    for (int32_t ch = 0; ch < 4; ++ch) zu_obj3d_setpointfacecoordmap(o, f, ch, k, u, v);
}

// One axis of a face projection: the corner's coordinate moved by one unit
// off the first or last five units of a repeat, towards the face's centre.
float faceaxis(float p, float s, float h)
{
    // t is the coordinate relative to the shifted origin s, and h is the face's centre in the same
    // terms. With h = 100, t = 258 has i = 2 and moves to 257; with h = 260, t = 252 moves to 253.
    // The mask also handles negative values, and i cannot meet both conditions, so at most one
    // step is taken.
    float t = p - s;
    const int32_t i = zu_ftoi(t) & 255;
    if (t > h && i < 5) t = t - 1.0f;
    if (t < h && i > 250) t = t + 1.0f;
    return t;
}

}  // namespace

void zu_obj3d_facemap(zu_tobj3d* o, int32_t channel)
{
    if (!o) return;
    channel = channelof(channel);
    // Each face is mapped on its own in two passes: the first sums the corners for the centre, the
    // second needs that centre to know which way to nudge.
    for (int32_t f = 0; f < o->nbface; ++f) {
        const int32_t n = o->face[f].nbcorner;
        int32_t ua, va;
        axesof(o, f, &ua, &va);
        Obj3dProjectV3 g{};
        for (int32_t k = 0; k < n; ++k) {
            const Obj3dProjectV3 p = obj3d_project_cornerpos(o, f, k);
            for (int32_t a = 0; a < 3; ++a) g.c[a] += p.c[a];
        }
        const Obj3dProjectV3 q = obj3d_project_cornerpos(o, f, 0);
        Obj3dProjectV3 s{}, h{};
        for (int32_t a = 0; a < 3; ++a) {
            if (n > 0) g.c[a] /= static_cast<float>(n);
            // The origin removes whole repeats of 256 plus half a unit, so that the first corner
            // lands in the first repeat. A first corner at 600 gives 600 & 255 = 88, so s = 512.5
            // and the corner maps to 87.5.
            s.c[a] = q.c[a] + 0.5f - static_cast<float>(zu_ftoi(q.c[a]) & 255);
            h.c[a] = g.c[a] - s.c[a];
        }
        for (int32_t k = 0; k < n; ++k) {
            const Obj3dProjectV3 p = obj3d_project_cornerpos(o, f, k);
            const float u = faceaxis(p.c[ua], s.c[ua], h.c[ua]);
            const float v = faceaxis(p.c[va], s.c[va], h.c[va]);
            store(o, f, k, channel, u, v);
        }
    }
}

void zu_obj3d_cubemap(zu_tobj3d* o, int32_t channel)
{
    if (!o || o->nbpoint <= 0 || !o->point) return;
    channel = channelof(channel);
    const float pos[3] = {o->posx, o->posy, o->posz};
    float mn[3], mx[3];
    // The bounds start from point 0, which is why the loop below begins at 1. They include the
    // object's position because the corner positions they are compared with include it too.
    for (int32_t a = 0; a < 3; ++a) mn[a] = mx[a] = o->point[a] + pos[a];
    for (int32_t p = 1; p < o->nbpoint; ++p)
        for (int32_t a = 0; a < 3; ++a) {
            const float v = o->point[3 * p + a] + pos[a];
            if (v < mn[a]) mn[a] = v;
            if (v > mx[a]) mx[a] = v;
        }
    float scale[3];
    for (int32_t a = 0; a < 3; ++a) {
        const float extent = mx[a] - mn[a];
        // A flat (or not finite) axis maps to 0.
        scale[a] = extent > 0.0f && std::isfinite(extent) ? 255.0f / extent : 0.0f;
    }
    for (int32_t f = 0; f < o->nbface; ++f) {
        int32_t ua, va;
        axesof(o, f, &ua, &va);
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
            const Obj3dProjectV3 p = obj3d_project_cornerpos(o, f, k);
            // With bounds from 10 to 30 the scale is 12.75, and a corner at 20 maps to 127.5. The
            // explicit test for 0 is needed because an infinite coordinate times a zero scale
            // would give NaN.
            const float u = scale[ua] == 0.0f ? 0.0f : (p.c[ua] - mn[ua]) * scale[ua];
            const float v = scale[va] == 0.0f ? 0.0f : (p.c[va] - mn[va]) * scale[va];
            store(o, f, k, channel, u, v);
        }
    }
}

void zu_obj3d_spheremap(zu_tobj3d* o, int32_t channel)
{
    if (!o) return;
    channel = channelof(channel);
    // Remembered before the build, since afterwards the object's own normals could not be told
    // from temporary ones.
    const bool built = o->nbnormal <= 0 || !o->normal;
    if (built) zu_obj3d_makenormpts(o);
    for (int32_t f = 0; f < o->nbface; ++f)
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
            const int32_t p = zu_obj3d_getpointfaceindex(o, f, k);
            float x = 0, y = 0, z = 0;
            zu_obj3d_getnormalsrc(o, p, &x, &y, &z);
            // A unit normal gives values from 1 to 255, centred on 128. Only x and y are used, so
            // normals that differ only in the sign of z share a texel.
            store(o, f, k, channel, 128.0f + 127.0f * x, 128.0f + 127.0f * y);
        }
    // Normals the object brought along are kept; only those built above are removed, and only if
    // the build left something to remove.
    if (built && (o->nbnormal > 0 || o->normal || o->nbmorphnormal > 0)) zu_obj3d_deletenormpts(o);
}

void zu_scn3d_facemap(zu_tscn3d* s)
{
    // The scene pointer is tested before the count in the loop condition, so a null scene ends the
    // loop without being read.
    for (int32_t i = 0; s && i < s->nbobj3d; ++i) zu_obj3d_facemap(&s->obj3d[i], -1);
}

void zu_scn3d_cubemap(zu_tscn3d* s)
{
    for (int32_t i = 0; s && i < s->nbobj3d; ++i) zu_obj3d_cubemap(&s->obj3d[i], -1);
}

void zu_scn3d_spheremap(zu_tscn3d* s)
{
    for (int32_t i = 0; s && i < s->nbobj3d; ++i) zu_obj3d_spheremap(&s->obj3d[i], -1);
}
