// Pixel, box and line on the screen in the twelve draw modes, with modulator
// adjustment, mode reduction and clipping.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "test_screen_util.h"

namespace {

using ScreenDrawTest = ScreenTest;

// Destination (96, 128, 200), colour alpha 200 and (160, 64, 40), modulators
// alpha 128, red 128, green 64, blue 255 (256 once adjusted).
constexpr uint16_t D = 0x6419;
static_assert(D == rgb565(96, 128, 200));

struct ModeCase {
    int32_t mode;
    int32_t alpha;
    uint16_t pixel;  // zu_screen_drawpixel
    uint16_t box;    // zu_screen_drawbox and zu_screen_drawline
};

const ModeCase kModes[] = {
    {0, 200, 0xA205, 0xA205},   // copy: (160, 64, 40)
    {1, 200, 0x5085, 0x5085},   // modulated: (80, 16, 40)
    {2, 200, 0xFE1E, 0xFE1E},   // add, saturated: (248, 192, 240)
    {3, 200, 0xB49E, 0xB49E},   // (176, 144, 240)
    {4, 200, 0x0214, 0x0214},   // subtract, floored: (0, 64, 160)
    {5, 200, 0x1394, 0x1394},   // (16, 112, 160)
    {6, 200, 0x7A07, 0x7A07},   // multiply by two: (120, 64, 56)
    {7, 200, 0x3887, 0x3887},   // (56, 16, 56)
    {8, 200, 0xA205, 0xA205},   // alpha test passed
    {8, 127, D, D},             // alpha test failed
    {9, 200, 0x5085, 0x5085},
    {9, 127, D, D},
    {10, 200, 0x7B31, 0x7B31},  // blend, t = 100: (120, 100, 136)
    {11, 200, 0x5AB1, 0x5AB1},  // (88, 84, 136)
    {12, 200, 0xA205, D},       // the pixel copies, box and line draw nothing
    {-1, 200, 0xA205, D},
    {INT32_MIN, 200, 0xA205, D},
};

TEST_F(ScreenDrawTest, TwelveModesOnPixelBoxAndLine)
{
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " alpha " + std::to_string(c.alpha));
        fillraw(D);
        zu_screen_drawpixel(5, 5, c.alpha, 160, 64, 40, c.mode, 128, 128, 64, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return x == 5 && y == 5 ? c.pixel : D; }));

        fillraw(D);
        zu_screen_drawbox(2, 3, 3, 2, c.alpha, 160, 64, 40, c.mode, 128, 128, 64, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return x >= 2 && x < 5 && y >= 3 && y < 5 ? c.box : D; }));

        // A line of one point (a longer one combines its first pixel twice).
        fillraw(D);
        zu_screen_drawline(7.5f, 1.25f, 7.5f, 1.25f, c.alpha, 160, 64, 40, c.mode, 128, 128, 64, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return x == 7 && y == 1 ? c.box : D; }));
    }
}

TEST_F(ScreenDrawTest, ModeSevenRoundsTheModulatedColourFirstInBoxAndLine)
{
    // Red: pixel (110 * 96 * 100) >> 15 = 32; box (((100 * 110) >> 8) * 96) >> 7 = 31.
    fillraw(D);
    zu_screen_drawpixel(0, 0, 255, 100, 64, 40, 7, 255, 110, 255, 255);
    zu_screen_drawbox(1, 0, 1, 1, 255, 100, 64, 40, 7, 255, 110, 255, 255);
    zu_screen_drawline(2.0f, 0.0f, 2.0f, 0.0f, 255, 100, 64, 40, 7, 255, 110, 255, 255);
    EXPECT_EQ(raw(0, 0), rgb565(32, 64, 56));
    EXPECT_EQ(raw(1, 0), rgb565(24, 64, 56));
    EXPECT_EQ(raw(2, 0), rgb565(24, 64, 56));
}

