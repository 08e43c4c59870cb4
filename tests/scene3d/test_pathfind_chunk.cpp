// The PATH chunk: a graph comes back whole and its stored octree is bound to
// its own nodes; the older layouts read at their gates; ways that could send
// a query round in circles are dropped with bit 0, and so is an octree whose
// items are not the nodes; damaged files are refused with their console
// line and nothing left open.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "pathfind_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_octree_edit.h"
#include "zu_pathfind.h"
#include "zu_testfixture.h"

using namespace chunkbytes;
namespace pft = pathfindtest;

namespace {

// Keeps each graph that goes through keep() or read() until TearDown, so a test may stop at a
// failed ASSERT without leaking. Tests must not free such a graph themselves, or it would be
// released twice.
class PathfindChunk : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tpathfind* g : graphs) {
            // zu_pathfind_free releases only when the count is 0, so clearing it makes one call
            // enough whatever the test left there.
            g->ref = 0;
            zu_pathfind_free(g);
        }
        graphs.clear();
        // Comes last, so the graphs are gone before the base fixture takes down its own state.
        ZuTest::TearDown();
    }
    zu_tpathfind* keep(zu_tpathfind* g)
    {
        // Null passes through unrecorded, because TearDown writes to the ref of each entry. Tests
        // of refused files can therefore use read() as well.
        if (g) graphs.push_back(g);
        return g;
    }
    zu_tpathfind* read(const Bytes& b)
    {
        return keep(readfrom(b, [](int32_t h, int32_t n) { return zu_pathfind_loadchunck(h, n, 0); }));
    }
    static Bytes save(zu_tpathfind* g)
    {
        // Takes null too: the writer then puts out an empty PATH.
        return written([&](int32_t h) { zu_pathfind_savechunck(g, h); });
    }
    // Whether the way builder of this build fills the tables.
    bool buildsways()
    {
        // The probe graph has links but no ways, so the bit can be set afterwards only if the
        // builder did its work. read() keeps the graph, so the early return leaks nothing.
        zu_tpathfind* g = read(pft::bytes(pft::line(3, false)));
        if (!g) return false;
        zu_pathfind_buildway(g);
        return (g->flag & ZU_PATHFIND_WAYBUILT) != 0;
    }
    std::vector<zu_tpathfind*> graphs;
};

// Every item of the octree is a node row of the graph, with its own index,
// and every node is there once (an empty octree holds none).
void expectpathfindbound(zu_tpathfind* g)
{
    if (g->octree.nbnode == 0) return;
    // One counter for each node: a missing node ends at 0 and a doubled one at 2, and both fail
    // the last loop.
    std::vector<int32_t> seen(size_t(g->nbnode), 0);
    for (int32_t i = 0; i < g->octree.nbnode; ++i)
        for (int32_t k = 0; k < g->octree.node[i].nbinclude; ++k) {
            const zu_toctreecell& c = g->octree.node[i].include[k];
            // The range is asserted before the index is used on the node rows and on seen. A
            // failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_GE(c.index, 0);
            ASSERT_LT(c.index, g->nbnode);
            EXPECT_EQ(c.pointer, &g->node[c.index]);
            ++seen[size_t(c.index)];
        }
    for (int32_t n : seen) EXPECT_EQ(n, 1);
}

// Compares a graph with what pft::line describes for n nodes: a chain in which each node links to
// its neighbours, with values worked out from the index. The ways are checked only for their count
// when none are expected.
void expectpathfindline(zu_tpathfind* g, int32_t n, bool ways)
{
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->nbnode, n);
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        const zu_tpathfindnode& r = g->node[i];
        EXPECT_STREQ(r.name, ("node" + std::to_string(i)).c_str());
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.id, 100 + i);
        EXPECT_EQ(r.posx, 100.0f * float(i));
        EXPECT_EQ(r.posy, 5.0f);
        EXPECT_EQ(r.posz, -float(i));
        EXPECT_EQ(r.radius, 20.0f + float(i));
        EXPECT_EQ(r.sector, i % 2);
        // The end nodes have one link, those between have two, and a single node has none.
        // Asserting the count first keeps the link reads below inside the array.
        ASSERT_EQ(r.nblink, (i > 0) + (i + 1 < n));
        if (i > 0) {
            EXPECT_EQ(r.link[0].target, i - 1);
        }
        if (i + 1 < n) {
            // The link to the next node is stored last, so nblink - 1 finds it both on node 0,
            // where it is the only one, and on the middle nodes.
            EXPECT_EQ(r.link[r.nblink - 1].radius, 40.0f);
        }
        ASSERT_EQ(r.nbway, ways ? n : 0);
        for (int32_t t = 0; t < r.nbway; ++t) {
            // The first hop on a chain is the neighbour on the target's side, and -1 stands for
            // the node itself. For node 1 of 4 the row reads 0, -1, 2, 2.
            EXPECT_EQ(r.way[t].next, t == i ? -1 : (t < i ? i - 1 : i + 1));
            EXPECT_EQ(r.way[t].radius, 1.0f);
        }
    }
}

