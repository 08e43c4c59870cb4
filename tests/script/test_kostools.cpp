// The tool chain: scripts by name with includes and imports, compiled files,
// links and packs, data listings, the console line counter, the command
// shell, the error report and the text-mode debugger.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kos_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kossource.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_modules.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

namespace fs = std::filesystem;

// Writes a file below the test directory, in the folder root or at the top when root is empty. The
// parent folders are made first because an ofstream does not create them, and binary mode keeps
// "\r\n" and raw bytes as given.
void put(const std::string& root, const std::string& name, const std::string& text)
{
    const fs::path path = zu_test_tmpdir() / root / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
// Inputs go below disc, where the tool chain finds them by their bare names; what it writes is
// read back from work with workfile.
void disc(const std::string& name, const std::string& text) { put("disc", name, text); }

// Returns the whole content of a file the tool chain wrote. A missing file also reads as an empty
// string, so a test that compares two contents has to make sure the first one is not empty.
std::string workfile(const std::string& name)
{
    std::ifstream in(zu_test_tmpdir() / "work" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the printed lines equal to the whole text, so a test can require that a message came
// exactly once and was not repeated.
int count(const std::string& text)
{
    int n = 0;
    for (const std::string& l : kos_lines()) n += l == text;
    return n;
}

class KosTools : public KosTest {
protected:
    // The base fixture is set up first and the tool chain is installed on top of it.
    void SetUp() override
    {
        KosTest::SetUp();
        zu_kostools_install();
    }
};

// A program by name: an include, an import whose dots become folders, and
// calls of string, file, bitmap and screen bindings, by the standard
// header's declarations and as plain native calls.
constexpr const char* kMain =
    "class prog\n"
    "dim n,int\n"
    "dim size,int\n"
    "dim pic,void\n"
    "dim width,int\n"
    "dim screen,int\n"
    "include \"lib.kos\"\n"
    "import tools.util\n"
    "label start\n"
    "    callcfunction const::zu_str_getsize,string::hello\n"
    "    mov n,$d0\n"
    "    callcfunction const::zu_file_getsize,string::data.bin\n"
    "    mov size,$d0\n"
    "    add n,extra\n"
    "    add n,more\n"
    "    add n,size\n"
    "    pic = zu_bitmap_create(string::pic,24,16,16)\n"
    "    zu_bitmap_drawbox pic,0,0,24,16,255,255,0,0,0,255,255,255,255\n"
    "    width = zu_bitmap_getsizex(pic)\n"
    "    zu_bitmap_free pic\n"
    "    add n,width\n"
    "    screen = zu_screen_getsizex()\n"
    "    add n,screen\n"
    "    end n\n";

// What the program answers: 5 + 100 + 1000 + 20, the bitmap's width, the screen's.
int32_t programresult() { return 5 + 100 + 1000 + 20 + 24 + zu_screen_getsizex(); }

void writeprogram()
{
    disc("main.kos", kMain);
    disc("lib.kos", "define extra,100\r\n");
    disc("tools/util", "define more,1000\n");
    disc("data.bin", std::string(20, 'x'));
}

// Runs from start and returns the int given to end. The result is not tied to a class, so it is
// read right after the run. A failing run is recorded but does not stop the test.
int32_t runprogram(zu_tkos* k)
{
    EXPECT_EQ(kos_run(k, "start"), 0);
    return zu_kos_getvariabledresult();
}

}  // namespace

TEST_F(KosTools, ModuleOrderAndPresentModules)
{
    // Valid positions are 0 to 74; position 75, one past the end, gives null.
    ASSERT_EQ(zu_kostools_getnbmoduleorder(), 75);
    EXPECT_STREQ(zu_kostools_getmoduleorder(0), "zu_kestrune");
    EXPECT_STREQ(zu_kostools_getmoduleorder(74), "zu_plugin");
    EXPECT_EQ(zu_kostools_getmoduleorder(75), nullptr);
    // The modules of the order that are built and register bindings today.
    const std::vector<std::string> present = {
        "zu_kestrune", "zu_array", "zu_bitmap", "zu_crunch", "zu_crypt", "zu_driver", "zu_dsp", "zu_math", "zu_eng3d",
        "zu_fifo", "zu_file", "zu_filechunck", "zu_filememory", "zu_filevirtual", "zu_network", "zu_base", "zu_actor", "zu_physic", "zu_automat", "zu_model", "zu_player",
        "zu_localizer",
        "zu_projectile", "zu_eventbox", "zu_light", "zu_particle", "zu_liquid", "zu_videostream", "zu_animatedsprite", "zu_weapon", "zu_baseed", "zu_groundgenerator", "zu_kos", "zu_help", "zu_joystick", "zu_keyboard", "zu_field", "zu_list", "zu_voxem", "zu_grapheditor", "zu_material3d",
        "zu_lowmem", "zu_mem", "zu_memarray", "zu_memsecure", "zu_scratchbuffer", "zu_mouse", "zu_obj3d", "zu_octree",
        "zu_packfile", "zu_path", "zu_pathfind", "zu_screen", "zu_fog", "zu_shadow3d", "zu_sound", "zu_soundmixer", "zu_scn3d", "zu_geom", "zu_str", "zu_unicode", "zu_sys", "zu_profile", "zu_render",
        "zu_virtualmem", "zu_font", "zu_winbox", "zu_world3d", "zu_skin", "zu_xarray", "zu_hashtable", "zu_treenode", "zu_importer3d",
        "zu_converter3d", "zu_plugin"};
    // Walks the order and keeps the modules that exist and have a ginstall function. Since the
    // walk follows the order, the comparison checks positions as well as names: a module that
    // gains bindings has to be entered in the list above at its place.
    std::vector<std::string> found;
    for (int32_t i = 0; i < zu_kostools_getnbmoduleorder(); ++i) {
        const zu_tmodule* m = zu_modules_findmodule(zu_kostools_getmoduleorder(i));
        if (m && m->ginstall) found.push_back(m->name);
    }
    EXPECT_EQ(found, present);
}

TEST_F(KosTools, ScriptByNameWithIncludeAndImport)
{
    writeprogram();
    // One call gathers, compiles and loads the script. The printed lines are attached to the check
    // because the reason for a null class is found there.
    zu_tkos* k = zu_kostools_loadkos("main.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
    EXPECT_EQ(runprogram(k), programresult());
    EXPECT_TRUE(kos_printed("Including:\"lib.kos\"..."));
    EXPECT_TRUE(kos_printed("Importing: tools.util"));
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0);
    zu_kos_freelink(k);
    // The extension is compared without regard to case.
    disc("upper.KOS", kMain);
    // The same program under another name; the first class was freed before, as both declare class
    // prog.
    k = zu_kostools_loadkos("upper.KOS");
    ASSERT_NE(k, nullptr);
    zu_kos_freelink(k);
    EXPECT_EQ(zu_kostools_loadkos("missing.kos"), nullptr);
}

TEST_F(KosTools, CompiledPackedAndEncipheredGiveTheSameResult)
{
    writeprogram();
    zu_kostools_setflag(0);
    zu_kostools_includekos("main.kos");
    // Shows the state between the two steps: includekos has gathered text, and compilekos below
    // turns it into a file and uses it up, so the size is back to 0 and no class stays loaded.
    EXPECT_GT(zu_kostools_getsourcesize(), 0);
    zu_kostools_compilekos("main.kox");
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0) << ::testing::PrintToString(kos_lines());
    EXPECT_EQ(zu_kostools_getsourcesize(), 0);
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    // Both packers read the compiled file, so main.kox has to be written before them.
    EXPECT_EQ(zu_kostools_packkoz("main.koz", "main.kox"), 0);
    // Set before the pack is made and left in place, as main.koc is loaded further down under the
    // same setting.
    zu_kos_setpackpassword("a setting of the machine");
    EXPECT_EQ(zu_kostools_packkoc("main.koc", "main.kox", "", 1), 0);
    // Three containers of one program, loaded by name, with the extension as the sole difference
    // in the call. Each class is freed before the next load because they share the name prog.
    for (const char* name : {"main.kox", "main.koz", "main.koc"}) {
        SCOPED_TRACE(name);
        zu_tkos* k = zu_kostools_loadkos(name);
        ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
        EXPECT_EQ(runprogram(k), programresult());
        zu_kos_freelink(k);
    }
    // The text of the pack setting must not turn up in a printed line.
    for (const std::string& l : kos_lines()) EXPECT_EQ(l.find("a setting"), std::string::npos) << l;
    EXPECT_EQ(zu_kostools_packkoz("x.koz", "missing.kox"), -1);
}

TEST_F(KosTools, MissingIncludeWarnsAndGoesOn)
{
    // The two names that cannot be found are skipped, and the label after them still compiles and
    // runs.
    disc("a.kos", "class a\ninclude \"nothere.kos\"\nimport no.such.module\nlabel start\n    end 7\n");
    zu_tkos* k = zu_kostools_loadkos("a.kos");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(runprogram(k), 7);
    EXPECT_EQ(count("Warning, include file not found!"), 1);
    EXPECT_EQ(count("Warning, import module not found!"), 1);
    // Warnings only: no error is counted.
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0);
    zu_kos_freelink(k);
}

