// Worlds: camera, display bracket, portal display, occluders and the lights
// of a frame (see zu_world3d_display.h).
#include "zu_world3d_display.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_numeric.h"
#include "zu_profile.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_play.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

// Places the camera in a world of sectors, draws the sectors seen from it and adds a frame's
// lights. Setting the camera picks the current sector; the outermost close of a display pass then
// clears the old marks and walks from that sector. At each step of the walk a sector gets the
// camera, projects its occluders, draws its scene and leads on through the portals found in view.
// The marks on sectors and portals keep the walk finite, and the lights read them afterwards to
// find the drawn sectors. Opens and closes must pair, and the walk shares one module state.
constexpr const char* kWorld3dDisplaySource = "zu_world3d";

// The portal display's state, shared by the whole recursion.
struct PortalState {
    zu_tworld3d* world;
    zu_tscn3d* scene;      // of the sector being drawn
    zu_tobj3d* portal;     // the portal object being examined
    zu_tobj3d* mainportal; // the camera sector's portal object that began the chain
};
PortalState s_portal;

// The range check also turns away -1, the number used for no sector.
bool world3d_display_validsector(const zu_tworld3d* w, int32_t s) { return s >= 0 && s < w->nbsector; }

// ---- camera ----


// The world's camera and counter handed to a sector scene.
void givecamera(const zu_tworld3d* w, zu_tscn3d* s)
{
    // A sector may have no scene, and callers pass its pointer unchecked. The scene must have the
    // world's camera and counter before it is drawn, so both drawing roads call this first.
    if (!s) return;
    s->counter = w->counter;
    s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
    s->cameramatrix = w->cameramatrix;
}

// ---- portal display ----

// An object's sphere centre in world space.
struct Centre {
    float x, y, z;
};
Centre spherecentre(const zu_tobj3d& o) { return {o.posx + o.sphposx, o.posy + o.sphposy, o.posz + o.sphposz}; }

float squaredfromcamera(const zu_tworld3d* w, const zu_tobj3d& o)
{
    // No root is taken: a centre 3, 4 and 0 units away from the camera gives 25, not 5.
    const Centre c = spherecentre(o);
    const float dx = c.x - w->camposx, dy = c.y - w->camposy, dz = c.z - w->camposz;
    return dx * dx + dy * dy + dz * dz;
}

// A portal object's sphere on the screen, from its last transform.
struct Circle {
    float x, y, r;
};
Circle screencircle(const zu_tobj3d& o)
{
    // The matrix turns the sphere's offset and destpos places it, giving a point whose z is the
    // depth. The values are those left by the object's last transform, so the object must have
    // been processed in this frame for the circle to match the picture.
    const float* m = o.matrix.m;
    const float qx = m[0] * o.sphposx + m[1] * o.sphposy + m[2] * o.sphposz + o.destposx;
    const float qy = m[3] * o.sphposx + m[4] * o.sphposy + m[5] * o.sphposz + o.destposy;
    const float qz = m[6] * o.sphposx + m[7] * o.sphposy + m[8] * o.sphposz + o.destposz;
    // Depth is held at 1 or more, so a centre at or behind the camera neither divides by zero nor
    // mirrors the circle through a negative scale.
    const float z = qz < 1.0f ? 1.0f : qz;
    const float f = 1.0f / (z * ptr_teng3d.factor);
    return {qx * f + ptr_teng3d.centrex, qy * f + ptr_teng3d.centrey, o.sphradius * f};
}

bool meet(const Circle& a, const Circle& b)
{
    // Compares squares and counts touching circles as meeting. Radii 20 and 15 with centres 30
    // apart give 900 against 1225, so they meet; 40 apart gives 1600, so they do not.
    const float dx = a.x - b.x, dy = a.y - b.y, r = a.r + b.r;
    return dx * dx + dy * dy <= r * r;
}

bool hidden(const zu_tobj3d* o) { return (o->flag & ZU_OBJ3D_HIDDEN) != 0; }

// Crosses the portal into its target when it was neither locked nor crossed
// yet in this frame (a target that is the sector left is not entered);
// otherwise the target is only marked reached.
void world3d_display_cross(zu_tworld3d* w, zu_tportal& p, int32_t from, int32_t previous, zu_tobj3d* object)
{
    if (p.flag & (ZU_PORTAL_LOCKED | ZU_PORTAL_CROSSED)) {
        w->sector[p.target].flag |= ZU_SECTOR_REACHED;
        return;
    }
    // The mark is set before the recursion, so a ring of sectors that leads back to this portal
    // finds it crossed and stops. It is set even when the target is the sector just left.
    p.flag |= ZU_PORTAL_CROSSED;
    if (p.target != previous) zu_world3d_displayportal(w, p.target, from, object);
}

