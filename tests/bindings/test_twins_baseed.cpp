// Scripts calling the level editor's twins: a null level, scene, document
// or class breaks the script with the editor's name and answers 0 without
// acting; the setters of the held objects, update and the loaders take null;
// the cursor comes back through by-reference variables; the render modes'
// names are written into the script's own text.
#include <map>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_plugin.h"
#include "zu_scn3d_life.h"

namespace baseedtwinstest {

// Keeps the editor installed for the length of a test and loads scripts bound to its twins. The
// editor's state is global, not held in the fixture, so tests set it up and inspect it through the
// zu_baseed functions directly, next to what the script variables say.
class BaseedTwins : public OwnedTwinTest {
protected:
    void SetUp() override
    {
        OwnedTwinTest::SetUp();
        zu_baseed_install();
    }
    // The editor is exited before it is uninstalled, and both happen before the base fixture goes,
    // the reverse of SetUp.
    void TearDown() override
    {
        zu_baseed_exit();
        zu_baseed_uninstall();
        OwnedTwinTest::TearDown();
    }
    // Binds the editor's twins to the loaded script. When loading fails k stays null and nothing
    // is bound, which the tests catch with an ASSERT before their first run.
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        if (k) zu_baseed_ginstall(k);
    }
};

// Calls each listed twin with a null object and expects the same two results: an error reported
// under the editor's name and 0 in n. Two checks at the end confirm that refused setters left the
// editor's held objects as they were.
TEST_F(BaseedTwins, ANullObjectIsAScriptErrorAndZero)
{
    // One call: the twin's name, its operands, and whether it answers an address. The rows here
    // answer integers, so results are read from n.
    struct Case {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
    };
    // The null is usually the first operand, but setindexedbasic and getindexedrendershortname
    // take an index first and the null second. The other operands are plain values such as index 0
    // or a file name, so that the null is what gets the call refused.
    const std::vector<Case> cases = {
        {"zu_baseed_ginstall", {"none"}, false},
        {"zu_baseed_setbasename", {"none"}, false},
        {"zu_baseed_savebase", {"none"}, false},
        {"zu_baseed_saveasbase", {"none", "string::a.bse"}, false},
        {"zu_baseed_mergebase", {"none", "string::a.bse"}, false},
        {"zu_baseed_closebase", {"none"}, false},
        {"zu_baseed_editbasefield", {"none"}, false},
        {"zu_baseed_insertworld3d", {"none"}, false},
        {"zu_baseed_insertkoz", {"none"}, false},
        {"zu_baseed_sethelpermodel", {"none"}, false},
        {"zu_baseed_setindexedbasic", {"0", "none"}, false},
        {"zu_baseed_getindexedrendershortname", {"3", "none"}, false},
        {"zu_baseed_insertactor", {"none"}, false},
        {"zu_baseed_deleteactor", {"none"}, false},
        {"zu_baseed_copyactor", {"none", "0"}, false},
        {"zu_baseed_copymultipleactor", {"none", "0"}, false},
        {"zu_baseed_actorproperty", {"none", "0"}, false},
        {"zu_baseed_actoreditfield", {"none", "0"}, false},
        {"zu_baseed_insertlight", {"none"}, false},
        {"zu_baseed_deletelight", {"none"}, false},
        {"zu_baseed_loadlight", {"none", "string::a.lgh"}, false},
        {"zu_baseed_savelight", {"none", "0", "string::a.lgh"}, false},
        {"zu_baseed_lightproperty", {"none", "0"}, false},
        {"zu_baseed_optimizelight", {"none"}, false},
        {"zu_baseed_scalelight", {"none"}, false},
        {"zu_baseed_insertshadow", {"none"}, false},
        {"zu_baseed_deleteshadow", {"none"}, false},
        {"zu_baseed_shadowproperty", {"none", "0"}, false},
        {"zu_baseed_insertbundle", {"none"}, false},
        {"zu_baseed_deletebundle", {"none", "0"}, false},
        {"zu_baseed_bundleproperty", {"none", "0"}, false},
        {"zu_baseed_insertbitmap", {"none"}, false},
        {"zu_baseed_deletebitmap", {"none"}, false},
        {"zu_baseed_editbitmap", {"none", "0"}, false},
        {"zu_baseed_pathfindinsert", {"none"}, false},
        {"zu_baseed_pathfinddelete", {"none", "0"}, false},
        {"zu_baseed_pathfindload", {"none", "string::a.pfd"}, false},
        {"zu_baseed_pathfindsave", {"none", "0", "string::a.pfd"}, false},
        {"zu_baseed_pathfindrename", {"none", "0"}, false},
        {"zu_baseed_pathfinddeletenode", {"none", "0"}, false},
        {"zu_baseed_pathfindlinknode", {"none", "0"}, false},
        {"zu_baseed_pathfindunlinkall", {"none", "0"}, false},
        {"zu_baseed_pathfindbuildway", {"none", "0"}, false},
        {"zu_baseed_pathfindproperty", {"none", "0"}, false},
        {"zu_baseed_pathfindinsertnode", {"none", "0"}, false},
        {"zu_baseed_pathfindnodeproperty", {"none", "0", "0"}, false},
        {"zu_baseed_pathinsert", {"none"}, false},
        {"zu_baseed_pathimport", {"none"}, false},
        {"zu_baseed_pathdelete", {"none", "0"}, false},
        {"zu_baseed_pathload", {"none", "string::a.pth"}, false},
        {"zu_baseed_pathsave", {"none", "0", "string::a.pth"}, false},
        {"zu_baseed_pathcopy", {"none", "0"}, false},
        {"zu_baseed_pathproperty", {"none", "0"}, false},
        {"zu_baseed_pathinsertkey", {"none", "0"}, false},
        {"zu_baseed_pathdeletekey", {"none", "0"}, false},
        {"zu_baseed_pathkeyproperty", {"none", "0", "0"}, false},
        {"zu_baseed_pathtessellate", {"none", "0"}, false},
        {"zu_baseed_eventboxinsert", {"none"}, false},
        {"zu_baseed_eventboxdelete", {"none", "0"}, false},
        {"zu_baseed_eventboxload", {"none", "string::a.evb"}, false},
        {"zu_baseed_eventboxsave", {"none", "0", "string::a.evb"}, false},
        {"zu_baseed_eventboxproperty", {"none", "0"}, false},
        {"zu_baseed_eventboxcopy", {"none", "0"}, false},
        {"zu_baseed_newmodel", {"none"}, false},
        {"zu_baseed_deletemodel", {"none", "0"}, false},
        {"zu_baseed_modelproperty", {"none", "0"}, false},
        {"zu_baseed_loadmodel", {"none", "string::a.mdl"}, false},
        {"zu_baseed_savemodel", {"none", "0", "string::a.mdl"}, false},
        {"zu_baseed_exportmodel", {"none", "0", "0", "string::a.scn"}, false},
        {"zu_baseed_modelanimproperty", {"none", "0", "0"}, false},
        {"zu_baseed_insertskin", {"none", "0"}, false},
        {"zu_baseed_insertskinlod", {"none", "0"}, false},
        {"zu_baseed_deleteskin", {"none", "0"}, false},
        {"zu_baseed_deleteskinlod", {"none", "0"}, false},
        {"zu_baseed_insertmodelanim", {"none", "0"}, false},
        {"zu_baseed_replacemodelanim", {"none", "0"}, false},
        {"zu_baseed_deletemodelanim", {"none", "0"}, false},
        {"zu_baseed_renamemodelanim", {"none", "0"}, false},
        {"zu_baseed_weldmodelobject", {"none", "0"}, false},
        {"zu_baseed_unweldmodelobject", {"none", "0"}, false},
        {"zu_baseed_insertgroupanim", {"none", "0"}, false},
        {"zu_baseed_deletegroupanim", {"none", "0"}, false},
    };
    zu_kosbuilder b("Editor");
    b.dimvoid("got").dimvoid("none").dimint("n");
    // The label is built from the row's index, and the run loop below builds it the same way; the
    // two must stay in step.
    for (size_t i = 0; i < cases.size(); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    load(b);
    ASSERT_NE(k, nullptr);
    // Puts a text editor in slot 0 before any case runs. The setindexedbasic row passes index 0
    // with a null, so if the twin acted on it the slot would no longer hold the kept pointer.
    zu_baseed_insertbasic();
    zu_ttexteditor* kept = zu_baseed_getindexedbasic(0);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].twin);
        // These cases pass "none" rather than "got", so the pointer handed to the script does not
        // matter and null will do.
        runwith("case" + std::to_string(i), nullptr);
        EXPECT_TRUE(refused("zu_baseed")) << ::testing::PrintToString(host::debugLines());
        EXPECT_EQ(intof(k, "n"), 0);
    }
    EXPECT_EQ(zu_baseed_getindexedbasic(0), kept);
    // No helper model was set beforehand, so this must still be null after the refused
    // sethelpermodel.
    EXPECT_EQ(zu_baseed_gethelpermodel(), nullptr);
}

