// The field-tree editor, answered by the modal responder and driven by
// scripted pointer and key input through its real loop; the dialogs it opens
// answer from the responder.
#include <stdexcept>
#include <string>

#include "winbox_golden.h"
#include "winbox_inputscript.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_grapheditor.h"
#include "zu_grapheditorimports.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox_internal.h"

namespace {

constexpr int32_t kKeyBackspace = 8, kKeyEnter = 13;

class FieldEditor : public WinboxScriptTest {
protected:
    int32_t ox = 0, oy = 0;       // the editor's client origin on the screen
    int32_t closex = 0, closey = 0;  // its close box

    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        zu_test_fillscreen(0x3186);
        // Where the centred editor stands: a window of its size, centred.
        const Placed p = centred(307, 236);
        ASSERT_GT(p.ox, 0);
        ox = p.ox;
        oy = p.oy;
        closex = p.closex;
        closey = p.closey;
    }

    // Grid row r: a click on its name or its value column.
    InputScript& name(InputScript& s, int32_t r) { return s.click(ox + 4 + 3 + 20, oy + 4 + 12 * r + 2 + 5); }
    InputScript& value(InputScript& s, int32_t r) { return s.click(ox + 4 + 300, oy + 4 + 12 * r + 2 + 5); }
    // A press on a resource at design units (x, y), 3 pixels inside.
    InputScript& press(InputScript& s, int32_t x, int32_t y) { return s.click(ox + 2 * x + 3, oy + 2 * y + 3); }
    InputScript& close(InputScript& s) { return s.click(closex, closey); }

    zu_tfield* edit(InputScript& s, zu_tfield* f, zu_twinboxtreeselect* tree = nullptr)
    {
        return run(s, [f, tree] { return zu_winbox_field(f, "Options", tree, -1, -1); });
    }

    static zu_tfield* sample()
    {
        zu_tfield* f = zu_field_new();
        zu_field_insertkey(f, "enabled", "0", "bool");
        zu_field_insertkey(f, "mode", "a", "list(a,b,c)");
        zu_field_insertkey(f, "tint", "255,10,20,30", "color");
        zu_field_insertkey(f, "child", "", "");
        zu_tfield* nested = zu_field_new();
        zu_field_insertkey(nested, "depth", "1", "");
        zu_field_setindexedkeyfield(f, 3, nested);
        return f;
    }
    static std::string val(zu_tfield* f, int32_t k)
    {
        const char* v = zu_field_getindexedkeyvalue(f, k);
        return v ? v : "(none)";
    }
};

// ---- the responder ----

TEST_F(FieldEditor, AnsweredByTheResponderOpensNoWindow)
{
    const std::vector<uint8_t> before = snapshot();
    InputScript none;
    // No field: a new empty one.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, nullptr);
    zu_tfield* f = edit(none, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_field_getnbkey(f), 0);
    // A file name: the field it holds replaces the one passed in.
    zu_tfield* stored = sample();
    zu_field_save(stored, "stored.fld");
    zu_field_free(stored);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "stored.fld");
    f = edit(none, f);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_field_getnbkey(f), 4);
    // A file that holds no field keeps the field.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "missing.fld");
    EXPECT_EQ(edit(none, f), f);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(ptr_twinbox.fielddepth, 0);
    zu_field_free(f);
}

TEST_F(FieldEditor, WithoutTheToolkitTheFieldComesBackAtOnce)
{
    zu_winbox_uninstall();
    InputScript none;
    EXPECT_EQ(edit(none, nullptr), nullptr);
    zu_tfield* f = sample();
    EXPECT_EQ(edit(none, f), f);
    zu_field_free(f);
}

// ---- the real loop ----

TEST_F(FieldEditor, ClosingAsksOnceAndStaysOpenOnCancel)
{
    const std::vector<uint8_t> before = snapshot();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, nullptr);  // Cancel: stays
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);   // Ok: ends
    InputScript s;
    s.at(10, 10, 2);
    close(s);
    close(s);
    zu_tfield* f = edit(s, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_field_getnbkey(f), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    char line[80];
    zu_winbox_getconsolline(498, line, nullptr);
    EXPECT_STREQ(line, "Do you want to quit field editor?");
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(ptr_twinbox.fielddepth, 0);
    zu_field_free(f);
}

TEST_F(FieldEditor, ControlWordsEditTheValueColumn)
{
    // The first click selects a row; a click on the selected row's value
    // column edits it through its control.
    zu_tfield* f = sample();
    zu_field_insertkey(f, "mask", "5", "id");
    zu_field_insertkey(f, "side", "x", "list(x,y)");
    zu_field_insertkey(f, "label", "ab", "string");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 2, nullptr);              // list: "c"
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0x80405060), nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "0x00000012");        // id
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    value(s, 0);  // selects
    value(s, 0);  // bool: 0 -> 1
    value(s, 1);
    value(s, 1);  // list of three: the selector
    value(s, 2);
    value(s, 2);  // color: the picker
    value(s, 4);
    value(s, 4);  // id: the mask dialog
    value(s, 5);
    value(s, 5);  // list of two: x -> y
    value(s, 5);  // y -> x
    value(s, 6);
    value(s, 6).key(kKeyBackspace).type("z").key(kKeyEnter);  // text in place
    name(s, 6).type("s").key(kKeyEnter);                        // the name in place
    close(s);
    EXPECT_EQ(edit(s, f), f);
    EXPECT_EQ(val(f, 0), "1");
    EXPECT_EQ(val(f, 1), "c");
    EXPECT_EQ(val(f, 2), "128,64,80,96");
    EXPECT_EQ(val(f, 4), "0x00000012");
    EXPECT_EQ(val(f, 5), "x");
    EXPECT_EQ(val(f, 6), "az");
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 6), "labels");
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
    zu_field_free(f);
}

