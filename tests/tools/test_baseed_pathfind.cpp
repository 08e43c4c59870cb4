// The level editor's path-finding graph tools without a dialog: insert,
// rename, save, load, delete, node delete, the link and unlink loops and the
// automatic tools, their lists and editors by queued answers.
#include "baseed_rig.h"
#include "zu_pathfind.h"

namespace baseedpathfindtest {

class BaseedPathfind : public baseedrig::BaseedRig {
protected:
    zu_tpathfind* graph(int32_t i) { return zu_base_getindexedpathfind(level, i); }
    // A graph of n nodes at x = 0, 100 ... in the level.
    zu_tpathfind* nodes(int32_t n)
    {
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
        std::vector<std::pair<int32_t, float>> out;
        for (int32_t k = 0; k < zu_pathfind_getnodenblink(g, n); ++k)
            out.emplace_back(zu_pathfind_getnodelink(g, n, k), zu_pathfind_getnodelinkradius(g, n, k));
        return out;
    }
};

TEST_F(BaseedPathfind, InsertRenameSaveLoadAndDelete)
{
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "nav");
    EXPECT_EQ(zu_baseed_pathfindinsert(level), 0);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // cancelled: an empty name
    EXPECT_EQ(zu_baseed_pathfindinsert(level), 1);
    ASSERT_EQ(zu_base_getnbpathfind(level), 2);
    EXPECT_STREQ(zu_pathfind_getname(graph(0)), "nav");
    EXPECT_STREQ(zu_pathfind_getname(graph(1)), "");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "walk");
    zu_baseed_pathfindrename(level, 1);
    EXPECT_STREQ(zu_pathfind_getname(graph(1)), "walk");
    zu_pathfind_insertnode(graph(1));
    pick(1);
    answer(ZU_WINBOX_DIALOG_FILE, 0, "walk.pfd");
    zu_baseed_pathfindsave(level, -1, "");
    zu_baseed_pathfindload(level, "walk.pfd");
    ASSERT_EQ(zu_base_getnbpathfind(level), 3);
    EXPECT_STREQ(zu_pathfind_getname(graph(2)), "walk");
    EXPECT_EQ(zu_pathfind_getnbnode(graph(2)), 1);
    pick(-1);
    zu_baseed_pathfinddelete(level, -1);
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
    zu_baseed_pathfinddeletenode(level, 0);
    ASSERT_EQ(zu_pathfind_getnbnode(g), 1);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 0), "node2");
}

TEST_F(BaseedPathfind, LinksAreMadeBothWaysASelfLinkIsRefusedAndAnExistingLinkKeepsItsRadius)
{
    zu_tpathfind* g = nodes(3);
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
    zu_baseed_pathfindunlinknode(level, 0);
    EXPECT_TRUE(links(g, 0).empty());
    EXPECT_TRUE(links(g, 1).empty());
    zu_baseed_pathfindunlinkall(level, 0);
    EXPECT_TRUE(links(g, 2).empty());
}

TEST_F(BaseedPathfind, TheAutomaticToolsRunWithTheirAnswersOrDefaults)
{
    zu_tpathfind* g = nodes(2);
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // "Link radius": 50
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // "Collision id": 1
    zu_baseed_pathfindautolink(level, 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    EXPECT_EQ(links(g, 0), (std::vector<std::pair<int32_t, float>>{{1, 50.0f}})) << "no world: a free passage";
    zu_baseed_pathfindbuildway(level, 0);
    int32_t next = -1;
    float radius = 0.0f;
    ASSERT_EQ(zu_pathfind_getnodeway(g, 0, 1, &next, &radius, nullptr), 0);
    EXPECT_EQ(next, 1);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "1");
    zu_baseed_pathfindtessellate(level, 0);
    zu_baseed_pathfindcleanup(level, 0);
    pick(-1);
    zu_baseed_pathfindbuildway(level, -1);
    EXPECT_GE(zu_pathfind_getnbnode(g), 2);
}

}  // namespace baseedpathfindtest