void drawscene(zu_tworld3d* w, int32_t s, bool clipped)
{
    zu_tsector& sector = w->sector[s];
    // Three roads: clipped to the portal's sphere, the same display with a zero radius when there
    // is no clip but occluders or octree nodes exist, and the plain scene display when there is
    // nothing to test against.
    if (clipped) {
        zu_scn3d_portaldisplay(sector.scn3d, w, s, sector.clipx, sector.clipy, sector.clipz, sector.clipradius);
    } else if (zu_world3d_getnboccluder(w, s) > 0 || sector.octree.nbnode > 0) {
        zu_scn3d_portaldisplay(sector.scn3d, w, s, 0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        zu_scn3d_display(sector.scn3d);
    }
}

void drawworld(zu_tworld3d* w)
{
    int32_t cs = w->currentsector;
    if (!world3d_display_validsector(w, cs)) cs = -1;
    // With the camera in no sector, sector 0 stands in here, so the caller must have made sure
    // that at least one sector exists.
    if (zu_tscn3d* s = w->sector[cs < 0 ? 0 : cs].scn3d)
        s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
    if (cs < 0) {
        for (int32_t i = 0; i < w->nbsector; ++i) {
            zu_tsector& sector = w->sector[i];
            sector.flag |= ZU_SECTOR_REACHED | ZU_SECTOR_DRAWN;
            givecamera(w, sector.scn3d);
            zu_scn3d_display(sector.scn3d);
        }
        return;
    }
    // All marks are cleared before the walk starts, since the walk reads them to decide where it
    // may go; a portal left crossed from the last frame would stay shut. The locked flag is not
    // touched.
    for (int32_t i = 0; i < w->nbsector; ++i) {
        zu_tsector& sector = w->sector[i];
        sector.flag &= ~(ZU_SECTOR_REACHED | ZU_SECTOR_DRAWN);
        for (int32_t p = 0; p < sector.nbportal && sector.portal; ++p) sector.portal[p].flag &= ~ZU_PORTAL_CROSSED;
    }
    s_portal = {w, nullptr, nullptr, nullptr};
    zu_world3d_displayportal(w, cs, -1, nullptr);
    // Clears the pointers into the scenes, so none outlives the drawing.
    s_portal = {};
}

using StaticLight = int32_t (*)(zu_tscn3d*, zu_toctree*, const zu_tmatrix*, int32_t, int32_t, int32_t, float, float,
                                float, float, float, float, float);

void light(zu_tworld3d* w, StaticLight add, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
           float radius)
{
    if (!w) return;
    for (int32_t i = w->nbsector - 1; i >= 0; --i) {
        zu_tsector& sector = w->sector[i];
        // The mark comes from the last drawing, so a light added before the next one reaches the
        // sectors of the previous picture.
        if (!(sector.flag & ZU_SECTOR_DRAWN)) continue;
        add(sector.scn3d, &sector.octree, &w->cameramatrix, red, green, blue, w->camposx, w->camposy, w->camposz, x,
            y, z, radius);
    }
}

}  // namespace

// ---------------------------------------------------------------- camera

void zu_world3d_setcamera(zu_tworld3d* w, int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    if (!w) return;
    w->camposx = x, w->camposy = y, w->camposz = z;
    // The old sector number goes in as the hint and is replaced by the answer, which the next
    // drawing starts from.
    w->currentsector = zu_world3d_testsector(w, w->currentsector, x, y, z);
    zu_profile_setelementcount(ZU_PROFILE_SECTOR, w->currentsector);
    // The mask wraps whole turns and negative angles alike: 8292 becomes 100 and -1 becomes 8191.
    w->camanglex = ax & ZU_MATH_ANGLEMASK;
    w->camangley = ay & ZU_MATH_ANGLEMASK;
    w->camanglez = az & ZU_MATH_ANGLEMASK;
    zu_scn3d_cameramatrix(&w->cameramatrix, w->camanglex, w->camangley, w->camanglez);
    // Passes on the angles as given, not the masked ones stored above.
    zu_scn3d_reportcamera(ax, ay, az, x, y, z);
}

