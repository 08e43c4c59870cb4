// Worlds: sector test, visibility and collision (see zu_world3d_test.h).
#include "zu_world3d_test.h"

#include <cmath>

#include "zu_eng3d.h"
#include "zu_eng3d_screenbox.h"
#include "zu_math.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d.h"
#include "zu_scn3d_col3d.h"
#include "zu_xarray.h"

namespace {

// Any of these bits in a visibility answer means the volume crosses an edge of the view, which the
// code below counts as partly visible.
constexpr int32_t kClipBits = ZU_ENG3D_CLIPX | ZU_ENG3D_CLIPY | ZU_ENG3D_CLIPZ;

// Refuses -1 as well, so a caller that gives -1 a meaning of its own must test for it before
// coming here.
bool world3d_test_validsector(const zu_tworld3d* world, int32_t sector)
{
    return world && sector >= 0 && sector < world->nbsector;
}

// Reads the flag left on the sector; an index out of range counts as not drawn.
bool drawn(const zu_tworld3d* world, int32_t sector)
{
    return world3d_test_validsector(world, sector) && (world->sector[sector].flag & ZU_SECTOR_DRAWN) != 0;
}

// The root object of a sector's scene at a place in its root list, null when
// the list names no object.
zu_tobj3d* rootof(zu_tscn3d* scene, int32_t r)
{
    // The root list holds indices into obj3d, checked here before use, so callers must expect null
    // and skip that place.
    const int32_t i = scene->root[r];
    return i >= 0 && i < scene->nbobj3d ? &scene->obj3d[i] : nullptr;
}

// One root object whose collision hull holds the point is enough. A sector without a scene or a
// root list holds nothing.
bool hullholds(zu_tscn3d* scene, float x, float y, float z)
{
    if (!scene || !scene->root) return false;
    for (int32_t r = scene->nbroot - 1; r >= 0; --r) {
        zu_tobj3d* o = rootof(scene, r);
        if (o && zu_obj3d_testcol3dinsidesrc(o, -1, 0.0f, 0.0f, 0.0f, x, y, z)) return true;
    }
    return false;
}

bool sphereholds(zu_tscn3d* scene, float x, float y, float z)
{
    if (!scene || !scene->root) return false;
    for (int32_t r = scene->nbroot - 1; r >= 0; --r) {
        const zu_tobj3d* o = rootof(scene, r);
        if (o && zu_math_getdistpoint(x, y, z, o->posx + o->sphposx, o->posy + o->sphposy, o->posz + o->sphposz) <=
                     o->sphradius)
            return true;
    }
    return false;
}

void setvector(float* x, float* y, float* z, float vx, float vy, float vz)
{
    // Outputs are optional one by one, so callers may pass null for those they do not want.
    if (x) *x = vx;
    if (y) *y = vy;
    if (z) *z = vz;
}

// Records a contact in sector i: the collision record's type and sector, the
// normal out.
void contact(int32_t i, float* nx, float* ny, float* nz, float hx, float hy, float hz)
{
    // Each call overwrites the last one, so after a loop over sectors the record and the normal
    // describe the last sector that was hit.
    zu_eng3d_setcol3dtype(1);
    zu_eng3d_setcol3dsector(i);
    setvector(nx, ny, nz, hx, hy, hz);
}

// A screen rectangle as a flat box: centre and half sizes.
struct Flat {
    float x, y, hx, hy;
};
// For example 10 to 30 across gives centre 20 and half size 10, the form the intersection tests
// take.
Flat flat(float xmin, float xmax, float ymin, float ymax)
{
    return {(xmin + xmax) / 2.0f, (ymin + ymax) / 2.0f, (xmax - xmin) / 2.0f, (ymax - ymin) / 2.0f};
}

}  // namespace

