// Path-finding graphs: next-hop tables, the node octree and node searches
// (see zu_pathfind.h).
//
// The ways are found pair by pair with a randomised walk: from the source,
// each step takes the link to the node visited least in this pair's tries,
// nearer to the target on a tie, never a node already on the walk; a walk
// ends on the target or where it joins a row already filled for that target.
// Of 16 tries the shortest arrival wins; its first step fills the source's
// row and its later steps fill the empty rows of the nodes it passed. Rows
// are only ever filled when empty and every filled row leads on to a node
// whose row is filled or to the target, so following the rows from any node
// reaches the target within n hops.
//
// The node searches walk the node octree when there is one, pruning every
// cell that lies beyond the best node so far, and scan the nodes otherwise.
// Their state is one private record, overwritten by every search: they are
// not re-entrant, nor are the world's collision tests they call.
//
// Decisions of this module:
// - Distances are true square roots (the driver's quick estimate runs up to
//   6 per cent long, which would let the octree skip a cell holding a
//   nearer node and would blur the comparison of walk lengths).
// - The octree's root box is the nodes' bounds widened by a few units in the
//   last place, so that rounding in the centre and half sizes never leaves
//   an extreme node outside the tree (a node the walk could never answer).
// - The 2D search chooses by a weighted score (a vertical offset counts
//   twice) but a cell can only be skipped when no node in it can score
//   lower: its distance bound is compared with the square root of the best
//   score, which is never below the best node's true distance. Comparing
//   with the true distance would skip cells holding lower-scoring nodes and
//   answer another node than the scan.
#include <climits>
#include <cmath>
#include <cstring>

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_pathfind.h"
#include "zu_sys.h"
#include "zu_world3d_test.h"

