// The source editor driven as a user drives it: keys from the scripted
// keyboard, menu items chosen through the toolkit's menu geometry, the Find
// and Replace windows by typed text and buttons located by name, and the
// requests, file selectors, value and password dialogs, colour picker and
// lists by queued answers. Each run first lets the start-up cursor's glide
// settle, then types, then closes the window (Ok to the question).
#include <string>
#include <vector>

#include "winbox_dialogtest.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_texteditorprobe.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox_texteditor_internal.h"

namespace {

using Lines = std::vector<std::string>;

// Holds the steps the tests share: settled() starts a script, choose() and keys extend it, quit()
// ends it and edit() plays it on a document. Results are then read with lines(), extras() and
// cursor(). Building a script runs nothing, so answers for its dialogs may be queued at any point
// before edit().
class TextEditor : public DialogTest {
protected:
    void TearDown() override
    {
        // Answers that a test queued without using them must not reach the dialogs of the next
        // test.
        m_place.reset();
        zu_winbox_answerclear();
        DialogTest::TearDown();
    }

    // Builds a document by appending the lines in order, all with the same colour, where -1 stands
    // for none. The caller frees it.
    static zu_ttexteditor* doc(const Lines& lines, int32_t color = -1)
    {
        zu_ttexteditor* d = zu_winbox_texteditornew();
        for (const std::string& l : lines) zu_winbox_texteditorinsertline(d, l.c_str(), color, -1, -1);
        return d;
    }
    // Copies the text of each line out, so the result stays usable after the document changes. A
    // null text counts as an empty string.
    static Lines lines(zu_ttexteditor* d)
    {
        Lines out;
        for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(d); i++) {
            char* t = nullptr;
            zu_winbox_texteditorgetline(d, &t, nullptr, nullptr, i);
            out.emplace_back(t ? t : "");
        }
        return out;
    }
    // Returns the line's colour first and its bitmap index second, with -1 where it has none.
    static std::pair<int32_t, int32_t> extras(zu_ttexteditor* d, int32_t i)
    {
        int32_t user = 0, bitmap = 0;
        zu_winbox_texteditorgetline(d, nullptr, &user, &bitmap, i);
        return {user, bitmap};
    }
    // The editor leaves its last position in the start-up cursor when it closes, so after a run
    // this gives the final column and line, in that order.
    static std::pair<int32_t, int32_t> cursor()
    {
        int32_t c = 0, l = 0;
        zu_winbox_texteditorgetstartupcursor(&c, &l);
        return {c, l};
    }

    // A script that waits for the glide to the start-up cursor to settle.
    static InputScript settled() { return InputScript().at(0, 0, 40); }
    // Ends a run: the close box, Ok to the question.
    void quit(InputScript& s)
    {
        // The Ok is queued while the script is being built and waits for the question at closing.
        // Runs that ask nothing, read-only or pick mode, can click the close box directly instead.
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
        s.at(0, 0, 2);
        s.click(place().closex, place().closey);
    }
    // A menu command takes two clicks, the first to open the menu by its title and the second on
    // the item.
    void choose(InputScript& s, const char* title, const char* item)
    {
        const TedPlace::Pick p = place().item(title, item);
        s.click(p.tx, p.ty);
        s.click(p.ix, p.iy);
    }
    // The geometry is worked out at first use and kept for the rest of the test; TearDown drops
    // it.
    const TedPlace& place()
    {
        if (!m_place) m_place = std::make_unique<TedPlace>(TedPlace::of());
        return *m_place;
    }
    // Plays the script on the document from the given column and line. Flags 0 edits, 1 is
    // read-only and 2 is pick mode; the result is 1 for a pick and 0 when the window is closed.
    // The document goes in by address, so callers read and free d itself after the run, not an
    // earlier copy of the pointer.
    int32_t edit(InputScript& s, zu_ttexteditor*& d, int32_t flags = 0, int32_t column = 0, int32_t line = 0)
    {
        zu_winbox_texteditorsetstartupcursor(column, line);
        return run(s, [&] { return zu_winbox_texteditor("Test", &d, -1, -1, -1, -1, flags); });
    }

    std::unique_ptr<TedPlace> m_place;
};

// ---- the call, the window and the display ----