// The counterpart of the test above: here null is a valid argument, so no call may be reported. It
// stands for no scene, no level to update, or no previous level to replace.
TEST_F(BaseedTwins, NullIsTakenWhereTheOperationTakesIt)
{
    zu_kosbuilder b("Editor");
    b.dimvoid("got").dimvoid("none").dimint("n");
    b.twincase("scene", "zu_baseed_setptrscn3d", {"none"}, false);
    b.twincase("update", "zu_baseed_update", {"none"}, false);
    // newbase and loadbase answer a level, so these two cases pass true and their result is read
    // from "got" as an address.
    b.twincase("new", "zu_baseed_newbase", {"none"}, true);
    b.twincase("load", "zu_baseed_loadbase", {"none", "string::missing.bse"}, true);
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tscn3d* scene = zu_scn3d_new();
    // A real scene is set first, so that reading null back afterwards shows the script's call
    // cleared it rather than that it was never set.
    zu_baseed_setptrscn3d(scene);
    runwith("scene", nullptr);
    EXPECT_FALSE(refused("zu_baseed"));
    EXPECT_EQ(zu_baseed_getptrscn3d(), nullptr);
    // Clearing the pointer does not free the scene, so the test still owns it. It is freed only
    // after the editor has let go of it.
    zu_scn3d_free(scene);
    runwith("update", nullptr);
    EXPECT_FALSE(refused("zu_baseed"));
    runwith("new", nullptr);
    EXPECT_FALSE(refused("zu_baseed"));
    // The run started with "got" null, so a non-null value is the new level that the twin
    // answered. The test frees it itself.
    auto* made = static_cast<zu_tbase*>(voidof(k, "got"));
    ASSERT_NE(made, nullptr);
    zu_base_free(made);
    runwith("load", nullptr);
    EXPECT_FALSE(refused("zu_baseed"));
    // The file does not exist, so no level comes back, but this is a plain failure and not a
    // script error.
    EXPECT_EQ(voidof(k, "got"), nullptr);
    // The editor records the file name even though the load failed. The text arrives without its
    // "string::" prefix, which just marks a literal operand.
    EXPECT_STREQ(zu_baseed_getrecord()->basefilename, "missing.bse");
}