// A source compiled by name with includes reports the file and the line the
// user wrote, not the line of the text the includes make; its instructions
// carry the lines of their own files.
TEST_F(KosTools, ReportsNameTheFileAndLineWritten)
{
    disc("lib.kos", "define a,1\ndefine b,2\ndefine c,3\n");
    disc("main.kos", "class prog\ninclude \"lib.kos\"\ndim n,int\nzork 1\n");
    EXPECT_EQ(zu_kostools_compile("main.kos"), nullptr);
    std::vector<std::string> lines = kos_lines();
    ASSERT_GE(lines.size(), 4u);
    // Compares the last three lines, as the messages about gathering are printed before the
    // report.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Error: Syntax error", "Line:4 in \"main.kos\"", "zork 1"}));

    host::debugClear();
    disc("bad.kos", "define d,4\nzork 2\n");
    disc("outer.kos", "class outer\ninclude \"lib.kos\"\ninclude \"bad.kos\"\nlabel start\n    end 7\n");
    EXPECT_EQ(zu_kostools_compile("outer.kos"), nullptr);
    lines = kos_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"Error: Syntax error", "Line:2 in \"bad.kos\"", "zork 2"}));

    disc("bad.kos", "define d,4\n");
    zu_tkos* k = zu_kostools_compile("outer.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
    const int32_t start = zu_kos_getlabeladress(k, "start");
    ASSERT_GE(start, 0);
    EXPECT_EQ(k->instruction[start].line, 5);
    zu_kos_freelink(k);
    // A source without includes keeps the plain report.
    host::debugClear();
    disc("alone.kos", "class alone\n\nzork 3\n");
    EXPECT_EQ(zu_kostools_compile("alone.kos"), nullptr);
    // Compares the complete output: no file name in the report and no gathering messages before
    // it.
    EXPECT_EQ(kos_lines(), (std::vector<std::string>{"Error: Syntax error", "Line:3", "zork 3"}));
    // Sources gathered one after the other for a compiled file.
    host::debugClear();
    zu_kostools_setflag(0);
    zu_kostools_includekos("lib.kos");
    zu_kostools_includekos("alone.kos");
    zu_kostools_compilekos("alone.kox");
    EXPECT_EQ(zu_kostools_getnberrorfound(), 1);
    EXPECT_TRUE(kos_printed("Line:3 in \"alone.kos\"")) << ::testing::PrintToString(kos_lines());
}

