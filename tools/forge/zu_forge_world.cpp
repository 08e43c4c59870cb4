// The authored scenes of the sample world (see zu_forge_scenes.h): two rooms
// marked by the world's object names, and a scene without sector hulls; the
// world built from the rooms and baked.
#include <string>
#include <vector>

#include "zu_bitmap.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_radiosity.h"
#include "zu_str.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

namespace {

constexpr int32_t kTexture = 64;
constexpr float kRoomX = kForgeRoomHalfX, kRoomY = kForgeRoomHalfY, kRoomZ = kForgeRoomHalfZ;
constexpr float kDoorZ = 16.0f;   // the opening's half width
constexpr float kDoorTop = -8.0f;  // y of the opening's top (y points down)
constexpr float kSlab = 1.0f;      // half thickness of floors, walls and ceilings

// The baking of one sector scene: its colours dimmed to the ambient, the
// lamp of the room at (lampx, kForgeLampY, 0), then the floors' bounce. The
// lights work among the destination points of the scene at rest (the camera
// at the origin with angles 0 turns x and z round), so the lamp is given
// there as (-lampx, y, 0). Only the floor tiles re-emit: every other object
// is hidden while the bounce runs (each emitter is a light over the whole
// scene, so the floors' 32 triangles keep the bake cheap), then shown again
// as it was.
void bake(zu_tscn3d* s, float lampx, const int32_t (&colour)[3])
{
    zu_scn3d_mulambient(s, kForgeWorldAmbient, kForgeWorldAmbient, kForgeWorldAmbient);
    zu_scn3d_setcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(s);
    zu_scn3d_addomni(s, colour[0], colour[1], colour[2], -lampx, kForgeLampY, 0.0f, kForgeLampReach);
    std::vector<int32_t> hidden;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        if ((o->flag & ZU_OBJ3D_HIDDEN) || std::string(o->name).rfind("floor", 0) == 0) continue;
        zu_obj3d_hide(o);
        hidden.push_back(i);
    }
    zu_scn3d_addradiosity(s, kForgeWorldPasses, 0, kForgeBounceReach, kForgeBounceIntensity);
    for (const int32_t i : hidden) zu_obj3d_unhide(&s->obj3d[i]);
}

// Grey blocks with dark joints.
zu_tbitmap* stonetexture()
{
    zu_tbitmap* b = zu_bitmap_create("forgestone", kTexture, kTexture, 8);
    if (!b) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, 255, 96 + i / 3, 96 + i / 3, 104 + i / 3);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const int32_t shift = (y / 16) & 1 ? 16 : 0;
            const bool joint = y % 16 == 0 || (x + shift) % 32 == 0;
            zu_bitmap_setrawpixel(b, x, y, joint ? 0 : 128 + ((x * 7 + y * 13) & 63));
        }
    return b;
}

// Brown planks along x.
zu_tbitmap* woodtexture()
{
    zu_tbitmap* b = zu_bitmap_create("forgewood", kTexture, kTexture, 8);
    if (!b) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, 255, 90 + i / 3, 56 + i / 4, 24 + i / 8);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const bool seam = y % 8 == 0;
            zu_bitmap_setrawpixel(b, x, y, seam ? 8 : 96 + ((x * 3 + (y / 8) * 41) & 127));
        }
    return b;
}

// The scene's material of that texture, made when missing: its index.
int32_t material(zu_tscn3d* s, const char* name)
{
    if (zu_tmaterial3d* m = zu_scn3d_getnamedmaterial3d(s, name)) return zu_scn3d_getmaterial3dindex(s, m);
    zu_tbitmap* b = zu_str_cmp(name, "forgestone") == 0 ? stonetexture() : woodtexture();
    return zu_scn3d_insertmaterial3d(s, b, 1);
}

// A box of half sizes (hx, hy, hz) round (x, y, z) in the texture; its index.
int32_t box(zu_tscn3d* s, const std::string& name, const char* texture, float x, float y, float z, float hx, float hy,
            float hz)
{
    const int32_t m = material(s, texture);
    zu_scn3d_createbox(s, name.c_str(), m, ZU_RENDER_GOURMAP, 255, 255, 255, 255, x, y, z, hx, hy, hz);
    return s->nbobj3d - 1;
}

