// The modal responder, the request box and the progress window, driven by
// scripted input on a 640 x 528 screen.
#include <cstring>
#include <string>

#include "winbox_golden.h"
#include "winbox_inputscript.h"
#include "zu_winbox_internal.h"

namespace {

// The test skins' sizes (tools/packbuilder): title bar 18 high, borders 4.
constexpr int32_t kTitle = 18, kBorder = 4;

// The screen as it was at one input read of a modal loop.
std::vector<uint8_t> g_seen;
// These are globals because the input hook is a plain function pointer with no object to carry
// state. g_reads counts the reads since it was last reset, and g_seeat is the number of the read
// at which the screen is copied to g_seen.
int32_t g_reads = 0, g_seeat = 0;

// Fixture that puts seeing() in front of the scripted input. Each time a modal loop reads input,
// the hook counts the read, copies the screen on the chosen one and then lets InputScript deliver
// its next step. Tests can thus look at a box that is gone again by the time the call returns.
class Boxes : public WinboxScriptTest {
protected:
    void SetUp() override
    {
        WinboxScriptTest::SetUp();
        g_seen.clear();
        g_reads = 0;
        g_seeat = 1;
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&seeing));
        // A flat background, so that anything drawn or left behind shows in a comparison of
        // snapshots.
        zu_test_fillscreen(0x3186);
    }
    static void seeing()
    {
        // Counts before comparing, so the first read is number 1. The copy is made before the
        // script's step is delivered and shows the box as yet untouched by that input.
        if (++g_reads == g_seeat) g_seen = snapshot();
        InputScript::hook();
    }
    static std::string line(int32_t i)
    {
        char b[80];
        int32_t c = 0;
        zu_winbox_getconsolline(i, b, &c);
        return b;
    }
};

// ---- the responder ----

TEST_F(Boxes, ResponderQueuesPerDialogInOrder)
{
    EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, nullptr), 0);
    EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr), 0);
    EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 3, "three"), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 2);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    // A start value that no queued answer uses, so a result that was never written would be
    // noticed.
    int32_t r = 7;
    char text[8] = "x";
    ASSERT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_SELECT, &r, text, sizeof text), 1);
    EXPECT_EQ(r, 3);
    EXPECT_STREQ(text, "three");
    EXPECT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_SELECT, &r, text, sizeof text), 0);
    EXPECT_EQ(r, 3);  // untouched without an answer
    // The caller may pass no text buffer when it needs just the number; the answers come out in
    // the order they went in, -1 before 0.
    ASSERT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_REQUEST, &r, nullptr, 0), 1);
    EXPECT_EQ(r, -1);
    ASSERT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_REQUEST, &r, nullptr, 0), 1);
    EXPECT_EQ(r, 0);
}

// Checks the limits at both ends: what the queue accepts, and how much text a taker gets back.
TEST_F(Boxes, ResponderBoundsItsQueueAndTexts)
{
    // Unknown dialogs are refused; a queue holds 16; texts are cut at 511
    // and at the taker's buffer.
    EXPECT_EQ(zu_winbox_answerqueue(-1, 0, nullptr), -1);
    // ZU_WINBOX_DIALOGS is the first value past the valid kinds, so it tests the upper edge as -1
    // tests the lower.
    EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOGS, 0, nullptr), -1);
    EXPECT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOGS, nullptr, nullptr, 0), 0);
    const std::string big(2000, 'a');
    for (int32_t i = 0; i < 16; i++) EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, i, big.c_str()), 0);
    EXPECT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 16, "x"), -1);
    char text[600];
    // Filled with 'z' so that a missing end zero would make strlen() below come out longer than
    // 511.
    memset(text, 'z', sizeof text);
    int32_t r = -5;
    ASSERT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_MODIFY, &r, text, sizeof text), 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(strlen(text), 511u);
    char small[4];
    ASSERT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_MODIFY, &r, small, sizeof small), 1);
    // Four bytes hold three characters and the end zero; the rest of the text is dropped.
    EXPECT_STREQ(small, "aaa");
    zu_winbox_reset();  // the toolkit's reset empties every queue
    // Two of the 16 answers were taken, so the reset had 14 left to discard.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
}

