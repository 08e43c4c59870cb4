// The forge's test level "arena" (see zu_forge_arena.h).
#include "zu_forge_arena.h"

#include <cstdio>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_forge_arenacode.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_tracks.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_world3d.h"

namespace {

constexpr const char* kSource = "zu_forge_arena";
constexpr int32_t kTexture = 16;
// The floor's top (y points down) where the actors stand.
constexpr float kFloorY = kForgeRoomHalfY - 2.0f;
constexpr int32_t kGraphSeed = 5202;

// A 16 x 16, 8-bit picture whose pixel (x, y) is shade(x, y), over a grey
// palette tinted by (r, g, b) / 255.
template <typename Shade>
zu_tbitmap* picture(const char* name, int32_t r, int32_t g, int32_t b, Shade shade)
{
    zu_tbitmap* p = zu_bitmap_create(name, kTexture, kTexture, 8);
    if (!p) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(p, i, i, i * r / 255, i * g / 255, i * b / 255);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) zu_bitmap_setrawpixel(p, x, y, shade(x, y));
    return p;
}

// Squared distance of a pixel's centre from the picture's middle, in
// quarter pixels.
int32_t middle2(int32_t x, int32_t y)
{
    const int32_t dx = 2 * x + 1 - kTexture, dy = 2 * y + 1 - kTexture;
    return dx * dx + dy * dy;
}

// The cube's body: one box "cube" standing on the origin, a checker
// material. The box's own face projection gives a texture unit a unit of
// length, so a face 16 long would show a sixteenth of the 16-texel checker
// (one texel, which the software road's filter dithers with its neighbour):
// the checker is stretched over each face instead (cube projection).
zu_tscn3d* cubescene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "cube");
    zu_tbitmap* checker = picture("arenacube", 255, 224, 160, [](int32_t x, int32_t y) {
        return ((x / 4 + y / 4) & 1) ? 224 : 96;
    });
    const int32_t m = zu_scn3d_insertmaterial3d(s, checker, 1);
    const float h = kForgeArenaCubeHalf;
    zu_scn3d_createbox(s, "cube", m, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, -h, 0.0f, h, h, h);
    if (s->nbobj3d != 1) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_obj3d_cubemap(&s->obj3d[0], -1);
    return s;
}

// Key k of animation a: the box's pivot (its centre) and its turn.
zu_tquaternkey cubekey(int32_t a, int32_t k)
{
    const int32_t last = kForgeArenaAnimKeys - 1;
    const int32_t phase = k * 8192 / last;  // a whole turn over the row
    float x = 0.0f, y = -kForgeArenaCubeHalf, z = 0.0f;
    float ax = 0.0f, ay = 1.0f, az = 0.0f;
    int32_t angle = 0;
    switch (a) {
    case 0:  // wait: a slow bob
        y -= 1.0f + zu_math_getfsin(phase);
        break;
    case 1:  // walk: a turn about y while it hops
        angle = phase;
        y -= 2.0f * zu_math_fabsolute(zu_math_getfsin(2 * phase));
        break;
    case 2:  // fight: rocks forward and back about x
        ax = 1.0f, ay = 0.0f;
        angle = int32_t(512.0f * zu_math_getfsin(phase));
        break;
    case 3:  // hit: pushed back along +z and back again
        z = 4.0f * zu_math_fabsolute(zu_math_getfsin(phase / 2));
        break;
    case 4:  // death: falls over about x onto its side
        ax = 1.0f, ay = 0.0f;
        angle = k * 2048 / last;
        break;
    default:  // dead: lies on its side
        ax = 1.0f, ay = 0.0f;
        angle = 2048;
        break;
    }
    zu_tquatern q{};
    zu_math_vectortoquatern(&q, ax, ay, az, angle);
    return {x, y, z, q.angx, q.angy, q.angz, q.angw};
}