TEST_F(PathfindChunk, AGraphComesBackWholeWithItsOctreeBound)
{
    for (bool ways : {true, false}) {
        SCOPED_TRACE(ways ? "ways built" : "no ways");
        zu_tpathfind* g = read(pft::bytes(pft::line(4, ways)));
        expectpathfindline(g, 4, ways);
        EXPECT_STREQ(g->name, "graph");
        EXPECT_EQ(g->flag, ways ? ZU_PATHFIND_WAYBUILT : 0u);
        // The line without ways is stored without an octree, so the binding check that follows
        // returns at once for it.
        EXPECT_EQ(g->octree.nbnode > 0, ways);
        expectpathfindbound(g);
        // Written and read again: the same graph, other bits of the flag kept.
        g->flag |= 0x50;
        zu_pathfind_setname(g, "Hall graph");
        zu_tpathfind* again = read(save(g));
        expectpathfindline(again, 4, ways);
        EXPECT_STREQ(again->name, "Hall graph");
        EXPECT_EQ(again->flag, (ways ? ZU_PATHFIND_WAYBUILT : 0u) | 0x50);
        EXPECT_EQ(again->octree.nbnode, g->octree.nbnode);
        expectpathfindbound(again);
        // Both reads and the write must have closed each chunk they opened.
        EXPECT_EQ(openchunks(), 0);
    }
    // An empty graph, and a null one written as an empty PATH (no VERS: null).
    zu_tpathfind* empty = read(save(keep(zu_pathfind_new())));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->nbnode, 0);
    EXPECT_STREQ(empty->name, "Pathfind");
    const Bytes none = save(nullptr);
    EXPECT_EQ(none, chunk("PATH", {}));
    // An empty graph and no graph stay distinct on file: the first comes back as a graph with 0
    // nodes, the second as null.
    EXPECT_EQ(read(none), nullptr);
}

TEST_F(PathfindChunk, ARadiusBelowZeroReadsAs200)
{
    pft::file f = pft::line(3, false);
    // The test is strictly below zero: -1 and -0.5 become 200, while a radius of exactly 0 is kept
    // as stored.
    f.rows[0].radius = -1.0f;
    f.rows[1].radius = 0.0f;
    f.rows[2].radius = -0.5f;
    zu_tpathfind* g = read(pft::bytes(f));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->node[0].radius, 200.0f);
    EXPECT_EQ(g->node[1].radius, 0.0f);
    EXPECT_EQ(g->node[2].radius, 200.0f);
}

TEST_F(PathfindChunk, NameLayoutsAndIndicesAtEveryVersion)
{
    const std::string longname(600, 'q');
    // 2051 and 2052 stand on either side of the change in the node name's layout. Up to 2051 a
    // 600-character name comes back with 256 characters, from 2052 on with 511, the most the name
    // buffer holds.
    const struct {
        int32_t version;
        size_t kept;  // characters of the long node name kept
    } cases[] = {{2000, 256}, {2051, 256}, {2052, 511}, {6226, 511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        pft::file f = pft::line(3, false);
        f.version = c.version;
        f.graphname = longname;
        f.rows[1].name = longname;
        f.rows[2].name = "Gate";
        // The same wrong index on each row shows that the loader numbers rows by position and does
        // not trust the stored value.
        for (pft::node& r : f.rows) r.index = 77;  // stored from 258 on, renumbered anyway
        zu_tpathfind* g = read(pft::bytes(f));
        ASSERT_NE(g, nullptr);
        // The graph's own name keeps 511 characters at each of these versions; only the node names
        // have the shorter old layout.
        EXPECT_EQ(std::string(g->name), longname.substr(0, 511));
        EXPECT_EQ(std::string(g->node[1].name), longname.substr(0, c.kept));
        EXPECT_STREQ(g->node[2].name, "Gate");
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(g->node[i].index, i);
        // Node 2 comes after the long name, so a reader that took the wrong length for node 1
        // would be out of step here and get a wrong name, id or radius.
        EXPECT_EQ(g->node[2].id, 102);
        EXPECT_EQ(g->node[2].radius, 22.0f);
    }
    // Version 200: no index field, the ways without bit 0 kept as stored, no
    // octree.
    pft::file old = pft::line(3, true);
    old.version = 200;
    // With bit 0 clear the version 200 rows are read as they are; the next test leaves the bit set
    // and gets them rebuilt.
    old.flags = 0;
    old.otre.clear();
    zu_tpathfind* g = read(pft::bytes(old));
    expectpathfindline(g, 3, true);
    EXPECT_EQ(g->octree.nbnode, 0);
}

TEST_F(PathfindChunk, AVersion200GraphWithWaysIsRebuilt)
{
    pft::file f = pft::line(3, true);
    f.version = 200;
    f.otre.clear();
    // Node 0 would go straight to 2 although its only link is to 1, and node 1 would answer 2 even
    // for target 0. Rows kept from the file therefore cannot pass for rebuilt ones.
    for (pft::node& r : f.rows) r.ways.assign(3, 2);  // stale rows: all toward node 2
    f.rows[2].ways = {1, 1, -1};
    zu_tpathfind* g = read(pft::bytes(f));
    ASSERT_NE(g, nullptr);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(g->node[i].index, i);
    // The check on the indices holds in any build and comes first; the rest needs a builder that
    // fills the tables.
    if (!buildsways()) GTEST_SKIP() << "the way builder is not in this build";
    EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, ZU_PATHFIND_WAYBUILT);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(g->node[i].nbway, 3);
        for (int32_t t = 0; t < 3; ++t) EXPECT_EQ(g->node[i].way[t].next, t == i ? -1 : (t < i ? i - 1 : i + 1));
    }
    EXPECT_GT(g->octree.nbnode, 0);
    expectpathfindbound(g);
}

