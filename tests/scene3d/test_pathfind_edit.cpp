// Path-finding graph editing: inserting and deleting nodes (names, inherited
// radius and id, renumbered links), one-way links, splitting long links,
// removing crossing links and links through nodes, linking the nodes that
// see each other in a world, moving the graph and dropping it onto the floor.
//
// The world tests use two box rooms in a row along -z (world3d_testutil.h)
// with a floor slab in each (top at y = 5, y pointing down) and the wall
// between them at z = 0 in two pieces with a doorway of |x| < 2; floors and
// walls carry collision id 1.
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/host_debug.h"
#include "world3d_testutil.h"
#include "zu_pathfind.h"

namespace pathfindedittest {

using Links = std::set<std::pair<int32_t, int32_t>>;

struct Node {
    float x, y, z, radius;
};

class PathfindEditTest : public World3dRoomsTest {
protected:
    void TearDown() override
    {
        for (zu_tpathfind* g : graphs) zu_pathfind_free(g);
        graphs.clear();
        World3dRoomsTest::TearDown();
    }

    zu_tpathfind* graph(const std::vector<Node>& nodes = {}, const Links& links = {}, float radius = 10.0f)
    {
        zu_tpathfind* g = zu_pathfind_new();
        graphs.push_back(g);
        for (const Node& n : nodes) {
            zu_pathfind_insertnode(g);
            const int32_t i = g->nbnode - 1;
            zu_pathfind_setnodepos(g, i, n.x, n.y, n.z);
            zu_pathfind_setnoderadius(g, i, n.radius);
        }
        for (const auto& [from, to] : links) zu_pathfind_linknode(g, from, to, radius);
        return g;
    }

    static Links links(const zu_tpathfind* g)
    {
        Links all;
        for (int32_t i = 0; i < g->nbnode; ++i)
            for (int32_t k = 0; k < g->node[i].nblink; ++k) all.insert({i, g->node[i].link[k].target});
        return all;
    }

    static void expectindices(const zu_tpathfind* g)
    {
        for (int32_t i = 0; i < g->nbnode; ++i) EXPECT_EQ(g->node[i].index, i);
    }