zu_tscn3d* cubeanim(int32_t a)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, kForgeArenaGroups[a]);
    zu_scn3d_insertobj3d(s, "cube", 0.0f, -kForgeArenaCubeHalf, 0.0f);
    if (s->nbobj3d != 1) {
        zu_scn3d_free(s);
        return nullptr;
    }
    for (int32_t k = 0; k < kForgeArenaAnimKeys; ++k) {
        const zu_tquaternkey key = cubekey(a, k);
        zu_obj3d_insertquaternanim(&s->obj3d[0], k, &key);
    }
    if (s->obj3d[0].nbquaternkey != kForgeArenaAnimKeys) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

// Model "cube" at index 0 with its animations and groups.
bool cubemodel(zu_tbase* level)
{
    if (zu_base_insertmodel(level, "cube") != 0) return false;
    zu_tmodel* m = zu_base_getindexedmodel(level, 0);
    zu_model_setcolcylinder(m, 2.0f * kForgeArenaCubeHalf, kForgeArenaCubeHalf);
    zu_model_insertskin(level, m, cubescene());
    zu_tskin* skin = zu_model_getskin(m);
    if (!skin || !zu_skin_getscn3d(skin, 0)) return false;
    for (int32_t a = 0; a < kForgeArenaAnims; ++a) zu_model_insertanim(m, cubeanim(a), kForgeArenaGroups[a]);
    if (zu_skin_getnbanim(skin) != kForgeArenaAnims) return false;
    zu_scn3d_setquaternspeed(zu_skin_getscn3d(skin, 0), kForgeArenaKeySpeed);
    for (int32_t a = 0; a < kForgeArenaAnims; ++a) zu_model_insertgroupanim(m, kForgeArenaGroups[a], a);
    return zu_model_getnbgroupanim(m) == kForgeArenaAnims;
}

// A field of one key.
zu_tfield* onekey(const char* key, const char* value)
{
    zu_tfield* f = zu_field_new();
    if (f) zu_field_insertkey(f, key, value, "");
    return f;
}

bool actors(zu_tbase* level)
{
    struct Row {
        const char* name;
        float x, z;
        int32_t heading;
    };
    constexpr Row kRows[] = {{"hero", 0.0f, 24.0f, 0}, {"guard1", -40.0f, -24.0f, 2048}, {"guard2", 40.0f, -24.0f, 6144}};
    for (const Row& r : kRows) {
        const int32_t i = zu_base_insertactor(level, r.name, 0, r.x, kFloorY, r.z, 0, r.heading, 0);
        zu_tactor* a = zu_base_getindexedactor(level, i);
        if (!a) return false;
        zu_actor_setclassname(a, r.name[0] == 'h' ? kForgeArenaClasses[1] : kForgeArenaClasses[2]);
        zu_actor_setboundingsize(a, -kForgeArenaCubeHalf, -2.0f * kForgeArenaCubeHalf, kForgeArenaCubeHalf, 0.0f);
    }
    zu_actor_setfield(zu_base_getindexedactor(level, 0), onekey("arena_role", "hero"));
    // The insert refuses a model index outside the table: the ghost goes
    // into the table as a reader of an old file would leave it.
    zu_tactor* ghost = zu_actor_new();
    if (!ghost) return false;
    zu_str_copy(ghost->name, "ghost");
    ghost->modelindex = kForgeArenaBadModel;
    ghost->firstpos[0] = 0.0f, ghost->firstpos[1] = kFloorY, ghost->firstpos[2] = -48.0f;
    auto* cell = static_cast<zu_tactor**>(zu_array_insertcelldebug(&level->nbactor,
                                                                    reinterpret_cast<void**>(&level->ptractor),
                                                                    sizeof(zu_tactor*), level->nbactor, kSource, __LINE__));
    if (!cell) {
        zu_actor_free(ghost);
        return false;
    }
    *cell = ghost;
    return zu_base_getnbactor(level) == kForgeArenaActors;
}