void hide(zu_tscn3d* s, int32_t object) { zu_obj3d_hide(&s->obj3d[object]); }

// Deletes the object's faces that lie wholly in the plane where its axis
// (0 x, 2 z; object space) has the value. Two floor tiles meet on such a
// plane: the side of one under the other's edge is never seen, and drawn it
// would show on the seam's row, whose depth it shares with the floor.
void dropside(zu_tscn3d* s, int32_t object, int32_t axis, float value)
{
    zu_tobj3d* o = &s->obj3d[object];
    for (int32_t f = o->nbface - 1; f >= 0; --f) {
        const zu_tobj3dface& face = o->face[f];
        bool in = face.nbcorner > 0;
        for (uint32_t c = 0; c < face.nbcorner && in; ++c)
            in = o->point[3 * o->corner[face.firstcorner + c].point + uint32_t(axis)] == value;
        if (in) zu_obj3d_deleteface(o, f);
    }
}

// One room round x = cx: a floor of four tiles (without the sides they meet
// each other on), a ceiling of two slabs, three
// whole walls and, on the side of the other room (side -1 or +1), a wall with
// the opening (two pieces and a lintel), plus crates. Names end with the
// room's letter.
void room(zu_tscn3d* s, float cx, float side, char letter)
{
    const auto named = [letter](const std::string& stem) { return stem + '_' + letter; };
    const float hx = kRoomX / 2, hz = kRoomZ / 2;
    for (int32_t t = 0; t < 4; ++t) {
        const float x = cx + (t & 1 ? hx : -hx), z = t & 2 ? hz : -hz;
        const int32_t tile = box(s, named("floor" + std::to_string(t)), "forgewood", x, kRoomY - kSlab, z, hx, kSlab, hz);
        // The sides against the neighbouring tiles go.
        dropside(s, tile, 0, t & 1 ? -hx : hx);
        dropside(s, tile, 2, t & 2 ? -hz : hz);
    }
    box(s, named("ceiling0"), "forgestone", cx - hx, -kRoomY + kSlab, 0, hx, kSlab, kRoomZ);
    box(s, named("ceiling1"), "forgestone", cx + hx, -kRoomY + kSlab, 0, hx, kSlab, kRoomZ);
    const float wallY = kRoomY - 2 * kSlab;  // between floor and ceiling
    box(s, named("wallfar"), "forgestone", cx - side * (kRoomX - kSlab), 0, 0, kSlab, wallY, kRoomZ);
    box(s, named("wallnorth"), "forgestone", cx, 0, -kRoomZ + kSlab, kRoomX, wallY, kSlab);
    box(s, named("wallsouth"), "forgestone", cx, 0, kRoomZ - kSlab, kRoomX, wallY, kSlab);
    const float doorx = cx + side * (kRoomX - kSlab), piece = (kRoomZ - kDoorZ) / 2;
    box(s, named("walldoor0"), "forgestone", doorx, 0, -kDoorZ - piece, kSlab, wallY, piece);
    box(s, named("walldoor1"), "forgestone", doorx, 0, kDoorZ + piece, kSlab, wallY, piece);
    const float top = -kRoomY + 2 * kSlab, lintel = (kDoorTop - top) / 2;
    box(s, named("lintel"), "forgestone", doorx, top + lintel, 0, kSlab, lintel, kDoorZ);
    box(s, named("crate0"), "forgewood", cx - side * 24, kRoomY - 2 * kSlab - 6, -32, 6, 6, 6);
    box(s, named("crate1"), "forgewood", cx - side * 36, kRoomY - 2 * kSlab - 4, 40, 4, 4, 4);
}

}  // namespace

