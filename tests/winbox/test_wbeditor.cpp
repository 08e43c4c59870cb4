// The window editor's design: normalising, the resource script and the C
// and Kos listings.
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_wbeditor.h"
#include "zu_winbox.h"

namespace {

// Fixture with two empty designs. Most tests fill design, have the editor write it into the work
// directory, then check the file as text through read(), or load it into other and compare the
// two. Hand-made scripts go the opposite way: write() puts the text on disk and zu_wbeditor_read()
// parses it.
class WbeditorTest : public ZuTest {
protected:
    zu_twbeditor design{};
    zu_twbeditor other{};
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_wbeditor_clear(&design);
        zu_wbeditor_clear(&other);
    }
    void TearDown() override
    {
        // The inserted resources belong to the design, so they are released here, before the base
        // teardown. This also runs when an ASSERT has ended the test early.
        zu_wbeditor_freeresources(&design);
        zu_wbeditor_freeresources(&other);
        ZuTest::TearDown();
    }
    // The editor is given bare names such as "one.rsc", and its files land in the work directory
    // under the test's temporary one; read() and write() add that path for the host side.
    static std::string read(const char* name)
    {
        const std::vector<uint8_t> b = zu_test_readhostfile(zu_test_tmpdir() / "work" / name);
        return std::string(b.begin(), b.end());
    }
    static void write(const char* name, const std::string& text)
    {
        zu_test_writehostfile(zu_test_tmpdir() / "work" / name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Appends, so the n-th add() is design.resources[n - 1]. It sets the kind and position and
    // leaves the text fields to zu_wbeditor_normalize() or the caller.
    zu_twbeditorresource* add(int32_t kind, int32_t x = 0, int32_t y = 0)
    {
        zu_twbeditorresource* r = zu_wbeditor_insertresource(&design);
        r->type = kind;
        r->posx = x;
        r->posy = y;
        return r;
    }
};

// Splits at '\n' and drops the separators. An empty line stays as an empty string, but a closing
// newline adds nothing: "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    // A last line without a newline still counts.
    if (from < text.size()) out.push_back(text.substr(from));
    return out;
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A script of the window lines and the given rest.
std::string script(const std::string& start, const std::string& rest)
{
    // start goes in verbatim, so a test picks both the version and its notation, such as 4000 or
    // 0x2002. The flag line carries 5, which lets a test tell a flag that was read from one that
    // was skipped.
    return "wbeditor_start(" + start +
           ")\nwbeditor_sizex(100)\nwbeditor_sizey(50)\nwbeditor_flag(5)\nwbeditor_windowname(\"Title\")\n"
           "wbeditor_ptrwindowname(\"win\")\nwbeditor_menuname(\"\")\nwbeditor_bitmapname(\"bmp\")\n" +
           rest;
}

}  // namespace

// Each row sets one field of an otherwise zeroed resource, normalises it and looks at that same
// field. An empty field the kind uses gets its default, a field it doesn't use is emptied, and a
// value already given to a used field stays, as "99" does for kind 19.
TEST_F(WbeditorTest, NormalisingGivesEachKindItsDefaultsAndClearsTheRest)
{
    struct Case {
        int32_t kind;
        int32_t field;
        const char* before;
        const char* after;
    } cases[] = {
        {0, ZU_WBEDITOR_NAME, "", "Name"},
        {0, ZU_WBEDITOR_SHORTCUT, "", "0"},
        {0, ZU_WBEDITOR_FSIZEX, "12", ""},
        {1, ZU_WBEDITOR_LONG, "", "&value"},
        {4, ZU_WBEDITOR_TEXT, "kept", "kept"},  // text not named by the kind: left
        {4, ZU_WBEDITOR_FSIZEX, "", "16"},
        {5, ZU_WBEDITOR_MAX, "", "65535"},
        {8, ZU_WBEDITOR_BLUE, "", "&bluevalue"},
        {13, ZU_WBEDITOR_COMP, "", "10 (fast)"},
        {15, ZU_WBEDITOR_BITMAP, "pic", "pic"},  // kept by the simple button
        {3, ZU_WBEDITOR_BITMAP, "", "0"},
        {9, ZU_WBEDITOR_BITMAP, "pic", ""},
        {21, ZU_WBEDITOR_CHAR, "", "listname"},
        {22, ZU_WBEDITOR_LONG, "", "0"},
        {19, ZU_WBEDITOR_MAX, "99", "99"},
        {23, ZU_WBEDITOR_NAME, "", ""},  // outside 0-22: not changed
        {-1, ZU_WBEDITOR_FSIZEX, "x", "x"},
    };
    for (const Case& c : cases) {
        // A new zeroed resource per row, so defaults filled in for one kind can't leak into the
        // next row.
        zu_twbeditorresource r{};
        r.type = c.kind;
        std::strcpy(r.field[c.field], c.before);
        zu_wbeditor_normalize(&r);
        EXPECT_STREQ(r.field[c.field], c.after) << "kind " << c.kind << " field " << c.field;
    }
    EXPECT_STREQ(zu_wbeditor_typename(16), "Charinputpassword");
    // A kind outside the range yields an empty string, not a null pointer, so callers can join or
    // compare it directly.
    EXPECT_STREQ(zu_wbeditor_typename(23), "");
    EXPECT_EQ(zu_wbeditor_typeindex("DROPLIST"), 21);
}

TEST_F(WbeditorTest, OneDefaultBlockIsWrittenAsTheFormatSays)
{
    add(0);
    zu_wbeditor_normalizeall(&design);
    ASSERT_EQ(zu_wbeditor_write(&design, "one.rsc"), 0);
    const std::vector<std::string> l = lines(read("one.rsc"));
    // Must be an ASSERT: the checks below index up to l[38], which would run past the vector if
    // the file were short.
    ASSERT_GT(l.size(), 40u);
    EXPECT_EQ(l[0], "/* " + std::string(103, '=') + " */");
    EXPECT_EQ(l[2], l[0]);
    EXPECT_EQ(l[3], "");
    // 0x2002 is 8194, above the 4688 from which the reader accepts a flag line, so the flag
    // written below is read again.
    EXPECT_EQ(l[4], "wbeditor_start(0x00002002)");
    EXPECT_EQ(l[5], "wbeditor_sizex(256)");
    EXPECT_EQ(l[7], "wbeditor_flag(0)");
    EXPECT_EQ(l[8], "wbeditor_windowname(\"\")");
    EXPECT_EQ(l[12], "wbeditor_nbresource(1)");
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[14], "wbeditor_resourcetype(0)");
    EXPECT_EQ(l[17], "wbeditor_resourcename(\"Name\")");
    EXPECT_EQ(l[18], "wbeditor_resourcetext(\"Text\")");
    int32_t empty = 0;
    for (size_t i = 19; i < 35; i++) empty += l[i].find("(\"\")") != std::string::npos ? 1 : 0;
    EXPECT_EQ(empty, 16);
    EXPECT_EQ(l[35], "wbeditor_resourceshortcut(\"0\")");
    EXPECT_EQ(l[36], "");
    EXPECT_EQ(l[37], "wbeditor_end()");
    EXPECT_EQ(l[38], "");
}

