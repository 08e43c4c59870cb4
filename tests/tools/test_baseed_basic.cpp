// The level editor's script sources: flags and strings, the property window
// by clicks and its golden picture (golden/winbox_baseed_basicproperty.png), the text edit through the source editor's queued picks, the
// password with encipher and decipher, outside files, the recompile
// propagation and the build into the level's pack, with a precompiled header.
#include <cstring>
#include <string>
#include <vector>

#include "../winbox/winbox_golden.h"
#include "baseed_rig.h"
#include "host/host_debug.h"
#include "zu_baseed_internal.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_texteditorprobe.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox_internal.h"
#include "zu_testdocument.h"

namespace baseedbasictest {

using baseedrig::Script;


class BaseedSources : public baseedrig::BaseedRig {
protected:
    void SetUp() override
    {
        BaseedRig::SetUp();
        zu_kos_install();
        zu_kostools_install();
        dialogw = 300;
        dialogh = 79;
    }
    void TearDown() override
    {
        zu_winbox_answerclear();
        BaseedRig::TearDown();
    }
    // The source editor's run: its text replaced by typed lines, then closed
    // (Ok to its question).
    static void typed(baseedrig::Script& s, std::initializer_list<const char*> lines)
    {
        const TedPlace place = TedPlace::of();
        s.at(0, 0, 40).key(ZU_TEDKEY_F12);
        bool first = true;
        for (const char* l : lines) {
            if (!first) s.key(ZU_TEDKEY_ENTER);
            s.type(l);
            first = false;
        }
        s.at(0, 0, 2).click(place.closex, place.closey);
    }
    // A source appended: its index.
    static int32_t source(const char* name, std::initializer_list<const char*> text, int32_t flag,
                          const char* lvl = "")
    {
        zu_baseed_insertbasic();
        const int32_t i = rec().nbbasic - 1;
        zu_tbaseedbasic& b = rec().basic[i];
        zu_winbox_texteditorsetname(b.texteditor, name);
        // As the text files give them: extras (-1, -1).
        for (const char* l : text) zu_winbox_texteditorinsertline(b.texteditor, l, -1, -1, -1);
        b.flag = flag;
        std::strcpy(b.level, lvl);
        return i;
    }
    int32_t kozsize() const
    {
        int32_t size = 0;
        void* code = nullptr;
        zu_base_getkoz(level, &size, &code);
        return size;
    }
    static std::vector<std::string> text(int32_t i) { return zu_test_doclines(rec().basic[i].texteditor); }
    static bool printed(const std::string& line)
    {
        for (const std::string& l : host::debugLines())
            if (l == line) return true;
        return lines(line) > 0;
    }
};

TEST_F(BaseedSources, FlagsStringsAndObjectCodeByIndex)
{
    source("a", {}, 0);
    zu_baseed_basicsetflagcompile(0);
    zu_baseed_basicsetflagrecompile(0);
    zu_baseed_basicsetflagautosave(0);
    zu_baseed_basicsetflagprecompiledheader(0, 5);
    EXPECT_EQ(rec().basic[0].flag, 15);
    zu_baseed_basicsetflagprecompiledheader(0, 0);  // clears bit 8 only
    EXPECT_EQ(rec().basic[0].flag, 7);
    zu_baseed_basicresetflagrecompile(0);
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(0), 0);
    EXPECT_EQ(zu_baseed_basicgetflagcompile(0), 1);
    // Out of range: nothing, getters 0 or null.
    zu_baseed_basicsetflagcompile(1);
    zu_baseed_basicsetlevel(-2, "x");
    EXPECT_EQ(zu_baseed_basicgetflagautosave(5), 0);
    EXPECT_EQ(zu_baseed_basicgetlevel(1), nullptr);
    zu_baseed_basicsetlevel(0, std::string(700, 'l').c_str());
    EXPECT_EQ(std::strlen(zu_baseed_basicgetlevel(0)), 511u);
    zu_baseed_basicsetpos(0, 12, 4);
    int32_t line = 0, column = 0;
    zu_baseed_basicgetpos(0, &line, &column);
    EXPECT_EQ(line, 12);
    EXPECT_EQ(column, 4);
    void* code = zu_mem_allocdebug(16, "test", __LINE__);
    zu_baseed_basicsetobject(0, 16, code);
    int32_t size = 0;
    void* got = nullptr;
    zu_baseed_basicgetobject(0, &size, &got);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(got, code);
    zu_baseed_basicfreeobject(0);
    EXPECT_EQ(rec().basic[0].object, nullptr);
    EXPECT_EQ(rec().basic[0].objectsize, 0);
    // A list choice deletes; Cancel does nothing.
    source("b", {}, 0);
    pick(-1);
    zu_baseed_deletebasic(-1);
    EXPECT_EQ(rec().nbbasic, 2);
    pick(0);
    zu_baseed_deletebasic(-1);
    ASSERT_EQ(rec().nbbasic, 1);
    EXPECT_STREQ(zu_winbox_texteditorgetname(rec().basic[0].texteditor), "b");
}