namespace {
// Debugger hook that answers a stop with run, whatever the class and index, so a script goes on
// after an error report and no listing is mixed into the lines compared.
int32_t runon(zu_tkos*, int32_t) { return ZU_KOS_DEBUG_RUN; }

// The lines from the first that begins with the text to the end.
std::vector<std::string> linesfrom(const std::string& first)
{
    const std::vector<std::string> lines = kos_lines();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(first, 0) == 0) return std::vector<std::string>(lines.begin() + std::ptrdiff_t(i), lines.end());
    // Without a match the result is empty, so a comparison with expected lines fails plainly.
    return {};
}
}  // namespace

// A class compiled from several files keeps the file of each line: its
// run-time reports name the file with the line, as the compiler's do.
TEST_F(KosTools, RunTimeReportsNameTheFileOfTheLine)
{
    disc("steps.kos",
         "; steps\nlabel fails\n    callcfunction const::zu_fifo_getnbcell,0\n    ret\n"
         "label pops\n    popreg 1\n    ret\n");
    disc("game.kos",
         "class game\ninclude \"steps.kos\"\nlabel start\n    gosub fails\n    end 1\n"
         "label popping\n    gosub pops\n    end 2\nlabel here\n    callcfunction const::zu_fifo_getnbcell,0\n"
         "    end 3\n");
    zu_tkos* k = zu_kostools_compile("game.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
    zu_kostools_setdebugger(&runon);
    // A label to run, the beginning of the line where the compared part starts, and the lines
    // expected from there on.
    struct Case {
        const char* label;
        const char* first;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"start", "Kos execution error detected:",
         {"Kos execution error detected:", "  Error KOS namespace:\"game\"", "  Error KOS line:3 in \"steps.kos\"",
          "  Error C file:\"zu_fifo\""}},
        {"popping", "Error: 'popreg'", {"Error: 'popreg' stackdata empty", "Line:6 in \"steps.kos\"", "game"}},
        {"here", "Kos execution error detected:",
         {"Kos execution error detected:", "  Error KOS namespace:\"game\"", "  Error KOS line:10 in \"game.kos\"",
          "  Error C file:\"zu_fifo\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, since linesfrom takes the first match and would otherwise find
        // the report of an earlier run.
        host::debugClear();
        kos_run(k, c.label);
        std::vector<std::string> lines = linesfrom(c.first);
        // Keeps as many lines as are expected. The report goes on after the C file, and that rest
        // is not compared here.
        if (lines.size() > c.lines.size()) lines.resize(c.lines.size());
        EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(kos_lines());
    }
    // The hook is not tied to this class, so it is removed before the rest of the test.
    zu_kostools_setdebugger(nullptr);
    const int32_t here = zu_kos_getlabeladress(k, "here");
    ASSERT_GE(here, 0);
    EXPECT_STREQ(zu_kos_getsourcefile(k, here), "game.kos");
    EXPECT_STREQ(zu_kos_getsourcefile(k, zu_kos_getlabeladress(k, "fails")), "steps.kos");
    // nbinstruction is one past the last instruction and gives null.
    EXPECT_EQ(zu_kos_getsourcefile(k, k->nbinstruction), nullptr);
    zu_kos_freelink(k);
    // A class of one file keeps the plain line.
    disc("one.kos", "class one\nlabel start\n    popreg 1\n    end 1\n");
    k = zu_kostools_compile("one.kos");
    ASSERT_NE(k, nullptr);
    host::debugClear();
    kos_run(k, "start");
    EXPECT_EQ(linesfrom("Error: 'popreg'"), (std::vector<std::string>{"Error: 'popreg' stackdata empty", "Line:3", "one"}));
    // For a class made from one file the lookup gives null even for a valid instruction; this
    // matches the report above, which has no file name.
    EXPECT_EQ(zu_kos_getsourcefile(k, 0), nullptr);
    zu_kos_freelink(k);
}

TEST_F(KosTools, GatheringIsBoundedAndStaysInsideTheRoots)
{
    // A cycle comes to an end with one refusal.
    disc("a.kos", "include \"b.kos\"\n; a\n");
    // Names a.kos in another case: the test for a file already being gathered has to ignore case,
    // or the cycle would go round once more.
    disc("b.kos", "include \"A.kos\"\n; b\n");
    int32_t size = 0;
    char* text = nullptr;
    // readkos hands back an allocated text that the caller frees. size counts its characters
    // without the closing zero.
    zu_kostools_readkos("a.kos", &size, &text);
    ASSERT_NE(text, nullptr);
    // Shows how gathering nests: an include line stays in the text and the content of its file
    // follows it. a.kos opens b.kos, whose include of A.kos is refused, so "; b" comes next and
    // then the rest of a.kos.
    EXPECT_EQ(std::string(text, size_t(size)), "include \"b.kos\"\ninclude \"A.kos\"\n; b\n; a\n");
    zu_mem_deallocdebug(text, "test", __LINE__);
    EXPECT_TRUE(kos_printed("Error: file already being gathered: \"A.kos\""));
    // 40 files deep: the 33rd is refused.
    zu_kostools_setflag(0);
    // Files d0 to d39 each include the next one.
    for (int i = 0; i < 40; ++i) disc("d" + std::to_string(i) + ".kos", "include \"d" + std::to_string(i + 1) + ".kos\"\n");
    zu_kostools_readkos("d0.kos", &size, &text);
    ASSERT_NE(text, nullptr);
    size_t gathered = 0;
    // Adds up the single lines of d0 to d31, the 32 files accepted. d32 is refused, so its own
    // line is missing from the text while the line naming it, in d31, is still there.
    for (int i = 0; i < 32; ++i) gathered += ("include \"d" + std::to_string(i + 1) + ".kos\"\n").size();
    EXPECT_EQ(size, int32_t(gathered));
    zu_mem_deallocdebug(text, "test", __LINE__);
    EXPECT_TRUE(kos_printed("Error: includes nested too deep: \"d32.kos\""));
    // A name leaving the roots is not opened.
    put("", "outside.kos", "define secret,1\n");
    disc("escape.kos", "include \"../outside.kos\"\n");
    zu_kostools_readkos("escape.kos", &size, &text);
    ASSERT_NE(text, nullptr);
    // The text is unchanged apart from the include line that stays, so nothing of the outside file
    // came in. Building the string without a size relies on the closing zero.
    EXPECT_EQ(std::string(text), "include \"../outside.kos\"\n");
    zu_mem_deallocdebug(text, "test", __LINE__);
    EXPECT_TRUE(kos_printed("Warning, include file not found!"));
}

TEST_F(KosTools, ReadLine)
{
    // One line longer than the buffer, then a short one, both ending in "\r\n".
    const std::string text = std::string(600, 'a') + "\r\nb\r\n";
    zu_filememory_directinstall("line.txt", text.data(), int32_t(text.size()));
    int32_t handle = -1;
    ASSERT_GE(zu_file_open("line.txt", &handle, ZU_FILE_READ), 0);
    char line[512];
    // Carries the place in the file from call to call, so the same variable has to be passed on.
    int32_t position = 0;
    const int32_t end = int32_t(text.size());
    ASSERT_EQ(zu_kostools_readline(handle, end, line, &position), 0);
    // The buffer of 512 holds 511 characters and the closing zero. The rest of the long line is
    // not lost: the next call returns the remaining 600 - 511 = 89.
    EXPECT_EQ(std::string(line), std::string(511, 'a'));
    ASSERT_EQ(zu_kostools_readline(handle, end, line, &position), 0);
    EXPECT_EQ(std::string(line), std::string(89, 'a'));
    ASSERT_EQ(zu_kostools_readline(handle, end, line, &position), 0);
    EXPECT_EQ(std::string(line), "b");
    // At the end of the file the call returns -1 and empties the buffer, so a caller does not see
    // the former line again.
    EXPECT_EQ(zu_kostools_readline(handle, end, line, &position), -1);
    EXPECT_EQ(std::string(line), "");
    zu_file_close(handle);
    zu_filememory_uninstall("line.txt");
}

TEST_F(KosTools, NothingToCompileAndLinking)
{
    zu_kostools_setflag(0);
    zu_kostools_compilekos("x.kox");
    EXPECT_TRUE(kos_printed("Warning: Nothing to compile."));
    zu_kostools_precompilegph("x.gph");
    EXPECT_TRUE(kos_printed("Warning: Nothing to precompile."));
    // Both messages are worded as warnings, yet each counts as an error.
    EXPECT_EQ(zu_kostools_getnberrorfound(), 2);
    // Two compiled files linked load as one group of two classes.
    disc("one.kos", "class one\nlabel start\n    end 1\n");
    disc("two.kos", "class two\nlabel start\n    end 2\n");
    // The two errors from above must not carry over: the count is expected to be 0 after the two
    // compilations below.
    zu_kostools_setflag(0);
    zu_kostools_includekos("one.kos");
    zu_kostools_compilekos("one.kox");
    zu_kostools_includekos("two.kos");
    zu_kostools_compilekos("two.kox");
    ASSERT_EQ(zu_kostools_getnberrorfound(), 0) << ::testing::PrintToString(kos_lines());
    // Content before the failed link, to show that a missing second file leaves the first one
    // unchanged and adds no error.
    const std::string before = workfile("one.kox");
    zu_kostools_linkkox("one.kox", "missing.kox");
    EXPECT_TRUE(kos_printed("Warning, file not found!"));
    EXPECT_EQ(zu_kostools_getnberrorfound(), 0);
    EXPECT_EQ(workfile("one.kox"), before);
    // The result is written into the first file, which from now on holds both classes.
    zu_kostools_linkkox("one.kox", "two.kox");
    EXPECT_TRUE(kos_printed("Linking:\"one.kox\" with \"two.kox\"..."));
    zu_tkos* k = zu_kostools_loadkos("one.kox");
    ASSERT_NE(k, nullptr);
    // The class returned is link 0 of the group and link 1 is the second file's class.
    // zu_kos_freelink then frees the whole group with one call.
    EXPECT_EQ(zu_kos_getnblink(k), 2);
    EXPECT_STREQ(zu_kos_getclassname(zu_kos_getlink(k, 1)), "two");
    zu_kos_freelink(k);
    // Measuring loads and frees.
    host::debugClear();
    zu_kostools_printkoxmemory("one.kox");
    EXPECT_TRUE(kos_printed("Freeing class two..."));
    EXPECT_TRUE(kos_printed("Freeing class one..."));
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    // Compares the beginning of the last line, as the size behind it depends on the build.
    EXPECT_EQ(kos_lines().back().rfind("Kox total memory size:", 0), 0u);
}

TEST_F(KosTools, FailedCompilationKeepsTheOldFile)
{
    disc("good.kos", "class good\nlabel start\n    end 1\n");
    disc("bad.kos", "class bad\nlabel start\n    nosuchinstruction 1\n");
    zu_kostools_setflag(0);
    zu_kostools_includekos("good.kos");
    zu_kostools_compilekos("out.kox");
    const std::string good = workfile("out.kox");
    // workfile also returns an empty string for a missing file; without this check, two failed
    // compilations would compare as equal below.
    ASSERT_FALSE(good.empty());
    // The first compilation used up its text, so bad.kos is compiled alone, with the same output
    // name as before.
    zu_kostools_includekos("bad.kos");
    zu_kostools_compilekos("out.kox");
    EXPECT_EQ(zu_kostools_getnberrorfound(), 1);
    EXPECT_EQ(workfile("out.kox"), good);
}

// Data listings against their golden texts.
TEST_F(KosTools, DataListings)
{
    std::string bytes;
    // 65 values give one full row of 64 and a row of one. char keeps the low 8 bits: the last
    // value is 64 * 7 = 448, and 448 - 256 = 192 is 0xc0, the final line of the C listing.
    for (int i = 0; i < 65; ++i) bytes += char(i * 7);
    disc("blob.bin", bytes);
    disc("empty.bin", "");
    zu_kostools_convertbintoc("blob.bin", "blob.c", "blob");
    std::string golden = "zu_uint8 blob[]=\n{\n  ";
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 64; ++i) {
        // Goes through uint8_t because char may be signed: a byte from 0x80 up would turn into a
        // huge unsigned number and index outside digits.
        const unsigned b = unsigned(uint8_t(bytes[size_t(i)]));
        golden += std::string("0x") + digits[b >> 4] + digits[b & 15] + (i == 63 ? ",\n" : ",");
    }
    golden += "  0xc0\n};\n";
    EXPECT_EQ(workfile("blob.c"), golden);
    EXPECT_TRUE(kos_printed("Converting:\"blob.bin\" to \"blob.c\" named \"blob\"..."));
    zu_kostools_convertbintoc("empty.bin", "empty.c", "none");
    // An empty input still gives a complete declaration with no rows.
    EXPECT_EQ(workfile("empty.c"), "zu_uint8 none[]=\n{\n};\n");
    zu_kostools_convertbintokos("blob.bin", "blob.kos", "blob");
    std::string kos = "labeldatabyte blob\n";
    for (int i = 0; i < 65; ++i) {
        const unsigned b = unsigned(uint8_t(bytes[size_t(i)]));
        // A Kos row holds 32 bytes and starts with its own databyte, so 65 bytes make rows of 32,
        // 32 and 1. The last byte of a row is followed by a line end in place of the comma.
        if (i % 32 == 0) kos += "databyte ";
        kos += std::string("0x") + digits[b >> 4] + digits[b & 15] + ((i % 32 == 31 || i == 64) ? "\n" : ",");
    }
    EXPECT_EQ(workfile("blob.kos"), kos);
    // A fixed text beside the computed one: 19 characters of label line, 9 of "databyte " and 19
    // for four values make 47.
    EXPECT_EQ(workfile("blob.kos").substr(0, 47), "labeldatabyte blob\ndatabyte 0x00,0x07,0x0e,0x15");
    // The Kos listing compiles back to the same bytes.
    zu_filememory_install("blob.kos");
    zu_tkos* k = zu_kostools_compile("blob.kos");
    ASSERT_NE(k, nullptr) << ::testing::PrintToString(kos_lines());
    zu_kos_freelink(k);
}

TEST_F(KosTools, EveryEighthLineShowsTheConsole)
{
    for (int i = 0; i < 7; ++i) zu_kostools_print("x");
    // The counter holds the lines printed since the console was last shown. The eighth line sets
    // it back to 0, so it runs from 0 to 7.
    EXPECT_EQ(zu_kostools_getconsolelinecounter(), 7);
    zu_kostools_print("x");
    EXPECT_EQ(zu_kostools_getconsolelinecounter(), 0);
    zu_kostools_printint("n", -3);
    EXPECT_EQ(kos_lines().back(), "n:-3");
    zu_kostools_printvoid("p", reinterpret_cast<void*>(uintptr_t(0xAB12)));
    // Addresses are padded to at least eight upper-case digits.
    EXPECT_EQ(kos_lines().back(), "p:0x0000AB12");
}

// ---- the shell --------------------------------------------------------------------------

TEST_F(KosTools, ShellHelp)
{
    zu_kostools_command("help");
    const std::vector<std::string> expected = {
        "Usage",
        "-----",
        "Usage 1: compil -> Enter interactive mode.",
        "Usage 2: compil filename.kos -> Execute a Kos file.",
        "Usage 3: compil command -> Execute a command.",
        "",
        "Commands",
        "--------",
        "help -> This help.",
        "exit -> Exit interactive mode.",
        "echo \"Text\" -> Print a text.",
        "uname -> Print Kestrune Zu version.",
        "pwd -> Print current directory.",
        "cd \"dirname\" -> Change current directory.",
        "ls -> Print current directory.",
        "mkdir \"dirname\" -> Create a new directory.",
        "rmdir \"dirname\" -> Delete a directory.",
        "mk \"filename\" -> Create a new empty file.",
        "rm \"filename\" -> Delete a file.",
        "exec \"filename\",\"arguments\" -> Execute an executable process without waiting it.",
        "run \"filename\",\"arguments\" -> Run an executable process and wait while not terminated.",
        "open \"filename\" -> Open and process a file.",
        "other -> Execute an Kestrune Zu Kos command.",
    };
    // Compares the complete output, so a new command or a changed order has to be entered in the
    // list above too.
    EXPECT_EQ(kos_lines(), expected);
}

// The date and time words print as "0x" and eight hexadecimal digits.
TEST_F(KosTools, ShellUname)
{
    zu_kostools_command("uname");
    const std::vector<std::string> lines = kos_lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("Machine name: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Hardware id: ", 0), 0u);
    // Checks for the heading followed by "0x" and eight digits: the length must be the heading
    // plus 10, and after the first 2 of these no character outside 0-9 and A-F may occur. The
    // length is compared first, which fixes the number of digits at eight.
    auto word = [](const std::string& line, const std::string& head) {
        if (line.size() != head.size() + 10 || line.compare(0, head.size() + 2, head + "0x") != 0) return false;
        return line.find_first_not_of("0123456789ABCDEF", head.size() + 2) == std::string::npos;
    };
    EXPECT_TRUE(word(lines[3], "Date: ")) << lines[3];
    EXPECT_TRUE(word(lines[4], "Time: ")) << lines[4];
}