TEST_F(WbeditorTest, EveryKindSavedAndReloadedIsEqual)
{
    design.sizex = 300;
    design.sizey = 200;
    design.flag = 6;
    // Inner quotes and the signs ; and # test that the reader neither ends the value at the first
    // inner quote nor strips a comment from inside it.
    std::strcpy(design.windowname, "A \"quoted\" title; # not a comment, really");
    std::strcpy(design.ptrwindowname, "win");
    std::strcpy(design.menuname, "menu");
    std::strcpy(design.bitmapname, "bmp");
    for (int32_t k = 0; k < ZU_WBEDITOR_NBKIND; k++) add(k, k * 3, k * 2 + 1);
    add(40, 1, 1);  // outside the kinds: kept as it is
    zu_wbeditor_normalizeall(&design);
    // These values are set after normalising, so what is written is exactly this text. They cover
    // doubled quotes, a comment sign, a comma that mustn't split the value in two, and a tab.
    std::strcpy(design.resources[2].field[ZU_WBEDITOR_TEXT], "say \"\"hi\"\" // twice");
    std::strcpy(design.resources[5].field[ZU_WBEDITOR_LONG], "&a,&b");
    std::strcpy(design.resources[6].field[ZU_WBEDITOR_CHAR], "with\ttab");
    ASSERT_EQ(zu_wbeditor_write(&design, "all.rsc"), 0);
    ASSERT_EQ(zu_wbeditor_read(&other, "all.rsc"), 0);
    EXPECT_STREQ(other.filename, "all.rsc");
    // The tab reads back as a blank.
    EXPECT_STREQ(other.resources[6].field[ZU_WBEDITOR_CHAR], "with tab");
    // The tab is the one expected difference; putting it back lets the comparison below demand
    // equality for the rest.
    std::strcpy(other.resources[6].field[ZU_WBEDITOR_CHAR], "with\ttab");
    EXPECT_EQ(zu_wbeditor_equal(&design, &other), 1);
}

