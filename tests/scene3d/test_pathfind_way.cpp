// Path-finding graphs: the next-hop tables, the node octree and the node
// searches. Graphs are made by filling the record's rows directly; the wall
// cases use the box rooms of world3d_testutil.h (a crate low in the middle
// of room a blocks the sight line along z at x = 0, y = -3).
#include <cmath>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world3d_testutil.h"
#include "zu_array.h"
#include "zu_pathfind.h"
#include "zu_sys.h"

namespace pathfindwaytest {

struct Node {
    float x, y, z, radius;
};
struct Link {
    int32_t from, to;
    float radius;
};

zu_tpathfind* graph(const std::vector<Node>& nodes, const std::vector<Link>& links)
{
    zu_tpathfind* g = zu_pathfind_new();
    if (!nodes.empty())
        zu_array_createdebug(&g->nbnode, reinterpret_cast<void**>(&g->node), sizeof(zu_tpathfindnode),
                             int32_t(nodes.size()), "test", __LINE__);
    for (size_t i = 0; i < nodes.size(); ++i) {
        zu_tpathfindnode& n = g->node[i];
        n.index = int32_t(i);
        n.posx = nodes[i].x, n.posy = nodes[i].y, n.posz = nodes[i].z;
        n.radius = nodes[i].radius;
    }
    for (const Link& l : links) {
        zu_tpathfindlink row{l.to, l.radius};
        zu_tpathfindnode& n = g->node[l.from];
        zu_array_insertarraydebug(&n.nblink, reinterpret_cast<void**>(&n.link), sizeof row, n.nblink, 1, &row,
                                  "test", __LINE__);
    }
    return g;
}

int32_t next(zu_tpathfind* g, int32_t from, int32_t to)
{
    int32_t n = 0;
    float r = 0, d = 0;
    zu_pathfind_getnodeway(g, from, to, &n, &r, &d);
    return n;
}

// Follows the ways from s toward t: the hop count, or -1 when a row is
// missing or n hops do not arrive.
int32_t hops(zu_tpathfind* g, int32_t s, int32_t t)
{
    int32_t at = s;
    for (int32_t h = 0; h <= g->nbnode; ++h) {
        if (at == t) return h;
        at = next(g, at, t);
        if (at < 0) return -1;
    }
    return -1;
}

int32_t items(const zu_toctree& t)
{
    int32_t count = 0;
    for (int32_t i = 0; i < t.nbnode; ++i) count += t.node[i].nbinclude;
    return count;
}

class PathfindWayTest : public World3dRoomsTest {
protected:
    void TearDown() override
    {
        for (zu_tpathfind* g : graphs) zu_pathfind_free(g);
        graphs.clear();
        World3dRoomsTest::TearDown();
    }
    zu_tpathfind* make(const std::vector<Node>& nodes, const std::vector<Link>& links = {})
    {
        graphs.push_back(graph(nodes, links));
        return graphs.back();
    }
    std::vector<zu_tpathfind*> graphs;
};

struct WayCase {
    const char* name;
    std::vector<Node> nodes;
    std::vector<Link> links;
    std::vector<std::array<int32_t, 3>> rows;  // from, to, expected next
};

const WayCase kWays[] = {
    {"one-way pair", {{0, 0, 0, 1}, {3, 0, 4, 1}}, {{0, 1, 7}}, {{0, 1, 1}, {1, 0, -1}}},
    {"line of three",
     {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}},
     {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}},
     {{0, 2, 1}, {1, 2, 2}, {2, 0, 1}, {1, 0, 0}, {0, 1, 1}}},
    {"isolated node",
     {{0, 0, 0, 1}, {10, 0, 0, 1}, {5, 0, 5, 1}},
     {{0, 1, 1}, {1, 0, 1}},
     {{0, 1, 1}, {2, 0, -1}, {2, 1, -1}, {0, 2, -1}, {1, 2, -1}}},
    // Equal walks (8 long): with equal visit counts the node nearer the
    // target wins over the earlier link, and the first walk stays.
    {"tie: nearer node",
     {{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 0, 2, 1}, {4, 0, 4, 1}, {0, 0, 4, 1}},
     {{0, 2, 1}, {0, 1, 1}, {1, 3, 1}, {2, 4, 1}, {4, 3, 1}},
     {{0, 3, 1}}},
    // Equal walks and equal distances: the earlier link stays, either way round.
    {"tie: earlier link 1",
     {{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}},
     {{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, 1}},
     {{0, 3, 1}}},
    {"tie: earlier link 2",
     {{0, 0, 0, 1}, {4, 0, 0, 1}, {0, 0, 4, 1}, {4, 0, 4, 1}},
     {{0, 2, 1}, {0, 1, 1}, {1, 3, 1}, {2, 3, 1}},
     {{0, 3, 2}}},
};

