// The level editor's state, its level files, the canonical order of update
// and the render modes' names. The dialogs take the answers queued for them
// (the file selectors, the string dialog, the field editor, the lists).
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_facade.h"
#include "zu_baseedimports.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filevirtual.h"
#include "zu_kestruneimports.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace baseedtest {

// Runs the level editor's functions on a small test screen with the toolkit installed, then checks
// the shared record, the level and the files they leave behind. Each test starts on a newly
// installed editor, and whatever level, scene or source a test hands to the record is released by
// the teardown. Questions to the user are answered from a queue, so an answer has to be queued
// before the call that asks. Small levels are saved to files and loaded back by name, and fake
// function tables stand in for the kernel where plug-ins are needed. The suite names are aliases
// of this one fixture, so they share its helpers and its setup.
class Baseed : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_test_setscreen(320, 240);
        // The toolkit goes in before the editor. A failed assertion returns from here, so the
        // editor is not installed on top of a toolkit that did not start.
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        zu_baseed_install();
    }
    void TearDown() override
    {
        // Exit comes first, while the record still holds the pointers it has to free; uninstall
        // then clears the record and those pointers with it.
        zu_baseed_exit();
        zu_baseed_uninstall();
        ZuTest::TearDown();
    }
    // The editor hands out its record as const. The cast lets a test plant values, such as an old
    // file name or a selected object, that the call under test must then change.
    static zu_tbaseed& rec() { return const_cast<zu_tbaseed&>(*zu_baseed_getrecord()); }
    // The next file selector's answer (a negative result cancels).
    static void choose(const char* name, int32_t result = 0)
    {
        // The name waits in the toolkit's queue until a file selector asks for it, so this has to
        // run before the editor call that opens the dialog.
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, result, name);
    }
    // A level named so, saved to the file; freed again.
    static void savelevel(const char* name, const char* file, const std::vector<const char*>& actors = {})
    {
        zu_tbase* level = zu_base_new();
        zu_base_setname(level, name);
        // The model goes in before the actors, because each of them is inserted with model index 0
        // and that index must already name "crate". Without actors the level gets no model.
        if (!actors.empty()) zu_base_insertmodel(level, "crate");
        for (const char* a : actors) zu_base_insertactor(level, a, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        zu_base_save(level, file);
        zu_base_free(level);
    }
    static std::string levelname(const char* file)
    {
        zu_tbase* level = zu_base_load(file);
        const std::string name = level ? zu_base_getname(level) : "<none>";
        zu_base_free(level);
        return name;
    }
};

// ---- state ----

using BaseedState = Baseed;

TEST_F(BaseedState, InstallValuesAndUninstall)
{
    // The system field's key index of the view mode.
    zu_tfield* options = zu_field_new();
    // This key takes index 0, so the view mode key after it gets index 1. That is the value
    // expected in viewmodekey, and it differs from the 0 of a cleared record.
    zu_field_insertkey(options, "kestrune_debug", "1", "");
    zu_field_insertkey(options, "kestrune_viewmode", "0", "");
    zu_sys_setfield(options);
    // SetUp has already installed the editor, but before this field was set. Installing again
    // makes it look up the key in the field given just above.
    zu_baseed_install();
    const zu_tbaseed& r = rec();
    EXPECT_EQ(r.viewmodekey, 1);
    EXPECT_EQ(r.editmode, 0);
    EXPECT_EQ(r.margintop, 0);
    EXPECT_EQ(r.marginbottom, 0);
    EXPECT_EQ(r.marginleft, 0);
    EXPECT_EQ(r.marginright, 0);
    EXPECT_EQ(r.movespeed, 16.0f);
    EXPECT_EQ(r.cameraposx, 0.0f);
    EXPECT_EQ(r.cameraposy, -1000.0f);
    EXPECT_EQ(r.cameraposz, 2000.0f);
    // The three angles are or-ed together, so the result is 0 only when every one of them is 0.
    EXPECT_EQ(r.cameraangx | r.cameraangy | r.cameraangz, 0);
    ASSERT_NE(r.scn3dselection, nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(r.scn3dselection), 0);
    EXPECT_NE(r.matrixa, nullptr);
    EXPECT_NE(r.matrixb, nullptr);
    EXPECT_EQ(r.scn3d, nullptr);
    EXPECT_EQ(r.base, nullptr);
    // Any integer is a mode; the level install reads it through the table.
    EXPECT_EQ(zu_baseed_seteditmode(7), 0);
    EXPECT_EQ(zu_baseed_geteditmode(), 7);
    EXPECT_EQ(zu_baseedimports_geteditmode(), 7);
    // Uninstall frees what install made and clears the record.
    zu_baseed_insertbasic();
    zu_baseed_uninstall();
    EXPECT_EQ(rec().scn3dselection, nullptr);
    EXPECT_EQ(rec().matrixa, nullptr);
    EXPECT_EQ(rec().nbbasic, 0);
    EXPECT_EQ(rec().editmode, 0);
    // The table's getter has to follow the uninstall too: it answered 7 a few lines above and must
    // not keep that value.
    EXPECT_EQ(zu_baseedimports_geteditmode(), 0);
    // The system lets go of the field before it is freed, so that the install below does not read
    // a freed tree.
    zu_sys_setfield(nullptr);
    zu_field_free(options);
    // Installed once more because TearDown runs exit and uninstall and expects an editor to be
    // there.
    zu_baseed_install();
}