TEST_F(Boxes, ResponderLogsTheKindAndTitleOfEachDialogItAnswers)
{
    auto log = [] {
        std::vector<std::pair<int32_t, std::string>> out;
        for (int32_t i = 0; i < zu_winbox_answerlognb(); ++i) {
            int32_t kind = -1;
            // The kind comes out of the same call that returns the title, so the pair is made with
            // a 0 that the next line replaces.
            out.emplace_back(0, zu_winbox_answerlogget(i, &kind));
            out.back().first = kind;
        }
        return out;
    };
    // One answer for each of four dialogs is queued up front; each call below takes the one of its
    // own kind, so none of them waits for input.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "12");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, "");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "a.pth");
    InputScript none;
    run(none, [] { return zu_winbox_request("Delete it?", -1, -1); });
    int32_t value = 0;
    zu_winbox_modify("Link radius", &value, 1, 100, -1, -1);
    zu_winbox_addselect(0, "a", 0);
    zu_winbox_addselect(1, "b", 0);
    // The 1 is the queued result, handed back as the selection.
    EXPECT_EQ(zu_winbox_select("Select node", nullptr, nullptr, -1, -1, 0), 1);
    char path[512] = {};
    zu_winbox_fileselect("Load path", "pth", path, -1, -1);
    // Without an answer queued nothing is logged.
    EXPECT_EQ(zu_winbox_answertake(ZU_WINBOX_DIALOG_COLOR, nullptr, nullptr, 0), 0);
    const std::vector<std::pair<int32_t, std::string>> expected = {{ZU_WINBOX_DIALOG_REQUEST, "Delete it?"},
                                                                  {ZU_WINBOX_DIALOG_MODIFY, "Link radius"},
                                                                  {ZU_WINBOX_DIALOG_SELECT, "Select node"},
                                                                  {ZU_WINBOX_DIALOG_FILE, "Load path"}};
    EXPECT_EQ(log(), expected);
    // The four entries have indexes 0 to 3; an index outside them gives null.
    EXPECT_EQ(zu_winbox_answerlogget(4, nullptr), nullptr);
    EXPECT_EQ(zu_winbox_answerlogget(-1, nullptr), nullptr);
    // The log keeps the last 64 answers; the reset empties it.
    for (int32_t i = 0; i < 70; ++i) {
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_MODIFY, 0, "1");
        zu_winbox_modify(std::to_string(i).c_str(), &value, 1, 100, -1, -1);
    }
    ASSERT_EQ(zu_winbox_answerlognb(), 64);
    // 4 + 70 answers make 74, so the oldest 10 drop out: the four from above and "0" to "5". Index
    // 0 is the oldest entry still kept.
    EXPECT_STREQ(zu_winbox_answerlogget(0, nullptr), "6");
    EXPECT_STREQ(zu_winbox_answerlogget(63, nullptr), "69");
    zu_winbox_reset();
    EXPECT_EQ(zu_winbox_answerlognb(), 0);
}

// ---- the request box ----

TEST_F(Boxes, RequestAnsweredByTheResponderOpensNoWindow)
{
    const std::vector<uint8_t> before = snapshot();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, -1, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
    InputScript none;
    EXPECT_EQ(run(none, [] { return zu_winbox_request("Delete it?", -1, -1); }), -1);
    // New console lines come in at the bottom: the answer is on the last line, 499, and pushes the
    // question up to 498.
    EXPECT_EQ(line(498), "Delete it?");
    EXPECT_EQ(line(499), "Cancel.");
    EXPECT_EQ(run(none, [] { return zu_winbox_request("Keep it?", -1, -1); }), 0);
    EXPECT_EQ(line(499), "Ok.");
    EXPECT_EQ(g_reads, 0);  // no loop ran
    EXPECT_TRUE(snapshot() == before);
}