TEST_F(TextEditor, NullDocumentAndEmptyDocument)
{
    // The values 7 and 9 are there to be overwritten: finding 0 afterwards shows that a call
    // without a document still resets the view.
    ptr_twinbox.editorfirstcolumn = 7;
    ptr_twinbox.editorfirstline = 9;
    zu_ttexteditor* none = nullptr;
    EXPECT_EQ(zu_winbox_texteditor("T", &none, -1, -1, -1, -1, 0), 0);
    EXPECT_EQ(zu_winbox_texteditor("T", nullptr, -1, -1, -1, -1, 0), 0);
    EXPECT_EQ(ptr_twinbox.editorfirstcolumn, 0);
    EXPECT_EQ(ptr_twinbox.editorfirstline, 0);

    // A document without lines comes back with one empty line that has neither colour nor bitmap,
    // so the editor has a line to put its cursor on.
    zu_ttexteditor* d = zu_winbox_texteditornew();
    InputScript s = settled();
    quit(s);
    EXPECT_EQ(edit(s, d), 0);
    EXPECT_EQ(lines(d), Lines{""});
    EXPECT_EQ(extras(d, 0), std::make_pair(-1, -1));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, StartupCursorGlidesThere)
{
    Lines many(1200, "x");
    zu_ttexteditor* d = doc(many);
    InputScript s = InputScript().at(0, 0, 3);
    std::vector<int32_t> seen;
    // Read-only: closing asks nothing.
    s.at(0, 0, 40);
    s.click(place().closex, place().closey);
    zu_winbox_texteditorsetstartupcursor(0, 1000);
    // The hook is handed over as a plain function pointer and cannot capture, so a static pointer
    // leads it to the test's vector. It goes on to call seeing(), the step it would otherwise
    // displace.
    struct Spy {
        static std::vector<int32_t>*& into()
        {
            static std::vector<int32_t>* v = nullptr;
            return v;
        }
        static void hook()
        {
            into()->push_back(ptr_twinbox.startupcursory);
            seeing();
        }
    };
    Spy::into() = &seen;
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&Spy::hook));
    EXPECT_EQ(run(s, [&] { return zu_winbox_texteditor("T", &d, -1, -1, -1, -1, 1); }), 0);
    ASSERT_GT(seen.size(), 30u);
    EXPECT_LT(seen[0], 1000);  // it starts from the top
    // The glide may pause but not turn back, and it must have arrived by sample 35, within the 43
    // idle frames scripted before the click.
    for (size_t i = 1; i < seen.size(); i++) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen[35], 1000);  // there after a few dozen frames
    EXPECT_EQ(cursor(), std::make_pair(0, 1000));
    // The view scrolls just far enough to show the cursor on its last row; with 40 rows, for
    // instance, the first line would be 1000 - 40 + 1 = 961.
    EXPECT_EQ(ptr_twinbox.editorfirstline, 1000 - place().rows + 1);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, ShortLineScrollsTheView)
{
    // The view scrolled right on a long line; Down onto a short one starts
    // the view two characters before its end.
    zu_ttexteditor* d = doc({std::string(300, 'a'), std::string(10, 'b')});
    InputScript s = settled();
    s.key(ZU_TEDKEY_DOWN).at(0, 0, 2);
    s.click(place().closex, place().closey);
    // The cursor starts at column 300, the end of the long line. Down moves it to the end of the
    // short one, column 10, and 10 - 2 gives the first visible column 8.
    EXPECT_EQ(edit(s, d, 1, 300, 0), 0);
    EXPECT_EQ(cursor(), std::make_pair(10, 1));
    EXPECT_EQ(ptr_twinbox.editorfirstcolumn, 8);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, LineBitmapsCentredAndSeenFromAbove)
{
    const int32_t ch = zu_winbox_getfontsizey(1);
    zu_ttexteditor* d = doc(Lines(600, ""));
    zu_tbitmap* tall = zu_bitmap_create("tall", 40, 171 * ch, 16);
    zu_bitmap_drawbox(tall, 0, 0, 40, 171 * ch, 255, 255, 0, 0, 0, 255, 255, 255, 255);
    zu_winbox_texteditorinsertbitmap(d, tall);
    zu_winbox_texteditorsetline(d, "", -1, 0, 300 - 150);  // 150 lines above the view's top
    // The cursor at line 300 + rows - 1 puts the view's top at line 300.
    InputScript s = settled();
    s.at(0, 0, 1);
    s.click(place().closex, place().closey);
    EXPECT_EQ(edit(s, d, 1, 0, 300 + place().rows - 1), 0);
    ASSERT_EQ(ptr_twinbox.editorfirstline, 300);
    // The frame seen before the close: red where the bitmap's lower part
    // reaches into the view, centred in the area.
    ASSERT_GT(frames().size(), 36u);
    // Frame 35 falls within the 40 idle frames of settled(), after the glide and before the click
    // that closes the window.
    const std::vector<uint8_t>& f = frames()[35];
    const int32_t areaw = (place().columns * 4 + 6) * 2 + 4;
    const int32_t x0 = place().textx + ((areaw - 6 - 40) >> 1);
    // Reads one 16-bit pixel, low byte first, from a frame SW pixels wide. Pure red is 0xF800, the
    // five red bits set and the rest clear.
    auto pixel = [&](int32_t x, int32_t y) { return uint16_t(f[2 * (size_t(y) * SW + x)] | f[2 * (size_t(y) * SW + x) + 1] << 8); };
    // The bitmap is 40 pixels wide, so x0 + 1 and x0 + 38 lie just inside its edges and x0 - 2 and
    // x0 + 41 just outside. Together they pin the centring to within a few pixels.
    EXPECT_EQ(pixel(x0 + 1, place().texty + 2), 0xF800);
    EXPECT_EQ(pixel(x0 + 38, place().texty + 20 * ch + 2), 0xF800);
    EXPECT_NE(pixel(x0 - 2, place().texty + 2), 0xF800);
    EXPECT_NE(pixel(x0 + 41, place().texty + 2), 0xF800);
    EXPECT_NE(pixel(x0 + 1, place().texty + 22 * ch), 0xF800);  // it ends 21 lines into the view
    zu_winbox_texteditorfree(d);
}

