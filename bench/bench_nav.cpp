// Navigation: path-finding graphs and the actors' physics step.
//
// findnode3d, findnode2d: 200 query points through zu_pathfind_findnode3d
//   and zu_pathfind_findnode2d on a 300-node graph with its ways and node
//   octree built, beside the plain scan a caller without the octree runs:
//   every node in order, the same sight test (a vertical cylinder of radius
//   0 through the world, lifted by a quarter of the node's radius), the
//   nearest visible one (lowest weighted score in 2D) taken, the scan ending
//   once the point lies inside the taken node. The world is the forge's two
//   rooms (mask 0); nodes and points lie anywhere in them, nodes at least 10
//   apart with radii of 0.5 to 3 (so a point inside a node's radius has no
//   nearer node and the scan's early end agrees with the minimum). Both
//   sides give the same node for every point (checked before timing, else
//   the run fails). Target: at least 3x (ratio below 0.33).
// buildway: zu_pathfind_buildway of the same graph (each node linked both
//   ways to its four nearest), reported in seconds. Target: within 2 s.
// physicstep: zu_physic_manage of each of 100 displayed actors of the
//   installed level, each carrying a physics object, at a frame of 16 ms:
//   both push-apart passes over the 100 actors (on a grid 30 apart with push
//   radius 10, a quarter of them pairs that overlap), then every second
//   actor on the ground (velocity and push damped per millisecond, drift)
//   and every second one falling, then the actor's collision test (the
//   forced collision of a push consumed, the move and the ground probes
//   through the level's world, a floor under them). Beside it, over a
//   second set of 100 actors and a plain array of the physics fields: the
//   same two passes reading the actors' fields directly and calling the
//   actor's push apart, move and collision test directly, and the same
//   damping, fall and drift arithmetic written inline: what the step costs
//   over a plain loop is the import tables and the record. Both sides leave
//   the same positions (checked before timing, else the run fails). Target:
//   at least 0.8x the plain loop's speed (ratio_plain at most 1.25).
// Each side is timed in the thread's processor time; the ratio is ours /
// reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_forge_scenes.h"
#include "zu_math.h"
#include "zu_pathfind.h"
#include "zu_physic.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_test.h"