TEST_F(BaseedSources, ThePropertyWindowByClicks)
{
    source("basic/a.kos", {"class a"}, 0);
    Script s;
    typetext(s, "Name", 2, 2, 64, "basic/b.kos");
    typetext(s, "Level", 2, 14, 64, "level01");
    check(s, "Compile", 2, 50, ZU_BASEED_BASICCOMPILE);
    check(s, "Precompiled header", 64, 50, ZU_BASEED_BASICPCH);
    check(s, "Autosave", 2, 70, ZU_BASEED_BASICAUTOSAVE);
    close(s);
    run(s, [] { zu_baseed_basicproperty(0); });
    const zu_tbaseedbasic& b = rec().basic[0];
    EXPECT_STREQ(zu_winbox_texteditorgetname(b.texteditor), "basic/b.kos");
    EXPECT_STREQ(b.level, "level01");
    EXPECT_EQ(b.flag, ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICPCH | ZU_BASEED_BASICAUTOSAVE);
}

TEST_F(BaseedSources, TheTextEditKeepsTheEditOnlyWhenSaved)
{
    source("a.kos", {"old"}, 0);
    rec().basic[0].cursorline = 2;
    rec().basic[0].cursorcolumn = 5;
    baseedrig::Script s;
    typed(s, {"new 1", "new 2"});
    baseedrig::Script::current() = &s;
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);  // leave the editor
    answer(ZU_WINBOX_DIALOG_REQUEST, -1);
    zu_baseed_editbasic(0);
    EXPECT_EQ(text(0), std::vector<std::string>({"old"}));
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(0), 0);
    EXPECT_EQ(rec().basic[0].cursorline, 2);  // kept: not saved

    // Saved: the edit is kept under the source's name, recompile set, and an
    // autosave source writes its file.
    rec().basic[0].flag = ZU_BASEED_BASICAUTOSAVE;
    baseedrig::Script t;
    typed(t, {"new 1", "new 2"});
    baseedrig::Script::current() = &t;
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);  // leave the editor
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    zu_baseed_editbasic(0);
    EXPECT_EQ(text(0), std::vector<std::string>({"new 1", "new 2"}));
    EXPECT_STREQ(zu_winbox_texteditorgetname(rec().basic[0].texteditor), "a.kos");
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(0), 1);
    EXPECT_GT(zu_file_getsize("a.kos"), 0);
    EXPECT_EQ(rec().basic[0].cursorline, 1);  // where the typing left it
    EXPECT_EQ(rec().basic[0].cursorcolumn, 5);
}

TEST_F(BaseedSources, EncipherAndDecipherWithThePasswordThatIsNeverShown)
{
    source("a", {"secret text 123"}, 0);
    source("b", {"other line"}, 0);
    zu_baseed_basicsetpassword("pass word");
    zu_baseed_basicencryptall();
    EXPECT_NE(text(0), std::vector<std::string>({"secret text 123"}));
    zu_baseed_basicdecryptall();
    EXPECT_EQ(text(0), std::vector<std::string>({"secret text 123"}));
    EXPECT_EQ(text(1), std::vector<std::string>({"other line"}));
    // The dialog's answer becomes the password; nothing shows it.
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "typed one");
    zu_baseed_basicsetpassword("");
    EXPECT_STREQ(rec().password, "typed one");
    EXPECT_EQ(lines("typed one"), 0);
    EXPECT_EQ(lines("pass word"), 0);
    for (const std::string& l : host::debugLines()) EXPECT_EQ(l.find("typed one"), std::string::npos) << l;
    // Nor does the project file hold it.
    zu_baseed_saveproject("p.prj");
    std::string bytes(size_t(zu_file_getsize("p.prj")), 0);
    int32_t size = 0;
    const int32_t file = zu_file_openread("p.prj", &size);
    zu_file_read(file, bytes.data(), size);
    zu_file_close(file);
    EXPECT_EQ(bytes.find("typed one"), std::string::npos);
}