TEST_F(PathfindChunk, WaysThatCouldLoopAreDroppedWithTheBit)
{
    // Each case damages one thing in a sound line of 4 nodes. ways[t] is a node's first hop toward
    // node t, so a valid entry is -1 or 0 to 3, and following the entries for one target must come
    // to an end.
    const struct {
        const char* what;
        std::function<void(pft::file&)> damage;
        bool kept;
    } cases[] = {
        {"sound rows", [](pft::file&) {}, true},
        {"a node without rows", [](pft::file& f) { f.rows[1].ways.clear(); }, false},
        {"one row short", [](pft::file& f) { f.rows[1].ways.pop_back(); }, false},
        {"a next past the nodes", [](pft::file& f) { f.rows[0].ways[3] = 4; }, false},
        {"a next below -1", [](pft::file& f) { f.rows[0].ways[3] = -2; }, false},
        {"two nodes sending each other back", [](pft::file& f) { f.rows[2].ways[3] = 1; }, false},
        {"a node sending to itself", [](pft::file& f) { f.rows[1].ways[0] = 1; }, false},
        {"a three-node circle", [](pft::file& f) {
             // Toward node 3 the hops run 0 to 1, 1 to 2 and 2 back to 0. No two nodes point at
             // each other, so a check on pairs alone would miss this circle.
             f.rows[0].ways[3] = 1;
             f.rows[1].ways[3] = 2;
             f.rows[2].ways[3] = 0;
         }, false},
        {"a -1 on the way is an end", [](pft::file& f) { f.rows[1].ways[3] = -1; }, true},
        {"the octree missing a node", [](pft::file& f) { f.otre = pft::roototre({0, 1, 2}); }, false},
        {"the octree naming a node twice", [](pft::file& f) { f.otre = pft::roototre({0, 1, 2, 2, 3}); }, false},
        {"the octree naming a node past the list",
         [](pft::file& f) { f.otre = pft::roototre({0, 1, 2, 4}); }, false},
        {"the octree holding an item past the list",
         [](pft::file& f) { f.otre = pft::roototre({0, 1, 2, 3, 9}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pft::file f = pft::line(4, true);
        c.damage(f);
        zu_tpathfind* g = read(pft::bytes(f));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->nbnode, 4);
        // It is all or nothing: one bad row or octree item costs the bit, the ways of all four
        // nodes and the octree, yet the graph itself still loads.
        EXPECT_EQ(g->flag & ZU_PATHFIND_WAYBUILT, c.kept ? ZU_PATHFIND_WAYBUILT : 0u);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(g->node[i].nbway, c.kept ? 4 : 0);
        EXPECT_EQ(g->octree.nbnode > 0, c.kept);
        EXPECT_EQ(g->node[1].nblink, 2);  // the links stay
        expectpathfindbound(g);
        EXPECT_EQ(openchunks(), 0);
    }
    // No octree stored: the ways stay, the octree is empty.
    pft::file bare = pft::line(4, true);
    // A missing octree is not treated like a wrong one: here the bit and the ways survive, whereas
    // an octree that leaves out a node makes the loader drop them.
    bare.otre.clear();
    zu_tpathfind* b = read(pft::bytes(bare));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flag & ZU_PATHFIND_WAYBUILT, ZU_PATHFIND_WAYBUILT);
    EXPECT_EQ(b->node[3].nbway, 4);
    EXPECT_EQ(b->octree.nbnode, 0);
    // Without bit 0, rows that could loop go as well.
    pft::file f = pft::line(3, true);
    f.flags = 0;
    // Node 0 names itself as the hop toward node 2, so a query following it would never leave node
    // 0.
    f.rows[0].ways[2] = 0;
    zu_tpathfind* g = read(pft::bytes(f));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->node[0].nbway, 0);
}

