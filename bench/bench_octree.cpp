// The octree over a terrain object of 20,000 triangles (100 x 100 cells of
// 4 units, faces in row order).
//   walk: 10,000 sphere queries (radius 1 to 8) by zu_octree_test beside a
//     brute-force scan of every face's box, the reference a caller without
//     an index would write; both test the same precomputed face boxes and
//     find the same faces (checked before timing).
//   build: zu_octree_new through the owner's face index (the index made
//     and freed with it) beside the plain octree a user would write over
//     the same faces (plainoctree below): each face's box from its corners,
//     the root the box of all faces, each face put down from the root into
//     the child octant that holds its box whole, halving while the node is
//     at least as large as the engine's smallest size (1), and kept where
//     no octant holds it. The two trees are laid out by different rules
//     (the engine's probes its 27 boxes a node, refits the children to
//     their items and keeps an item in the smaller of two holders), so
//     they are compared by their answers: the 10,000 sphere queries of
//     walk, each tree's hits (faces whose box meets the sphere) the same
//     sets, and the same as the brute-force scan's (checked before timing,
//     else the run fails). Target: within 2x (ratio_plain at most 2).
//   walk's ratio below 0.1 is the 10x the octree is for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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
    state.counters["target_walk_vs_scan_max"] = 0.1;
    zu_octree_free(t);
}

// The octree a user would write (see the top): nodes of a centre and a half
// size, eight child rows (-1 where none), the faces held there.
namespace plainoctree {

struct node {
    float c[3], h[3];
    int32_t child[8];
    std::vector<int32_t> faces;
};

struct tree {
    std::vector<node> nodes;
    std::vector<float> lo, hi;  // per face, 3 floats

    int32_t newnode(const float c[3], const float h[3])
    {
        node n{};
        for (int a = 0; a < 3; ++a) n.c[a] = c[a], n.h[a] = h[a];
        std::fill(std::begin(n.child), std::end(n.child), -1);
        nodes.push_back(std::move(n));
        return int32_t(nodes.size() - 1);
    }

    void build(const mesh& m, float minsize)
    {
        nodes.clear();
        const size_t nf = m.face.size();
        lo.resize(nf * 3);
        hi.resize(nf * 3);
        float blo[3] = {INFINITY, INFINITY, INFINITY}, bhi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t f = 0; f < nf; ++f) {
            const zu_tobj3dface& face = m.face[f];
            for (int a = 0; a < 3; ++a) {
                float l = INFINITY, h = -INFINITY;
                for (uint32_t k = 0; k < face.nbcorner; ++k) {
                    const float v = m.point[m.corner[face.firstcorner + k].point * 3 + size_t(a)];
                    l = std::min(l, v);
                    h = std::max(h, v);
                }
                lo[f * 3 + size_t(a)] = l, hi[f * 3 + size_t(a)] = h;
                blo[a] = std::min(blo[a], l), bhi[a] = std::max(bhi[a], h);
            }
        }
        const float c[3] = {(blo[0] + bhi[0]) * 0.5f, (blo[1] + bhi[1]) * 0.5f, (blo[2] + bhi[2]) * 0.5f};
        const float h[3] = {(bhi[0] - blo[0]) * 0.5f, (bhi[1] - blo[1]) * 0.5f, (bhi[2] - blo[2]) * 0.5f};
        newnode(c, h);
        for (size_t f = 0; f < nf; ++f) {
            const float* fl = &lo[f * 3];
            const float* fh = &hi[f * 3];
            int32_t at = 0;
            for (;;) {
                const node& n = nodes[size_t(at)];
                if (std::max(n.h[0], std::max(n.h[1], n.h[2])) < minsize) break;
                int32_t octant = 0;
                bool whole = true;
                for (int a = 0; a < 3 && whole; ++a) {
                    if (fl[a] >= n.c[a]) octant |= 4 >> a;
                    else if (fh[a] > n.c[a]) whole = false;
                }
                if (!whole) break;
                int32_t next = n.child[octant];
                if (next < 0) {
                    float cc[3], ch[3];
                    for (int a = 0; a < 3; ++a) {
                        ch[a] = n.h[a] * 0.5f;
                        cc[a] = n.c[a] + ((octant & (4 >> a)) ? ch[a] : -ch[a]);
                    }
                    next = newnode(cc, ch);
                    nodes[size_t(at)].child[octant] = next;
                }
                at = next;
            }
            nodes[size_t(at)].faces.push_back(int32_t(f));
        }
    }

    // The faces whose box meets the sphere q (x, y, z, r).
    void query(int32_t at, const float* q, std::vector<int32_t>& hits) const
    {
        const node& n = nodes[size_t(at)];
        const float nlo[3] = {n.c[0] - n.h[0], n.c[1] - n.h[1], n.c[2] - n.h[2]};
        const float nhi[3] = {n.c[0] + n.h[0], n.c[1] + n.h[1], n.c[2] + n.h[2]};
        if (!meets(nlo, nhi, q)) return;
        for (int32_t f : n.faces)
            if (meets(&lo[size_t(f) * 3], &hi[size_t(f) * 3], q)) hits.push_back(f);
        for (int32_t k : n.child)
            if (k >= 0) query(k, q, hits);
    }
};

void answers(const scene& s, const tree& t, std::vector<int32_t>& hits)
{
    hits.clear();
    for (size_t q = 0; q < s.query.size(); q += 4) {
        t.query(0, &s.query[q], hits);
        hits.push_back(-1);
    }
}

}  // namespace plainoctree

void build(benchmark::State& state)
{
    scene& s = terrainscene();
    // The two trees answer the 10,000 queries alike, and as the scan does.
    plainoctree::tree plain;
    plain.build(s.m, 1.0f);
    zu_toctree* t = s.build(true);
    std::vector<int32_t> a, b, c;
    bywalk(s, t, a);
    plainoctree::answers(s, plain, b);
    byscan(s, c);
    zu_octree_free(t);
    if (sorted(a) != c || sorted(b) != c) {
        std::fprintf(stderr, "octree build: the engine's tree, the plain tree and the scan answer differently\n");
        std::abort();
    }
    zu_bench_compare(
        state, "ratio_plain", [&] { zu_octree_free(s.build(true)); },
        [&] {
            plain.build(s.m, 1.0f);
            benchmark::DoNotOptimize(plain.nodes.data());
        });
    state.counters["plain nodes"] = double(plain.nodes.size());
    state.counters["target_ratio_plain_max"] = 2.0;
}

}  // namespace

BENCHMARK(walk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(build)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