TEST_F(ScreenDrawTest, ModulatorsAreAdjustedBeforeUse)
{
    // Mode 1, green 244: the adjusted modulator m gives (244 * m) >> 8.
    const std::pair<int32_t, int32_t> cases[] = {
        {-3, 0}, {0, 0}, {192, 180}, {193, 184}, {254, 240}, {255, 244}, {1000, 244},
    };
    for (auto [m, green] : cases) {
        fillraw(0);
        zu_screen_drawpixel(0, 0, 255, 0, 244, 0, 1, 255, 255, m, 255);
        EXPECT_EQ(rgb(0, 0), (Rgb{0, green, 0})) << "modulator " << m;
    }
    // Box and line reduce mode 1 with colour modulators of 254 to a copy,
    // while the pixel still modulates by 255.
    fillraw(0);
    zu_screen_drawpixel(0, 0, 255, 0, 244, 0, 1, 255, 254, 254, 254);
    zu_screen_drawbox(1, 0, 1, 1, 255, 0, 244, 0, 1, 255, 254, 254, 254);
    zu_screen_drawline(2.0f, 0.0f, 2.0f, 0.0f, 255, 0, 244, 0, 1, 255, 254, 254, 254);
    EXPECT_EQ(rgb(0, 0), (Rgb{0, 240, 0}));
    EXPECT_EQ(rgb(1, 0), (Rgb{0, 244, 0}));
    EXPECT_EQ(rgb(2, 0), (Rgb{0, 244, 0}));
    // Colours and alpha out of range are clamped.
    fillraw(0);
    zu_screen_drawpixel(0, 0, 999, 300, -5, 1000, 0, 255, 255, 255, 255);
    EXPECT_EQ(raw(0, 0), rgb565(255, 0, 255));
    zu_screen_drawbox(1, 0, 1, 1, -1, 255, 255, 255, 8, 255, 255, 255, 255);  // alpha -1 fails the test
    EXPECT_EQ(raw(1, 0), 0);
}

TEST_F(ScreenDrawTest, PixelBlendAndEdges)
{
    // Alpha 255 with a full alpha modulator writes the colour exactly.
    fillraw(D);
    zu_screen_drawpixel(0, 0, 255, 200, 100, 48, 10, 255, 0, 0, 0);
    EXPECT_EQ(raw(0, 0), rgb565(200, 100, 48));
    // Alpha 128: half way, rounding down (toward minus infinity).
    zu_screen_drawpixel(1, 0, 128, 200, 0, 41, 10, 255, 0, 0, 0);
    EXPECT_EQ(rgb(1, 0), (Rgb{144, 64, 120}));

    // Adding to white stays white.
    fillraw(0xFFFF);
    zu_screen_drawpixel(0, 0, 255, 255, 255, 255, 2, 255, 255, 255, 255);
    EXPECT_EQ(raw(0, 0), 0xFFFF);

    // Outside the screen: nothing, and nothing wraps into a neighbour row.
    fillraw(0);
    for (auto [x, y] : {std::pair{-1, 0}, {W, 0}, {0, -1}, {0, H}, {W, H - 1}, {INT32_MAX, INT32_MAX}})
        zu_screen_drawpixel(x, y, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([](int32_t, int32_t) { return uint16_t(0); }));
}

struct BoxCase {
    int32_t x, y, w, h;
    int32_t x0, y0, x1, y1;  // filled area, exclusive ends
};

TEST_F(ScreenDrawTest, BoxNormalisesAndClips)
{
    const BoxCase cases[] = {
        {10, 3, -5, 4, 5, 3, 10, 7},          // negative width extends left
        {4, 8, 3, -3, 4, 5, 7, 8},            // negative height extends up
        {0, 0, 0, 5, 0, 0, 0, 0},             // empty
        {0, 0, 5, 0, 0, 0, 0, 0},
        {-3, -2, 6, 5, 0, 0, 3, 3},           // top-left corner
        {30, 22, 10, 10, 30, 22, 32, 24},     // bottom-right corner
        {-100, -100, 1000, 1000, 0, 0, W, H}, // over everything
        {W, 0, 5, 5, 0, 0, 0, 0},             // beside the screen
        {-5, 0, 5, 5, 0, 0, 0, 0},
        {0, H, 5, 5, 0, 0, 0, 0},
        {INT32_MAX, 0, INT32_MAX, 1, 0, 0, 0, 0},          // no overflow
        {INT32_MIN, 1, INT32_MIN, 1, 0, 0, 0, 0},
        {INT32_MIN + 10, 1, INT32_MAX, 1, 0, 1, 9, 2},     // ends at column 9
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        fillraw(0);
        zu_screen_drawbox(c.x, c.y, c.w, c.h, 255, 255, 255, 255, 0, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
            return x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1 ? uint16_t(0xFFFF) : uint16_t(0);
        }));
    }
}

