// Helpers of the scene tests: scenes built through the module's own
// operations, the fixture that frees them, and the forest's consistency.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_field.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_sys.h"
#include "zu_testdice.h"
#include "zu_testfixture.h"

class Scn3dTest : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tscn3d* s : scenes) zu_scn3d_free(s);
        scenes.clear();
        if (settings) {
            zu_sys_setfield(nullptr);
            zu_field_free(settings);
            settings = nullptr;
        }
        ZuTest::TearDown();
    }
    // The welding size lives in the system field's option key, in 256ths
    // ("32", the engine's default, is 0.125); the field goes with the test.
    void useweldingsize(const char* size)
    {
        if (!settings) {
            settings = zu_field_new();
            zu_sys_setfield(settings);
        }
        zu_field_insertkey(settings, "importer_weldingsize", size, "");
    }
    zu_tfield* settings = nullptr;
    zu_tscn3d* scene()
    {
        zu_tscn3d* s = zu_scn3d_new();
        scenes.push_back(s);
        return s;
    }
    // Appends an object with n points on a unit grid (x = i, y = i % 3, z = i / 2).
    static zu_tobj3d* object(zu_tscn3d* s, const char* name, int32_t n = 0)
    {
        zu_scn3d_insertobj3d(s, name, 0, 0, 0);
        zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
        for (int32_t i = 0; i < n; ++i)
            zu_obj3d_insertpoint(o, static_cast<float>(i), static_cast<float>(i % 3), static_cast<float>(i / 2));
        return o;
    }
    // Appends a face over the given points (a triangle, then corners added).
    static void polygon(zu_tobj3d* o, std::initializer_list<uint32_t> points) { polygonof(o, points); }
    static void polygonof(zu_tobj3d* o, const std::vector<uint32_t>& p)
    {
        zu_obj3d_insertface(o, static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), static_cast<int32_t>(p[2]));
        zu_tobj3dface& f = o->face[o->nbface - 1];
        for (size_t i = 3; i < p.size(); ++i) {
            zu_tobj3dpointface c{};
            c.point = p[i];
            zu_array_insertarraydebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof c, o->nbcorner, 1,
                                      &c, "test", __LINE__);
            ++f.nbcorner;
        }
    }
    // The forest's invariants: every object a root listed once or listed
    // once in its parent's child list; no loops.
    static std::string forestfault(const zu_tscn3d* s)
    {
        const int32_t n = s->nbobj3d;
        std::vector<int32_t> seen(static_cast<size_t>(n), 0);
        for (int32_t r = 0; r < s->nbroot; ++r) {
            const int32_t i = s->root[r];
            if (i < 0 || i >= n) return "root out of range";
            if (s->obj3d[i].parent != -1) return "root with a parent";
            ++seen[static_cast<size_t>(i)];
        }
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < s->obj3d[i].nbchild; ++c) {
                const int32_t k = s->obj3d[i].child[c];
                if (k < 0 || k >= n) return "child out of range";
                if (s->obj3d[k].parent != i) return "child with another parent";
                ++seen[static_cast<size_t>(k)];
            }
        for (int32_t i = 0; i < n; ++i)
            if (seen[static_cast<size_t>(i)] != 1) return "object listed " + std::to_string(seen[static_cast<size_t>(i)]) + " times";
        for (int32_t i = 0; i < n; ++i) {
            int32_t p = s->obj3d[i].parent, steps = 0;
            while (p != -1 && steps <= n) p = s->obj3d[p].parent, ++steps;
            if (steps > n) return "loop";
        }
        return "";
    }
    std::vector<zu_tscn3d*> scenes;
};

