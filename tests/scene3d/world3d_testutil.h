// Hand-made worlds for the world tests: box rooms in a row along -z, each a
// sector scene with face octrees and an octree over its objects, joined by
// a portal object on each side of the shared opening and a portal row each
// way; the fixture frees the world.
//
// Room i spans x -10 .. 10, y -5 .. 5, z -20 i .. 20 - 20 i; its hull (the
// root "sector_<letter>", hidden, outward faces) comes first, then a crate
// low in the middle ("crate_<letter>", half size 1 at (0, -3, 10 - 20 i)), a
// crate to the side ("side_<letter>", at (8, 0, 10 - 20 i)), then its portal
// objects ("portal_<letter><letter>", half sizes 2, 2, 0.1 at the openings
// z = -20 i and z = 20 - 20 i, centred on the room's axis unless moved). A camera at angles 0 looks along -z, so from
// (0, 0, 15) in the first room the openings line up ahead of it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_mem.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_primitive.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace world3dtestutil {

// The octree's questions about a sector's items, the scene's objects: an
// object's centre is its position plus its sphere position, its half sizes
// its box's.
inline void* sectoritem(float* outx, float* outy, float* outz, float* outradius, int32_t* index, void* user,
                        int32_t mode, float x, float y, float z)
{
    auto* s = static_cast<zu_tscn3d*>(user);
    if (!s || !outradius || !outx || !outy || !outz || !index) return nullptr;
    auto centre = [](const zu_tobj3d& o, float c[3]) {
        c[0] = o.posx + o.sphposx, c[1] = o.posy + o.sphposy, c[2] = o.posz + o.sphposz;
    };
    auto length = [](float a, float b, float c) { return zu_driver_sqrt(a * a + b * b + c * c); };
    if (mode == 0) {
        const float h[3] = {*outx, *outy, *outz}, at[3] = {x, y, z};
        for (int32_t i = *index; i >= 0 && i < s->nbobj3d; ++i) {
            const zu_tobj3d& o = s->obj3d[i];
            float c[3], d[3];
            centre(o, c);
            const float size[3] = {o.sizex, o.sizey, o.sizez};
            bool fits = true;
            for (int a = 0; a < 3; ++a) {
                d[a] = (c[a] > at[a] ? c[a] - at[a] : at[a] - c[a]) + size[a];
                fits = fits && d[a] <= h[a];
            }
            if (!fits) continue;
            *index = i;
            *outx = d[0], *outy = d[1], *outz = d[2];
            *outradius = length(d[0], d[1], d[2]);
            return &s->obj3d[i];
        }
        return nullptr;
    }
    if (*index < 0 || *index >= s->nbobj3d) return nullptr;
    zu_tobj3d& o = s->obj3d[*index];
    if (mode == 1) {
        float c[3];
        centre(o, c);
        *outx = c[0], *outy = c[1], *outz = c[2];
        return &o;
    }
    if (mode == 2) {
        *outx = o.sizex, *outy = o.sizey, *outz = o.sizez;
        *outradius = length(o.sizex, o.sizey, o.sizez);
        return &o;
    }
    return nullptr;
}

// Builds the sector's octree over every object of its scene (the box of
// all their boxes); the sector keeps no octree when the tree would have a
// single row.
inline void buildsectoroctree(zu_tworld3d* w, int32_t sector)
{
    zu_tsector& row = w->sector[sector];
    zu_octree_deleteall(&row.octree);
    zu_tscn3d* s = row.scn3d;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        const float c[3] = {o.posx + o.sphposx, o.posy + o.sphposy, o.posz + o.sphposz};
        const float h[3] = {o.sizex, o.sizey, o.sizez};
        for (int a = 0; a < 3; ++a) {
            lo[a] = i == 0 ? c[a] - h[a] : std::min(lo[a], c[a] - h[a]);
            hi[a] = i == 0 ? c[a] + h[a] : std::max(hi[a], c[a] + h[a]);
        }
    }
    zu_toctree* t = zu_octree_new(sectoritem, s, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2,
                                  (hi[0] - lo[0]) / 2, (hi[1] - lo[1]) / 2, (hi[2] - lo[2]) / 2, 1.0f);
    if (!t) return;
    row.octree = *t;
    zu_mem_deallocdebug(t, "test", __LINE__);
}

// Appends a sector for the scene, whose materials join the world's list
// (the world owns the bitmaps then).
inline int32_t addsector(zu_tworld3d* w, zu_tscn3d* s)
{
    zu_world3d_insertscn3d(w, s);
    zu_tsector row{};
    row.scn3d = s;
    zu_array_insertarraydebug(&w->nbsector, reinterpret_cast<void**>(&w->sector), sizeof row, w->nbsector, 1, &row,
                              "test", __LINE__);
    return w->nbsector - 1;
}