// In pick mode a click in the text ends the call with 1 and leaves the clicked cell in the
// start-up cursor, while the close box ends it with 0. Neither way changes the document or asks a
// question.
TEST_F(TextEditor, PickModeClickPicksAndCloseLeaves)
{
    zu_ttexteditor* d = doc({"zero", "one", "two", "three"});
    InputScript s = settled();
    s.at(place().cellx(2), place().celly(2), 3);
    s.click(place().cellx(2), place().celly(2));
    EXPECT_EQ(edit(s, d, 2), 1);
    EXPECT_EQ(cursor(), std::make_pair(2, 2));
    EXPECT_EQ(lines(d), (Lines{"zero", "one", "two", "three"}));

    InputScript c = settled();
    c.click(place().closex, place().closey);
    EXPECT_EQ(edit(c, d, 2), 0);
    EXPECT_EQ(zu_winbox_answerlognb(), 0);  // nothing asked
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, QueuedAnswerReturnsAtOnce)
{
    zu_ttexteditor* d = doc({"a", "b"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, 1, "3 1");
    EXPECT_EQ(zu_winbox_texteditor("Chooser", &d, -1, -1, 48, -1, 2), 1);
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    EXPECT_EQ(lines(d), (Lines{"a", "b"}));
    int32_t kind = -1;
    EXPECT_STREQ(zu_winbox_answerlogget(0, &kind), "Chooser");
    EXPECT_EQ(kind, ZU_WINBOX_DIALOG_TEXTEDITOR);
    zu_winbox_texteditorfree(d);
}

// ---- keys ----

struct KeyCase {
    const char* name;
    Lines before;
    // Where the cursor starts; endcolumn and endline below say where the keys must leave it.
    int32_t column, line;
    // Key codes and plain characters can be mixed, since both are sent through the same call.
    std::vector<int32_t> keys;
    Lines after;
    int32_t endcolumn, endline;
};

std::vector<int32_t> text(const std::string& t)
{
    std::vector<int32_t> k;
    // Going through uint8_t keeps characters above 127 positive when they are widened to int32_t.
    for (char c : t) k.push_back(uint8_t(c));
    return k;
}

// Each case gets a new document and a new run. The editor starts every run in insert mode, so a
// case that needs overwrite mode presses Insert itself, and the cases do not depend on their
// order.
TEST_F(TextEditor, KeyTable)
{
    // A line holds at most 511 characters. Typing X at column 5 of a full one keeps the first 5,
    // adds the X and then 505 of the old ones, 5 + 1 + 505 = 511, so the last character falls off.
    // At column 511 there is no room and the key does nothing.
    const std::string full(511, 'a');
    const KeyCase cases[] = {
        {"typing into a full line", {full}, 5, 0, text("X"), {full.substr(0, 5) + "X" + full.substr(5, 505)}, 6, 0},
        {"typing at column 511", {full}, 511, 0, text("X"), {full}, 511, 0},
        {"overwrite inside and at the end", {"abc"}, 1, 0, {ZU_TEDKEY_INSERT, 'X', 'Y', 'Z'}, {"aXYZ"}, 4, 0},
        {"backspace at 0, 0", {"ab", "cd"}, 0, 0, {ZU_TEDKEY_BACKSPACE}, {"ab", "cd"}, 0, 0},
        {"backspace at column 0 joins", {"ab", "cd"}, 0, 1, {ZU_TEDKEY_BACKSPACE}, {"abcd"}, 2, 0},
        {"delete at the end of the last line", {"ab"}, 2, 0, {ZU_TEDKEY_DELETE}, {"ab"}, 2, 0},
        {"enter after the indented letter", {"    a more"}, 5, 0, {ZU_TEDKEY_ENTER}, {"    a", "    more"}, 4, 1},
        {"enter at column 0", {"    a"}, 0, 0, {ZU_TEDKEY_ENTER}, {"", "    a"}, 0, 1},
        {"tab in insert mode", {"ab"}, 1, 0, {ZU_TEDKEY_TAB}, {"a  b"}, 3, 0},
        {"tab in overwrite mode", {"ab"}, 1, 0, {ZU_TEDKEY_INSERT, ZU_TEDKEY_TAB}, {"ab"}, 1, 0},
        {"left and right stay on the line", {"ab", "cd"}, 0, 1, {ZU_TEDKEY_LEFT, ZU_TEDKEY_END, ZU_TEDKEY_RIGHT}, {"ab", "cd"}, 2, 1},
        {"indent lines 2 to 4 of a block to line 5 column 0", {"0", "1", "2", "3", "4", "5"}, 0, 2,
         {ZU_TEDKEY_F1, ZU_TEDKEY_DOWN, ZU_TEDKEY_DOWN, ZU_TEDKEY_DOWN, ZU_TEDKEY_TAB},
         {"0", "1", "  2", "  3", "  4", "5"}, 0, 5},
        {"tab with a block in overwrite mode unindents", {"   a", " b"}, 0, 0,
         {ZU_TEDKEY_INSERT, ZU_TEDKEY_F1, ZU_TEDKEY_DOWN, ZU_TEDKEY_END, ZU_TEDKEY_TAB}, {" a", "b"}, 1, 1},
        {"a one-line block typed over", {"hello world"}, 0, 0,
         {ZU_TEDKEY_F1, ZU_TEDKEY_RIGHT, ZU_TEDKEY_RIGHT, ZU_TEDKEY_RIGHT, ZU_TEDKEY_RIGHT, ZU_TEDKEY_RIGHT, 'H', 'i'},
         {"Hi world"}, 2, 0},
        {"a block over lines deleted", {"abc", "def", "ghi"}, 1, 0,
         {ZU_TEDKEY_F1, ZU_TEDKEY_DOWN, ZU_TEDKEY_DOWN, ZU_TEDKEY_DELETE}, {"ahi"}, 1, 0},
        {"delete line", {"a", "b"}, 0, 0, {ZU_TEDKEY_F12}, {"b"}, 0, 0},
        {"delete the only line", {"a"}, 0, 0, {ZU_TEDKEY_F12}, {""}, 0, 0},
    };
    for (const KeyCase& c : cases) {
        zu_ttexteditor* d = doc(c.before);
        InputScript s = settled();
        for (int32_t k : c.keys) s.key(k);
        quit(s);
        edit(s, d, 0, c.column, c.line);
        EXPECT_EQ(lines(d), c.after) << c.name;
        EXPECT_EQ(cursor(), std::make_pair(c.endcolumn, c.endline)) << c.name;
        zu_winbox_texteditorfree(d);
    }
}

TEST_F(TextEditor, PageDownMovesFortyEightLinesAndStops)
{
    zu_ttexteditor* d = doc(Lines(100, "x"));
    InputScript s = settled();
    s.key(ZU_TEDKEY_PAGEDOWN);
    quit(s);
    edit(s, d, 1);
    EXPECT_EQ(cursor().second, 48);
    InputScript t = settled();
    t.key(ZU_TEDKEY_PAGEDOWN).key(ZU_TEDKEY_PAGEDOWN).at(0, 0, 2);
    t.click(place().closex, place().closey);
    edit(t, d, 1, 0, 48);
    EXPECT_EQ(cursor().second, 99);
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, JoinsAndEnterKeepLineExtras)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertbitmap(d, zu_bitmap_create("pic", 4, 4, 16));
    zu_winbox_texteditorinsertline(d, "ab", 0x1111, -1, -1);
    zu_winbox_texteditorinsertline(d, "cd", 0x2222, 0, -1);
    InputScript s = settled();
    s.key(ZU_TEDKEY_BACKSPACE);  // line 1 onto line 0: line 0 takes its extras
    quit(s);
    edit(s, d, 0, 0, 1);
    EXPECT_EQ(lines(d), Lines{"abcd"});
    EXPECT_EQ(extras(d, 0), std::make_pair(0x2222, 0));

    InputScript t = settled();
    t.key(ZU_TEDKEY_ENTER);  // at column 0: the new line keeps the colour, not the bitmap
    quit(t);
    edit(t, d, 0, 0, 0);
    EXPECT_EQ(lines(d), (Lines{"", "abcd"}));
    EXPECT_EQ(extras(d, 0), std::make_pair(0x2222, 0));
    EXPECT_EQ(extras(d, 1), std::make_pair(0x2222, -1));
    zu_winbox_texteditorfree(d);
}