// The four files are read one after another into the same design, so each check also relies on the
// new file replacing what the previous one left.
TEST_F(WbeditorTest, ReaderRulesForSizesVersionsCaseAndShortFiles)
{
    // Sizes below 8 become 8; no upper bound.
    write("a.rsc", "wbeditor_start(0x2002)\nwbeditor_sizex(3)\nwbeditor_sizey(2000)\n");
    ASSERT_EQ(zu_wbeditor_read(&design, "a.rsc"), 0);
    EXPECT_EQ(design.sizex, 8);
    EXPECT_EQ(design.sizey, 2000);
    // Below version 4688 the flag is 0 and its line skipped.
    write("b.rsc", script("4000", "wbeditor_nbresource(0)\n"));
    ASSERT_EQ(zu_wbeditor_read(&design, "b.rsc"), 0);
    // 4000 is below 4688, so the script's flag(5) is ignored. The title on the next line is still
    // read, which shows that skipping the flag doesn't stop the parse.
    EXPECT_EQ(design.flag, 0);
    EXPECT_STREQ(design.windowname, "Title");
    // Keywords without regard to case.
    write("c.rsc", "WBEDITOR_START(0x2002)\nWbEditor_SizeX(40)\n");
    ASSERT_EQ(zu_wbeditor_read(&design, "c.rsc"), 0);
    EXPECT_EQ(design.sizex, 40);
    // A count of 3 with one whole description: three, the last two zero.
    std::string one = "wbeditor_resourcetype(3)\nwbeditor_resourceposx(7)\nwbeditor_resourceposy(9)\n";
    // Each field gets its own index as its value, so a field stored in the wrong slot shows up:
    // the shortcut is field 18 and must read "v18".
    for (int32_t f = 0; f < ZU_WBEDITOR_NBFIELD; f++)
        one += std::string(zu_wbeditor_fieldkeyword(f)) + "(\"v" + std::to_string(f) + "\")\n";
    write("d.rsc", script("0x2002", "wbeditor_nbresource(3)\n" + one));
    ASSERT_EQ(zu_wbeditor_read(&design, "d.rsc"), 0);
    // Fatal, because resources[2] is accessed below.
    ASSERT_EQ(design.nbresource, 3);
    EXPECT_EQ(design.flag, 5);
    EXPECT_EQ(design.resources[0].type, 3);
    EXPECT_STREQ(design.resources[0].field[ZU_WBEDITOR_SHORTCUT], "v18");
    zu_wbeditor_normalizeall(&design);
    // A zeroed description has kind 0, so normalising turns the two missing ones into ordinary
    // text resources with default names.
    EXPECT_EQ(design.resources[2].type, 0);
    EXPECT_STREQ(design.resources[2].field[ZU_WBEDITOR_NAME], "Name");
}

