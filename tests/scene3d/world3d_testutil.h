// Hand-made worlds for the world tests: box rooms in a row along -z, each a
// sector scene with face octrees and an octree over its objects
// (zu_world3d_insertoctree), joined by a portal object on each side of the
// shared opening and a portal row each way; the fixture frees the world.
//
// Room i spans x -10 .. 10, y -5 .. 5, z -20 i .. 20 - 20 i; its hull (the
// root "sector_<letter>", hidden, outward faces) comes first, then a crate
// low in the middle ("crate_<letter>", half size 1 at (0, -3, 10 - 20 i)), a
// crate to the side ("side_<letter>", at (8, 0, 10 - 20 i)), then its portal
// objects ("portal_<letter><letter>", half sizes 2, 2, 0.1 at the openings
// z = -20 i and z = 20 - 20 i, centred on the room's axis unless moved). A
// camera at angles 0 looks along -z, so from (0, 0, 15) in the first room
// the openings line up ahead of it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_xarray.h"

namespace world3dtestutil {

// A portal row by hand (zu_world3d_linksector keeps one per target).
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
    zu_octree_updatepointer(&w->sector[sector].octree, zu_world3d_updateoctreecallback, w->sector[sector].scn3d);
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
        zu_world3d_insertsector(w, s);
    }
    zu_world3d_insertoctree(w);  // sorts the objects: the portals' objects are found afterwards
    for (int32_t i = 0; i < n; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        if (i + 1 < n) addportal(w, i, i + 1, objectindex(s, "portal_" + letter(i) + letter(i + 1)));
        if (i > 0) addportal(w, i, i - 1, objectindex(s, "portal_" + letter(i) + letter(i - 1)));
    }
    return w;
}

}  // namespace world3dtestutil

class World3dRoomsTest : public ZuTest {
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