// The clipboard lives in ptr_twinbox rather than in a document or a run, so text cut in the first
// call can be pasted into another document by the second. Pasting five characters at column 1
// leaves the cursor at column 6.
TEST_F(TextEditor, ClipboardAcrossCallsAndEmptyBlock)
{
    zu_ttexteditor* d = doc({"hello world"});
    InputScript s = settled();
    for (int32_t k : {int32_t(ZU_TEDKEY_F1), int32_t(ZU_TEDKEY_END), int32_t(ZU_TEDKEY_F2)}) s.key(k);  // cut "world"
    quit(s);
    edit(s, d, 0, 6, 0);
    EXPECT_EQ(lines(d), Lines{"hello "});
    ASSERT_EQ(ptr_twinbox.nbclipboard, 1);

    // The next call pastes it into a coloured line: the line loses its colour.
    zu_ttexteditor* e = doc({"[]"}, 0x1234);
    InputScript t = settled();
    t.key(ZU_TEDKEY_F4);
    quit(t);
    edit(t, e, 0, 1, 0);
    EXPECT_EQ(lines(e), Lines{"[world]"});
    EXPECT_EQ(extras(e, 0), std::make_pair(-1, -1));
    EXPECT_EQ(cursor(), std::make_pair(6, 0));

    // F1 then F2 without a move: the clipboard is emptied, nothing cut.
    InputScript u = settled();
    u.key(ZU_TEDKEY_F1).key(ZU_TEDKEY_F2);
    quit(u);
    edit(u, e, 0, 2, 0);
    EXPECT_EQ(lines(e), Lines{"[world]"});
    EXPECT_EQ(ptr_twinbox.nbclipboard, 0);
    zu_winbox_texteditorfree(d);
    zu_winbox_texteditorfree(e);
}

