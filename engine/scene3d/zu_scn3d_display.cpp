// Scene display (see zu_scn3d_display.h).
#include "zu_scn3d_display.h"

#include <cstring>
#include <vector>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eng3d_screenbox.h"
#include "zu_hostmemory.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_effect.h"
#include "zu_obj3d_transform.h"
#include "zu_octree_walk.h"
#include "zu_profile.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_play.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"

namespace {

constexpr uint32_t kClipXY = ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY;
constexpr uint32_t kClipAll = kClipXY | ZU_OBJ3D_CLIPZ;
constexpr float kNear = 1.0f;
constexpr float kSmallest = 1.0f;
// The working buffers as zu_obj3d_makepointer made them for the current
// counts: the destination and projected points, and the destination normals
// when there are normals to turn.
bool buffersfit(const zu_tobj3d& o)
{
    if (o.nbpoint < 0 || o.nbface < 0 || o.nbcorner < 0) return false;
    if (o.nbpoint > 0 && (!o.destpoint || !o.projpoint || o.nbpoint > o.nbbufferpoint)) return false;
    if (o.destnormal && o.normal && o.nbnormal > o.nbbuffernormal) return false;
    return true;
}

// The projected box of a face: false when its corners leave the corner list
// or name a point beyond the points (nothing is read then).
struct Box {
    float xmin, xmax, ymin, ymax, zmin, zmax;
};

bool scn3d_display_facebox(const zu_tobj3d& o, const zu_tobj3dface& f, Box& b)
{
    if (f.nbcorner < 1 || !o.corner || !o.projpoint) return false;
    if (uint64_t(f.firstcorner) + f.nbcorner > uint64_t(o.nbcorner)) return false;
    const zu_tobj3dpointface* c = o.corner + f.firstcorner;
    for (int32_t i = 0; i < f.nbcorner; ++i) {
        if (c[i].point >= uint32_t(o.nbpoint)) return false;
        const float* p = o.projpoint + 3 * size_t(c[i].point);
        if (i == 0) {
            b = {p[0], p[0], p[1], p[1], p[2], p[2]};
            continue;
        }
        if (p[0] < b.xmin) b.xmin = p[0];
        if (p[0] > b.xmax) b.xmax = p[0];
        if (p[1] < b.ymin) b.ymin = p[1];
        if (p[1] > b.ymax) b.ymax = p[1];
        if (p[2] < b.zmin) b.zmin = p[2];
        if (p[2] > b.zmax) b.zmax = p[2];
    }
    return true;
}

// True when some fan triangle (0, i - 1, i) is wound towards the viewer.
// Called after scn3d_display_facebox, so every corner is known to be in range.
bool frontfacing(const zu_tobj3d& o, const zu_tobj3dface& f)
{
    const zu_tobj3dpointface* c = o.corner + f.firstcorner;
    const float* p0 = o.projpoint + 3 * size_t(c[0].point);
    for (int32_t i = 2; i < f.nbcorner; ++i) {
        const float* a = o.projpoint + 3 * size_t(c[i - 1].point);
        const float* b = o.projpoint + 3 * size_t(c[i].point);
        if ((b[0] - p0[0]) * (a[1] - p0[1]) - (a[0] - p0[0]) * (b[1] - p0[1]) > 0.0f) return true;
    }
    return false;
}

bool small(const zu_tobj3d& o, const Box& b)
{
    return (o.flag & ZU_OBJ3D_LOD) && (b.xmax - b.xmin < kSmallest || b.ymax - b.ymin < kSmallest);
}

bool cameraroad() { return (ptr_teng3d.flag & ZU_ENG3D_CAMERA) != 0; }

// The face tests of mode A; transformed: the queue of the split draw calls
// (render3d whenever the face needs no depth clipping off the camera road).
void modea(zu_tobj3d& o, zu_tobj3dface& f, uint32_t clip, bool transformed)
{
    o.flag &= ~ZU_OBJ3D_CLIPZ;
    Box b;
    if (!scn3d_display_facebox(o, f, b) || small(o, b)) {
        o.flag |= ZU_OBJ3D_CLIPZ;
        return;
    }
    const zu_teng3d& e = ptr_teng3d;
    bool skip = false;
    if (b.zmin < kNear) {
        if (b.zmax < kNear) skip = true;
        else o.flag |= ZU_OBJ3D_CLIPZ;
    }
    if (!skip && b.zmax > e.ffar) {
        if (b.zmin > e.ffar) skip = true;
        else o.flag |= ZU_OBJ3D_CLIPZ;
    }
    if (!skip) {
        int32_t depth = zu_ftoi(b.zmax);
        if (depth >= e.far && zu_ftoi(b.zmin) < e.far) depth = e.far - 1;
        f.depth = depth;
        if (o.flag & ZU_OBJ3D_CLIPZ) {
            if (cameraroad()) zu_eng3d_render4d(&o, &f);
            else zu_eng3d_render3d(&o, &f);
        } else if (((f.flag & ZU_OBJ3DFACE_TWOSIDED) || frontfacing(o, f)) &&
                   !(b.xmax < e.fxmin || b.xmin > e.fxmax1 || b.ymax < e.fymin || b.ymin > e.fymax1)) {
            if (cameraroad()) zu_eng3d_render4dnoclip(&o, &f);
            else if (clip || transformed) zu_eng3d_render3d(&o, &f);
            else zu_eng3d_render3dnoclip(&o, &f);
        }
    }
    o.flag |= ZU_OBJ3D_CLIPZ;
}

void modeb(zu_tobj3d& o, zu_tobj3dface& f, uint32_t clip)
{
    Box b;
    if (!scn3d_display_facebox(o, f, b)) return;
    if (!(f.flag & ZU_OBJ3DFACE_TWOSIDED) && !frontfacing(o, f)) return;
    if (small(o, b)) return;
    f.depth = zu_ftoi(b.zmax);
    if (cameraroad()) zu_eng3d_render4dnoclip(&o, &f);
    else if (clip) zu_eng3d_render3d(&o, &f);
    else zu_eng3d_render3dnoclip(&o, &f);
}

// The per-frame effects the object's flags ask for.
void effects(zu_tscn3d* s, zu_tobj3d* o)
{
    if (o->flag & ZU_OBJ3D_ENVLIGHT) zu_obj3d_envlight(s, o);
    if (o->flag & ZU_OBJ3D_ENVMAP) zu_obj3d_envmap(s, o);
    if (o->flag & ZU_OBJ3D_REFLECTIONMAP) zu_obj3d_refmap(s, o);
    if (o->flag & ZU_OBJ3D_ABSOLUTEMAP) zu_obj3d_absmap(s, o);
    if (o->flag & ZU_OBJ3D_TEXTUREANIM) zu_obj3d_animtexture(s, o);
}

// The sphere test: sets or clears 0x10000; false when not visible.
bool inview(zu_tscn3d* s, zu_tobj3d* o)
{
    if (zu_obj3d_checksphere(s, o) == -1) {
        o->flag &= ~ZU_OBJ3D_INVIEW;
        return false;
    }
    o->flag |= ZU_OBJ3D_INVIEW;
    return true;
}

// The driver's geometry of the scene: static (when asked) and dynamic.
void drivergeometry(zu_tscn3d* s, bool withstatic)
{
    if (withstatic && (ptr_teng3d.flag & ZU_ENG3D_STATICGEOM) && s->staticgeom)
        zu_driver_render3ddrawstaticgeom(s->staticgeom);
    if ((ptr_teng3d.flag & ZU_ENG3D_DYNAMICGEOM) && s->dynamicgeom)
        zu_driver_render3ddrawdynamicgeom(s->dynamicgeom);
}

void endframe(zu_tscn3d* s)
{
    s->previouscounter = s->counter;
    zu_scn3d_resetlightuv(s);
}

bool candisplay(zu_tscn3d* s) { return s && (ptr_teng3d.flag & ZU_ENG3D_CLIP); }

// Steps after the visibility test of one object: hidden objects and static
// geometry stop; the points are transformed and the effects applied; the
// faces are tested through the callback (through the face octree when the
// object has one and crosses an edge of the view).
void drawobject(zu_tscn3d* s, zu_tobj3d* o, zu_tscn3ddisplay& context, zu_toctreeclassifycallback callback)
{
    if (o->flag & ZU_OBJ3D_HIDDEN) return;
    if ((o->flag & ZU_OBJ3D_STATICGEOM) && !(o->flag & ZU_OBJ3D_DYNLIGHTSET)) {
        o->flag |= ZU_OBJ3D_DISPLAYED;
        return;
    }
    if (!buffersfit(*o)) return;
    const uint32_t reaches = o->flag & ZU_OBJ3D_CLIPZ;
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    zu_obj3d_morph(s, o);
    zu_obj3d_rotatepts2d(o);
    if (o->normal && o->nbnormal > 0) zu_obj3d_rotatenormpts(o);
    effects(s, o);
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
    if (o->flag & ZU_OBJ3D_DYNAMICGEOM) {
        o->flag = (o->flag & ~ZU_OBJ3D_CLIPZ) | reaches | ZU_OBJ3D_DISPLAYED;
        return;
    }
    context.object = o;
    if (o->octree.nbnode > 0 && !(s->flag & ZU_SCN3D_SCENEMATRIX) && (o->flag & kClipAll)) {
        context.clip = kClipXY;
        zu_octree_test(&o->octree, callback, &context);
    } else {
        context.clip = o->flag & kClipXY;
        for (int32_t f = 0; f < o->nbface && o->face; ++f) callback(&o->face[f], &context, 0, 0, 0, 0, 0, 0, 0);
    }
    o->flag |= reaches;
}

// A face of the context's object is tested and queued.
void drawface(zu_tscn3ddisplay& c, zu_tobj3dface* f)
{
    zu_tobj3d& o = *c.object;
    if (!o.face || f < o.face || f >= o.face + o.nbface) return;
    if (o.flag & ZU_OBJ3D_CLIPZ) modea(o, *f, c.clip, false);
    else modeb(o, *f, c.clip);
}

// The view's node test: -1 hidden, else the object's 0x8000 and the
// context's clip bits are set from the box and 1 (whole) or 0 answered.
// The node's box as projected is left in projected (once the sphere passed).
int32_t viewnode(zu_tscn3ddisplay& c, float x, float y, float z, float hx, float hy, float hz, float r,
                 zu_teng3dscreenbox& projected)
{
    zu_tscn3d& s = *c.scene;
    if (!(zu_eng3d_checkspherevisibility(&s.cameramatrix, s.camposx, s.camposy, s.camposz, x, y, z, r) &
          ZU_ENG3D_VISIBLE))
        return -1;
    zu_teng3dscreenbox& b = projected;
    zu_eng3d_getboxvisibilitymax(&s.cameramatrix, &b.xmin, &b.xmax, &b.ymin, &b.ymax, &b.zmin, &b.zmax, s.camposx,
                                 s.camposy, s.camposz, x, y, z, hx, hy, hz);
    const int32_t box = zu_eng3d_checkscreenboxvisibility(&b);
    if (!(box & ZU_ENG3D_VISIBLE)) return -1;
    c.object->flag = (c.object->flag & ~ZU_OBJ3D_CLIPZ) | (uint32_t(box) & ZU_OBJ3D_CLIPZ);
    c.clip = uint32_t(box) & kClipXY;
    return c.clip ? 0 : 1;
}

// The occluder part of the world's visibility test, once the portal
// opening's part has let the shape through: without occluders it can only
// answer 2 then, and the projections it would make are spared. The front
// and the projected box (null: none) as zu_world3d_isoccluderfrontvisible
// takes them.
int32_t occludervisible(zu_tworld3d* w, int32_t sector, float front, const zu_teng3dscreenbox* projected, float x,
                        float y, float z, float r, float hx, float hy, float hz)
{
    if (w && zu_world3d_getoccludernearest(w, x, y, z, r) < front) return 2;
    if (zu_world3d_getnboccluder(w, sector) == 0) return 2;
    return zu_world3d_isoccluderfrontvisible(w, sector, front, projected, x, y, z, r, hx, hy, hz);
}

// The opening part of the world's test, from the context when the sector's
// state settles it for every shape.
int32_t scn3d_display_opening(const zu_tscn3ddisplay& c, float x, float y, float z, float r, float hx, float hy,
                              float hz)
{
    if (c.opening >= 0) return c.opening;
    return zu_world3d_issphereboxsectorvisible(c.world, c.sector, x, y, z, r, hx, hy, hz);
}

constexpr int32_t kScn3dDisplayViewClip = ZU_ENG3D_CLIPX | ZU_ENG3D_CLIPY | ZU_ENG3D_CLIPZ;

// zu_world3d_issphereboxvisible with the context's occluder front, and the
// box the view test projects (when the sphere crosses an edge) handed on to
// the occluder test.
int32_t scn3d_display_sectornode(const zu_tscn3ddisplay& c, float x, float y, float z, float radius, float hx,
                                 float hy, float hz)
{
    zu_tworld3d* world = c.world;
    if (!world) return 0;
    const zu_tmatrix* m = &world->cameramatrix;
    const float cx = world->camposx, cy = world->camposy, cz = world->camposz;
    int32_t v = zu_eng3d_checkspherevisibility(m, cx, cy, cz, x, y, z, radius);
    if (v == 0) return 0;
    zu_teng3dscreenbox box;
    const zu_teng3dscreenbox* projected = nullptr;
    if (v & kScn3dDisplayViewClip) {
        zu_eng3d_getboxvisibilitymax(m, &box.xmin, &box.xmax, &box.ymin, &box.ymax, &box.zmin, &box.zmax, cx, cy, cz,
                                     x, y, z, hx, hy, hz);
        projected = &box;
        v = zu_eng3d_checkscreenboxvisibility(&box);
        if (v == 0) return 0;
    }
    int32_t result = (v & kScn3dDisplayViewClip) ? 1 : 2;
    const int32_t opening = scn3d_display_opening(c, x, y, z, radius, hx, hy, hz);
    if (opening == 0) return 0;
    if (opening == 1) result = 1;
    const int32_t occluders =
        zu_world3d_getoccludernearest(world, x, y, z, radius) < c.occluderfront
            ? 2
            : zu_world3d_isoccluderfrontvisible(world, c.sector, c.occluderfront, projected, x, y, z, radius, hx, hy,
                                                hz);
    if (occluders == 0) return 0;
    if (occluders == 1) result = 1;
    return result;
}

void scn3d_display_place(zu_tscn3d* s, zu_tobj3d* o);

// The portal object step with the walk's context (its occluder front and
// camera).
void scn3d_display_portalobject(zu_tscn3d* s, const zu_tscn3ddisplay& walk, zu_tobj3d* o)
{
    zu_tworld3d* world = walk.world;
    const int32_t sector = walk.sector;
    o->flag &= ~(ZU_OBJ3D_INVIEW | ZU_OBJ3D_DISPLAYED);
    scn3d_display_place(s, o);
    if (zu_obj3d_checksphere(s, o) == -1) return;
    const float x = o->posx + o->sphposx, y = o->posy + o->sphposy, z = o->posz + o->sphposz;
    if (!scn3d_display_opening(walk, x, y, z, o->sphradius, o->sizex, o->sizey, o->sizez)) return;
    if (!occludervisible(world, sector, walk.occluderfront, nullptr, x, y, z, o->sphradius, o->sizex, o->sizey,
                         o->sizez))
        return;
    o->flag |= ZU_OBJ3D_INVIEW;
    zu_tscn3ddisplay context{s, o, 0, world, sector, walk.occluderfront, walk.worldcamera, walk.opening};
    drawobject(s, o, context, zu_scn3d_portaldisplaycbk);
}

bool scn3d_display_samebits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// The objects the sector walk offered in this portal display (one byte per
// object row): those left are offered afterwards.
zu_hostvector<uint8_t> s_reached;  // scratch kept between displays: outside the heaps

// The scene whose objects the portal display under way placed all at once
// before its walk (null otherwise).
zu_tscn3d* s_placedscene = nullptr;

void scn3d_display_place(zu_tscn3d* s, zu_tobj3d* o)
{
    if (s_placedscene == s) return;
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    zu_scn3d_updateobj3dmatrix(s, o, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
}

}  // namespace

// ---------------------------------------------------------------- display

void zu_scn3d_display(zu_tscn3d* s)
{
    if (!candisplay(s)) return;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERA, 0.0f);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) zu_scn3d_displayobj3d(s, &s->obj3d[i]);
    drivergeometry(s, true);
    endframe(s);
}