// Finds the sector of a point in falling order of trust: the hint's hulls, the other sectors'
// hulls from last to first, then bounding spheres. Trying the hint first keeps a point in its
// sector where hulls overlap. The answer is -1 when nothing holds the point.
int32_t zu_world3d_testsector(zu_tworld3d* world, int32_t hint, float x, float y, float z)
{
    if (!world) return -1;
    // A hint out of range becomes -1, which also opens the sphere search to every sector below.
    if (!world3d_test_validsector(world, hint)) hint = -1;
    if (hint != -1 && hullholds(world->sector[hint].scn3d, x, y, z)) return hint;
    for (int32_t i = world->nbsector - 1; i >= 0; --i)
        if (i != hint && hullholds(world->sector[i].scn3d, x, y, z)) return i;
    // With a valid hint the sphere fallback looks at that sector alone: a point outside all hulls
    // gives the hint or -1, even when another sector's sphere holds it.
    if (hint != -1) return sphereholds(world->sector[hint].scn3d, x, y, z) ? hint : -1;
    for (int32_t i = world->nbsector - 1; i >= 0; --i)
        if (sphereholds(world->sector[i].scn3d, x, y, z)) return i;
    return -1;
}

// Answers on the scale of the visibility tests, 0 hidden and 2 whole, but never 1. Sector -1,
// meaning no sector, counts as rendered.
int32_t zu_world3d_issectorrendered(zu_tworld3d* world, int32_t sector)
{
    if (!world) return 0;
    if (sector == -1) return 2;
    return drawn(world, sector) ? 2 : 0;
}

int32_t zu_world3d_issectorlinked(zu_tworld3d* world, int32_t a, int32_t b)
{
    // Anything that cannot be told apart counts as linked, so collision loops starting from sector
    // -1 visit every sector instead of none.
    if (!world || a == b || !world3d_test_validsector(world, a) || !world3d_test_validsector(world, b)) return 1;
    const zu_tsector& s = world->sector[a];
    // Portals are read from a's side alone: one leading from a to b links (a, b), while (b, a)
    // needs a portal of its own in b.
    for (int32_t p = 0; p < s.nbportal; ++p)
        if (s.portal[p].target == b) return 1;
    return 0;
}

// Puts three tests in a row: the camera's view, the sector's opening and the occluders. A 0 from
// any of them hides the object at once; a partial answer from any lowers the result from 2 to 1,
// and no later test raises it again.
int32_t zu_world3d_issphereboxvisible(zu_tworld3d* world, int32_t sector, float x, float y, float z, float radius,
                                      float hx, float hy, float hz)
{
    if (!world) return 0;
    const zu_tmatrix* m = &world->cameramatrix;
    const float cx = world->camposx, cy = world->camposy, cz = world->camposz;
    int32_t r = zu_eng3d_checkspherevisibility(m, cx, cy, cz, x, y, z, radius);
    if (r == 0) return 0;
    // The box is tested only when the sphere crosses an edge of the view. Its answer then replaces
    // the sphere's, so a clipped sphere around a box wholly in view still starts at 2.
    if (r & kClipBits) {
        r = zu_eng3d_checkboxvisibility(m, cx, cy, cz, x, y, z, hx, hy, hz);
        if (r == 0) return 0;
    }
    int32_t result = (r & kClipBits) ? 1 : 2;
    const int32_t opening = zu_world3d_issphereboxsectorvisible(world, sector, x, y, z, radius, hx, hy, hz);
    if (opening == 0) return 0;
    if (opening == 1) result = 1;
    const int32_t occluders = zu_world3d_issphereboxoccludervisible(world, sector, x, y, z, radius, hx, hy, hz);
    if (occluders == 0) return 0;
    if (occluders == 1) result = 1;
    return result;
}

