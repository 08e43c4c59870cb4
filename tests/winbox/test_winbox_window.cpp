// Menus, windows, the event steps and the window resources, driven by
// scripted pointer and keyboard input on a 640 x 528 screen.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/host_video.h"
#include "winbox_inputscript.h"
#include "zu_bitmap.h"
#include "zu_str.h"
#include "zu_winbox_internal.h"
#include "zu_winboxfont.h"

namespace {

// The test skins' sizes (tools/packbuilder): title bar 33 x 18, side borders
// 4 wide, bottom 4 high.
constexpr int32_t kTitle = 18, kBorder = 4, kBottom = 4;

// Folds each byte in by xor first and multiplication second, with unsigned arithmetic wrapping
// modulo 2^64. The hashes stored in GoldenFrames were made with exactly this start value,
// multiplier and order, so a change to any of them invalidates all three.
uint64_t fnv(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// ---- menus ----

class Menus : public WinboxScriptTest {
protected:
    // Each test builds its main menu here and leaves the freeing to TearDown, which gtest also
    // runs after a failed assertion. A second menu, such as the child menu below, has to be freed
    // by the test itself.
    zu_twinboxmenu* m = nullptr;
    void TearDown() override
    {
        zu_winbox_freemenu(m);
        WinboxScriptTest::TearDown();
    }
};

TEST_F(Menus, CodesByName)
{
    m = zu_winbox_createmenu();
    for (const char* item : {"Open", "Save", "--------------", "--------------"}) zu_winbox_addmenu(m, "File", item);
    zu_winbox_addmenu(m, "Edit", "Undo");
    // Titles and items are matched without regard to case, so this finds "File" and "Open" and
    // adds nothing. Repeated separators are the exception and are both kept.
    zu_winbox_addmenu(m, "file", "OPEN");
    struct C {
        const char *title, *item;
        // A code is title index * 256 plus the item's number counted from 1, so "Undo" under title
        // 1 is 256 + 1 = 257. An empty item name asks for the title's own code, and an unknown
        // title or item gives -1.
        int32_t code;
    } cases[] = {{"File", "", 0},   {"File", "Open", 1},   {"FILE", "save", 2}, {"Edit", "", 256},
                 {"Edit", "Undo", 257}, {"Edit", "Open", -1}, {"View", "", -1}};
    for (const C& c : cases) EXPECT_EQ(zu_winbox_getmenu(m, c.title, c.item), c.code) << c.title << "/" << c.item;
    ASSERT_EQ(m->nbtitle, 2);
    EXPECT_EQ(m->title[0].nbitem, 4);  // both separators, OPEN not again
    // A long title is cut to 14 characters, so the same long title again is a new one.
    zu_winbox_addmenu(m, "Twentycharacterslong", "a");
    // The lookup compares the full 20 characters with the 14 stored ones and misses, so this call
    // makes title 3 beside title 2 instead of adding "b" to it.
    zu_winbox_addmenu(m, "Twentycharacterslong", "b");
    EXPECT_EQ(m->nbtitle, 4);
    EXPECT_STREQ(m->title[2].name, "Twentycharacte");
    // Texts are bounded by the engine's 511 characters.
    std::string huge(2000, 'x');
    zu_winbox_addmenu(m, huge.c_str(), huge.c_str());
    EXPECT_EQ(zu_str_getsize(m->title[4].item[0]), 511);
    EXPECT_EQ(std::strlen(m->title[4].item[0]), 511u);
}

TEST_F(Menus, BarPagesAndIsChosenByPointer)
{
    m = zu_winbox_createmenu();
    // Twelve titles are one more than a page of the bar holds, which leaves a single title for
    // page 1.
    for (int32_t t = 0; t < 12; t++)
        for (const char* item : {"One", "Two", "Three"}) zu_winbox_addmenu(m, ("T" + std::to_string(t)).c_str(), item);
    // W = 8 on 640 pixels: 11 titles a page; slot 0 spans x 17 to 73.
    InputScript s;
    s.click(30, 8).click(60, 45);  // title 0, then its second row (y 40 to 51)
    // The first click opens the list and the second picks from it, so one call uses both. The
    // result 2 is title 0 * 256 + row 2.
    EXPECT_EQ(run(s, [&] { return zu_winbox_menu(m); }), 2);
    EXPECT_EQ(ptr_twinbox.menutitles, 11);
    // Each finished call moves the bar to its next page, so the second script below meets
    // different titles in the same slots.
    EXPECT_EQ(ptr_twinbox.menupage, 1);
    InputScript s2;
    // The click at x 30 hits slot 0 again, but on page 1 that slot holds title 11. Rows are 12
    // high and the first covers y 28 to 39, so y 33 picks "One".
    s2.click(30, 8).click(60, 33);  // page 1 shows title 11 alone
    EXPECT_EQ(run(s2, [&] { return zu_winbox_menu(m); }), 11 * 256 + 1);
    // Two pages hold all the titles, so the turn after page 1 wraps round to page 0.
    EXPECT_EQ(ptr_twinbox.menupage, 0);
    // A click below the bar chooses nothing but still turns the page.
    zu_mouse_setposx(0, 300);
    zu_mouse_setposy(0, 300);
    // State 1 is a new press. The polling call below takes the mouse as it stands and needs no
    // script, unlike the blocking calls made through run.
    zu_mouse_setleftbutton(0, 1);
    EXPECT_EQ(zu_winbox_menudynamic(m), -1);
    EXPECT_EQ(ptr_twinbox.menupage, 1);
    // The system box runs the system window (answered at once).
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SYSTEM, 0, nullptr);
    InputScript s3;
    s3.click(5, 5);
    EXPECT_EQ(run(s3, [&] { return zu_winbox_menu(m); }), -1);
    // The queued answer is used up only if the system window really ran, so a count of 0 proves
    // the click on the box reached it.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SYSTEM), 0);
}

TEST_F(Menus, PopUpClampsRestoresAndRollsAChildMenu)
{
    m = zu_winbox_createmenu();
    zu_winbox_addmenu(m, "File", "Open");
    zu_winbox_addmenu(m, "File", "Recent >");
    zu_winbox_addmenu(m, "Edit", "Undo");
    zu_twinboxmenu* child = zu_winbox_createmenu();
    zu_winbox_addmenu(child, "Recent", "a.kos");
    zu_winbox_addmenu(child, "Recent", "b.kos");
    // Neighbouring pixels get different values both across and down, so a background put back one
    // pixel off would show up in the comparison, which a plain fill would hide.
    for (int32_t y = 0; y < SH; y++)
        for (int32_t x = 0; x < SW; x++) zu_test_setscreenword(x, y, uint16_t(x * 7 + y * 13));
    const std::vector<uint8_t> before = snapshot();
    // At x 630 the list (14W + 26 = 138 wide) opens at 502: row 0 is x 512 to 624.
    InputScript s;
    // Rows start 10 pixels in from the list's left edge and 10 below its top, so with the top at y
    // 100 row 0 covers y 110 to 121 and this click lands in it.
    s.click(520, 113);
    // The second argument is a title's code, not its index: 0 opens title 0 and 256 opens title 1.
    // The pointer result uses the same numbering as zu_winbox_getmenu.
    EXPECT_EQ(run(s, [&] { return zu_winbox_rollmenu(m, 0, 630, 100); }), 1);
    EXPECT_TRUE(snapshot() == before) << "the pop-up did not restore the screen";
    // A click outside the rows closes the list without a choice.
    InputScript s2;
    s2.click(5, 500);
    // Leaving a rolled list without a choice gives 0, whereas zu_winbox_menu reports no choice as
    // -1. Callers must not mix the two up.
    EXPECT_EQ(run(s2, [&] { return zu_winbox_rollmenu(m, 256, 100, 100); }), 0);
    // Codes whose title is not there open nothing (and read no input).
    EXPECT_EQ(zu_winbox_rollmenu(m, 512, 10, 10), 0);
    EXPECT_EQ(zu_winbox_rollmenu(m, -1, 10, 10), 0);
    EXPECT_EQ(zu_winbox_rollmenu(nullptr, 0, 10, 10), 0);
    // The child menu opens beside title 0's list: x (0 + 2) x 59 + 17 = 135,
    // y = pointer y - 12 = 88; its second row is y 110 to 121.
    zu_mouse_setposy(0, 100);
    InputScript s3;
    s3.click(150, 112);
    // The result is numbered in the child menu, not in its parent: 2 is the second item of the
    // child's title 0, "b.kos".
    EXPECT_EQ(run(s3, [&] { return zu_winbox_rollchildmenu(m, 0, child, 0); }), 2);
    EXPECT_TRUE(snapshot() == before) << "the child menu did not restore the screen";
    // A title index from a script that the menu does not have is refused.
    EXPECT_EQ(zu_winbox_rollchildmenu(m, 2 * 256, child, 0), 0);
    EXPECT_EQ(zu_winbox_rollchildmenu(m, -256, child, 0), 0);
    EXPECT_EQ(zu_winbox_rollchildmenu(nullptr, 0, child, 0), 0);
    // TearDown frees only m, so the child is released here.
    zu_winbox_freemenu(child);
}

TEST_F(Menus, AModalLoopWithoutInputEndsThroughTheWatchdog)
{
    m = zu_winbox_createmenu();
    zu_winbox_addmenu(m, "File", "Open");
    InputScript empty;
    // The script is installed by hand instead of through run, and it holds no events, so the
    // list's loop never sees a click that could end it.
    InputScript::current() = &empty;
    EXPECT_THROW(zu_winbox_rollmenu(m, 0, 10, 40), host::HaltError);
    // The script is a local of this test. Its address must not stay installed after the test
    // returns, or later input would be read through a dangling pointer.
    InputScript::current() = nullptr;
}

// ---- windows ----

class Windows : public WinboxScriptTest {
protected:
    // The client area comes out as 2w + 2 by 2h + 2 pixels, so make(100, 60) gives 202 x 122.
    // Leaving both positions at -1 centres the window, but -1 for x with an ordinary y is a real
    // position, as the clipping test shows. A menu passed in belongs to the window and goes with
    // it at the kill.
    zu_twbwindow* make(int32_t w, int32_t h, zu_twinboxmenu* menu = nullptr, uint32_t flags = 0, int32_t x = -1,
                       int32_t y = -1)
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("back", w, h, menu, zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                     zu_winbox_getcolor3());
        return zu_winbox_windowcreate("Test window", b, menu, flags, x, y);
    }
    static void pattern()
    {
        // The sum exceeds 16 bits on most rows and is cut by the conversion, which is well defined
        // and gives the same picture on every run. Like the menu test's pattern, it changes from
        // pixel to pixel so that a shifted restore is noticed.
        for (int32_t y = 0; y < SH; y++)
            for (int32_t x = 0; x < SW; x++) zu_test_setscreenword(x, y, uint16_t(x * 31 + y * 977));
    }
};