// Line hits, counted through mode 2 adding red 8 per point.
using Hits = std::map<std::pair<int32_t, int32_t>, int32_t>;

struct LineCase {
    const char* what;
    float x1, y1, x2, y2;
    Hits hits;
};

TEST_F(ScreenDrawTest, LineStepsAndClipping)
{
    const LineCase cases[] = {
        {"horizontal: far end not drawn, first pixel twice",
         0, 0, 10, 0,
         {{{0, 0}, 2}, {{1, 0}, 1}, {{2, 0}, 1}, {{3, 0}, 1}, {{4, 0}, 1}, {{5, 0}, 1}, {{6, 0}, 1},
          {{7, 0}, 1}, {{8, 0}, 1}, {{9, 0}, 1}}},
        {"shallow slope", 0, 0, 5, 3, {{{0, 0}, 2}, {{1, 1}, 1}, {{2, 1}, 1}, {{3, 2}, 1}, {{4, 2}, 1}}},
        {"same, ends swapped", 5, 3, 0, 0, {{{0, 0}, 2}, {{1, 1}, 1}, {{2, 1}, 1}, {{3, 2}, 1}, {{4, 2}, 1}}},
        {"one point", 7, 7, 7, 7, {{{7, 7}, 1}}},
        {"fractional point", 7.9f, 7.9f, 7.9f, 7.9f, {{{7, 7}, 1}}},
        {"above", 3, -5, 9, -1, {}},
        {"left", -5, 3, -1, 9, {}},
        {"right", 40, 3, 50, 9, {}},
        {"below", 3, 30, 9, 40, {}},
        {"leaves the right edge", 20, 0, 40, 20,
         {{{20, 0}, 2}, {{21, 1}, 1}, {{22, 2}, 1}, {{23, 3}, 1}, {{24, 4}, 1}, {{25, 5}, 1}, {{26, 6}, 1},
          {{27, 7}, 1}, {{28, 8}, 1}, {{29, 9}, 1}, {{30, 10}, 1}}},
        {"leaves the bottom and the left", 10, 5, -20, 50,
         {{{10, 5}, 1}, {{9, 5}, 1}, {{8, 6}, 1}, {{8, 7}, 1}, {{7, 8}, 1}, {{6, 9}, 1}, {{6, 10}, 1},
          {{5, 11}, 1}, {{5, 12}, 1}, {{4, 13}, 1}, {{3, 14}, 1}, {{3, 15}, 1}, {{2, 16}, 1}, {{1, 17}, 1},
          {{1, 18}, 1}, {{0, 19}, 1}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        fillraw(0);
        zu_screen_drawline(c.x1, c.y1, c.x2, c.y2, 255, 8, 0, 0, 2, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
            auto it = c.hits.find({x, y});
            return rgb565(it == c.hits.end() ? 0 : 8 * it->second, 0, 0);
        }));
    }

    // Crossing the whole screen: cut at column W - 1 and row H - 1.
    fillraw(0);
    zu_screen_drawline(-10, 5, 100, 5, 255, 8, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([](int32_t x, int32_t y) {
        return rgb565(y == 5 && x < W - 1 ? (x == 0 ? 16 : 8) : 0, 0, 0);
    }));
    fillraw(0);
    zu_screen_drawline(5, -10, 5, 100, 255, 8, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([](int32_t x, int32_t y) {
        return rgb565(x == 5 && y < H - 1 ? (y == 0 ? 16 : 8) : 0, 0, 0);
    }));

    // Non-finite ends draw nothing out of the screen.
    fillraw(0);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    zu_screen_drawline(-inf, 3, inf, 3, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawline(nan, nan, 4, 4, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawline(1e30f, -1e30f, -1e30f, 1e30f, 255, 255, 255, 255, 0, 255, 255, 255, 255);
}

}  // namespace
