// Scripts calling the batch sets' twins: a loaded set read through its
// accessors, the vertex getters writing their by-reference arguments, and a
// null set a script error named after the module (0.0 for the alpha).
#include "twins_testutil.h"
#include "zu_geom.h"
#include "zu_geom_chunk.h"
#include "zu_xarray.h"

namespace {

// Builds a small set in C++, saves it, and has a script load it and read it back through the
// accessors. The script copies what it finds into its own variables, which C++ compares with the
// values put in. A second label passes null to two accessors and must run after the first, because
// it has to replace the values the first one left.
class TwinsGeom : public TwinTest {};

TEST_F(TwinsGeom, ALoadedSetThroughItsAccessors)
{
    zu_tgeom* g = zu_geom_create(nullptr);
    zu_tgeomfacelist* l = zu_geom_meshaddfacelist(zu_geom_addmesh(g, nullptr, 3), 7, nullptr, 128.0f);
    zu_tgeomvertex v{};
    v.pos[0] = 1.5f;
    v.pos[1] = -2.0f;
    v.pos[2] = 4.0f;
    // Only the second map coordinate is set; the first keeps its zero from the initializer, so u
    // must read 0 and w 9, which would expose swapped arguments.
    v.coordmap[1] = 9.0f;
    // The three vertices differ only in their flag, 0 for the first and 1 for the others, so the
    // position read at index 2 is the same as at any other index.
    for (int32_t i = 0; i < 3; ++i) {
        v.flag = i ? 1 : 0;
        zu_geom_facelistaddvertex(l, 0, v);
    }
    zu_geom_save(g, "set.geo");
    // The original is freed before the script runs, so the values checked below come from the
    // saved file.
    zu_geom_free(g);

    zu_kosbuilder b("Geom");
    b.dimvoid("g").dimvoid("l").dimvoid("v").dimint("n").dimint("count").dimfloat("alpha");
    b.dimfloat("x").dimfloat("y").dimfloat("z").dimfloat("u").dimfloat("w");
    b.label("go");
    b.op("callcfunction", {"zu_geom_load", "string::set.geo"}).op("mov", {"g", "$a0"});
    b.op("callcfunction", {"zu_geom_getnbmesh", "g"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_geom_getindexedmesh", "g", "0"}).op("mov", {"v", "$a0"});
    // The variable v holds the mesh here and is reused for a vertex below, so the face list must
    // be taken from it first.
    b.op("callcfunction", {"zu_geom_meshgetindexedfacelist", "v", "0"}).op("mov", {"l", "$a0"});
    b.op("callcfunction", {"zu_geom_facelistgetalpha", "l"}).op("mov", {"alpha", "$f0"});
    b.op("callcfunction", {"zu_geom_facelistgettriangleprimitivecount", "l", "0"}).op("mov", {"count", "$d0"});
    b.op("callcfunction", {"zu_geom_facelistgetindexedtriangle", "l", "2"}).op("mov", {"v", "$a0"});
    b.op("callcfunction", {"zu_geom_vertexgetpos", "v", "x", "y", "z"});
    b.op("callcfunction", {"zu_geom_vertexgetcoordmap", "v", "u", "w"});
    // The numbers already sit in script variables, so C++ can compare them after the set is gone.
    b.op("callcfunction", {"zu_geom_free", "g"}).op("end", {"0"});
    b.label("nullset");
    b.op("callcfunction", {"zu_geom_getnbmesh", "0"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_geom_facelistgetalpha", "0"}).op("mov", {"alpha", "$f0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_geom"));
    EXPECT_EQ(intof(k, "n"), 1);
    EXPECT_EQ(floatof(k, "alpha"), 128.0f);
    EXPECT_EQ(intof(k, "count"), 3);
    EXPECT_EQ(floatof(k, "x"), 1.5f);
    EXPECT_EQ(floatof(k, "y"), -2.0f);
    EXPECT_EQ(floatof(k, "z"), 4.0f);
    EXPECT_EQ(floatof(k, "u"), 0.0f);
    EXPECT_EQ(floatof(k, "w"), 9.0f);
    run(k, "nullset");
    EXPECT_TRUE(refused("zu_geom"));
    // The go label left n at 1 and alpha at 128, so zeros here show that both refused calls
    // answered and that the second still ran after the first one's error.
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_EQ(floatof(k, "alpha"), 0.0f);
    zu_kos_free(k);
}

}  // namespace