namespace navgraph {

constexpr int32_t kNodes = 300;
constexpr int32_t kQueries = 200;
constexpr float kSpacing = 10.0f;

struct Rng {
    uint32_t s;
    float uniform(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

struct Point {
    float x, y, z;
};

// Anywhere in the two rooms (A round the origin, B round 2 half widths on x).
Point inrooms(Rng& r)
{
    const float x = kForgeRoomHalfX - 2, y = kForgeRoomHalfY - 2, z = kForgeRoomHalfZ - 2;
    return {r.uniform(-x, 2 * kForgeRoomHalfX + x), r.uniform(-y, y), r.uniform(-z, z)};
}

float dist2(const zu_tpathfindnode& a, const zu_tpathfindnode& b)
{
    const float dx = a.posx - b.posx, dy = a.posy - b.posy, dz = a.posz - b.posz;
    return dx * dx + dy * dy + dz * dz;
}

void link(zu_tpathfind* g, int32_t from, int32_t to)
{
    zu_tpathfindnode& n = g->node[from];
    for (int32_t k = 0; k < n.nblink; ++k)
        if (n.link[k].target == to) return;
    zu_tpathfindlink row{to, 2.0f};
    zu_array_insertarraydebug(&n.nblink, reinterpret_cast<void**>(&n.link), sizeof row, n.nblink, 1, &row, "bench",
                              __LINE__);
}

zu_tpathfind* graph()
{
    zu_tpathfind* g = zu_pathfind_new();
    zu_array_createdebug(&g->nbnode, reinterpret_cast<void**>(&g->node), sizeof(zu_tpathfindnode), kNodes, "bench",
                         __LINE__);
    Rng r{4810};
    for (int32_t i = 0; i < kNodes;) {
        const Point p = inrooms(r);
        zu_tpathfindnode& n = g->node[i];
        n.posx = p.x, n.posy = p.y, n.posz = p.z;
        bool apart = true;
        for (int32_t k = 0; k < i && apart; ++k) apart = dist2(g->node[k], n) >= kSpacing * kSpacing;
        if (!apart) continue;
        n.radius = r.uniform(0.5f, 3.0f);
        n.index = i;
        std::snprintf(n.name, sizeof n.name, "node%d", int(i));
        ++i;
    }
    for (int32_t i = 0; i < kNodes; ++i) {
        std::vector<std::pair<float, int32_t>> near;
        for (int32_t k = 0; k < kNodes; ++k)
            if (k != i) near.push_back({dist2(g->node[i], g->node[k]), k});
        std::partial_sort(near.begin(), near.begin() + 4, near.end());
        for (int32_t k = 0; k < 4; ++k) {
            link(g, i, near[size_t(k)].second);
            link(g, near[size_t(k)].second, i);
        }
    }
    return g;
}

// The scan: every node in order with the sight test, the nearest (lowest
// score) visible one, ending once the point lies inside the taken node.
int32_t scan(zu_tpathfind* g, zu_tworld3d* w, const Point& p, bool flat)
{
    int32_t taken = -1;
    float best = 0.0f;
    for (int32_t i = 0; i < g->nbnode; ++i) {
        const zu_tpathfindnode& n = g->node[i];
        const float dx = n.posx - p.x, dy = n.posy - p.y, dz = n.posz - p.z;
        const float s = dx * dx + dy * dy + dz * dz;
        const float key = flat ? dx * dx + dz * dz + 4.0f * dy * dy : s;
        const float lift = n.radius * 0.25f;
        float x = n.posx, y = n.posy - lift, z = n.posz, nx, ny, nz;
        if (zu_world3d_testcol3dcylinder(w, 0, &x, &y, &z, &nx, &ny, &nz, p.x, p.y - lift, p.z, 0.0f) != 0) continue;
        if (taken < 0 || key < best) {
            taken = i;
            best = key;
            if (std::sqrt(s) < n.radius) break;
        }
    }
    return taken;
}

struct Fixture {
    zu_tworld3d* world = nullptr;
    zu_tpathfind* graph = nullptr;
    std::vector<Point> points;
    Fixture()
    {
        world = zu_world3d_build("forgeworld", zu_forge_worldscene());
        graph = navgraph::graph();
        zu_sys_initrandom(48);
        zu_pathfind_buildway(graph);
        Rng r{1113};
        for (int32_t i = 0; i < kQueries; ++i) points.push_back(inrooms(r));
    }
    ~Fixture()
    {
        zu_pathfind_free(graph);
        zu_world3d_free(world);
    }
};

void findnode(benchmark::State& state, bool flat)
{
    Fixture f;
    if (f.graph->octree.nbnode == 0) {
        state.SkipWithError("the node octree was not built");
        return;
    }
    const auto ours = [&](const Point& p) {
        float r = 0, d = 0;
        return flat ? zu_pathfind_findnode2d(f.graph, f.world, p.x, p.y, p.z, 0, &r, &d)
                    : zu_pathfind_findnode3d(f.graph, f.world, p.x, p.y, p.z, 0, &r, &d);
    };
    int32_t found = 0;
    for (size_t i = 0; i < f.points.size(); ++i) {
        const int32_t a = ours(f.points[i]), b = scan(f.graph, f.world, f.points[i], flat);
        if (a != b) {
            std::fprintf(stderr, "point %zu: %d against the scan's %d\n", i, a, b);
            state.SkipWithError("the octree changes an answer");
            return;
        }
        found += a >= 0;
    }
    state.counters["found"] = found;
    std::vector<int32_t> a(f.points.size()), b(f.points.size());
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            for (size_t i = 0; i < f.points.size(); ++i) a[i] = ours(f.points[i]);
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            for (size_t i = 0; i < f.points.size(); ++i) b[i] = scan(f.graph, f.world, f.points[i], flat);
            benchmark::DoNotOptimize(b.data());
        });
}

void findnode3d(benchmark::State& state) { findnode(state, false); }
void findnode2d(benchmark::State& state) { findnode(state, true); }
BENCHMARK(findnode3d)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(findnode2d)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void buildway(benchmark::State& state)
{
    zu_tpathfind* g = graph();
    int32_t filled = 0;
    for (auto _ : state) {
        zu_sys_initrandom(48);
        const double t0 = zu_bench_threadseconds();
        zu_pathfind_buildway(g);
        const double t = zu_bench_threadseconds() - t0;
        state.SetIterationTime(t);
        state.counters["seconds"] = t;
    }
    for (int32_t s = 0; s < kNodes; ++s)
        for (int32_t t = 0; t < kNodes; ++t) filled += s != t && g->node[s].way[t].next >= 0;
    state.counters["filled"] = filled;
    state.counters["pairs"] = kNodes * (kNodes - 1);
    zu_pathfind_free(g);
}
BENCHMARK(buildway)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace navgraph

// ---- the actors' physics step ----
namespace navphysic {

constexpr int32_t kActors = 100, kFrameMs = 16;
constexpr float kFloor = 100.0f;

// ---- the plain side ----
// The physics fields beside a second set of actors, which the plain loop
// reads directly, calling the actor's own routines (push apart, move,
// collision test) directly as a caller with the actor module at hand would.
struct Plain {
    uint32_t pflag;  // 0x1 enabled, 0x2 falling
    float offset, cylinder, sphere, driftx, driftz, pushx, pushz, velx, velz, gravity, startvelocity, fallstart,
        fallheight;
    int32_t falltime;
};

int32_t plainstep(const std::vector<zu_tactor*>& actors, std::vector<Plain>& plain, size_t self, int32_t t)
{
    zu_tactor* a = actors[self];
    Plain& p = plain[self];
    if (!(p.pflag & 0x1) || !(a->flag & ZU_ACTOR_DISPLAYED)) return 0;
    for (zu_tactor* b : actors) {
        if (!b->automat || !(b->automat->flags & ZU_AUTOMAT_ENABLED) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_FORCECOLLISION, b->flag |= ZU_ACTOR_FORCECOLLISION;
    }
    for (size_t i = 0; i < actors.size(); ++i) {
        zu_tactor* b = actors[i];
        if (!(plain[i].pflag & 0x1) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_FORCECOLLISION, b->flag |= ZU_ACTOR_FORCECOLLISION;
    }
    const float tf = static_cast<float>(t);
    float vx = p.velx, vz = p.velz, dx = 0.0f, dz = 0.0f;
    if (p.pflag & 0x2) {
        const float y = zu_math_getgravity(p.fallstart, p.startvelocity, &p.falltime, p.gravity, t);
        if (y >= a->colpos[1]) a->pos[1] = a->colpos[1], p.fallheight = p.fallstart - a->pos[1], p.pflag &= ~0x2u;
        else a->pos[1] = y;
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.7f * vx / 100.0f, vz = 99.7f * vz / 100.0f;
            dx += vx, dz += vz;
        }
        p.velx = vx > -0.01f && vx < 0.01f ? 0.0f : vx;
        p.velz = vz > -0.01f && vz < 0.01f ? 0.0f : vz;
        zu_actor_move(a, dx + p.driftx * tf * tf, 0.0f, dz + p.driftz * tf * tf);
    } else {
        if (a->pos[1] < a->colpos[1] + p.offset) p.pflag |= 0x2, p.fallstart = a->pos[1], p.startvelocity = 0.0f, p.falltime = 0;
        else a->pos[1] = a->colpos[1];
        const float ax = 0.01f * p.pushx, az = 0.01f * p.pushz;
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.0f * vx / 100.0f + ax, vz = 99.0f * vz / 100.0f + az;
            dx += vx, dz += vz;
        }
        p.velx = vx > -0.001f && vx < 0.001f ? 0.0f : vx;
        p.velz = vz > -0.001f && vz < 0.001f ? 0.0f : vz;
        zu_actor_move(a, dx + p.driftx * tf, 0.0f, dz + p.driftz * tf);
    }
    return zu_actor_testcol2d(a, a->colid, p.offset, p.cylinder, p.sphere);
}

// ---- the start state of actor i ----
struct Start {
    float x, y, z, velx, velz, pushx, driftz;
    bool falling;
};

Start startof(int32_t i)
{
    Start s{};
    s.x = 30.0f * static_cast<float>(i % 10) + (i % 4 == 1 ? -12.0f : 0.0f);  // a quarter overlap a neighbour
    s.z = 30.0f * static_cast<float>(i / 10);
    s.falling = i % 2 == 1;
    s.y = s.falling ? kFloor - 500.0f : kFloor;
    s.velx = 0.3f, s.velz = -0.2f, s.pushx = 0.02f, s.driftz = 0.001f;
    return s;
}

struct Scene {
    zu_tbase* level = nullptr;
    std::vector<zu_tphysic*> physic;
    std::vector<zu_tactor*> plainactors;  // in no level
    std::vector<Plain> plain;

