// Node graphs: the record, its tables, deletion with renumbering,
// reachability, the pushes of the reference types and deep copies.
#include <string>
#include <vector>

#include "graph_sample.h"
#include "host/host_config.h"
#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_testfixture.h"

namespace {

class GraphTest : public ZuTest {};

using namespace graphsample;

// Shared by the tests that count destroyed bitmaps. Nothing resets it between tests, so a test
// sets it to 0 after its setup and just before the action whose releases it counts.
int32_t g_released = 0;
void countrelease(void*) { ++g_released; }

// A picture whose destruction counts into g_released.
zu_tbitmap* watched(const char* name, int32_t seed)
{
    zu_tbitmap* b = picture(name, seed);
    // The bitmap is passed as its own owner only to have something to register. countrelease
    // ignores its argument, so the counter tells how many bitmaps went, not which ones.
    zu_bitmap_setparentclass(b, b, countrelease);
    return b;
}

// The nodes get the indices 0 to n - 1 and have no links yet. The caller frees the graph.
zu_tgrapheditor* withnodes(int32_t n)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    for (int32_t i = 0; i < n; ++i) zu_grapheditor_insertnode(g);
    return g;
}

// Goes through the module's own insertion, so a target equal to from, or one outside the node
// table, makes no link and reports nothing. Tests that need such a target retarget an existing
// link afterwards.
void link(zu_tgrapheditor* g, int32_t from, int32_t to)
{
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, from), to);
}

// Lists the raw targets in link order, including those that name no node, so a test can check both
// the order and the stray values.
std::vector<int32_t> targets(zu_tgrapheditornode* node)
{
    std::vector<int32_t> t;
    for (int32_t i = 0; i < zu_grapheditor_nodegetnblink(node); ++i)
        t.push_back(zu_grapheditor_linkgettargetnode(zu_grapheditor_nodegetindexedlink(node, i)));
    return t;
}

}  // namespace

TEST_F(GraphTest, DefaultsOfTheGraphAndOfEveryElement)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    int32_t a = 0, r = 0, gr = 0, b = 0;
    zu_grapheditor_getbackgroundcolor(g, &a, &r, &gr, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, gr, b}), std::vector<int32_t>({255, 255, 255, 255}));
    EXPECT_EQ(zu_grapheditor_getbackgroundbitmap(g), -1);
    EXPECT_STREQ(zu_grapheditor_getname(g), "");
    EXPECT_EQ(zu_grapheditor_getref(g), 0);
    // The four getters share one signature, which lets a single loop over function pointers check
    // that every table starts empty.
    for (auto count : {zu_grapheditor_getnbref, zu_grapheditor_getnbnode, zu_grapheditor_getnbbitmap,
                       zu_grapheditor_getnbevent})
        EXPECT_EQ(count(g), 0);

    // Tiny nodes: one bit, the others kept.
    struct Case {
        int32_t set;
        int32_t tiny, sizex, sizey;
    };
    // Sets a bit that is not the tiny bit directly in the record, so the loop can show that the
    // setter leaves it alone.
    g->flags = 0x10;
    // The value 7 shows that any nonzero argument counts as 1. Were it stored as it stands, the
    // flags would become 0x17, and the masked check below would see 0x16 instead of 0x10. The last
    // case goes back to 0 to show that the normal sizes return.
    for (const Case& c : {Case{0, 0, 128, 32}, Case{1, 1, 4, 4}, Case{7, 1, 4, 4}, Case{0, 0, 128, 32}}) {
        zu_grapheditor_settinynode(g, c.set);
        EXPECT_EQ(zu_grapheditor_istinynode(g), c.tiny) << c.set;
        EXPECT_EQ(zu_grapheditor_getglobalnodesizex(g), c.sizex);
        EXPECT_EQ(zu_grapheditor_getglobalnodesizey(g), c.sizey);
        EXPECT_EQ(g->flags & ~1u, 0x10u);
    }

    zu_grapheditor_insertref(g);
    zu_grapheditor_insertnode(g);
    // A second node is needed because a link must lead to another node than its own.
    zu_grapheditor_insertnode(g);
    link(g, 0, 1);
    zu_grapheditor_insertevent(g);
    zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, 0);
    zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, 0);
    zu_tgrapheditorlink* l = zu_grapheditor_nodegetindexedlink(node, 0);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    const std::vector<int32_t> black = {0, 0, 0, 0}, pink = {255, 0, 128, 0};
    // Turns the four stored components into a vector, so one comparison covers them together and a
    // failure prints all four.
    auto colour = [](const int32_t* c) { return std::vector<int32_t>(c, c + 4); };
    EXPECT_EQ(colour(ref->color), black);
    EXPECT_EQ(colour(node->color), black);
    EXPECT_EQ(colour(l->color), pink);
    EXPECT_EQ(colour(e->color), pink);
    EXPECT_EQ(ref->bitmap, -1);
    EXPECT_EQ(node->bitmap, -1);
    EXPECT_EQ(e->bitmap, -1);
    EXPECT_EQ(l->target, 1);
    EXPECT_EQ(e->sizex, 8);
    EXPECT_EQ(e->sizey, 8);
    for (zu_tfield* f : {ref->field, node->field, l->field, e->field}) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(zu_field_getnbkey(f), 0);
    }
    // Null handles give no effect and 0.
    EXPECT_EQ(zu_grapheditor_getnbnode(nullptr), 0);
    EXPECT_EQ(zu_grapheditor_copy(nullptr), nullptr);
    EXPECT_EQ(zu_grapheditor_nodeisparent(g, nullptr, node), 0);
    zu_grapheditor_insertnode(nullptr);
    zu_grapheditor_free(nullptr);
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, TextsAreCutAt511Characters)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    const std::string longname(600, 'x');
    zu_grapheditor_setname(g, longname.c_str());
    EXPECT_EQ(std::string(zu_grapheditor_getname(g)), std::string(511, 'x'));
    // A null name is stored as the empty string and replaces the long name set before.
    zu_grapheditor_setname(g, nullptr);
    EXPECT_STREQ(zu_grapheditor_getname(g), "");
    zu_grapheditor_free(g);
}