void zu_scn3d_displayobj3d(zu_tscn3d* s, zu_tobj3d* o)
{
    if (!s || !o) return;
    o->flag &= ~ZU_OBJ3D_DISPLAYED;
    if (!inview(s, o)) return;
    zu_tscn3ddisplay context{s, o, 0, nullptr, -1};
    drawobject(s, o, context, zu_scn3d_displaycbk);
}

int32_t zu_scn3d_displaycbk(void* item, void* user, float x, float y, float z, float hx, float hy, float hz,
                            float r)
{
    auto* c = static_cast<zu_tscn3ddisplay*>(user);
    if (!c || !c->scene || !c->object) return item ? 0 : -1;
    if (item) {
        drawface(*c, static_cast<zu_tobj3dface*>(item));
        return 0;
    }
    zu_teng3dscreenbox projected;
    return viewnode(*c, x, y, z, hx, hy, hz, r, projected);
}

// ---------------------------------------------------------------- portal display

void zu_scn3d_portaldisplay(zu_tscn3d* s, zu_tworld3d* world, int32_t sector, float, float, float, float)
{
    if (!candisplay(s)) return;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERA, 0.0f);
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].flag &= ~(ZU_OBJ3D_INVIEW | ZU_OBJ3D_DISPLAYED);
    const size_t rows = static_cast<size_t>(s->nbobj3d > 0 ? s->nbobj3d : 0);
    s_reached.assign(rows, 0);
    // Without a hierarchy an object's placement reads nothing of the other
    // objects and nothing the drawing changes: every object is placed at
    // once, as the plain display places them, instead of one by one as the
    // walk offers it (each is offered once). Under a hierarchy a child reads
    // its parent as the walk left it, and each is placed when offered.
    if (!(s->flag & ZU_SCN3D_HIERARCHY)) {
        zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
        s_placedscene = s;
    }
    // The occluders and the cameras stay as they are for the whole display.
    zu_tscn3ddisplay context{s, nullptr, 0, world, sector};
    if (world) {
        context.occluderfront = zu_world3d_getoccluderfront(world, sector);
        context.opening = zu_world3d_getsectoropening(world, sector);
        context.worldcamera = scn3d_display_samebits(&s->cameramatrix, &world->cameramatrix, sizeof s->cameramatrix) &&
                              scn3d_display_samebits(&s->camposx, &world->camposx, sizeof(float)) &&
                              scn3d_display_samebits(&s->camposy, &world->camposy, sizeof(float)) &&
                              scn3d_display_samebits(&s->camposz, &world->camposz, sizeof(float));
    }
    if (world && sector >= 0 && sector < world->nbsector)
        zu_octree_test(&world->sector[sector].octree, zu_scn3d_portaldisplayobj3dcbk, &context);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i)
        if (!s_reached[static_cast<size_t>(i)]) scn3d_display_portalobject(s, context, &s->obj3d[i]);
    s_placedscene = nullptr;
    drivergeometry(s, true);
    endframe(s);
}

