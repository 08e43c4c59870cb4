#include "zu_forge_scenes.h"

#include <cstdio>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"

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

}  // namespace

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