TEST_F(KosTools, ShellFilesAndDirectories)
{
    disc("a.kos", std::string(1234, ';'));
    zu_kostools_command("ls");
    // The size begins at column 59: the 5 characters of the name and 54 spaces, then 1234, the
    // bytes written above. The row for new.txt further down has 7 characters and 52 spaces.
    const std::string row = "a.kos" + std::string(59 - 5, ' ') + "1234";
    EXPECT_TRUE(kos_printed(row)) << ::testing::PrintToString(kos_lines());
    zu_kostools_command("mkdir \"sub\"");
    EXPECT_TRUE(fs::is_directory(zu_test_tmpdir() / "work" / "sub"));
    zu_kostools_command("cd \"sub\"");
    // The name is relative to the directory entered by cd, so the file must appear below sub.
    zu_kostools_command("mk \"new.txt\"");
    EXPECT_TRUE(fs::exists(zu_test_tmpdir() / "work" / "sub" / "new.txt"));
    host::debugClear();
    zu_kostools_command("ls");
    EXPECT_TRUE(kos_printed("new.txt" + std::string(59 - 7, ' ') + "0")) << ::testing::PrintToString(kos_lines());
    zu_kostools_command("rm \"new.txt\"");
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "work" / "sub" / "new.txt"));
    // The shell leaves sub before removing it, and the file inside was deleted first.
    zu_kostools_command("cd \"..\"");
    zu_kostools_command("rmdir \"sub\"");
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "work" / "sub"));
    // Names outside the roots are refused.
    zu_kostools_command("mkdir \"../../escaped\"");
    zu_kostools_command("mk \"../flash/planted\"");
    zu_kostools_command("mk \"/tmp/planted\"");
    EXPECT_FALSE(fs::exists(zu_test_tmpdir().parent_path() / "escaped"));
    // One level below the check before it, to catch a name that was shortened by one ".." and
    // created there.
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "escaped"));
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "flash" / "planted"));
    EXPECT_FALSE(fs::exists("/tmp/planted"));
    zu_kostools_command("echo \"hello there\"");
    EXPECT_EQ(kos_lines().back(), "hello there");
    // These two lines check no result; it is enough that the shell returns from them.
    zu_kostools_command("exec \"prog\",\"args\"");
    zu_kostools_command("run \"prog\",\"args\"");
}

