// The level editor's path-finding graph tools without a dialog: insert,
// rename, save, load, delete, node delete, the link and unlink loops and the
// automatic tools, their lists and editors by queued answers.
#include "baseed_rig.h"
#include "zu_pathfind.h"

namespace baseedpathfindtest {

// Drives the graph tools mostly by queued list picks and editor texts. No dialog size is set up
// here; the tests of the node and graph dialogs each set their own.
class BaseedPathfind : public baseedrig::BaseedRig {
protected:
    zu_tpathfind* graph(int32_t i) { return zu_base_getindexedpathfind(level, i); }
    // A graph of n nodes at x = 0, 100 ... in the level.
    zu_tpathfind* nodes(int32_t n)
    {
        // Sets positions only, so name, radius and id stay as the insert made them, which the
        // tests check. The returned pointer is the graph in the level, and shows the tools'
        // changes.
        zu_tpathfind* g = zu_pathfind_new();
        zu_pathfind_setname(g, "nav");
        for (int32_t i = 0; i < n; ++i) {
            zu_pathfind_insertnode(g);
            zu_pathfind_setnodepos(g, i, 100.0f * float(i), 0.0f, 0.0f);
        }
        zu_base_insertpathfind(level, g);
        return g;
    }
    // The node's links as (target, radius).
    static std::vector<std::pair<int32_t, float>> links(zu_tpathfind* g, int32_t n)
    {
        // Keeps the graph's own link order, so comparing two vectors checks order and radius as
        // well as the targets. The unlink lists pick by this order.
        std::vector<std::pair<int32_t, float>> out;
        for (int32_t k = 0; k < zu_pathfind_getnodenblink(g, n); ++k)
            out.emplace_back(zu_pathfind_getnodelink(g, n, k), zu_pathfind_getnodelinkradius(g, n, k));
        return out;
    }
};

TEST_F(BaseedPathfind, InsertRenameSaveLoadAndDelete)
{
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "nav");
    // The tool returns the index of the new graph. A cancelled name doesn't stop the insert: the
    // next call still returns 1.
    EXPECT_EQ(zu_baseed_pathfindinsert(level), 0);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // cancelled: an empty name
    EXPECT_EQ(zu_baseed_pathfindinsert(level), 1);
    ASSERT_EQ(zu_base_getnbpathfind(level), 2);
    EXPECT_STREQ(zu_pathfind_getname(graph(0)), "nav");
    EXPECT_STREQ(zu_pathfind_getname(graph(1)), "");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "walk");
    zu_baseed_pathfindrename(level, 1);
    EXPECT_STREQ(zu_pathfind_getname(graph(1)), "walk");
    // One node gives the saved file something to recognise after the load.
    zu_pathfind_insertnode(graph(1));
    pick(1);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "walk.pfd");
    zu_baseed_pathfindsave(level, -1, "");
    // A load appends: the graph arrives at index 2 and graph 1, which was saved, remains.
    zu_baseed_pathfindload(level, "walk.pfd");
    ASSERT_EQ(zu_base_getnbpathfind(level), 3);
    EXPECT_STREQ(zu_pathfind_getname(graph(2)), "walk");
    EXPECT_EQ(zu_pathfind_getnbnode(graph(2)), 1);
    pick(-1);
    zu_baseed_pathfinddelete(level, -1);
    // The cancelled list before this removed nothing, so this delete takes the count from 3 to 2.
    zu_baseed_pathfinddelete(level, 0);
    EXPECT_EQ(zu_base_getnbpathfind(level), 2);
}

TEST_F(BaseedPathfind, NodesTakeTheLastNodesRadiusAndIdAndDeleteUntilCancelled)
{
    zu_tpathfind* g = nodes(3);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 0), "node0");
    EXPECT_EQ(zu_pathfind_getnoderadius(g, 0), 200.0f);
    EXPECT_EQ(zu_pathfind_getnodeid(g, 0), 1);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 1), "node1");
    pick(0);
    pick(0);
    pick(-1);
    // The list is rebuilt after each delete: the first pick removes node0, the second node1, which
    // is then entry 0. The survivor keeps the name node2 at index 0, so a name doesn't tell a
    // node's index.
    zu_baseed_pathfinddeletenode(level, 0);
    ASSERT_EQ(zu_pathfind_getnbnode(g), 1);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 0), "node2");
}