TEST_F(Windows, CentresSavesAndRestoresBitExactly)
{
    pattern();
    const std::vector<uint8_t> before = snapshot();
    zu_twbwindow* w = make(100, 60);
    ASSERT_NE(w, nullptr);
    // 202 x 122 client, title 18: x = (640 - 202) / 2, y = (528 - 122 - 18) / 2.
    EXPECT_EQ(zu_winbox_windowgetposx(w), 219);
    EXPECT_EQ(zu_winbox_windowgetposy(w), 194);
    // The frame counts in the size but the borders do not enter the centring: 202 + 8 = 210 wide
    // and 18 + 122 + 4 = 144 high.
    EXPECT_EQ(zu_winbox_windowgetsizex(w), 202 + 2 * kBorder);
    EXPECT_EQ(zu_winbox_windowgetsizey(w), kTitle + 122 + kBottom);
    zu_winbox_windowdisplay(w);
    // Without this check the last comparison would also pass if the window had never been drawn.
    EXPECT_FALSE(snapshot() == before);
    zu_winbox_windowkill(w);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Windows, OffScreenPartsClipAndMovingBackRestores)
{
    // The window is 210 x 144. These positions cut it at the top left and the bottom right, put it
    // wholly past the left edge (-300 + 210 = -90) and the right edge, move it just one pixel out,
    // and leave only its lowest 44 rows showing.
    struct C {
        int32_t x, y;
    } cases[] = {{-50, -30}, {600, 500}, {-300, 100}, {700, 10}, {-1, 10}, {500, -100}};
    for (const C& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        pattern();
        const std::vector<uint8_t> before = snapshot();
        zu_twbwindow* w = make(100, 60, nullptr, 0, c.x, c.y);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(zu_winbox_windowgetposx(w), c.x);
        zu_winbox_windowdisplay(w);
        // At (100, 100) the window is fully visible, so the trip there and back takes the saved
        // background from a clipped size to the full one and back again. An error at any of these
        // moves leaves stray pixels for the final comparison to find.
        zu_winbox_windowsetpos(w, 100, 100);
        zu_winbox_windowdisplay(w);
        zu_winbox_windowsetpos(w, c.x, c.y);
        zu_winbox_windowdisplay(w);
        zu_winbox_windowkill(w);
        EXPECT_TRUE(snapshot() == before);
    }
}

