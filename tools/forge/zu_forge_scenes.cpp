#include "zu_forge_scenes.h"
#include "zu_forge_internal.h"

#include <string>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_geom_build.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_sys.h"

namespace {

constexpr const char* kSource = "zu_forge_scenes.cpp";

// Terrain layout: cell size in world units, texture repeat in cells.
constexpr float kTerrainCell = 8.0f;
constexpr int32_t kTerrainPoints = kForgeTerrainCells + 1;
constexpr int32_t kTerrainTextureCells = 4;
constexpr int32_t kTerrainTexture = 64;

// Height of grid point (i, j): three waves from the engine's sine table
// (8192 steps a turn).
float terrainheight(int32_t i, int32_t j)
{
    return 14.0f * zu_math_getfsin(i * 290) + 9.0f * zu_math_getfcos(j * 410) +
           4.0f * zu_math_getfsin((i + 2 * j) * 733);
}

// 0 (lowest) to 255 (highest) for the corner shading.
int32_t terrainshade(float height)
{
    const float t = (height + 27.0f) * (255.0f / 54.0f);
    const int32_t v = zu_ftoi(t);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A paletted grass texture: greens by a small integer hash of the pixel.
zu_tbitmap* terraintexture()
{
    zu_tbitmap* b = zu_bitmap_create("terrain", kTerrainTexture, kTerrainTexture, 8);
    if (!b) return nullptr;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, 255, 40 + i / 4, 90 + i / 2, 30 + i / 8);
    for (int32_t y = 0; y < kTerrainTexture; ++y)
        for (int32_t x = 0; x < kTerrainTexture; ++x) {
            uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            zu_bitmap_setrawpixel(b, x, y, int32_t(h & 0xff));
        }
    return b;
}

// ---- the textured scene ----

constexpr int32_t kTexture = 64;
constexpr float kBoxHalf = 16.0f;
constexpr float kSphereRadius = 12.0f;
constexpr int32_t kFloorCells = 4;
constexpr float kFloorCell = 24.0f;

zu_tbitmap* checkertexture()
{
    zu_tbitmap* b = zu_bitmap_create("checker", kTexture, kTexture, 8);
    if (!b) return nullptr;
    zu_bitmap_setpalette(b, 0, 255, 230, 226, 210);
    zu_bitmap_setpalette(b, 1, 255, 52, 64, 96);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) zu_bitmap_setrawpixel(b, x, y, ((x / 8) ^ (y / 8)) & 1);
    return b;
}

// A ramp from orange (top left) to blue (bottom right); alpha falls from
// 255 to 128 down the picture.
zu_tbitmap* gradienttexture()
{
    zu_tbitmap* b = zu_bitmap_create("gradient", kTexture, kTexture, 32);
    if (!b || !b->picture) return b;
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const int32_t t = (x + y) * 255 / (2 * kTexture - 2);
            uint8_t* p = b->picture + 4 * (y * kTexture + x);
            p[0] = uint8_t(255 - y * 127 / (kTexture - 1));
            p[1] = uint8_t(255 - t);
            p[2] = uint8_t(128 + (t * 64) / 255);
            p[3] = uint8_t(t);
        }
    return b;
}

// One corner of an immediate polygon: position, colour and the texture
// coordinates of each channel (256 units per texture width).
struct Corner {
    float x, y, z;
    float red, green, blue;
    float u[2], v[2];
};

// The polygon collected by the renderer's immediate mode becomes one face of
// the object (its corners new points, welded afterwards).
void face(zu_tscn3d* s, int32_t object, const Corner* corners, int32_t n, int32_t nbchannel, const int32_t* material,
          const int32_t* render)
{
    zu_render_begin(ZU_RENDER_WORLD);
    for (int32_t i = 0; i < n; ++i) {
        const Corner& c = corners[i];
        zu_render_vertex(c.x, c.y, c.z, c.red, c.green, c.blue);
        for (int32_t ch = 0; ch < nbchannel; ++ch) zu_render_mapchannel(c.u[ch], c.v[ch]);
    }
    zu_render_abort();
    const int32_t alpha[4] = {255, 255, 0, 0}, white[4] = {255, 255, 0, 0};
    zu_scn3d_insertobj3dface(s, object, nbchannel, 3, 1, material, alpha, white, white, white, render, 0);
}


