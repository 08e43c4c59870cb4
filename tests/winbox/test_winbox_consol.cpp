// The console views: the interactive window whose command line runs the
// shell, the one-shot view, the full-screen view and the report sink's view.
#include <cstring>
#include <string>

#include "winbox_golden.h"
#include "zu_bitmap.h"
#include "winbox_seeing.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_report.h"
#include "zu_testfiles.h"
#include "zu_winbox_internal.h"

namespace {

// The window at (20, 20): client origin (24, 38); the white box at client
// (4, 4), "Clear" at (4, 366), "Close" at (544, 366).
constexpr int32_t kX = 20, kY = 20;
constexpr int32_t kOx = kX + 4, kOy = kY + 18;

class Consol : public SeeingTest {
protected:
    void SetUp() override
    {
        SeeingTest::SetUp();
        zu_kos_install();
        zu_kostools_install();
    }
    static InputScript& close(InputScript& s) { return s.click(kOx + 548, kOy + 370); }
};

TEST_F(Consol, RunsLsAndAScriptLineAndShowsTheirOutput)
{
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "notes.txt", {'a', 'b', 'c'});
    InputScript s;
    s.at(300, 300, 2).type("ls").key(13).type("callcfunction const::zu_winbox_printconsol,string::fromscript").key(13);
    s.at(300, 300, 2);
    close(s);
    seeread(int32_t(s.size()) - 1);  // the frame before the press on Close
    const std::vector<uint8_t> before = snapshot();
    run(s, [] { zu_winbox_consol(kX, kY); });
    EXPECT_TRUE(s.exhausted());
    EXPECT_TRUE(printed("> ls"));
    EXPECT_TRUE(printed("notes.txt" + std::string(59 - 9, ' ') + "3"));
    EXPECT_TRUE(printed("> callcfunction const::zu_winbox_printconsol,string::fromscript"));
    EXPECT_EQ(line(499), "fromscript");
    EXPECT_EQ(ptr_twinbox.consolefirstline, 473);
    EXPECT_TRUE(snapshot() == before);  // the screen under the window is back
    // The window showed the output: the last line's row of the white box is
    // not the box's own white any more.
    ASSERT_FALSE(seen().empty());
    bool inked = false;
    const int32_t y = kOy + 7 + 26 * 12 + 6;
    const uint16_t paper = word(seen(), kOx + 400, y);
    for (int32_t x = kOx + 7; x < kOx + 7 + 80; x++) inked = inked || word(seen(), x, y) != paper;
    EXPECT_TRUE(inked);
    const uint64_t hash = zu_test_golden(seen(), SW, SH, "consol");
    EXPECT_EQ(hash, 0xe72a5a9c41a7eff0ull) << zu_test_hex(hash);
}

// The shell's empty line outside text-console mode opens the window, centred,
// whose command line passes each typed line back to the shell.
TEST_F(Consol, AnEmptyShellLineOpensTheWindow)
{
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Winbox console", 298, 195, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    ASSERT_NE(b, nullptr);
    const int32_t x = (SW - b->sizex) >> 1;
    const int32_t y = (SH - b->sizey - zu_winbox_skinh(ZU_WINBOX_SKIN_WINBUTTON)) >> 1;
    zu_bitmap_free(b);
    InputScript s;
    s.at(300, 300, 2).type("echo \"typed in the window\"").key(13).at(300, 300, 2);
    s.click(x + 4 + 548, y + 18 + 370);  // Close
    const std::vector<uint8_t> before = snapshot();
    run(s, [] { zu_kostools_command(""); });
    EXPECT_TRUE(s.exhausted());
    EXPECT_EQ(line(498), "> echo \"typed in the window\"");
    EXPECT_EQ(line(499), "typed in the window");
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Consol, AQueuedAnswerRunsItsCommandWithoutAWindow)
{
    const std::vector<uint8_t> before = snapshot();
    ASSERT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "echo \"queued\""), 0);
    ASSERT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, ""), 0);
    InputScript none;
    run(none, [] { zu_winbox_consol(-1, -1); });
    EXPECT_EQ(line(498), "> echo \"queued\"");
    EXPECT_EQ(line(499), "queued");
    run(none, [] { zu_winbox_consol(-1, -1); });  // an empty answer runs nothing
    EXPECT_EQ(line(499), "queued");
    EXPECT_EQ(reads(), 0);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Consol, ClearEmptiesTheTextsAndKeepsTheColours)
{
    zu_winbox_printcolorconsol("red", 0xF800);
    zu_winbox_printconsol("black");
    InputScript s;
    s.at(300, 300).click(kOx + 8, kOy + 370).at(300, 300, 2);
    close(s);
    run(s, [] { zu_winbox_consol(kX, kY); });
    EXPECT_TRUE(history().empty());
    int32_t color = 0;
    line(498, &color);
    EXPECT_EQ(color, 0xF800);
    // A later line sets its own colour.
    zu_winbox_printcolorconsol("after", 0x001F);
    EXPECT_EQ(line(499, &color), "after");
    EXPECT_EQ(color, 0x001F);
}