bool lights(zu_tbase* level)
{
    zu_tlight* torch = zu_base_getindexedlight(level, zu_base_insertlight(level, "torch"));
    zu_tlight* lamp = zu_base_getindexedlight(level, zu_base_insertlight(level, "lamp"));
    zu_tlight* fill = zu_base_getindexedlight(level, zu_base_insertlight(level, "fill"));
    if (!torch || !lamp || !fill) return false;
    zu_light_setactor(torch);
    zu_light_setfirstpos(torch, -56.0f, 0.0f, -56.0f);
    zu_light_setradius(torch, 96.0f);
    zu_light_setcolor(torch, 255, 160, 64);
    zu_light_setanimtype(torch, 1);  // flicker
    zu_light_setanimlowcolor(torch, 160, 80, 24);
    zu_light_setanimhighcolor(torch, 255, 176, 80);
    zu_light_setanimfrequency(torch, 12);
    zu_light_sethalomaterialname(torch, "arenahalo");
    zu_light_sethaloradius(torch, 6.0f);
    zu_light_sethalodistance(torch, 256.0f);
    zu_light_setactor(lamp);
    zu_light_setshadow(lamp);
    zu_light_setfirstpos(lamp, 0.0f, kForgeLampY, 0.0f);
    zu_light_setradius(lamp, 160.0f);
    zu_light_setcolor(lamp, kForgeLampA[0], kForgeLampA[1], kForgeLampA[2]);
    zu_light_setlensflarematerialname(lamp, "arenaflare");
    zu_light_setlensflareradius(lamp, 12.0f);
    zu_light_setlensflareangle(lamp, 512, 1024);
    zu_light_setworld(fill);
    zu_light_setactor(fill);
    zu_light_setfirstpos(fill, 40.0f, 0.0f, 40.0f);
    zu_light_setradius(fill, 200.0f);
    zu_light_setcolor(fill, 64, 80, 112);
    zu_light_setfield(fill, onekey("arena_note", "fill"));
    return zu_base_getnblight(level) == kForgeArenaLights;
}

bool shadows(zu_tbase* level)
{
    zu_tworld3d* world = level->world;
    if (!world || world->nbsector != 1) return false;
    const char* sector = world->sector[0].scn3d->name;
    const int32_t crate = zu_base_insertshadow(level, sector, "crate0_r");
    zu_base_setshadowmaterialname(level, crate, "arenahalo");
    zu_base_setshadowrender(level, crate, 3);
    zu_base_setshadowpos(level, crate, -24.0f, kFloorY, -32.0f);
    zu_base_setshadowang(level, crate, 0, 1024, 0);
    zu_base_setshadowcolor(level, crate, 128, 0, 0, 16);
    zu_base_setshadowdistance(level, crate, 512.0f);
    const int32_t whole = zu_base_insertshadow(level, sector, "");
    zu_base_setshadowmaterialname(level, whole, "arenahalo");
    zu_base_setshadowpos(level, whole, 0.0f, kForgeLampY, 0.0f);
    zu_base_setshadowcolor(level, whole, 96, 8, 8, 8);
    return zu_base_getnbshadow(level) == kForgeArenaShadows;
}

bool bundles(zu_tbase* level)
{
    // A floor plan of the room, one byte a cell: compressible.
    const int32_t plan = zu_base_insertbundle(level, "arenaplan");
    auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(kForgeArenaBundleSize, kSource, __LINE__));
    if (!data) return false;
    for (int32_t i = 0; i < kForgeArenaBundleSize; ++i) {
        const int32_t x = i % 64, z = i / 64;
        data[i] = uint8_t(x == 0 || z == 0 || x == 63 || z == 63 ? 1 : ((x / 8 + z / 8) & 1) * 2);
    }
    zu_base_setbundletype(level, plan, "plan");
    zu_base_setbundledata(level, plan, data, kForgeArenaBundleSize);
    zu_base_crunchbundle(level, plan, kForgeArenaBundleMethod);
    static constexpr char kNote[] = "The arena: a hero and two guards.";
    const int32_t note = zu_base_insertbundle(level, "arenanote");
    auto* text = static_cast<char*>(zu_mem_allocdebug(sizeof kNote, kSource, __LINE__));
    if (!text) return false;
    zu_str_copy(text, kNote);
    zu_base_setbundletype(level, note, "text");
    zu_base_setbundledata(level, note, text, int32_t(sizeof kNote));
    return zu_base_getnbbundle(level) == kForgeArenaBundles &&
           zu_base_getbundlecrunch(level, plan) == kForgeArenaBundleMethod;
}