// The count starts at 0 and a free at 0 destroys, so a graph with n addrefs takes n + 1 frees.
// With three addrefs the first three frees bring the count from 3 to 0, and the fourth destroys
// the graph.
TEST_F(GraphTest, FreeDestroysBelowZeroAndTellsTheOwnerLast)
{
    struct Case {
        int32_t addrefs;
        int32_t freesbefore;  // frees that leave it alive
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        zu_tgrapheditor* g = zu_grapheditor_new();
        // The bitmap is a witness: its release shows when the graph's contents are destroyed. The
        // counter is reset only after it is in place.
        zu_grapheditor_insertbitmap(g, watched("pic", 1));
        g_released = 0;
        int32_t told = 0;
        static int32_t* s_told;
        // The callback is a plain function pointer, so its lambda can capture nothing and reaches
        // the local counter through a static pointer. told is a new variable in each round, so the
        // pointer must be aimed again each time.
        s_told = &told;
        zu_grapheditor_setparentclass(g, g, [](void*) {
            // The contents are gone when the owner hears of it.
            EXPECT_EQ(g_released, 1);
            ++*s_told;
        });
        EXPECT_EQ(zu_grapheditor_getparentclass(g), g);
        for (int32_t i = 0; i < c.addrefs; ++i) zu_grapheditor_addref(g);
        EXPECT_EQ(zu_grapheditor_getref(g), c.addrefs);
        for (int32_t i = 0; i < c.freesbefore; ++i) {
            zu_grapheditor_free(g);
            EXPECT_EQ(told, 0);
        }
        // A count of 0 still means a living graph; only the next free destroys it.
        EXPECT_EQ(zu_grapheditor_getref(g), 0);
        zu_grapheditor_free(g);
        EXPECT_EQ(told, 1) << c.addrefs;
        EXPECT_EQ(g_released, 1);
    }
}