inline void addportal(zu_tworld3d* w, int32_t sector, int32_t target, int32_t obj3d)
{
    zu_tportal p{0, target, obj3d};
    zu_tsector& row = w->sector[sector];
    zu_array_insertarraydebug(&row.nbportal, reinterpret_cast<void**>(&row.portal), sizeof p, row.nbportal, 1, &p,
                              "test", __LINE__);
}

inline zu_toccluder* addoccluder(zu_tworld3d* w, int32_t sector, int32_t type, float x, float y, float z, float hx,
                                 float hy, float hz)
{
    zu_tsector& row = w->sector[sector];
    if (!row.occluder) row.occluder = zu_xarray_newarraydebug(sizeof(zu_toccluder), "test", __LINE__);
    auto* cell = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(row.occluder, "test", __LINE__));
    zu_toccluder& c = *cell;
    c.type = type;
    c.posx = x, c.posy = y, c.posz = z;
    c.sizex = hx, c.sizey = hy, c.sizez = hz;
    c.radius = type == 0 ? hx : zu_driver_sqrt(hx * hx + hy * hy + hz * hz);
    return cell;
}

// Rebinds the sector octree's items after objects were appended to its
// scene (the tree still holds only the objects it was built over).
inline void rebind(zu_tworld3d* w, int32_t sector)
{
    zu_octree_updatepointer(
        &w->sector[sector].octree,
        [](int32_t i, void* s) -> void* {
            auto* scene = static_cast<zu_tscn3d*>(s);
            return i >= 0 && i < scene->nbobj3d ? &scene->obj3d[i] : nullptr;
        },
        w->sector[sector].scn3d);
}

inline int32_t objectindex(zu_tscn3d* s, const std::string& name)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (name == s->obj3d[i].name) return i;
    return -1;
}

inline zu_tobj3d* namedobject(zu_tworld3d* w, int32_t sector, const std::string& name)
{
    zu_tscn3d* s = w->sector[sector].scn3d;
    const int32_t i = objectindex(s, name);
    return i < 0 ? nullptr : &s->obj3d[i];
}

inline std::string letter(int32_t i) { return std::string(1, static_cast<char>('a' + i)); }

// Appends a box object of the given half sizes at (x, y, z).
inline zu_tobj3d* box(zu_tscn3d* s, const std::string& name, float x, float y, float z, float hx, float hy, float hz)
{
    zu_scn3d_createbox(s, name.c_str(), 0, 2, 0, 255, 255, 255, x, y, z, hx, hy, hz);  // flat, opaque
    return &s->obj3d[s->nbobj3d - 1];
}

// n rooms in a row, joined by portals (both ways) between neighbours;
// the centre of opening i (between rooms i and i + 1) lies at x = y =
// opening[i] (0 when not given).
inline zu_tworld3d* rooms(int32_t n, const std::vector<float>& opening = {})
{
    auto at = [&](int32_t i) { return i >= 0 && size_t(i) < opening.size() ? opening[size_t(i)] : 0.0f; };
    zu_tworld3d* w = zu_world3d_new("rooms");
    w->currentsector = -1;
    for (int32_t i = 0; i < n; ++i) {
        zu_tscn3d* s = zu_scn3d_new();
        const float z0 = -20.0f * static_cast<float>(i);
        zu_tobj3d* hull = box(s, "sector_" + letter(i), 0, 0, z0 + 10, 10, 5, 10);
        hull->flag |= ZU_OBJ3D_HIDDEN;
        box(s, "crate_" + letter(i), 0, -3, z0 + 10, 1, 1, 1);
        box(s, "side_" + letter(i), 8, 0, z0 + 10, 1, 1, 1);
        if (i + 1 < n) box(s, "portal_" + letter(i) + letter(i + 1), at(i), at(i), z0, 2, 2, 0.1f);
        if (i > 0) box(s, "portal_" + letter(i) + letter(i - 1), at(i - 1), at(i - 1), z0 + 20, 2, 2, 0.1f);
        zu_scn3d_insertoctree(s);
        addsector(w, s);
    }
    for (int32_t i = 0; i < n; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        if (i + 1 < n) addportal(w, i, i + 1, objectindex(s, "portal_" + letter(i) + letter(i + 1)));
        if (i > 0) addportal(w, i, i - 1, objectindex(s, "portal_" + letter(i) + letter(i - 1)));
        buildsectoroctree(w, i);
    }
    return w;
}

}  // namespace world3dtestutil

class World3dTest : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tworld3d* w : worlds) zu_world3d_free(w);
        worlds.clear();
        ZuTest::TearDown();
    }
    zu_tworld3d* rooms(int32_t n, const std::vector<float>& opening = {})
    {
        worlds.push_back(world3dtestutil::rooms(n, opening));
        return worlds.back();
    }
    std::vector<zu_tworld3d*> worlds;
};