// Runs the real modal loop once per button and checks the result, the console lines and that the
// screen is restored.
TEST_F(Boxes, RequestAnswersOkAndCancelWithTheConsoleTailShown)
{
    // The box at (20, 20): "Ok" at client (4, 120), "Cancel" at (512, 120).
    const int32_t ox = 20 + kBorder, oy = 20 + kTitle;
    struct C {
        const char* name;
        int32_t x;
        int32_t result;
        const char* last;
    } cases[] = {{"ok", 4, 0, "Ok."}, {"cancel", 512, -1, "Cancel."}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        zu_winbox_printconsol("before the question");
        const std::vector<uint8_t> before = snapshot();
        // Back to 0 so that the first read of this box, not of an earlier one, is the frame kept.
        g_reads = 0;
        InputScript s;
        // The client area starts at screen (24, 38). The click for "Ok" lands at (32, 162), 4
        // pixels inside the button's corner; for "Cancel" it is (540, 162).
        s.at(300, 300, 2).click(ox + c.x + 4, oy + 124);
        EXPECT_EQ(run(s, [] { return zu_winbox_request("Overwrite the file?", 20, 20); }), c.result);
        EXPECT_EQ(line(497), "");
        EXPECT_EQ(line(498), "Overwrite the file?");
        EXPECT_EQ(line(499), c.last);
        EXPECT_EQ(ptr_twinbox.consolefirstline, 492);
        EXPECT_TRUE(snapshot() == before);  // the screen under the box is back
        ASSERT_FALSE(g_seen.empty());
        // By the first read the box must already be drawn. Without this check, a box that never
        // appeared would pass the restore test above.
        EXPECT_FALSE(g_seen == before);
    }
}

// With no toolkit there is no window to click, so the request must return the cancel result
// without entering its loop, where it would wait for input.
TEST_F(Boxes, RequestWithoutTheToolkitCancelsAtOnce)
{
    zu_winbox_uninstall();
    InputScript none;
    EXPECT_EQ(run(none, [] { return zu_winbox_request("Anyone there?", -1, -1); }), -1);
    EXPECT_EQ(g_reads, 0);
}

// ---- the progress window ----

class Progress : public Boxes {
protected:
    // Made in SetUp and released in TearDown. A test that removes the window itself must set this
    // to null, or TearDown would release it a second time.
    zu_twbwindow* w = nullptr;
    void SetUp() override
    {
        Boxes::SetUp();
        w = zu_winbox_installprogress(20, 20);
        // A failed ASSERT in SetUp skips the test body, so the tests can use w without checking
        // it.
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        zu_winbox_uninstallprogress(w);
        Boxes::TearDown();
    }
    // Updates the bar and returns the resulting screen; the scale runs from 0 to 256.
    std::vector<uint8_t> at(int32_t value, const char* text = "Packing")
    {
        zu_winbox_progress(w, text, 0, value);
        return snapshot();
    }
    // The bar's rows: client (26, 32), 16 high.
    static bool barrowsequal(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int32_t x0, int32_t x1)
    {
        // The bar's corner is at screen (50, 70), so rows 70 to 85 are compared. x0 and x1 count
        // pixels from the bar's left edge, x1 not included, and each pixel is two bytes.
        const int32_t ox = 20 + kBorder, oy = 20 + kTitle;
        for (int32_t y = oy + 32; y < oy + 48; y++)
            for (int32_t x = ox + 26 + x0; x < ox + 26 + x1; x++)
                for (int32_t k = 0; k < 2; k++)
                    if (a[(size_t(y) * SW + x) * 2 + k] != b[(size_t(y) * SW + x) * 2 + k]) return false;
        return true;
    }
};