TEST_F(GraphTest, DeletingANodeDropsItsLinksAndRenumbersTheOthers)
{
    // 0 -> 1, 0 -> 2, 2 -> 1; deleting node 1 leaves 0 -> 1 (the old 2).
    zu_tgrapheditor* g = withnodes(3);
    zu_grapheditor_nodesetname(zu_grapheditor_getindexednode(g, 2), "third");
    link(g, 0, 1);
    link(g, 0, 2);
    link(g, 2, 1);
    // Links into slot 1 are dropped first, then targets above 1 go down by one: node 0 loses its
    // first link and its second changes from 2 to 1. In the other order the renumbered link would
    // look like a link to the deleted node and be lost too.
    zu_grapheditor_deletenode(g, 1);
    ASSERT_EQ(zu_grapheditor_getnbnode(g), 2);
    EXPECT_EQ(targets(zu_grapheditor_getindexednode(g, 0)), std::vector<int32_t>({1}));
    // The name shows that the old node 2, with its contents, has moved into slot 1.
    EXPECT_STREQ(zu_grapheditor_nodegetname(zu_grapheditor_getindexednode(g, 1)), "third");
    EXPECT_TRUE(targets(zu_grapheditor_getindexednode(g, 1)).empty());

    // Out of range: nothing.
    for (int32_t index : {-1, 2, 99}) {
        zu_grapheditor_deletenode(g, index);
        EXPECT_EQ(zu_grapheditor_getnbnode(g), 2);
    }
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, TargetsNamingNoNodeAreLeftAloneByDeletionAndSearch)
{
    zu_tgrapheditor* g = withnodes(4);
    link(g, 0, 1);
    link(g, 0, 2);
    link(g, 1, 3);
    zu_tgrapheditornode* n0 = zu_grapheditor_getindexednode(g, 0);
    // Stored without a test.
    zu_grapheditor_linksettargetnode(zu_grapheditor_nodegetindexedlink(n0, 0), 4);
    // With four nodes, 4 is the first index past the table and -3 lies below it. The setter takes
    // both, whereas link insertion would refuse them.
    zu_grapheditor_linksettargetnode(zu_grapheditor_nodegetindexedlink(n0, 1), -3);
    EXPECT_EQ(zu_grapheditor_linkgettargetnode(zu_grapheditor_nodegetindexedlink(n0, 0)), 4);
    // The only path from node 0 to node 3 ran through node 1. Retargeting the first link cut it,
    // and the search must skip the stray targets rather than index the table with them.
    EXPECT_EQ(zu_grapheditor_nodeisparent(g, n0, zu_grapheditor_getindexednode(g, 3)), 0);
    // Only targets that name a node are renumbered: the link from 1 to 3 becomes 1 to 2, while 4
    // stays 4 although it is greater than the deleted index.
    zu_grapheditor_deletenode(g, 2);
    // 4 and -3 name no node before or after: kept as they were.
    EXPECT_EQ(targets(zu_grapheditor_getindexednode(g, 0)), std::vector<int32_t>({4, -3}));
    EXPECT_EQ(targets(zu_grapheditor_getindexednode(g, 1)), std::vector<int32_t>({2}));
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, DeletingAndClearingBitmapsKeepEveryIndexValid)
{
    zu_tgrapheditor* g = withnodes(1);
    zu_grapheditor_insertref(g);
    zu_grapheditor_insertevent(g);
    for (int32_t i = 0; i < 3; ++i) zu_grapheditor_insertbitmap(g, watched(("pic" + std::to_string(i)).c_str(), i));
    zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, 0);
    zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, 0);
    zu_tgrapheditorevent* event = zu_grapheditor_getindexedevent(g, 0);
    // The four holders cover the three cases of deleting bitmap 1: the background and the
    // reference type name the deleted one, the node names a later one and the event an earlier
    // one.
    zu_grapheditor_setbackgroundbitmap(g, 1);
    zu_grapheditor_nodesetbitmap(g, node, 2);
    zu_grapheditor_refsetbitmap(g, ref, 1);
    zu_grapheditor_eventsetbitmap(g, event, 0);
    // Kept to show that deletion moves the same bitmap down a slot instead of making a new one.
    zu_tbitmap* last = zu_grapheditor_getindexedbitmap(g, 2);

    g_released = 0;
    // Holders of index 1 fall back to -1, the node's 2 becomes 1 because its bitmap moved down,
    // and the event's 0 stays.
    zu_grapheditor_deletebitmap(g, 1);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 2);
    EXPECT_EQ(zu_grapheditor_getindexedbitmap(g, 1), last);
    EXPECT_EQ(zu_grapheditor_getbackgroundbitmap(g), -1);
    EXPECT_EQ(zu_grapheditor_nodegetbitmap(node), 1);
    EXPECT_EQ(zu_grapheditor_refgetbitmap(ref), -1);
    EXPECT_EQ(zu_grapheditor_eventgetbitmap(event), 0);
    zu_grapheditor_deletebitmap(g, 5);
    EXPECT_EQ(g_released, 1);

    // The deletion left the background at -1, so it gets a valid index again; otherwise the check
    // after clearing the table would prove nothing for it.
    zu_grapheditor_setbackgroundbitmap(g, 0);
    zu_grapheditor_freebitmap(g);
    // The counter still holds the 1 from the deletion above, and clearing the table adds the two
    // bitmaps that were left.
    EXPECT_EQ(g_released, 3);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 0);
    for (int32_t index : {zu_grapheditor_getbackgroundbitmap(g), zu_grapheditor_nodegetbitmap(node),
                          zu_grapheditor_refgetbitmap(ref), zu_grapheditor_eventgetbitmap(event)})
        EXPECT_EQ(index, -1);
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, InsertingABitmapReplacesByNameAndKeepsOneAlreadyHeld)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertbitmap(g, watched("Rock", 0));
    zu_grapheditor_insertbitmap(g, watched("Moss", 1));
    zu_grapheditor_insertbitmap(g, watched("Water", 2));
    zu_grapheditor_insertevent(g);
    zu_grapheditor_eventsetbitmap(g, zu_grapheditor_getindexedevent(g, 0), 2);

    g_released = 0;
    // Names match without regard to case, so this one takes the slot of "Water". The old bitmap is
    // destroyed, and the table keeps its size and its indices.
    zu_tbitmap* fresh = watched("WATER", 9);
    zu_grapheditor_insertbitmap(g, fresh);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 3);
    EXPECT_EQ(zu_grapheditor_getindexedbitmap(g, 2), fresh);
    EXPECT_EQ(zu_grapheditor_getnamedbitmap(g, "water"), fresh);
    EXPECT_EQ(zu_grapheditor_getbitmapindex(g, fresh), 2);

    // The same bitmap again: left in place, its picture intact.
    zu_grapheditor_insertbitmap(g, fresh);
    // No release happens here. Treating the bitmap as a replacement for its own name would destroy
    // the very picture being inserted.
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 3);
    EXPECT_EQ(zu_bitmap_getrawpixel(zu_grapheditor_getindexedbitmap(g, 2), 1, 1), zu_bitmap_getrawpixel(fresh, 1, 1));
    EXPECT_EQ(zu_grapheditor_getnamedbitmap(g, "lava"), nullptr);
    zu_grapheditor_free(g);
    // The graph owns the bitmaps given to it: to the one replaced earlier, freeing adds the three
    // still in the table.
    EXPECT_EQ(g_released, 4);
}