// Tells a failed read from a poor but valid one. Without a start line or a file, the result is -1
// and the old design stays. With a start line the new file takes over, even if its resource count
// can't be believed.
TEST_F(WbeditorTest, BadFilesLeaveTheDesignAsItWas)
{
    add(3, 5, 5);
    std::strcpy(design.windowname, "kept");
    std::strcpy(design.filename, "old.rsc");
    // No start line: nothing changes, the current file included.
    write("nostart.rsc", "wbeditor_sizex(99)\nwbeditor_nbresource(1)\n");
    EXPECT_EQ(zu_wbeditor_read(&design, "nostart.rsc"), -1);
    EXPECT_EQ(design.nbresource, 1);
    // 256 is the width set by zu_wbeditor_clear(); the 99 from the rejected file must not get
    // through.
    EXPECT_EQ(design.sizex, 256);
    EXPECT_STREQ(design.filename, "old.rsc");
    EXPECT_EQ(zu_wbeditor_read(&design, "missing.rsc"), -1);
    EXPECT_EQ(design.nbresource, 1);
    // A count above the file's size loads no resources.
    write("huge.rsc", script("0x2002", "wbeditor_nbresource(2000000000)\n"));
    EXPECT_EQ(zu_wbeditor_read(&design, "huge.rsc"), 0);
    // The read succeeds, so the resource added at the top is gone as well, and the count is 0
    // instead of the two billion claimed.
    EXPECT_EQ(design.nbresource, 0);
    EXPECT_STREQ(design.windowname, "Title");
}

TEST_F(WbeditorTest, LongValuesAreCutKeepingTheClosingQuote)
{
    zu_twbeditorresource* r = add(0);
    std::string longtext(511, 'x');
    // A written line has at most 510 characters; the keyword with its bracket and quote takes 23
    // and the closing pair 2, leaving 485 for the text. The quote at index 500 therefore lies
    // beyond the cut.
    longtext[500] = '"';
    std::strcpy(r->field[ZU_WBEDITOR_TEXT], longtext.c_str());
    std::strcpy(design.windowname, std::string(511, '"').c_str());
    ASSERT_EQ(zu_wbeditor_write(&design, "long.rsc"), 0);
    for (const std::string& l : lines(read("long.rsc"))) {
        if (l == "wbeditor_end()") break;  // the listings write their lines whole
        // lines() removed the newline, so it is added back to the length.
        EXPECT_LE(l.size() + 1, 511u);
        if (l.rfind("wbeditor_resourcetext", 0) == 0 || l.rfind("wbeditor_windowname", 0) == 0) {
            EXPECT_EQ(l.substr(l.size() - 2), "\")");
        }
    }
    ASSERT_EQ(zu_wbeditor_read(&other, "long.rsc"), 0);
    const std::string back = other.resources[0].field[ZU_WBEDITOR_TEXT];
    // Compares with a prefix of the same length, so the exact cut point is free but the kept part
    // must be unchanged. The next check stops an overly short cut from passing.
    EXPECT_EQ(back, longtext.substr(0, back.size()));
    EXPECT_GT(back.size(), 480u);
    const std::string title = other.windowname;
    EXPECT_EQ(title, std::string(title.size(), '"'));
    // The title is nothing but quotes, and 487 characters remain for it on its line. Even at two
    // characters per quote 243 would fit, so 200 is a lower bound that allows for quoting.
    EXPECT_GT(title.size(), 200u);
}

// A design without a file name makes save ask through the file selector. Once a name is known,
// save writes straight to it and first copies the existing file to .bak.
TEST_F(WbeditorTest, SaveCopiesTheOldFileFirstAndSaveAsAsks)
{
    zu_test_setscreen(160, 64);
    ASSERT_EQ(zu_test_installtoolkit(), 0);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "");  // cancelled: nothing written
    EXPECT_EQ(zu_wbeditor_save(&design), -1);
    EXPECT_EQ(zu_file_getsize("w.rsc"), 0);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "w.rsc");
    EXPECT_EQ(zu_wbeditor_save(&design), 0);
    EXPECT_STREQ(design.filename, "w.rsc");
    // The first save found no earlier file, so there is no backup yet; a missing file has size 0
    // here.
    EXPECT_EQ(zu_file_getsize("w.rsc.bak"), 0);
    const std::string first = read("w.rsc");
    design.sizex = 77;
    // No answer is queued this time: the name is remembered from the save before, so no dialog is
    // needed.
    EXPECT_EQ(zu_wbeditor_save(&design), 0);
    EXPECT_EQ(read("w.rsc.bak"), first);
    EXPECT_TRUE(has(read("w.rsc"), "wbeditor_sizex(77)"));
    // Load through the file selector.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "w.rsc");
    EXPECT_EQ(zu_wbeditor_load(&other), 0);
    EXPECT_EQ(other.sizex, 77);
}