TEST_F(BaseedState, SettingTheSceneEmptiesTheSelectionEvenForTheSameScene)
{
    // Not freed in this test: the record holds the scene at the end, and the exit in TearDown
    // frees it.
    zu_tscn3d* scene = zu_scn3d_new();
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        zu_xarray_setcellint(rec().scn3dselection, 0, 0, 0);
        *static_cast<int32_t*>(zu_xarray_insertcellenddebug(rec().scn3dselection, "test", __LINE__)) = 3;
        rec().scn3dcurrent = 5;
        // A shortcut that returned early for an unchanged pointer would pass the first round and
        // fail the second, where the cell and the current index 5 would survive.
        zu_baseed_setptrscn3d(scene);  // the same scene the second time
        EXPECT_EQ(zu_baseed_getptrscn3d(), scene);
        EXPECT_EQ(zu_xarray_getnbcell(rec().scn3dselection), 0);
        EXPECT_EQ(rec().scn3dcurrent, 0);
    }
    // The lower floors replace it through the table.
    const zu_tbaseedimports* t = zu_baseedimports_get();
    ASSERT_NE(t->getptrscn3d, nullptr);
    EXPECT_EQ(t->getptrscn3d(), scene);
}

namespace {
// The kernel table takes plain function pointers, which carry no state of their own, so the
// deletions are noted here. The test must empty the list first, or the plug-in count would start
// below 3.
std::vector<int32_t> g_deleted;
// The count falls as plug-ins are deleted, as a real list would: 3, then 2, 1 and 0. A loop that
// counted upwards against it would stop too early.
int32_t threeplugins() { return 3 - int32_t(g_deleted.size()); }
void deleteplugin(int32_t index) { g_deleted.push_back(index); }
}  // namespace

TEST_F(BaseedState, ExitDeletesThePluginsLastFirstAndFreesWhatItHolds)
{
    // Nothing loaded: only the plug-ins go.
    g_deleted.clear();
    // Only the two entries that exit needs are filled in; the others are null by the rules of
    // designated initialisers.
    const zu_tkestruneimports kernel = {.getnbplugin = threeplugins, .deleteplugin = deleteplugin};
    zu_kestruneimports_set(&kernel);
    zu_baseed_exit();
    EXPECT_EQ(g_deleted, (std::vector<int32_t>{2, 1, 0}));
    // Takes the fake table out before the second exit below, and before the local variable it
    // points to goes out of scope.
    zu_kestruneimports_set(nullptr);
    EXPECT_EQ(rec().base, nullptr);

    // Everything held is freed, its pointer and file name cleared.
    zu_baseed_setptrbase(zu_base_new());
    zu_baseed_setptrworld3d(zu_world3d_new("w"));
    zu_baseed_setptrscn3d(zu_scn3d_new());
    zu_baseed_sethelpermodel(zu_scn3d_new());
    zu_baseed_insertbasic();
    std::strcpy(rec().basefilename, "a.bse");
    std::strcpy(rec().world3dfilename, "a.wld");
    std::strcpy(rec().scn3dfilename, "a.scn");
    zu_baseed_exit();
    EXPECT_EQ(rec().base, nullptr);
    EXPECT_EQ(rec().world3d, nullptr);
    EXPECT_EQ(rec().scn3d, nullptr);
    EXPECT_EQ(rec().helpermodel, nullptr);
    EXPECT_EQ(rec().nbbasic, 0);
    EXPECT_STREQ(rec().basefilename, "");
    EXPECT_STREQ(rec().world3dfilename, "");
    EXPECT_STREQ(rec().scn3dfilename, "");
}