int32_t zu_world3d_issphereboxsectorvisible(zu_tworld3d* world, int32_t sector, float x, float y, float z,
                                            float radius, float hx, float hy, float hz)
{
    if (!world) return 0;
    if (sector == -1) return 2;
    if (!drawn(world, sector)) return 0;
    const zu_tsector& s = world->sector[sector];
    // No opening narrows the view when the camera is in no sector or in this one, or when the clip
    // radius is zero, as zu_world3d_install leaves it.
    if (world->currentsector == -1 || world->currentsector == sector || s.clipradius == 0.0f) return 2;
    const zu_tmatrix* m = &world->cameramatrix;
    const float cx = world->camposx, cy = world->camposy, cz = world->camposz;
    // The opening's inner circle and the object's outer one.
    float px = s.clipx, py = s.clipy, pz = s.clipz, pr = s.clipradius;
    // The projections write their results over the values passed in, hence the local copies of the
    // sector's opening and of the object's sphere.
    zu_eng3d_getspherevisibilitymin(m, &px, &py, &pz, &pr, cx, cy, cz);
    float ox = x, oy = y, oz = z, orad = radius;
    zu_eng3d_getspherevisibilitymax(m, &ox, &oy, &oz, &orad, cx, cy, cz);
    const float dx = ox - px, dy = oy - py;
    // Compares squares to spare a root. With radii 10 and 50, a distance of 65 gives 4225 against
    // 3600 and the object is out; a distance of 60 still goes on.
    if (dx * dx + dy * dy > (orad + pr) * (orad + pr)) return 0;
    const float d = zu_math_getdistpoint(ox, oy, 0.0f, px, py, 0.0f);
    // The object's circle lies inside the opening's: 10 + 30 <= 50 is whole, while at distance 45
    // the sum is 55 and the box has to decide.
    if (orad + d <= pr) return 2;
    float xmin, xmax, ymin, ymax, zmin, zmax;
    zu_eng3d_getboxvisibilitymax(m, &xmin, &xmax, &ymin, &ymax, &zmin, &zmax, cx, cy, cz, x, y, z, hx, hy, hz);
    const Flat b = flat(xmin, xmax, ymin, ymax);
    // The opening is taken here as a square of half size pr, and depth is left out by zeros. An
    // overlap gives 1 at most, since the circles have already ruled out a whole view.
    return zu_eng3d_checkboxtoboxintersection(b.x, b.y, 0.0f, b.hx, b.hy, 0.0f, px, py, 0.0f, pr, pr, 0.0f) ? 1 : 0;
}

// Gives the part of the opening test that does not depend on the object, so one answer serves a
// whole sector. -1 means that zu_world3d_issphereboxsectorvisible must be asked for each object; a
// change to the early returns there has to be made here too.
int32_t zu_world3d_getsectoropening(zu_tworld3d* world, int32_t sector)
{
    // The early answers of zu_world3d_issphereboxsectorvisible, in its order.
    if (!world) return 0;
    if (sector == -1) return 2;
    if (!drawn(world, sector)) return 0;
    const zu_tsector& s = world->sector[sector];
    if (world->currentsector == -1 || world->currentsector == sector || s.clipradius == 0.0f) return 2;
    return -1;
}

int32_t zu_world3d_issphereboxoccludervisible(zu_tworld3d* world, int32_t sector, float x, float y, float z,
                                              float radius, float hx, float hy, float hz)
{
    // A front of -INFINITY turns the depth shortcut off, and the null box leaves the projection to
    // be made on demand.
    return zu_world3d_isoccluderfrontvisible(world, sector, -INFINITY, nullptr, x, y, z, radius, hx, hy, hz);
}

// Returns the least depth at which an object can lie wholly behind an active occluder of the
// sector. Anything nearer passes zu_world3d_isoccluderfrontvisible without a look at the list;
// INFINITY, also the answer when no occluder qualifies, lets every finite depth pass.
float zu_world3d_getoccluderfront(zu_tworld3d* world, int32_t sector)
{
    if (!world) return -INFINITY;
    if (sector == -1) return INFINITY;
    // An undrawn sector must not use the shortcut: with -INFINITY the later test goes on to its
    // own drawn check and answers 0.
    if (!drawn(world, sector)) return -INFINITY;
    zu_txarray* list = world->sector[sector].occluder;
    const int32_t n = list ? zu_xarray_getnbcell(list) : 0;
    float front = INFINITY;
    for (int32_t i = 0; i < n; ++i) {
        const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(list, i, 0));
        if (!o || !(o->flag & ZU_OCCLUDER_ACTIVE)) continue;
        // The test's own conditions for lying wholly behind the occluder.
        if (o->type == ZU_OCCLUDER_SPHERE) {
            // A sphere at depth 10 with radius 3 starts at 7 and ends at 13, so 13 is its
            // candidate. One at depth 3 with radius 2.5 starts at 0.5, under the limit of 1, and
            // is passed over.
            const float depth = o->screendepth + o->radius;
            if (o->screendepth - o->radius >= 1.0f && depth < front) front = depth;
        } else if (o->type == ZU_OCCLUDER_BOX) {
            if (o->depthmin >= 1.0f && o->depthmax < front) front = o->depthmax;
        }
    }
    return front;
}

