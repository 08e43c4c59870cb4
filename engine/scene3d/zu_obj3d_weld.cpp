// Mesh object welding, snapping, scaling, pivots and bounding sphere (see
// zu_obj3d_weld.h).
#include "zu_obj3d_weld.h"

#include <cmath>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_transform.h"

namespace {

// Edits a mesh in place: merging and snapping points, scaling, moving the pivot, measuring its
// bounds. Points and morph points are stored relative to the object's position, so comparing two
// objects means adding each one's position, and moving the pivot means shifting the points the
// other way. Welding alternates point merging with face cleanup until the faces stop changing,
// then refreshes what is derived from them. One box helper feeds both the pivot centring and the
// bounding sphere.
bool coincident(float ax, float ay, float az, float bx, float by, float bz, float limit2)
{
    const float dx = bx - ax, dy = by - ay, dz = bz - az;
    return dx * dx + dy * dy + dz * dz < limit2;
}

// Squared so that comparisons need no root. A welding size of 0 gives a limit of 0, and with the
// strict test not even identical points merge.
float weldlimit2()
{
    const float w = zu_eng3d_getweldingsize();
    return w * w;
}

// The box of the source points and every morph point (relative to the
// pivot); false without points.
bool box(const zu_tobj3d* o, float* mn, float* mx)
{
    if (o->nbpoint <= 0 || !o->point) return false;
    // Starts from a real point, so the box never includes the origin by accident.
    for (int32_t k = 0; k < 3; ++k) mn[k] = mx[k] = o->point[k];
    auto widen = [&](const float* rows, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < 3; ++k) {
                const float v = rows[3 * i + k];
                if (v < mn[k]) mn[k] = v;
                if (v > mx[k]) mx[k] = v;
            }
    };
    widen(o->point, o->nbpoint);
    if (o->morphpoint) widen(o->morphpoint, o->nbmorphpoint);
    return true;
}

// Walks the faces rather than the corner list, so a corner outside every face's range does not
// keep its point alive.
bool pointused(const zu_tobj3d* o, uint32_t p)
{
    for (int32_t f = 0; f < o->nbface; ++f) {
        const zu_tobj3dface& g = o->face[f];
        for (uint32_t k = 0; k < g.nbcorner; ++k) {
            const uint32_t c = g.firstcorner + k;
            if (c < static_cast<uint32_t>(o->nbcorner) && o->corner[c].point == p) return true;
        }
    }
    return false;
}

// A mesh without faces loses all its points here.
void removeorphans(zu_tobj3d* o)
{
    for (int32_t p = 0; p < o->nbpoint;) {
        if (pointused(o, static_cast<uint32_t>(p)))
            ++p;
        else
            zu_obj3d_deletepoint(o, p);  // uses the same index again
    }
}

// Point b joins point a: its corners move to a, then the point goes with its
// normal and its cell of every morph target (zu_obj3d_deletepoint renumbers
// the corners above it; no face uses it any more).
void mergecoincident(zu_tobj3d* o)
{
    const float limit2 = weldlimit2();
    for (int32_t a = 0; a < o->nbpoint; ++a)
        for (int32_t b = a + 1; b < o->nbpoint;) {
            // Fetched again on each turn, because a deletion may have changed the point array.
            const float* pa = o->point + 3 * a;
            const float* pb = o->point + 3 * b;
            // Point a stays put and nothing is averaged, so the order matters: with size 1 and
            // points at x = 0, 0.8 and 1.6, the second joins the first, but the third is 1.6 away
            // and stays.
            if (!coincident(pa[0], pa[1], pa[2], pb[0], pb[1], pb[2], limit2)) {
                ++b;
                continue;
            }
            for (int32_t c = 0; c < o->nbcorner; ++c)
                if (o->corner[c].point == static_cast<uint32_t>(b)) o->corner[c].point = static_cast<uint32_t>(a);
            zu_obj3d_deletepoint(o, b);
        }
}

// Does no range check; the caller must have checked the face's corner range.
int32_t obj3d_weld_pointof(const zu_tobj3d* o, const zu_tobj3dface& g, int32_t k)
{
    return static_cast<int32_t>(o->corner[g.firstcorner + static_cast<uint32_t>(k)].point);
}

// Drops at most one adjacent repeat per face and call, leaving the rest to the next pass: points
// 5, 5, 5, 7 become 5, 5, 7, then 5, 7, which removesmall() deletes.
int32_t removerepeated(zu_tobj3d* o)
{
    int32_t changes = 0;
    for (int32_t f = 0; f < o->nbface; ++f) {
        const zu_tobj3dface& g = o->face[f];
        // Added in 64 bits so that a large first corner cannot wrap past the test.
        if (static_cast<uint64_t>(g.firstcorner) + g.nbcorner > static_cast<uint64_t>(o->nbcorner)) continue;
        for (int32_t i = 0; i + 1 < g.nbcorner; ++i)
            if (obj3d_weld_pointof(o, g, i) == obj3d_weld_pointof(o, g, i + 1)) {
                zu_obj3d_deletefacepoint(o, f, i + 1);
                ++changes;
                break;
            }
        const int32_t n = o->face[f].nbcorner;
        // The n >= 1 test keeps an empty face from reading corner -1.
        if (n >= 1 && obj3d_weld_pointof(o, o->face[f], 0) == obj3d_weld_pointof(o, o->face[f], n - 1)) {
            zu_obj3d_deletefacepoint(o, f, n - 1);
            ++changes;
        }
    }
    return changes;
}