// Checks both listings in the file written by zu_wbeditor_writecode(). C lines end in a semicolon
// and take the window as an argument; Kos lines have no semicolon, call through win-> and mark
// texts with string::.
TEST_F(WbeditorTest, ListingsFollowTheTemplates)
{
    std::strcpy(design.windowname, "Title");
    std::strcpy(design.ptrwindowname, "win");
    std::strcpy(design.bitmapname, "bmp");
    struct Flag {
        int32_t flag;
        const char* text;
    } flags[] = {{0, ",zu_wbwindow_flagnone,-1,-1"},
                 {5, ",zu_wbwindow_flagnoheader|zu_wbwindow_flaglockposy,-1,-1"},
                 {6, ",zu_wbwindow_flaglockposx|zu_wbwindow_flaglockposy,-1,-1"},
                 {8, ",zu_wbwindow_flagnone,-1,-1"}};
    // The flag is a set of bits: 5 is 1 + 4, no header and locked y; 6 is 2 + 4, locked x and y. 8
    // matches none of the named bits and so gives flagnone, like 0.
    for (const Flag& f : flags) {
        design.flag = f.flag;
        ASSERT_EQ(zu_wbeditor_writecode(&design, "code.txt"), 0);
        const std::string code = read("code.txt");
        EXPECT_TRUE(has(code, std::string("  win=zu_winbox_windowcreate(\"Title\",bmp,0") + f.text + ");\n"))
            << f.flag;
        EXPECT_TRUE(has(code, std::string("  win=zu_winbox::windowcreate(string::\"Title\",bmp,0") + f.text + ")\n"));
    }
    // No menu, no resources: neither menu declaration, loops without blocks.
    std::string code = read("code.txt");
    // code.txt still holds the last round's listing, the one for flag 8.
    EXPECT_FALSE(has(code, "zu_twinboxmenu"));
    EXPECT_TRUE(has(code, "  bmp=zu_winbox_windowcreatebitmap(\"Title\",256,128,0,zu_winbox_getcolor1()"));
    EXPECT_TRUE(has(code, "  {\n    zu_keyboard_inkey();\n    zu_winbox_windowdisplay(win);\n"));
    EXPECT_TRUE(has(code, "    zu_keyboard::inkey()\n    win->windowdisplay()\n"));
    // The searched line is 20 characters long with its newline, so the Kos listing must come last
    // and end by killing the window.
    EXPECT_EQ(code.substr(code.size() - 20), "  win->windowkill()\n");
    // A text resource, a scroller with its defaults, a kind outside.
    design.flag = 0;
    std::strcpy(design.menuname, "menu");
    add(0, 3, 4);
    add(13, 1, 2);
    add(30, 0, 0);
    zu_wbeditor_normalizeall(&design);
    // Normalising leaves kind 30 alone, so its name would stay empty; it is set by hand to make
    // the resource findable in the listing.
    std::strcpy(design.resources[2].field[ZU_WBEDITOR_NAME], "odd");
    ASSERT_EQ(zu_wbeditor_writecode(&design, "code.txt"), 0);
    code = read("code.txt");
    EXPECT_TRUE(has(code, "  zu_twinboxmenu *menu;\n"));
    EXPECT_TRUE(has(code, "  dim menu,zu_twinboxmenu\n"));
    EXPECT_TRUE(has(code, "  zu_winbox_windowcreatetextressource(win,\"Name\",\"Text\",3,4,0);\n"));
    EXPECT_TRUE(has(code, "  win->windowcreatetextressource(string::\"Name\",string::\"Text\",3,4,0)\n"));
    EXPECT_TRUE(has(code, "hscrollerressource(win,\"Name\",\"\",1,2,&valuemin,&valuemax,10 (fast),&value,&inertia,0);"));
    // An unknown kind still gets its empty block in the event loop, while the last check of this
    // test makes sure that no create call is written for it.
    EXPECT_TRUE(has(code, "    if(zu_winbox_windowtestressource(win,\"odd\")!=0)\n    {\n    }\n"));
    EXPECT_TRUE(has(code, "    if(win->windowtestressource(string::\"odd\"),!=,0)\n    endif\n"));
    EXPECT_FALSE(has(code, "(win,\"odd\",\""));
}