namespace {

constexpr const char* kPathfindWaySource = "zu_pathfind";
constexpr int32_t kTries = 16;

// The node searches' state.
struct zu_tpathfindfindnodecb {
    zu_tpathfind* graph;
    zu_tworld3d* world;
    uint32_t mask;
    float pointx, pointy, pointz;
    float distance;  // distance of the best node so far
    float score;     // its weighted score (2D search)
    int32_t node;    // its index field, -1 for none
};

zu_tpathfindfindnodecb ptr_tpathfindfindnodecb;

float square(float v) { return v * v; }

float pathfind_way_distance2(const zu_tpathfindnode& a, const zu_tpathfindnode& b)
{
    return square(a.posx - b.posx) + square(a.posy - b.posy) + square(a.posz - b.posz);
}

// ---- way building ----

struct step {
    int32_t node;
    float radius;
    float distance;
};

// One build's scratch: visit counters, the walk under way and the best walk,
// and a mark per node for the walk's membership.
struct buildstate {
    zu_tpathfind* graph;
    int32_t n;
    int32_t* visit;
    uint8_t* onwalk;  // 1 while the node is on the walk
    step* walk;
    int32_t walklength;
    step* best;
    int32_t bestlength;
};

zu_tpathfindway& wayrow(zu_tpathfind* g, int32_t node, int32_t target) { return g->node[node].way[target]; }

void discardwalk(buildstate& b)
{
    for (int32_t i = 0; i < b.walklength; ++i) b.onwalk[b.walk[i].node] = 0;
    b.walklength = 0;
}

// The link of p to take toward t, -1 at a dead end.
int32_t chooselink(const buildstate& b, int32_t s, int32_t t, int32_t p)
{
    const zu_tpathfindnode& from = b.graph->node[p];
    const zu_tpathfindnode& target = b.graph->node[t];
    int32_t pick = -1;
    float pickdistance = 0.0f;
    for (int32_t k = 0; k < from.nblink; ++k) {
        const int32_t u = from.link[k].target;
        if (u < 0 || u >= b.n || u == s || b.onwalk[u]) continue;
        if (pick >= 0 && b.visit[u] > b.visit[from.link[pick].target]) continue;
        const float d = pathfind_way_distance2(b.graph->node[u], target);
        if (pick < 0 || b.visit[u] < b.visit[from.link[pick].target] || d < pickdistance) {
            pick = k;
            pickdistance = d;
        }
    }
    return pick;
}

// The length of a walk: its hops, then the known way from its last node on.
float walklength(const buildstate& b, const step* w, int32_t length, int32_t t)
{
    float total = 0.0f;
    for (int32_t i = 0; i < length; ++i) total += w[i].distance;
    int32_t at = w[length - 1].node;
    for (int32_t hops = 0; at != t && hops < b.n; ++hops) {
        const zu_tpathfindway& row = wayrow(b.graph, at, t);
        if (row.next < 0) break;
        total += row.distance;
        at = row.next;
    }
    return total;
}

// One try from s toward t; the walk is left in b.walk (empty when it failed).
void walktry(buildstate& b, int32_t s, int32_t t)
{
    discardwalk(b);
    const int32_t limit = 8 * b.n;
    int32_t p = s;
    for (int32_t count = 0; count < limit; ++count) {
        const int32_t k = chooselink(b, s, t, p);
        if (k < 0) {
            discardwalk(b);
            p = s;
            continue;
        }
        const zu_tpathfindlink& link = b.graph->node[p].link[k];
        const int32_t u = link.target;
        const float hop = std::sqrt(pathfind_way_distance2(b.graph->node[p], b.graph->node[u]));
        b.walk[b.walklength++] = {u, link.radius, hop};
        b.onwalk[u] = 1;
        ++b.visit[u];
        if (u == t || wayrow(b.graph, u, t).next >= 0) return;
        p = u;
    }
    discardwalk(b);
}

void buildpair(buildstate& b, int32_t s, int32_t t)
{
    std::memset(b.visit, 0, sizeof(int32_t) * static_cast<size_t>(b.n));
    b.bestlength = 0;
    float bestlength = 0.0f;
    for (int32_t i = 0; i < kTries; ++i) {
        walktry(b, s, t);
        if (b.walklength == 0) continue;
        const float length = walklength(b, b.walk, b.walklength, t);
        if (b.bestlength == 0 || length < bestlength) {
            std::memcpy(b.best, b.walk, sizeof(step) * static_cast<size_t>(b.walklength));
            b.bestlength = b.walklength;
            bestlength = length;
        }
        discardwalk(b);
        for (int32_t u = 0; u < b.n; ++u) b.visit[u] = zu_sys_getrandom() & 1;
    }
    if (b.bestlength == 0) return;
    zu_tpathfindway& first = wayrow(b.graph, s, t);
    first = {b.best[0].node, b.best[0].radius, b.best[0].distance};
    for (int32_t k = 0; k + 1 < b.bestlength; ++k) {
        zu_tpathfindway& row = wayrow(b.graph, b.best[k].node, t);
        if (row.next < 0) row = {b.best[k + 1].node, b.best[k + 1].radius, b.best[k + 1].distance};
    }
}

void buildoctree(zu_tpathfind* g)
{
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int32_t i = 0; i < g->nbnode; ++i) {
        const zu_tpathfindnode& node = g->node[i];
        const float p[3] = {node.posx, node.posy, node.posz};
        for (int a = 0; a < 3; ++a) {
            const float l = p[a] - node.radius, h = p[a] + node.radius;
            if (i == 0 || l < lo[a]) lo[a] = l;
            if (i == 0 || h > hi[a]) hi[a] = h;
        }
    }
    float c[3], h[3];
    for (int a = 0; a < 3; ++a) {
        c[a] = (lo[a] + hi[a]) * 0.5f;
        h[a] = (hi[a] - lo[a]) * 0.5f;
        // Rounding in the centre and half size must not leave an extreme node out.
        h[a] += (std::fabs(c[a]) + h[a]) * 1.0e-6f;
    }
    zu_toctree* tree = zu_octree_new(zu_pathfind_insertoctreecallback, g, c[0], c[1], c[2], h[0], h[1], h[2], 1.0f);
    if (!tree) return;
    g->octree = *tree;  // the lists move into the graph's record
    zu_mem_deallocdebug(tree, kPathfindWaySource, __LINE__);
}

// ---- node searches ----

// Whether the node can be seen from the search point: a vertical cylinder of
// radius 0 from the point to the node, both lifted by a quarter of the
// node's radius, meets nothing.
bool visible(const zu_tpathfindfindnodecb& st, const zu_tpathfindnode& node)
{
    if (!st.world) return true;
    const float lift = node.radius * 0.25f;
    float x = node.posx, y = node.posy - lift, z = node.posz, nx = 0, ny = 0, nz = 0;
    return zu_world3d_testcol3dcylinder(st.world, st.mask, &x, &y, &z, &nx, &ny, &nz, st.pointx, st.pointy - lift,
                                        st.pointz, 0.0f) == 0;
}

float distancefrom(const zu_tpathfindfindnodecb& st, float x, float y, float z)
{
    return std::sqrt(square(x - st.pointx) + square(y - st.pointy) + square(z - st.pointz));
}

float scorefrom(const zu_tpathfindfindnodecb& st, const zu_tpathfindnode& node)
{
    return square(node.posx - st.pointx) + square(node.posz - st.pointz) + 4.0f * square(node.posy - st.pointy);
}