TEST_F(PathfindWayTest, WaysOfSmallGraphs)
{
    for (const WayCase& c : kWays) {
        SCOPED_TRACE(c.name);
        for (int32_t seed : {1, 77, 4096}) {
            zu_sys_initrandom(seed);
            zu_tpathfind* g = make(c.nodes, c.links);
            zu_pathfind_buildway(g);
            EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, ZU_PATHFIND_WAYBUILT);
            for (const auto& r : c.rows) EXPECT_EQ(next(g, r[0], r[1]), r[2]) << r[0] << " -> " << r[1];
        }
    }
}

TEST_F(PathfindWayTest, RowContents)
{
    zu_tpathfind* g = make({{0, 0, 0, 1}, {3, 0, 4, 1}}, {{0, 1, 7}});
    int32_t n = 9;
    float r = 9, d = 9;
    // Not built yet: -1 even for linked neighbours.
    EXPECT_EQ(zu_pathfind_getnodeway(g, 0, 1, &n, &r, &d), -1);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(d, 0.0f);
    zu_pathfind_buildway(g);
    EXPECT_EQ(zu_pathfind_getnodeway(g, 0, 1, &n, &r, &d), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(r, 7.0f);
    EXPECT_EQ(d, 5.0f);
    EXPECT_EQ(g->node[0].nbway, 2);
    for (auto [from, to] : {std::pair{1, 0}, {0, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        n = 9, r = 9, d = 9;
        EXPECT_EQ(zu_pathfind_getnodeway(g, from, to, &n, &r, &d), -1) << from << " -> " << to;
        EXPECT_EQ(n, -1);
        EXPECT_EQ(r, 0.0f);
        EXPECT_EQ(d, 0.0f);
    }
    zu_pathfind_deleteway(g);
    EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
    EXPECT_EQ(g->node[0].nbway, 0);
    EXPECT_EQ(g->node[0].way, nullptr);
    EXPECT_EQ(zu_pathfind_getnodeway(g, 0, 1, &n, &r, &d), -1);
    // Null graphs and graphs without nodes are left alone.
    zu_pathfind_buildway(nullptr);
    zu_pathfind_deleteway(nullptr);
    EXPECT_EQ(zu_pathfind_getnodeway(nullptr, 0, 1, &n, nullptr, nullptr), -1);
    zu_tpathfind* empty = make({});
    zu_pathfind_buildway(empty);
    EXPECT_EQ(empty->flag, 0u);
}

TEST_F(PathfindWayTest, OneNodeHasOneRowAndNoOctree)
{
    zu_tpathfind* g = make({{5, 5, 5, 2}});
    g->node[0].index = 7;  // renumbered by the build
    zu_pathfind_buildway(g);
    EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, ZU_PATHFIND_WAYBUILT);
    EXPECT_EQ(g->node[0].index, 0);
    ASSERT_EQ(g->node[0].nbway, 1);
    EXPECT_EQ(g->node[0].way[0].next, -1);
    EXPECT_EQ(g->octree.nbnode, 0);
    float r = 0, d = 0;
    EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, 5, 5, 9, 0, &r, &d), 0);  // the scan
    EXPECT_EQ(r, 2.0f);
    EXPECT_EQ(d, 4.0f);
}

TEST_F(PathfindWayTest, InsertCallbackModes)
{
    zu_tpathfind* g = make({{1, 2, 3, 0.5f}, {10, 0, 0, 1}, {0, 0, 0, 4}});
    float x = 0, y = 0, z = 0, r = 0;
    int32_t i = 0;
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 1, 0, 0, 0), &g->node[0]);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    i = 2;
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 2, 0, 0, 0), &g->node[2]);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 4.0f);
    EXPECT_EQ(r, 4.0f);
    // Mode 0: the first node from *index on wholly inside the box.
    x = 3, y = 3, z = 4, i = 0;
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 0, 0, 0, 0), &g->node[0]);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
    EXPECT_EQ(z, 3.5f);
    EXPECT_FLOAT_EQ(r, std::sqrt(1.5f * 1.5f + 2.5f * 2.5f + 3.5f * 3.5f));
    x = 4, y = 4, z = 4, i = 1;  // node 1 lies outside, node 2 just fits
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 0, 0, 0, 0), &g->node[2]);
    EXPECT_EQ(i, 2);
    x = 3.9f, y = 4, z = 4, i = 1;
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 0, 0, 0, 0), nullptr);
    // The exclude query, other modes and rows outside the list: null.
    EXPECT_EQ(zu_pathfind_insertoctreecallback(nullptr, nullptr, nullptr, nullptr, &i, g, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 3, 0, 0, 0), nullptr);
    i = 3;
    EXPECT_EQ(zu_pathfind_insertoctreecallback(&x, &y, &z, &r, &i, g, 1, 0, 0, 0), nullptr);
}

