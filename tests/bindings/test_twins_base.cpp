// Scripts calling the level twins: the code block's size and full address
// coming back through getkoz, setkoz refusing a null level, the flush's
// answers, the collision tests' overlapping arguments, the camera twins'
// outputs, and null handles: a null level (or world, or merge source)
// breaks the script with the module's name and answers 0; a null element
// breaks it for the inserts and index-of twins the level checks, and passes
// for the others.
#include <map>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"

namespace basetwinstest {

// Gives each test a fresh level and a way to load a script that can call the level twins. A test
// builds its script with zu_kosbuilder, loads it, runs labels with runwith, which hands its
// pointer to the script in $a0, then reads the script's variables back from k and compares them
// with the level's own fields.
class BaseTwins : public OwnedTwinTest {
protected:
    void SetUp() override
    {
        OwnedTwinTest::SetUp();
        level = zu_base_new();
    }
    // Undoes SetUp in reverse: the level goes before the base fixture is torn down. Some tests
    // install the level and others don't, so the uninstall is conditional.
    void TearDown() override
    {
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        OwnedTwinTest::TearDown();
    }
    // Leaves the loaded script in k and binds the level twins to it. A failed load leaves k null
    // and skips the binding, so callers must ASSERT on k before running a label.
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        if (k) zu_base_ginstall(k);
    }
    // A world of one sector holding a wall across x = 10..11 (collision id 1).
    static zu_tworld3d* wallworld()
    {
        zu_tworld3d* world = zu_world3d_new("wall");
        zu_array_createdebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), sizeof(zu_tsector), 1,
                             "test", __LINE__);
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, "room");
        // The box is centred at x = 10.5 with a half-width of 0.5, which puts its faces at 10 and
        // 11; y and z run from -10 to 10.
        zu_scn3d_createbox(s, "wall", 0, 0, 255, 255, 255, 255, 10.5f, 0, 0, 0.5f, 10, 10);
        // The collision tests name an id in their second argument, and the cylinder test passes 1
        // to meet this box.
        s->obj3d[0].collisionid = 1u;
        // The sector and the world's scene list refer to the same scene, so there is one room, not
        // two copies.
        world->sector[0].scn3d = s;
        zu_world3d_insertscn3d(world, s);
        world->currentsector = -1;
        return world;
    }
    // Made in SetUp and freed in TearDown, so a test must not free it. A world inserted into it
    // stays there when the test ends.
    zu_tbase* level = nullptr;
};