bool bitmaps(zu_tbase* level)
{
    zu_tbitmap* halo = picture("arenahalo", 255, 220, 160, [](int32_t x, int32_t y) {
        const int32_t d = middle2(x, y);
        return d >= 256 ? 0 : 255 - d;
    });
    zu_tbitmap* flare = picture("arenaflare", 160, 200, 255, [](int32_t x, int32_t y) {
        const int32_t d = middle2(x, y);
        return d >= 144 && d < 256 ? 255 : 0;
    });
    // The fountain's squares (the level script gives its emitter this
    // material): a soft blue dot.
    zu_tbitmap* spark = picture("arenaspark", 120, 180, 255, [](int32_t x, int32_t y) {
        const int32_t d = middle2(x, y);
        return d >= 256 ? 0 : 255 - d;
    });
    // The pool's two layers (the level script gives its liquid this
    // material): blue ripples in rings.
    zu_tbitmap* water = picture("arenawater", 96, 160, 255, [](int32_t x, int32_t y) {
        return 128 + 96 * ((middle2(x, y) / 48) & 1);
    });
    if (!halo || !flare || !spark || !water) {
        for (zu_tbitmap* b : {halo, flare, spark, water})
            if (b) zu_bitmap_free(b);
        return false;
    }
    for (zu_tbitmap* b : {halo, flare, spark, water})
        if (zu_base_insertbitmap(level, b) < 0) zu_bitmap_free(b);
    return zu_base_getnbbitmap(level) == kForgeArenaBitmaps;
}

// "patrol": a ring round the room's middle at eye height, each key looking
// along the ring.
bool patrol(zu_tbase* level)
{
    zu_tpath* p = zu_path_new();
    if (!p) return false;
    zu_path_setname(p, "patrol");
    for (int32_t k = 0; k < kForgeArenaPathKeys; ++k) {
        zu_path_insertkey(p, k);
        const int32_t phase = k * 8192 / kForgeArenaPathKeys;
        const float x = 40.0f * zu_math_getfsin(phase), z = -40.0f * zu_math_getfcos(phase);
        zu_path_setkey(p, k, x, kFloorY - 16.0f, z, 0, phase + 2048, 0);
    }
    zu_path_setanimationspeed(p, 1);
    if (zu_path_getnbkey(p) != kForgeArenaPathKeys || zu_base_insertpath(level, p) < 0) {
        zu_path_free(p);
        return false;
    }
    return zu_base_getnbpath(level) == 1;
}