// Covers the two ways a twin hands data back other than $d0: through integer variables passed by
// name, and by writing characters into a buffer that belongs to the script.
TEST_F(BaseedTwins, CursorByReferenceAndRenderNamesIntoTheScriptText)
{
    zu_kosbuilder b("Editor");
    // Reserves 512 zero bytes under the label "buf". The twin writes the mode's name into this
    // space, so it must stay large enough for the name and its terminator.
    b.labeldatabyte("buf");
    for (int i = 0; i < 512; ++i) b.databyte(0);
    b.dimint("x").dimint("y").dimint("z").dimint("mode").dimint("longmode").dimint("mode2");
    b.label("go");
    b.op("callcfunction", {"zu_baseed_setcursorpos", "10", "-3", "7"});
    // Reads back the position set by the line before. The three values differ and one is negative,
    // so swapped arguments or a lost sign would show.
    b.op("callcfunction", {"zu_baseed_getcursorpos", "x", "y", "z"});
    // Short and long names have separate lookups: "GMT" is a short name and gives 20, while
    // "mapalpha" is a long one and gives 18.
    b.op("callcfunction", {"zu_baseed_getrendershortnameindex", "string::GMT"}).op("mov", {"mode", "$d0"});
    b.op("callcfunction", {"zu_baseed_getrendernameindex", "string::mapalpha"}).op("mov", {"longmode", "$d0"});
    b.op("callcfunction", {"zu_baseed_getindexedrendername", "22", "buf"});
    // A round trip: the name of mode 22 is written into buf, then looked up from the same buffer,
    // and must give 22 again. The test therefore needs no copy of the name itself.
    b.op("callcfunction", {"zu_baseed_getrendernameindex", "buf"}).op("mov", {"mode2", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    // The script takes nothing from $a0, so it is started with run instead of runwith.
    run(k, "go");
    EXPECT_FALSE(refused("zu_baseed")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "x"), 10);
    EXPECT_EQ(intof(k, "y"), -3);
    EXPECT_EQ(intof(k, "z"), 7);
    EXPECT_EQ(intof(k, "mode"), 20);
    EXPECT_EQ(intof(k, "longmode"), 18);
    EXPECT_EQ(intof(k, "mode2"), 22);
}

// Compares the registered letters with the expected ones for a sample of twins. The getter and
// setter of the cursor share "iii", so the letters do not tell outputs from inputs. The buffer of
// getindexedrendername is an address, "a", whereas names that are merely read are strings, "s".
TEST_F(BaseedTwins, TheDeclaredArguments)
{
    std::map<std::string, std::string> params;
    for (const zu_tkosbinding& r : zu_test_ginstallrows(&zu_baseed_ginstall)) params[r.name] = r.params;
    const std::pair<const char*, const char*> declared[] = {
        {"zu_baseed_getcursorpos", "iii"},  {"zu_baseed_setcursorpos", "iii"},
        {"zu_baseed_loadbase", "as"},       {"zu_baseed_saveasbase", "as"},
        {"zu_baseed_getindexedrendername", "ia"}, {"zu_baseed_getrendershortnameindex", "s"},
        {"zu_baseed_setindexedbasic", "ia"}, {"zu_baseed_ginstall", "a"},
    };
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

}  // namespace baseedtwinstest