// A node 100 away at the same height against one 60 straight above (y
// points down): the 3D search takes the one above, the 2D search weighs the
// vertical four times (14400 against 10000). Through the octree and the scan.
TEST_F(PathfindWayTest, FlatSearchWeighsTheVertical)
{
    for (bool built : {false, true}) {
        SCOPED_TRACE(built ? "octree" : "scan");
        zu_tpathfind* g = make({{100, 0, 0, 1}, {0, -60, 0, 1}, {300, 0, 300, 1}, {-300, 0, 300, 1}});
        if (built) {
            zu_pathfind_buildway(g);
            EXPECT_GT(g->octree.nbnode, 0);
        }
        float r = 0, d = 0;
        EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, 0, 0, 0, 0, &r, &d), 1);
        EXPECT_EQ(d, 60.0f);
        EXPECT_EQ(zu_pathfind_findnode2d(g, nullptr, 0, 0, 0, 0, &r, &d), 0);
        EXPECT_EQ(d, 100.0f);  // the true distance
        EXPECT_EQ(r, 1.0f);
    }
}

// The scan stops at the first node taken whose radius holds the point, even
// when a later node is nearer.
TEST_F(PathfindWayTest, ScanStopsInsideARadius)
{
    zu_tpathfind* g = make({{0, 0, 0, 10}, {2, 0, 0, 1}});
    float r = 0, d = 0;
    EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, 3, 0, 0, 0, &r, &d), 0);
    EXPECT_EQ(r, 10.0f);
    EXPECT_EQ(d, 3.0f);
    EXPECT_EQ(zu_pathfind_findnode2d(g, nullptr, 3, 0, 0, 0, &r, &d), 0);
    g->node[0].radius = 2;  // the point is outside it now: the scan goes on
    EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, 3, 0, 0, 0, &r, &d), 1);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(zu_pathfind_findnode2d(g, nullptr, 3, 0, 0, 0, &r, &d), 1);
}

TEST_F(PathfindWayTest, EmptyOrNullGraphsFindNothing)
{
    float r = 5, d = 5;
    EXPECT_EQ(zu_pathfind_findnode3d(nullptr, nullptr, 0, 0, 0, 0, &r, &d), -1);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(d, 0.0f);
    r = 5, d = 5;
    EXPECT_EQ(zu_pathfind_findnode2d(make({}), nullptr, 0, 0, 0, 0, &r, &d), -1);
    EXPECT_EQ(r, 0.0f);
    EXPECT_EQ(d, 0.0f);
}

// The crate of room a (x -1 .. 1, y -4 .. -2, z 9 .. 11) between the point
// and every node: -1 from both searches, with the octree and with the scan.
TEST_F(PathfindWayTest, AWallHidesEveryNode)
{
    zu_tworld3d* w = rooms(2);
    for (bool built : {false, true}) {
        SCOPED_TRACE(built ? "octree" : "scan");
        zu_tpathfind* g = make({{0, -3, 4, 0}, {0.5f, -2.5f, 6, 1}, {-0.5f, -3, 2, 0.5f}});
        if (built) {
            zu_pathfind_buildway(g);
            EXPECT_GT(g->octree.nbnode, 0);
        }
        float r = 5, d = 5;
        EXPECT_EQ(zu_pathfind_findnode3d(g, w, 0, -3, 16, 0, &r, &d), -1);
        EXPECT_EQ(r, 0.0f);
        EXPECT_EQ(d, 0.0f);
        EXPECT_EQ(zu_pathfind_findnode2d(g, w, 0, -3, 16, 0, &r, &d), -1);
        // Beside the crate the nearest node is seen; without a world every node is.
        EXPECT_EQ(zu_pathfind_findnode3d(g, w, 4, -3, 4, 0, &r, &d), 0);
        EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, 0, -3, 16, 0, &r, &d), 1);
        EXPECT_EQ(zu_pathfind_findnode2d(g, nullptr, 0, -3, 16, 0, &r, &d), 1);
    }
}

struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next()) / 16777216.0f; }
    int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
};