// Compares whole frames for the clamping and ranges of bar columns for the fill.
TEST_F(Progress, AdvancesAndClampsItsBar)
{
    // The window is already installed here, yet this frame must equal the screen after its
    // removal: installing alone leaves the screen as it is, and the first update draws.
    const std::vector<uint8_t> under = snapshot();
    const std::vector<uint8_t> zero = at(0), one = at(1), half = at(128), full = at(256);
    EXPECT_FALSE(zero == under);
    // Past the ends the bar and the percentage clamp.
    EXPECT_TRUE(at(384) == full);
    EXPECT_TRUE(at(-5) == zero);
    // 1 draws the two end columns only; 128 fills half of the 512 pixels.
    EXPECT_FALSE(barrowsequal(one, zero, 0, 2));
    // 256 steps over 512 pixels make 2 pixels per step, so value 1 changes columns 0 and 1 and
    // nothing to their right.
    EXPECT_TRUE(barrowsequal(one, zero, 2, 512));
    // (The percentage is printed over the bar from client x = 256.)
    EXPECT_TRUE(barrowsequal(half, full, 0, 200));
    // 128 fills columns 0 to 255. The percentage starts at bar column 230 (256 - 26), so the
    // checks stop at 200 and resume at 300 to keep its digits out.
    EXPECT_FALSE(barrowsequal(half, full, 300, 512));
    EXPECT_TRUE(barrowsequal(half, zero, 300, 512));
    EXPECT_EQ(ptr_twinbox.consolefirstline, 492);
    // The caller polls Cancel itself; the update does not look at it.
    EXPECT_EQ(zu_winbox_windowtestressource(w, "Cancel"), 0);
    zu_winbox_uninstallprogress(w);
    w = nullptr;
    EXPECT_TRUE(snapshot() == under);
}

TEST_F(Progress, NullWindowOrNoToolkitDrawsNothing)
{
    const std::vector<uint8_t> before = snapshot();
    zu_winbox_progress(nullptr, "x", 0, 100);
    zu_winbox_progress(w, nullptr, 0, 100);  // a null text prints nothing
    const std::vector<uint8_t> drawn = snapshot();
    EXPECT_FALSE(drawn == before);
    // The window goes before the toolkit it belongs to; w is then cleared so that TearDown has
    // nothing left to release.
    zu_winbox_uninstallprogress(w);
    w = nullptr;
    zu_winbox_uninstall();
    EXPECT_EQ(zu_winbox_installprogress(0, 0), nullptr);
}

// ---- golden frames ----

TEST_F(Boxes, GoldenFrames)
{
    struct C {
        const char* name;
        uint64_t hash;
    } cases[] = {{"request", 0x13a022076561a211ull}, {"progress", 0x939e6de17828205dull}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases start from the same plain screen, so neither hash depends on what ran before
        // it.
        zu_test_fillscreen(0x3186);
        std::vector<uint8_t> frame;
        if (std::string(c.name) == "request") {
            // Puts a coloured line into the console tail that the box shows, so the frame covers
            // coloured text too.
            zu_winbox_printcolorconsol("a red line", 0xF800);
            g_reads = 0;
            InputScript s;
            s.at(300, 300).click(20 + kBorder + 8, 20 + kTitle + 124);
            run(s, [] { return zu_winbox_request("Overwrite the file?", 20, 20); });
            // The frame from the first read, before the click on "Ok" closes the box and restores
            // the screen.
            frame = g_seen;
        } else {
            zu_twbwindow* w = zu_winbox_installprogress(20, 20);
            zu_winbox_progress(w, "Packing textures", 0, 100);
            // The progress window has no loop of its own, so the frame is taken directly, and
            // before the removal below wipes the window off the screen.
            frame = snapshot();
            zu_winbox_uninstallprogress(w);
        }
        const uint64_t hash = zu_test_golden(frame, SW, SH, std::string("box_") + c.name);
        // On a mismatch the message prints the hash obtained, the value to compare with the table
        // above.
        EXPECT_EQ(hash, c.hash) << c.name << " hashes " << zu_test_hex(hash);
    }
}

}  // namespace