    void setup()
    {
        zu_base_link();
        zu_actor_link();
        // An installed level over a floor at kFloor, which the actors'
        // collision test finds under them.
        level = zu_base_new();
        zu_world3d_free(level->world); level->world = nullptr;
        zu_base_insertmodel(level, "body");
        zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(kFloor)}));
        zu_sys_forcetimer(static_cast<float>(kFrameMs));
        for (int32_t i = 0; i < kActors; ++i) {
            zu_base_insertactor(level, "", 0, 0, 0, 0, 0, 0, 0);
            plainactors.push_back(zu_actor_new());
        }
        // The level's start clears its actors' physics objects: they are
        // attached after it.
        zu_base_install(level);
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tphysic* p = zu_physic_new();
            zu_physic_setactor(p, zu_base_getindexedactor(level, i));
            physic.push_back(p);
        }
        plain.resize(kActors);
        reset();
    }
    void reset()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            const Start s = startof(i);
            zu_tphysic* p = physic[i];
            zu_tactor* a = p->actor;
            a->flag = ZU_ACTOR_DISPLAYED, a->colid = 1, a->colradius = 10.0f;
            zu_actor_setpos(a, s.x, s.y, s.z);
            zu_actor_setcolpos(a, s.x, kFloor, s.z);
            p->flag = ZU_PHYSIC_ENABLED | (s.falling ? ZU_PHYSIC_FALLING : 0u);
            p->velx = s.velx, p->velz = s.velz, p->pushx = s.pushx, p->pushz = 0.0f;
            p->driftx = 0.0f, p->driftz = s.driftz;
            p->fallstart = s.y, p->startvelocity = 0.0f, p->falltime = 0, p->fallheight = 0.0f;
            zu_tactor* b = plainactors[i];
            b->flag = a->flag, b->colid = a->colid, b->colradius = float(a->colradius);
            zu_actor_setpos(b, s.x, s.y, s.z);
            zu_actor_setcolpos(b, s.x, kFloor, s.z);
            plain[i] = Plain{p->flag,   p->coloffset, p->cylinderradius, p->sphereradius, 0.0f, s.driftz, s.pushx,
                             0.0f,      s.velx,       s.velz,            p->gravity,      0.0f, s.y,      0.0f,
                             0};
        }
    }
    void work()
    {
        for (zu_tphysic* p : physic) benchmark::DoNotOptimize(zu_physic_manage(p));
    }
    void reference()
    {
        for (size_t i = 0; i < plain.size(); ++i) benchmark::DoNotOptimize(plainstep(plainactors, plain, i, kFrameMs));
    }
    bool check()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            const zu_tactor* a = physic[i]->actor;
            const zu_tactor* q = plainactors[i];
            if (a->pos[0] != q->pos[0] || a->pos[1] != q->pos[1] || a->pos[2] != q->pos[2]) {
                std::fprintf(stderr, "actor %d: (%g %g %g) against (%g %g %g)\n", i, a->pos[0], a->pos[1], a->pos[2],
                             q->pos[0], q->pos[1], q->pos[2]);
                return false;
            }
        }
        return true;
    }
};

void physicstep(benchmark::State& state)
{
    static Scene scene;
    if (!scene.level) scene.setup();
    scene.reset();
    for (int32_t frame = 0; frame < 3; ++frame) {
        scene.work();
        scene.reference();
    }
    if (!scene.check()) {
        state.SkipWithError("the step and the plain loop leave different positions");
        return;
    }
    zu_bench_compare_prepared(
        state, "ratio_plain", [] { scene.reset(); }, [] { scene.work(); }, [] { scene.reference(); });
    state.counters["actors"] = kActors;
}

BENCHMARK(physicstep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace navphysic
