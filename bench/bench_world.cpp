// Worlds.
//
// collision: 1,000 random moves of a vertical cylinder and sphere pushes
//   (half each) through zu_world3d_testcol3dcylinder and
//   zu_world3d_testcol3dsphere on a world with its sector octrees and the
//   objects' face octrees, beside the same tests on the same world without
//   any octree and with every object below a sector's hull given a bounding
//   sphere over the whole world: the tests then try every triangle of every
//   object, what a caller without an index runs. Two worlds:
//   - collision: two rooms side by side (A and B, 40 x 20 x 40 each, joined
//     by a doorway with a portal each way), each a floor and a ceiling of
//     40 x 40 cells, walls of 2-unit cells and twelve crates, about 11,000
//     triangles a room, mask 1; radius 0.3 to 2, moves of up to 12;
//   - forgerooms: the forge's two rooms as the world build makes them (slabs,
//     crates and a pillar, about 200 triangles a room), mask 0; radius 1 to
//     6, moves of up to 8 on each axis, starts within the rooms.
//   The tessellated rooms at two finenesses (argument fine): the cells as
//   above (1) and each cell split in four (2, about 44,000 triangles a
//   room). In both, each room's hull is its scene's one root, parent of the
//   rest. Both sides give the same answers (contact or not; checked before
//   timing, else the run fails). Contacts are taken in the order of the
//   walk, and each contact moves the shape before the next face is tested,
//   so where a move meets several faces at once (the triangles' inner edges
//   push spheres too; coplanar faces of opposite facing meet cylinders
//   under mask 0) another of them may give the last contact and another
//   end point; the sector of the last contact follows the end point (a
//   sphere in room A's corner by the doorway is pushed by the inner edge of
//   a wall's triangle through the shared wall when that face comes first,
//   and then meets room B's side of the wall), so the sectors must be the
//   same only where the end points are: the counters give the answers whose
//   end points are identical, those within 0.1, the farthest apart and the
//   answers whose last contact lies in another sector. Whether a move meets
//   anything does not depend on the order: the first sector tested sees
//   the shape as given. Target: at least 10x (ratio below 0.1).
// display: two rooms side by side (x -20 .. 0 and 0 .. 20, z -20 .. 0,
//   each 30 spheres of 144 faces, with their octrees and the sector
//   octrees), joined by a portal object in each at the shared wall. A frame
//   from room A at (-2, 0, -2), looking along -z with the opening just
//   behind it, through zu_world3d_startdisplay and zu_world3d_enddisplay
//   (draws A, only marks B), beside drawing every sector whole from the same
//   camera (each scene given the camera and drawn with zu_scn3d_display,
//   inside one 3D frame): what a caller who had no portals would do. Room B
//   lies within the view's frustum behind the wall. The renderer runs the
//   camera-space road into a back end that only counts vertices. Target: at
//   least 1.5x (ratio below 0.67).
// forgedisplay: the forge's sample world (zu_forge_world: two baked rooms
//   joined by an opening with a portal each way) displayed through
//   zu_world3d_startdisplay / zu_world3d_enddisplay, beside the same sectors
//   drawn whole with zu_scn3d_display inside one 3D frame (no portal test),
//   on the hardware back end's camera-space road (argument road 1, flags
//   0x751) and the software back end's road (road 0, flags 0x711), into a
//   back end that only counts vertices and sums their bits. Two cameras
//   (argument hidden):
//   - hidden 0: in room A's doorway (inside the portal's sphere) looking
//     into room B: both rooms are drawn whole. Both sides must emit the same
//     vertices (count and bit sum, checked before timing). Target: the
//     portal display within 1.2x the plain draw (ratio at most 1.2).
//   - hidden 1: in room A beside the shared wall, looking along it into
//     room B's direction with the opening out of view: room B lies in the
//     view's frustum behind the wall. Ours must emit the vertices of room A
//     drawn alone (checked before timing) and mark B undrawn. Target: faster
//     than the plain draw (ratio below 1).
// The ratio is ours / reference.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_forge_scenes.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_array.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"