void buildfloor(zu_tscn3d* s, int32_t object)
{
    const int32_t material[4] = {0, 1, 0, 0}, render[4] = {ZU_RENDER_MAP, ZU_RENDER_MAPMUL, 0, 0};
    const float origin = -0.5f * kFloorCell * float(kFloorCells);
    for (int32_t j = 0; j < kFloorCells; ++j)
        for (int32_t i = 0; i < kFloorCells; ++i) {
            Corner c[4];
            const int32_t grid[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t gi = grid[k][0], gj = grid[k][1];
                c[k] = {origin + kFloorCell * float(gi), 0.0f, origin + kFloorCell * float(gj), 255, 255, 255,
                        {256.0f * float(gi & 1), 64.0f * float(gi)}, {256.0f * float(gj & 1), 64.0f * float(gj)}};
            }
            face(s, object, c, 4, 2, material, render);
        }
}

// The box: the scene's box primitive (welded to its eight corners with the
// build's welding size), its face-projected coordinates then stretched over
// the whole texture on every side.
void buildbox(zu_tscn3d* s)
{
    zu_scn3d_createbox(s, "box", 0, ZU_RENDER_MAP, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, kBoxHalf, kBoxHalf,
                       kBoxHalf);
    if (s->nbobj3d == 2) zu_obj3d_cubemap(&s->obj3d[1], -1);
}

// The sphere: the scene's sphere primitive (sphere-projected, as many rings
// as meridians), welded at its seam and poles, its corners shaded from the
// bottom (dark) to the top (light).
void buildsphere(zu_tscn3d* s)
{
    zu_scn3d_createsphere(s, "sphere", kForgeSphereSegments, 1, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, -32.0f,
                          0.0f, kSphereRadius);
    if (s->nbobj3d != 3) return;
    zu_tobj3d* o = &s->obj3d[2];
    zu_obj3d_weld(o);
    for (int32_t f = 0; f < o->nbface; ++f)
        for (int32_t k = 0; k < zu_obj3d_getnbpointface(o, f); ++k) {
            float x, y, z;
            zu_obj3d_getpointface(o, f, k, &x, &y, &z);
            int32_t lead, r, g, b;
            zu_obj3d_getpointfacecolor(o, f, k, &lead, &r, &g, &b);
            const int32_t shade = 96 + zu_ftoi((y + kSphereRadius) * (159.0f / (2.0f * kSphereRadius)));
            zu_obj3d_setpointfacecolor(o, f, k, lead, shade, shade, 255 - shade / 2);
        }
}

// Targets: the rest pose, squashed and stretched.
void spheremorph(zu_tobj3d* o)
{
    static const float kScale[kForgeSphereTargets][3] = {{1.0f, 1.0f, 1.0f}, {1.25f, 0.625f, 1.25f}, {0.75f, 1.5f, 0.75f}};
    const int32_t n = zu_obj3d_getnbpoint(o);
    for (int32_t t = 0; t < kForgeSphereTargets; ++t) {
        zu_obj3d_insertmorphanim(o, t);
        for (int32_t p = 0; p < n; ++p) {
            float x, y, z;
            zu_obj3d_getpointsrc3d(o, p, &x, &y, &z);
            zu_obj3d_setindexedmorphanim(o, t, p, x * kScale[t][0], y * kScale[t][1], z * kScale[t][2]);
        }
    }
}

// A turn about y in kForgeBoxKeys keys while bobbing up and down.
void boxkeys(zu_tobj3d* o)
{
    for (int32_t k = 0; k < kForgeBoxKeys; ++k) {
        const int32_t half = k * 4096 / kForgeBoxKeys;  // half the key's angle
        zu_tquaternkey key{};
        key.posx = 0.0f;
        key.posy = 6.0f * zu_math_getfsin(2 * half);
        key.posz = 0.0f;
        key.angy = zu_math_getfsin(half);
        key.angw = zu_math_getfcos(half);
        zu_obj3d_insertquaternanim(o, k, &key);
    }
}

void cameratrack(zu_tscn3d* s)
{
    for (int32_t k = 0; k < kForgeCameraKeys; ++k) {
        const int32_t a = k * 8192 / kForgeCameraKeys;
        zu_scn3d_insertcameraanimangle(s, k, 120.0f * zu_math_getfsin(a), -60.0f, -120.0f * zu_math_getfcos(a), 512,
                                       -a, 0);
    }
}