TEST_F(Windows, NullAndKilledHandlesAreRefused)
{
    zu_twbwindow* w = make(20, 20);
    ASSERT_NE(w, nullptr);
    zu_winbox_windowkill(w);
    // The same calls are made with null and with a pointer whose window is already gone. Both must
    // be recognised as no window at all.
    for (zu_twbwindow* h : {static_cast<zu_twbwindow*>(nullptr), w}) {
        // The start values are chosen so that a write can be seen: the event steps must leave 7 in
        // the positions, while the pixel query must replace the three 9s with 0.
        int32_t x = 7, y = 7, r = 9, g = 9, b = 9;
        zu_winbox_windowdisplay(h);
        zu_winbox_windowrefresh(h);
        zu_winbox_windowsetpos(h, 1, 1);
        zu_winbox_windowkill(h);
        EXPECT_EQ(zu_winbox_windowgetsizex(h), 0);
        EXPECT_EQ(zu_winbox_windowgetposx(h), 0);
        EXPECT_EQ(zu_winbox_windowgetheadsizey(h), 0);
        // A refused step returns -1, the same value as a closed window, so a caller's event loop
        // ends on a dead handle instead of spinning.
        EXPECT_EQ(zu_winbox_windowtest(h, &x, &y), -1);
        EXPECT_EQ(zu_winbox_windowtestdynamic(h, &x, &y), -1);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(zu_winbox_windowtestressource(h, "a"), 0);
        zu_winbox_windowgetpixel(h, 0, 0, &r, &g, &b);
        EXPECT_EQ(r + g + b, 0);
        zu_winbox_windowdrawbox(h, 0, 0, 5, 5, 255, 255, 0, 0, 0, 255, 255, 255, 255);
        int32_t v = 0;
        zu_winbox_windowcreatecheckboxressource(h, "c", "c", 1, 1, 0, 1, &v, 0);
        EXPECT_EQ(zu_winbox_windowgetsizexressource(h, "c"), 0);
    }
}

