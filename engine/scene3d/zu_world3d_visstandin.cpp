// STAND-IN: the visibility parts of the world's tests, which the portal
// display reads, until zu_world3d_test.cpp is built; this file goes then
// (with the declarations at the end of zu_world3d.h). They read the camera
// and the marks, clip spheres and occluder screen data that the last portal
// display left in the world.
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace {

// Decides how much of a sphere and its box can be seen, by asking three questions in turn: the
// view, the portal opening, the occluders. The first 0 ends the work, and a partial answer lowers
// the result for good. The answers hold for the camera and marks of the last portal display, so
// that must have run first.
constexpr int32_t kClipBits = ZU_ENG3D_CLIPX | ZU_ENG3D_CLIPY | ZU_ENG3D_CLIPZ;

// The world and the range are tested before the sector is indexed, so a bad index counts as not
// drawn.
bool drawn(zu_tworld3d* w, int32_t s)
{
    return w && s >= 0 && s < w->nbsector && (w->sector[s].flag & ZU_SECTOR_DRAWN);
}

}  // namespace

int32_t zu_world3d_issphereboxvisible(zu_tworld3d* w, int32_t s, float x, float y, float z, float radius, float hx,
                                      float hy, float hz)
{
    if (!w) return 0;
    const zu_tmatrix* m = &w->cameramatrix;
    int32_t r = zu_eng3d_checkspherevisibility(m, w->camposx, w->camposy, w->camposz, x, y, z, radius);
    if (!r) return 0;
    // The box is tried only when the sphere is clipped, and its answer replaces the sphere's: a
    // clipped sphere whose box isn't clipped still counts as wholly in view.
    if (r & kClipBits) {
        r = zu_eng3d_checkboxvisibility(m, w->camposx, w->camposy, w->camposz, x, y, z, hx, hy, hz);
        if (!r) return 0;
    }
    int32_t result = (r & kClipBits) ? 1 : 2;
    const int32_t sector = zu_world3d_issphereboxsectorvisible(w, s, x, y, z, radius, hx, hy, hz);
    if (sector == 0) return 0;
    if (sector == 1) result = 1;
    const int32_t occluder = zu_world3d_issphereboxoccludervisible(w, s, x, y, z, radius, hx, hy, hz);
    if (occluder == 0) return 0;
    if (occluder == 1) result = 1;
    return result;
}

int32_t zu_world3d_issphereboxsectorvisible(zu_tworld3d* w, int32_t s, float x, float y, float z, float radius,
                                            float hx, float hy, float hz)
{
    // Must come before the drawn test, which would refuse -1 as out of range.
    if (s == -1) return 2;
    if (!drawn(w, s)) return 0;
    const zu_tsector& sector = w->sector[s];
    if (w->currentsector == -1 || s == w->currentsector || sector.clipradius == 0.0f) return 2;
    const zu_tmatrix* m = &w->cameramatrix;
    float px = sector.clipx, py = sector.clipy, pz = sector.clipz, pr = sector.clipradius;
    // The helper rewrites its arguments in place, so copies are passed and the sector's clip
    // sphere stays intact for the next shape.
    zu_eng3d_getspherevisibilitymin(m, &px, &py, &pz, &pr, w->camposx, w->camposy, w->camposz);
    float ox = x, oy = y, oz = z, orad = radius;
    zu_eng3d_getspherevisibilitymax(m, &ox, &oy, &oz, &orad, w->camposx, w->camposy, w->camposz);
    const float dx = ox - px, dy = oy - py, d2 = dx * dx + dy * dy;
    // Compares squares to spare the root: radii 2 and 3 with centres 6 apart give 36 > 25, so
    // hidden.
    if (d2 > (orad + pr) * (orad + pr)) return 0;
    // Wholly inside the opening, touching included: radius 1 at distance 4 in a circle of 5 gives
    // 5 <= 5.
    if (orad + zu_driver_sqrt(d2) <= pr) return 2;
    float xmin, xmax, ymin, ymax, zmin, zmax;
    zu_eng3d_getboxvisibilitymax(m, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax, w->camposx, w->camposy, w->camposz, x,
                                 y, z, hx, hy, hz);
    // Extents become centre and half size, 2 to 6 being centre 4 and half 2. The opening is taken
    // as a square around its circle.
    return zu_eng3d_checkboxtoboxintersection((xmin + xmax) / 2, (ymin + ymax) / 2, 0.0f, (xmax - xmin) / 2,
                                              (ymax - ymin) / 2, 0.0f, px, py, 0.0f, pr, pr, 0.0f) != 0
               ? 1
               : 0;
}