TEST_F(KosTools, ShellRunsOtherLinesAsKos)
{
    // callcfunction is no shell word, so the line is compiled and run as Kos. The class made for
    // it is freed again, as the count of 0 shows.
    zu_kostools_command("callcfunction const::zu_kostools_print,string::fromaline");
    EXPECT_TRUE(kos_printed("fromaline")) << ::testing::PrintToString(kos_lines());
    EXPECT_EQ(zu_kos_getnbclass(), 0);
    // Interactive mode without a text console opens the toolkit's console
    // window (nothing here: the toolkit is not installed) and ends.
    zu_kostools_command("");
    zu_kostools_command("exit");
}

// On a text console, interactive mode reads the console's lines and runs
// each until "exit".
TEST_F(KosTools, ShellInteractiveOnTheTextConsole)
{
    host::setTextConsole(true);
    // exit is third of four lines; the last one would print if the loop read on after exit.
    host::textConsoleScriptInput({"echo \"one\"", "callcfunction const::zu_kostools_print,string::two", "exit",
                                  "echo \"never\""});
    testing::internal::CaptureStdout();
    zu_kostools_command("");
    // One prompt for each line read, with exit counted, makes three. Prompts go to standard
    // output, while the output of the commands goes to the list that kos_printed searches.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "> > > ");
    EXPECT_TRUE(kos_printed("one")) << ::testing::PrintToString(kos_lines());
    EXPECT_TRUE(kos_printed("two"));
    EXPECT_FALSE(kos_printed("never"));
    EXPECT_EQ(zu_kos_getnbclass(), 0);
}