void startsearch(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask)
{
    ptr_tpathfindfindnodecb = {graph, world, mask, x, y, z, 0.0f, 0.0f, -1};
}

int32_t pathfind_way_answer(int32_t found, const zu_tpathfind* graph, float distance, float* radius, float* outdistance)
{
    if (radius) *radius = found >= 0 ? graph->node[found].radius : 0.0f;
    if (outdistance) *outdistance = found >= 0 ? distance : 0.0f;
    return found;
}

// The octree walk's answer: the best node's position, -1 when none (or when
// its index field no longer names a row).
int32_t walkresult(const zu_tpathfind* graph)
{
    const int32_t n = ptr_tpathfindfindnodecb.node;
    return n >= 0 && n < graph->nbnode ? n : -1;
}

// Both searches: through the octree when it has rows, else (or when the walk
// found nothing) by the scan.
int32_t search(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask, bool flat,
               float* radius, float* distance)
{
    if (!graph || graph->nbnode <= 0 || !graph->node) return pathfind_way_answer(-1, graph, 0.0f, radius, distance);
    zu_tpathfindfindnodecb& st = ptr_tpathfindfindnodecb;
    if (graph->octree.nbnode > 0) {
        startsearch(graph, world, x, y, z, mask);
        zu_octree_test(&graph->octree, flat ? zu_pathfind_findnode2dcbk : zu_pathfind_findnode3dcbk, &st);
        const int32_t found = walkresult(graph);
        if (found >= 0) return pathfind_way_answer(found, graph, st.distance, radius, distance);
    }
    startsearch(graph, world, x, y, z, mask);
    int32_t taken = -1;
    float takenkey = 0.0f, takendistance = 0.0f;
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        const zu_tpathfindnode& node = graph->node[i];
        const float s = square(node.posx - x) + square(node.posy - y) + square(node.posz - z);
        const float key = flat ? scorefrom(st, node) : s;
        if (taken >= 0 && !(key < takenkey)) continue;
        if (!visible(st, node)) continue;
        taken = i;
        takenkey = key;
        takendistance = std::sqrt(s);
        if (takendistance < node.radius) break;  // the point is inside it
    }
    return pathfind_way_answer(taken, graph, takendistance, radius, distance);
}

}  // namespace

void zu_pathfind_deleteway(zu_tpathfind* graph)
{
    if (!graph) return;
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tpathfindnode& node = graph->node[i];
        zu_array_freedebug(&node.nbway, reinterpret_cast<void**>(&node.way), kPathfindWaySource, __LINE__);
    }
    zu_octree_deleteall(&graph->octree);
    graph->flag &= ~ZU_PATHFIND_WAYBUILT;
}

void zu_pathfind_buildway(zu_tpathfind* graph)
{
    if (!graph || graph->nbnode <= 0 || !graph->node) return;
    zu_pathfind_deleteway(graph);
    zu_pathfind_update(graph);
    const int32_t n = graph->nbnode;
    // Every scratch row and every node's way array must fit a 32-bit byte size.
    if (static_cast<uint64_t>(n) * sizeof(zu_tpathfindway) > INT32_MAX ||
        static_cast<uint64_t>(n) * sizeof(step) > INT32_MAX)
        return;
    const auto bytes = [n](size_t size) { return static_cast<uint32_t>(size * static_cast<size_t>(n)); };
    buildstate b{};
    b.graph = graph;
    b.n = n;
    b.visit = static_cast<int32_t*>(zu_mem_clearallocdebug(bytes(sizeof(int32_t)), kPathfindWaySource, __LINE__));
    b.onwalk = static_cast<uint8_t*>(zu_mem_clearallocdebug(bytes(sizeof(uint8_t)), kPathfindWaySource, __LINE__));
    b.walk = static_cast<step*>(zu_mem_clearallocdebug(bytes(sizeof(step)), kPathfindWaySource, __LINE__));
    b.best = static_cast<step*>(zu_mem_clearallocdebug(bytes(sizeof(step)), kPathfindWaySource, __LINE__));
    bool ok = b.visit && b.onwalk && b.walk && b.best;
    for (int32_t i = 0; ok && i < n; ++i) {
        zu_tpathfindnode& node = graph->node[i];
        ok = zu_array_createdebug(&node.nbway, reinterpret_cast<void**>(&node.way),
                                  static_cast<int32_t>(sizeof(zu_tpathfindway)), n, kPathfindWaySource,
                                  __LINE__) != nullptr;
        for (int32_t t = 0; ok && t < n; ++t) node.way[t] = {-1, 0.0f, 0.0f};
    }
    if (ok) {
        for (int32_t s = 0; s < n; ++s)
            for (int32_t t = 0; t < n; ++t)
                if (s != t && wayrow(graph, s, t).next < 0) buildpair(b, s, t);
    }
    for (void* block : {static_cast<void*>(b.visit), static_cast<void*>(b.onwalk), static_cast<void*>(b.walk),
                        static_cast<void*>(b.best)})
        if (block) zu_mem_deallocdebug(block, kPathfindWaySource, __LINE__);
    if (!ok) {
        zu_pathfind_deleteway(graph);  // out of memory: no half-built tables
        return;
    }
    buildoctree(graph);
    graph->flag |= ZU_PATHFIND_WAYBUILT;
}

