// Helpers of the mesh tool tests: a fixture with the renderer's welding size
// in the settings, faces built from point rows, closed boxes, flat grids and
// the console lines.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_sys.h"

class Scn3dToolTest : public Scn3dTest {
protected:
    using P3 = std::array<float, 3>;

    // The engine's default welding size, 0.125.
    void SetUp() override
    {
        Scn3dTest::SetUp();
        useweldingsize("32");
    }

    // A face over new points at the given positions (relative to the pivot).
    static int32_t addface(zu_tobj3d* o, const std::vector<P3>& corners)
    {
        std::vector<uint32_t> ids;
        for (const P3& p : corners) {
            ids.push_back(static_cast<uint32_t>(o->nbpoint));
            zu_obj3d_insertpoint(o, p[0], p[1], p[2]);
        }
        polygonof(o, ids);
        return o->nbface - 1;
    }
    // Six separate quads (24 points) of a box of half size h centred on c.
    static void cubefaces(zu_tobj3d* o, const P3& c, float h)
    {
        const float x0 = c[0] - h, x1 = c[0] + h, y0 = c[1] - h, y1 = c[1] + h, z0 = c[2] - h, z1 = c[2] + h;
        addface(o, {{x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}});
        addface(o, {{x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}});
        addface(o, {{x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}});
        addface(o, {{x1, y0, z1}, {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}});
        addface(o, {{x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}});
        addface(o, {{x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}});
    }
    // A welded flat grid of n x n unit quads in the plane y = 0.
    static zu_tobj3d* grid(zu_tscn3d* s, const char* name, int32_t n)
    {
        zu_tobj3d* o = object(s, name);
        for (int32_t z = 0; z <= n; ++z)
            for (int32_t x = 0; x <= n; ++x) zu_obj3d_insertpoint(o, static_cast<float>(x), 0, static_cast<float>(z));
        const auto at = [n](int32_t x, int32_t z) { return static_cast<uint32_t>(z * (n + 1) + x); };
        for (int32_t z = 0; z < n; ++z)
            for (int32_t x = 0; x < n; ++x) polygonof(o, {at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1)});
        return o;
    }
    static std::vector<uint32_t> cornerpoints(const zu_tobj3d* o, int32_t f)
    {
        std::vector<uint32_t> c;
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) c.push_back(o->corner[o->face[f].firstcorner + k].point);
        return c;
    }
    static std::vector<P3> cornerpositions(zu_tobj3d* o, int32_t f)
    {
        std::vector<P3> out;
        for (int32_t k = 0; k < o->face[f].nbcorner; ++k) {
            P3 p;
            zu_obj3d_getpointface(o, f, k, &p[0], &p[1], &p[2]);
            out.push_back(p);
        }
        return out;
    }
    static int32_t facesof(const zu_tscn3d* s)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < s->nbobj3d; ++i) n += s->obj3d[i].nbface;
        return n;
    }
    static bool printed(const std::string& text)
    {
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Every row keeps its invariants and the forest is sound.
    static std::string scenefault(const zu_tscn3d* s)
    {
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            if (const char* f = zu_obj3d_checkinvariants(&s->obj3d[i]); *f) return f;
        return forestfault(s);
    }
};