namespace worldcollision {

struct Rng {
    uint32_t s;
    float uniform(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

using V3 = std::array<float, 3>;

// A grid of nu x nv cells over the parallelogram (o, o + u, o + v), two
// triangles a cell, facing along u x v.
void grid(zu_tscn3d* s, const char* name, V3 o, V3 u, V3 v, int32_t nu, int32_t nv)
{
    zu_scn3d_insertobj3d(s, name, 0, 0, 0);
    zu_tobj3d* obj = &s->obj3d[s->nbobj3d - 1];
    for (int32_t j = 0; j <= nv; ++j)
        for (int32_t i = 0; i <= nu; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(nu);
            const float b = static_cast<float>(j) / static_cast<float>(nv);
            zu_obj3d_insertpoint(obj, o[0] + a * u[0] + b * v[0], o[1] + a * u[1] + b * v[1],
                                 o[2] + a * u[2] + b * v[2]);
        }
    const auto at = [nu](int32_t i, int32_t j) { return j * (nu + 1) + i; };
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            zu_obj3d_insertface(obj, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            zu_obj3d_insertface(obj, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    obj->collisionid = 1;
}

// Room A spans x from -20 to 20, room B from 20 to 60; y from -10 (ceiling)
// to 10 (floor, y points down); z from -20 to 20. The shared wall at x = 20
// has a doorway of |z| < 4 below y = 0.
zu_tscn3d* room(const char* name, float x0, bool first, uint32_t seed, int32_t fine)
{
    const auto grid = [fine](zu_tscn3d* s, const char* n, V3 o, V3 u, V3 v, int32_t nu, int32_t nv) {
        worldcollision::grid(s, n, o, u, v, nu * fine, nv * fine);
    };
    const float x1 = x0 + 40;
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_setname(s, name);
    zu_scn3d_createbox(s, "sector_hull", 0, 0, 255, 255, 255, 255, x0 + 20, 0, 0, 20, 10, 20);
    s->obj3d[s->nbobj3d - 1].flag |= ZU_OBJ3D_HIDDEN;
    grid(s, "floor", {x0, 10, -20}, {40, 0, 0}, {0, 0, 40}, 40, 40);
    grid(s, "ceiling", {x0, -10, -20}, {0, 0, 40}, {40, 0, 0}, 40, 40);
    grid(s, "wall_south", {x0, -10, -20}, {40, 0, 0}, {0, 20, 0}, 20, 10);
    grid(s, "wall_north", {x0, -10, 20}, {0, 20, 0}, {40, 0, 0}, 10, 20);
    // The outer end wall faces into the room; the shared wall in three pieces.
    if (first) {
        grid(s, "wall_end", {x0, -10, -20}, {0, 20, 0}, {0, 0, 40}, 10, 20);
        grid(s, "door_left", {x1, -10, -20}, {0, 0, 16}, {0, 20, 0}, 8, 10);
        grid(s, "door_right", {x1, -10, 4}, {0, 0, 16}, {0, 20, 0}, 8, 10);
        grid(s, "door_top", {x1, -10, -4}, {0, 0, 8}, {0, 10, 0}, 4, 5);
    } else {
        grid(s, "wall_end", {x1, -10, -20}, {0, 0, 40}, {0, 20, 0}, 20, 10);
        grid(s, "door_left", {x0, -10, -20}, {0, 20, 0}, {0, 0, 16}, 10, 8);
        grid(s, "door_right", {x0, -10, 4}, {0, 20, 0}, {0, 0, 16}, 10, 8);
        grid(s, "door_top", {x0, -10, -4}, {0, 10, 0}, {0, 0, 8}, 5, 4);
    }
    Rng r{seed};
    for (int32_t i = 0; i < 12; ++i) {
        const float h = r.uniform(1, 2);
        zu_scn3d_createbox(s, "crate", 0, 0, 255, 255, 255, 255, r.uniform(x0 + 3, x1 - 3), 10 - h,
                           r.uniform(-17, 17), h, h, h);
        s->obj3d[s->nbobj3d - 1].collisionid = 1;
    }
    zu_scn3d_createbox(s, "portal", 0, 0, 255, 255, 255, 255, 20, 5, 0, 0.1f, 5, 4);
    // As a built world has them: the hull is the one root, parent of the rest.
    for (int32_t i = 1; i < s->nbobj3d; ++i) zu_scn3d_linkobj3d(s, i, 0);
    zu_scn3d_check(s);
    return s;
}

int32_t findportal(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (std::string(s->obj3d[i].name) == "portal") return i;
    return -1;
}

// The two rooms, with or without octrees.
zu_tworld3d* world(bool octrees, int32_t fine)
{
    // The finer rooms need more than the default heap (the first block is
    // taken here when the collision rows run first).
    zu_bench_configurehost(uint64_t(256) << 20);
    zu_tworld3d* w = zu_world3d_new("rooms");
    zu_array_createdebug(&w->nbsector, reinterpret_cast<void**>(&w->sector), sizeof(zu_tsector), 2, "bench",
                         __LINE__);
    w->sector[0].scn3d = room("room_a", -20, true, 11, fine);
    w->sector[1].scn3d = room("room_b", 20, false, 12, fine);
    for (int32_t i = 0; i < 2; ++i) zu_world3d_insertscn3d(w, w->sector[i].scn3d);
    if (octrees) zu_world3d_insertoctree(w);  // sorts the objects
    for (int32_t i = 0; i < 2; ++i) {
        zu_tsector& sector = w->sector[i];
        zu_array_createdebug(&sector.nbportal, reinterpret_cast<void**>(&sector.portal), sizeof(zu_tportal), 1,
                             "bench", __LINE__);
        sector.portal[0] = {0, 1 - i, findportal(sector.scn3d)};
    }
    w->currentsector = -1;
    return w;
}

// The reference world: no octree, and every object below a sector's hull
// (every object but the roots, which the sector test reads) with a bounding
// sphere over the whole world, so that the tests try every triangle of every
// object the mask selects.
void everytriangle(zu_tworld3d* w)
{
    zu_world3d_deleteoctree(w);
    for (int32_t i = 0; i < w->nbsector; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        for (int32_t k = 0; k < s->nbobj3d; ++k)
            if (s->obj3d[k].parent != -1) s->obj3d[k].sphradius = 1.0e4f;
    }
}

struct Query {
    bool cylinder;
    float sx, sy, sz, ex, ey, ez, radius;
};

// Starts anywhere in the box (lo, hi), moves (cylinders) of up to `move` on
// each axis.
std::vector<Query> queries(V3 lo, V3 hi, V3 move, float rmin, float rmax)
{
    std::vector<Query> q;
    Rng r{46107};
    for (int32_t i = 0; i < 1000; ++i) {
        Query c{};
        c.cylinder = i % 2 == 0;
        c.sx = r.uniform(lo[0], hi[0]), c.sy = r.uniform(lo[1], hi[1]), c.sz = r.uniform(lo[2], hi[2]);
        c.ex = c.sx + r.uniform(-move[0], move[0]);
        c.ey = c.sy + r.uniform(-move[1], move[1]);
        c.ez = c.sz + r.uniform(-move[2], move[2]);
        c.radius = r.uniform(rmin, rmax);
        q.push_back(c);
    }
    return q;
}

struct Answer {
    int32_t hit, sector;
    float x, y, z, nx, ny, nz;
};

void run(zu_tworld3d* w, uint32_t mask, const std::vector<Query>& qs, std::vector<Answer>& out)
{
    out.resize(qs.size());
    for (size_t i = 0; i < qs.size(); ++i) {
        const Query& q = qs[i];
        Answer& a = out[i];
        zu_eng3d_setcol3dsector(-1);
        if (q.cylinder) {
            a.x = q.ex, a.y = q.ey, a.z = q.ez;
            a.hit = zu_world3d_testcol3dcylinder(w, mask, &a.x, &a.y, &a.z, &a.nx, &a.ny, &a.nz, q.sx, q.sy, q.sz,
                                                 q.radius);
        } else {
            a.hit = zu_world3d_testcol3dsphere(w, mask, &a.x, &a.y, &a.z, &a.nx, &a.ny, &a.nz, q.sx, q.sy, q.sz,
                                               q.radius);
        }
        a.sector = zu_eng3d_getcol3dsector();
    }
    benchmark::DoNotOptimize(out.data());
}

void compare(benchmark::State& state, zu_tworld3d* fast, zu_tworld3d* plain, uint32_t mask,
             const std::vector<Query>& qs)
{
    std::vector<Answer> a, b;
    run(fast, mask, qs, a);
    run(plain, mask, qs, b);
    int32_t hits = 0, same = 0, near = 0, othersector = 0;
    float worst = 0;
    for (size_t i = 0; i < qs.size(); ++i) {
        const Answer &p = a[i], &q = b[i];
        const float d = std::fmax(std::fabs(p.x - q.x), std::fmax(std::fabs(p.y - q.y), std::fabs(p.z - q.z)));
        // The last contact's sector follows the pushes: where the two orders
        // of the walk left the shape at different places (d > 0), the next
        // sector may be met by one road and not the other.
        const bool moved = d > 0.0f;
        if (p.hit != q.hit || (p.sector != q.sector && !moved)) {
            state.SkipWithError("the octrees change an answer");
            std::fprintf(stderr,
                         "query %zu (%s from %.9g %.9g %.9g to %.9g %.9g %.9g, radius %.9g): %d %d (%g %g %g) against "
                         "%d %d (%g %g %g)\n",
                         i, qs[i].cylinder ? "cylinder" : "sphere", qs[i].sx, qs[i].sy, qs[i].sz, qs[i].ex, qs[i].ey,
                         qs[i].ez, qs[i].radius, p.hit, p.sector, p.x, p.y, p.z, q.hit, q.sector, q.x, q.y, q.z);
            break;
        }
        othersector += p.sector != q.sector;
        if (d > worst) worst = d;
        near += d <= 0.1f;
        hits += p.hit;
        same += p.x == q.x && p.y == q.y && p.z == q.z && p.nx == q.nx && p.ny == q.ny && p.nz == q.nz;
    }
    state.counters["contacts"] = hits;
    state.counters["identical"] = same;
    state.counters["near"] = near;
    state.counters["farthest"] = worst;
    state.counters["other sector"] = othersector;
    if (!state.error_occurred())
        zu_bench_compare(state, "ratio_ref", [&] { run(fast, mask, qs, a); }, [&] { run(plain, mask, qs, b); });
}

void collision(benchmark::State& state)
{
    const int32_t fine = int32_t(state.range(0));
    zu_tworld3d* fast = world(true, fine);
    zu_tworld3d* plain = world(false, fine);
    everytriangle(plain);
    compare(state, fast, plain, 1, queries({-24, -12, -22}, {64, 12, 22}, {12, 6, 12}, 0.3f, 2.0f));
    zu_world3d_free(fast);
    zu_world3d_free(plain);
}

BENCHMARK(collision)->Arg(1)->Arg(2)->ArgName("fine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The forge's two rooms as the world build makes them, with their octrees
// and without.
void forgerooms(benchmark::State& state)
{
    zu_tworld3d* fast = zu_world3d_build("forgeworld", zu_forge_worldscene());
    zu_tworld3d* plain = zu_world3d_build("forgeworld", zu_forge_worldscene());
    everytriangle(plain);
    const float x = kForgeRoomHalfX, y = kForgeRoomHalfY, z = kForgeRoomHalfZ;
    compare(state, fast, plain, 0, queries({-x + 4, -y + 4, -z + 4}, {3 * x - 4, y - 4, z - 4}, {8, 8, 8}, 1.0f, 6.0f));
    zu_world3d_free(fast);
    zu_world3d_free(plain);
}
BENCHMARK(forgerooms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace worldcollision

namespace worlddisplay {

int64_t s_vertices;

void countvertex(float, float, float, float, float, float, float, float) { ++s_vertices; }
void nothing() {}
void shader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void begin(int32_t) {}

// A 640 x 528 screen and the renderer on the camera-space road, drawing
// into a back end that only counts.
void renderer()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(0x751, 20000);
    static const zu_teng3dbackend counting = {nothing, nothing, shader, begin, countvertex, nothing, nothing, nothing};
    zu_eng3d_setbackendtable(&counting);
}

struct Random {
    uint32_t s = 4242;
    float next(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

void addportal(zu_tworld3d* w, int32_t sector, int32_t target, const char* name)
{
    zu_tscn3d* s = w->sector[sector].scn3d;
    int32_t object = -1;
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        if (std::string(s->obj3d[i].name) == name) object = i;
    zu_tportal p{0, target, object};
    zu_tsector& row = w->sector[sector];
    zu_array_insertarraydebug(&row.nbportal, reinterpret_cast<void**>(&row.portal), sizeof p, row.nbportal, 1, &p,
                              "bench", __LINE__);
}

zu_tworld3d* tworooms()
{
    zu_tworld3d* w = zu_world3d_new("rooms");
    w->currentsector = -1;
    Random r;
    for (int32_t room = 0; room < 2; ++room) {
        zu_tscn3d* s = zu_scn3d_new();
        const float x0 = room == 0 ? -20.0f : 0.0f;
        zu_scn3d_createbox(s, room == 0 ? "sector_a" : "sector_b", 0, 2, 0, 0, 0, 0, x0 + 10, 0, -10, 10, 5, 10);
        s->obj3d[s->nbobj3d - 1].flag |= ZU_OBJ3D_HIDDEN;
        for (int32_t i = 0; i < 30; ++i)
            zu_scn3d_createsphere(s, ("ball" + std::to_string(i)).c_str(), 12, 0, 2, 0, 200, 150, 100,
                                  r.next(x0 + 2, x0 + 18), r.next(-3, 3), r.next(-18, -4), r.next(0.8f, 1.5f));
        zu_scn3d_createbox(s, room == 0 ? "portal_ab" : "portal_ba", 0, 2, 0, 0, 0, 0, 0, 0, -1, 0.1f, 1, 0.8f);
        zu_world3d_insertsector(w, s);
    }
    zu_world3d_insertoctree(w);
    addportal(w, 0, 1, "portal_ab");
    addportal(w, 1, 0, "portal_ba");
    return w;
}

void display(benchmark::State& state)
{
    renderer();
    zu_tworld3d* w = tworooms();
    zu_world3d_setcamera(w, 0, 0, 0, -2, 0, -2);
    int64_t oursvertices = 0, wholevertices = 0;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            s_vertices = 0;
            zu_world3d_startdisplay(w, 0);
            zu_world3d_enddisplay(w, 1);
            oursvertices = s_vertices;
        },
        [&] {
            s_vertices = 0;
            zu_eng3d_begin3d();
            for (int32_t i = 0; i < w->nbsector; ++i) {
                zu_tscn3d* s = w->sector[i].scn3d;
                s->counter = w->counter;
                s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
                s->cameramatrix = w->cameramatrix;
                zu_scn3d_display(s);
            }
            zu_eng3d_end3d();
            wholevertices = s_vertices;
        });
    state.counters["camera sector"] = zu_world3d_getcurrentsector(w);
    state.counters["B drawn"] = (w->sector[1].flag & ZU_SECTOR_DRAWN) ? 1 : 0;
    state.counters["vertices"] = double(oursvertices);
    state.counters["vertices whole"] = double(wholevertices);
    if (zu_world3d_getcurrentsector(w) != 0 || (w->sector[1].flag & ZU_SECTOR_DRAWN) || oursvertices == 0)
        state.SkipWithError(("the frame is not the one meant: camera sector " + std::to_string(zu_world3d_getcurrentsector(w)) + ", B flags " + std::to_string(w->sector[1].flag) + ", vertices " + std::to_string(oursvertices)).c_str());
    zu_world3d_free(w);
    zu_eng3d_uninstall();
}
BENCHMARK(display)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the forge's world ----

uint64_t s_vertexbits;

void sumvertex(float x, float y, float z, float r, float g, float b, float u, float v)
{
    ++s_vertices;
    const float f[8] = {x, y, z, r, g, b, u, v};
    uint64_t h = 0;
    for (const float c : f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &c, 4);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    s_vertexbits += h;
}

void forgerenderer(bool hardware)
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(hardware ? 0x751 : 0x711, 20000);
    static const zu_teng3dbackend summing = {nothing, nothing, shader, begin, sumvertex, nothing, nothing, nothing};
    zu_eng3d_setbackendtable(&summing);
}

struct forgedrawn {
    int64_t vertices = 0;
    uint64_t bits = 0;
    bool operator==(const forgedrawn& o) const { return vertices == o.vertices && bits == o.bits; }
};

forgedrawn forgeportals(zu_tworld3d* w)
{
    s_vertices = 0;
    s_vertexbits = 0;
    zu_world3d_startdisplay(w, 0);
    zu_world3d_enddisplay(w, 1);
    return {s_vertices, s_vertexbits};
}

// The sectors [0, count) drawn whole, each given the world's camera.
forgedrawn forgeplain(zu_tworld3d* w, int32_t count)
{
    s_vertices = 0;
    s_vertexbits = 0;
    zu_eng3d_begin3d();
    for (int32_t i = 0; i < count; ++i) {
        zu_tscn3d* s = w->sector[i].scn3d;
        s->counter = w->counter;
        s->camposx = w->camposx, s->camposy = w->camposy, s->camposz = w->camposz;
        s->cameramatrix = w->cameramatrix;
        zu_scn3d_display(s);
    }
    zu_eng3d_end3d();
    return {s_vertices, s_vertexbits};
}

void forgedisplay(benchmark::State& state)
{
    const bool hardware = state.range(0) != 0, hidden = state.range(1) != 0;
    forgerenderer(hardware);
    // The world as built (its portal objects hidden: each leads one sector
    // deep whatever the view) and a copy whose portal objects are shown, so
    // that a portal leads on only when its object is seen.
    static zu_tworld3d* built = zu_forge_world();
    static zu_tworld3d* shown = [] {
        zu_tworld3d* v = zu_forge_world();
        for (int32_t i = 0; v && i < v->nbsector; ++i)
            for (int32_t k = 0; k < v->sector[i].nbportal; ++k)
                v->sector[i].scn3d->obj3d[v->sector[i].portal[k].obj3d].flag &= ~uint32_t(ZU_OBJ3D_HIDDEN);
        return v;
    }();
    zu_tworld3d* w = hidden ? shown : built;
    if (!w || w->nbsector != 2) {
        state.SkipWithError("the forge's world was not built");
        return;
    }
    // 8192 a turn, angle y 2048 looking along +x.
    if (hidden) zu_world3d_setcamera(w, 0, 2048, 0, kForgeRoomHalfX - 4.0f, 8.0f, kForgeRoomHalfZ - 4.0f);
    else zu_world3d_setcamera(w, 0, 2048, 0, kForgeRoomHalfX - 20.0f, 8.0f, 0.0f);
    const forgedrawn ours = forgeportals(w);
    const bool bdrawn = (w->sector[1].flag & ZU_SECTOR_DRAWN) != 0;
    const forgedrawn whole = forgeplain(w, 2), aalone = forgeplain(w, 1);
    state.counters["vertices"] = double(ours.vertices);
    state.counters["vertices whole"] = double(whole.vertices);
    state.counters["vertices A"] = double(aalone.vertices);
    state.counters["B drawn"] = bdrawn ? 1 : 0;
    std::string fault;
    if (zu_world3d_getcurrentsector(w) != 0) fault = "the camera is not in room A";
    else if (!hidden && !(bdrawn && ours == whole)) fault = "the portal display is not the plain draw of both rooms";
    else if (hidden && (bdrawn || !(ours == aalone) || whole.vertices == aalone.vertices))
        fault = "the portal display is not room A alone, or room B is not in view";
    if (!fault.empty()) {
        state.SkipWithError((fault + ": vertices " + std::to_string(ours.vertices) + ", whole " +
                             std::to_string(whole.vertices) + ", A " + std::to_string(aalone.vertices) +
                             ", B drawn " + std::to_string(int(bdrawn)))
                                .c_str());
        return;
    }
    zu_bench_compare(
        state, "portal_vs_plain", [&] { benchmark::DoNotOptimize(forgeportals(w)); },
        [&] { benchmark::DoNotOptimize(forgeplain(w, 2)); });
    zu_eng3d_uninstall();
}
BENCHMARK(forgedisplay)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"road", "hidden"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace worlddisplay

