// The colour picker: a queued answer, the scrollers and number fields, and a
// colour picked from a screen pixel.
#include <string>

#include "winbox_golden.h"
#include "winbox_seeing.h"
#include "zu_winbox_internal.h"

namespace {

// The doubled skin (700 x 420) centred: the window at (-30, 45), its client
// area from (-26, 63). Scrollers at client x 430, number fields at x 600,
// rows at client y 270, 310, 350 and 390 (alpha, red, green, blue).
constexpr int32_t kOx = -26, kOy = 63;
constexpr int32_t kRowY[4] = {270, 310, 350, 390};

class Color : public SeeingTest {
protected:
    int32_t a = 200, r = 10, g = 20, b = 30;

    // A press on component i's scroller at the along offset.
    static InputScript& scroller(InputScript& s, int32_t i, int32_t along)
    {
        return s.click(kOx + 430 + along, kOy + kRowY[i] + 10);
    }
    // Drags the window 60 pixels left with the right button (its close box
    // then comes on the screen) and presses the close box.
    static InputScript& close(InputScript& s)
    {
        s.drag(200, 200, 140, 200, 3, true).at(300, 300);
        const int32_t x = -30 - 60, right = x + 700 + 2 * 4 - 1;
        return s.click(right - 2, 45 + 4);
    }
    void pick(InputScript& s)
    {
        run(s, [&] { return zu_winbox_selectcolor(&a, &r, &g, &b); });
        // The press that closes it is the last input read.
        EXPECT_GE(s.used() + 1, s.size()) << s.used() << " of " << s.size();
    }
};

TEST_F(Color, AQueuedAnswerIsTheColour)
{
    ASSERT_EQ(zu_winbox_answerqueue(ZU_WINBOX_DIALOG_COLOR, 0x11223344, nullptr), 0);
    InputScript none;
    EXPECT_EQ(run(none, [&] { return zu_winbox_selectcolor(&a, &r, &g, &b); }), 0);
    EXPECT_EQ(a, 0x11);
    EXPECT_EQ(r, 0x22);
    EXPECT_EQ(g, 0x33);
    EXPECT_EQ(b, 0x44);
    EXPECT_EQ(reads(), 0);
}

TEST_F(Color, ClosedAtOnceItReturnsItsValues)
{
    const std::vector<uint8_t> before = snapshot();
    InputScript s;
    s.at(300, 300, 2);
    close(s);
    pick(s);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(Color, ScrollersAndNumberFieldsChooseTheColour)
{
    // Red: a press in the drag zone at along offset 83 gives (83 - 58) * 256
    // / 50 = 128. Green: two steps forward. Blue: 77 typed into its field.
    InputScript s;
    s.at(300, 300, 2);
    scroller(s, 1, 83).at(300, 300, 2);
    scroller(s, 2, 150).at(300, 300);
    scroller(s, 2, 150).at(300, 300, 2);
    s.click(kOx + 600 + 10, kOy + kRowY[3] + 6).key(8).key(8).key(8).type("77").key(13).at(300, 300, 20);
    const int32_t golden = int32_t(s.size());
    close(s);
    seeread(golden);
    pick(s);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(r, 128);
    EXPECT_EQ(g, 22);
    EXPECT_EQ(b, 77);
    ASSERT_FALSE(seen().empty());
    const uint64_t hash = zu_test_golden(seen(), SW, SH, "selectcolor");
    EXPECT_EQ(hash, 0xe980afff6c15a7f8ull) << zu_test_hex(hash);
}

TEST_F(Color, AClickOutsideTheControlsPicksTheScreenPixel)
{
    // Below the window: a red patch of the screen.
    for (int32_t y = 495; y < 520; y++)
        for (int32_t x = 10; x < 60; x++) zu_test_setscreenword(x, y, 0xF800);
    InputScript s;
    s.at(300, 300, 2).click(30, 505).at(300, 300, 2);
    close(s);
    pick(s);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(r, 248);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // On the palette: the colour shown under the pointer.
    InputScript p;
    p.at(300, 300, 2);
    const int32_t at = int32_t(p.size()) + 1;  // the frame before the pointer moves there
    p.click(kOx + 100, kOy + 100).at(300, 300, 2);
    close(p);
    seeread(at);
    pick(p);
    ASSERT_FALSE(seen().empty());
    const uint16_t v = word(seen(), kOx + 100, kOy + 100);
    EXPECT_EQ(r, (v >> 8) & 0xF8);
    EXPECT_EQ(g, (v >> 3) & 0xFC);
    EXPECT_EQ(b, (v << 3) & 0xF8);
    EXPECT_NE(r + g + b, 248);  // not the patch any more
}

TEST_F(Color, WithoutTheToolkitTheValuesStay)
{
    zu_winbox_uninstall();
    InputScript none;
    EXPECT_EQ(run(none, [&] { return zu_winbox_selectcolor(&a, &r, &g, &b); }), 0);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(zu_winbox_selectcolor(nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