    static bool printed(const std::string& text)
    {
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Two rooms with floors and the walled doorway between them.
    zu_tworld3d* walledrooms()
    {
        zu_tworld3d* w = zu_world3d_new("walled");
        w->currentsector = -1;
        for (int32_t i = 0; i < 2; ++i) {
            zu_tscn3d* s = zu_scn3d_new();
            const float z0 = -20.0f * static_cast<float>(i);
            using world3dtestutil::box;
            box(s, "sector_" + world3dtestutil::letter(i), 0, 0, z0 + 10, 10, 5, 10)->flag |= ZU_OBJ3D_HIDDEN;
            box(s, "floor", 0, 5.5f, z0 + 10, 10, 0.5f, 10)->collisionid = 1;
            box(s, "wallleft", -6, 0, 0, 4, 5, 0.5f)->collisionid = 1;
            box(s, "wallright", 6, 0, 0, 4, 5, 0.5f)->collisionid = 1;
            box(s, i == 0 ? "portal_ab" : "portal_ba", 0, 0, 0, 2, 5, 0.1f);
            zu_world3d_insertsector(w, s);
        }
        zu_world3d_insertoctree(w);
        world3dtestutil::addportal(w, 0, 1, world3dtestutil::objectindex(w->sector[0].scn3d, "portal_ab"));
        world3dtestutil::addportal(w, 1, 0, world3dtestutil::objectindex(w->sector[1].scn3d, "portal_ba"));
        worlds.push_back(w);
        return w;
    }

    std::vector<zu_tpathfind*> graphs;
};

TEST_F(PathfindEditTest, InsertedNodesTakeTheFirstFreeNameAndTheLastRadiusAndId)
{
    zu_tpathfind* g = graph();
    zu_pathfind_insertnode(g);
    ASSERT_EQ(g->nbnode, 1);
    EXPECT_STREQ(g->node[0].name, "node0");
    EXPECT_EQ(g->node[0].radius, 200.0f);
    EXPECT_EQ(g->node[0].id, 1);
    zu_pathfind_setnoderadius(g, 0, 35.0f);
    zu_pathfind_setnodeid(g, 0, 7);
    zu_pathfind_setnodepos(g, 0, 1, 2, 3);
    zu_pathfind_setnodesector(g, 0, 4);
    zu_pathfind_insertnode(g);
    zu_pathfind_insertnode(g);
    ASSERT_EQ(g->nbnode, 3);
    const zu_tpathfindnode& third = g->node[2];
    EXPECT_STREQ(third.name, "node2");
    EXPECT_EQ(third.radius, 35.0f);
    EXPECT_EQ(third.id, 7);
    EXPECT_EQ(third.posx, 0.0f);  // the rest of the row starts zeroed
    EXPECT_EQ(third.sector, 0);
    EXPECT_EQ(third.nblink, 0);
    expectindices(g);

    // The name of a deleted node is free again.
    zu_pathfind_deletenode(g, 0);
    zu_pathfind_insertnode(g);
    EXPECT_STREQ(g->node[2].name, "node0");

    // Names match without regard to letter case; only the written form of a
    // number takes it.
    zu_tpathfind* h = graph({{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}});
    zu_pathfind_setnodename(h, 0, "NODE0");
    zu_pathfind_setnodename(h, 1, "node02");
    zu_pathfind_setnodename(h, 2, "Node1");
    zu_pathfind_insertnode(h);
    EXPECT_STREQ(h->node[3].name, "node2");

    zu_pathfind_insertnode(nullptr);  // needs a graph: nothing happens
}

TEST_F(PathfindEditTest, DeletingANodeRenumbersTheLinksOfTheOthers)
{
    zu_tpathfind* g = graph({{0, 0, 0, 1}, {10, 0, 0, 2}, {20, 0, 0, 3}});
    zu_pathfind_linknode(g, 0, 1, 5.0f);
    zu_pathfind_linknode(g, 0, 2, 6.0f);
    zu_pathfind_linknode(g, 2, 1, 7.0f);
    zu_pathfind_linknode(g, 1, 0, 8.0f);
    zu_pathfind_linknode(g, 1, 1, 9.0f);
    for (int32_t bad : {-1, 3}) zu_pathfind_deletenode(g, bad);
    EXPECT_EQ(g->nbnode, 3);
    zu_pathfind_deletenode(g, 1);
    ASSERT_EQ(g->nbnode, 2);
    EXPECT_EQ(links(g), (Links{{0, 1}}));
    EXPECT_EQ(zu_pathfind_getnodelinkradius(g, 0, 0), 6.0f);  // the former link to node 2
    EXPECT_STREQ(g->node[1].name, "node2");
    EXPECT_EQ(g->node[1].radius, 3.0f);
    expectindices(g);
    zu_pathfind_deletenode(g, 0);
    zu_pathfind_deletenode(g, 0);
    EXPECT_EQ(g->nbnode, 0);
    EXPECT_EQ(g->node, nullptr);
    zu_pathfind_deletenode(nullptr, 0);
}

// A node moved drops the built ways and the node octree (their hops and
// boxes were worked out on the old position); the same position keeps them.
TEST_F(PathfindEditTest, AMovedNodeDropsTheWays)
{
    zu_tpathfind* g = graph({{0, 0, 0, 10}, {50, 0, 0, 10}, {100, 0, 0, 10}}, {{0, 1}, {1, 0}, {1, 2}, {2, 1}});
    zu_pathfind_buildway(g);
    ASSERT_NE(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
    zu_pathfind_setnodepos(g, 1, 50, 0, 0);
    EXPECT_NE(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
    int32_t next = -1;
    EXPECT_EQ(zu_pathfind_getnodeway(g, 0, 2, &next, nullptr, nullptr), 0);
    EXPECT_EQ(next, 1);
    zu_pathfind_setnodepos(g, 9, 1, 2, 3);  // no such node: nothing changes
    EXPECT_NE(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
    zu_pathfind_setnodepos(g, 1, 50, 0, 40);
    EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
    EXPECT_EQ(g->node[0].nbway, 0);
    EXPECT_NE(zu_pathfind_getnodeway(g, 0, 2, &next, nullptr, nullptr), 0);
    float x = 0, y = 0, z = 0;
    zu_pathfind_getnodepos(g, 1, &x, &y, &z);
    EXPECT_EQ(z, 40.0f);
    zu_pathfind_buildway(g);  // built again on the new position
    EXPECT_NE(g->flag & ZU_PATHFIND_WAYBUILT, 0u);
}

TEST_F(PathfindEditTest, LinksAreOneWayAndNeverTwice)
{
    zu_tpathfind* g = graph({{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}});
    zu_pathfind_linknode(g, 1, 1, 4.0f);  // a self link
    zu_pathfind_linknode(g, 0, 2, 5.0f);
    zu_pathfind_linknode(g, 0, 2, 6.0f);  // exists: the radius stays
    zu_pathfind_linknode(g, 0, 3, 1.0f);  // no such target
    zu_pathfind_linknode(g, -1, 0, 1.0f);
    EXPECT_EQ(links(g), (Links{{0, 2}, {1, 1}}));
    EXPECT_EQ(zu_pathfind_getnodelinkradius(g, 0, 0), 5.0f);
    zu_pathfind_unlinknode(g, 2, 0);  // the other way: not there
    zu_pathfind_unlinknode(g, 0, 7);
    EXPECT_EQ(links(g), (Links{{0, 2}, {1, 1}}));
    zu_pathfind_unlinknode(g, 1, 1);
    EXPECT_EQ(links(g), (Links{{0, 2}}));
    zu_pathfind_linknode(g, 2, 1, 1.0f);
    zu_pathfind_unlinkall(g);
    EXPECT_TRUE(links(g).empty());
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(g->node[i].link, nullptr);
    expectindices(g);
}

// ---------------------------------------------------------------- tessellate

struct Split {
    const char* name;
    std::vector<Node> nodes;
    Links before, after;
    int32_t nodecount;
};

TEST_F(PathfindEditTest, TessellateSplitsLinksLongerThanTheirNodes)
{
    // Radii 100: links longer than 800 are split, and one-way links down
    // from a higher node longer than 300, but not from the node just above.
    const std::vector<Split> cases = {
        {"two-way, 1000 long, radii 100", {{0, 0, 0, 100}, {1000, 0, 0, 100}}, {{0, 1}, {1, 0}},
         {{0, 2}, {2, 1}, {1, 2}, {2, 0}}, 3},
        {"two-way, radii 150: 1000 is below 1200", {{0, 0, 0, 150}, {1000, 0, 0, 150}}, {{0, 1}, {1, 0}},
         {{0, 1}, {1, 0}}, 2},
        {"one-way up, 1000 long", {{0, 0, 0, 100}, {1000, 0, 0, 100}}, {{0, 1}}, {{0, 2}, {2, 1}}, 3},
        {"one-way up, 700 long", {{0, 0, 0, 100}, {700, 0, 0, 100}}, {{0, 1}}, {{0, 1}}, 2},
        {"one-way down from 3 to 0, 1000 long",
         {{0, 0, 0, 100}, {0, 0, 5000, 100}, {0, 0, 9000, 100}, {1000, 0, 0, 100}},
         {{3, 0}},
         {{3, 4}, {4, 0}},
         5},
        {"one-way down from 3 to 0, 400 long", {{0, 0, 0, 100}, {0, 0, 5000, 100}, {0, 0, 9000, 100}, {400, 0, 0, 100}},
         {{3, 0}}, {{4, 0}, {3, 4}}, 5},
        {"one-way down from 1 to 0: not examined", {{0, 0, 0, 100}, {1000, 0, 0, 100}}, {{1, 0}}, {{1, 0}}, 2},
    };
    for (const Split& c : cases) {
        zu_tpathfind* g = graph(c.nodes, c.before, 25.0f);
        zu_pathfind_tessellate(g, nullptr, 1);
        EXPECT_EQ(g->nbnode, c.nodecount) << c.name;
        EXPECT_EQ(links(g), c.after) << c.name;
        expectindices(g);
    }
    EXPECT_TRUE(printed("Tesselating..."));
}

TEST_F(PathfindEditTest, TessellatedNodeTakesTheMidpointAndItsOwnersIdAndSector)
{
    zu_tpathfind* g = graph({{0, 0, 0, 100}, {1000, 200, 0, 120}});
    zu_pathfind_setnodeid(g, 0, 11);
    zu_pathfind_setnodesector(g, 0, 3);
    zu_pathfind_setnodeid(g, 1, 22);
    zu_pathfind_setnodesector(g, 1, 4);
    zu_pathfind_linknode(g, 0, 1, 30.0f);
    zu_pathfind_linknode(g, 1, 0, 40.0f);
    zu_pathfind_tessellate(g, nullptr, 1);  // no world, no floor: the height stays
    ASSERT_EQ(g->nbnode, 3);
    const zu_tpathfindnode& m = g->node[2];
    EXPECT_STREQ(m.name, "node2");
    EXPECT_EQ(m.id, 11);
    EXPECT_EQ(m.sector, 3);
    EXPECT_EQ(m.radius, 110.0f);
    EXPECT_EQ(m.posx, 500.0f);
    EXPECT_EQ(m.posy, 100.0f);
    // Each direction keeps its own passage radius.
    for (const auto& [from, to, radius] : std::vector<std::tuple<int32_t, int32_t, float>>{
             {0, 2, 30.0f}, {2, 1, 30.0f}, {1, 2, 40.0f}, {2, 0, 40.0f}}) {
        const int32_t n = zu_pathfind_getnodenblink(g, from);
        bool found = false;
        for (int32_t k = 0; k < n; ++k)
            if (zu_pathfind_getnodelink(g, from, k) == to) {
                found = true;
                EXPECT_EQ(zu_pathfind_getnodelinkradius(g, from, k), radius) << from << "->" << to;
            }
        EXPECT_TRUE(found) << from << "->" << to;
    }

    // A one-way link down from a higher node: the new node is that node's.
    zu_tpathfind* h = graph({{0, 0, 0, 1}, {0, 0, 0, 1}, {40, 0, 0, 1}});
    zu_pathfind_setnodeid(h, 2, 9);
    zu_pathfind_setnodesector(h, 2, 5);
    zu_pathfind_linknode(h, 2, 0, 1.0f);
    zu_pathfind_tessellate(h, nullptr, 1);
    ASSERT_EQ(h->nbnode, 4);
    EXPECT_EQ(h->node[3].id, 9);
    EXPECT_EQ(h->node[3].sector, 5);
}

TEST_F(PathfindEditTest, TessellatedNodeDropsOntoTheFloor)
{
    zu_tworld3d* w = walledrooms();
    zu_tpathfind* g = graph({{-8, 0, 10, 1}, {8, 0, 10, 1}}, {{0, 1}, {1, 0}});
    zu_pathfind_tessellate(g, w, 1);
    ASSERT_EQ(g->nbnode, 3);
    EXPECT_NEAR(g->node[2].posx, 0.0f, 1e-4f);
    EXPECT_NEAR(g->node[2].posy, 4.0f, 0.05f);  // the floor's top less the sweep's radius
    EXPECT_NEAR(g->node[2].posz, 10.0f, 1e-4f);
}

// ---------------------------------------------------------------- cleanup

TEST_F(PathfindEditTest, CleanupRemovesTheLongerOfTwoCrossingLinks)
{
    // An X: 0-1 is 1000 long, 2-3 800, crossing at the origin.
    const std::vector<Node> x = {{-500, 0, 0, 10}, {500, 0, 0, 10}, {0, 0, -400, 10}, {0, 0, 400, 10}};
    const Links both = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    zu_tpathfind* g = graph(x, both);
    zu_pathfind_cleanup(g);
    EXPECT_EQ(links(g), (Links{{2, 3}, {3, 2}}));
    EXPECT_TRUE(printed("Cleanup..."));

    // A node at the crossing serves both links; it sits 25 below them,
    // farther from either line than its radius, so neither passes through it.
    std::vector<Node> served = x;
    served.push_back({0, 25, 0, 20});
    zu_tpathfind* h = graph(served, both);
    zu_pathfind_cleanup(h);
    EXPECT_EQ(links(h), both);

    // Links that meet at a shared end do not cross.
    zu_tpathfind* v = graph({{0, 0, 0, 10}, {500, 0, 0, 10}, {0, 0, 500, 10}}, {{0, 1}, {0, 2}, {1, 0}, {2, 0}});
    zu_pathfind_cleanup(v);
    EXPECT_EQ(links(v).size(), 4u);
}

TEST_F(PathfindEditTest, CleanupReroutesALinkThroughANode)
{
    zu_tpathfind* g = graph({{0, 0, 0, 10}, {500, 5, 0, 10}, {1000, 0, 0, 10}}, {{0, 2}}, 7.0f);
    zu_pathfind_cleanup(g);
    EXPECT_EQ(links(g), (Links{{0, 1}, {1, 0}, {1, 2}, {2, 1}}));
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t k = 0; k < g->node[i].nblink; ++k) EXPECT_EQ(g->node[i].link[k].radius, 7.0f);
    expectindices(g);

    // Two nodes on one line: the link becomes a chain through both.
    zu_tpathfind* h = graph({{0, 0, 0, 10}, {300, 0, 0, 10}, {600, 0, 0, 10}, {900, 0, 0, 10}}, {{0, 3}, {3, 0}});
    zu_pathfind_cleanup(h);
    EXPECT_EQ(links(h), (Links{{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 2}}));
}

// ---------------------------------------------------------------- autolink

TEST_F(PathfindEditTest, AutolinkLinksThroughTheDoorwayButNotThroughTheWall)
{
    zu_tworld3d* w = walledrooms();
    // 0 and 1 face each other across the left wall, 2 and 3 across the
    // doorway; 0 and 2 share the first room, 1 and 3 the second.
    zu_tpathfind* g = graph({{-6, 3, 10, 1}, {-6, 3, -10, 1}, {0, 3, 10, 1}, {0, 3, -10, 1}});
    zu_pathfind_autolink(g, w, 0.5f, 1);
    EXPECT_EQ(links(g), (Links{{0, 2}, {2, 0}, {1, 3}, {3, 1}, {2, 3}, {3, 2}}));
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < g->node[i].nblink; ++k) EXPECT_EQ(g->node[i].link[k].radius, 0.5f);
    EXPECT_TRUE(printed("Pathfind autolink..."));

    // A mask that selects no wall lets every pair see each other.
    zu_tpathfind* h = graph({{-6, 3, 10, 1}, {-6, 3, -10, 1}});
    zu_pathfind_autolink(h, w, 0.5f, 2);
    EXPECT_EQ(links(h), (Links{{0, 1}, {1, 0}}));
}

TEST_F(PathfindEditTest, AutolinkSkipsPairsWithANodeOnTheLine)
{
    // Without a world only the nodes stand in the way: 1 lies on the line
    // from 0 to 2, 3 lies off every line by more than the radii.
    zu_tpathfind* g = graph({{0, 0, 0, 10}, {100, 0, 0, 10}, {200, 0, 0, 10}, {100, 0, 300, 10}});
    zu_pathfind_autolink(g, nullptr, 5.0f, 0);
    EXPECT_EQ(links(g),
              (Links{{0, 1}, {1, 0}, {1, 2}, {2, 1}, {0, 3}, {3, 0}, {1, 3}, {3, 1}, {2, 3}, {3, 2}}));
    zu_pathfind_autolink(nullptr, nullptr, 5.0f, 0);
    zu_tpathfind* one = graph({{0, 0, 0, 10}});
    zu_pathfind_autolink(one, nullptr, 5.0f, 0);
    EXPECT_TRUE(links(one).empty());
}

// ---------------------------------------------------------------- move, floor

TEST_F(PathfindEditTest, MoveAndFloorDropReachEveryNode)
{
    zu_tpathfind* g = graph({{0, 0, 10, 1}, {5, -2, 12, 2}, {100, 0, 10, 1}}, {{0, 1}});
    zu_pathfind_move(g, 1, 2, -3);
    EXPECT_EQ(g->node[0].posx, 1.0f);
    EXPECT_EQ(g->node[2].posx, 101.0f);  // the last node too
    EXPECT_EQ(g->node[2].posy, 2.0f);
    EXPECT_EQ(g->node[2].posz, 7.0f);
    zu_pathfind_move(g, -1, -2, 3);

    zu_tworld3d* w = walledrooms();
    zu_pathfind_recaletofloor(g, w, 1);
    EXPECT_NEAR(g->node[0].posy, 4.0f, 0.05f);
    EXPECT_NEAR(g->node[1].posy, 4.0f, 0.05f);
    EXPECT_EQ(g->node[2].posy, 0.0f);  // outside the rooms: no floor below, the height stays
    EXPECT_EQ(g->node[0].posx, 0.0f);
    EXPECT_EQ(g->node[1].posz, 12.0f);
    EXPECT_EQ(links(g), (Links{{0, 1}}));

    // A node just under the floor's top is lifted by its radius first.
    zu_tpathfind* h = graph({{0, 5.5f, 10, 2}});
    zu_pathfind_recaletofloor(h, w, 1);
    EXPECT_NEAR(h->node[0].posy, 4.0f, 0.05f);

    zu_pathfind_move(nullptr, 1, 1, 1);
    zu_pathfind_recaletofloor(nullptr, w, 1);
}

}  // namespace pathfindedittest