// ---- the animated scene ----

constexpr float kAnimGroundHalf = 42.0f;
constexpr float kAnimGroundY = 32.0f;  // y points down: the ground lies below
constexpr float kAnimHubHalf = 6.0f;
constexpr float kAnimHubHeight = 14.0f;
constexpr float kAnimPlanetRadius = 10.0f;
constexpr float kAnimMoonHalf = 3.0f;
constexpr int32_t kAnimPlanetSegments = 10;

// Large tiles in two warm tones, paletted.
zu_tbitmap* tilestexture()
{
    zu_tbitmap* b = zu_bitmap_create("tiles", kTexture, kTexture, 8);
    if (!b) return nullptr;
    zu_bitmap_setpalette(b, 0, 255, 214, 170, 120);
    zu_bitmap_setpalette(b, 1, 255, 150, 92, 60);
    zu_bitmap_setpalette(b, 2, 255, 60, 40, 30);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const bool joint = (x & 15) == 0 || (y & 15) == 0;
            zu_bitmap_setrawpixel(b, x, y, joint ? 2 : ((x / 16) ^ (y / 16)) & 1);
        }
    return b;
}

// Diagonal stripes of teal and cream, 24 bits.
zu_tbitmap* stripestexture()
{
    zu_tbitmap* b = zu_bitmap_create("stripes", kTexture, kTexture, 24);
    if (!b || !b->picture) return b;
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            uint8_t* p = b->picture + 3 * (y * kTexture + x);
            const bool on = ((x + y) / 8) & 1;
            p[0] = on ? 30 : 240;
            p[1] = on ? 150 : 230;
            p[2] = on ? 160 : 200;
        }
    return b;
}

// Rings of blue (a little translucent) and white round the picture's
// centre, 32 bits.
zu_tbitmap* ringstexture()
{
    zu_tbitmap* b = zu_bitmap_create("rings", kTexture, kTexture, 32);
    if (!b || !b->picture) return b;
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) {
            const int32_t dx = 2 * x - kTexture + 1, dy = 2 * y - kTexture + 1;
            const bool on = ((dx * dx + dy * dy) / 256) & 1;
            uint8_t* p = b->picture + 4 * (y * kTexture + x);
            p[0] = on ? 200 : 255;
            p[1] = on ? 40 : 235;
            p[2] = on ? 90 : 240;
            p[3] = on ? 220 : 255;
        }
    return b;
}

// kForgeAnimKeys keys of a turn about y (turns whole turns over the track)
// at a fixed place: position, then the rotation quaternion.
void turnkeys(zu_tobj3d* o, float x, float y, float z, int32_t turns)
{
    for (int32_t k = 0; k < kForgeAnimKeys; ++k) {
        const int32_t half = (k * 4096 * turns / kForgeAnimKeys) & 8191;  // half the key's angle
        zu_tquaternkey key{};
        key.posx = x;
        key.posy = y;
        key.posz = z;
        key.angy = zu_math_getfsin(half);
        key.angw = zu_math_getfcos(half);
        zu_obj3d_insertquaternanim(o, k, &key);
    }
}

}  // namespace

zu_tscn3d* zu_forge_scene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_scn3d_setname(s, "forge");
    zu_scn3d_insertmaterial3d(s, checkertexture(), 0);
    zu_scn3d_insertmaterial3d(s, gradienttexture(), 0);
    zu_scn3d_insertobj3d(s, "floor", 0.0f, 40.0f, 0.0f);
    if (s->nbmaterial != 2 || s->nbobj3d != 1) {
        zu_scn3d_free(s);
        return nullptr;
    }
    // The floor first: it uses both materials, which the primitives' purge
    // of unused materials then keeps.
    buildfloor(s, 0);
    zu_obj3d_weld(&s->obj3d[0]);
    buildbox(s);
    buildsphere(s);
    if (s->nbmaterial != 2 || s->nbobj3d != 3) {
        zu_scn3d_free(s);
        return nullptr;
    }

    boxkeys(&s->obj3d[1]);
    zu_tobj3d* sphere = &s->obj3d[2];
    zu_obj3d_setforcenormal(sphere, 1);
    zu_obj3d_setsmoothlight(sphere);
    zu_obj3d_makenormpts(sphere);
    spheremorph(sphere);
    zu_scn3d_linkobj3d(s, 2, 1);

    cameratrack(s);
    zu_scn3d_setcameraspeed(s, 32768);
    zu_scn3d_setquaternspeed(s, 65536);
    zu_scn3d_setmorphspeed(s, 16384);
    zu_scn3d_updatenbmaxanim(s);

    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    zu_scn3d_checkgeom(s);
    zu_scn3d_setgeom(s, zu_geom_new(s, 4));
    return s;
}