// Returns 0 when one occluder hides the object, 1 when one may cover part of it, 2 when none
// matters. The front must come from zu_world3d_getoccluderfront for this sector with its present
// occluders, since one too large passes hidden objects. If given, projected must be the screen box
// of this same object.
int32_t zu_world3d_isoccluderfrontvisible(zu_tworld3d* world, int32_t sector, float front,
                                          const zu_teng3dscreenbox* projected, float x, float y, float z,
                                          float radius, float hx, float hy, float hz)
{
    if (!world) return 0;
    const zu_tmatrix* m = &world->cameramatrix;
    const float cx = world->camposx, cy = world->camposy, cz = world->camposz;
    // An occluder hides only what lies wholly beyond it: the depth of the
    // object's nearest point (the same sum the sphere projection makes) is
    // enough to pass every occluder in front of nothing, and most objects
    // need no projection at all.
    const float nearest = zu_world3d_getoccludernearest(world, x, y, z, radius);
    // This comes before the drawn check, so an undrawn sector gets its 0 only because its front is
    // -INFINITY.
    if (nearest < front) return 2;
    if (sector == -1) return 2;
    if (!drawn(world, sector)) return 0;
    zu_txarray* list = world->sector[sector].occluder;
    const int32_t n = list ? zu_xarray_getnbcell(list) : 0;
    if (n <= 0) return 2;
    // The box's screen rectangle is projected (eight corners) only when an
    // occluder's screen shape meets the object's circle: most objects are
    // settled by the circles alone.
    Flat box{};
    float hd = 0.0f;
    bool done = false;
    // Fills box and hd on the first call and does nothing afterwards, so several occluders share
    // one projection. A box handed in by the caller saves even that one.
    auto project = [&] {
        if (done) return;
        done = true;
        zu_teng3dscreenbox b;
        if (projected) b = *projected;
        else
            zu_eng3d_getboxvisibilitymax(m, &b.xmin, &b.xmax, &b.ymin, &b.ymax, &b.zmin, &b.zmax, cx, cy, cz, x, y, z,
                                         hx, hy, hz);
        box = flat(b.xmin, b.xmax, b.ymin, b.ymax);
        hd = (b.zmax - b.zmin) / 2.0f;
    };
    // A first pass by depth alone: if the object is wholly behind no active occluder, the answer
    // is 2 and even its circle is not projected. The conditions must match those of the second
    // loop and of zu_world3d_getoccluderfront.
    bool behind = false;
    for (int32_t i = 0; i < n && !behind; ++i) {
        const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(list, i, 0));
        if (!o || !(o->flag & ZU_OCCLUDER_ACTIVE)) continue;
        if (o->type == ZU_OCCLUDER_SPHERE)
            behind = o->screendepth - o->radius >= 1.0f && nearest >= o->screendepth + o->radius;
        else if (o->type == ZU_OCCLUDER_BOX)
            behind = o->depthmin >= 1.0f && nearest >= o->depthmax;
    }
    if (!behind) return 2;
    float ox = x, oy = y, oz = z, r = radius;
    zu_eng3d_getspherevisibilitymax(m, &ox, &oy, &oz, &r, cx, cy, cz);
    int32_t result = 2;
    for (int32_t i = 0; i < n; ++i) {
        const auto* o = static_cast<const zu_toccluder*>(zu_xarray_getcell(list, i, 0));
        if (!o || !(o->flag & ZU_OCCLUDER_ACTIVE)) continue;
        int32_t k = 0;
        if (o->type == ZU_OCCLUDER_SPHERE) {
            const float depth = o->screendepth, rad = o->radius;
            if (!(depth - rad >= 1.0f && nearest >= depth + rad)) continue;
            const float e = zu_math_getdistpoint(ox, oy, 0.0f, o->screenx, o->screeny, 0.0f);
            // With r 10 and screenradius 20, a distance of 5 puts the object's circle inside (15 <
            // 20) and hides it. At 30 the circles just touch and the occluder is passed over; at
            // 15 neither holds, so the box is needed.
            if (e + r < o->screenradius) return 0;
            if (e >= r + o->screenradius) continue;
            project();
            k = zu_eng3d_checkspheretoboxintersection(o->screenx, o->screeny, 0.0f, o->screenradius, ox, oy, 0.0f,
                                                      box.hx, box.hy, hd);
        } else if (o->type == ZU_OCCLUDER_BOX) {
            if (!(o->depthmin >= 1.0f && nearest >= o->depthmax)) continue;
            // Each flag says that the object's circle stays within that edge of the rectangle.
            // Against 0 to 100 on both axes, a circle at (50, 50) with radius 10 sets all four and
            // is hidden. With radius 60 it passes both edges of each axis and the occluder is
            // skipped. At (95, 50) with radius 10 right fails alone, which leaves the choice to
            // the box.
            const bool left = ox - r > o->rectxmin, right = ox + r < o->rectxmax;
            const bool top = oy - r > o->rectymin, bottom = oy + r < o->rectymax;
            if (left && right) {
                if (top && bottom) return 0;
                if (!top && !bottom) continue;
            } else if (!left && !right) {
                continue;
            }
            const Flat rect = flat(o->rectxmin, o->rectxmax, o->rectymin, o->rectymax);
            project();
            k = zu_eng3d_checkboxtoboxintersection(rect.x, rect.y, 0.0f, rect.hx, rect.hy, 0.0f, ox, oy, 0.0f, box.hx,
                                                   box.hy, 0.0f);
        } else {
            continue;
        }
        // An answer of 3 is taken as full cover. Partial cover is only noted, because a later
        // occluder may still hide the object by itself; the cover of several is never added up.
        if (k == 3) return 0;
        if (k == 1 || k == 2) result = 1;
    }
    return result;
}

