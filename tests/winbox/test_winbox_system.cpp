// The system window with its heap gauges and the screen-mode chooser.
#include <string>

#include "winbox_dialogtest.h"

namespace {

// The system window is centred: at (63, 23), client from (67, 41).
constexpr int32_t WX = 63, WY = 23;

class System : public DialogTest {
protected:
    static InputScript& press(InputScript& s, int32_t dx, int32_t dy) { return s.click(rx(WX, dx), ry(WY, dy)); }
};

TEST_F(System, OkAndTheCloseBoxLeaveIt)
{
    const std::vector<uint8_t> before = snapshot();
    InputScript s;
    press(s, 2, 219);
    run(s, [] { zu_winbox_system(); });
    EXPECT_TRUE(s.exhausted());
    EXPECT_TRUE(snapshot() == before);
    ASSERT_FALSE(frames().empty());
    EXPECT_FALSE(frames()[0] == before);
    InputScript s2;
    s2.click(WX + 2 * 256 + 2 + 2 * kBorder - 3, WY + 5);
    run(s2, [] { zu_winbox_system(); });
    EXPECT_EQ(s2.used() + 1, s2.size());  // it ends at the press
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(System, ScreenWithTheChooserCancelledReopensWithoutAModeChange)
{
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SCREENSELECT, -1, nullptr);
    InputScript s;
    press(s, 115, 219);  // Screen: the chooser answers Cancel
    press(s, 2, 219);    // Ok in the window built again
    run(s, [] { zu_winbox_system(); });
    EXPECT_TRUE(s.exhausted());
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SCREENSELECT), 0);
    EXPECT_EQ(zu_screen_getsizex(), w);
    EXPECT_EQ(zu_screen_getsizey(), h);
}

TEST_F(System, QueuedAnswerOrNoToolkitReturnsAtOnce)
{
    InputScript none;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SYSTEM, 0, nullptr);
    run(none, [] { zu_winbox_system(); });
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SYSTEM), 0);
    zu_winbox_uninstall();
    run(none, [] { zu_winbox_system(); });
    EXPECT_TRUE(frames().empty());
}

// ---- the screen-mode chooser ----

TEST_F(System, ScreenSelectChoosesAMode)
{
    // A 320 * 240 mode added last sorts before the others by its text: it is
    // the first row.
    zu_screen_insertmode(320, 240, 16, 0, nullptr, nullptr, "wii");
    const int32_t last = zu_screen_getnbmode() - 1;
    for (int32_t i = 0; i < last; i++) ASSERT_GT(zu_screen_getmodesizex(i), 320);
    // The selector is centred at (0, 49): its first row from screen y 86.
    InputScript s;
    s.click(30, 86 + 5);
    EXPECT_EQ(run(s, [] { return zu_winbox_screenselect(-1, -1); }), last);
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
    // Queued answers: an index of a mode, or -1 for one that names none.
    InputScript none;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SCREENSELECT, 1, nullptr);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SCREENSELECT, last + 1, nullptr);
    frames().clear();
    EXPECT_EQ(run(none, [] { return zu_winbox_screenselect(-1, -1); }), 1);
    EXPECT_EQ(run(none, [] { return zu_winbox_screenselect(-1, -1); }), -1);
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
}

// ---- golden frames ----

TEST_F(System, GoldenFrames)
{
    // The system dialog draws the heap's figures: its gauges follow the most
    // memory ever in use, which the compressor's work blocks set.
    struct C {
        const char* name;
        uint64_t hash;
    } cases[] = {{"system", 0xc69e5e456a96ce1eull}, {"screenselect", 0xad09beb47795d983ull}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        zu_test_fillscreen(0x3186);
        InputScript s;
        s.at(600, 500);
        frames().clear();
        if (std::string(c.name) == "system") {
            press(s, 2, 219);
            run(s, [] { zu_winbox_system(); });
        } else {
            s.click(30, 86 + 5);
            run(s, [] { return zu_winbox_screenselect(-1, -1); });
        }
        ASSERT_FALSE(frames().empty());
        golden(frames()[0], (std::string("dialog_") + c.name).c_str(), c.hash);
    }
}

}  // namespace