TEST_F(BaseedState, InsertkozReplacesThePackOrLeavesNone)
{
    std::vector<uint8_t> bytes(40);
    // The multiplier is odd, so the 40 bytes all differ (0, 7, 14 up to 252 at index 36, then 3
    // after the wrap). A shifted or partly copied pack would not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "code.koz", bytes);
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "empty.koz", {});
    struct Case {
        const char* what;
        bool held;          // the level had a pack before
        const char* chosen; // null: cancelled
        int32_t size;       // the level's pack afterwards
    };
    // A pack held before the call never survives it: with 8 bytes held, a cancelled dialog, an
    // empty file and a missing file all end at size 0. Only a file with content leaves a pack.
    const Case cases[] = {
        {"no pack, cancelled", false, nullptr, 0},
        {"pack, cancelled", true, nullptr, 0},
        {"pack, empty file", true, "empty.koz", 0},
        {"pack, missing file", true, "none.koz", 0},
        {"no pack, file", false, "code.koz", 40},
        {"pack, file", true, "code.koz", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbase* level = zu_base_new();
        // The old pack has 8 bytes and the file 40, so the size alone tells which of the two the
        // level ended up with.
        if (c.held) zu_base_setkoz(level, 8, zu_mem_clearallocdebug(8, "test", __LINE__));
        choose(c.chosen ? c.chosen : "", c.chosen ? 0 : -1);
        zu_baseed_insertkoz(level);
        // Starts at -1, a size no pack has, so an expected 0 must really have been written by the
        // getter.
        int32_t size = -1;
        void* code = nullptr;
        zu_base_getkoz(level, &size, &code);
        EXPECT_EQ(size, c.size);
        if (c.size) {
            // Stops the test before the comparison below would read through a null pointer.
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(std::memcmp(code, bytes.data(), bytes.size()), 0);
        } else {
            EXPECT_EQ(code, nullptr);
        }
        zu_base_free(level);
    }
    // A null level does nothing (no dialog is asked).
    zu_baseed_insertkoz(nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
}

// A pack file that reads short (an archive entry whose archive's handle has
// failed after the mount): the block is given back, the level keeps no pack,
// and the console says why.
TEST_F(BaseedState, InsertkozOfAFileThatReadsShortLeavesNoPack)
{
    constexpr int32_t kSize = 4000;
    std::vector<uint8_t> bytes(kSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13);
    zu_test_writehostfile(zu_test_tmpdir() / "disc" / "big.koz", bytes);
    // The archive is written in full and closed before it is mounted. The pack is stored under
    // another name, inside.koz, so that choosing this name has to go through the archive and
    // cannot pick up the plain file.
    zu_filevirtual_createopen("packs.fvr");
    zu_filevirtual_createaddfile("big.koz", "inside.koz");
    zu_filevirtual_createclose();
    zu_tfilevirtual* archive = zu_filevirtual_insert("packs.fvr", 0);
    ASSERT_NE(archive, nullptr);
    // The handle is failed only after the mount, which needs it working. The entry can then still
    // be found, and it is the reading of its bytes that fails.
    zu_file_fail(zu_filevirtual_gethandle(archive));

    zu_tbase* level = zu_base_new();
    // The level starts with a pack, so the test also shows that a failed read does not leave the
    // old one in place.
    zu_base_setkoz(level, 8, zu_mem_clearallocdebug(8, "test", __LINE__));
    // Clears earlier console output, so a line found below was written by this call.
    host::debugClear();
    choose("inside.koz");
    zu_baseed_insertkoz(level);
    int32_t size = -1;
    void* code = nullptr;
    zu_base_getkoz(level, &size, &code);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(code, nullptr);
    zu_base_free(level);
    bool told = false;
    // Once a line holding the function's name is found the flag stays true; the wording of the
    // rest of the message is left free.
    for (const std::string& line : host::debugLines()) told = told || line.find("zu_baseed_insertkoz") != std::string::npos;
    EXPECT_TRUE(told);
    zu_filevirtual_delete(archive);
}

TEST_F(BaseedState, HelperModelAndWorldComeFromTheChosenFiles)
{
    zu_tscn3d* scene = zu_scn3d_new();
    zu_scn3d_setname(scene, "helper");
    zu_scn3d_save(scene, "helper.scn");
    zu_scn3d_free(scene);
    choose("helper.scn");
    // The return value is 0 here, but it is the pointer read back on the next line that tells
    // whether a model was loaded.
    EXPECT_EQ(zu_baseed_loadhelpermodel(), 0);
    ASSERT_NE(zu_baseed_gethelpermodel(), nullptr);
    // Cancelled: the old one is freed all the same.
    choose("", -1);
    zu_baseed_loadhelpermodel();
    EXPECT_EQ(zu_baseed_gethelpermodel(), nullptr);

    zu_tworld3d* world = zu_world3d_createemptyworld3d();
    zu_world3d_setname(world, "town");
    zu_world3d_save(world, "town.wld", nullptr);
    zu_world3d_free(world);
    zu_tbase* level = zu_base_new();
    choose("town.wld");
    EXPECT_EQ(zu_baseed_insertworld3d(level), 0);
    EXPECT_STREQ(zu_world3d_getname(zu_base_getworld3d(level)), "town");
    // The pointer is kept for comparison because cancelling works differently here: the level
    // keeps the world it has, while a cancelled helper model or pack leaves nothing.
    zu_tworld3d* kept = zu_base_getworld3d(level);
    choose("", -1);
    zu_baseed_insertworld3d(level);
    EXPECT_EQ(zu_base_getworld3d(level), kept);
    zu_base_free(level);
}

// ---- project sources ----

using BaseedBasic = Baseed;

TEST_F(BaseedBasic, SourcesByIndexAndByNameAndTheirRelease)
{
    EXPECT_EQ(zu_baseed_getnbbasic(), 0);
    EXPECT_EQ(zu_baseed_getindexedbasic(0), nullptr);
    // A new source gets the name "New basic", so two of them share a name until one is renamed;
    // until then only the index tells them apart.
    zu_baseed_insertbasic();
    zu_baseed_insertbasic();
    ASSERT_EQ(zu_baseed_getnbbasic(), 2);
    EXPECT_STREQ(zu_winbox_texteditorgetname(zu_baseed_getindexedbasic(1)), "New basic");
    zu_winbox_texteditorsetname(zu_baseed_getindexedbasic(1), "Main.kos");
    // The lookup by name ignores case: "main.KOS" finds the source called "Main.kos".
    EXPECT_EQ(zu_baseed_getnamedbasic("main.KOS"), zu_baseed_getindexedbasic(1));
    EXPECT_EQ(zu_baseed_getnamedbasic("other"), nullptr);
    // With two sources the valid indices are 0 and 1. Both neighbours, -1 and 2, answer null.
    EXPECT_EQ(zu_baseed_getindexedbasic(-1), nullptr);
    EXPECT_EQ(zu_baseed_getindexedbasic(2), nullptr);
    // The tree reads the names through the table.
    const zu_tbaseedimports* t = zu_baseedimports_get();
    ASSERT_NE(t->getindexedbasic, nullptr);
    EXPECT_EQ(t->getnbbasic(), 2);
    EXPECT_STREQ(t->getindexedbasic(1), "Main.kos");
    EXPECT_EQ(t->getindexedbasic(5), nullptr);
    // A document set by index is packed and kept; the one it replaces is the caller's.
    zu_ttexteditor* old = zu_baseed_getindexedbasic(0);
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorsetname(doc, "set.kos");
    zu_winbox_texteditorinsertline(doc, "const a,1", -1, -1, -1);
    zu_baseed_setindexedbasic(0, doc);
    EXPECT_EQ(zu_baseed_getindexedbasic(0), doc);
    // A null document and an index past the end are both ignored, so source 0 must still be the
    // document set before.
    zu_baseed_setindexedbasic(0, nullptr);
    zu_baseed_setindexedbasic(9, doc);
    EXPECT_EQ(zu_baseed_getindexedbasic(0), doc);
    zu_winbox_texteditorfree(old);
    // Free: sources, field, level and working directory go; the project's
    // file name stays.
    rec().projectfield = zu_field_new();
    std::strcpy(rec().projectfilename, "game.prj");
    std::strcpy(rec().workingdirectory, "levels");
    std::strcpy(rec().password, "secret");
    zu_baseed_setptrbase(zu_base_new());
    // Switched on by hand so that the 0 read at the end shows that freeing the project switches it
    // off again.
    zu_material3d_setcachedtexturememory(1);
    zu_baseed_freeproject();
    EXPECT_EQ(zu_baseed_getnbbasic(), 0);
    EXPECT_EQ(rec().projectfield, nullptr);
    EXPECT_EQ(rec().base, nullptr);
    EXPECT_STREQ(rec().workingdirectory, "");
    EXPECT_STREQ(rec().password, "");
    EXPECT_STREQ(rec().projectfilename, "game.prj");
    EXPECT_EQ(zu_material3d_iscachedtexturememory(), 0);
}

TEST_F(BaseedBasic, TheFunctionTreeListsTheHeldLevelsNames)
{
    // Turns the tree into plain strings, two spaces for each level of depth, so that order and
    // nesting are compared in one step. A row of depth 2 named "sector_null" becomes "
    // sector_null". The ids must run 0, 1, 2 in the order of the rows.
    auto entries = [](zu_twinboxtreeselect* list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < zu_winbox_getnbtreeselect(list); i++) {
            int32_t id = 0, depth = 0;
            char text[512];
            zu_winbox_gettreeselect(list, i, &id, text, &depth);
            out.push_back(std::string(size_t(depth) * 2, ' ') + text);
            EXPECT_EQ(id, i);
        }
        return out;
    };
    // Without a level only the project's sources.
    zu_twinboxtreeselect* list = zu_winbox_texteditorcreatetreeselect(nullptr);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Project basic"}));
    zu_winbox_closetreeselect(list);
    zu_tbase* level = zu_base_new();
    zu_base_insertmodel(level, "crate");
    zu_base_insertactor(level, "crate0", 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    zu_base_insertactor(level, "crate1", 0, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    zu_base_insertlight(level, "lamp");
    zu_base_insertshadow(level, "room", "floor");
    zu_base_insertbitmap(level, zu_bitmap_create("sky", 4, 4, 16));
    // Now the record holds the level, which is what makes the tree list it. TearDown's exit frees
    // it.
    zu_baseed_setptrbase(level);
    list = zu_winbox_texteditorcreatetreeselect(nullptr);
    // A new level's world: one sector of one object, a null material and
    // the bitmap's material.
    const std::vector<std::string> want = {
        "Project basic",    "Base actor", "  crate0",      "  crate1",      "Base model",     "  crate",
        "  Base groupanim", "Base light", "  lamp",        "Base shadow",   "  room:floor",   "Base pathfind",
        "Base bitmap",      "  sky",      "Base eventbox", "Base path",     "Base pathfind",  "Base material",
        "  nullpicture",    "  sky",      "Base world",    "  sector_null", "    sector_null"};
    // A heading is listed even when nothing stands under it, as with "Base eventbox" and "Base
    // path" here. The shadow appears as its sector and object joined by a colon.
    EXPECT_EQ(entries(list), want);
    zu_winbox_closetreeselect(list);
}

// ---- level files ----

using BaseedLevelFiles = Baseed;

namespace {
int32_t g_freed = 0;
// Hung on a level as its parent class callback, this counts how often a level is freed without the
// test having to touch freed memory.
void countfree(void*) { ++g_freed; }
}  // namespace

TEST_F(BaseedLevelFiles, LoadFreesTheGivenLevelEvenWhenItFails)
{
    savelevel("good", "good.bse");
    struct Case {
        const char* what;
        const char* file;
        bool given_is_held;
        bool safe;
        bool loads;
    };
    const Case cases[] = {
        {"missing, the held level", "none.bse", true, false, false},
        {"missing, another level", "none.bse", false, false, false},
        {"good, the held level", "good.bse", true, false, true},
        {"good, another level, safe", "good.bse", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to 0 for each case, so the count checked below belongs to this case's level alone.
        g_freed = 0;
        zu_tbase* given = zu_base_new();
        zu_base_setparentclass(given, &g_freed, countfree);
        if (c.given_is_held) zu_baseed_setptrbase(given);
        std::strcpy(rec().basefilename, "old.bse");
        // A marker for the view: it becomes 0 when a load resets the camera and stays 5 when the
        // load fails.
        rec().cameraposx = 5.0f;
        zu_tbase* got = c.safe ? zu_baseed_safeloadbase(given, c.file) : zu_baseed_loadbase(given, c.file);
        // Exactly one free, also when the level given is the one the record holds; the two ways to
        // reach it must not free it twice.
        EXPECT_EQ(g_freed, 1);
        // The level loaded is returned and not put in the record, so the caller has to store it
        // with zu_baseed_setptrbase or free it.
        EXPECT_EQ(rec().base, nullptr);
        EXPECT_STREQ(rec().basefilename, c.file);  // also when the load failed
        EXPECT_EQ(got != nullptr, c.loads);
        EXPECT_EQ(rec().cameraposx, c.loads ? 0.0f : 5.0f);  // the view is reset after a load
        if (got) {
            EXPECT_STREQ(zu_base_getname(got), "good");
        }
        zu_base_free(got);
    }
    // An empty name asks "Load base"; cancelling loads nothing.
    choose("good.bse");
    // A null level is accepted when there is nothing to free, and the empty name makes the call
    // take its file from the queued selector answer.
    zu_tbase* got = zu_baseed_loadbase(nullptr, "");
    ASSERT_NE(got, nullptr);
    zu_base_free(got);
    choose("", -1);
    EXPECT_EQ(zu_baseed_loadbase(nullptr, ""), nullptr);
}

TEST_F(BaseedLevelFiles, SafeLoadDropsTheScriptPack)
{
    zu_tbase* level = zu_base_new();
    zu_base_setkoz(level, 12, zu_mem_clearallocdebug(12, "test", __LINE__));
    zu_base_save(level, "code.bse");
    zu_base_free(level);
    // Both loaders read the same file with its 12-byte pack, so the difference in size, 12 against
    // 0, comes from the loader.
    for (bool safe : {false, true}) {
        zu_tbase* got = safe ? zu_baseed_safeloadbase(nullptr, "code.bse") : zu_baseed_loadbase(nullptr, "code.bse");
        ASSERT_NE(got, nullptr);
        int32_t size = -1;
        void* code = nullptr;
        zu_base_getkoz(got, &size, &code);
        EXPECT_EQ(size, safe ? 0 : 12);
        EXPECT_EQ(code == nullptr, safe);
        zu_base_free(got);
    }
}

TEST_F(BaseedLevelFiles, SaveKeepsABackupAndAsksForANameWithoutOne)
{
    zu_tbase* level = zu_base_new();
    zu_base_setname(level, "first");
    // Saving under a name also records it in basefilename, which is where the plain save below
    // takes its file from.
    zu_baseed_saveasbase(level, "a.bse");
    EXPECT_STREQ(rec().basefilename, "a.bse");
    EXPECT_EQ(levelname("a.bse"), "first");
    zu_base_setname(level, "second");
    // The file held "first" when this save began. That content moves to a.bse.bak, and a.bse
    // receives "second".
    EXPECT_EQ(zu_baseed_savebase(level), 0);
    EXPECT_EQ(levelname("a.bse"), "second");
    EXPECT_EQ(levelname("a.bse.bak"), "first");

    // No file of that name: "Save base" asks; cancelled saves nothing.
    rec().basefilename[0] = 0;
    choose("", -1);
    zu_baseed_savebase(level);
    EXPECT_STREQ(rec().basefilename, "");
    choose("b.bse");
    zu_baseed_savebase(level);
    EXPECT_STREQ(rec().basefilename, "b.bse");
    EXPECT_EQ(levelname("b.bse"), "second");
    std::strcpy(rec().basefilename, "gone.bse");
    choose("c.bse");
    // A name is recorded, but no file of that name exists, so the save asks just as it does for an
    // empty name and writes to c.bse. No backup is left under the old name.
    zu_baseed_savebase(level);
    EXPECT_EQ(levelname("c.bse"), "second");
    EXPECT_EQ(zu_file_getsize("gone.bse.bak"), 0);
    zu_base_free(level);
}

TEST_F(BaseedLevelFiles, NewCloseMergeAndTheDialogs)
{
    // New and close free the level given, the held one clearing its pointer.
    zu_tbase* held = zu_base_new();
    zu_baseed_setptrbase(held);
    std::strcpy(rec().basefilename, "old.bse");
    // The level passed in is freed here, so the old pointer must not be used again. The new level
    // is only returned; the record's pointer stays null until it is set below.
    zu_tbase* made = zu_baseed_newbase(held);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(rec().base, nullptr);
    EXPECT_STREQ(rec().basefilename, "");
    EXPECT_NE(zu_base_getworld3d(made), nullptr);
    zu_baseed_setptrbase(made);
    std::strcpy(rec().basefilename, "made.bse");
    EXPECT_EQ(zu_baseed_closebase(made), 0);
    EXPECT_EQ(rec().base, nullptr);
    EXPECT_STREQ(rec().basefilename, "");

    // Merge adds the other file's actors; a file that does not load is skipped.
    savelevel("other", "other.bse", {"scout", "medic"});
    zu_tbase* level = zu_base_new();
    EXPECT_EQ(zu_baseed_mergebase(level, "other.bse"), 0);
    EXPECT_EQ(zu_base_getnbactor(level), 2);
    // Neither the missing file nor the cancelled selector adds anything or harms the level, so the
    // count stays at the two actors merged before.
    zu_baseed_mergebase(level, "none.bse");
    choose("", -1);
    zu_baseed_mergebase(level, "");
    EXPECT_EQ(zu_base_getnbactor(level), 2);

    // The name in the string dialog.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "renamed");
    zu_baseed_setbasename(level);
    EXPECT_STREQ(zu_base_getname(level), "renamed");

    // The field editor: a loaded tree takes the place of the level's own
    // (which the editor freed); an empty result leaves the level without one.
    zu_tfield* stored = zu_field_new();
    zu_field_insertkey(stored, "speed", "4", "");
    zu_field_insertkey(stored, "team", "red", "");
    zu_field_save(stored, "level.fld");
    zu_field_free(stored);
    zu_tfield* own = zu_field_new();
    zu_field_insertkey(own, "old", "1", "");
    // The level takes this field over. The test must not free it, because the field editor does.
    zu_base_setfield(level, own);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "level.fld");
    zu_baseed_editbasefield(level);
    ASSERT_NE(zu_base_getfield(level), nullptr);
    EXPECT_EQ(zu_field_getnbkey(zu_base_getfield(level)), 2);
    zu_base_setfield(level, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "");
    zu_baseed_editbasefield(level);
    EXPECT_EQ(zu_base_getfield(level), nullptr);
    zu_base_free(level);
}

// ---- update ----

using BaseedUpdate = Baseed;

std::vector<std::string> actornames(zu_tbase* level)
{
    // Reads the level's actor table directly and in its stored order, which is the order the
    // update is meant to set.
    std::vector<std::string> out;
    for (int32_t i = 0; i < level->nbactor; ++i) out.emplace_back(zu_actor_getname(level->ptractor[i]));
    return out;
}

TEST_F(BaseedUpdate, TheSortTest)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t after;
    };
    // The callback answers 1 only when the first name belongs strictly after the second, ignoring
    // case. Names equal but for case give 0 both ways, so neither is moved past the other. Bytes
    // compare as unsigned: E9 is 233 and comes after "z" at 122, where a signed byte would be
    // negative and come first.
    const Case cases[] = {
        {"a", "b", 0},   {"b", "a", 1},     {"ab", "a", 1}, {"a", "ab", 0},       {"A", "a", 0},
        {"a", "A", 0},   {"Door", "door", 0}, {"\xE9", "z", 1}, {"z", "\xE9", 0}, {"", "", 0},
        {"sector_a:z", "sector_b:a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        zu_tlight* x = zu_light_new();
        zu_tlight* y = zu_light_new();
        zu_light_setname(x, c.a);
        zu_light_setname(y, c.b);
        // The callback gets the addresses of the pointers, as a sort over a table of pointers
        // passes them, and not the lights themselves.
        EXPECT_EQ(zu_baseed_updatelightcb(&x, &y, nullptr), c.after);
        zu_light_free(x);
        zu_light_free(y);
    }
}

TEST_F(BaseedUpdate, EveryTableInOrderAndActorsOnTheirModels)
{
    zu_tbase* level = zu_base_new();
    for (const char* m : {"zeta", "Alpha", "mid"}) zu_base_insertmodel(level, m);
    // Two actors whose names differ only in case keep their order.
    const char* actors[] = {"Guard", "archer", "guard", "Boss"};
    // The model indices run 0, 1, 2, 0, so Guard and Boss are on "zeta", archer on "Alpha" and
    // guard on "mid". Sorting moves "zeta" from index 0 to 2, and the actors' indices have to
    // follow.
    for (int32_t i = 0; i < 4; ++i) zu_base_insertactor(level, actors[i], i % 3, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    std::vector<std::string> modelof;
    // The model names are noted before the update, since the indices change with the sort and only
    // the names can be compared afterwards.
    for (int32_t i = 0; i < 4; ++i) modelof.emplace_back(zu_actor_getmodelname(level, level->ptractor[i]));
    for (const char* l : {"lamp", "Fire", "amber"}) zu_base_insertlight(level, l);
    // Shadows by sector first: sector a with object z before sector b with object a.
    zu_base_insertshadow(level, "sector_b", "a");
    zu_base_insertshadow(level, "sector_a", "z");
    for (const char* b : {"wall", "Door"}) zu_base_insertbitmap(level, zu_bitmap_create(b, 4, 4, 16));
    for (const char* p : {"route", "Patrol"}) {
        zu_tpath* path = zu_path_new();
        zu_path_setname(path, p);
        zu_base_insertpath(level, path);
    }
    for (const char* g : {"navy", "army"}) {
        zu_tpathfind* graph = zu_pathfind_new();
        zu_pathfind_setname(graph, g);
        zu_base_insertpathfind(level, graph);
    }
    for (const char* e : {"trap", "exit", "Door"}) {
        zu_teventbox* box = zu_eventbox_new();
        zu_eventbox_setname(box, e);
        zu_base_inserteventbox(level, box);
    }
    // The sources belong to the record and not to the level, yet the same update call puts them in
    // order too.
    zu_baseed_insertbasic();
    zu_baseed_insertbasic();
    zu_winbox_texteditorsetname(zu_baseed_getindexedbasic(0), "zmain");
    zu_winbox_texteditorsetname(zu_baseed_getindexedbasic(1), "Abase");

    zu_baseed_update(level);

    std::vector<std::string> models;
    for (int32_t i = 0; i < level->nbmodel; ++i) models.emplace_back(zu_model_getname(level->ptrmodel[i]));
    EXPECT_EQ(models, (std::vector<std::string>{"Alpha", "mid", "zeta"}));
    // A plain byte comparison would put "Boss" and "Guard" before "archer", as capitals have lower
    // codes. Ignoring case puts archer first and keeps Guard before guard, the order they were
    // inserted in.
    EXPECT_EQ(actornames(level), (std::vector<std::string>{"archer", "Boss", "Guard", "guard"}));
    // Every actor still on the model of the same name.
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = zu_actor_getname(level->ptractor[i]);
        for (int32_t k = 0; k < 4; ++k)
            if (name == actors[k]) {
                // The match is exact as to case, so "Guard" and "guard" are each checked against
                // their own model, "zeta" and "mid". k is the place the actor had before the sort.
                EXPECT_EQ(zu_actor_getmodelname(level, level->ptractor[i]), modelof[size_t(k)]) << name;
            }
    }
    std::vector<std::string> lights, shadows, bitmaps, paths, graphs, boxes;
    for (int32_t i = 0; i < level->nblight; ++i) lights.emplace_back(zu_light_getname(level->ptrlight[i]));
    for (int32_t i = 0; i < level->nbshadow; ++i)
        shadows.emplace_back(std::string(level->ptrshadow[i].sectorname) + ":" + level->ptrshadow[i].objectname);
    for (int32_t i = 0; i < level->nbbitmap; ++i) bitmaps.emplace_back(zu_bitmap_getname(zu_base_getindexedbitmap(level, i)));
    for (int32_t i = 0; i < level->nbpath; ++i) paths.emplace_back(zu_path_getname(level->ptrpath[i]));
    for (int32_t i = 0; i < level->nbpathfind; ++i) graphs.emplace_back(zu_pathfind_getname(level->ptrpathfind[i]));
    for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i)
        boxes.emplace_back(zu_eventbox_getname(zu_base_getindexedeventbox(level, i)));
    EXPECT_EQ(lights, (std::vector<std::string>{"amber", "Fire", "lamp"}));
    EXPECT_EQ(shadows, (std::vector<std::string>{"sector_a:z", "sector_b:a"}));
    EXPECT_EQ(bitmaps, (std::vector<std::string>{"Door", "wall"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"Patrol", "route"}));
    EXPECT_EQ(graphs, (std::vector<std::string>{"army", "navy"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Door", "exit", "trap"}));
    EXPECT_STREQ(zu_winbox_texteditorgetname(zu_baseed_getindexedbasic(0)), "Abase");
    EXPECT_STREQ(zu_winbox_texteditorgetname(zu_baseed_getindexedbasic(1)), "zmain");
    // This level was passed to the update but never stored in the record, so the test frees it
    // itself.
    zu_base_free(level);
}

TEST_F(BaseedUpdate, TextureCacheKeysOfTheProject)
{
    struct Case {
        const char* memory;  // null: no key
        int32_t on;
    };
    // Without the key, or with "0", the cache is off. Another number switches it on, and the
    // getter then answers 1, also for "2".
    const Case cases[] = {{nullptr, 0}, {"0", 0}, {"1", 1}, {"2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory ? c.memory : "no key");
        zu_material3d_setcachedtexturememory(0);
        rec().projectfield = zu_field_new();
        if (c.memory) zu_field_insertkey(rec().projectfield, "cachedtexturememory", c.memory, "");
        // A null level is allowed: the project's own settings are still applied.
        zu_baseed_update(nullptr);
        EXPECT_EQ(zu_material3d_iscachedtexturememory(), c.on);
        zu_field_free(rec().projectfield);
        // The field has just been freed, so the pointer is cleared before TearDown's exit could
        // take it for an open project.
        rec().projectfield = nullptr;
    }
    // The directory and the eight masks, in this order.
    rec().projectfield = zu_field_new();
    zu_field_insertkey(rec().projectfield, "cachedtexturedir", "textures", "string");
    const char* masks[] = {"cachedtexturepalettedmask", "cachedtextures3t1mask", "cachedtextures3t5mask",
                           "cachedtexture16bitmask",    "cachedtexture12bitmask", "cachedtexture15bitmask",
                           "cachedtexture24bitmask",    "cachedtexture32bitmask"};
    // The pattern reads differently backwards, so masks stored in reverse order would be noticed.
    const int32_t values[] = {1, 0, 1, 0, 0, 1, 1, 0};
    for (int32_t i = 0; i < 8; ++i) zu_field_insertkey(rec().projectfield, masks[i], values[i] ? "1" : "0", "bool");
    zu_baseed_update(nullptr);
    EXPECT_STREQ(zu_material3d_getcachedtexturedirectory(), "textures");
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(zu_material3d_getcachedtexturedirectorymask(i), values[i]) << i;
    // The exit closes the open project: not saved.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, "");
}

// ---- cursor ----

TEST_F(Baseed, CursorPositionsAreTruncatedTowardZero)
{
    struct Case {
        float x, y, z;
        int32_t ix, iy, iz;
    };
    // -3.7 becomes -3, where rounding down would give -4, and -0.9 becomes 0. Values beyond the
    // integer range stop at its limits; a plain C++ cast of 1e10 would be undefined.
    const Case cases[] = {{10.9f, -3.7f, 0.2f, 10, -3, 0}, {-0.9f, 0.9f, -1.0f, 0, 0, -1}, {1e10f, -1e10f, 0.0f, INT_MAX, INT_MIN, 0}};
    for (const Case& c : cases) {
        rec().cursorx = c.x;
        rec().cursory = c.y;
        rec().cursorz = c.z;
        // Starting at 7 shows that the zeros expected in some cases are really written.
        int32_t x = 7, y = 7, z = 7;
        EXPECT_EQ(zu_baseed_getcursorpos(&x, &y, &z), 0);
        EXPECT_EQ(x, c.ix);
        EXPECT_EQ(y, c.iy);
        EXPECT_EQ(z, c.iz);
    }
    zu_baseed_setcursorpos(4, -5, 6);
    EXPECT_EQ(rec().cursorx, 4.0f);
    EXPECT_EQ(rec().cursory, -5.0f);
    EXPECT_EQ(rec().cursorz, 6.0f);
    // Resetting the view clears the cursor as well and puts the camera back at the height it has
    // after install, -1000.
    zu_baseed_resetview();
    EXPECT_EQ(rec().cursorx, 0.0f);
    EXPECT_EQ(rec().cameraposy, -1000.0f);
}

// ---- render mode names ----

using BaseedRenderNames = Baseed;

TEST_F(BaseedRenderNames, LookupsAndRoundTrip)
{
    char name[ZU_BASEED_TEXTSIZE];
    // Each mode from 0 to 25 is turned into its name and back. This works only while the names in
    // each of the two lists differ, because a repeated name could not lead back to both its modes.
    for (int32_t mode = 0; mode < 26; ++mode) {
        zu_baseed_getindexedrendershortname(mode, name);
        EXPECT_EQ(zu_baseed_getrendershortnameindex(name), mode) << name;
        zu_baseed_getindexedrendername(mode, name);
        EXPECT_EQ(zu_baseed_getrendernameindex(name), mode) << name;
    }
    struct Case {
        const char* text;
        int32_t shortindex, longindex;
    };
    // Short and long names are separate lists: "GMT" is found only among the short ones and "map"
    // only among the long ones. Case is ignored but the whole name must match, so "m" is 12
    // although "mu" and "mh" begin with it, and "mx" or "mapx" finds nothing.
    const Case cases[] = {{"GMT", 20, -1},  {"gmt", 20, -1}, {"Gourmaptrans", -1, 20}, {"mx", -1, -1},
                          {"", -1, -1},     {"m", 12, -1},   {"map", -1, 12},         {"mapx", -1, -1},
                          {"mu", 16, -1},   {"mh", 18, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(zu_baseed_getrendershortnameindex(c.text), c.shortindex) << c.text;
        EXPECT_EQ(zu_baseed_getrendernameindex(c.text), c.longindex) << c.text;
    }
    char gmt[] = "Gmt";
    EXPECT_EQ(zu_baseed::getrendershortnameindex(gmt), 20);
    // 26 is the first index past the end. An index out of range must still write an empty string,
    // and the "x" put in beforehand shows that it does.
    for (int32_t mode : {26, -1, INT_MIN}) {
        std::strcpy(name, "x");
        zu_baseed_getindexedrendershortname(mode, name);
        EXPECT_STREQ(name, "") << mode;
        std::strcpy(name, "x");
        zu_baseed_getindexedrendername(mode, name);
        EXPECT_STREQ(name, "") << mode;
    }
    zu_baseed_getindexedrendershortname(25, name);
    EXPECT_STREQ(name, "gmh");
    zu_baseed_getindexedrendername(25, name);
    EXPECT_STREQ(name, "gourmapalpha");
}

TEST_F(BaseedRenderNames, ChoosersAnswerTheModeAndZeroWhenCancelled)
{
    // Both choosers have the same signature and obey the same rules, so one loop covers them.
    for (auto select : {zu_baseed_selectshortnamedrender, zu_baseed_selectnamedrender}) {
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 20, "");
        EXPECT_EQ(select(), 20);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, "");
        // Cancelling answers 0, which is also the index of the first mode, so a caller cannot tell
        // the two apart by the result.
        EXPECT_EQ(select(), 0);
        // The list is shared, so a chooser that left its rows behind would shift the rows of the
        // next list built.
        EXPECT_EQ(zu_winbox_getnbselect(), 0);  // the shared list is consumed
    }
}

}  // namespace baseedtest
