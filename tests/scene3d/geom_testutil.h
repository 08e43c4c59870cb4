// Helpers of the render batch tests: scenes of hand-placed faces and the
// triangles a batch set draws.
#pragma once
#include <algorithm>
#include <array>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_sys.h"
#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_xarray.h"

namespace geomtest {

// A triangle as drawn, by point index, rotated so that its smallest index
// comes first (a rotation keeps the winding).
using Tri = std::array<int32_t, 3>;

inline Tri canonical(int32_t a, int32_t b, int32_t c)
{
    Tri t{a, b, c};
    while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
    return t;
}

inline std::vector<zu_tgeomvertex> cells(zu_txarray* x)
{
    std::vector<zu_tgeomvertex> v;
    for (int32_t i = 0; x && i < zu_xarray_getnbcell(x); ++i)
        v.push_back(*static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, i, 0)));
    return v;
}

// Every triangle a face list draws: triangle groups, fans and strips (odd
// strip positions reversed).
inline std::vector<Tri> drawn(const zu_tgeomfacelist* l)
{
    std::vector<Tri> out;
    const auto t = cells(l->triangle);
    for (size_t i = 0; i + 2 < t.size(); i += 3) out.push_back(canonical(t[i].pointindex, t[i + 1].pointindex, t[i + 2].pointindex));
    const auto f = cells(l->fan);
    for (size_t s = 0; s < f.size();) {
        size_t e = s + 1;
        while (e < f.size() && f[e].flag != 0) ++e;
        for (size_t k = s + 2; k < e; ++k) out.push_back(canonical(f[s].pointindex, f[k - 1].pointindex, f[k].pointindex));
        s = e;
    }
    const auto st = cells(l->strip);
    for (size_t s = 0; s < st.size();) {
        size_t e = s + 1;
        while (e < st.size() && st[e].flag != 0) ++e;
        for (size_t p = s; p + 2 < e; ++p) {
            const int32_t a = st[p].pointindex, b = st[p + 1].pointindex, c = st[p + 2].pointindex;
            out.push_back((p - s) % 2 == 0 ? canonical(a, b, c) : canonical(b, a, c));
        }
        s = e;
    }
    return out;
}

// The triangles of an object's faces on channel 0, as fans.
inline std::vector<Tri> facetriangles(const zu_tobj3d* o)
{
    std::vector<Tri> out;
    for (int32_t f = 0; f < o->nbface; ++f) {
        const zu_tobj3dface& face = o->face[f];
        for (int32_t k = 2; k < face.nbcorner; ++k)
            out.push_back(canonical(int32_t(o->corner[face.firstcorner].point),
                                    int32_t(o->corner[face.firstcorner + k - 1].point),
                                    int32_t(o->corner[face.firstcorner + k].point)));
    }
    return out;
}

}  // namespace geomtest

// Scenes whose objects are classed for the driver, with the renderer's
// welding size and flag word restored after each test.
class GeomTest : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        useweldingsize("0");
        flag = ptr_teng3d.flag;
        zu_eng3d_setweldingsize(0.01f);
    }
    void TearDown() override
    {
        ptr_teng3d.flag = flag;
        for (zu_tgeom* g : sets) zu_geom_free(g);
        Scn3dTest::TearDown();
    }
    zu_tgeom* build(zu_tscn3d* s, int32_t mode)
    {
        zu_scn3d_checkgeom(s);
        zu_tgeom* g = zu_geom_new(s, mode);
        if (g) sets.push_back(g);
        return g;
    }
    // A w x h grid of unit quads in the plane z = 0, points row by row.
    static void grid(zu_tobj3d* o, int32_t w, int32_t h)
    {
        for (int32_t y = 0; y <= h; ++y)
            for (int32_t x = 0; x <= w; ++x) zu_obj3d_insertpoint(o, float(x), float(y), 0.0f);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = uint32_t(y * (w + 1) + x);
                polygon(o, {p, p + 1, p + uint32_t(w) + 2, p + uint32_t(w) + 1});
            }
    }
    static zu_tgeomfacelist* list(zu_tgeom* g, int32_t mesh, int32_t n)
    {
        return zu_geom_meshgetindexedfacelist(zu_geom_getindexedmesh(g, mesh), n);
    }
    std::vector<zu_tgeom*> sets;
    uint32_t flag = 0;
};