TEST_F(Windows, ClientDrawingClipsToTheClientArea)
{
    zu_twbwindow* w = make(10, 10, nullptr, 0, 100, 100);  // 22 x 22 client at (104, 118)
    zu_winbox_windowdisplay(w);
    // The box asks for 100 x 100 pixels from (10, 10), far past a client area whose last column
    // and row are 21.
    zu_winbox_windowdrawbox(w, 10, 10, 100, 100, 255, 255, 0, 0, 0, 255, 255, 255, 255);
    int32_t r, g, b;
    zu_winbox_windowgetpixel(w, 20, 20, &r, &g, &b);
    // A pixel keeps five bits of red, so a full 255 reads back as 31 * 8 = 248.
    EXPECT_EQ(r, 248);
    zu_winbox_windowgetpixel(w, 21, 21, &r, &g, &b);  // the last column and row stay
    EXPECT_NE(r, 248);
    // Column 22 is the first one outside the client area, and a query there gives black instead of
    // the border's colour.
    zu_winbox_windowgetpixel(w, 22, 0, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    zu_winbox_windowkill(w);
}

TEST_F(Windows, DraggedByTheTitleBarAndClosedFromTheSystemMenu)
{
    pattern();
    const std::vector<uint8_t> before = snapshot();
    zu_twbwindow* w = make(100, 60);  // at (219, 194)
    zu_winbox_windowdisplay(w);
    int32_t x = 0, y = 0;
    InputScript s;
    // The press at y 200 is inside the title bar, which covers y 194 to 211. The pointer travels
    // 50 both ways, so the window goes from (219, 194) to (269, 244).
    s.drag(300, 200, 350, 250);
    EXPECT_EQ(run(s, [&] { return zu_winbox_windowtest(w, &x, &y); }), 0);
    // An output of -2 tells the caller that the step was spent on dragging. It is reported even
    // when the locks keep the window still, as the second script shows.
    EXPECT_EQ(x, -2);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(zu_winbox_windowgetposx(w), 269);
    EXPECT_EQ(zu_winbox_windowgetposy(w), 244);
    // A right press inside the client area drags too; with both locks the
    // window does not move.
    w->flags = zu_wbwindow_flaglockposx | zu_wbwindow_flaglockposy;
    InputScript s2;
    s2.drag(350, 320, 380, 340, 3, true);
    EXPECT_EQ(run(s2, [&] { return zu_winbox_windowtest(w, &x, &y); }), 0);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(zu_winbox_windowgetposx(w), 269);
    w->flags = 0;
    // "System" runs the system window and the step waits for the next press;
    // "Close" (the fifth row) returns -1 and leaves the outputs alone.
    x = y = 5;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SYSTEM, 0, nullptr);
    InputScript s3;
    // The list's rows start 10 below the press at y 250 and are 12 high, so the click 2 pixels
    // into row 0 is at y 262 and the one into row 4 at y 310.
    s3.click(275, 250).click(300, 250 + 10 + 0 * 12 + 2);  // system box, then "System"
    s3.click(275, 250).click(300, 250 + 10 + 4 * 12 + 2);  // system box, then "Close"
    EXPECT_EQ(run(s3, [&] { return zu_winbox_windowtest(w, &x, &y); }), -1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SYSTEM), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(zu_mouse_getleftbutton(0), 2);
    zu_winbox_windowkill(w);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Windows, CloseBoxMenuBarAndPressesOutside)
{
    zu_twinboxmenu* menu = zu_winbox_createmenu();
    zu_winbox_addmenu(menu, "File", "New");
    zu_winbox_addmenu(menu, "File", "Quit");
    zu_twbwindow* w = make(100, 60, menu, 0, 100, 100);  // client at (104, 118)
    zu_winbox_windowdisplay(w);
    int32_t x = 0, y = 0;
    // Title 0's slot in the bar: x 109 to 165, rows to y 118 + 14; its list
    // opens at (109, 134): "Quit" is row 1, y 156 to 167.
    InputScript s;
    s.click(120, 125).click(130, 160);
    // A choice in the bar comes back as its menu code, here title 0 and item 2. The output of -1
    // marks that no client position goes with it.
    EXPECT_EQ(run(s, [&] { return zu_winbox_windowtest(w, &x, &y); }), 2);
    EXPECT_EQ(x, -1);
    // Polling: a press outside the client area, then the close box.
    zu_mouse_setposx(0, 50);
    zu_mouse_setposy(0, 50);
    zu_mouse_setleftbutton(0, 1);
    // A press outside the window also returns 0, so the caller has to look at x to tell it from a
    // press in the client area.
    EXPECT_EQ(zu_winbox_windowtestdynamic(w, &x, &y), 0);
    EXPECT_EQ(x, -1);
    // The window spans x 100 to 309 and the close box sits at the right end of the title bar, so
    // 307 is three pixels in from the edge.
    zu_mouse_setposx(0, 100 + 210 - 3);
    zu_mouse_setposy(0, 105);
    zu_mouse_setleftbutton(0, 1);
    EXPECT_EQ(zu_winbox_windowtestdynamic(w, &x, &y), -1);
    // The step has turned the new press set above (1) into a held one (2), so the click that
    // closed this window is not taken as a fresh press by whatever polls next.
    EXPECT_EQ(zu_mouse_getleftbutton(0), 2);
    zu_winbox_windowkill(w);  // frees the menu
}

// ---- resources ----

class Resources : public Windows {
protected:
    zu_twbwindow* w = nullptr;
    int32_t ox = 0, oy = 0;  // client origin on the screen
    // The window works on these variables through their addresses, so they are fixture members
    // that outlive it. Starting check and inv at 6 sets the masked bit 4 together with bit 2,
    // which must survive the flip.
    int32_t check = 6, inv = 6, toggle = 0, number = 0, spin = 5, slide = 0;
    // A scroller's upper limit is exclusive: with 0 to 10 the highest position is 9, where pos
    // starts.
    int32_t lo = 0, hi = 10, shown = 0, pos = 9, vlo = 0, vhi = 100, vshown = 0, vpos = 0;
    int32_t a = 255, r = 10, g = 20, b = 30;
    // The buffers hold the engine's longest text, 511 characters, and its terminator.
    char text[512] = "abc", secret[512] = "pw";