TEST_F(TextEditor, SelectAllCopyAndPasteSeveralLines)
{
    zu_ttexteditor* d = doc({"one", "two", "three"});
    InputScript s = settled();
    choose(s, "Edit", "Select all");
    s.at(0, 0, 8);  // the replay
    s.key(ZU_TEDKEY_F3);
    s.key(ZU_TEDKEY_PAGEUP).key(ZU_TEDKEY_END).key(ZU_TEDKEY_F4);
    quit(s);
    edit(s, d, 0, 0, 0);
    ASSERT_EQ(ptr_twinbox.nbclipboard, 3);
    EXPECT_STREQ(zu_ted_clipline(2), "three");
    EXPECT_EQ(lines(d), (Lines{"oneone", "two", "three", "two", "three"}));
    EXPECT_EQ(cursor(), std::make_pair(5, 2));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, ReadOnlyKeepsTheDocument)
{
    zu_ttexteditor* d = doc({"ab"});
    InputScript s = settled();
    for (int32_t k : {int32_t('x'), int32_t(ZU_TEDKEY_ENTER), int32_t(ZU_TEDKEY_DELETE), int32_t(ZU_TEDKEY_F12), int32_t(ZU_TEDKEY_F4)}) s.key(k);
    // End still moves the cursor to column 2, which shows that keys reach the editor and that only
    // the edits are refused.
    s.key(ZU_TEDKEY_END).at(0, 0, 2);
    s.click(place().closex, place().closey);
    edit(s, d, 1);
    EXPECT_EQ(lines(d), Lines{"ab"});
    EXPECT_EQ(cursor(), std::make_pair(2, 0));
    zu_winbox_texteditorfree(d);
}

// ---- commands ----

TEST_F(TextEditor, SaveAfterSaveAsAndEtxInAnyCase)
{
    zu_ttexteditor* d = doc({"alpha"}, 0x07E0);
    // A single file answer is queued for two saves. F9 has to reuse the name from Save as, and the
    // "!" typed in between shows up in the file only if that second save was written.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "first.kos");
    InputScript s = settled();
    choose(s, "File", "Save as");
    s.type("!").key(ZU_TEDKEY_F9);  // no selector: the name chosen in Save as
    quit(s);
    edit(s, d, 0, 5, 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    zu_ttexteditor* plain = zu_winbox_texteditorloadtxt("first.kos");
    EXPECT_EQ(lines(plain), Lines{"alpha!"});
    zu_winbox_texteditorfree(plain);

    // The extension is recognised in any case: the name stays as given, the file is written in the
    // chunk format, and nothing is saved under second.kos.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "second.EtX");  // the "etx" filter
    InputScript t = settled();
    choose(t, "File", "Save as");
    quit(t);
    edit(t, d);
    EXPECT_GT(zu_file_getsize("second.EtX"), 0);
    EXPECT_EQ(zu_file_getsize("second.kos"), 0);
    zu_ttexteditor* chunk = zu_winbox_texteditorload("second.EtX");
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(lines(chunk), Lines{"alpha!"});
    EXPECT_EQ(extras(chunk, 0).first, 0x07E0);  // the chunk format keeps colours
    zu_winbox_texteditorfree(chunk);
    zu_winbox_texteditorfree(d);
}

// Answers of one kind are taken in the order they were queued, so this list must follow the order
// of the script's dialogs. The first run uses the first password and two file names; the second
// run uses the empty password and the last file name.
TEST_F(TextEditor, PasswordRoundTripAndCleared)
{
    zu_ttexteditor* d = doc({"secret text", "line two"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "pw");          // Set password
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "locked.etx");    // Save as
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "locked.etx");    // Load F8
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "");            // Set password: cleared
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "locked.etx");    // Load F8
    InputScript s = settled();
    choose(s, "Format", "Set password");
    choose(s, "File", "Save as");
    s.key(ZU_TEDKEY_F8);
    s.at(0, 0, 2);
    quit(s);
    edit(s, d);
    EXPECT_EQ(lines(d), (Lines{"secret text", "line two"}));  // read back unchanged

    InputScript t = settled();
    choose(t, "Format", "Set password");
    t.key(ZU_TEDKEY_F8);
    quit(t);
    edit(t, d);
    // Loading without the password succeeds but gives scrambled text. The number of lines and the
    // length of the first, 11 characters, are still those of the original.
    const Lines scrambled = lines(d);
    ASSERT_EQ(scrambled.size(), 2u);
    EXPECT_NE(scrambled[0], "secret text");
    EXPECT_EQ(scrambled[0].size(), 11u);
    // The password never reached the console.
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); i++) EXPECT_EQ(line(i).find("pw"), std::string::npos);
    zu_winbox_texteditorfree(d);
}