TEST_F(PathfindChunk, DamagedFilesAreRefusedWithTheirLine)
{
    const char* damaged = "zu_pathfind_loadchunck() error: [NODE] damaged in [PATH]!";
    // Each case changes one thing in a sound three-node file. The extreme counts matter because
    // INT32_MAX rows of several bytes do not fit in 32 bits, so a size check multiplying in that
    // width could wrap and let the count through.
    const struct {
        const char* what;
        std::function<void(pft::file&)> damage;
        const char* line;  // null: refused without a line
    } cases[] = {
        {"no PATH", [](pft::file& f) { f.path = false; }, "zu_pathfind_loadchunck() error: [PATH] not found!"},
        {"no VERS", [](pft::file& f) { f.vers = false; }, nullptr},
        {"no NAME", [](pft::file& f) { f.name = false; }, nullptr},
        {"no NODE", [](pft::file& f) { f.nodes = false; },
         "zu_pathfind_loadchunck() error: [NODE] not found in [PATH]!"},
        {"more nodes than bytes", [](pft::file& f) { f.nodecount = 4; }, damaged},
        {"a huge node count", [](pft::file& f) { f.nodecount = INT32_MAX; }, damaged},
        {"a negative node count", [](pft::file& f) { f.nodecount = -5; }, damaged},
        {"more links than bytes", [](pft::file& f) { f.rows[2].linkcount = 100; }, damaged},
        {"a negative link count", [](pft::file& f) { f.rows[0].linkcount = INT32_MIN; }, damaged},
        {"a link past the nodes", [](pft::file& f) { f.rows[0].links[0].first = 3; }, damaged},
        {"a negative link target", [](pft::file& f) { f.rows[1].links[0].first = -1; }, damaged},
        {"more ways than bytes", [](pft::file& f) { f.rows[2].waycount = 4; }, damaged},
        {"a negative way count", [](pft::file& f) { f.rows[1].waycount = -3; }, damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ways are included so that the cases on way counts have rows to damage; nodes 0 to 2
        // make 3 the first link target out of range.
        pft::file f = pft::line(3, true);
        c.damage(f);
        // Cleared for each case, so a line printed by an earlier one can neither satisfy this
        // check nor spoil the cases that expect silence.
        host::debugClear();
        EXPECT_EQ(read(pft::bytes(f)), nullptr);
        if (c.line) EXPECT_TRUE(logged(c.line)) << ::testing::PrintToString(host::debugLines());
        else EXPECT_TRUE(host::debugLines().empty()) << ::testing::PrintToString(host::debugLines());
        // A refusal in the middle of a node must still close NODE and PATH on its way out.
        EXPECT_EQ(openchunks(), 0);
    }
}

TEST_F(PathfindChunk, FilesByName)
{
    zu_tpathfind* g = read(pft::bytes(pft::line(3, true)));
    ASSERT_NE(g, nullptr);
    zu_pathfind_save(g, "levels/hall.pth");
    // zu_pathfind_load is called directly here, so its result has to be handed to keep(); read()
    // does that by itself.
    zu_tpathfind* back = keep(zu_pathfind_load("levels/hall.pth"));
    expectpathfindline(back, 3, true);
    expectpathfindbound(back);
    // Saving again replaces the file whole.
    zu_tpathfind* small = read(pft::bytes(pft::line(1, false)));
    // The one-node graph is shorter than the three-node file it replaces, so this covers a save
    // over a longer file.
    zu_pathfind_save(small, "levels/hall.pth");
    zu_tpathfind* again = keep(zu_pathfind_load("levels/hall.pth"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->nbnode, 1);
    // A null graph writes an empty PATH, which does not read back.
    zu_pathfind_save(nullptr, "levels/none.pth");
    // Eight bytes are the bare chunk header with no content after it.
    EXPECT_EQ(zu_file_getsize("levels/none.pth"), 8);
    EXPECT_EQ(zu_pathfind_load("levels/none.pth"), nullptr);
    EXPECT_EQ(zu_pathfind_load("levels/missing.pth"), nullptr);
    EXPECT_EQ(zu_pathfind_load(nullptr), nullptr);
    // This file exists but holds no bytes, unlike missing.pth, which was never written, and
    // none.pth, which has a header.
    install("empty.pth", {});
    EXPECT_EQ(zu_pathfind_load("empty.pth"), nullptr);
    EXPECT_EQ(openchunks(), 0);
}

}  // namespace