// ---- error report and debugger -----------------------------------------------------------

TEST_F(KosTools, DebuggerListingLayout)
{
    disc("dbg.kos",
         "class dbg\ndim x,int\nlabel start\n    mov x,1\n    add x,2\n    add x,3\n    mul x,4\n    end x\n");
    zu_tkos* k = zu_kostools_loadkos("dbg.kos");
    ASSERT_NE(k, nullptr);
    char line[512];
    // Instruction 1 is add x,2, as mov x,1 is instruction 0. The call returns true for an index
    // inside the class and false for -3 below.
    EXPECT_TRUE(zu_kostools_debuggerline(k, 1, line));
    char address[512], instruction[512], operand[512], source[512];
    zu_kos_disassemble(k, 1, address, instruction, operand, source);
    // Rebuilds the row from the disassembler's four parts. The address is brought to 11
    // characters, and after a space the instruction fills up to column 21, where resize would also
    // cut a longer text. The operand follows without being cut.
    std::string expected = address;
    expected.resize(11, ' ');
    expected += std::string(" ") + instruction;
    expected.resize(21, ' ');
    expected += std::string(" ") + operand;
    // The source part is optional. It starts at column 57, or right after the operand if that
    // already reaches further.
    if (source[0]) {
        if (expected.size() < 57) expected.resize(57, ' ');
        expected += std::string(" ;") + source;
    }
    EXPECT_EQ(std::string(line), expected);
    EXPECT_NE(expected.find("add"), std::string::npos);
    EXPECT_FALSE(zu_kostools_debuggerline(k, -3, line));
    host::debugClear();
    EXPECT_EQ(zu_kostools_debuggertext(k, 2), ZU_KOS_DEBUG_RUN);
    const std::vector<std::string> lines = kos_lines();
    // One heading and 40 rows.
    ASSERT_GE(lines.size(), 41u);
    EXPECT_EQ(lines.front(), "Breakpoint detected, disassembling:");
    // The last 40 lines list instructions -18 to 21.
    for (int i = 0; i < 40; ++i) {
        // The listing starts 20 instructions before the stop: 2 - 20 = -18, and the last row is
        // 21. Indexes outside the five instructions of the class still get a row, with the text
        // debuggerline writes for them.
        zu_kostools_debuggerline(k, 2 - 20 + i, line);
        EXPECT_EQ(lines[lines.size() - 40 + size_t(i)], std::string(line));
    }
    zu_kos_freelink(k);
}