int32_t zu_world3d_issphereboxoccludervisible(zu_tworld3d* w, int32_t s, float x, float y, float z, float radius,
                                              float hx, float hy, float hz)
{
    if (s == -1) return 2;
    if (!drawn(w, s)) return 0;
    const zu_tmatrix* m = &w->cameramatrix;
    float bxmin, bxmax, bymin, bymax, bzmin, bzmax;
    zu_eng3d_getboxvisibilitymax(m, &bxmin, &bxmax, &bymin, &bymax, &bzmin, &bzmax, w->camposx, w->camposy,
                                 w->camposz, x, y, z, hx, hy, hz);
    const float hw = (bxmax - bxmin) / 2, hh = (bymax - bymin) / 2, hd = (bzmax - bzmin) / 2;
    float ox = x, oy = y, oz = z, r = radius;
    zu_eng3d_getspherevisibilitymax(m, &ox, &oy, &oz, &r, w->camposx, w->camposy, w->camposz);
    // Uses the world radius, since r now holds the projected one: depth 50 and radius 5 give 45.
    const float nearz = oz - radius;
    int32_t result = 2;
    const int32_t n = zu_world3d_getnboccluder(w, s);
    for (int32_t i = 0; i < n; ++i) {
        const zu_toccluder* c = zu_world3d_getoccluder(w, s, i);
        if (!c || !(c->flag & ZU_OCCLUDER_ACTIVE)) continue;
        int32_t k;
        if (c->type == ZU_OCCLUDER_SPHERE) {
            const float cz = c->screendepth, cr = c->screenradius;
            // Only an occluder wholly beyond depth 1 and wholly in front of the shape counts. At
            // depth 20 with radius 4, the shape must start at 24 or more.
            if (!(cz - c->radius >= 1.0f && nearz >= cz + c->radius)) continue;
            const float dx = ox - c->screenx, dy = oy - c->screeny;
            const float e = zu_driver_sqrt(dx * dx + dy * dy);
            // Strictly inside the occluder's circle means hidden: 1 + 2 < 4.
            if (e + r < cr) return 0;
            if (e >= r + cr) continue;
            k = zu_eng3d_checkspheretoboxintersection(c->screenx, c->screeny, 0.0f, cr, ox, oy, 0.0f, hw, hh, hd);
        } else if (c->type == ZU_OCCLUDER_BOX) {
            if (!(c->depthmin >= 1.0f && nearz >= c->depthmax)) continue;
            // Each flag says that the shape's circle stays inside one side of the rectangle; all
            // four together mean hidden.
            const bool left = ox - r > c->rectxmin, right = ox + r < c->rectxmax;
            const bool top = oy - r > c->rectymin, bottom = oy + r < c->rectymax;
            if (left && right) {
                if (top && bottom) return 0;
                if (!top && !bottom) continue;
            } else if (!left && !right) {
                continue;
            }
            k = zu_eng3d_checkboxtoboxintersection((c->rectxmin + c->rectxmax) / 2, (c->rectymin + c->rectymax) / 2,
                                                   0.0f, (c->rectxmax - c->rectxmin) / 2,
                                                   (c->rectymax - c->rectymin) / 2, 0.0f, ox, oy, 0.0f, hw, hh, 0.0f);
        } else {
            continue;
        }
        if (k == 3) return 0;
        // A partial cover doesn't end the loop, because a later occluder may still hide the shape
        // wholly.
        if (k == 1 || k == 2) result = 1;
    }
    return result;
}