// Both loaders are tried, plain text and chunk format. A failed load must leave the open document
// in place and report it on the console.
TEST_F(TextEditor, LoadOfAMissingFileKeepsTheDocument)
{
    zu_ttexteditor* d = doc({"kept"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "missing.kos");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "missing.etx");
    InputScript s = settled();
    s.key(ZU_TEDKEY_F8).at(0, 0, 2).key(ZU_TEDKEY_F8);
    quit(s);
    edit(s, d);
    EXPECT_EQ(lines(d), Lines{"kept"});
    EXPECT_TRUE(historyholds("document not loaded"));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, FindThenFindNextAndWordOnly)
{
    const TedPlace& p = place();
    (void)p;
    zu_ttexteditor* d = doc({"ab ab", "xabx ab", "ab"});
    InputScript s = settled();
    choose(s, "Find", "Find");
    // The Find window, centred: type into "Findstring", press "Find".
    const Placed f = centred(264, 53);
    // Positions inside the window are doubled to get screen pixels, and a few more pixels land the
    // click within the control. The 13 ends the typing in the field before the button is pressed.
    s.click(f.ox + 2 * 2 + 4, f.oy + 2 * 9 + 4).type("ab").key(13);
    s.click(f.ox + 2 * 2 + 6, f.oy + 2 * 41 + 6);
    s.at(0, 0, 8);
    s.key(ZU_TEDKEY_F6);  // the second "ab" of line 0
    s.at(0, 0, 8);
    quit(s);
    edit(s, d);
    // The cursor stops after the match. The first "ab" would leave it at column 2, so column 5
    // shows that F6 went on to the second.
    EXPECT_EQ(cursor(), std::make_pair(5, 0));

    // Word only: line 1's first occurrence is inside a word, so the search
    // goes on to line 2 although a whole "ab" follows in line 1.
    InputScript t = settled();
    choose(t, "Find", "Find");
    t.click(f.ox + 2 * 2 + 4, f.oy + 2 * 9 + 4).type("ab").key(13);
    t.click(f.ox + 2 * 2 + 4, f.oy + 2 * 21 + 4);  // Word only
    t.click(f.ox + 2 * 2 + 6, f.oy + 2 * 41 + 6);
    t.at(0, 0, 8);
    quit(t);
    edit(t, d, 0, 0, 1);
    EXPECT_EQ(cursor(), std::make_pair(2, 2));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, ReplaceInOverwriteModeAndEmptyText)
{
    zu_ttexteditor* d = doc({"one cat", "two cat"});
    InputScript s = settled();
    s.key(ZU_TEDKEY_INSERT);  // overwrite
    choose(s, "Find", "Replace");
    const Placed r = centred(264, 71);
    s.click(r.ox + 2 * 2 + 4, r.oy + 2 * 8 + 4).type("cat").key(13);
    s.click(r.ox + 2 * 2 + 4, r.oy + 2 * 27 + 4).type("dog").key(13);
    s.click(r.ox + 2 * 2 + 6, r.oy + 2 * 59 + 6);
    s.at(0, 0, 12);
    s.key(ZU_TEDKEY_F7);
    s.at(0, 0, 12);
    quit(s);
    edit(s, d);
    EXPECT_EQ(lines(d), (Lines{"one dog", "two dog"}));
    // Back in overwrite mode: the status text says so.
    zu_ttexteditor* e = doc({"abc"});
    InputScript t = settled();
    // F7 with an empty find text inserts the replacement at the cursor.
    t.key(ZU_TEDKEY_F7).at(0, 0, 4);
    quit(t);
    edit(t, e, 0, 1, 0);
    EXPECT_EQ(lines(e), Lines{"abc"});  // an empty replacement: the match only selected
    zu_winbox_texteditorfree(d);
    zu_winbox_texteditorfree(e);
}