TEST_F(GraphTest, LinksGoOnlyToAnotherNodeOfTheGraph)
{
    struct Case {
        int32_t from, to;
        bool made;
    };
    zu_tgrapheditor* g = withnodes(3);
    // Refused are a link to the node itself, a negative target and 3, the first index past a table
    // of three. The same link made twice is accepted twice, so duplicates are allowed.
    for (const Case& c : {Case{1, 1, false}, Case{1, -1, false}, Case{1, 3, false}, Case{1, 0, true},
                          Case{1, 0, true}, Case{0, 2, true}}) {
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, c.from);
        // Read anew for each case, because the links of earlier cases stay in the graph.
        const int32_t before = zu_grapheditor_nodegetnblink(node);
        link(g, c.from, c.to);
        EXPECT_EQ(zu_grapheditor_nodegetnblink(node), before + (c.made ? 1 : 0)) << c.from << " -> " << c.to;
    }
    // A node of the graph names its table slot; one of another graph does not.
    zu_tgrapheditor* other = withnodes(2);
    EXPECT_EQ(zu_grapheditor_getnodeindex(g, zu_grapheditor_getindexednode(g, 2)), 2);
    EXPECT_EQ(zu_grapheditor_getnodeindex(g, zu_grapheditor_getindexednode(g, 0)), 0);
    // A foreign node gives 0, the same answer as the graph's own node 0. A result of 0 therefore
    // doesn't prove that the node belongs to the graph.
    EXPECT_EQ(zu_grapheditor_getnodeindex(g, zu_grapheditor_getindexednode(other, 1)), 0);
    // The target 5 names no node in either graph, so the foreign node gains no link.
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(other, 0), 5);
    EXPECT_EQ(zu_grapheditor_nodegetnblink(zu_grapheditor_getindexednode(other, 0)), 0);
    zu_grapheditor_free(other);
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, ReachabilityFollowsLinksAroundACycle)
{
    // P -> Q -> R -> P, and S alone linking to P.
    zu_tgrapheditor* g = withnodes(4);
    link(g, 0, 1);
    link(g, 1, 2);
    link(g, 2, 0);
    link(g, 3, 0);
    struct Case {
        int32_t from, to, parent;
    };
    // A node is not its own parent, even on a cycle: 0 to 0 gives 0 although the links lead back
    // to it. Node 3 reaches 2 by way of 0 and 1, but no link leads into 3, so the reverse search
    // fails.
    for (const Case& c : {Case{0, 2, 1}, Case{2, 1, 1}, Case{0, 0, 0}, Case{1, 1, 0}, Case{0, 3, 0},
                          Case{3, 2, 1}, Case{2, 3, 0}}) {
        EXPECT_EQ(zu_grapheditor_nodeisparent(g, zu_grapheditor_getindexednode(g, c.from),
                                              zu_grapheditor_getindexednode(g, c.to)),
                  c.parent)
            << c.from << " -> " << c.to;
    }
    zu_grapheditor_free(g);
}

// A search past its first few hundred nodes goes on over a table of the
// links copied in one pass: random graphs of a few hundred to a few thousand
// nodes, with links naming no node, answer as a plain search over the same
// links, from nodes inside and outside the table.
TEST_F(GraphTest, LongSearchesAnswerAsAPlainSearch)
{
    // A fixed seed gives the same graphs on every run, so a failure can be repeated.
    uint32_t x = 7;
    // A linear congruential generator that relies on the defined wraparound of unsigned
    // arithmetic. The low eight bits are dropped because they repeat after short periods, which
    // would show in small remainders such as next() % 4.
    auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    for (int32_t round = 0; round < 12; ++round) {
        // Between 300 and 2299 nodes, to take searches past the size at which they switch to the
        // copied table.
        const int32_t n = 300 + int32_t(next() % 2000);
        zu_tgrapheditor* g = zu_grapheditor_new();
        void* data = nullptr;
        zu_array_createdebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), n, "test", __LINE__);
        // The array call hands the table back through a void pointer, so it must be stored in the
        // record by hand. Building it in one step avoids thousands of single insertions.
        g->nodes = static_cast<zu_tgrapheditornode*>(data);
        // Sparse graphs of long chains and a few shortcuts; now and then a
        // target outside the table.
        std::vector<std::vector<int32_t>> out(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t links = int32_t(next() % 3);
            for (int32_t l = 0; l < links; ++l) {
                // Three times out of four the target lies one to three nodes ahead, wrapping round
                // at the end, which makes the long chains. Otherwise it is any node of the table.
                const int32_t t = next() % 4 ? (i + 1 + int32_t(next() % 3)) % n : int32_t(next() % uint32_t(n));
                link(g, i, t);
                // A random target may be the node itself, which link refuses but this list keeps.
                // That does not change the answer, since plain marks a node as seen before it
                // reads its links.
                out[size_t(i)].push_back(t);
            }
            if (next() % 50 == 0) {
                link(g, i, 0);
                // One value past the end and one below zero; plain skips both by its range test.
                const int32_t wild = next() % 2 ? n + 5 : -2;
                zu_grapheditor_linksettargetnode(&g->nodes[i].links[g->nodes[i].nblink - 1], wild);
                out[size_t(i)].push_back(wild);
            }
        }
        // A depth-first search with its own stack over the recorded links. It serves as the
        // expected answer and shares no code with the module's search.
        auto plain = [&](int32_t from, int32_t to) {
            std::vector<uint8_t> seen(size_t(n), 0);
            std::vector<int32_t> todo{from};
            // Marking the start as seen makes a search from a node to itself return 0, even on a
            // cycle, as the module's does.
            seen[size_t(from)] = 1;
            while (!todo.empty()) {
                const int32_t at = todo.back();
                todo.pop_back();
                for (int32_t t : out[size_t(at)]) {
                    // The range tests must come first, since a stray target would index outside
                    // seen.
                    if (t < 0 || t >= n || seen[size_t(t)]) continue;
                    if (t == to) return 1;
                    seen[size_t(t)] = 1;
                    todo.push_back(t);
                }
            }
            return 0;
        };
        for (int32_t q = 0; q < 20; ++q) {
            const int32_t from = int32_t(next() % uint32_t(n)), to = int32_t(next() % uint32_t(n));
            EXPECT_EQ(zu_grapheditor_nodeisparent(g, &g->nodes[from], &g->nodes[to]), plain(from, to))
                << "round " << round << ": " << from << " -> " << to;
        }
        // A target that is no node of the table is reached by no search.
        zu_tgrapheditornode stranger{};
        EXPECT_EQ(zu_grapheditor_nodeisparent(g, &g->nodes[0], &stranger), 0);
        zu_grapheditor_free(g);
    }
}