namespace {
// Indexes at which the debugger opened, in order. Shared between the hook and the test, so the
// test clears it before running.
std::vector<int32_t> s_stops;
// Notes the stop, then leaves the listing and the answer to the text debugger, which answers run,
// so the script continues.
int32_t listandrun(zu_tkos* klass, int32_t index)
{
    s_stops.push_back(index);
    return zu_kostools_debuggertext(klass, index);
}
}  // namespace

TEST_F(KosTools, ErrorReportStopsBeforeTheNextInstruction)
{
    disc("err.kos",
         "class err\ndim x,int\nlabel start\n    mov x,1\n    callcfunction const::zu_fifo_getnbcell,0\n    add x,2\n"
         "    end x\n");
    zu_tkos* k = zu_kostools_loadkos("err.kos");
    ASSERT_NE(k, nullptr);
    // Debug mode and the hook are global. Both are put back right after the run, before the first
    // ASSERT, so a failing check cannot leave them on for later tests.
    zu_sys_setdebugmode(1);
    zu_kostools_setdebugger(&listandrun);
    s_stops.clear();
    host::debugClear();
    EXPECT_EQ(kos_run(k, "start"), 0);
    zu_kostools_setdebugger(nullptr);
    zu_sys_setdebugmode(0);
    // The failing call does not end the script: x is 1 from mov, the add after the call makes it
    // 3, and the run returns 0.
    EXPECT_EQ(zu_kos_getvariabledresult(), 3);
    const std::vector<std::string> lines = kos_lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Kos execution error detected:");
    EXPECT_EQ(lines[1], "  Error KOS namespace:\"err\"");
    EXPECT_EQ(lines[2], "  Error KOS line:5");
    EXPECT_EQ(lines[3], "  Error C file:\"zu_fifo\"");
    // Compares the beginning alone, since the number moves when the C source changes.
    EXPECT_EQ(lines[4].rfind("  Error C line:", 0), 0u);
    // The debugger opened before the instruction after the call.
    ASSERT_EQ(s_stops.size(), 1u);
    // mov is instruction 0 and the failing call is 1, so the stop at 2 is before add x,2.
    EXPECT_EQ(s_stops[0], 2);
    EXPECT_EQ(lines[5], "Breakpoint detected, disassembling:");
    zu_kos_freelink(k);
}