TEST_F(FieldEditor, ButtonsInsertDeleteMoveAndClear)
{
    // Insert new with the third key selected makes "null" the third key and
    // keeps the third row selected; Move up, Move down and Delete act on the
    // selected key; Clear all empties the field.
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    name(s, 2);
    press(s, 2, 224);   // Insert new
    press(s, 242, 176); // Move up: "null" is second
    press(s, 242, 189); // Move down: third again
    press(s, 242, 189); // Move down: fourth
    close(s);
    edit(s, f);
    ASSERT_EQ(zu_field_getnbkey(f), 5);
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 2), "tint");
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 3), "null");
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 4), "child");

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript t;
    name(t, 0);
    press(t, 49, 224);  // Delete current: the first key; none selected then
    press(t, 49, 224);  // nothing more
    close(t);
    edit(t, f);
    ASSERT_EQ(zu_field_getnbkey(f), 4);
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 0), "mode");

    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript u;
    press(u, 112, 224);  // Clear all
    press(u, 2, 224);    // Insert new with none selected: the last key, selected
    press(u, 2, 224);    // ... inserted before the selected one
    close(u);
    edit(u, f);
    EXPECT_EQ(zu_field_getnbkey(f), 2);
    zu_field_free(f);
}

TEST_F(FieldEditor, NestedFieldsOpenWithoutAskingAndEmptyOnesAreDropped)
{
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    // The row button of key 3 opens its nested field; its value 1 becomes 5.
    s.click(ox + 574 + 3, oy + 2 * 22 + 3);
    value(s, 0);
    value(s, 0).key(kKeyBackspace).type("5").key(kKeyEnter);
    close(s);  // the nested editor ends without asking
    // Key 0 has no nested field: opened and left empty, it keeps none.
    name(s, 0);
    press(s, 191, 176);  // Child field
    close(s);
    close(s);  // the outermost one asks (Ok)
    edit(s, f);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    zu_tfield* nested = zu_field_getindexedkeyfield(f, 3);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(val(nested, 0), "5");
    EXPECT_EQ(zu_field_getindexedkeyfield(f, 0), nullptr);
    EXPECT_EQ(ptr_twinbox.fielddepth, 0);
    zu_field_free(f);
}

TEST_F(FieldEditor, EditedSavedIntoTheWorkRootAndReloaded)
{
    // A bool, a list, a colour and a nested field changed, then "Save as"
    // into the work root; the file reloads as the edited field.
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFF010203), nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "edited.fld");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    value(s, 0);
    value(s, 0);
    value(s, 1);
    value(s, 1);
    value(s, 2);
    value(s, 2);
    name(s, 3);
    press(s, 191, 176);  // Child field
    value(s, 0);
    value(s, 0).key(kKeyBackspace).type("9").key(kKeyEnter);
    close(s);
    press(s, 273, 202);  // Save as
    close(s);
    zu_tfield* edited = edit(s, f);
    ASSERT_EQ(edited, f);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    EXPECT_GT(zu_file_getsize("edited.fld"), 0);
    zu_tfield* back = zu_field_load("edited.fld");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(zu_field_getnbkey(back), zu_field_getnbkey(f));
    EXPECT_EQ(val(back, 0), "1");
    EXPECT_EQ(val(back, 1), "b");
    EXPECT_EQ(val(back, 2), "255,1,2,3");
    for (int32_t k = 0; k < zu_field_getnbkey(f); k++) {
        EXPECT_STREQ(zu_field_getindexedkeyname(back, k), zu_field_getindexedkeyname(f, k));
        EXPECT_EQ(val(back, k), val(f, k));
        EXPECT_STREQ(zu_field_getindexedkeycontrol(back, k), zu_field_getindexedkeycontrol(f, k));
    }
    zu_tfield* nested = zu_field_getindexedkeyfield(back, 3);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(val(nested, 0), "9");
    zu_field_free(back);
    zu_field_free(f);
}

// A program stop in the middle of a save: the node graphs' writer stops.
int32_t stoppingwriter(zu_tgrapheditor*, int32_t) { throw std::runtime_error("stopped while saving"); }