void zu_scn3d_portaldisplayobj3d(zu_tscn3d* s, zu_tworld3d* world, int32_t sector, zu_tobj3d* o)
{
    if (!s || !o) return;
    scn3d_display_portalobject(s, zu_tscn3ddisplay{s, nullptr, 0, world, sector}, o);
}

int32_t zu_scn3d_portaldisplaycbk(void* item, void* user, float x, float y, float z, float hx, float hy, float hz,
                                  float r)
{
    auto* c = static_cast<zu_tscn3ddisplay*>(user);
    if (!c || !c->scene || !c->object) return item ? 0 : -1;
    if (item) {
        drawface(*c, static_cast<zu_tobj3dface*>(item));
        return 0;
    }
    zu_teng3dscreenbox projected;
    const int32_t view = viewnode(*c, x, y, z, hx, hy, hz, r, projected);
    if (view == -1) return -1;
    const int32_t opening = scn3d_display_opening(*c, x, y, z, r, hx, hy, hz);
    if (opening == 0) return -1;
    const int32_t occluders = occludervisible(c->world, c->sector, c->occluderfront,
                                              c->worldcamera ? &projected : nullptr, x, y, z, r, hx, hy, hz);
    if (occluders == 0) return -1;
    return (opening == 2 && occluders == 2 && view == 1) ? 1 : 0;
}