zu_tscn3d* zu_forge_terrain()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "terrain");
    zu_scn3d_insertmaterial3d(s, terraintexture(), 0);
    zu_scn3d_insertobj3d(s, "terrain", 0.0f, 0.0f, 0.0f);
    if (s->nbobj3d != 1 || s->nbmaterial != 1) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_tobj3d* o = &s->obj3d[0];
    // The grid's rows are made whole through the raw array layer (one face
    // or point at a time would move the growing lists thousands of times),
    // then filled through the object's own setters.
    constexpr int32_t kPoints = kTerrainPoints * kTerrainPoints;
    if (!zu_array_insertblockdebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), 3 * int32_t(sizeof(float)), 0,
                                   kPoints, kSource, __LINE__) ||
        !zu_array_insertblockdebug(&o->nbface, reinterpret_cast<void**>(&o->face), int32_t(sizeof(zu_tobj3dface)), 0,
                                   kForgeTerrainTriangles, kSource, __LINE__) ||
        !zu_array_insertblockdebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner),
                                   int32_t(sizeof(zu_tobj3dpointface)), 0, 3 * kForgeTerrainTriangles, kSource,
                                   __LINE__)) {
        zu_scn3d_free(s);
        return nullptr;
    }
    const float origin = -0.5f * kTerrainCell * float(kForgeTerrainCells);
    for (int32_t j = 0; j < kTerrainPoints; ++j)
        for (int32_t i = 0; i < kTerrainPoints; ++i)
            zu_obj3d_setpointsrc3d(o, i + j * kTerrainPoints, origin + kTerrainCell * float(i), terrainheight(i, j),
                                   origin + kTerrainCell * float(j));

    // Two triangles a cell, row by row; each corner's texture coordinates
    // and shade follow its grid point, so neighbouring faces share vertices.
    const float unit = 256.0f / float(kTerrainTextureCells);
    int32_t f = 0;
    for (int32_t j = 0; j < kForgeTerrainCells; ++j)
        for (int32_t i = 0; i < kForgeTerrainCells; ++i) {
            const int32_t cells[2][3][2] = {{{i, j}, {i, j + 1}, {i + 1, j}}, {{i + 1, j}, {i, j + 1}, {i + 1, j + 1}}};
            for (const auto& tri : cells) {
                zu_tobj3dface& face = o->face[f];
                face.nbcorner = 3;
                face.firstcorner = uint32_t(3 * f);
                for (int32_t k = 0; k < 3; ++k)
                    o->corner[3 * f + k].point = uint32_t(tri[k][0] + tri[k][1] * kTerrainPoints);
                zu_obj3d_setfacenbchannel(o, f, 1);
                zu_obj3d_setfaceeffectchannel(o, f, 3);
                zu_obj3d_setfacesmoothinggroup(o, f, 1);
                zu_obj3d_setfacerender(o, f, 0, ZU_RENDER_GOURMAP);
                zu_obj3d_setfacematerial(o, f, 0, 0);
                zu_obj3d_setfacecolor(o, f, 0, 255, 255, 255, 255);
                for (int32_t k = 0; k < 3; ++k) {
                    const int32_t gi = tri[k][0], gj = tri[k][1];
                    zu_obj3d_setpointfacecoordmap(o, f, 0, k, unit * float(gi), unit * float(gj));
                    const int32_t shade = terrainshade(terrainheight(gi, gj));
                    zu_obj3d_setpointfacecolor(o, f, k, 0, 96 + shade * 159 / 255, 96 + shade * 159 / 255,
                                               80 + shade * 175 / 255);
                }
                ++f;
            }
        }
    if (o->nbface != kForgeTerrainTriangles) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_check(s);
    zu_scn3d_checkgeom(s);
    return s;
}

