// Scripts calling the graph twins: a new graph named, counted and released;
// the node twins on a graph made here, by-reference answers included; a null
// graph breaking the script with the module's name, except for the savers;
// a null world refused by tessellate only.
#include <string>

#include "twins_testutil.h"
#include "zu_array.h"
#include "zu_file.h"
#include "zu_pathfind.h"
#include "zu_str.h"

namespace {

// Small script classes are assembled with the builder, bound, run from one label, and judged by
// the script variables and graph fields they leave behind. A twin's answer arrives in a register,
// $a0 for an address, $d0 for an integer and $f0 for a float, and a mov straight after the call
// saves it before a later call can replace it. Graphs built in C++ enter through $a0 with runwith
// and are freed by the test once the class is gone. Variables are often preset to a value the twin
// must replace, so that a call which wrote nothing would be noticed.
class TwinsPathfind : public TwinTest {
protected:
    // Two nodes, "Door" at (1, 2, 3) of radius 50 linked to "yard" with a
    // passage of 25.
    static zu_tpathfind* twonodes()
    {
        zu_tpathfind* g = zu_pathfind_new();
        void* rows = nullptr;
        // The call receives the addresses of both the count and the row pointer, so nbnode and the
        // rows are set up together. It wants a void pointer, hence the local and the cast back
        // afterwards.
        zu_array_createdebug(&g->nbnode, &rows, sizeof(zu_tpathfindnode), 2, "test", __LINE__);
        g->node = static_cast<zu_tpathfindnode*>(rows);
        zu_str_copy(g->node[0].name, "Door");
        zu_str_copy(g->node[1].name, "yard");
        g->node[0].posx = 1, g->node[0].posy = 2, g->node[0].posz = 3, g->node[0].radius = 50;
        // The index matches the node's place in the array, which is also the number the link of
        // the first node names as its target.
        g->node[1].index = 1;
        void* links = nullptr;
        zu_array_createdebug(&g->node[0].nblink, &links, sizeof(zu_tpathfindlink), 1, "test", __LINE__);
        g->node[0].link = static_cast<zu_tpathfindlink*>(links);
        // The link goes one way, from node 0 to node 1. The script reads its two members back
        // separately: getnodelink must give 1 and getnodelinkradius 25.
        g->node[0].link[0] = {1, 25.0f};
        return g;
    }
};

TEST_F(TwinsPathfind, ANewGraphFromAScript)
{
    zu_kosbuilder b("Graph");
    b.dimvoid("g").dimvoid("name").dimint("nodes").dimint("ref").dimint("present");
    b.label("go");
    // The address in $a0 is copied to g at once, since the twins called next may put their own
    // answers there.
    b.op("callcfunction", {"zu_pathfind_new"}).op("mov", {"g", "$a0"});
    b.op("callcfunction", {"zu_pathfind_setname", "g", "string::Hall"});
    b.op("callcfunction", {"zu_pathfind_getname", "g"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_pathfind_getnbnode", "g"}).op("mov", {"nodes", "$d0"});
    // A new graph starts with no counted reference, so one addref must read back as 1. That is
    // also why two frees follow: the first gives the reference back and the second releases the
    // graph.
    b.op("callcfunction", {"zu_pathfind_addref", "g"});
    b.op("callcfunction", {"zu_pathfind_getref", "g"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_pathfind_getwaypresent", "g"}).op("mov", {"present", "$d0"});
    // Saving has to come before the two frees, because the file is what carries the graph's name
    // over to the load below.
    b.op("callcfunction", {"zu_pathfind_save", "g", "string::hall.pth"});
    b.op("callcfunction", {"zu_pathfind_free", "g"});
    b.op("callcfunction", {"zu_pathfind_free", "g"});
    // The loaded graph takes the place of the released one in g, so the address the test reads
    // after the run is a live graph.
    b.op("callcfunction", {"zu_pathfind_load", "string::hall.pth"}).op("mov", {"g", "$a0"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    // Checked first: several of the expected answers are zero and would say little if the script
    // had broken on the way.
    EXPECT_FALSE(refused("zu_pathfind")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "nodes"), 0);
    EXPECT_EQ(intof(k, "ref"), 1);
    EXPECT_EQ(intof(k, "present"), 0);
    auto* loaded = static_cast<zu_tpathfind*>(voidof(k, "g"));
    ASSERT_NE(loaded, nullptr);
    // The name set by the script has travelled through the file, so this covers setname, save and
    // load together.
    EXPECT_STREQ(zu_pathfind_getname(loaded), "Hall");
    // The script leaves the loaded graph alive, which makes the test responsible for releasing it.
    zu_pathfind_free(loaded);
    zu_kos_free(k);
}

TEST_F(TwinsPathfind, NodesAndAnswersByReference)
{
    zu_tpathfind* g = twonodes();
    zu_kosbuilder b("Nodes");
    b.dimvoid("g").dimvoid("none").dimint("named").dimint("missing").dimint("sector").dimint("links");
    b.dimint("target").dimint("id").dimint("way").dimint("next").dimint("found");
    b.dimfloat("x").dimfloat("y").dimfloat("z").dimfloat("ox").dimfloat("radius").dimfloat("passage");
    b.dimfloat("wr").dimfloat("wd").dimfloat("fr").dimfloat("fd").dimvoid("name");
    b.label("go").op("mov", {"g", "$a0"});
    // The node is called "Door", so finding index 0 with "DOOR" shows that the lookup ignores
    // case. The next call asks for a name no node has and must give -1.
    b.op("callcfunction", {"zu_pathfind_getnamednode", "g", "string::DOOR"}).op("mov", {"named", "$d0"});
    b.op("callcfunction", {"zu_pathfind_getnamednode", "g", "string::gate"}).op("mov", {"missing", "$d0"});
    b.op("callcfunction", {"zu_pathfind_setnodesector", "g", "1", "12"});
    b.op("callcfunction", {"zu_pathfind_getnodesector", "g", "1"}).op("mov", {"sector", "$d0"});
    // A negative id has to survive the trip through the script as a signed number.
    b.op("callcfunction", {"zu_pathfind_setnodeid", "g", "0", "-4"});
    b.op("callcfunction", {"zu_pathfind_getnodeid", "g", "0"}).op("mov", {"id", "$d0"});
    b.op("callcfunction", {"zu_pathfind_setnodename", "g", "1", "string::Yard2"});
    b.op("callcfunction", {"zu_pathfind_getnodename", "g", "1"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_pathfind_getnodepos", "g", "0", "x", "y", "z"});
    // Index 5 is outside a graph of two nodes. This must not count as a script error, and a single
    // variable can receive all three coordinates because the same value is expected in each.
    b.op("callcfunction", {"zu_pathfind_getnodepos", "g", "5", "ox", "ox", "ox"});
    b.op("callcfunction", {"zu_pathfind_setnoderadius", "g", "1", "7.5"});
    b.op("callcfunction", {"zu_pathfind_getnoderadius", "g", "1"}).op("mov", {"radius", "$f0"});
    b.op("callcfunction", {"zu_pathfind_getnodenblink", "g", "0"}).op("mov", {"links", "$d0"});
    b.op("callcfunction", {"zu_pathfind_getnodelink", "g", "0", "0"}).op("mov", {"target", "$d0"});
    b.op("callcfunction", {"zu_pathfind_getnodelinkradius", "g", "0", "0"}).op("mov", {"passage", "$f0"});
    b.op("callcfunction", {"zu_pathfind_setnodepos", "g", "1", "9", "8", "7"});
    // Neither 3 nor 5 is an answer expected below. When wr ends at 0 and next at -1, getnodeway
    // must have written both, even though it found no way.
    b.op("mov", {"wr", "3"}).op("mov", {"next", "5"});
    b.op("callcfunction", {"zu_pathfind_getnodeway", "g", "0", "1", "next", "wr", "wd"}).op("mov", {"way", "$d0"});
    // The variable none is passed as the world, here and to recaletofloor below. Both calls have
    // to accept it, which the check for no refusal after the run confirms.
    b.op("callcfunction", {"zu_pathfind_findnode3d", "g", "none", "1", "2", "3", "0", "fr", "fd"});
    b.op("mov", {"found", "$d0"});
    b.op("callcfunction", {"zu_pathfind_recaletofloor", "g", "none", "1.0", "0"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", g);
    EXPECT_FALSE(refused("zu_pathfind")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "named"), 0);
    EXPECT_EQ(intof(k, "missing"), -1);
    EXPECT_EQ(intof(k, "sector"), 12);
    EXPECT_EQ(intof(k, "id"), -4);
    // The script holds the name as an address, so it is compared while the graph still exists.
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "name")), "Yard2");
    EXPECT_EQ(floatof(k, "x"), 1.0f);
    EXPECT_EQ(floatof(k, "y"), 2.0f);
    EXPECT_EQ(floatof(k, "z"), 3.0f);
    EXPECT_EQ(floatof(k, "ox"), 0.0f);  // outside the list: zeros
    EXPECT_EQ(floatof(k, "radius"), 7.5f);
    EXPECT_EQ(intof(k, "links"), 1);
    EXPECT_EQ(intof(k, "target"), 1);
    EXPECT_EQ(floatof(k, "passage"), 25.0f);
    // The position is read from the C++ graph itself, which shows that the setter worked on the
    // graph passed in and not on a copy.
    EXPECT_EQ(g->node[1].posx, 9.0f);
    EXPECT_EQ(g->node[1].posz, 7.0f);
    // No ways built: -1, and the answers written.
    EXPECT_EQ(intof(k, "way"), -1);
    EXPECT_EQ(intof(k, "next"), -1);
    EXPECT_EQ(floatof(k, "wr"), 0.0f);
    zu_kos_free(k);
    zu_pathfind_free(g);
}

TEST_F(TwinsPathfind, NullGraphsAndNullWorlds)
{
    zu_tpathfind* g = twonodes();
    zu_kosbuilder b("Nulls");
    b.dimvoid("g").dimvoid("none").dimvoid("got").dimint("n").dimfloat("f");
    // The preset 9 can only become 0 if the refused call answers zero and the mov behind it still
    // runs. The radius label does the same with a float in $f0.
    b.label("count").op("mov", {"n", "9"});
    b.op("callcfunction", {"zu_pathfind_getnbnode", "none"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("radius").op("mov", {"f", "9"});
    b.op("callcfunction", {"zu_pathfind_getnoderadius", "none", "0"}).op("mov", {"f", "$f0"}).op("end", {"0"});
    b.label("copy");
    b.op("callcfunction", {"zu_pathfind_copy", "none"}).op("mov", {"got", "$a0"}).op("end", {"0"});
    b.label("save");
    b.op("callcfunction", {"zu_pathfind_save", "none", "string::none.pth"}).op("end", {"0"});
    // This label and autolink receive the same valid graph and the same null world, so a different
    // outcome can only come from how each twin treats the world.
    b.label("tessellate").op("mov", {"g", "$a0"});
    b.op("callcfunction", {"zu_pathfind_tessellate", "g", "none", "0"}).op("end", {"0"});
    b.label("autolink").op("mov", {"g", "$a0"});
    b.op("callcfunction", {"zu_pathfind_autolink", "g", "none", "10", "0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "count");
    EXPECT_TRUE(refused("zu_pathfind"));
    EXPECT_EQ(intof(k, "n"), 0);
    run(k, "radius");
    EXPECT_TRUE(refused("zu_pathfind"));
    EXPECT_EQ(floatof(k, "f"), 0.0f);
    run(k, "copy");
    EXPECT_TRUE(refused("zu_pathfind"));
    EXPECT_EQ(voidof(k, "got"), nullptr);
    // A null graph saves an empty PATH chunk.
    run(k, "save");
    // Three refused labels ran before this one, yet no refusal may be seen here: each check
    // concerns the run just made.
    EXPECT_FALSE(refused("zu_pathfind"));
    EXPECT_EQ(zu_file_getsize("none.pth"), 8);
    runwith(k, "tessellate", g);
    EXPECT_TRUE(refused("zu_pathfind"));
    // Run right after the refused tessellate on the same graph, this also shows that the refusal
    // did not leave the graph unusable.
    runwith(k, "autolink", g);
    EXPECT_FALSE(refused("zu_pathfind"));
    zu_kos_free(k);
    zu_pathfind_free(g);
}

}  // namespace