int32_t zu_scn3d_portaldisplayobj3dcbk(void* item, void* user, float x, float y, float z, float hx, float hy,
                                       float hz, float r)
{
    auto* c = static_cast<zu_tscn3ddisplay*>(user);
    if (!c || !c->scene) return item ? 0 : -1;
    zu_tscn3d* s = c->scene;
    if (item) {
        auto* o = static_cast<zu_tobj3d*>(item);
        if (!s->obj3d || o < s->obj3d || o >= s->obj3d + s->nbobj3d) return 0;
        const auto i = static_cast<size_t>(o - s->obj3d);
        if (i < s_reached.size()) {
            if (s_reached[i]) return 0;
            s_reached[i] = 1;
        }
        scn3d_display_portalobject(s, *c, o);
        return 0;
    }
    const int32_t v = scn3d_display_sectornode(*c, x, y, z, r, hx, hy, hz);
    return v == 0 ? -1 : v == 2 ? 1 : 0;
}

// ---------------------------------------------------------------- transform only

void zu_scn3d_transform2d(zu_tscn3d* s)
{
    if (!s) return;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATECAMERA, 0.0f);
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &s->obj3d[i];
        o->flag &= ~ZU_OBJ3D_DISPLAYED;
        inview(s, o);
        if (!buffersfit(*o)) continue;
        zu_obj3d_morph(s, o);
        zu_obj3d_rotatepts2d(o);
        zu_obj3d_rotatenormpts(o);
    }
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
}