// The search's index follows every change made through the module: random
// runs of link insertions, deletions, retargetings (to nodes and to indices
// naming none), node insertions and deletions, freed link tables, copies and
// a node table replaced whole, each followed by searches that answer as a
// plain search over the records, with the index checked against the records.
TEST_F(GraphTest, TheSearchIndexFollowsEveryEdit)
{
    // Unlike the search in the test above, this one reads the links from the graph's records on
    // every call, so it needs no second list kept in step with the edits.
    auto plain = [](zu_tgrapheditor* g, int32_t from, int32_t to) {
        const int32_t n = zu_grapheditor_getnbnode(g);
        std::vector<uint8_t> seen(size_t(n), 0);
        std::vector<int32_t> todo{from};
        seen[size_t(from)] = 1;
        while (!todo.empty()) {
            const int32_t at = todo.back();
            todo.pop_back();
            for (int32_t t : targets(zu_grapheditor_getindexednode(g, at))) {
                if (t < 0 || t >= n || seen[size_t(t)]) continue;
                if (t == to) return 1;
                seen[size_t(t)] = 1;
                todo.push_back(t);
            }
        }
        return 0;
    };
    for (const uint32_t seed : {3u, 17u, 29u, 101u}) {
        uint32_t x = seed;
        auto next = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
        zu_tgrapheditor* g = withnodes(40);
        for (int32_t step = 0; step < 600; ++step) {
            const int32_t n = zu_grapheditor_getnbnode(g);
            // The node is looked up afresh in every step, because an edit may move the table,
            // renumber the nodes or replace the whole graph.
            zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, int32_t(next() % uint32_t(n)));
            const int32_t nblink = zu_grapheditor_nodegetnblink(node);
            // Cases 0 to 6 are the rarer edits. The other five of the twelve values insert a link,
            // so the graph stays connected enough for searches to find something while other cases
            // remove links.
            switch (next() % 12) {
            case 0: zu_grapheditor_insertnode(g); break;
            case 1:
                // Deleting only above eight nodes keeps at least eight in the table, so the
                // remainders by n and m never divide by zero.
                if (n > 8) zu_grapheditor_deletenode(g, int32_t(next() % uint32_t(n)));
                break;
            case 2:
                if (nblink > 0) zu_grapheditor_nodedeletelink(node, int32_t(next() % uint32_t(nblink)));
                break;
            case 3:
                if (nblink > 0) {
                    // One time in eight the target names no node. A value such as n + 3 may come
                    // to name one after later insertions, and the index must then follow it, since
                    // plain tests targets against the current count.
                    const int32_t t = next() % 8 ? int32_t(next() % uint32_t(n)) : (next() % 2 ? n + 3 : -1);
                    // This call is given the link and no graph, as the two link removals are given
                    // only a node, yet the index must still match at the next search.
                    zu_grapheditor_linksettargetnode(zu_grapheditor_nodegetindexedlink(node, 0), t);
                }
                break;
            case 4:
                if (next() % 4 == 0) zu_grapheditor_nodefreelink(node);
                break;
            case 5:
                if (next() % 8 == 0) {
                    zu_tgrapheditor* copy = zu_grapheditor_copy(g);
                    // The copy carries on in place of its source, so the following searches depend
                    // on an index that is right for the copy. From here on node points into the
                    // freed graph and must not be used.
                    zu_grapheditor_free(g);
                    g = copy;
                }
                break;
            case 6:
                if (next() % 4 == 0) {
                    // A node added to the table directly, as a caller that
                    // builds the table at once does.
                    void* data = g->nodes;
                    // Passing the current count as the position appends the node at the end. The
                    // table may move, so its address is stored back. The graph's own insertion is
                    // not called, and the search has to cope with the changed count.
                    zu_array_insertcelldebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), g->nbnode,
                                             "test", __LINE__);
                    g->nodes = static_cast<zu_tgrapheditornode*>(data);
                }
                break;
            default: zu_grapheditor_nodeinsertlink(g, node, int32_t(next() % uint32_t(n))); break;
            }
            // The count is read again, since the edit may have added or removed a node.
            const int32_t m = zu_grapheditor_getnbnode(g);
            for (int32_t q = 0; q < 3; ++q) {
                const int32_t from = int32_t(next() % uint32_t(m)), to = int32_t(next() % uint32_t(m));
                // Stops at the first difference, as later steps would build on the same state; the
                // seed and the step printed are enough to replay it.
                ASSERT_EQ(zu_grapheditor_nodeisparent(g, &g->nodes[from], &g->nodes[to]), plain(g, from, to))
                    << "seed " << seed << " step " << step << ": " << from << " -> " << to;
                // A search leaves its index in the graph. Checking it against the records catches
                // an entry that is wrong but did not affect these three answers.
                ASSERT_NE(g->adjacency, nullptr);
                ASSERT_EQ(zu_grapheditor_checkadjacency(g), 1) << "seed " << seed << " step " << step;
            }
        }
        zu_grapheditor_free(g);
    }
}