zu_tpathfind* randomgraph(Rng& rng, int32_t n, int32_t links)
{
    std::vector<Node> nodes;
    std::vector<Link> ls;
    for (int32_t i = 0; i < n; ++i)
        nodes.push_back({rng.uniform(-50, 50), rng.uniform(-10, 10), rng.uniform(-50, 50), rng.uniform(0, 3)});
    std::vector<std::vector<bool>> linked(static_cast<size_t>(n), std::vector<bool>(static_cast<size_t>(n)));
    for (int32_t k = 0; k < links; ++k) {
        const int32_t a = rng.below(n), b = rng.below(n);
        if (a == b || linked[size_t(a)][size_t(b)]) continue;
        linked[size_t(a)][size_t(b)] = true;
        ls.push_back({a, b, rng.uniform(0.5f, 4)});
        if (rng.below(3) != 0 && !linked[size_t(b)][size_t(a)]) {  // most links both ways
            linked[size_t(b)][size_t(a)] = true;
            ls.push_back({b, a, rng.uniform(0.5f, 4)});
        }
    }
    return graph(nodes, ls);
}

// Wherever a way row is filled, following the ways reaches its target within
// n hops; each row's first hop is one of the node's links with its radius
// and length; the octree indexes every node, and the searches through it
// answer the nearest node (lowest score) as a plain minimum over all nodes.
TEST_F(PathfindWayTest, SeededGraphsWaysArriveAndOctreeAnswersTheMinimum)
{
    int32_t octrees = 0;
    for (uint32_t seed : {3u, 17u, 256u, 9001u, 65537u, 123456u}) {
        SCOPED_TRACE(seed);
        Rng rng{seed};
        zu_sys_initrandom(int32_t(seed));
        const int32_t n = 2 + rng.below(24);
        graphs.push_back(randomgraph(rng, n, rng.below(3 * n)));
        zu_tpathfind* g = graphs.back();
        zu_pathfind_buildway(g);
        int32_t filled = 0;
        for (int32_t s = 0; s < n; ++s)
            for (int32_t t = 0; t < n; ++t) {
                int32_t nx = 0;
                float r = 0, d = 0;
                if (zu_pathfind_getnodeway(g, s, t, &nx, &r, &d) != 0) continue;
                ++filled;
                EXPECT_GE(hops(g, s, t), 1) << s << " -> " << t;
                bool islink = false;
                for (int32_t k = 0; k < g->node[s].nblink; ++k)
                    islink |= g->node[s].link[k].target == nx && g->node[s].link[k].radius == r;
                EXPECT_TRUE(islink) << s << " -> " << t;
                const zu_tpathfindnode &a = g->node[s], &b = g->node[nx];
                EXPECT_FLOAT_EQ(d, std::sqrt((a.posx - b.posx) * (a.posx - b.posx) +
                                             (a.posy - b.posy) * (a.posy - b.posy) +
                                             (a.posz - b.posz) * (a.posz - b.posz)));
            }
        // A direct link always yields a way.
        for (int32_t s = 0; s < n; ++s)
            for (int32_t k = 0; k < g->node[s].nblink; ++k) EXPECT_NE(next(g, s, g->node[s].link[k].target), -1);
        RecordProperty("filled", filled);
        if (g->octree.nbnode == 0) continue;  // the scan's early stop is not the minimum
        ++octrees;
        EXPECT_EQ(items(g->octree), n);
        for (int32_t q = 0; q < 40; ++q) {
            const float x = rng.uniform(-70, 70), y = rng.uniform(-20, 20), z = rng.uniform(-70, 70);
            int32_t near3 = -1, near2 = -1;
            float best3 = 0, best2 = 0;
            for (int32_t i = 0; i < n; ++i) {
                const zu_tpathfindnode& p = g->node[i];
                const float dx = p.posx - x, dy = p.posy - y, dz = p.posz - z;
                const float d3 = dx * dx + dy * dy + dz * dz, d2 = dx * dx + dz * dz + 4.0f * dy * dy;
                if (near3 < 0 || d3 < best3) near3 = i, best3 = d3;
                if (near2 < 0 || d2 < best2) near2 = i, best2 = d2;
            }
            float r = 0, d = 0;
            EXPECT_EQ(zu_pathfind_findnode3d(g, nullptr, x, y, z, 0, &r, &d), near3) << q;
            EXPECT_EQ(zu_pathfind_findnode2d(g, nullptr, x, y, z, 0, &r, &d), near2) << q;
        }
    }
    EXPECT_GE(octrees, 4);
}

}  // namespace pathfindwaytest