    void SetUp() override
    {
        Windows::SetUp();
        // The position is fixed so that every test can turn client coordinates into screen ones by
        // adding ox and oy, here 24 and 38.
        w = make(200, 150, nullptr, 0, 20, 20);
        ASSERT_NE(w, nullptr);
        ox = 20 + kBorder;
        oy = 20 + kTitle;
        // The two numbers after the position are the mask and the compare value. A mask of 4 flips
        // that one bit, while the toggle below has mask 0 and switches the whole variable between
        // 0 and its compare value 3.
        zu_winbox_windowcreatecheckboxressource(w, "check", "Check", 5, 5, 4, 0, &check, 0);
        zu_winbox_windowcreateinvcheckboxressource(w, "inv", "Inverted", 5, 15, 4, 0, &inv, 0);
        zu_winbox_windowcreatetogglebuttonressource(w, "toggle", "Toggle", 5, 25, 0, 3, &toggle, 0);
        zu_winbox_windowcreatebuttonressource(w, "push", "Push", nullptr, 5, 40, 0, 0, 0);
        zu_winbox_windowcreateintinputressource(w, "int", "Int", 100, 5, 5, 0, 1000, &number, 0);
        zu_winbox_windowcreatecharinputressource(w, "char", "Char", 100, 20, 12, text, 0);
        zu_winbox_windowcreatecharpasswordinputressource(w, "pass", "Pass", 100, 35, 12, secret, 0);
        zu_winbox_windowcreatehscrollerressource(w, "h", "", 5, 60, &lo, &hi, 5, &shown, &pos, 0);
        zu_winbox_windowcreatevscrollerressource(w, "v", "", 180, 5, &vlo, &vhi, 10, &vshown, &vpos, 0);
        zu_winbox_windowcreatesliderressource(w, "slider", "Slider", 5, 80, 0, 100, &slide, 0);
        zu_winbox_windowcreatespinnerressource(w, "spin", "Spin", 100, 80, 0, 6, &spin, 0);
        zu_winbox_windowcreatedroplistressource(w, "drop", "Drop", 5, 100, nullptr, 0);
        zu_winbox_windowcreatecolorressource(w, "color", "Colour", 100, 100, &a, &r, &g, &b, 0);
        zu_winbox_windowcreatetextressource(w, "label", "A label", 5, 120, 0);
        zu_winbox_windowdisplay(w);
    }
    void TearDown() override
    {
        // This also runs when the assertion in SetUp has failed and w is still null, which the
        // kill accepts without effect.
        zu_winbox_windowkill(w);
        Windows::TearDown();
    }
    // A click at client (cx, cy) through the blocking step, then more input.
    int32_t press(int32_t cx, int32_t cy, const InputScript& more = {})
    {
        InputScript s;
        // The extra input goes into the same script because a click on a text field starts its own
        // input loop inside this one step, and that loop reads the keys from here.
        s.click(ox + cx, oy + cy).then(more);
        int32_t x, y;
        return run(s, [&] { return zu_winbox_windowtest(w, &x, &y); });
    }
    // The tests ask the window for a resource's place in client pixels instead of repeating the
    // creation arguments, so the layout in SetUp can change without touching them.
    int32_t px(const char* name) const { return zu_winbox_windowgetposxressource(w, name); }
    int32_t py(const char* name) const { return zu_winbox_windowgetposyressource(w, name); }
};

TEST_F(Resources, ChecksAndTogglesFlip)
{
    EXPECT_EQ(press(px("check") + 3, py("check") + 3), 0);
    EXPECT_EQ(check, 2);  // mask 4 on 6: off
    // Names are matched without regard to case, and asking clears the mark, so a caller gets each
    // press once.
    EXPECT_EQ(zu_winbox_windowtestressource(w, "CHECK"), 1);
    EXPECT_EQ(zu_winbox_windowtestressource(w, "check"), 0);  // read once
    press(px("toggle") + 3, py("toggle") + 3);
    EXPECT_EQ(toggle, 3);  // no mask: comp
    press(px("toggle") + 3, py("toggle") + 3);
    EXPECT_EQ(toggle, 0);
    // The right and bottom edges belong to the resource.
    const int32_t sx = zu_winbox_windowgetsizexressource(w, "inv"), sy = zu_winbox_windowgetsizeyressource(w, "inv");
    // Position plus size is one pixel beyond the last one the resource covers by its size, and it
    // still counts as a hit.
    press(px("inv") + sx, py("inv") + sy);
    EXPECT_EQ(inv, 2);
    EXPECT_EQ(zu_winbox_windowgetrealposxressource(w, "inv"), ox + px("inv"));
}