TEST_F(BaseedPathfind, LinksAreMadeBothWaysASelfLinkIsRefusedAndAnExistingLinkKeepsItsRadius)
{
    zu_tpathfind* g = nodes(3);
    // A one-way link made beforehand. When nodes 1 and 2 are linked with 70 later, the new
    // direction gets 70 and this one stays at 80.
    zu_pathfind_linknode(g, 2, 1, 80.0f);
    pick(0);
    pick(0);  // itself: refused, the lists come again
    pick(0);
    pick(1);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // "Link radius" cancelled: 50
    pick(1);
    pick(2);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "70");
    pick(-1);
    // The picks pair up as 0-0, 0-1 and 1-2, then a cancel. The refused pair takes no radius
    // answer; if it did, the cancelled one would go to it and 0-1 would get 70 instead of 50.
    zu_baseed_pathfindlinknode(level, 0);
    EXPECT_EQ(links(g, 0), (std::vector<std::pair<int32_t, float>>{{1, 50.0f}}));
    EXPECT_EQ(links(g, 1), (std::vector<std::pair<int32_t, float>>{{0, 50.0f}, {2, 70.0f}}));
    EXPECT_EQ(links(g, 2), (std::vector<std::pair<int32_t, float>>{{1, 80.0f}}));
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);

    // One way: node1's link to node2 (its second target) goes, node2's stays.
    pick(1);
    pick(1);
    pick(-1);
    zu_baseed_pathfindunlinksinglenode(level, 0);
    EXPECT_EQ(links(g, 1), (std::vector<std::pair<int32_t, float>>{{0, 50.0f}}));
    EXPECT_EQ(links(g, 2).size(), 1u);
    // Both ways: node0 and node1 are apart again.
    pick(0);
    pick(0);
    pick(-1);
    // The second pick is a position in node0's link list, where entry 0 is node1. Both 0 to 1 and
    // 1 to 0 go.
    zu_baseed_pathfindunlinknode(level, 0);
    EXPECT_TRUE(links(g, 0).empty());
    EXPECT_TRUE(links(g, 1).empty());
    // The one link left is the one-way 2 to 1.
    zu_baseed_pathfindunlinkall(level, 0);
    EXPECT_TRUE(links(g, 2).empty());
}

TEST_F(BaseedPathfind, TheAutomaticToolsRunWithTheirAnswersOrDefaults)
{
    zu_tpathfind* g = nodes(2);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // "Link radius": 50
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // "Collision id": 1
    // Both editors are cancelled, yet the tool runs with its defaults and links the nodes.
    zu_baseed_pathfindautolink(level, 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    EXPECT_EQ(links(g, 0), (std::vector<std::pair<int32_t, float>>{{1, 50.0f}})) << "no world: a free passage";
    zu_baseed_pathfindbuildway(level, 0);
    // Starts at -1, which is no node, so the 1 expected below must have been written by the
    // lookup.
    int32_t next = -1;
    float radius = 0.0f;
    // The ways are built from the links, so this comes after both tools. The result is 0 when a
    // way exists, and the next node towards node1 is node1 itself, a direct neighbour.
    ASSERT_EQ(zu_pathfind_getnodeway(g, 0, 1, &next, &radius, nullptr), 0);
    EXPECT_EQ(next, 1);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "1");
    zu_baseed_pathfindtessellate(level, 0);
    zu_baseed_pathfindcleanup(level, 0);
    pick(-1);
    zu_baseed_pathfindbuildway(level, -1);
    // Tessellation may add nodes, so this is a lower bound: at least as many nodes as at the start
    // must be left after the cleanup.
    EXPECT_GE(zu_pathfind_getnbnode(g), 2);
}

}  // namespace baseedpathfindtest

