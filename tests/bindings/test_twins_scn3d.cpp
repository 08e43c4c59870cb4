// Scripts calling the scene and object twins: a source compiled with the
// standard header builds a scene, queries and frees it, and breaks on a null
// scene with the script's line and the module's name; the twins whose
// script order differs from the operation's, the binding-only names, the
// collision and baking twins, and a script's free taking the facades with
// the scene.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "twins_testutil.h"
#include "zu_kostools.h"
#include "zu_scn3d_primitive.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_facade.h"
#include "zu_obj3d_weld.h"
#include "zu_scn3d_facade.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_radiosity.h"
#include "zu_testscripterror.h"

namespace {

namespace fs = std::filesystem;

// The first test writes a source file below the test directory and compiles it, while the others
// assemble their classes with the builder. Expected values come from a scene built directly in
// C++, from the scene's fields, or from simple geometry worked out by hand. A scene made in C++ is
// passed to the script in $a0 and stays the test's to free, except in the last test, where the
// script frees it. Scripts that must fail have their own labels, so a deliberate refusal does not
// mix with the checks of the normal run.
void disc(const std::string& name, const std::string& text)
{
    const fs::path path = zu_test_tmpdir() / "disc" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The static runwith takes the place of the inherited one for the tests of this class.
class TwinsScn3d : public TwinTest {
protected:
    // Runs the class from the label with $a0 = handle.
    static void runwith(zu_tkos* k, const std::string& label, void* handle)
    {
        // Cleared before the run, so that printed text looked for afterwards comes from this
        // script and not from an earlier one.
        host::debugClear();
        // The last three arguments are what the script starts with: the integer 0, the handle as
        // address and the float 0.0.
        zu_kos_execute(k, zu_kos_getlabeladress(k, label.c_str()), 0, handle, 0.0f);
    }
};

TEST_F(TwinsScn3d, ASourceBuildsQueriesAndFreesAScene)
{
    zu_kostools_install();
    disc("yard.kos",
         "class yard\n"
         "dim s,void\n"
         "dim o,void\n"
         "dim none,void\n"
         "dim n,int\n"
         "dim faces,int\n"
         "dim points,int\n"
         "dim count,int\n"
         "dim cam,int\n"
         "dim x,float\n"
         "dim y,float\n"
         "dim z,float\n"
         "label start\n"
         "    s = zu_scn3d_new()\n"
         "    zu_scn3d_setname s,string::yard\n"
         "    zu_scn3d_createbox s,string::crate,1.0,2.0,3.0,1.0,2.0,3.0,0,0,255,200,100,50\n"
         "    zu_scn3d_insertobj3d s,string::marker,4.0,5.0,6.0\n"
         "    n = zu_scn3d_getnbobj3d(s)\n"
         "    o = zu_scn3d_getnamedobj3d(s,string::crate)\n"
         "    faces = zu_obj3d_getnbface(o)\n"
         "    points = zu_obj3d_getnbpoint(o)\n"
         "    o = zu_scn3d_getindexedobj3d(s,1)\n"
         "    zu_obj3d_getpos o,x,y,z\n"
         "    zu_scn3d_setcameraspeed s,3\n"
         "    zu_scn3d_setcameracount s,2\n"
         "    count = zu_scn3d_getcount(s)\n"
         "    cam = zu_scn3d_getcameracount(s)\n"
         "    zu_scn3d_printstatus s\n"
         "    zu_scn3d_free s\n"
         "    end n\n"
         "label nullscene\n"
         "    n = 7\n"
         "    n = zu_scn3d_getnbparentobj3d(none)\n"
         "    end n\n");
    zu_tkos* k = zu_kostools_compile("yard.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(host::debugLines());
    // The same scene built here gives the figures the script must find.
    zu_tscn3d* reference = zu_scn3d_new();
    // The arguments are those of the script in another order. The script gives the two float
    // triples first and then the six integers, the operation takes the integers first, so equal
    // figures also confirm the twin's reordering.
    zu_scn3d_createbox(reference, "crate", 0, 0, 255, 200, 100, 50, 1, 2, 3, 1, 2, 3);
    zu_tobj3d* crate = &reference->obj3d[0];
    // The figures are copied out before the scene is freed, because crate points into its object
    // array.
    const int32_t nbface = zu_obj3d_getnbface(crate), nbpoint = zu_obj3d_getnbpoint(crate);
    const int32_t nbtriangle = zu_obj3d_getnbtriangle(crate), nbmaterial = reference->nbmaterial;
    zu_scn3d_free(reference);
    // The script ends with n, so the value returned by the run is the number of objects, the box
    // and the marker.
    EXPECT_EQ(run(k, "start"), 2);
    EXPECT_FALSE(refused("zu_scn3d")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "faces"), nbface);
    EXPECT_EQ(intof(k, "points"), nbpoint);
    EXPECT_EQ(floatof(k, "x"), 4.0f);
    EXPECT_EQ(floatof(k, "y"), 5.0f);
    EXPECT_EQ(floatof(k, "z"), 6.0f);
    EXPECT_EQ(intof(k, "count"), 43690);
    // The camera count was set to 2 with a speed of 3, but 1 is the answer expected here, so this
    // is no plain pair of setter and getter.
    EXPECT_EQ(intof(k, "cam"), 1);
    const auto figure = [](const char* label, int32_t n) { return label + std::to_string(n); };
    // The marker has no geometry, which is why the totals for the whole scene equal the figures of
    // the box alone, while the object total is 2.
    const std::vector<std::string> status = {"",
                                             "Scn3d status",
                                             "------------",
                                             "Scn3d name:yard",
                                             figure("Nb textures:", nbmaterial),
                                             "Total objects:2",
                                             figure("Total faces:", nbface),
                                             figure("Total triangles:", nbtriangle),
                                             figure("Total vertexs:", nbpoint)};
    const std::vector<std::string> lines = host::debugLines();
    // The block has to appear in one piece and in this order, but other lines may come before or
    // after it.
    auto at = std::search(lines.begin(), lines.end(), status.begin(), status.end());
    EXPECT_NE(at, lines.end()) << ::testing::PrintToString(lines);

    // A null scene breaks the script: the script's line, the module and the twin's line.
    run(k, "nullscene");
    const std::vector<zu_testscripterror> reports = zu_test_scripterrors();
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(reports[0].source, "zu_scn3d");
    EXPECT_EQ(reports[0].kosline, 33);
    // Only a non-zero line is asked for, since the exact number would change with edits to the
    // twin's own source.
    EXPECT_NE(reports[0].line, 0);
    // The script had set n to 7 just before, so 0 is the answer of the refused call.
    EXPECT_EQ(intof(k, "n"), 0);
    // The compiled class is released with freelink, while the classes made with bind in the other
    // tests use zu_kos_free.
    zu_kos_freelink(k);
}

// The root queries check the scene and the index; the reordered twins read
// the script's order; the binding-only names; a face's arrays are checked.
TEST_F(TwinsScn3d, TwinsOfTheirOwnShape)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "a", 0, 0, 0);
    zu_scn3d_insertobj3d(s, "b", 0, 0, 0);
    // Object 1 becomes a child of object 0, which leaves a single root. That is why the script
    // must find one root, with object index 0.
    zu_scn3d_linkobj3d(s, 1, 0);
    // Three different values reveal swapped channels, and all of them are exact in binary, so the
    // test can compare for equality.
    zu_scn3d_setenvlightcolor(s, 0.25f, 0.5f, 0.75f);

