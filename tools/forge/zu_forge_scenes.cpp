#include "zu_forge_scenes.h"

#include <string>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_geom_build.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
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
constexpr const char* kWeldingKey = "importer_weldingsize";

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

// The welding size of the renderer, held in the system field: set for the
// build, then put back (the key removed, or the field dropped, when the
// build made them).
class Welding {
public:
    explicit Welding(float size)
    {
        field_ = zu_sys_getfield();
        if (!field_) {
            made_ = zu_field_new();
            zu_sys_setfield(made_);
        }
        zu_tfield* f = zu_sys_getfield();
        if (zu_field_getkeyindex(f, kWeldingKey) < 0) {
            zu_field_insertkey(f, kWeldingKey, "0", "");
            added_ = true;
        } else {
            const char* old = zu_field_getnamedkeyvalue(f, kWeldingKey);
            saved_ = old ? old : "";
        }
        zu_eng3d_setweldingsize(size);
    }
    ~Welding()
    {
        zu_tfield* f = zu_sys_getfield();
        if (made_) {
            zu_sys_setfield(field_);
            zu_field_free(made_);
        } else if (added_) {
            zu_field_deletekey(f, zu_field_getkeyindex(f, kWeldingKey));
        } else {
            zu_field_setnamedkeyvalue(f, kWeldingKey, saved_.c_str());
        }
    }
    Welding(const Welding&) = delete;
    Welding& operator=(const Welding&) = delete;

private:
    zu_tfield* field_ = nullptr;
    zu_tfield* made_ = nullptr;
    bool added_ = false;
    std::string saved_;
};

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

// Six quads, each wound counter-clockwise about its outward normal n, with
// u x v = n.
void buildbox(zu_tscn3d* s, int32_t object)
{
    static const int32_t kAxes[6][3][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    static const int32_t kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int32_t material[4] = {0, 0, 0, 0}, render[4] = {ZU_RENDER_MAP, 0, 0, 0};
    for (const auto& axes : kAxes) {
        Corner c[4];
        for (int32_t k = 0; k < 4; ++k) {
            float p[3];
            for (int32_t a = 0; a < 3; ++a)
                p[a] = kBoxHalf * float(axes[0][a] + kSigns[k][0] * axes[1][a] + kSigns[k][1] * axes[2][a]);
            c[k] = {p[0], p[1], p[2], 255, 255, 255, {kSigns[k][0] > 0 ? 256.0f : 0.0f, 0}, {kSigns[k][1] > 0 ? 256.0f : 0.0f, 0}};
        }
        face(s, object, c, 4, 1, material, render);
    }
}

// Ring r (0 .. rings) at latitude r / rings of half a turn from the top,
// segment k at longitude k / segments of a turn (8192 steps a turn).
void spherepoint(int32_t r, int32_t k, float* p)
{
    const int32_t lat = r * 4096 / kForgeSphereRings, lon = k * 8192 / kForgeSphereSegments;
    const float ring = zu_math_getfsin(lat);
    p[0] = kSphereRadius * ring * zu_math_getfcos(lon);
    p[1] = -kSphereRadius * zu_math_getfcos(lat);
    p[2] = kSphereRadius * ring * zu_math_getfsin(lon);
}

void buildsphere(zu_tscn3d* s, int32_t object)
{
    const int32_t material[4] = {1, 0, 0, 0}, render[4] = {ZU_RENDER_GOURMAP, 0, 0, 0};
    for (int32_t r = 0; r < kForgeSphereRings; ++r)
        for (int32_t k = 0; k < kForgeSphereSegments; ++k) {
            // Corners (r, k), (r + 1, k), (r + 1, k + 1), (r, k + 1); one of
            // the two pole corners is dropped at the first and last ring.
            const int32_t grid[4][2] = {{r, k}, {r + 1, k}, {r + 1, k + 1}, {r, k + 1}};
            Corner c[4];
            int32_t n = 0;
            for (int32_t i = 0; i < 4; ++i) {
                const int32_t gr = grid[i][0], gk = grid[i][1];
                if ((r == 0 && i == 3) || (r == kForgeSphereRings - 1 && i == 2)) continue;
                float p[3];
                spherepoint(gr, gk, p);
                const float shade = float(96 + gr * 159 / kForgeSphereRings);
                c[n++] = {p[0], p[1], p[2], shade, shade, 255.0f - shade / 2.0f,
                          {float(gk * 256 / kForgeSphereSegments), 0}, {float(gr * 256 / kForgeSphereRings), 0}};
            }
            face(s, object, c, n, 1, material, render);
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

}  // namespace

zu_tscn3d* zu_forge_scene()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    Welding welding(kForgeWeldingSize);
    zu_scn3d_setname(s, "forge");
    zu_scn3d_insertmaterial3d(s, checkertexture(), 0);
    zu_scn3d_insertmaterial3d(s, gradienttexture(), 0);
    zu_scn3d_insertobj3d(s, "floor", 0.0f, 40.0f, 0.0f);
    zu_scn3d_insertobj3d(s, "box", 0.0f, 0.0f, 0.0f);
    zu_scn3d_insertobj3d(s, "sphere", 0.0f, -32.0f, 0.0f);
    if (s->nbmaterial != 2 || s->nbobj3d != 3) {
        zu_scn3d_free(s);
        return nullptr;
    }
    buildfloor(s, 0);
    buildbox(s, 1);
    buildsphere(s, 2);
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_weld(&s->obj3d[i]);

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
