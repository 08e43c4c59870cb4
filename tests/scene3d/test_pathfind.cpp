// The graph record: a new graph, the accessors inside and outside the node
// list, names found whatever the case of A to Z, the release that calls the
// facade's callback, and a copy that lives on after its source.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pathfind_testutil.h"
#include "zu_pathfind.h"
#include "zu_testfixture.h"

using namespace chunkbytes;
namespace pft = pathfindtest;

namespace {

// Builds graphs from pft::file descriptions through the chunk reader, so the tests below work on
// loaded graphs as well as on one made by zu_pathfind_new. It does not keep track of them: each
// test frees what it gets.
class Pathfind : public ZuTest {
protected:
    // Turns the description into chunk bytes and has readfrom hand the loader a handle and a size.
    // The result can be null when the loader refuses the bytes, so callers assert on it before
    // use, and they own the graph.
    static zu_tpathfind* graphof(const pft::file& f)
    {
        return readfrom(pft::bytes(f), [](int32_t h, int32_t n) { return zu_pathfind_loadchunck(h, n, 0); });
    }
};

// Lives at file scope because the delete callback is a plain function that captures nothing. A
// test that checks the count must set it to 0 first, since other tests raise it too.
int s_pathfinddeleted = 0;
void countpathfinddelete(void* facade)
{
    // Counts just the calls that pass a facade, so a release that handed over null would leave the
    // count short and fail the test.
    if (facade) ++s_pathfinddeleted;
}

TEST_F(Pathfind, ANewGraphAndItsRelease)
{
    zu_tpathfind* g = zu_pathfind_new();
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(zu_pathfind_getname(g), "Pathfind");
    EXPECT_EQ(zu_pathfind_getnbnode(g), 0);
    EXPECT_EQ(zu_pathfind_getref(g), 0);
    EXPECT_EQ(zu_pathfind_getnamednode(g, "node0"), -1);
    // Any address will do as a facade: the graph hands it back and passes it to the callback,
    // which never reads through it.
    int facade = 0;
    zu_pathfind_setparentclass(g, &facade, countpathfinddelete);
    EXPECT_EQ(zu_pathfind_getparentclass(g), &facade);
    s_pathfinddeleted = 0;
    EXPECT_EQ(zu_pathfind_addref(g), 1);
    // The count starts at 0 and means extra holders. With one addref, the first free only lowers
    // it from 1 to 0 and the graph stays usable; the free that finds 0 releases it and calls the
    // callback once.
    zu_pathfind_free(g);  // one reference left
    EXPECT_EQ(s_pathfinddeleted, 0);
    EXPECT_EQ(zu_pathfind_getref(g), 0);
    zu_pathfind_free(g);
    EXPECT_EQ(s_pathfinddeleted, 1);
    // A null graph answers zeros.
    EXPECT_EQ(zu_pathfind_getname(nullptr), nullptr);
    EXPECT_EQ(zu_pathfind_getnamednode(nullptr, "a"), -1);
    EXPECT_EQ(zu_pathfind_copy(nullptr), nullptr);
    zu_pathfind_free(nullptr);
}

TEST_F(Pathfind, AccessorsInsideAndOutsideTheList)
{
    // Three nodes give a middle node with two links: slot 0 goes back to node 0 and slot 1 on to
    // node 2.
    zu_tpathfind* g = graphof(pft::line(3, false));
    ASSERT_NE(g, nullptr);
    zu_pathfind_setnodename(g, 1, "Door");
    zu_pathfind_setnodeid(g, 1, 42);
    zu_pathfind_setnodepos(g, 1, 1.5f, -2.0f, 3.0f);
    zu_pathfind_setnoderadius(g, 1, 64.0f);
    zu_pathfind_setnodesector(g, 1, 7);
    EXPECT_STREQ(zu_pathfind_getnodename(g, 1), "Door");
    EXPECT_EQ(zu_pathfind_getnodeid(g, 1), 42);
    float x = 0, y = 0, z = 0;
    zu_pathfind_getnodepos(g, 1, &x, &y, &z);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(zu_pathfind_getnoderadius(g, 1), 64.0f);
    EXPECT_EQ(zu_pathfind_getnodesector(g, 1), 7);
    EXPECT_EQ(zu_pathfind_getnodenblink(g, 1), 2);
    EXPECT_EQ(zu_pathfind_getnodelink(g, 1, 1), 2);
    EXPECT_EQ(zu_pathfind_getnodelinkradius(g, 1, 0), 30.0f);
    // A name longer than the buffer is cut to 511 characters.
    const std::string longname(700, 'n');
    zu_pathfind_setnodename(g, 2, longname.c_str());
    EXPECT_EQ(std::strlen(zu_pathfind_getnodename(g, 2)), 511u);
    // Outside the list: zeros, and setters change nothing.
    for (int32_t n : {-1, 3, 1000}) {
        SCOPED_TRACE(n);
        zu_pathfind_setnodeid(g, n, 9);
        zu_pathfind_setnodepos(g, n, 9, 9, 9);
        zu_pathfind_setnodename(g, n, "x");
        EXPECT_EQ(zu_pathfind_getnodename(g, n), nullptr);
        EXPECT_EQ(zu_pathfind_getnodeid(g, n), 0);
        // Starting from 5 shows that the getter really writes zeros; outputs left alone would add
        // up to 15.
        x = y = z = 5;
        zu_pathfind_getnodepos(g, n, &x, &y, &z);
        EXPECT_EQ(x + y + z, 0.0f);
        EXPECT_EQ(zu_pathfind_getnoderadius(g, n), 0.0f);
        EXPECT_EQ(zu_pathfind_getnodesector(g, n), 0);
        EXPECT_EQ(zu_pathfind_getnodenblink(g, n), 0);
    }
    // Node 1 has link slots 0 and 1, so 2 is the first slot past its links.
    for (int32_t k : {-1, 2}) {
        EXPECT_EQ(zu_pathfind_getnodelink(g, 1, k), 0);
        EXPECT_EQ(zu_pathfind_getnodelinkradius(g, 1, k), 0.0f);
    }
    // Node i is made with id 100 + i, so a setter that clamped -1 to the first row would show here
    // as 9.
    EXPECT_EQ(zu_pathfind_getnodeid(g, 0), 100);  // untouched
    zu_pathfind_free(g);
}

TEST_F(Pathfind, NamedNodesIgnoreTheCaseOfLetters)
{
    pft::file f = pft::line(3, false);
    f.rows[0].name = "Stair_A";
    f.rows[1].name = "stair_a";  // the first of equal names answers
    f.rows[2].name = "\xC9t\xC9";
    zu_tpathfind* g = graphof(f);
    ASSERT_NE(g, nullptr);
    // Only A to Z are folded. The byte C9 must match exactly, so asking with E9 fails although the
    // T between them matches in either case. A prefix, a trailing space and an empty name find
    // nothing.
    const struct {
        const char* asked;
        int32_t index;
    } cases[] = {{"STAIR_A", 0}, {"stair_a", 0}, {"Stair_", -1}, {"Stair_A ", -1}, {"\xC9T\xC9", 2},
                 {"\xE9t\xE9", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(zu_pathfind_getnamednode(g, c.asked), c.index) << c.asked;
    zu_pathfind_free(g);
}

TEST_F(Pathfind, ACopyOutlivesItsSource)
{
    zu_tpathfind* g = graphof(pft::line(5, true));
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->octree.nbnode, 0);
    int facade = 0;
    zu_pathfind_setparentclass(g, &facade, countpathfinddelete);
    // Raises the source's count to 1, so that the 0 expected of the copy shows that the count is
    // not copied.
    zu_pathfind_addref(g);
    g->flag |= 0x100;
    zu_tpathfind* c = zu_pathfind_copy(g);
    ASSERT_NE(c, nullptr);
    // With the count at 1 a single free would only lower it. Setting it to 0 makes the next call
    // release the source, and all checks after it run on the copy alone.
    g->ref = 0;
    zu_pathfind_free(g);
    EXPECT_EQ(zu_pathfind_getparentclass(c), nullptr);
    EXPECT_EQ(zu_pathfind_getref(c), 0);
    EXPECT_EQ(c->flag, ZU_PATHFIND_WAYBUILT | 0x100u);
    ASSERT_EQ(c->nbnode, 5);
    EXPECT_STREQ(c->node[4].name, "node4");
    EXPECT_EQ(c->node[2].nblink, 2);
    EXPECT_EQ(c->node[2].link[1].target, 3);
    ASSERT_EQ(c->node[0].nbway, 5);
    // From node 0 the first hop toward node 4 is its neighbour 1.
    EXPECT_EQ(c->node[0].way[4].next, 1);
    // The copy's octree holds the copy's own rows.
    int32_t items = 0;
    for (int32_t i = 0; i < c->octree.nbnode; ++i)
        for (int32_t k = 0; k < c->octree.node[i].nbinclude; ++k) {
            const zu_toctreecell& cell = c->octree.node[i].include[k];
            // A cell pointer copied as it stands would still point into the released source's
            // rows, so the copy has to bind each cell again to its own node of the same index.
            EXPECT_EQ(cell.pointer, &c->node[cell.index]);
            EXPECT_EQ(static_cast<zu_tpathfindnode*>(cell.pointer)->index, cell.index);
            ++items;
        }
    EXPECT_EQ(items, 5);
    zu_pathfind_free(c);
}

}  // namespace