// A line number past the end is clamped to the last line: 4 in a document of three lines leads to
// index 2. The answer -1 cancels the list, and the text must stay as it was.
TEST_F(TextEditor, GotoLinePastTheEndAndGetTreeCancelled)
{
    zu_ttexteditor* d = doc({"a", "b", "c"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "4");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, nullptr);
    InputScript s = settled();
    choose(s, "Find", "Goto line");
    s.at(0, 0, 2);
    choose(s, "Kos", "Get tree");
    s.at(0, 0, 2);
    quit(s);
    edit(s, d, 0, 0, 0);
    EXPECT_EQ(cursor(), std::make_pair(0, 2));
    EXPECT_EQ(lines(d), (Lines{"a", "b", "c"}));
    zu_winbox_texteditorfree(d);
}

TEST_F(TextEditor, CaseColourAndBitmapCommands)
{
    zu_ttexteditor* d = doc({"abc def", "ghi"});
    zu_winbox_texteditorinsertbitmap(d, zu_bitmap_create("zpic", 4, 4, 16));
    zu_winbox_texteditorinsertbitmap(d, zu_bitmap_create("apic", 4, 4, 16));
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0xFF10FC08), nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, nullptr);
    InputScript s = settled();
    s.key(ZU_TEDKEY_F1).key(ZU_TEDKEY_DOWN).key(ZU_TEDKEY_HOME).key(ZU_TEDKEY_RIGHT);
    choose(s, "Format", "Uppercase");
    choose(s, "Format", "Color");
    choose(s, "Format", "Set bitmap");
    s.at(0, 0, 2);
    quit(s);
    edit(s, d, 0, 4, 0);
    EXPECT_EQ(lines(d), (Lines{"abc DEF", "Ghi"}));
    // The answer is alpha, red, green and blue in eight bits each, and the line keeps a 5-6-5
    // value without the alpha. The short shifts work because the low bits of 0x10 and 0xFC are
    // clear: 0x1000 + 0x07E0 + 0x0001 = 0x17E1.
    const int32_t rgb = (0x10 << 8) | (0xFC << 3) | (0x08 >> 3);
    EXPECT_EQ(extras(d, 0), std::make_pair(rgb, 1));
    EXPECT_EQ(extras(d, 1), std::make_pair(rgb, 1));
    zu_winbox_texteditorfree(d);
}

}  // namespace

namespace {

// Golden frames: the editor (syntax colours, a coloured line, a block), pick
// mode, and the Find and Replace windows over it.
TEST_F(TextEditor, GoldenFrames)
{
    const Lines source = {"// a comment", "function main()", "  var x = 42;", "  print(\"text\");", "end"};
    zu_ttexteditor* d = doc(source);
    zu_winbox_texteditorsetline(d, "  var x = 42;", 0x07E0, -1, 2);
    InputScript s = settled();
    s.key(ZU_TEDKEY_F1).key(ZU_TEDKEY_DOWN).key(ZU_TEDKEY_DOWN).at(0, 0, 2);
    // The script's size at this point is used as a frame index: size - 1 is the frame of the last
    // step added so far. Steps inserted earlier in the script therefore move the index along with
    // them.
    const size_t editor = s.size();
    choose(s, "Find", "Find");
    const Placed f = centred(264, 53);
    // A step with the pointer resting inside the window gives a frame in which it is open and no
    // button is pressed.
    s.at(f.ox + 10, f.oy + 10, 1);
    const size_t find = s.size();
    s.click(f.ox + 2 * 234 + 6, f.oy + 2 * 41 + 6);  // Cancel
    s.at(0, 0, 2);
    choose(s, "Find", "Replace");
    const Placed r = centred(264, 71);
    s.at(r.ox + 10, r.oy + 10, 1);
    const size_t replace = s.size();
    s.click(r.ox + 2 * 234 + 6, r.oy + 2 * 59 + 6);  // Cancel
    quit(s);
    edit(s, d, 0, 2, 1);
    // replace is the largest of the three indices, so this one check covers all the frames read
    // below.
    ASSERT_GT(frames().size(), replace);
    golden(frames()[editor - 1], "texteditor", 0x19f874204e275a14ull);
    golden(frames()[find - 1], "texteditor_find", 0xbd43d3b160721c27ull);
    golden(frames()[replace - 1], "texteditor_replace", 0x457e2143ecd1ab8eull);

    // The indices of the next script count from its own first frame, so the frames of the first
    // run have to go.
    frames().clear();
    InputScript p = settled();
    p.at(place().cellx(3), place().celly(3), 2);
    const size_t pick = p.size();
    p.click(place().closex, place().closey);
    edit(p, d, 2);
    golden(frames()[pick - 1], "texteditor_pick", 0xf19d1933dafa4503ull);
    zu_winbox_texteditorfree(d);
}

}  // namespace