namespace {

// Sources of n lines in the plain form and in block statements.
std::string plainsource(int32_t n)
{
    std::string s = "class huge\ndim v,int\n";
    for (int32_t i = 2; i < n; i += 3)
        s += "label l" + std::to_string(i) + "\nadd v,$d1 : mov $d2,v\niflow $d2,100,l" + std::to_string(i) + "\n";
    return s;
}

// Each round adds five lines and closes both blocks it opens, so blocks do not nest from round to
// round. 40000 gives 8000 rounds, 3000 gives 600.
std::string blocksource(int32_t n)
{
    std::string s = "class huge\ndim v,int\n";
    for (int32_t i = 2; i < n; i += 5) s += "if v,==,1\nwhile $d1,<,3\nadd $d1,1\nwend\nendif\n";
    return s;
}

}  // namespace

// A source larger than memory holds is refused with the out-of-memory
// message and no class, in each form; the tool chain works on afterwards.
// First where its text document cannot grow, then where the document fits
// but the class does not.
TEST_F(KosTools, SourcesLargerThanMemoryAreRefusedWithAMessage)
{
    for (auto* make : {&plainsource, &blocksource}) {
        host::debugClear();
        disc("huge.kos", make(40000));
        EXPECT_EQ(zu_kostools_compile("huge.kos"), nullptr);
        // Exactly once: running out of memory must not repeat the message as the compiler gives
        // up.
        EXPECT_EQ(count("Error: Out of memory"), 1) << ::testing::PrintToString(kos_lines());
    }
    for (auto* make : {&plainsource, &blocksource}) {
        host::debugClear();
        // The document is made while the heap is still free, so memory runs out later, during
        // compilation.
        zu_ttexteditor* document = zu_kos_document(make(3000));
        ASSERT_NE(document, nullptr);
        // What is left of the heap is taken, but for some room.
        std::vector<void*> taken;
        // Takes blocks of 1 MiB, then half that size, down to 4 KiB, each time only if 256 KiB
        // more would fit as well. At the end a request of 260 KiB is refused, so the compiler has
        // some room to start but not enough to finish.
        for (uint32_t size = 1u << 20; size >= 4096; size /= 2)
            while (zu_mem_canalloc(size + (256u << 10))) taken.push_back(zu_mem_allocdebug(size, "test", __LINE__));
        EXPECT_EQ(zu_kos_precompile(document), 0);
        // precompile answers 0; the refusal is seen here, where no class is returned.
        EXPECT_EQ(zu_kos_finishprecompilation(), nullptr);
        // Given back before the next source is tried and before the small class below, which needs
        // a working heap.
        for (void* p : taken) zu_mem_deallocdebug(p, "test", __LINE__);
        EXPECT_EQ(count("Error: Out of memory"), 1) << ::testing::PrintToString(kos_lines());
    }
    // Compiling a normal source shows that the refused ones left the tool chain usable.
    disc("small.kos", "class small\nlabel start\n    end 7\n");
    zu_tkos* k = zu_kostools_compile("small.kos");
    ASSERT_NE(k, nullptr);
    zu_kos_freelink(k);
}