int32_t zu_pathfind_getnodeway(zu_tpathfind* graph, int32_t from, int32_t to, int32_t* next, float* radius,
                               float* distance)
{
    const zu_tpathfindway* row = nullptr;
    if (graph && (graph->flag & ZU_PATHFIND_WAYBUILT) && from >= 0 && from < graph->nbnode && to >= 0 &&
        to < graph->nbnode && graph->node[from].nbway == graph->nbnode && graph->node[from].way &&
        graph->node[from].way[to].next >= 0)
        row = &graph->node[from].way[to];
    if (next) *next = row ? row->next : -1;
    if (radius) *radius = row ? row->radius : 0.0f;
    if (distance) *distance = row ? row->distance : 0.0f;
    return row ? 0 : -1;
}

int32_t zu_pathfind_findnode3d(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask,
                               float* radius, float* distance)
{
    return search(graph, world, x, y, z, mask, false, radius, distance);
}

int32_t zu_pathfind_findnode2d(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask,
                               float* radius, float* distance)
{
    return search(graph, world, x, y, z, mask, true, radius, distance);
}

void* zu_pathfind_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                       void* user, int32_t mode, float x, float y, float z)
{
    auto* g = static_cast<zu_tpathfind*>(user);
    if (!g || !outradius || !outx || !outy || !outz || !index) return nullptr;  // the exclude query: none
    if (mode == 0) {
        for (int32_t k = *index < 0 ? 0 : *index; k < g->nbnode; ++k) {
            const zu_tpathfindnode& node = g->node[k];
            const float e[3] = {std::fabs(node.posx - x) + node.radius, std::fabs(node.posy - y) + node.radius,
                                std::fabs(node.posz - z) + node.radius};
            if (e[0] <= *outx && e[1] <= *outy && e[2] <= *outz) {
                *index = k;
                *outx = e[0], *outy = e[1], *outz = e[2];
                *outradius = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
                return &g->node[k];
            }
        }
        return nullptr;
    }
    if (mode != 1 && mode != 2) return nullptr;
    if (*index < 0 || *index >= g->nbnode) return nullptr;
    zu_tpathfindnode& node = g->node[*index];
    if (mode == 1) {
        *outx = node.posx, *outy = node.posy, *outz = node.posz;
    } else {
        *outx = *outy = *outz = *outradius = node.radius;
    }
    return &node;
}

int32_t zu_pathfind_findnode3dcbk(void* item, void* user, float x, float y, float z, float, float, float,
                                  float sphere)
{
    auto* st = static_cast<zu_tpathfindfindnodecb*>(user);
    if (!st) return 0;
    if (!item) return st->node >= 0 && distancefrom(*st, x, y, z) - sphere > st->distance ? -1 : 0;
    const auto& node = *static_cast<const zu_tpathfindnode*>(item);
    const float d = distancefrom(*st, node.posx, node.posy, node.posz);
    if (st->node >= 0 && !(d < st->distance)) return 0;
    if (!visible(*st, node)) return 0;
    st->node = node.index;
    st->distance = d;
    return 0;
}

int32_t zu_pathfind_findnode2dcbk(void* item, void* user, float x, float y, float z, float, float, float,
                                  float sphere)
{
    auto* st = static_cast<zu_tpathfindfindnodecb*>(user);
    if (!st) return 0;
    // Every node's score is at least its squared distance: nothing in a cell
    // farther than the square root of the best score can score lower.
    if (!item) return st->node >= 0 && distancefrom(*st, x, y, z) - sphere > std::sqrt(st->score) ? -1 : 0;
    const auto& node = *static_cast<const zu_tpathfindnode*>(item);
    const float score = scorefrom(*st, node);
    if (st->node >= 0 && !(score < st->score)) return 0;
    if (!visible(*st, node)) return 0;
    st->node = node.index;
    st->score = score;
    st->distance = distancefrom(*st, node.posx, node.posy, node.posz);
    return 0;
}