TEST_F(BaseedSources, OutsideFilesExportAndImport)
{
    const int32_t a = source("a.kos", {"line 1"}, ZU_BASEED_BASICAUTOSAVE);
    std::strcpy(rec().basic[a].location, "src_a.txt");
    zu_driver_createdirectory("src");
    const int32_t k = source("k.kos", {"kept"}, 0);
    std::strcpy(rec().basic[k].koxname, "k.kox");
    void* code = zu_mem_allocdebug(8, "test", __LINE__);
    std::memset(code, 0x5A, 8);
    zu_baseed_basicsetobject(k, 8, code);
    zu_baseed_basicexportall();
    EXPECT_GT(zu_file_getsize("src_a.txt"), 0);
    EXPECT_EQ(zu_file_getsize("k.kos"), 0);  // kox name without location: no text
    EXPECT_EQ(zu_file_getsize("k.kox"), 8);
    // The same text: no recompile; a changed one: stored and marked.
    zu_baseed_basicimport(a);
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(a), 0);
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(doc, "line 2", 0, -1, -1);
    zu_winbox_texteditorsavetxt(doc, "src_a.txt");
    zu_winbox_texteditorfree(doc);
    zu_baseed_basicfreeobject(k);
    zu_baseed_basicimportall();
    EXPECT_EQ(text(a), std::vector<std::string>({"line 2"}));
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(a), 1);
    EXPECT_EQ(rec().basic[k].objectsize, 8);  // read back from k.kox
    // A missing file warns and keeps the source.
    std::strcpy(rec().basic[a].location, "none.txt");
    zu_baseed_basicimport(a);
    EXPECT_TRUE(printed("Warning, file not found!"));
    EXPECT_EQ(text(a), std::vector<std::string>({"line 2"}));
}

TEST_F(BaseedSources, RecompilePropagationStopsOnCycles)
{
    const int32_t a = source("a", {"include b"}, 0);
    const int32_t b = source("b", {"include \"c\""}, 0);
    const int32_t c = source("c", {"include a"}, 0);
    EXPECT_EQ(zu_baseed_compilebasicdependency("a"), 0);  // a cycle, nothing marked
    zu_baseed_basicsetflagrecompile(c);
    EXPECT_EQ(zu_baseed_compilebasicdependency("a"), 1);
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(b), 1);
    EXPECT_EQ(zu_baseed_compilebasicdependency("none"), 0);
    // A header source marked for recompilation marks every source examined.
    const int32_t h = source("h", {}, ZU_BASEED_BASICPCH | ZU_BASEED_BASICRECOMPILE);
    const int32_t d = source("d", {}, 0);
    (void)h;
    EXPECT_EQ(zu_baseed_compilebasicdependency("d"), 1);
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(d), 1);
    EXPECT_EQ(zu_baseed_basicgetflagrecompile(a), 1);
}

TEST_F(BaseedSources, TheBuildLinksTheLevelsSourcesIntoItsPack)
{
    zu_base_setname(level, "level01");
    const int32_t lib = source("basic/lib.kos", {"class lib", "label start", "    end 1"}, ZU_BASEED_BASICCOMPILE);
    const int32_t mine = source("basic/mine.kos", {"class mine", "label start", "    end 2"}, ZU_BASEED_BASICCOMPILE,
                                "level01");
    const int32_t other = source("basic/other.kos", {"class other", "label start", "    end 3"},
                                 ZU_BASEED_BASICCOMPILE, "level02");
    // Without a level: compiled and kept, no pack set.
    zu_baseed_compilebasic(nullptr);
    EXPECT_TRUE(printed("Operations done.")) << ::testing::PrintToString(host::debugLines());
    EXPECT_GT(rec().basic[lib].objectsize, 0);
    EXPECT_EQ(rec().basic[mine].objectsize, 0);  // not the build's
    EXPECT_EQ(rec().pchsize, 0);                 // no header source: no image
    for (const char* name : {"basic/lib.kos", "basic/mine.kos", "basic/other.kos"}) {
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(name, &data, &size);
        EXPECT_EQ(data, nullptr) << name;  // no memory file survives
    }
    // With the level: its own source and the shared one.
    zu_baseed_compilebasic(level);
    EXPECT_GT(rec().basic[mine].objectsize, 0);
    EXPECT_EQ(rec().basic[other].objectsize, 0);
    EXPECT_GT(kozsize(), 0);
    // Errors keep the level's pack.
    const int32_t packed = kozsize();
    zu_winbox_texteditorinsertline(rec().basic[lib].texteditor, "    nosuchinstruction 1", 0, -1, -1);
    zu_baseed_basicsetflagrecompile(lib);
    host::debugClear();
    zu_baseed_compilebasic(level);
    EXPECT_TRUE(printed("Errors found."));
    EXPECT_EQ(kozsize(), packed);
}

