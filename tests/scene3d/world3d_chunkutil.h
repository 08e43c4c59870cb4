// Worlds made by hand for the world tests (until worlds are built from
// scenes): box rooms in one texture each, their sector rows, portals and
// occluders, and the fixture that releases every world it kept.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_render.h"
#include "zu_scn3d_primitive.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

class World3dTest : public Scn3dTest {
protected:
    void TearDown() override
    {
        for (zu_tworld3d* w : worlds) {
            w->ref = 0;
            zu_world3d_free(w);
        }
        worlds.clear();
        Scn3dTest::TearDown();
    }
    zu_tworld3d* keep(zu_tworld3d* w)
    {
        if (w) worlds.push_back(w);
        return w;
    }
    std::vector<zu_tworld3d*> worlds;

    // A room at x: a floor and a wall in gouraud, a flat "portal_door" on its
    // +x side, all in the one texture (8 x 8, 24 bits). Not kept: a world
    // takes it.
    static zu_tscn3d* room(const char* name, const char* texture, float x)
    {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, name);
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create(texture, 8, 8, 24), 1);
        zu_scn3d_createbox(s, "floor", 0, ZU_RENDER_GOUR, 255, 200, 200, 200, x, 2, 0, 4, 0.25f, 4);
        zu_scn3d_createbox(s, "wall", 0, ZU_RENDER_GOUR, 255, 150, 150, 150, x, 0, 4, 4, 2, 0.25f);
        zu_scn3d_createbox(s, "portal_door", 0, ZU_RENDER_FLAT, 255, 0, 0, 0, x + 4, 0, 0, 0.1f, 1, 1);
        return s;
    }
    static void appendsector(zu_tworld3d* w, zu_tscn3d* s)
    {
        auto* row = static_cast<zu_tsector*>(zu_array_insertcelldebug(
            &w->nbsector, reinterpret_cast<void**>(&w->sector), sizeof(zu_tsector), w->nbsector, "test", __LINE__));
        row->scn3d = s;
        zu_world3d_insertscn3d(w, s);
    }
    static void addportal(zu_tsector& s, int32_t target, int32_t object)
    {
        auto* p = static_cast<zu_tportal*>(zu_array_insertcelldebug(
            &s.nbportal, reinterpret_cast<void**>(&s.portal), sizeof(zu_tportal), s.nbportal, "test", __LINE__));
        p->target = target;
        p->obj3d = object;
    }
    // An occluder of the type at the position, of the radius and half sizes.
    static void addoccluder(zu_tsector& s, int32_t type, std::initializer_list<float> v)
    {
        if (!s.occluder) s.occluder = zu_xarray_newarraydebug(sizeof(zu_toccluder), "test", __LINE__);
        auto* o = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(s.occluder, "test", __LINE__));
        o->type = type;
        float* f[] = {&o->posx, &o->posy, &o->posz, &o->radius, &o->sizex, &o->sizey, &o->sizez};
        int32_t k = 0;
        for (float x : v) *f[k++] = x;
    }
    // Two rooms side by side ("sector_a" in "Stone", "sector_b" in "wood"),
    // a portal each way through their doors, a sphere and a box occluder in
    // room A; kept.
    zu_tworld3d* tworooms()
    {
        zu_tworld3d* w = keep(zu_world3d_new("rooms"));
        appendsector(w, room("sector_a", "Stone", 0));
        appendsector(w, room("sector_b", "wood", 8));
        addportal(w->sector[0], 1, 2);
        addportal(w->sector[1], 0, 2);
        addoccluder(w->sector[0], ZU_OCCLUDER_SPHERE, {1, 0, 1, 0.5f, 0.5f, 0.5f, 0.5f});
        addoccluder(w->sector[0], ZU_OCCLUDER_BOX, {-1, 0.5f, 2, 1.5f, 1, 0.5f, 1});
        return w;
    }
};