// Reads the argument letters from the rows that the install function registers and compares a
// chosen set of twins. The rows are copied into strings first, and a twin that was never
// registered shows up as an empty string and fails the comparison instead of crashing.
TEST_F(BaseTwins, TheDeclaredArguments)
{
    // What the standard header declares: one letter per argument a script passes.
    std::map<std::string, std::string> params;
    for (const zu_tkosbinding& r : zu_test_ginstallrows(&zu_base_ginstall)) params[r.name] = r.params;
    const std::pair<const char*, const char*> declared[] = {
        {"zu_base_testcol3dcylinder", "aifffffffiff"}, {"zu_base_testcol3dsphere", "aiffffifffff"},
        {"zu_base_getkoz", "aia"},                      {"zu_base_setcameratarget", "affffffiii"},
        {"zu_base_setcamerafollow", "afffiiiff"},       {"zu_base_addref", "a"},
        {"zu_base_load", "s"},                          {"zu_base_loadchunck", "aiii"},
        {"zu_base_launchimmediatelight", "aaifffiiifi"}, {"zu_base_getshadowname", "aiaa"},
    };
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

// Stores a 24-byte block through one script call and reads it back through another. The level is
// kept in a script variable by "take" because the next run reuses $a0 for the block.
TEST_F(BaseTwins, GetkozAnswersTheSizeAndTheFullAddress)
{
    void* code = zu_mem_allocdebug(24, "test", __LINE__);
    zu_kosbuilder b("Code");
    // The odd starting values make a missing write visible: size must change from -3 to 24, and n
    // from 77 to the 0 answered by setkoz.
    b.dimvoid("level").dimvoid("code").dimint("size", -3).dimint("n", 77);
    b.label("take").op("mov", {"level", "$a0"}).op("end", {"0"});
    b.label("set").op("mov", {"code", "$a0"});
    b.op("callcfunction", {"zu_base_setkoz", "level", "24", "code"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    // Clears the script's copy of the pointer first, so the address checked at the end can come
    // from getkoz alone.
    b.label("get").op("mov", {"code", "0"});
    b.op("callcfunction", {"zu_base_getkoz", "level", "size", "code"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("take", level);
    runwith("set", code);
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_EQ(level->koz, code);
    // The block is not freed here, unlike in the null-level test below: the level holds it now.
    EXPECT_EQ(level->kozsize, 24);
    runwith("get", nullptr);
    EXPECT_FALSE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_EQ(intof(k, "size"), 24);
    // The whole pointer comes back, not its low 32 bits.
    EXPECT_EQ(voidof(k, "code"), code);
}

// A refused setkoz must leave the block with the caller. The variable "none" is never assigned, so
// it stands for the null level in the call.
TEST_F(BaseTwins, SetkozWithANullLevelChangesNothing)
{
    void* code = zu_mem_allocdebug(16, "test", __LINE__);
    zu_kosbuilder b("Code");
    b.dimvoid("none").dimvoid("code").dimint("n", 77);
    b.label("set").op("mov", {"code", "$a0"});
    b.op("callcfunction", {"zu_base_setkoz", "none", "16", "code"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    // Makes the level current, so that a twin falling back on the current level when given null
    // would be caught by the koz checks below.
    zu_base_install(level);
    runwith("set", code);
    EXPECT_TRUE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "n"), 0);
    // Neither the current level nor any other took the block: it is still ours.
    EXPECT_EQ(level->koz, nullptr);
    EXPECT_EQ(level->kozsize, 0);
    zu_mem_deallocdebug(code, "test", __LINE__);
}

// Runs four steps in a fixed order on one installed level: a null flush answers 0, a flush with no
// quit pending answers -1, setflagquit stores 5, and the next flush returns that 5 and clears it,
// so the one after answers -1 again.
TEST_F(BaseTwins, FlushAnswersZeroForNoLevelThenTheQuitValueOnce)
{
    zu_kosbuilder b("Frame");
    b.dimvoid("got").dimvoid("none").dimint("n");
    // twincase makes a label that puts $a0 in "got", calls the twin, and keeps the answer in "n",
    // or in "got" when the last argument is true.
    b.twincase("null", "zu_base_flush", {"none"}, false);
    b.twincase("flush", "zu_base_flush", {"got"}, false);
    b.twincase("quit", "zu_base_setflagquit", {"got", "5"}, false);
    load(b);
    ASSERT_NE(k, nullptr);
    zu_base_install(level);
    runwith("null", level);
    EXPECT_TRUE(refused("zu_base"));
    EXPECT_EQ(intof(k, "n"), 0);
    runwith("flush", level);
    EXPECT_FALSE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "n"), -1);
    runwith("quit", level);
    runwith("flush", level);
    EXPECT_EQ(intof(k, "n"), 5);
    runwith("flush", level);
    EXPECT_EQ(intof(k, "n"), -1);
}

// Sweeps a cylinder of radius 0.5 from the origin towards x = 15. The wall's near face is at x =
// 10, so the centre stops at 10 - 0.5 = 9.5, and the normal points back along -x.
TEST_F(BaseTwins, TheCylinderTestWritesTheEndAndTheNormalOverItsFlags)
{
    zu_base_insertworld3d(level, wallworld());
    zu_kosbuilder b("Probe");
    b.dimvoid("level").dimint("hit", 77);
    // Arguments 6 to 11: the end in, the flags in 9 (1: the world).
    b.dimfloat("ex", 15.0f).dimfloat("ey").dimfloat("ez").dimfloat("flag", 1.0f).dimfloat("ny", 7.0f).dimfloat("nz", 7.0f);
    // The same variables serve as input and output, so the end point and flags hold their starting
    // values only until the call.
    b.label("go").op("mov", {"level", "$a0"});
    b.op("callcfunction", {"zu_base_testcol3dcylinder", "level", "1", "0.0", "0.0", "0.0", "0.5", "ex", "ey", "ez",
                           "flag", "ny", "nz"});
    b.op("mov", {"hit", "$d0"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("go", level);
    EXPECT_FALSE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "hit"), 1);
    EXPECT_NEAR(floatof(k, "ex"), 9.5f, 0.05f);
    EXPECT_NEAR(floatof(k, "ey"), 0.0f, 0.05f);
    EXPECT_NEAR(floatof(k, "ez"), 0.0f, 0.05f);
    // The flags' argument now holds the normal's x.
    EXPECT_NEAR(floatof(k, "flag"), -1.0f, 0.05f);
    EXPECT_NEAR(floatof(k, "ny"), 0.0f, 0.05f);
    EXPECT_NEAR(floatof(k, "nz"), 0.0f, 0.05f);
}

// Covers the case without a hit: the answer is 0, yet the outputs are still written. The centre
// comes back as it was given and the normal as zeros, replacing the 7.0 placed in those variables.
TEST_F(BaseTwins, TheSphereTestWritesTheCentreOverItsFlags)
{
    zu_kosbuilder b("Probe");
    b.dimvoid("level").dimint("hit", 77);
    // Arguments 6 to 11: the flags in 6 (2: the actors, of which there are none).
    b.dimfloat("flag", 2.0f).dimfloat("cy", 7.0f).dimfloat("cz", 7.0f);
    b.dimfloat("nx", 7.0f).dimfloat("ny", 7.0f).dimfloat("nz", 7.0f);
    b.label("go").op("mov", {"level", "$a0"});
    b.op("callcfunction", {"zu_base_testcol3dsphere", "level", "1", "3.5", "-4.0", "12.25", "1.0", "flag", "cy", "cz",
                           "nx", "ny", "nz"});
    b.op("mov", {"hit", "$d0"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("go", level);
    EXPECT_FALSE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "hit"), 0);
    EXPECT_EQ(floatof(k, "flag"), 3.5f);
    EXPECT_EQ(floatof(k, "cy"), -4.0f);
    EXPECT_EQ(floatof(k, "cz"), 12.25f);
    EXPECT_EQ(floatof(k, "nx"), 0.0f);
    EXPECT_EQ(floatof(k, "ny"), 0.0f);
    EXPECT_EQ(floatof(k, "nz"), 0.0f);
}

// Checks that each camera twin both writes its results into the script's variables and stores them
// on the level, by reading them back through the matching getter.
TEST_F(BaseTwins, TheCameraTwinsAnswerInTheirArguments)
{
    zu_tbase* other = zu_base_new();
    int32_t ax = 0, ay = 0;
    // Calls the operation directly on a second level to get the expected angles, so the test holds
    // no hand-computed values for them. The 40 is the third angle, which getcameraang returns
    // unchanged.
    zu_base_setcameratarget(other, 1.0f, 2.0f, 3.0f, 11.0f, -8.0f, 23.0f, &ax, &ay, 40);
    zu_kosbuilder b("Camera");
    b.dimvoid("level").dimint("ax", 9).dimint("ay", 9).dimint("gx").dimint("gy").dimint("az");
    b.dimfloat("x").dimfloat("y").dimfloat("z").dimfloat("px").dimfloat("py").dimfloat("pz");
    b.label("target").op("mov", {"level", "$a0"});
    b.op("callcfunction", {"zu_base_setcameratarget", "level", "1.0", "2.0", "3.0", "11.0", "-8.0", "23.0", "ax", "ay",
                           "40"});
    b.op("callcfunction", {"zu_base_getcameraang", "level", "gx", "gy", "az"}).op("end", {"0"});
    b.label("follow").op("mov", {"level", "$a0"});
    // x, y and z go in as 0 and come back as the camera position: with zero angles, 100 becomes
    // the height and 300 the distance along z, giving (0, 100, 300).
    b.op("callcfunction", {"zu_base_setcamerafollow", "level", "x", "y", "z", "0", "0", "0", "100.0", "300.0"});
    b.op("callcfunction", {"zu_base_getcamerapos", "level", "px", "py", "pz"}).op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    runwith("target", level);
    EXPECT_FALSE(refused("zu_base")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "ax"), ax);
    EXPECT_EQ(intof(k, "ay"), ay);
    EXPECT_EQ(intof(k, "gx"), ax);
    EXPECT_EQ(intof(k, "gy"), ay);
    EXPECT_EQ(intof(k, "az"), 40);
    EXPECT_EQ(level->cameraang[0], ax);
    EXPECT_EQ(level->cameraang[1], ay);
    EXPECT_EQ(level->camerapos[2], 3.0f);
    runwith("follow", level);
    EXPECT_EQ(floatof(k, "x"), 0.0f);
    EXPECT_EQ(floatof(k, "y"), 100.0f);
    EXPECT_EQ(floatof(k, "z"), 300.0f);
    EXPECT_EQ(floatof(k, "pz"), 300.0f);
    // The fixture frees just its own level, so this one must be released here.
    zu_base_free(other);
}

// Table-driven: each row names a twin, its arguments, whether it answers an address, whether the
// null must be reported, and the integer expected in n. A new row needs no other change, since
// labels are built from the row's index.
TEST_F(BaseTwins, NullHandlesBreakTheScript)
{
    // Every case runs with got = the level.
    const struct {
        const char* twin;
        // Operands name script variables or literals; "fx" is an output variable that a refused
        // call must leave alone.
        std::vector<zu_kosoperand> args;
        bool address;
        bool reported;
        int32_t answer;  // n of an int twin
    } cases[] = {
        // A null level, world or merge source.
        {"zu_base_getname", {"none"}, true, true, 0},
        {"zu_base_getworld3d", {"none"}, true, true, 0},
        {"zu_base_getnbactor", {"none"}, false, true, 0},
        {"zu_base_getcamerapos", {"none", "fx", "fx", "fx"}, false, true, 0},
        {"zu_base_loadchunck", {"none", "0", "0", "0"}, false, true, 0},
        {"zu_base_merge", {"got", "none"}, false, true, 0},
        {"zu_base_isinstalled", {"none"}, false, true, 0},
        // Element handles the level checks: 0, not the operation's -1.
        {"zu_base_insertbitmap", {"got", "none"}, false, true, 0},
        {"zu_base_insertpath", {"got", "none"}, false, true, 0},
        {"zu_base_getmodelindex", {"got", "none"}, false, true, 0},
        {"zu_base_getactorindex", {"got", "none"}, false, true, 0},
        {"zu_base_getlightindex", {"got", "none"}, false, true, 0},
        {"zu_base_getbitmapindex", {"got", "none"}, false, true, 0},
        {"zu_base_getpathindex", {"got", "none"}, false, true, 0},
        // Element handles passed on.
        {"zu_base_getbitmapmaterial3dindex", {"got", "none"}, false, false, 0},
        {"zu_base_getpathfindindex", {"got", "none"}, false, false, 0},
        {"zu_base_geteventboxindex", {"got", "none"}, false, false, 0},
        {"zu_base_insertpathfind", {"got", "none"}, false, false, -1},
        {"zu_base_inserteventbox", {"got", "none"}, false, false, -1},
        {"zu_base_setfield", {"got", "none"}, false, false, 0},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("none").dimvoid("got").dimint("n").dimfloat("fx", 4.0f);
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    load(b);
    ASSERT_NE(k, nullptr);
    // Remembered before the runs, to show afterwards that no call swapped the level's world.
    zu_tworld3d* world = level->world;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].twin);
        // Each run reloads "got" with the level, so an address answer that overwrote it in one
        // case does not reach the next.
        runwith("case" + std::to_string(i), level);
        EXPECT_EQ(refused("zu_base"), cases[i].reported) << ::testing::PrintToString(host::debugLines());
        // An address twin answers in "got", which held the level before the call; finding null
        // there proves that the twin's answer replaced it.
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), cases[i].answer);
    }
    // getcamerapos was given fx for its three outputs. It still holds 4.0, so the refused call
    // wrote nothing.
    EXPECT_EQ(floatof(k, "fx"), 4.0f);
    // The passed-on nulls changed nothing.
    EXPECT_EQ(level->world, world);
    EXPECT_EQ(level->field, nullptr);
    EXPECT_EQ(zu_base_getnbpathfind(level), 0);
    EXPECT_EQ(zu_base_getnbeventbox(level), 0);
}

}  // namespace basetwinstest
