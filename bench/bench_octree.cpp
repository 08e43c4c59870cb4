// The octree over a terrain object of 20,000 triangles (100 x 100 cells of
// 4 units, faces in row order).
//   walk: 10,000 sphere queries (radius 1 to 8) by zu_octree_test beside a
//     brute-force scan of every face's box, the reference a caller without
//     an index would write; both test the same precomputed face boxes and
//     find the same faces (checked before timing).
//   build: zu_octree_new through the owner's face index beside the plain
//     insert callback, which scans the faces from the first for every probe
//     (the construction as first written); the two trees are identical
//     (compared in every iteration). The plain side takes about two minutes.
// The ratio is ours / reference: below 0.1 is the 10x the octree is for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "octree_testutil.h"
#include "zu_benchcompare.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_octreecallback.h"

namespace {

using namespace octreetest;

struct scene {
    mesh m;
    std::vector<float> lo, hi;  // per face, 3 floats
    std::vector<float> query;   // x, y, z, r per query
    scene()
    {
        terrain(m, 100);
        lo.resize(m.face.size() * 3);
        hi.resize(m.face.size() * 3);
        for (size_t f = 0; f < m.face.size(); ++f)
            for (int a = 0; a < 3; ++a) {
                float l = INFINITY, h = -INFINITY;
                for (uint32_t k = 0; k < 3; ++k) {
                    const float v = m.point[m.corner[m.face[f].firstcorner + k].point * 3 + size_t(a)];
                    l = std::min(l, v);
                    h = std::max(h, v);
                }
                lo[f * 3 + size_t(a)] = l;
                hi[f * 3 + size_t(a)] = h;
            }
        rng r{2024};
        for (int32_t q = 0; q < 10000; ++q)
            query.insert(query.end(), {r.uniform(0, 400), r.uniform(-10, 10), r.uniform(0, 400), r.uniform(1, 8)});
    }
    zu_toctree* build(bool fast)
    {
        if (!fast)
            return zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, m.centre(0), m.centre(1), m.centre(2),
                                 m.object.sizex, m.object.sizey, m.object.sizez, 1.0f);
        zu_tscn3doctreeindex* ix = zu_scn3d_newoctreeindex(&m.object);
        zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreeindexcallback, ix, m.centre(0), m.centre(1), m.centre(2),
                                      m.object.sizex, m.object.sizey, m.object.sizez, 1.0f);
        zu_scn3d_freeoctreeindex(ix);
        return t;
    }
};

scene& terrainscene()
{
    static scene s;
    return s;
}

bool meets(const float* lo, const float* hi, const float* q)
{
    float d = 0;
    for (int a = 0; a < 3; ++a) {
        const float v = q[a] < lo[a] ? lo[a] - q[a] : (q[a] > hi[a] ? q[a] - hi[a] : 0.0f);
        d += v * v;
    }
    return d <= q[3] * q[3];
}

struct walker {
    const scene* s;
    const float* q;
    std::vector<int32_t>* hits;
};

int32_t classify(void* item, void* user, float x, float y, float z, float sx, float sy, float sz, float)
{
    auto* w = static_cast<walker*>(user);
    if (!item) {
        const float lo[3] = {x - sx, y - sy, z - sz}, hi[3] = {x + sx, y + sy, z + sz};
        return meets(lo, hi, w->q) ? 0 : -1;
    }
    const size_t f = size_t(static_cast<const zu_tobj3dface*>(item) - w->s->m.face.data());
    if (meets(&w->s->lo[f * 3], &w->s->hi[f * 3], w->q)) w->hits->push_back(int32_t(f));
    return 0;
}

void bywalk(const scene& s, zu_toctree* t, std::vector<int32_t>& hits)
{
    hits.clear();
    for (size_t q = 0; q < s.query.size(); q += 4) {
        walker w{&s, &s.query[q], &hits};
        zu_octree_test(t, classify, &w);
        hits.push_back(-1);
    }
}

void byscan(const scene& s, std::vector<int32_t>& hits)
{
    hits.clear();
    const size_t n = s.m.face.size();
    for (size_t q = 0; q < s.query.size(); q += 4) {
        for (size_t f = 0; f < n; ++f)
            if (meets(&s.lo[f * 3], &s.hi[f * 3], &s.query[q])) hits.push_back(int32_t(f));
        hits.push_back(-1);
    }
}

// The hits of each query in face order.
std::vector<int32_t> sorted(std::vector<int32_t> hits)
{
    auto begin = hits.begin();
    for (auto it = hits.begin(); it != hits.end(); ++it)
        if (*it < 0) {
            std::sort(begin, it);
            begin = it + 1;
        }
    return hits;
}

bool sametree(const zu_toctree* a, const zu_toctree* b)
{
    if (!a || !b || a->nbnode != b->nbnode || a->nblevel != b->nblevel) return false;
    for (int32_t i = 0; i < a->nbnode; ++i) {
        const zu_toctreenode &x = a->node[i], &y = b->node[i];
        if (std::memcmp(&x.level, &y.level, 8 * sizeof(float)) != 0 || x.nbchild != y.nbchild ||
            x.nbinclude != y.nbinclude)
            return false;
        for (int32_t k = 0; k < x.nbchild; ++k)
            if (x.child[k].index != y.child[k].index) return false;
        for (int32_t k = 0; k < x.nbinclude; ++k)
            if (x.include[k].index != y.include[k].index) return false;
    }
    return true;
}

void walk(benchmark::State& state)
{
    scene& s = terrainscene();
    zu_toctree* t = s.build(true);
    std::vector<int32_t> a, b;
    bywalk(s, t, a);
    byscan(s, b);
    if (sorted(a) != b) {
        state.SkipWithError("the walk and the scan disagree");
        zu_octree_free(t);
        return;
    }
    zu_bench_compare(state, "walk_vs_scan", [&] { bywalk(s, t, a); }, [&] { byscan(s, b); });
    state.counters["nodes"] = double(t->nbnode);
    zu_octree_free(t);
}

void build(benchmark::State& state)
{
    scene& s = terrainscene();
    // The plain construction takes about two minutes on this terrain: each
    // side runs once per iteration, side by side, without the warm-up run of
    // zu_bench_compare; the two trees of every iteration are compared
    // (identical = 1).
    state.SetLabel("paired indexed_vs_plain");
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    double wtotal = 0, rtotal = 0;
    bool same = true;
    for (auto _ : state) {
        const double t0 = zu_bench_threadseconds();
        zu_toctree* fast = s.build(true);
        const double t1 = zu_bench_threadseconds();
        zu_toctree* plain = s.build(false);
        const double t2 = zu_bench_threadseconds();
        same = same && sametree(fast, plain);
        zu_octree_free(fast);
        zu_octree_free(plain);
        const double w = std::max(t1 - t0 - cost, 1e-9), r = std::max(t2 - t1 - cost, 1e-9);
        wtotal += w;
        rtotal += r;
        state.SetIterationTime(w);
    }
    state.counters["identical"] = same ? 1 : 0;
    state.counters["indexed_vs_plain"] = rtotal > 0 ? wtotal / rtotal : 0;
}

}  // namespace

BENCHMARK(walk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(build)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