TEST_F(Consol, AWindowsSystemMenuOpensIt)
{
    // A window at (20, 20), 210 pixels wide: its system box at the left of
    // the title bar, its close box at the right end (x 229).
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("Tool", 100, 50, nullptr, zu_winbox_getcolor1(),
                                                 zu_winbox_getcolor2(), zu_winbox_getcolor3());
    zu_twbwindow* w = zu_winbox_windowcreate("Tool", b, nullptr, 0, kX, kY);
    ASSERT_NE(w, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "echo \"from the menu\"");
    InputScript s;
    s.click(kX + 5, kY + 5).click(kX + 30, kY + 5 + 10 + 1 * 12 + 2);  // "Consol", the second row
    s.click(kX + 207, kY + 4);                                             // the close box
    int32_t x = 0, y = 0;
    EXPECT_EQ(run(s, [&] { return zu_winbox_windowtest(w, &x, &y); }), -1);
    EXPECT_EQ(line(499), "from the menu");
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    zu_winbox_windowkill(w);
}

TEST_F(Consol, NothingWithoutTheToolkit)
{
    zu_winbox_uninstall();
    InputScript none;
    run(none, [] { zu_winbox_consol(-1, -1); });
    run(none, [] { zu_winbox_showconsol(-1, -1); });
    EXPECT_EQ(reads(), 0);
}

TEST_F(Consol, OneShotViewPresentsTheConsoleAndPutsTheScreenBack)
{
    zu_winbox_printconsol("a line for the view");
    ptr_twinbox.consolefirstline = 12;
    seeread(1);
    const std::vector<uint8_t> before = snapshot();
    InputScript none;
    run(none, [] { zu_winbox_showconsol(kX, kY); });
    EXPECT_EQ(reads(), 1);  // one frame presented
    ASSERT_FALSE(seen().empty());
    EXPECT_FALSE(seen() == before);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(ptr_twinbox.consolefirstline, 473);
}

TEST_F(Consol, FullScreenViewFramesTheNewestLines)
{
    // On 640 x 528 with font 1 (8 x 12) the block starts at (40, 96); its
    // frame runs 4 pixels outside it.
    zu_winbox_printcolorconsol("the newest line", 0xF800);
    seeread(1);
    InputScript none;
    run(none, [] { zu_winbox_showdirectconsol(); });
    ASSERT_FALSE(seen().empty());
    const std::vector<uint8_t>& f = seen();
    EXPECT_EQ(word(f, 0, 0), 0x0008);
    EXPECT_EQ(word(f, 36, 200), 0xFFFF);
    EXPECT_EQ(word(f, 37, 200), 0x0008);
    EXPECT_EQ(word(f, 604, 200), 0xFFFF);
    EXPECT_EQ(word(f, 603, 200), 0x0008);
    EXPECT_EQ(word(f, 300, 92), 0xFFFF);
    EXPECT_EQ(word(f, 300, 96 + 336 + 4), 0xFFFF);
    EXPECT_EQ(word(f, 36, 91), 0x0008);
    // The newest line is the last row, in white whatever its colour: its ink
    // has as much red as green and blue.
    bool inked = false, red = false;
    for (int32_t y = 96 + 26 * 12; y < 96 + 27 * 12; y++)
        for (int32_t x = 40; x < 40 + 15 * 8; x++) {
            const uint16_t v = word(f, x, y);
            if (v == 0x0008) continue;
            inked = true;
            red = red || ((v >> 8) & 0xF8) > ((v >> 3) & 0xFC) + 8;
        }
    EXPECT_TRUE(inked);
    EXPECT_FALSE(red);
    EXPECT_EQ(ptr_twinbox.consolefirstline, 473);
    const uint64_t hash = zu_test_golden(f, SW, SH, "directconsol");
    EXPECT_EQ(hash, 0x15b96de930a24235ull) << zu_test_hex(hash);
}

TEST_F(Consol, FullScreenViewWithoutHistoryDrawsAnEmptyBlock)
{
    zu_winbox_uninstall();  // no fonts, no history
    InputScript none;
    run(none, [] { zu_winbox_showdirectconsol(); });
    EXPECT_EQ(zu_test_screenword(0, 0), 0x0008);
    EXPECT_EQ(zu_test_screenword(320, 264), 0x0008);
}

TEST_F(Consol, DirectViewWaitsForThePointer)
{
    InputScript s;
    s.at(100, 100, 3).click(200, 200);
    run(s, [] { zu_winbox_directconsol(); });
    EXPECT_GE(reads(), 4);
    EXPECT_EQ(zu_test_screenword(0, 0), 0x0008);
}

TEST_F(Consol, TheReportSinkShowsTheFullScreenViewWithoutWaiting)
{
    InputScript none;
    run(none, [] { zu_report_showconsole(); });
    EXPECT_EQ(reads(), 1);  // presented once, no wait
    EXPECT_EQ(zu_test_screenword(0, 0), 0x0008);
    zu_test_fillscreen(kBackground);
    zu_winbox_uninstall();
    run(none, [] { zu_report_showconsole(); });
    EXPECT_EQ(zu_test_screenword(0, 0), kBackground);
}

}  // namespace