    zu_kosbuilder b("Shapes");
    b.dimvoid("s").dimvoid("none").dimint("roots").dimint("root").dimint("past").dimint("flag").dimint("cleared");
    b.dimfloat("r").dimfloat("g").dimfloat("bl").dimfloat("cx").dimfloat("cy").dimfloat("cz");
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_scn3d_getnbparentobj3d", "s"}).op("mov", {"roots", "$d0"});
    b.op("callcfunction", {"zu_scn3d_getindexedparentobj3d", "s", "0"}).op("mov", {"root", "$d0"});
    // Object 1 exists, but the index counts roots and there is only one, so position 1 is past the
    // end and gives -1.
    b.op("callcfunction", {"zu_scn3d_getindexedparentobj3d", "s", "1"}).op("mov", {"past", "$d0"});
    // The value 5 shows that the switch is not limited to 1, and 0 turns the flag off again
    // further down.
    b.op("callcfunction", {"zu_scn3d_forcehierarchyanim", "s", "5"});
    b.op("callcfunction", {"zu_scn3d_getflag", "s"}).op("mov", {"flag", "$d0"});
    b.op("callcfunction", {"zu_scn3d_forcehierarchyanim", "s", "0"});
    b.op("callcfunction", {"zu_scn3d_getflag", "s"}).op("mov", {"cleared", "$d0"});
    b.op("callcfunction", {"zu_scn3d_getenvlightcolor", "s", "r", "g", "bl"});
    b.op("callcfunction", {"zu_scn3d_setcamera", "s", "1.5", "2.5", "3.5", "0", "0", "0"});
    // Of the six values given to setcamera, only the first three, the position, are read back
    // here.
    b.op("callcfunction", {"zu_scn3d_getcamera", "s", "cx", "cy", "cz"});
    b.op("end", {"0"});
    b.label("nullroots");
    // The earlier run left 1 in roots. Presetting 9 makes the expected 0 plainly the answer of the
    // refused call, and root is treated the same way below.
    b.op("mov", {"roots", "9"});
    b.op("callcfunction", {"zu_scn3d_getnbparentobj3d", "none"}).op("mov", {"roots", "$d0"}).op("end", {"0"});
    b.label("nullroot");
    b.op("mov", {"root", "9"});
    b.op("callcfunction", {"zu_scn3d_getindexedparentobj3d", "none", "0"}).op("mov", {"root", "$d0"});
    b.op("end", {"0"});
    b.label("nullarrays").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_scn3d_insertobj3dface", "s", "1", "0", "1", "0", "none", "none", "none", "none", "none",
                           "none", "0"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", s);
    EXPECT_FALSE(refused("zu_scn3d"));
    EXPECT_EQ(intof(k, "roots"), 1);
    EXPECT_EQ(intof(k, "root"), 0);
    EXPECT_EQ(intof(k, "past"), -1);
    // Only this bit is examined, as the scene may carry other flags.
    EXPECT_EQ(intof(k, "flag") & ZU_SCN3D_HIERARCHY, ZU_SCN3D_HIERARCHY);
    EXPECT_EQ(intof(k, "cleared") & ZU_SCN3D_HIERARCHY, 0);
    EXPECT_EQ(floatof(k, "r"), 0.25f);
    EXPECT_EQ(floatof(k, "g"), 0.5f);
    EXPECT_EQ(floatof(k, "bl"), 0.75f);
    EXPECT_EQ(floatof(k, "cx"), 1.5f);
    EXPECT_EQ(floatof(k, "cy"), 2.5f);
    EXPECT_EQ(floatof(k, "cz"), 3.5f);
    run(k, "nullroots");
    EXPECT_TRUE(refused("zu_scn3d"));
    EXPECT_EQ(intof(k, "roots"), 0);
    run(k, "nullroot");
    EXPECT_TRUE(refused("zu_scn3d"));
    EXPECT_EQ(intof(k, "root"), 0);
    // A face needs its arrays: null ones are refused before the scene is touched.
    runwith(k, "nullarrays", s);
    EXPECT_TRUE(refused("zu_scn3d"));
    EXPECT_EQ(s->obj3d[0].nbface, 0);
    zu_kos_free(k);
    zu_scn3d_free(s);
}