// Tests the cylinder's path from start to (x, y, z) against the sectors around both ends. The
// position is both input and output and must not be null; the normal may be, and is zeroed first
// so that a miss leaves no old value.
int32_t zu_world3d_testcol3dcylinder(zu_tworld3d* world, uint32_t mask, float* x, float* y, float* z, float* nx,
                                     float* ny, float* nz, float startx, float starty, float startz, float radius)
{
    if (!world) return 0;
    setvector(nx, ny, nz, 0.0f, 0.0f, 0.0f);
    if (!x || !y || !z) return 0;
    const int32_t a = zu_world3d_testsector(world, -1, startx, starty, startz);
    // The start's sector serves as hint for the end, which settles a short move within one sector
    // at the first hull test.
    const int32_t b = zu_world3d_testsector(world, a, *x, *y, *z);
    int32_t hit = 0;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        if (!zu_world3d_issectorlinked(world, a, i) && !zu_world3d_issectorlinked(world, b, i)) continue;
        zu_tsector& s = world->sector[i];
        int32_t obj3d = -1, face = -1;
        float hx = 0.0f, hy = 0.0f, hz = 0.0f;
        // The same x, y and z go to every sector, so an end point changed by one sector is what
        // the next one tests.
        if (zu_scn3d_portaltestcol3dcylindersrc(s.scn3d, &s.octree, mask, x, y, z, &obj3d, &face, &hx, &hy, &hz,
                                                startx, starty, startz, radius)) {
            contact(i, nx, ny, nz, hx, hy, hz);
            hit = 1;
        }
    }
    return hit;
}

// Here x, y and z are outputs alone: they start as the centre, even for a null world, and still
// hold it after a miss.
int32_t zu_world3d_testcol3dsphere(zu_tworld3d* world, uint32_t mask, float* x, float* y, float* z, float* nx,
                                   float* ny, float* nz, float centrex, float centrey, float centrez, float radius)
{
    setvector(x, y, z, centrex, centrey, centrez);
    setvector(nx, ny, nz, 0.0f, 0.0f, 0.0f);
    if (!world || !x || !y || !z) return 0;
    const int32_t a = zu_world3d_testsector(world, -1, centrex, centrey, centrez);
    float cx = centrex, cy = centrey, cz = centrez;
    int32_t hit = 0;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        // The sectors are chosen once, from where the sphere started; a centre moved by a contact
        // does not bring in further neighbours.
        if (!zu_world3d_issectorlinked(world, a, i)) continue;
        zu_tsector& s = world->sector[i];
        int32_t obj3d = -1, face = -1;
        float hx = 0.0f, hy = 0.0f, hz = 0.0f;
        if (zu_scn3d_portaltestcol3dspheresrc(s.scn3d, &s.octree, mask, x, y, z, &obj3d, &face, &hx, &hy, &hz, cx, cy,
                                              cz, radius)) {
            contact(i, nx, ny, nz, hx, hy, hz);
            hit = 1;
        }
        // The next sector starts from the place this one left, so that contacts in neighbouring
        // sectors build on each other.
        cx = *x, cy = *y, cz = *z;
    }
    return hit;
}
