// The indexed strip builder against the plain model of the builder
// (zu_geommodel.h): random meshes in the strip modes, welded loosely and
// tightly, must give the same batch sets field by field, in every strip,
// its order, winding and joins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "geom_testutil.h"
#include "zu_forge_scenes.h"
#include "zu_geommodel.h"

using namespace geomtest;

namespace geomstriptest {

struct stripdice : zu_testdice {
    // A value near a lattice step: mostly on it, sometimes a little off.
    float near(float step, float jitter) { return step + (chance(8) ? jitter * float(below(201) - 100) / 100.0f : 0.0f); }
};

struct shape {
    const char* name;
    int32_t faces;
    float jitter;  // how far copies of one lattice point may stray
};

class GeomStripTest : public GeomTest {
protected:
    // Per-face attributes: a few render modes (flat and Gouraud), alphas and
    // materials that split the runs, a second channel now and then, corner
    // colours and coordinates from a small set so that seams appear.
    static void decorate(zu_tobj3d* o, int32_t f, stripdice& r)
    {
        if (r.chance(3)) zu_obj3d_setfacerender(o, f, 0, r.chance(50) ? 7 : 13);
        if (r.chance(2)) zu_obj3d_setfacecolor(o, f, 0, 128, 255, 255, 255);
        if (r.chance(5)) zu_obj3d_setfacenbchannel(o, f, 2);
        for (int32_t k = 0; k < zu_obj3d_getnbpointface(o, f); ++k) {
            if (r.chance(4)) zu_obj3d_setpointfacecoordmap(o, f, 0, k, float(r.below(3)) * 0.5f, 0.0f);
            if (r.chance(4)) zu_obj3d_setpointfacecolor(o, f, k, 0, 255 - r.below(2), 255, 255);
        }
    }
    // Faces over a small pool of points: every edge is shared by many faces,
    // in both directions, so several strips compete for each triangle.
    static void pool(zu_tobj3d* o, const shape& sh, stripdice& r)
    {
        const int32_t n = 5 + r.below(8);
        for (int32_t i = 0; i < n; ++i)
            zu_obj3d_insertpoint(o, r.near(float(i % 3), sh.jitter), r.near(float(i / 3), sh.jitter), r.near(0, sh.jitter));
        for (int32_t f = 0; f < sh.faces; ++f) {
            const int32_t corners = 3 + (r.chance(25) ? 1 + r.below(2) : 0);
            std::vector<uint32_t> p;
            while (int32_t(p.size()) < corners) {
                const uint32_t k = uint32_t(r.below(n));
                if (std::find(p.begin(), p.end(), k) == p.end()) p.push_back(k);
            }
            polygon(o, {p[0], p[1], p[2]});
            for (size_t k = 3; k < p.size(); ++k) {
                zu_tobj3dface& face = o->face[o->nbface - 1];
                zu_tobj3dpointface c{};
                c.point = p[k];
                zu_array_insertarraydebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof c,
                                          int32_t(face.firstcorner + face.nbcorner), 1, &c, "test", __LINE__);
                ++face.nbcorner;
            }
            decorate(o, o->nbface - 1, r);
        }
    }
    // A terrain-like grid whose faces each have their own copies of their
    // points (jittered), triangles and quads, some wound the other way.
    static void patch(zu_tobj3d* o, const shape& sh, stripdice& r)
    {
        const int32_t w = 1 + r.below(8);
        for (int32_t f = 0; f < sh.faces; ++f) {
            const int32_t x = (f / 2) % w, y = (f / 2) / w;
            const float cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
            int32_t pick[4] = {0, 1, 2, 3};
            int32_t corners = 4;
            if (!r.chance(30)) {
                // One triangle of the cell, by a random diagonal.
                corners = 3;
                const int32_t tri[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
                const int32_t t = (f % 2) + (r.chance(50) ? 2 : 0);
                for (int32_t k = 0; k < 3; ++k) pick[k] = tri[t][k];
            }
            const bool flip = r.chance(8);
            const uint32_t base = uint32_t(o->nbpoint);
            for (int32_t k = 0; k < corners; ++k) {
                const int32_t c = pick[flip ? corners - 1 - k : k];
                zu_obj3d_insertpoint(o, r.near(float(x) + cx[c], sh.jitter), r.near(0.25f * float((x + y) % 3), sh.jitter),
                                     r.near(float(y) + cy[c], sh.jitter));
            }
            if (corners == 3)
                polygon(o, {base, base + 1, base + 2});
            else
                polygon(o, {base, base + 1, base + 2, base + 3});
            decorate(o, o->nbface - 1, r);
        }
    }
    // Builds the scene's set in `mode` both ways; "" when they agree.
    std::string compare(zu_tscn3d* s, int32_t mode)
    {
        zu_scn3d_checkgeom(s);
        zu_tgeom* ours = zu_geom_new(s, mode);
        zu_tgeom* plain = geommodel::build(s, mode);
        std::string d = geommodel::difference(ours, plain);
        if (ours && d.empty()) {
            // Count what the strips hold, to know the cases reach the joins.
            for (int32_t m = 0; m < zu_geom_getnbmesh(ours); ++m) {
                zu_tgeommesh* mesh = zu_geom_getindexedmesh(ours, m);
                for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
                    zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
                    for (int32_t v = 0; v < zu_geom_facelistgetnbstrip(l); ++v) {
                        const int32_t n = zu_geom_facelistgetstripprimitivecount(l, v);
                        if (n > 0) ++strips;
                        if (n > 4) ++longstrips;
                    }
                }
            }
        }
        zu_geom_free(ours);
        zu_geom_free(plain);
        return d;
    }
    int32_t strips = 0, longstrips = 0;
};