namespace baseedpathfindtest {

using baseedrig::Script;

TEST_F(BaseedPathfind, AnInsertedNodeIsNode0AtThePlacementPointAndItsDialogWritesBackOnClose)
{
    // An empty graph, so the inserted node has no earlier node to take its radius and id from and
    // gets 200 and 1.
    nodes(0);
    dialogw = 300;
    dialogh = 80;
    zu_baseed_setcursorpos(1, 2, 3);
    rec().cursorvalid = 1;
    Script s;
    close(s);
    // The insert opens the new node's dialog at once, which is why a closing script has to be
    // ready.
    run(s, [&] { zu_baseed_pathfindinsertnode(level, 0); });
    zu_tpathfind* g = graph(0);
    ASSERT_EQ(zu_pathfind_getnbnode(g), 1);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 0), "node0");
    EXPECT_EQ(zu_pathfind_getnoderadius(g, 0), 200.0f);
    EXPECT_EQ(zu_pathfind_getnodeid(g, 0), 1);
    float p[3];
    zu_pathfind_getnodepos(g, 0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({1.0f, 2.0f, 3.0f}));

    // Posx typed on (1.5, 2.5, 3.5) keeps the other fractions; the node's
    // own later changes give way to the dialog's name, radius and id.
    zu_pathfind_setnodepos(g, 0, 1.5f, 2.5f, 3.5f);
    // A second node, so that the dialog's link button has a target other than the node itself.
    zu_pathfind_insertnode(g);
    Script s2;
    typeint(s2, "Posx", 2, 32, 10, "5");
    typeint(s2, "Radius", 74, 20, 10, "300");
    // Starts a loop over the target list: entry 0 is refused, entry 1 asks for the radius and gets
    // 40, and the cancelled list returns to the dialog.
    button(s2, "Link", 270, 19);
    close(s2);
    pick(0);  // itself: refused, the list comes again
    pick(1);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "40");
    pick(-1);
    run(s2, [&] { zu_baseed_pathfindnodeproperty(level, 0, 0); });
    zu_pathfind_getnodepos(g, 0, &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({5.0f, 2.5f, 3.5f}));
    EXPECT_EQ(zu_pathfind_getnoderadius(g, 0), 300.0f);
    EXPECT_EQ(links(g, 0), (std::vector<std::pair<int32_t, float>>{{1, 40.0f}}));
    EXPECT_EQ(links(g, 1), (std::vector<std::pair<int32_t, float>>{{0, 40.0f}}));
    EXPECT_STREQ(zu_pathfind_getnodename(g, 0), "node0");
    EXPECT_EQ(zu_pathfind_getnodeid(g, 0), 1);
}

TEST_F(BaseedPathfind, TheGraphDialogMovesEveryNodeWithNode0OnTheCamera)
{
    zu_tpathfind* g = nodes(2);
    dialogw = 203;
    dialogh = 36;
    camera(1000.0f, -10.0f, 5.0f);
    Script s;
    // The whole graph shifts by the offset that brings node0 to the camera, so node1 goes from x =
    // 100 to 1100.
    button(s, "Goto camera", 24, 24);
    close(s);
    run(s, [&] { zu_baseed_pathfindproperty(level, 0); });
    float p[3];
    zu_pathfind_getnodepos(g, 1, &p[0], &p[1], &p[2]);
    EXPECT_EQ(std::vector<float>(p, p + 3), std::vector<float>({1100.0f, -10.0f, 5.0f}));
    // The level has one graph of two nodes, so graph 3 and node 2 are out of range. No script is
    // running, so both calls have to return without a dialog.
    zu_baseed_pathfindproperty(level, 3);
    zu_baseed_pathfindnodeproperty(level, 0, 2);
}

}  // namespace baseedpathfindtest