TEST_F(Resources, TheBlockingStepWaitsThroughOtherInput)
{
    // A move, a middle press and a right press outside the client area do
    // not end the step; the left click on the check box does.
    InputScript s;
    s.at(300, 400, 3).other(400, 400, true).other(500, 450, false).click(ox + px("check") + 2, oy + py("check") + 2);
    int32_t x = 0, y = 0;
    EXPECT_EQ(run(s, [&] { return zu_winbox_windowtest(w, &x, &y); }), 0);
    // The outputs are relative to the client area, not to the screen, and they belong to the click
    // that ended the step.
    EXPECT_EQ(x, px("check") + 2);
    EXPECT_EQ(y, py("check") + 2);
    EXPECT_EQ(check, 2);
    // A right press inside the client area would have dragged the window. The client area ends at
    // x 425 and y 339, so the scripted one at (500, 450) is clear of it.
    EXPECT_EQ(zu_winbox_windowgetposx(w), 20);
}

TEST_F(Resources, PushButtonHoldsUntilReleased)
{
    InputScript s;
    // The button is held for five steps and then seen released at the same place, which is what
    // lets the step return.
    s.hold(ox + px("push") + 4, oy + py("push") + 4, 5).at(ox + px("push") + 4, oy + py("push") + 4);
    int32_t x, y;
    EXPECT_EQ(run(s, [&] { return zu_winbox_windowtest(w, &x, &y); }), 0);
    EXPECT_EQ(x, px("push") + 4);
    EXPECT_EQ(zu_winbox_windowtestressource(w, "push"), 1);
    // A step that returned at the press itself would have read fewer entries than the five held
    // ones and the release.
    EXPECT_GE(s.used(), 6u);
}

TEST_F(Resources, InputsAreTypedInto)
{
    InputScript keys;
    // Editing starts from the current value, so the backspace (8) first removes the "0". The field
    // accepts hexadecimal, 0x1F being 31, and Enter (13) stores it.
    keys.key(8).type("0x1F").key(13);
    press(px("int") + 4, py("int") + 4, keys);
    EXPECT_EQ(number, 31);
    InputScript big;
    // The field now shows "31", so two backspaces are needed to empty it before typing.
    big.key(8).key(8).type("5000").key(13);
    press(px("int") + 4, py("int") + 4, big);
    EXPECT_EQ(number, 1000);  // clamped to max
    InputScript more;
    // Without a backspace the typed letters are added after the text already in the buffer.
    more.type("de").key(13);
    press(px("char") + 4, py("char") + 4, more);
    EXPECT_STREQ(text, "abcde");
    InputScript pw;
    pw.type("x!").key(13);
    press(px("pass") + 4, py("pass") + 4, pw);
    EXPECT_STREQ(secret, "pwx!");
}

TEST_F(Resources, ScrollersStepPageDragAndEase)
{
    const int32_t hx = px("h"), hy = py("h");
    press(hx + 150, hy + 10);  // step forward at 9 of 0..10 keeps 9
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(shown, 9);  // the blocking step sets the value at once
    press(hx + 30, hy + 10);  // page back, page 5
    EXPECT_EQ(pos, 4);
    press(hx + 10, hy + 10);  // step back
    EXPECT_EQ(pos, 3);
    // Dragging the vertical one (range 0..100): offset 58 gives 0, 108 gives 100 clamped to 99.
    const int32_t vx = px("v"), vy = py("v");
    InputScript s;
    // Fifty pixels of travel cover the whole range of 100, two units for each pixel, and the end
    // value is then held to vhi - 1.
    s.drag(ox + vx + 10, oy + vy + 58, ox + vx + 10, oy + vy + 108, 5);
    int32_t x, y;
    run(s, [&] { return zu_winbox_windowtest(w, &x, &y); });
    EXPECT_EQ(vpos, 99);
    EXPECT_EQ(vshown, 99);
    // The polling step: a held button on the drag zone moves the position
    // every step and leaves the shown value to the displays' easing.
    zu_mouse_setposx(0, ox + vx + 10);
    zu_mouse_setposy(0, oy + vy + 58);
    zu_mouse_setleftbutton(0, 2);
    // Button state 2 is enough here because dragging goes on for as long as the button is down.
    // Nothing was newly pressed, hence the -1 in x.
    EXPECT_EQ(zu_winbox_windowtestdynamic(w, &x, &y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(vpos, 0);
    EXPECT_EQ(vshown, 99);
    // Easing from 0 to 100.
    vshown = 0;
    vpos = 100;
    // The limit has to rise to 101 for 100 to be a permitted position.
    vhi = 101;
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 13; i++) {
        zu_winbox_windowdisplay(w);
        seen.push_back(vshown);
    }
    // Each display moves the shown value by a quarter of the remaining distance, rounded down,
    // plus 1: 0 + 25 + 1 = 26, then 26 + 18 + 1 = 45. The added 1 is what brings it exactly to 100
    // instead of stalling a few units short.
    EXPECT_EQ(seen, (std::vector<int32_t>{26, 45, 59, 70, 78, 84, 89, 92, 95, 97, 98, 99, 100}));
}

TEST_F(Resources, SliderSpinnerDropListAndColour)
{
    press(px("slider") + 32, py("slider") + 4);
    EXPECT_EQ(slide, 50);
    InputScript left;
    // The drag ends five pixels left of the slider. The value keeps following the pointer outside
    // the resource and stops at the minimum.
    left.drag(ox + px("slider") + 32, oy + py("slider") + 4, ox + px("slider") - 5, oy + py("slider") + 4, 3);
    int32_t x, y;
    run(left, [&] { return zu_winbox_windowtest(w, &x, &y); });
    EXPECT_EQ(slide, 0);
    const int32_t sh = zu_winbox_windowgetsizeyressource(w, "spin");
    press(px("spin") + 3, py("spin") + sh / 2);  // exactly the middle counts up
    EXPECT_EQ(spin, 6);
    press(px("spin") + 3, py("spin") + sh / 2);
    EXPECT_EQ(spin, 6);  // clamped
    // The lower half counts down, so the last row takes the value from 6 to 5.
    press(px("spin") + 3, py("spin") + sh - 1);
    EXPECT_EQ(spin, 5);
    press(px("drop") + 3, py("drop") + 3);
    EXPECT_EQ(zu_winbox_windowtestressource(w, "drop"), 1);
    // The swatch runs the colour picker on its four variables.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, int32_t(0x80405060u), nullptr);
    press(px("color") + 3, py("color") + 3);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_COLOR), 0);
    EXPECT_EQ(zu_winbox_windowtestressource(w, "color"), 1);
    // The picker's answer packs the four channels from the highest byte down as alpha, red, green
    // and blue, so 0x80405060 splits into 80, 40, 50 and 60.
    EXPECT_EQ(a, 0x80);
    EXPECT_EQ(r, 0x40);
    EXPECT_EQ(g, 0x50);
    EXPECT_EQ(b, 0x60);
}

