// Navigation: path-finding graphs (and the actors' physics step).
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
// The ratio is ours / reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "zu_array.h"
#include "zu_benchcompare.h"
#include "zu_forge_scenes.h"
#include "zu_pathfind.h"
#include "zu_sys.h"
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
// (its row joins here with the physics module)