zu_tscn3d* zu_forge_worldscene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "forgeworld");
    const float ax = 0.0f, bx = 2 * kRoomX;
    // The hulls: closed boxes with outward faces, hidden.
    const int32_t a = box(s, "sector_a", "forgestone", ax, 0, 0, kRoomX, kRoomY, kRoomZ);
    hide(s, a);
    const int32_t b = box(s, "sector_b", "forgestone", bx, 0, 0, kRoomX, kRoomY, kRoomZ);
    hide(s, b);
    room(s, ax, 1.0f, 'a');
    room(s, bx, -1.0f, 'b');
    // The opening at x = kRoomX, one portal object in each room at the same
    // place, each a child of its hull (its centre lies on both hulls).
    const float openingY = (kDoorTop + kRoomY - 2 * kSlab) / 2, openingH = (kRoomY - 2 * kSlab - kDoorTop) / 2;
    const int32_t pa = box(s, "portal_a", "forgestone", kRoomX, openingY, 0, 0.5f, openingH, kDoorZ);
    hide(s, pa);
    zu_scn3d_linkobj3d(s, pa, a);
    const int32_t pb = box(s, "portal_b", "forgestone", kRoomX, openingY, 0, 0.5f, openingH, kDoorZ);
    hide(s, pb);
    zu_scn3d_linkobj3d(s, pb, b);
    // A pillar in room A with a sphere occluder whose bounding sphere lies
    // inside it (the bounding sphere is what the build takes); a partition in
    // room B with a box occluder of its size.
    box(s, "pillar_a", "forgestone", ax - 16, 0, 16, 8, kRoomY - 2 * kSlab, 8);
    zu_scn3d_createsphere(s, "occluder_pillar", 8, material(s, "forgestone"), ZU_RENDER_GOURMAP, 255, 255, 255, 255,
                          ax - 16, 0, 16, 3);
    box(s, "partition_b", "forgestone", bx + 24, 8, -24, 2, 20, 24);
    box(s, "antiportal_partition", "forgestone", bx + 24, 8, -24, 2, 20, 24);
    // The baking light's marker, which the world build drops.
    box(s, "light_lamp", "forgestone", ax, kForgeLampY, 0, 2, 2, 2);
    return s;
}

zu_tscn3d* zu_forge_worldnosector()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "forgeyard");
    room(s, 0.0f, 1.0f, 'y');
    box(s, "Light_sun", "forgestone", 0, -kRoomY - 16, 0, 2, 2, 2);
    return s;
}

zu_tscn3d* zu_forge_arenascene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "forgearena");
    const int32_t hull = box(s, kForgeArenaSector, "forgestone", 0, 0, 0, kRoomX, kRoomY, kRoomZ);
    hide(s, hull);
    room(s, 0.0f, 1.0f, 'r');
    return s;
}

zu_tworld3d* zu_forge_arenaworld()
{
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_tworld3d* w = zu_world3d_build("forgearena", zu_forge_arenascene());
    if (!w || w->nbsector != 1) {
        if (w) zu_world3d_free(w);
        return nullptr;
    }
    // The lamp alone, without the floors' bounce: the arena is a test
    // level, built often.
    zu_tscn3d* s = w->sector[0].scn3d;
    zu_scn3d_mulambient(s, kForgeWorldAmbient, kForgeWorldAmbient, kForgeWorldAmbient);
    zu_scn3d_setcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(s);
    zu_scn3d_addomni(s, kForgeLampA[0], kForgeLampA[1], kForgeLampA[2], 0.0f, kForgeLampY, 0.0f, kForgeLampReach);
    return w;
}

zu_tworld3d* zu_forge_world()
{
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_tworld3d* w = zu_world3d_build("forgeworld", zu_forge_worldscene());
    if (!w || w->nbsector != 2) {
        if (w) zu_world3d_free(w);
        return nullptr;
    }
    // Room A's lamp is the authored "light_lamp" (dropped by the build);
    // room B has its twin at the same place in its own room.
    bake(w->sector[0].scn3d, 0.0f, kForgeLampA);
    bake(w->sector[1].scn3d, 2 * kRoomX, kForgeLampB);
    return w;
}