namespace {

// A script typed into an empty document, saved as ".kos", compiled, run (it
// writes a file), linked into a ".koz" that loads, and the saved source read
// back equal.
TEST_F(TextEditor, ScriptTypedSavedCompiledRunAndLinked)
{
    // Compiling, running and linking need both modules, so they are installed before the editor
    // opens and removed in reverse order after the linked script is freed.
    zu_kos_install();
    zu_kostools_install();
    // The typed script copies this file. Finding 6 bytes in written.txt later shows that the
    // script really ran, not just that it compiled.
    const int32_t h = zu_file_open("source.txt", nullptr, ZU_FILE_REPLACE);
    zu_file_write(h, "copied", 6);
    zu_file_close(h);
    const Lines script = {"class typed", "label main", "    zu_file_copy string::\"source.txt\",string::\"written.txt\"",
                          "    end 0"};
    zu_ttexteditor* d = zu_winbox_texteditornew();
    // The file and console answers are listed in the order the script needs them. The document
    // needs a name from Save as before it is compiled.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "typed.kos");  // Save as
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");          // after Compile
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");          // after Run
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "typed.koz");  // Link
    InputScript s = settled();
    s.type(script[0]).key(ZU_TEDKEY_ENTER).type(script[1]).key(ZU_TEDKEY_ENTER).type(script[2]);
    // Typing the four blanks here as well would indent the line twice, and the comparison with
    // script would fail.
    s.key(ZU_TEDKEY_ENTER).type("end 0");  // the new line comes indented
    choose(s, "File", "Save as");
    s.key(ZU_TEDKEY_F10).at(0, 0, 2);
    s.key(ZU_TEDKEY_F5).at(0, 0, 2);
    choose(s, "Kos", "Link");
    quit(s);
    edit(s, d);
    EXPECT_EQ(lines(d), script);
    EXPECT_TRUE(historyholds("Operations done."));
    EXPECT_FALSE(historyholds("Errors found."));
    EXPECT_TRUE(historyholds("Executing..."));
    EXPECT_EQ(zu_file_getsize("written.txt"), 6);
    zu_ttexteditor* saved = zu_winbox_texteditorloadtxt("typed.kos");
    EXPECT_EQ(lines(saved), script);
    zu_winbox_texteditorfree(saved);
    zu_tkos* linked = zu_kos_load("typed.koz");
    // An EXPECT is used so that a failed load still reaches the clean-up below; the pointer is
    // therefore tested before it is freed.
    EXPECT_NE(linked, nullptr);
    if (linked) zu_kos_free(linked);
    zu_winbox_texteditorfree(d);
    zu_kostools_uninstall();
    zu_kos_uninstall();
}

}  // namespace

namespace {

// The clipboard saved to a file and loaded back: one clipboard line per
// line feed, carriage returns skipped.
TEST_F(TextEditor, ClipboardFiles)
{
    zu_ttexteditor* d = doc({"first", "second"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "clip.txt");  // Save buffer, the "txt" filter
    InputScript s = settled();
    s.key(ZU_TEDKEY_F1).key(ZU_TEDKEY_DOWN).key(ZU_TEDKEY_END).key(ZU_TEDKEY_F3);
    choose(s, "File", "Save buffer");
    quit(s);
    edit(s, d);
    // Every clipboard line is followed by a line feed: 5 + 1 for "first" and 6 + 1 for "second"
    // make 13 bytes.
    EXPECT_EQ(zu_file_getsize("clip.txt"), 13);
    const int32_t h = zu_file_open("crlf.txt", nullptr, ZU_FILE_REPLACE);
    zu_file_write(h, "a\r\nb\r\n", 6);
    zu_file_close(h);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 2, "crlf.txt");  // Load buffer
    InputScript t = settled();
    choose(t, "File", "Load buffer");
    quit(t);
    edit(t, d);
    // The text after the last line feed counts as a line too, so two terminated lines load as
    // three, the last one empty.
    ASSERT_EQ(ptr_twinbox.nbclipboard, 3);
    EXPECT_STREQ(zu_ted_clipline(0), "a");
    EXPECT_STREQ(zu_ted_clipline(1), "b");
    EXPECT_STREQ(zu_ted_clipline(2), "");
    zu_winbox_texteditorfree(d);
}

// An unindent leaves the block's anchor past its shortened line: the anchor
// is clamped to the line's end before anything uses it.
TEST_F(TextEditor, UnindentClampsTheAnchor)
{
    zu_ttexteditor* d = doc({"    ab", "  cd"});
    InputScript s = settled();
    for (int32_t k : {int32_t(ZU_TEDKEY_INSERT), int32_t(ZU_TEDKEY_F1), int32_t(ZU_TEDKEY_DOWN), int32_t(ZU_TEDKEY_TAB),
                      int32_t(ZU_TEDKEY_F3)})
        s.key(k);
    quit(s);
    edit(s, d, 0, 6, 0);
    EXPECT_EQ(lines(d), (Lines{"  ab", "cd"}));
    ASSERT_EQ(ptr_twinbox.nbclipboard, 2);
    EXPECT_STREQ(zu_ted_clipline(0), "");    // from the clamped anchor, the line's end
    EXPECT_STREQ(zu_ted_clipline(1), "cd");  // to the clamped cursor
    zu_winbox_texteditorfree(d);
}

}  // namespace