zu_tscn3d* zu_forge_animscene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_scn3d_setname(s, "anim");
    // Each primitive purges the materials no face uses yet, so each material
    // comes with the first object that uses it. The tiles and the rings may
    // be compressed on upload (the driver's CMPR and, with alpha, RGB5A3
    // layouts), the stripes not (RGB565).
    zu_scn3d_insertmaterial3d(s, tilestexture(), 1);
    zu_scn3d_createbox(s, "ground", 0, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, kAnimGroundY, 0.0f,
                       kAnimGroundHalf, 2.0f, kAnimGroundHalf);
    zu_scn3d_insertmaterial3d(s, stripestexture(), 0);
    zu_scn3d_createbox(s, "hub", 1, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, kAnimHubHalf,
                       kAnimHubHeight, kAnimHubHalf);
    zu_scn3d_insertmaterial3d(s, ringstexture(), 1);
    zu_scn3d_createsphere(s, "planet", kAnimPlanetSegments, 2, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, 0.0f,
                          0.0f, kAnimPlanetRadius);
    zu_scn3d_createbox(s, "moon", 1, ZU_RENDER_GOURMAP, 255, 255, 255, 255, 0.0f, 0.0f, 0.0f, kAnimMoonHalf,
                       kAnimMoonHalf, kAnimMoonHalf);
    if (s->nbmaterial != 3 || s->nbobj3d != 4) {
        zu_scn3d_free(s);
        return nullptr;
    }
    // The tiles repeat three times over the ground, the other textures once
    // over each side.
    zu_obj3d_cubemap(&s->obj3d[0], -1);
    zu_tobj3d* ground = &s->obj3d[0];
    for (int32_t f = 0; f < ground->nbface; ++f)
        for (int32_t k = 0; k < zu_obj3d_getnbpointface(ground, f); ++k) {
            float u, v;
            zu_obj3d_getpointfacecoordmap(ground, f, 0, k, &u, &v);
            zu_obj3d_setpointfacecoordmap(ground, f, 0, k, 3.0f * u, 3.0f * v);
        }
    zu_obj3d_cubemap(&s->obj3d[1], -1);
    zu_obj3d_cubemap(&s->obj3d[3], -1);
    zu_obj3d_weld(&s->obj3d[2]);

    // The hierarchy: the planet circles the turning hub, the moon the
    // spinning planet. The keys are written relative to the parent.
    turnkeys(&s->obj3d[1], 0.0f, kAnimGroundY - 2.0f - kAnimHubHeight, 0.0f, 1);
    turnkeys(&s->obj3d[2], 28.0f, -10.0f, 0.0f, 2);
    turnkeys(&s->obj3d[3], 0.0f, -2.0f, 15.0f, 3);
    zu_scn3d_linkobj3d(s, 2, 1);
    zu_scn3d_linkobj3d(s, 3, 2);
    s->flag |= ZU_SCN3D_HIERARCHY;

    // The camera circles the scene, looking down on it, at half the key rate
    // of the objects (their speed 2, its 1). Turned by -a about y the camera
    // looks along (-sin a, 0, -cos a), so from (64 sin a, -40, 64 cos a) it
    // faces the middle; it is tilted down by about a ninth of a turn (angles
    // 8192 a turn; y points down).
    for (int32_t k = 0; k < kForgeAnimCameraKeys; ++k) {
        const int32_t a = k * 8192 / kForgeAnimCameraKeys;
        zu_scn3d_insertcameraanimangle(s, k, 64.0f * zu_math_getfsin(a), -40.0f, 64.0f * zu_math_getfcos(a), -880,
                                       -a, 0);
    }
    zu_scn3d_setcameraspeed(s, 1);
    zu_scn3d_setquaternspeed(s, 2);
    zu_scn3d_updatenbmaxanim(s);
    zu_scn3d_check(s);

    // The baked light: the ambient dimmed, then a warm light above the
    // scene at world (30, -60, -50), baked on the pose at counter 0 seen
    // from a camera at the origin (angles 0 turn x and z round: camera space
    // is (-x, y, -z)).
    zu_scn3d_mulambient(s, 0.5f, 0.5f, 0.55f);
    zu_scn3d_setcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(s);
    zu_scn3d_addomni(s, 150, 120, 80, -30.0f, -60.0f, 50.0f, 160.0f);

    zu_scn3d_insertoctree(s);
    zu_scn3d_checkgeom(s);
    return s;
}