void zu_scn3d_blend2d(zu_tscn3d* s, uint32_t u2, int32_t type, float w)
{
    if (!s) return;
    zu_scn3d_updatematrix(s, u2, ZU_SCN3D_UPDATECAMERABLEND, w);
    zu_scn3d_updatematrix(s, u2, type, w);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) zu_scn3d_blend2dobj3d(s, &s->obj3d[i], u2, type, w);
}

void zu_scn3d_blend2dobj3d(zu_tscn3d* s, zu_tobj3d* o, uint32_t, int32_t type, float w)
{
    if (!s || !o) return;
    o->flag &= ~ZU_OBJ3D_DISPLAYED;
    inview(s, o);
    if (!buffersfit(*o)) return;
    zu_obj3d_morph(s, o);
    if (type == ZU_SCN3D_UPDATEOBJ3DBLEND) {
        zu_obj3d_rotatepts2d(o);
        zu_obj3d_rotatenormpts(o);
    } else if (type == ZU_SCN3D_UPDATEOBJ3DPOINTS) {
        zu_obj3d_rotateblendpts2d(o, w);
        zu_obj3d_rotateblendnormpts(o, w);
    }
}

void zu_scn3d_transform3d(zu_tscn3d* s)
{
    if (!s) return;
    zu_scn3d_updatematrix(s, 0, ZU_SCN3D_UPDATEOBJ3D, 0.0f);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &s->obj3d[i];
        if (!buffersfit(*o)) continue;
        zu_obj3d_morph(s, o);
        zu_obj3d_rotatepts3d(o);
    }
}