// The object twins: corner before channel for the texture coordinates, the
// steps last for the inside test, and 0.0 for a null object's sphere.
TEST_F(TwinsScn3d, ObjectTwinsInTheScriptsOrder)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "tri", 0, 0, 0);
    zu_tobj3d* o = &s->obj3d[0];
    zu_obj3d_insertpoint(o, 0, 0, 0);
    zu_obj3d_insertpoint(o, 1, 0, 0);
    zu_obj3d_insertpoint(o, 0, 1, 0);
    zu_obj3d_insertface(o, 0, 1, 2);
    // The operation takes the channel before the corner, the script the corner before the channel.
    // The script therefore passes 1 and then 2 to reach these values; without the swap it would
    // ask for channel 1 of corner 2.
    zu_obj3d_setpointfacecoordmap(o, 0, 2, 1, 0.25f, 0.75f);  // channel 2, corner 1

    zu_kosbuilder b("Objects");
    // The radius starts at 5.0 so that the 0.0 answered for a null object can be told from a
    // variable nobody wrote.
    b.dimvoid("o").dimvoid("none").dimfloat("u").dimfloat("v").dimfloat("radius", 5.0f).dimint("b0").dimint("b1");
    b.label("go").op("mov", {"o", "$a0"});
    b.op("callcfunction", {"zu_obj3d_getpointfacecoordmap", "o", "0", "1", "2", "u", "v"});
    b.op("callcfunction", {"zu_obj3d_setfacecolor", "o", "0", "0", "10", "20", "30", "40"});
    // Four answers come back by reference. The first, expected to be 10, goes to b0, and b1 takes
    // the other three.
    b.op("callcfunction", {"zu_obj3d_getfacecolor", "o", "0", "0", "b0", "b1", "b1", "b1"});
    b.op("end", {"0"});
    b.label("nullsphere");
    b.op("callcfunction", {"zu_obj3d_getsphere", "none"}).op("mov", {"radius", "$f0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", o);
    EXPECT_FALSE(refused("zu_obj3d"));
    EXPECT_EQ(floatof(k, "u"), 0.25f);
    EXPECT_EQ(floatof(k, "v"), 0.75f);
    EXPECT_EQ(intof(k, "b0"), 10);
    run(k, "nullsphere");
    EXPECT_TRUE(refused("zu_obj3d"));
    EXPECT_EQ(floatof(k, "radius"), 0.0f);
    zu_kos_free(k);
    zu_scn3d_free(s);
}