TEST_F(GraphTest, ReachabilityAlongALongChainKeepsItsOwnStack)
{
    // A chain of 100,000 nodes: node i links to i + 1. The table is made at
    // once rather than node by node.
    constexpr int32_t kNodes = 100000;
    // Starts from the current settings so that only the arena size changes, and is put in place
    // before the graph is made. 768u << 20 is 768 MiB.
    host::Config config = host::config();
    config.arena1Size = 768u << 20;  // some 300 MiB of nodes, links and fields
    host::setConfig(config);
    zu_tgrapheditor* g = zu_grapheditor_new();
    void* data = nullptr;
    zu_array_createdebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), kNodes, "test", __LINE__);
    g->nodes = static_cast<zu_tgrapheditornode*>(data);
    // The last node gets no link, so the chain has 99,999 links and is open at its end.
    for (int32_t i = 0; i + 1 < kNodes; ++i) link(g, i, i + 1);
    zu_tgrapheditornode* first = zu_grapheditor_getindexednode(g, 0);
    zu_tgrapheditornode* last = zu_grapheditor_getindexednode(g, kNodes - 1);
    // The target is the last node of the chain, so the search must pass through every other node
    // first. A recursive search would nest about 100,000 calls here and could exhaust the call
    // stack.
    EXPECT_EQ(zu_grapheditor_nodeisparent(g, first, last), 1);
    EXPECT_EQ(zu_grapheditor_nodeisparent(g, last, first), 0);
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, BitmapSettersStoreClampOrIgnore)
{
    struct Case {
        int32_t nbbitmap, index;
        int32_t event, node;  // what each holds after, from -1
    };
    // With three bitmaps, 99 and 3 are clamped to 2 for the event, while the node, the reference
    // type and the background ignore them and stay at -1. A negative index leaves -1 in all four,
    // and so does 0 when there are no bitmaps.
    for (const Case& c : {Case{3, 99, 2, -1}, Case{3, -5, -1, -1}, Case{3, 1, 1, 1}, Case{3, 3, 2, -1},
                          Case{0, 0, -1, -1}, Case{3, -1, -1, -1}}) {
        zu_tgrapheditor* g = withnodes(1);
        zu_grapheditor_insertevent(g);
        zu_grapheditor_insertref(g);
        for (int32_t i = 0; i < c.nbbitmap; ++i) zu_grapheditor_insertbitmap(g, picture(std::to_string(i).c_str(), i));
        zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
        zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, 0);
        zu_tgrapheditorref* r = zu_grapheditor_getindexedref(g, 0);
        zu_grapheditor_eventsetbitmap(g, e, c.index);
        zu_grapheditor_nodesetbitmap(g, n, c.index);
        zu_grapheditor_refsetbitmap(g, r, c.index);
        zu_grapheditor_setbackgroundbitmap(g, c.index);
        EXPECT_EQ(zu_grapheditor_eventgetbitmap(e), c.event) << c.nbbitmap << " " << c.index;
        EXPECT_EQ(zu_grapheditor_nodegetbitmap(n), c.node) << c.nbbitmap << " " << c.index;
        EXPECT_EQ(zu_grapheditor_refgetbitmap(r), c.node);
        EXPECT_EQ(zu_grapheditor_getbackgroundbitmap(g), c.node);
        zu_grapheditor_free(g);
    }
}