TEST_F(Resources, GuardsAndSizes)
{
    // Each of the next seven calls has one unusable argument: no variable, a zero length, a custom
    // button kind out of range on either side, an input too short, or a button with neither text
    // nor picture. They must add nothing, so the count stays put.
    const int32_t before = w->nbressource;
    zu_winbox_windowcreatecheckboxressource(w, "x", "x", 1, 1, 0, 0, nullptr, 0);
    zu_winbox_windowcreatelineressource(w, "x", "x", 1, 1, 0, 0);
    zu_winbox_windowcreatecustombuttonressource(w, "x", "x", 1, 1, 4, 0);
    zu_winbox_windowcreatecustombuttonressource(w, "x", "x", 1, 1, -1, 0);
    zu_winbox_windowcreateintinputressource(w, "x", "x", 1, 1, 0, 0, 1, &number, 0);
    zu_winbox_windowcreatecharinputressource(w, "x", "x", 1, 1, 2, text, 0);
    zu_winbox_windowcreatebuttonressource(w, "x", nullptr, nullptr, 1, 1, 0, 0, 0);
    EXPECT_EQ(w->nbressource, before);
    // Unlike those, a box with a negative or zero size is still created and is given a smallest
    // size.
    zu_winbox_windowcreateboxressource(w, "box", "", 1, 1, -5, 0, 0);
    EXPECT_EQ(zu_winbox_windowgetsizexressource(w, "box"), 4);
    // The label has seven characters of 8 pixels each.
    EXPECT_EQ(zu_winbox_windowgetsizexressource(w, "label"), 8 * 7);
    EXPECT_EQ(zu_winbox_windowgetsizeyressource(w, "int"), 17);
    EXPECT_EQ(zu_winbox_windowgetsizexressource(w, "int"), 46);
    std::string huge(3000, 'n');
    zu_winbox_windowcreatetextressource(w, huge.c_str(), huge.c_str(), 1, 1, 0);
    // New resources go to the end of the array, so the last entry is the one just made.
    EXPECT_EQ(std::strlen(w->ressource[w->nbressource - 1].name), 511u);
    EXPECT_EQ(std::strlen(w->ressource[w->nbressource - 1].text), 511u);
}

// ---- golden frames ----