// The "start" label of a source's object code run: its result.
int32_t runstart(int32_t i)
{
    const zu_tbaseedbasic& b = zu_baseed_getrecord()->basic[i];
    if (!b.object || b.objectsize <= 0) return -1;
    zu_filememory_directinstall("run.kox", b.object, b.objectsize);
    zu_tkos* k = zu_kos_load("run.kox");
    zu_filememory_uninstall("run.kox");
    if (!k) return -1;
    zu_kos_execute(k, zu_kos_getlabeladress(k, "start"), 0, nullptr, 0.0f);
    const int32_t result = zu_kos_getvariabledresult();
    zu_kos_freelink(k);
    return result;
}

// A header source goes into the project's precompiled header, which the
// programs compile against; the image is kept between builds until a header
// source is marked again, and then every program is compiled again.
TEST_F(BaseedSources, AHeaderSourceBuildsThePrecompiledHeaderAndMarksEveryProgram)
{
    zu_base_setname(level, "level01");
    const int32_t defs = source("basic/defs.koh", {"define ANSWER,42"}, ZU_BASEED_BASICPCH);
    const int32_t a = source("basic/a.kos", {"class a", "label start", "    end ANSWER"}, ZU_BASEED_BASICCOMPILE);
    const int32_t b = source("basic/b.kos", {"class b", "label start", "    end 7"}, ZU_BASEED_BASICCOMPILE);
    zu_baseed_compilebasic(level);
    ASSERT_TRUE(printed("Operations done.")) << ::testing::PrintToString(host::debugLines());
    EXPECT_GT(rec().pchsize, 0);
    EXPECT_GT(kozsize(), 0);
    EXPECT_EQ(rec().basic[defs].objectsize, 0);  // a header, not a program
    EXPECT_EQ(runstart(a), 42);
    EXPECT_EQ(runstart(b), 7);
    for (int32_t i : {defs, a, b}) EXPECT_EQ(zu_baseed_basicgetflagrecompile(i), 0) << i;

    // The texts changed without their marks: the image is kept and nothing
    // is compiled again.
    const int32_t image = rec().pchsize;
    zu_winbox_texteditorsetline(rec().basic[defs].texteditor, "define ANSWER,43", -1, -1, 0);
    zu_winbox_texteditorsetline(rec().basic[b].texteditor, "    end 8", -1, -1, 2);
    host::debugClear();
    zu_baseed_compilebasic(level);
    ASSERT_TRUE(printed("Operations done."));
    EXPECT_EQ(rec().pchsize, image);
    EXPECT_EQ(runstart(a), 42);
    EXPECT_EQ(runstart(b), 7);

    // The header marked: a new image, and both programs (b, which does not
    // use it, too) compiled again.
    zu_baseed_basicsetflagrecompile(defs);
    host::debugClear();
    zu_baseed_compilebasic(level);
    ASSERT_TRUE(printed("Operations done.")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(runstart(a), 43);
    EXPECT_EQ(runstart(b), 8);
    for (int32_t i : {defs, a, b}) EXPECT_EQ(zu_baseed_basicgetflagrecompile(i), 0) << i;
}

}  // namespace baseedbasictest

namespace baseedbasictest {

// The window's picture, taken when it first reads its input.
std::vector<uint8_t>& shot()
{
    static std::vector<uint8_t> pixels;
    return pixels;
}

void snapshothook()
{
    if (shot().empty()) {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        shot().assign(b, b + size_t(640) * 528 * 2);
    }
    Script::hook();
}

TEST_F(BaseedSources, ThePropertyWindowsPicture)
{
    source("basic/level01/base.kos", {"class base"}, ZU_BASEED_BASICCOMPILE | ZU_BASEED_BASICAUTOSAVE, "level01");
    std::strcpy(rec().basic[0].location, "sources/base.kos");
    shot().clear();
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&snapshothook));
    Script s;
    close(s);
    run(s, [] { zu_baseed_basicproperty(0); });
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&Script::hook));
    ASSERT_FALSE(shot().empty());
    const uint64_t hash = zu_test_golden(shot(), 640, 528, "baseed_basicproperty");
    EXPECT_EQ(hash, 0x42385c908e6c5a4full) << zu_test_hex(hash);
}

}  // namespace baseedbasictest