void zu_world3d_getcamera(zu_tworld3d* w, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az)
{
    // A null world answers zeros, so the caller's variables are set in either case.
    if (x) *x = w ? w->camposx : 0.0f;
    if (y) *y = w ? w->camposy : 0.0f;
    if (z) *z = w ? w->camposz : 0.0f;
    if (ax) *ax = w ? w->camanglex : 0;
    if (ay) *ay = w ? w->camangley : 0;
    if (az) *az = w ? w->camanglez : 0;
}

// ---------------------------------------------------------------- display bracket

void zu_world3d_startdisplay(zu_tworld3d* w, uint32_t counter)
{
    if (!w) return;
    w->counter = counter;
    // Passes nest: two opens and two closes count 1, 2, 1, 0, and the 3D frame begins at the first
    // 1 and ends at the 0. A nested open still replaces the counter.
    if (++w->displaynesting == 1) zu_eng3d_begin3d();
}

void zu_world3d_enddisplay(zu_tworld3d* w, int32_t draw)
{
    if (!w) return;
    // An unmatched close returns before the 3D frame is ended, as none was begun, and the count
    // goes back to 0 so that the next open starts a frame again.
    if (--w->displaynesting < 0) {
        w->displaynesting = 0;
        zu_sys_assert("Error, zu_world3d::startdisplay() was not called!", kWorld3dDisplaySource, __LINE__);
        return;
    }
    if (w->displaynesting > 0) return;
    // The world is drawn while the 3D frame is still open. Without draw the frame is still ended,
    // to match its begin.
    if (draw && w->nbsector > 0 && w->sector) drawworld(w);
    zu_eng3d_end3d();
}

// ---------------------------------------------------------------- portal display

void zu_world3d_displayportal(zu_tworld3d* w, int32_t s, int32_t previous, zu_tobj3d* o)
{
    if (!w || !world3d_display_validsector(w, s)) return;
    // This reference and the object pointers below are held across the recursion, so sector,
    // portal and object rows must not be added or removed while the world is drawn.
    zu_tsector& sector = w->sector[s];
    zu_tscn3d* scene = sector.scn3d;
    s_portal.world = w;
    s_portal.scene = scene;
    givecamera(w, scene);
    sector.flag |= ZU_SECTOR_REACHED | ZU_SECTOR_DRAWN;

    // Tested ahead of hidden(o) wherever both appear, since o may be null for the camera sector.
    const bool first = previous == -1 || !o;
    bool clipped = false;
    if (first || hidden(o)) {
        sector.clipradius = 0.0f;
    } else {
        const Centre c = spherecentre(*o);
        sector.clipx = c.x, sector.clipy = c.y, sector.clipz = c.z;
        sector.clipradius = o->sphradius;
        // The squared distance is held against the radius itself: with radius 9 the view is
        // unclipped when the camera is less than 3 units from the centre.
        if (squaredfromcamera(w, *o) < o->sphradius) sector.clipradius = 0.0f;
        else clipped = true;
    }
    zu_world3d_updateoccluder(w, s);
    drawscene(w, s, clipped);

    // The returns come after the drawing, so the sector itself is shown and only its own portals
    // are left out.
    if (!first && hidden(o)) return;  // a hidden portal object leads one sector deep
    if (!first && (w->flag & ZU_WORLD3D_NOSUBSECTOR)) return;
    if (!scene) return;

    for (int32_t i = 0; i < sector.nbportal && sector.portal; ++i) {
        zu_tportal& p = sector.portal[i];
        if (p.obj3d < 0 || p.obj3d >= scene->nbobj3d || !world3d_display_validsector(w, p.target)) continue;
        zu_tobj3d* t = &scene->obj3d[p.obj3d];
        // Set again for each portal, because the recursion of the portal before it left the state
        // on another sector's scene.
        s_portal.scene = scene;
        s_portal.portal = t;
        zu_tsector& target = w->sector[p.target];
        // Handled before the drawn test, so a hidden portal object can lead into a sector that was
        // drawn already. Such an object is not asked whether it was seen.
        if (hidden(t)) {
            if (!(p.flag & (ZU_PORTAL_LOCKED | ZU_PORTAL_CROSSED))) {
                p.flag |= ZU_PORTAL_CROSSED;
                if (p.target != previous) zu_world3d_displayportal(w, p.target, s, t);
            }
            continue;
        }
        // A sector reached through two visible portals is drawn once, with the clip of the one
        // crossed first.
        if (target.flag & ZU_SECTOR_DRAWN) {
            target.flag |= ZU_SECTOR_REACHED;
            continue;
        }
        // Read after this sector's scene was drawn above, as these flags tell what became of the
        // portal object in the display.
        const uint32_t seen = t->flag & (ZU_OBJ3D_INVIEW | ZU_OBJ3D_DISPLAYED);
        if (!seen) {
            target.flag |= ZU_SECTOR_REACHED;
            continue;
        }
        // Found in view but not drawn with the camera standing in its sphere
        // (the software road draws no face of a portal the camera stands
        // in): crossed all the same, its target drawn with the whole view as
        // its clip.
        const bool standing = seen == ZU_OBJ3D_INVIEW && squaredfromcamera(w, *t) < t->sphradius;
        if (first) {
            // Starts a new chain for each portal of the camera sector. No circles are compared
            // here, as no earlier portal narrows the view.
            s_portal.mainportal = t;
            world3d_display_cross(w, p, s, previous, t);
            continue;
        }
        if (standing) {
            world3d_display_cross(w, p, s, previous, t);
            continue;
        }
        const Circle circle = screencircle(*t);
        // The portal must overlap on the screen the one this sector was entered through, else
        // nothing behind it could show through that opening.
        if (!meet(circle, screencircle(*o))) {
            target.flag |= ZU_SECTOR_REACHED;
            continue;
        }
        zu_tobj3d* main = s_portal.mainportal;
        // Deeper in the chain the portal must also overlap the first opening: two neighbouring
        // portals can meet while the far one lies outside what the camera sector shows.
        if (main && main != t && !meet(circle, screencircle(*main))) continue;
        world3d_display_cross(w, p, s, previous, t);
    }
}