TEST_F(GeomStripTest, RandomMeshesGiveThePlainBuildersBatches)
{
    const shape shapes[] = {{"pool", 40, 0.004f}, {"pool", 120, 0.02f}, {"patch", 60, 0.004f}, {"patch", 200, 0.03f}};
    const float welds[] = {0.0f, 0.005f, 0.01f, 0.05f, 1.0f};
    for (uint32_t seed = 1; seed <= 12; ++seed)
        for (const shape& sh : shapes)
            for (const float weld : welds) {
                stripdice r{seed * 2654435761u};
                zu_tscn3d* s = scene();
                zu_tobj3d* o = object(s, "a", 0);
                if (sh.name[1] == 'o')
                    pool(o, sh, r);
                else
                    patch(o, sh, r);
                zu_eng3d_setweldingsize(weld);
                for (const int32_t mode : {3, 4})
                    ASSERT_EQ(compare(s, mode), "") << sh.name << " " << sh.faces << " seed " << seed << " weld "
                                                   << weld << " mode " << mode;
            }
    // The cases reach joins and long strips.
    EXPECT_GT(longstrips, 500);
    EXPECT_GT(strips, longstrips);
}

// Welding sizes at the ends of the range: everything matches (every
// position in one cell of the index) or nothing does; points far out and
// not numbers.
TEST_F(GeomStripTest, ExtremeWeldingSizesAndPositions)
{
    const float far = 3.0e38f, nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float weld : {0.0f, 1.0e-30f, 0.01f, 256.0f})
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            stripdice r{seed * 40503u};
            zu_tscn3d* s = scene();
            zu_tobj3d* o = object(s, "a", 0);
            pool(o, {"pool", 50, 0.01f}, r);
            const float odd[] = {far, -far, nan, inf, 1.0e20f};
            for (int32_t i = 0; i < o->nbpoint; i += 3) o->point[size_t(i) * 3] = odd[(size_t(i) / 3) % 5];
            zu_eng3d_setweldingsize(weld);
            ASSERT_EQ(compare(s, 3), "") << "weld " << weld << " seed " << seed;
        }
}

// Several objects and runs: each face list starts its strips afresh.
TEST_F(GeomStripTest, SeveralObjectsAndRuns)
{
    zu_tscn3d* s = scene();
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        stripdice r{seed * 977u};
        zu_tobj3d* o = object(s, ("o" + std::to_string(seed)).c_str(), 0);
        patch(o, {"patch", 80, 0.0f}, r);
        for (int32_t f = 40; f < 80; ++f) zu_obj3d_setfacematerial(o, f, 0, 1);
    }
    zu_eng3d_setweldingsize(0.01f);
    for (const int32_t mode : {1, 2, 3, 4}) EXPECT_EQ(compare(s, mode), "") << mode;
}

// The forge's scenes: the terrain of the benchmark (one face list of 5,000
// triangles) and the textured scene (two channels, triangles and quads).
TEST_F(GeomStripTest, ForgeScenesGiveThePlainBuildersBatches)
{
    zu_tscn3d* terrain = zu_forge_terrain();
    zu_tscn3d* forge = zu_forge_scene();
    ASSERT_TRUE(terrain && forge);
    scenes.push_back(terrain);
    scenes.push_back(forge);
    for (const float weld : {kForgeWeldingSize, 1.0f}) {
        zu_eng3d_setweldingsize(weld);
        for (const int32_t mode : {3, 4}) EXPECT_EQ(compare(forge, mode), "") << "weld " << weld << " mode " << mode;
    }
    // The terrain's vertices match only where they share a point: one
    // welding size and one mode show it (the plain builder takes seconds).
    EXPECT_EQ(compare(terrain, 3), "");
    EXPECT_GT(longstrips, 0);
}

}  // namespace geomstriptest