// "arena": a 3 x 3 grid over the floor, clear of the crates, linked where
// the nodes see each other.
bool graph(zu_tbase* level)
{
    zu_tpathfind* g = zu_pathfind_new();
    if (!g) return false;
    zu_pathfind_setname(g, "arena");
    constexpr float kGridX[3] = {-50.0f, 0.0f, 50.0f}, kGridZ[3] = {-48.0f, 0.0f, 48.0f};
    for (int32_t n = 0; n < kForgeArenaNodes; ++n) {
        zu_pathfind_insertnode(g);
        if (zu_pathfind_getnbnode(g) != n + 1) break;
        char name[8];
        std::snprintf(name, sizeof name, "n%d", static_cast<int>(n));
        zu_pathfind_setnodename(g, n, name);
        zu_pathfind_setnodeid(g, n, 1);
        zu_pathfind_setnodesector(g, n, 0);
        zu_pathfind_setnoderadius(g, n, kForgeGraphRadius);
        zu_pathfind_setnodepos(g, n, kGridX[n % 3], kFloorY - kForgeGraphAbove, kGridZ[n / 3]);
    }
    zu_pathfind_autolink(g, level->world, kForgeGraphLinkRadius, 0);
    zu_pathfind_cleanup(g);
    zu_sys_initrandom(kGraphSeed);
    zu_pathfind_buildway(g);
    if (zu_pathfind_getnbnode(g) != kForgeArenaNodes || !(zu_pathfind_getflag(g) & ZU_PATHFIND_WAYBUILT) ||
        zu_base_insertpathfind(level, g) < 0) {
        zu_pathfind_free(g);
        return false;
    }
    return zu_base_getnbpathfind(level) == 1;
}

bool eventboxes(zu_tbase* level)
{
    // "door": a trigger box filling the opening toward +x.
    zu_teventbox* door = zu_eventbox_new();
    if (!door) return false;
    zu_eventbox_setname(door, "door");
    zu_eventbox_settype(door, 0);
    zu_eventbox_setcollisionid(door, 0);
    zu_eventbox_setfirstpos(door, kForgeRoomHalfX - 1.0f, 11.0f, 0.0f);
    zu_eventbox_setpos(door, kForgeRoomHalfX - 1.0f, 11.0f, 0.0f);
    zu_eventbox_setsize(door, 2.0f, 19.0f, 16.0f);
    zu_eventbox_enable(door);
    zu_eventbox_setfield(door, onekey("arena_leads", "outside"));
    if (zu_base_inserteventbox(level, door) < 0) {
        zu_eventbox_free(door);
        return false;
    }
    // "wall": a sphere of collision id 1 before the far wall.
    zu_teventbox* wall = zu_eventbox_new();
    if (!wall) return false;
    zu_eventbox_setname(wall, "wall");
    zu_eventbox_settype(wall, 1);
    zu_eventbox_setcollisionid(wall, 1);
    zu_eventbox_setfirstpos(wall, -50.0f, 0.0f, 0.0f);
    zu_eventbox_setpos(wall, -50.0f, 0.0f, 0.0f);
    zu_eventbox_setradius(wall, 20.0f);
    zu_eventbox_setang(wall, 0, 1024, 0);
    zu_eventbox_enable(wall);
    if (zu_base_inserteventbox(level, wall) < 0) {
        zu_eventbox_free(wall);
        return false;
    }
    return zu_base_getnbeventbox(level) == kForgeArenaBoxes;
}

// The level's code: a copy of the packed classes made at build time.
bool code(zu_tbase* level)
{
    if (zu_forge_arenacodesize <= 0) return false;
    level->koz = zu_mem_copyallocdebug(zu_forge_arenacode, uint32_t(zu_forge_arenacodesize), kSource, __LINE__);
    if (!level->koz) return false;
    level->kozsize = zu_forge_arenacodesize;
    return true;
}

}  // namespace

zu_tbase* zu_forge_arena()
{
    zu_tworld3d* world = zu_forge_arenaworld();
    if (!world) return nullptr;
    zu_tbase* level = zu_base_new();
    if (!level) {
        zu_world3d_free(world);
        return nullptr;
    }
    zu_base_insertworld3d(level, world);
    zu_base_setname(level, kForgeArenaName);
    zu_base_setfield(level, onekey("arena_music", "none"));
    bool good = false;
    {
        zu_forgeinternal::Welding welding(kForgeWeldingSize);
        good = cubemodel(level);
    }
    good = good && actors(level) && lights(level) && shadows(level) && bundles(level) && bitmaps(level) &&
           patrol(level) && graph(level) && eventboxes(level) && code(level);
    if (!good) {
        zu_base_free(level);
        return nullptr;
    }
    return level;
}