void zu_world3d_updateoccluder(zu_tworld3d* w, int32_t s)
{
    const int32_t n = zu_world3d_getnboccluder(w, s);
    for (int32_t i = 0; i < n; ++i) {
        zu_toccluder* c = zu_world3d_getoccluder(w, s, i);
        if (!c) continue;
        // Cleared first, so each early continue below leaves the occluder inactive for this frame,
        // one of an unknown type included.
        c->flag &= ~ZU_OCCLUDER_ACTIVE;
        int32_t answer;
        // A sphere passes its radius as all three half sizes, so both types go through the same
        // visibility test.
        if (c->type == ZU_OCCLUDER_SPHERE)
            answer = zu_world3d_issphereboxsectorvisible(w, s, c->posx, c->posy, c->posz, c->radius, c->radius,
                                                         c->radius, c->radius);
        else if (c->type == ZU_OCCLUDER_BOX)
            answer = zu_world3d_issphereboxsectorvisible(w, s, c->posx, c->posy, c->posz, c->radius, c->sizex,
                                                         c->sizey, c->sizez);
        else
            continue;
        if (answer == 0) continue;
        const float* m = w->cameramatrix.m;
        // The distance along the camera's viewing axis. With a third matrix row of 0, 0, 1, a
        // camera at z 100 and an occluder at z 600, it is 500; it must lie strictly between 1 and
        // the far limit.
        const float depth =
            (c->posx - w->camposx) * m[6] + (c->posy - w->camposy) * m[7] + (c->posz - w->camposz) * m[8];
        if (depth <= 1.0f || depth >= static_cast<float>(ptr_teng3d.far)) continue;
        c->flag |= ZU_OCCLUDER_ACTIVE;
        // The screen fields are loaded with the world position and radius because the call takes
        // them by address and works on them in place.
        c->screenx = c->posx, c->screeny = c->posy, c->screendepth = c->posz, c->screenradius = c->radius;
        zu_eng3d_getspherevisibilitymin(&w->cameramatrix, &c->screenx, &c->screeny, &c->screendepth,
                                        &c->screenradius, w->camposx, w->camposy, w->camposz);
        // Boxes also get a screen rectangle and a depth range; for a sphere these fields keep
        // their old values.
        if (c->type == ZU_OCCLUDER_BOX)
            zu_eng3d_getboxvisibilitymin(&w->cameramatrix, &c->rectxmin, &c->rectxmax, &c->rectymin, &c->rectymax,
                                         &c->depthmin, &c->depthmax, w->camposx, w->camposy, w->camposz, c->posx,
                                         c->posy, c->posz, c->sizex, c->sizey, c->sizez);
    }
}

// ---------------------------------------------------------------- lights

void zu_world3d_addambient(zu_tworld3d* w, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                           float radius)
{
    light(w, zu_scn3d_addambientstatic, red, green, blue, x, y, z, radius);
}

void zu_world3d_addomni(zu_tworld3d* w, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                        float radius)
{
    light(w, zu_scn3d_addomnistatic, red, green, blue, x, y, z, radius);
}