// The collision twins read the start and radius before the end point,
// numbers and normal, which they write back (a miss leaves the normal as the
// script had it); addradiosity reads raytrace last.
TEST_F(TwinsScn3d, CollisionAndBakingTwins)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "wall", 0, 0, 10);
    zu_tobj3d* o = &s->obj3d[0];
    zu_obj3d_insertpoint(o, -1, -1, 0);
    zu_obj3d_insertpoint(o, 1, -1, 0);
    zu_obj3d_insertpoint(o, 0, 1, 0);
    zu_obj3d_insertface(o, 0, 1, 2);
    // The sphere is made after the points have been inserted, because it has to enclose them.
    zu_obj3d_makesphere(o);
    zu_obj3d_makepointer(o, s);
    // The test fills in the transformed points by hand. Each keeps its own x and y, and z becomes
    // 10, the local 0 plus the object's position. For p = 2 the coordinates are read from point[6]
    // and point[7].
    for (int32_t p = 0; p < 3; ++p) zu_obj3d_setpointdst3d(o, p, o->point[3 * p], o->point[3 * p + 1], 10);
    o->destposz = 10;
    for (int32_t b = 1; b < 4; ++b) o->corner[0].baked[b] = 255;  // an emitter for the radiosity pass

    zu_kosbuilder b("Collides");
    // The start values are ones a correct run cannot leave where an answer is due: 7 is neither
    // hit nor miss, and -1 is no valid object or face.
    b.dimvoid("s").dimvoid("none").dimint("hit", 7).dimint("obj", -1).dimint("face", -1).dimint("miss", 7);
    b.dimfloat("x").dimfloat("y").dimfloat("z", 5.0f).dimfloat("nx", 9.0f).dimfloat("ny", 9.0f).dimfloat("nz", 9.0f);
    b.dimfloat("cz").dimfloat("mx", 9.0f).dimint("mobj", -1).dimint("mface", -1).dimfloat("mz", 20.0f);
    b.label("go").op("mov", {"s", "$a0"});
    // The movement goes from (0, 0, 15) with radius 0 towards z = 5 and crosses the triangle at z
    // = 10. The contact point replaces the end point, so z must become 10, and the normal (0, 0,
    // 1) points back towards the start.
    b.op("callcfunction", {"zu_scn3d_testcol3dcylindersrc", "s", "0", "0.0", "0.0", "15.0", "0.0", "x", "y", "z",
                           "obj", "face", "nx", "ny", "nz"});
    b.op("mov", {"hit", "$d0"});
    // A sphere of radius 1 at z = 20 ends at 19 and cannot reach the wall at 10. The variable mx
    // stands for all three parts of the normal, since none of them may be written.
    b.op("callcfunction", {"zu_scn3d_testcol3dspheredst", "s", "0", "0.0", "0.0", "20.0", "1.0", "x", "y", "cz",
                           "mobj", "mface", "mx", "mx", "mx"});
    b.op("mov", {"miss", "$d0"});
    b.op("callcfunction", {"zu_scn3d_smoothlight", "s"});
    // The last argument is raytrace. The line about the raytraced omni looked for below shows that
    // the twin read it from that place.
    b.op("callcfunction", {"zu_scn3d_addradiosity", "s", "1", "1.0", "1.0", "1"});
    b.op("end", {"0"});
    b.label("nullscene");
    b.op("callcfunction", {"zu_scn3d_testcol3dspheresrc", "none", "0", "0.0", "0.0", "0.0", "1.0", "x", "y", "z",
                           "obj", "face", "nx", "ny", "nz"});
    b.op("mov", {"hit", "$d0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", s);
    EXPECT_FALSE(refused("zu_scn3d")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "hit"), 1);
    EXPECT_EQ(floatof(k, "z"), 10.0f);
    EXPECT_EQ(intof(k, "obj"), 0);
    EXPECT_EQ(intof(k, "face"), 0);
    EXPECT_EQ(floatof(k, "nx"), 0.0f);
    EXPECT_EQ(floatof(k, "nz"), 1.0f);
    // The sphere 10 units away: no contact, the centre written back, the normal kept.
    EXPECT_EQ(intof(k, "miss"), 0);
    EXPECT_EQ(floatof(k, "cz"), 20.0f);
    EXPECT_EQ(floatof(k, "mx"), 9.0f);
    EXPECT_EQ(intof(k, "mobj"), -1);
    EXPECT_TRUE(printed("Smoothing light..."));
    EXPECT_TRUE(printed("Rendering radiosity..."));
    EXPECT_TRUE(printed("Adding raytraced omni..."));
    run(k, "nullscene");
    EXPECT_TRUE(refused("zu_scn3d"));
    // The previous run had left 1 in hit, so the 0 comes from the refused call.
    EXPECT_EQ(intof(k, "hit"), 0);
    zu_kos_free(k);
    zu_scn3d_free(s);
}