void zu_scn3d_blend3d(zu_tscn3d* s, uint32_t u2, int32_t type, float w)
{
    if (!s) return;
    zu_scn3d_updatematrix(s, u2, type, w);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &s->obj3d[i];
        if (!buffersfit(*o)) continue;
        zu_obj3d_morph(s, o);
        if (type == ZU_SCN3D_UPDATEOBJ3DBLEND) zu_obj3d_rotatepts3d(o);
        else if (type == ZU_SCN3D_UPDATEOBJ3DPOINTS) zu_obj3d_rotateblendpts3d(o, w);
    }
}

// ---------------------------------------------------------------- draw transformed

void zu_scn3d_displaytransform(zu_tscn3d* s)
{
    if (!candisplay(s)) return;
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) zu_scn3d_displaytransformobj3d(s, &s->obj3d[i]);
    drivergeometry(s, false);
    endframe(s);
}

void zu_scn3d_displaytransformobj3d(zu_tscn3d* s, zu_tobj3d* o)
{
    if (!s || !o || (o->flag & ZU_OBJ3D_HIDDEN)) return;
    if (!buffersfit(*o)) return;
    effects(s, o);
    if (o->flag & ZU_OBJ3D_DYNAMICGEOM) {
        if (o->flag & ZU_OBJ3D_INVIEW) o->flag |= ZU_OBJ3D_DISPLAYED;
        return;
    }
    const uint32_t reaches = o->flag & ZU_OBJ3D_CLIPZ;
    const uint32_t clip = o->flag & kClipXY;
    for (int32_t f = 0; f < o->nbface && o->face; ++f) modea(*o, o->face[f], clip, true);
    o->flag = (o->flag & ~ZU_OBJ3D_CLIPZ) | reaches;
}

// ---------------------------------------------------------------- normals

void zu_scn3d_rebuildnormal(zu_tscn3d* s)
{
    if (!s) return;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        if (o->flag & ZU_OBJ3D_NORMALBITS) zu_obj3d_makenormpts(o);
        else zu_obj3d_deletenormpts(o);
        zu_obj3d_makepointer(o, s);
    }
}