int32_t removesmall(zu_tobj3d* o)
{
    int32_t changes = 0;
    for (int32_t f = 0; f < o->nbface;) {
        if (o->face[f].nbcorner < 3) {
            zu_obj3d_deleteface(o, f);
            ++changes;
        } else {
            ++f;
        }
    }
    return changes;
}

}  // namespace

void zu_obj3d_weld(zu_tobj3d* o)
{
    if (!o) return;
    zu_obj3d_freeoctree(o);
    for (;;) {
        removeorphans(o);
        mergecoincident(o);
        int32_t changes = removerepeated(o);
        changes += removesmall(o);
        // Removing a corner or face can orphan points, so any change needs another pass; point
        // merges alone do not.
        if (changes == 0) break;
    }
    if (o->nbnormal > 0) zu_obj3d_makenormpts(o);
    zu_obj3d_makepointer(o, o->scene);
    zu_obj3d_makesphere(o);
}

void zu_obj3d_snapobj3d(zu_tobj3d* a, zu_tobj3d* b)
{
    if (!a || !b || a == b) return;
    zu_obj3d_freeoctree(a);
    zu_obj3d_freeoctree(b);
    const float limit2 = weldlimit2();
    // Points of b are tested at their current place, so a later point of a can pull one again:
    // with size 1, a at 0 and 0.9 and b at 0.5, b goes to 0, then to 0.9.
    for (int32_t i = 0; i < a->nbpoint; ++i) {
        const float ax = a->point[3 * i] + a->posx, ay = a->point[3 * i + 1] + a->posy,
                    az = a->point[3 * i + 2] + a->posz;
        for (int32_t j = 0; j < b->nbpoint; ++j) {
            float* pb = b->point + 3 * j;
            if (!coincident(ax, ay, az, pb[0] + b->posx, pb[1] + b->posy, pb[2] + b->posz, limit2)) continue;
            pb[0] = ax - b->posx;
            pb[1] = ay - b->posy;
            pb[2] = az - b->posz;
        }
    }
}

void zu_obj3d_scale(zu_tobj3d* o, float s)
{
    if (!o || o->nbpoint <= 0) return;
    zu_obj3d_freeoctree(o);
    const float magnitude = std::fabs(s);
    o->posx *= s, o->posy *= s, o->posz *= s;
    o->sizex *= magnitude, o->sizey *= magnitude, o->sizez *= magnitude;
    o->sphposx *= s, o->sphposy *= s, o->sphposz *= s;
    o->sphradius *= magnitude;
    for (int32_t i = 0; i < 3 * o->nbpoint; ++i) o->point[i] *= s;
    // Must come before the key loop, which leaves the keys alone while they are still marked as
    // borrowed.
    zu_obj3d_ownquaternanim(o);
    for (int32_t k = 0; k < o->nbquaternkey && !o->quaternkeyborrowed; ++k) {
        zu_tquaternkey& q = o->quaternkey[k];
        q.posx *= s, q.posy *= s, q.posz *= s;
    }
    if (o->morphpoint)
        for (int32_t i = 0; i < 3 * o->nbmorphpoint; ++i) o->morphpoint[i] *= s;
}

void zu_obj3d_changepivot(zu_tobj3d* o, float x, float y, float z)
{
    if (!o || o->nbpoint <= 0) return;
    zu_obj3d_freeoctree(o);
    // Taken before the position is overwritten. Moving the pivot from 10 to 12 gives -2, so a
    // point at 5 becomes 3 and stays at 15 in the parent's space.
    const float d[3] = {o->posx - x, o->posy - y, o->posz - z};
    for (int32_t i = 0; i < 3 * o->nbpoint; ++i) o->point[i] += d[i % 3];
    if (o->morphpoint)
        for (int32_t i = 0; i < 3 * o->nbmorphpoint; ++i) o->morphpoint[i] += d[i % 3];
    o->sphposx += d[0], o->sphposy += d[1], o->sphposz += d[2];
    o->posx = x, o->posy = y, o->posz = z;
}

void zu_obj3d_centerpivot(zu_tobj3d* o)
{
    float mn[3], mx[3];
    if (!o || !box(o, mn, mx)) return;
    // The box is relative to the old pivot, hence the added position: at 10 with a box from -1 to
    // 5, the new pivot is 12.
    zu_obj3d_changepivot(o, o->posx + (mn[0] + mx[0]) / 2.0f, o->posy + (mn[1] + mx[1]) / 2.0f,
                         o->posz + (mn[2] + mx[2]) / 2.0f);
}

void zu_obj3d_centerpivoty(zu_tobj3d* o)
{
    float mn[3], mx[3];
    if (!o || !box(o, mn, mx)) return;
    zu_obj3d_changepivot(o, o->posx + (mn[0] + mx[0]) / 2.0f, o->posy + mx[1], o->posz + (mn[2] + mx[2]) / 2.0f);
}

void zu_obj3d_makesphere(zu_tobj3d* o)
{
    float mn[3], mx[3];
    if (!o || !box(o, mn, mx)) return;
    const float h[3] = {(mx[0] - mn[0]) / 2.0f, (mx[1] - mn[1]) / 2.0f, (mx[2] - mn[2]) / 2.0f};
    o->sphposx = (mn[0] + mx[0]) / 2.0f;
    o->sphposy = (mn[1] + mx[1]) / 2.0f;
    o->sphposz = (mn[2] + mx[2]) / 2.0f;
    // The radius leaves out the 0.5 margin that the sizes get: half extents 3, 4, 0 give radius 5
    // and sizes 3.5, 4.5, 0.5, so a flat mesh still has some thickness.
    o->sphradius = zu_driver_sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    o->sizex = h[0] + 0.5f;
    o->sizey = h[1] + 0.5f;
    o->sizez = h[2] + 0.5f;
}