TEST_F(GraphTest, OnlyTheEventColourIsClamped)
{
    zu_tgrapheditor* g = withnodes(2);
    zu_grapheditor_insertevent(g);
    zu_grapheditor_insertref(g);
    link(g, 0, 1);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, 0);
    zu_tgrapheditorlink* l = zu_grapheditor_nodegetindexedlink(n, 0);
    zu_tgrapheditorref* r = zu_grapheditor_getindexedref(g, 0);
    // The same four values go to all five setters, two of them outside 0 to 255, so the results
    // differ only by how each setter treats them.
    zu_grapheditor_eventsetcolor(e, 300, -4, 128, 255);
    zu_grapheditor_nodesetcolor(n, 300, -4, 128, 255);
    zu_grapheditor_linksetcolor(l, 300, -4, 128, 255);
    zu_grapheditor_refsetcolor(r, 300, -4, 128, 255);
    zu_grapheditor_setbackgroundcolor(g, 300, -4, 128, 255);
    struct Case {
        const char* what;
        // Has the signature of the background getter, which can then be used directly; the other
        // getters are wrapped to fit and ignore the graph.
        void (*get)(zu_tgrapheditor*, int32_t*, int32_t*, int32_t*, int32_t*);
        std::vector<int32_t> want;
    };
    // Lambdas that convert to function pointers cannot capture, but they can read static
    // variables. Plain assignments follow because a static initializer would run only once.
    static zu_tgrapheditorevent* s_e;
    static zu_tgrapheditornode* s_n;
    static zu_tgrapheditorlink* s_l;
    static zu_tgrapheditorref* s_r;
    s_e = e;
    s_n = n;
    s_l = l;
    s_r = r;
    // Only the event turns 300 into 255 and -4 into 0. Code that reads the other colours must
    // expect components outside 0 to 255.
    const std::vector<int32_t> clamped = {255, 0, 128, 255}, raw = {300, -4, 128, 255};
    const Case cases[] = {
        {"event", [](zu_tgrapheditor*, int32_t* a, int32_t* b, int32_t* c, int32_t* d) { zu_grapheditor_eventgetcolor(s_e, a, b, c, d); }, clamped},
        {"node", [](zu_tgrapheditor*, int32_t* a, int32_t* b, int32_t* c, int32_t* d) { zu_grapheditor_nodegetcolor(s_n, a, b, c, d); }, raw},
        {"link", [](zu_tgrapheditor*, int32_t* a, int32_t* b, int32_t* c, int32_t* d) { zu_grapheditor_linkgetcolor(s_l, a, b, c, d); }, raw},
        {"ref", [](zu_tgrapheditor*, int32_t* a, int32_t* b, int32_t* c, int32_t* d) { zu_grapheditor_refgetcolor(s_r, a, b, c, d); }, raw},
        {"background", zu_grapheditor_getbackgroundcolor, raw},
    };
    for (const Case& c : cases) {
        int32_t v[4] = {};
        c.get(g, &v[0], &v[1], &v[2], &v[3]);
        EXPECT_EQ(std::vector<int32_t>(v, v + 4), c.want) << c.what;
    }
    zu_grapheditor_free(g);
}

TEST_F(GraphTest, UpdateReferenceAlignsFieldsWithTheirType)
{
    // node lists the keys that the node and its link hold before the call, and want gives the keys
    // of both afterwards, in order, as "key=value;".
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> node;
        std::string want;
    };
    // The type holds a=1, b=2 with controls; type names compare without case.
    const Case cases[] = {
        // b and x go while a moves up, then b comes with the type's value.
        {"moved up", {{"b", "8"}, {"x", "9"}, {"a", "7"}}, "a=7;b=2;"},
        // Keys beyond the type's go.
        {"cut", {{"a", "7"}, {"b", "8"}, {"x", "1"}, {"y", "2"}, {"z", "3"}}, "a=7;b=8;"},
        {"filled", {}, "a=1;b=2;"},
    };
    for (const Case& c : cases) {
        zu_tgrapheditor* g = withnodes(2);
        zu_grapheditor_insertref(g);
        zu_tgrapheditorref* ref = zu_grapheditor_getindexedref(g, 0);
        zu_grapheditor_refsettype(ref, "Gate");
        zu_grapheditor_refsetcolor(ref, 1, 2, 3, 4);
        zu_grapheditor_insertbitmap(g, picture("p", 0));
        // Gives the type a bitmap and, above, a colour, so the test can see both reach the node
        // along with the keys.
        zu_grapheditor_refsetbitmap(g, ref, 0);
        zu_field_insertkey(ref->field, "a", "1", "");
        zu_field_insertkey(ref->field, "b", "2", "");
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, 0);
        // The spelling differs from the type's "Gate" only in case, and so does the link's below;
        // both must still find it.
        zu_grapheditor_nodesettype(node, "gATE");
        for (const auto& [k, v] : c.node) zu_field_insertkey(node->field, k, v, "");
        link(g, 0, 1);
        zu_tgrapheditorlink* l = zu_grapheditor_nodegetindexedlink(node, 0);
        // Links take their keys and colour from the same table of reference types as nodes do.
        zu_grapheditor_linksettype(l, "GATE");
        for (const auto& [k, v] : c.node) zu_field_insertkey(l->field, k, v, "");
        // A node of an unknown type is left alone.
        zu_tgrapheditornode* other = zu_grapheditor_getindexednode(g, 1);
        zu_grapheditor_nodesettype(other, "Wall");
        zu_field_insertkey(other->field, "q", "5", "");

        // Keys are aligned by position, so order matters. For "moved up", b and x are removed
        // until a stands first with its own 7; b is then missing and comes back with the type's 2,
        // and the node's 8 is lost. Values survive only for keys that did not have to be removed.
        zu_grapheditor_updatereference(g);
        EXPECT_EQ(keys(node->field), c.want) << c.name;
        EXPECT_EQ(keys(l->field), c.want) << c.name;
        EXPECT_EQ(std::vector<int32_t>(node->color, node->color + 4), std::vector<int32_t>({1, 2, 3, 4}));
        EXPECT_EQ(std::vector<int32_t>(l->color, l->color + 4), std::vector<int32_t>({1, 2, 3, 4}));
        EXPECT_EQ(node->bitmap, 0);
        EXPECT_EQ(keys(other->field), "q=5;");
        EXPECT_EQ(other->bitmap, -1);
        // A second call completes what the first left: the same keys.
        zu_grapheditor_updatereference(g);
        EXPECT_EQ(keys(node->field), c.want) << c.name;
        zu_grapheditor_free(g);
    }
}

