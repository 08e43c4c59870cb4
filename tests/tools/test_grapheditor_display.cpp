// Node graphs: the full-screen display, read back from the 16-bit screen.
#include <vector>

#include "graph_sample.h"
#include "zu_bitmap.h"
#include "zu_grapheditor.h"
#include "zu_screen.h"
#include "zu_testfixture.h"
#include "zu_testscreen.h"

namespace {

constexpr int32_t kW = 400, kH = 240;
constexpr uint16_t kWhite = zu_test_rgb565(255, 255, 255);

// Gives each test its own kW x kH screen that starts out zeroed, so a nonzero pixel read back
// later was put there by the drawing under test.
class GraphDisplayTest : public ZuTest {
protected:
    // Storage behind the screen. As a member it outlives the test body and TearDown, so the screen
    // is detached before the vector is destroyed.
    std::vector<uint8_t> frame;
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_test_ownscreen(frame, kW, kH);
        zu_test_fillscreen(0);
    }
    void TearDown() override
    {
        zu_screen_setbuffer(nullptr);
        ZuTest::TearDown();
    }
    // How many pixels of the rectangle hold the word.
    static int32_t count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t word)
    {
        int32_t n = 0;
        // Both corners are inclusive: a full-screen count runs to kW - 1 and kH - 1.
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                if (zu_test_screenword(x, y) == word) n++;
        return n;
    }
};

// Appends a node and returns it, found at the last index. Alpha comes last here and defaults to
// opaque, whereas the library's setter takes it first.
zu_tgrapheditornode* node(zu_tgrapheditor* g, int32_t x, int32_t y, int32_t r, int32_t gr, int32_t b, int32_t a = 255)
{
    zu_grapheditor_insertnode(g);
    zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, zu_grapheditor_getnbnode(g) - 1);
    zu_grapheditor_nodesetpos(n, x, y);
    zu_grapheditor_nodesetcolor(n, a, r, gr, b);
    return n;
}

// A 32-bit picture of one colour (its bytes alpha, red, green, blue).
zu_tbitmap* solid(const char* name, int32_t w, int32_t h, uint32_t argb)
{
    // Reverses the four bytes, leaving alpha lowest: 0xFFFF0000 (opaque red) becomes 0x0000FFFF.
    const uint32_t raw = (argb >> 24) | ((argb >> 8) & 0xFF00u) | ((argb << 8) & 0xFF0000u) | (argb << 24);
    zu_tbitmap* b = zu_bitmap_create(name, w, h, 32);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) zu_bitmap_setrawpixel(b, x, y, int32_t(raw));
    return b;
}

}  // namespace

TEST_F(GraphDisplayTest, ANewGraphIsAllWhiteMenuStripIncluded)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_display(g);
    EXPECT_EQ(count(0, 0, kW - 1, kH - 1, kWhite), kW * kH);
    zu_grapheditor_display(nullptr);  // nothing
    zu_grapheditor_free(g);
}

TEST_F(GraphDisplayTest, TheBackgroundBitmapStartsOnRowTwelveAtItsOwnSize)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_setbackgroundcolor(g, 0, 0, 0, 255);
    zu_grapheditor_insertbitmap(g, solid("back", 16, 8, 0xFFFF0000u));
    zu_grapheditor_setbackgroundbitmap(g, 0);
    zu_grapheditor_display(g);
    const uint16_t red = zu_test_rgb565(255, 0, 0), blue = zu_test_rgb565(0, 0, 255);
    // Rows 12 to 19 are the bitmap's 8 rows. The three probes that follow sit just above, right of
    // and below it, and must show the blue background, which rules out stretching or tiling.
    EXPECT_EQ(count(0, 12, 15, 19, red), 16 * 8);
    EXPECT_EQ(zu_test_screenword(0, 11), blue);
    EXPECT_EQ(zu_test_screenword(16, 12), blue);
    EXPECT_EQ(zu_test_screenword(0, 20), blue);
    zu_grapheditor_free(g);
}