// Freeing a scene from a script calls the delete callbacks of the scene's
// facade and of every object's: the facades go with the scene.
int g_dropped = 0;
// It adds the number behind the facade pointer instead of counting calls, so the total tells which
// facades were dropped.
void countdrop(void* facade) { g_dropped += *static_cast<int*>(facade); }

TEST_F(TwinsScn3d, AScriptsFreeTakesTheFacades)
{
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "a", 0, 0, 0);
    zu_scn3d_insertobj3d(s, "b", 0, 0, 0);
    // The weights keep scene and objects apart: 100 + 1 + 1 = 102. One object missed would give
    // 101, the scene missed 2, and the scene dropped twice 202. Both variables must outlive the
    // script's free, as the callbacks read them.
    int scene = 100, row = 1;
    zu_scn3d_setparentclass(s, &scene, &countdrop);
    for (int32_t i = 0; i < 2; ++i) zu_obj3d_setparentclass(&s->obj3d[i], &row, &countdrop);
    g_dropped = 0;
    zu_kosbuilder b("Frees");
    b.dimvoid("s").label("go").op("mov", {"s", "$a0"}).op("callcfunction", {"zu_scn3d_free", "s"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    // The scene belongs to the script from here on. The test must neither use nor free it after
    // this run.
    runwith(k, "go", s);
    EXPECT_FALSE(refused("zu_scn3d"));
    EXPECT_EQ(g_dropped, 102);
    zu_kos_free(k);
}

}  // namespace