TEST_F(GraphTest, ACopyOwnsItsOwnFieldsAndPictures)
{
    zu_tgrapheditor* g = everykind();
    static int32_t s_told = 0;
    // The initializer of a static runs once per process, so the counter is also reset by hand in
    // case the test is repeated.
    s_told = 0;
    zu_grapheditor_setparentclass(g, g, [](void*) { ++s_told; });
    // Raises the source's count to 1, which shows that the copy starts at 0 instead of taking the
    // count over. It also means that the source needs two frees at the end.
    zu_grapheditor_addref(g);
    zu_tgrapheditor* c = zu_grapheditor_copy(g);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(zu_grapheditor_getref(c), 0);
    EXPECT_EQ(zu_grapheditor_getparentclass(c), nullptr);
    expectequal(g, c);
    // Equal contents could still be shared. Different field pointers in the node, the link and the
    // event show that they are not.
    EXPECT_NE(c->nodes[0].field, g->nodes[0].field);
    EXPECT_NE(c->nodes[0].links[0].field, g->nodes[0].links[0].field);
    EXPECT_NE(zu_grapheditor_getindexedevent(c, 0)->field, zu_grapheditor_getindexedevent(g, 0)->field);
    zu_grapheditor_free(c);
    // The copy has no owner, so freeing it must not call the owner of the source.
    EXPECT_EQ(s_told, 0);
    // The source is intact: a second copy still equals it.
    zu_tgrapheditor* again = zu_grapheditor_copy(g);
    expectequal(g, again);
    zu_grapheditor_free(again);
    zu_grapheditor_free(g);
    // The free before this one only takes the count from 1 to 0; this one destroys the graph and
    // tells its owner.
    zu_grapheditor_free(g);
    EXPECT_EQ(s_told, 1);
}

TEST_F(GraphTest, TablesDeleteFreeAndFindByName)
{
    zu_tgrapheditor* g = everykind();
    // Lookups by name ignore case: the event found here as "Collapse" is stored as "collapse", and
    // the type found as "path" is stored as "Path".
    EXPECT_EQ(zu_grapheditor_getnamednode(g, "ROOM2"), zu_grapheditor_getindexednode(g, 2));
    EXPECT_EQ(zu_grapheditor_getnamedref(g, "path"), zu_grapheditor_getindexedref(g, 1));
    EXPECT_EQ(zu_grapheditor_getnamedevent(g, "Collapse"), zu_grapheditor_getindexedevent(g, 1));
    zu_tgrapheditornode* n0 = zu_grapheditor_getindexednode(g, 0);
    EXPECT_EQ(zu_grapheditor_nodegetnamedlink(n0, "TO2"), zu_grapheditor_nodegetindexedlink(n0, 1));
    EXPECT_EQ(zu_grapheditor_nodegetlinkindex(n0, zu_grapheditor_nodegetindexedlink(n0, 1)), 1);
    EXPECT_EQ(zu_grapheditor_geteventindex(g, zu_grapheditor_getindexedevent(g, 1)), 1);
    EXPECT_EQ(zu_grapheditor_getrefindex(g, zu_grapheditor_getindexedref(g, 1)), 1);
    // The graph has three nodes, so 3 is the first index past the end; an index outside the table
    // gives null.
    EXPECT_EQ(zu_grapheditor_getindexednode(g, 3), nullptr);
    EXPECT_EQ(zu_grapheditor_getindexedevent(g, -1), nullptr);

    zu_grapheditor_deleteevent(g, 0);
    ASSERT_EQ(zu_grapheditor_getnbevent(g), 1);
    // The second event has moved down into slot 0.
    EXPECT_STREQ(zu_grapheditor_eventgetname(zu_grapheditor_getindexedevent(g, 0)), "collapse");
    zu_grapheditor_deleteref(g, 0);
    ASSERT_EQ(zu_grapheditor_getnbref(g), 1);
    EXPECT_STREQ(zu_grapheditor_refgettype(zu_grapheditor_getindexedref(g, 0)), "Path");
    // The second link, to node 2, moves down and becomes the only one. n0 is still valid here,
    // because only events and reference types have been deleted so far.
    zu_grapheditor_nodedeletelink(n0, 0);
    EXPECT_EQ(targets(n0), std::vector<int32_t>({2}));
    zu_grapheditor_nodefreelink(n0);
    EXPECT_EQ(zu_grapheditor_nodegetnblink(n0), 0);
    zu_grapheditor_freeevent(g);
    zu_grapheditor_freeref(g);
    // Releases the node table, so n0 must not be used after this call.
    zu_grapheditor_freenode(g);
    EXPECT_EQ(zu_grapheditor_getnbevent(g), 0);
    EXPECT_EQ(zu_grapheditor_getnbref(g), 0);
    EXPECT_EQ(zu_grapheditor_getnbnode(g), 0);
    // The event table stays and takes new events.
    zu_grapheditor_insertevent(g);
    EXPECT_EQ(zu_grapheditor_getnbevent(g), 1);
    zu_grapheditor_free(g);
}