TEST_F(GraphDisplayTest, ALinkRunsBetweenCentresWithItsArrowAtTheMiddleTowardTheTarget)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    // A full-size node is 128 x 32 and drawn 12 rows below its stored y, so this one's centre is
    // (0 + 64, 0 + 12 + 16) = (64, 28).
    node(g, 0, 0, 0, 0, 255);
    node(g, 200, 100, 0, 0, 255);
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, 0), 1);
    zu_tgrapheditorlink* l = zu_grapheditor_nodegetindexedlink(zu_grapheditor_getindexednode(g, 0), 0);
    zu_grapheditor_linksetcolor(l, 0, 255, 0, 0);  // alpha 0: drawn opaque all the same
    zu_grapheditor_display(g);
    const uint16_t red = zu_test_rgb565(255, 0, 0);
    // The line from (64, 28) to (264, 128), between the boxes.
    EXPECT_EQ(zu_test_screenword(150, 71), red);
    // The midpoint of the line: x = (64 + 264) / 2 = 164, y = (28 + 128) / 2 = 78.
    EXPECT_EQ(zu_test_screenword(164, 78), red);
    // Both strokes lie on the first node's side of the arrow point.
    EXPECT_GT(count(156, 79, 160, 81, red), 0);
    EXPECT_GT(count(160, 70, 163, 73, red), 0);
    // This area lies beyond the point and above the line, which is already at y = 79 when x = 166.
    // Red here would mean a stroke on the target's side, as in a reversed arrow.
    EXPECT_EQ(count(166, 68, 176, 76, red), 0);
    // The boxes cover the line's ends.
    EXPECT_EQ(zu_test_screenword(64, 28), zu_test_rgb565(0, 0, 255));
    zu_grapheditor_free(g);
}

TEST_F(GraphDisplayTest, DegenerateLinksEventsAndTargetsDrawSafely)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    node(g, 50, 50, 0, 255, 0);
    node(g, 50, 50, 0, 255, 0);
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, 0), 1);  // zero length
    // Starts as a link to its own node, then is redirected past the end: with two nodes only
    // targets 0 and 1 exist. It is link 1, since the zero-length link took index 0.
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, 0), 0);
    // A target outside the table is no target.
    zu_grapheditor_linksettargetnode(zu_grapheditor_nodegetindexedlink(zu_grapheditor_getindexednode(g, 0), 1), 7);
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, 1), 0);
    zu_grapheditor_linksettargetnode(zu_grapheditor_nodegetindexedlink(zu_grapheditor_getindexednode(g, 1), 0), -3);
    zu_grapheditor_insertevent(g);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    zu_grapheditor_eventsetpos(e, 300, 150);
    zu_grapheditor_eventsetsize(e, 0, 0);
    zu_grapheditor_display(g);
    // The 0 x 0 event's frame is one point at its corner.
    EXPECT_EQ(zu_test_screenword(300, 162), zu_test_rgb565(0, 128, 0));
    // The 5 x 5 window around the corner shows that the frame does not spill past its single
    // point.
    EXPECT_EQ(count(298, 160, 302, 164, zu_test_rgb565(0, 128, 0)), 1);
    EXPECT_EQ(zu_test_screenword(60, 62), zu_test_rgb565(0, 255, 0));
    zu_grapheditor_free(g);
}

TEST_F(GraphDisplayTest, TinyNodesAreSquaresUnlessTheyHaveABitmap)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_settinynode(g, 1);
    // White, so that modulating it by the node's blue gives pure blue; the 4 x 4 picture has to
    // fill the whole 128 x 32 box.
    zu_grapheditor_insertbitmap(g, solid("pic", 4, 4, 0xFFFFFFFFu));
    node(g, 10, 10, 255, 0, 0);
    zu_tgrapheditornode* b = node(g, 100, 100, 0, 0, 255);
    zu_grapheditor_nodesetbitmap(g, b, 0);
    zu_grapheditor_display(g);
    const uint16_t red = zu_test_rgb565(255, 0, 0), blue = zu_test_rgb565(0, 0, 255);
    // The wide count and the tight 4 x 4 count must both be 16, which fixes the square's size and
    // place and leaves no red elsewhere in the searched area.
    EXPECT_EQ(count(0, 12, 40, 50, red), 16);
    EXPECT_EQ(count(10, 22, 13, 25, red), 16);
    // The bitmap node keeps the full size, modulated by its colour.
    EXPECT_EQ(count(100, 112, 227, 143, blue), 128 * 32);
    zu_grapheditor_free(g);
}

TEST_F(GraphDisplayTest, EventAlphaBlendsWhileNodeAlphaIsIgnored)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_setbackgroundcolor(g, 255, 0, 0, 0);
    zu_grapheditor_insertevent(g);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    zu_grapheditor_eventsetpos(e, 10, 10);
    zu_grapheditor_eventsetsize(e, 40, 40);
    // Alpha 128 of white over the black background should give roughly half intensity.
    zu_grapheditor_eventsetcolor(e, 128, 255, 255, 255);
    node(g, 200, 10, 255, 0, 0, 0);
    zu_grapheditor_display(g);
    const uint16_t mid = zu_test_screenword(30, 40);
    // Scales the top five bits, red, to 0..248. An even blend gives 15 or 16, so 120 or 128; the
    // bounds leave room for rounding.
    const int32_t r = (mid >> 11) << 3;
    EXPECT_GT(r, 96);
    EXPECT_LT(r, 160);
    // Inside the node's box, which starts at (200, 22): full red although its alpha is 0.
    EXPECT_EQ(zu_test_screenword(205, 25), zu_test_rgb565(255, 0, 0));
    zu_grapheditor_free(g);
}