TEST_F(FieldEditor, AFailedSaveKeepsTheOldFile)
{
    zu_tfield* f = sample();
    zu_field_save(f, "kept.fld");
    const int32_t size = zu_file_getsize("kept.fld");
    ASSERT_GT(size, 0);
    zu_field_insertkey(f, "more", "1", "");
    zu_tgrapheditorimports stopping = *zu_grapheditorimports_get();
    stopping.savechunck = stoppingwriter;
    zu_grapheditorimports_set(&stopping);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "kept.fld");
    InputScript s;
    press(s, 285, 189);  // Save: no path remembered yet, the file selector
    InputScript::current() = &s;
    bool stopped = false;
    try {
        zu_winbox_field(f, "Options", nullptr, -1, -1);
    } catch (const std::runtime_error&) {
        stopped = true;
    }
    InputScript::current() = nullptr;
    zu_grapheditor_link();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(zu_file_getsize("kept.fld"), size);
    zu_tfield* back = zu_field_load("kept.fld");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_field_getnbkey(back), 4);
    zu_field_free(back);
    zu_field_free(f);
}

TEST_F(FieldEditor, LoadReplacesTheFieldAndSaveUsesTheRememberedPath)
{
    zu_tfield* other = zu_field_new();
    zu_field_insertkey(other, "loaded", "1", "");
    zu_field_save(other, "other.fld");
    zu_field_free(other);
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "other.fld");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    press(s, 285, 176);  // Load: the field passed in is freed
    name(s, 0);
    press(s, 2, 224);    // Insert new
    press(s, 285, 189);  // Save: to the remembered path, no file selector
    close(s);
    zu_tfield* g = edit(s, f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(zu_field_getnbkey(g), 2);
    EXPECT_STREQ(zu_field_getindexedkeyname(g, 1), "loaded");
    zu_tfield* back = zu_field_load("other.fld");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_field_getnbkey(back), 2);
    zu_field_free(back);
    zu_field_free(g);
}

TEST_F(FieldEditor, TextGraphIdColourAndTreeSelection)
{
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "5");                         // Id
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0x11223344), nullptr);  // the swatch
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_GRAPH, 0, nullptr);  // the graph editor: left at once
    zu_twinboxtreeselect* tree = zu_winbox_createtreeselect();
    zu_winbox_addtreeselect(tree, 0, "chosen", -1);
    // The source editor leaves the two documents without picking; the tree
    // selector's call picks line 0 on its text.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 1, "4 0");
    InputScript s;
    name(s, 3);
    press(s, 2, 211);    // Text edition: the keys as text, read back
    press(s, 191, 202);  // Edit text: left empty, none kept
    press(s, 191, 215);  // Edit graph: left empty, none kept
    press(s, 191, 189);  // Id
    press(s, 206, 189);  // the colour swatch
    press(s, 245, 215);  // Tree selection
    close(s);
    edit(s, f, tree);
    EXPECT_EQ(zu_field_getnbkey(f), 4);
    EXPECT_EQ(val(f, 3), "chosen");
    EXPECT_EQ(zu_field_getindexedkeyid(f, 3), 5);
    int32_t c[4] = {};
    zu_field_getindexedkeycolor(f, 3, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(c[0], 0x11);
    EXPECT_EQ(c[1], 0x22);
    EXPECT_EQ(c[2], 0x33);
    EXPECT_EQ(c[3], 0x44);
    EXPECT_EQ(zu_field_gettexteditor(f), nullptr);
    EXPECT_EQ(zu_field_getgrapheditor(f), nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_GRAPH), 0);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < zu_winbox_answerlognb(); i++) {
        int32_t kind = -1;
        const char* title = zu_winbox_answerlogget(i, &kind);
        if (kind == ZU_WINBOX_DIALOG_TEXTEDITOR) titles.emplace_back(title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Field text edition", "Text", "Tree selection"}));
    zu_winbox_closetreeselect(tree);
    zu_field_free(f);
}

TEST_F(FieldEditor, RowsOfLongTextsAreCut)
{
    // Names and values at their longest: rows are cut at 69 characters.
    zu_tfield* f = zu_field_new();
    const std::string longname(200, 'n'), longvalue(300, 'v');
    for (int32_t i = 0; i < 40; i++) zu_field_insertkey(f, longname.c_str(), longvalue.c_str(), "");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    s.at(0, 0, 2);
    close(s);
    EXPECT_EQ(edit(s, f), f);
    EXPECT_EQ(zu_field_getnbkey(f), 40);
    zu_field_free(f);
}

TEST_F(FieldEditor, GoldenFrame)
{
    static std::vector<uint8_t> seen;
    static int32_t reads;
    seen.clear();
    reads = 0;
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(+[] {
                             if (++reads == 4) seen = snapshot();
                             InputScript::hook();
                         }));
    zu_tfield* f = sample();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript s;
    name(s, 1);  // the second row selected when the frame is seen
    s.at(ox + 100, oy + 4 + 12 * 2 + 6, 2);  // the pointer over the third row
    close(s);
    edit(s, f);
    ASSERT_FALSE(seen.empty());
    const uint64_t hash = zu_test_golden(seen, SW, SH, "field_editor");
    EXPECT_EQ(hash, 0xad7700af2053ba03ull) << "hashes " << zu_test_hex(hash);
    zu_field_free(f);
}

}  // namespace