// Every kind of resource in one window, in each window frame style; the
// screen's hash is fixed and a PNG of it is written under the build folder.
TEST_F(Windows, GoldenFrames)
{
    // The hashes cover the whole screen, so any intended change in drawing, font or colours needs
    // new values here.
    struct C {
        const char* name;
        uint32_t flags;
        bool menu;
        uint64_t hash;
    } cases[] = {
        {"framed", 0, false, 0x7b070bcb00c7dfa5ull},
        {"noheader", zu_wbwindow_flagnoheader, false, 0xf6fbed63ef99d9f6ull},
        {"menubar", 0, true, 0x6fa33b99c4615a26ull},
    };
    int32_t check = 4, inv = 0, toggle = 1, inttoggle = 0, number = 1234, spin = 2, slide = 30;
    int32_t lo = 0, hi = 20, shown = 5, pos = 5, a = 255, r = 200, g = 40, b = 90;
    char text[512] = "text", secret[512] = "secret", drop[512] = "choice";
    // One picture serves all three windows, so it is freed only after the last of them has been
    // killed.
    zu_tbitmap* picture = zu_bitmap_create("pic", 12, 10, 16);
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // The window covers only part of the screen, and the rest enters the hash too, so each
        // case starts from the same fill.
        zu_test_fillscreen(0x3186);
        zu_twinboxmenu* menu = nullptr;
        if (c.menu) {
            menu = zu_winbox_createmenu();
            zu_winbox_addmenu(menu, "File", "Open");
            zu_winbox_addmenu(menu, "Edit", "Undo");
        }
        zu_twbwindow* w = make(200, 150, menu, c.flags, 20, 20);
        ASSERT_NE(w, nullptr);
        // With a menu bar everything moves down by 10 units to leave room for the bar at the top
        // of the client area.
        const int32_t t = c.menu ? 10 : 0;
        zu_winbox_windowcreatetextressource(w, "text", "Text", 4, t + 4, 0);
        zu_winbox_windowcreatecheckboxressource(w, "cb", "Check", 4, t + 14, 4, 0, &check, 0);
        zu_winbox_windowcreateinvcheckboxressource(w, "icb", "Inverted", 4, t + 24, 4, 0, &inv, 0);
        zu_winbox_windowcreatebuttonressource(w, "btn", "Button", nullptr, 4, t + 34, 0, 0, 0);
        zu_winbox_windowcreateinvisiblebuttonressource(w, "ibtn", "", picture, 60, t + 34, 6, 5, 0);
        zu_winbox_windowcreateintinputressource(w, "int", "Int", 100, t + 4, 6, 0, 99999, &number, 0);
        zu_winbox_windowcreatecharinputressource(w, "char", "Char", 100, t + 16, 10, text, 0);
        zu_winbox_windowcreatelineressource(w, "line", "", 4, t + 50, 60, 0);
        zu_winbox_windowcreatecolorressource(w, "col", "Colour", 100, t + 28, &a, &r, &g, &b, 0);
        zu_winbox_windowcreateboxressource(w, "box", "", 4, t + 56, 20, 10, 0);
        zu_winbox_windowcreateblackboxressource(w, "bbox", "", 30, t + 56, 20, 10, 0);
        zu_winbox_windowcreatewhiteboxressource(w, "wbox", "", 56, t + 56, 20, 16, 0);
        zu_winbox_windowcreategroupboxressource(w, "gbox", "Group", 84, t + 56, 30, 16, 0);
        // Both scrollers share the same variables, and shown already equals pos, so no easing
        // happens between the two displays and the frame stays the same on every run.
        zu_winbox_windowcreatehscrollerressource(w, "hs", "", 4, t + 96, &lo, &hi, 4, &shown, &pos, 0);
        zu_winbox_windowcreatevscrollerressource(w, "vs", "", 176, t + 4, &lo, &hi, 4, &shown, &pos, 0);
        zu_winbox_windowcreatesimplebuttonressource(w, "sb", "", 120, t + 56, 10, 6, 0);
        zu_winbox_windowcreatecharpasswordinputressource(w, "pw", "Password", 100, t + 40, 10, secret, 0);
        zu_winbox_windowcreatetogglebuttonressource(w, "tb", "On", 4, t + 110, 0, 1, &toggle, 0);
        zu_winbox_windowcreateinvtogglebuttonressource(w, "itb", "Off", 30, t + 110, 0, 1, &inttoggle, 0);
        zu_winbox_windowcreatesliderressource(w, "sl", "Slider", 100, t + 96, 0, 100, &slide, 0);
        zu_winbox_windowcreatespinnerressource(w, "sp", "Spin", 100, t + 110, 0, 9, &spin, 0);
        zu_winbox_windowcreatedroplistressource(w, "dl", "Drop", 4, t + 124, drop, 0);
        zu_winbox_windowcreatecustombuttonressource(w, "cu", "Up", 130, t + 124, 0, 0);
        // As many resources as there are kinds, with each kind found in the loop below, means
        // exactly one of each. A newly added kind fails here until it gets its place in the
        // window.
        ASSERT_EQ(w->nbressource, ZU_WBRES_KINDS);
        for (int32_t k = 0; k < ZU_WBRES_KINDS; k++) {
            bool found = false;
            for (int32_t i = 0; i < w->nbressource; i++) found |= w->ressource[i].type == k;
            EXPECT_TRUE(found) << "kind " << k;
        }
        zu_winbox_windowdisplay(w);
        zu_winbox_windowdisplay(w);  // the toggles' looks show from the second display
        const std::vector<uint8_t> frame = snapshot();
        const uint64_t hash = fnv(frame);
        // The picture for a reader.
        std::vector<uint8_t> rgb(size_t(SW) * SH * 3);
        // Each pixel is two bytes, low byte first, with 5 bits of red, 6 of green and 5 of blue.
        // The fill 0x3186 becomes 0x30 in all three channels. The low bits stay zero, so full
        // white comes out as 248, 252, 248.
        for (size_t i = 0; i < size_t(SW) * SH; i++) {
            const uint16_t v = uint16_t(frame[2 * i] | (frame[2 * i + 1] << 8));
            rgb[3 * i] = uint8_t((v >> 8) & 0xF8);
            rgb[3 * i + 1] = uint8_t((v >> 3) & 0xFC);
            rgb[3 * i + 2] = uint8_t((v << 3) & 0xF8);
        }
        // The picture is written before the hash is compared, so it is there to look at when the
        // comparison fails.
        const std::filesystem::path dir = zu_test_picturedir();
        const std::vector<uint8_t> png = host::encodePng(SW, SH, rgb.data());
        std::ofstream(dir / (std::string("winbox_") + c.name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        char hex[32];
        // The hash is printed in the form used in the table above, so a new value can be copied
        // straight from the failure message.
        std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, c.hash) << c.name << " hashes " << hex << " (picture in " << dir.string() << ")";
        // This releases the case's menu as well, which is why the loop never frees it.
        zu_winbox_windowkill(w);
    }
    zu_bitmap_free(picture);
}

}  // namespace
