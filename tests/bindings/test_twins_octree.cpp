// Scripts calling the octree's twins: a callback address that is not one of
// the engine's own octree callbacks is refused with a console line, a null
// tree is a script error named after the module, and the savers write an
// empty OTRE chunk for a null tree.
#include "twins_testutil.h"
#include "../scene3d/octree_testutil.h"
#include "zu_octree_chunk.h"

namespace {

class TwinsOctree : public TwinTest {};

TEST_F(TwinsOctree, ScriptCallbacksAreRefused)
{
    zu_kosbuilder b("Octree");
    b.dimvoid("t", 77).dimint("n", 5).dimfloat("s", 3.0f);
    b.label("new");
    b.op("callcfunction", {"zu_octree_new", "0.0", "0.0", "0.0", "50.0", "50.0", "50.0", "1.0", "1234", "0"});
    b.op("mov", {"t", "$a0"}).op("end", {"0"});
    b.label("test").op("callcfunction", {"zu_octree_test", "t", "1234", "0"}).op("end", {"$d0"});
    b.label("update").op("callcfunction", {"zu_octree_updatepointer", "t", "1234", "0"}).op("end", {"$d0"});
    b.label("nulltree");
    b.op("callcfunction", {"zu_octree_getnbnode", "0"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_octree_nodegetsphere", "0", "0"}).op("mov", {"s", "$f0"}).op("end", {"0"});
    b.label("loaded");
    b.op("callcfunction", {"zu_octree_load", "string::tree.otr"}).op("mov", {"t", "$a0"});
    b.op("callcfunction", {"zu_octree_test", "t", "1234", "0"});
    b.op("callcfunction", {"zu_octree_updatepointer", "t", "1234", "0"});
    b.op("callcfunction", {"zu_octree_getnbnode", "t"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_octree_nodegetsphere", "t", "1"}).op("mov", {"s", "$f0"});
    b.op("callcfunction", {"zu_octree_free", "t"}).op("end", {"0"});
    b.label("save").op("callcfunction", {"zu_octree_save", "0", "string::empty.otr"}).op("end", {"$d0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "new");
    EXPECT_EQ(voidof(k, "t"), nullptr);
    EXPECT_TRUE(printed("zu_octree_new() error: not an engine octree callback!"));
    run(k, "test");
    EXPECT_TRUE(refused("zu_octree"));  // the null tree, before any callback is looked at
    run(k, "nulltree");
    EXPECT_TRUE(refused("zu_octree"));
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_EQ(floatof(k, "s"), 0.0f);
    EXPECT_EQ(run(k, "save"), 0);
    EXPECT_FALSE(refused("zu_octree"));
    EXPECT_EQ(zu_octree_load("empty.otr"), nullptr);

    // A tree the script loads: its walk and rebinding refuse the address too.
    const std::vector<octreetest::rowspec> rows = {{0, {0, 0, 0}, {8, 8, 8}, 13.8f, {1}, {0}},
                                                   {1, {1, 0, 0}, {2, 2, 2}, 3.5f, {}, {1}}};
    const octreetest::Bytes file = octreetest::otre(8194, 2, rows, {});
    zu_filememory_directinstall("tree.otr", file.data(), int32_t(file.size()));
    run(k, "loaded");
    EXPECT_TRUE(printed("zu_octree_test() error: not an engine octree callback!"));
    EXPECT_TRUE(printed("zu_octree_updatepointer() error: not an engine octree callback!"));
    EXPECT_EQ(intof(k, "n"), 2);
    EXPECT_EQ(floatof(k, "s"), 3.5f);
    zu_filememory_uninstall("tree.otr");
    zu_kos_free(k);
}

}  // namespace
