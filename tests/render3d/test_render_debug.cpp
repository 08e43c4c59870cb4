// Debug drawing into the frame buffer, pixel by pixel.
#include <cmath>
#include <set>
#include <utility>

#include "render3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_screen.h"
#include "zu_winboxfont.h"

namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

constexpr int32_t W = 64, H = 48;
constexpr int32_t kInk = 0x1234;

class RenderDebugTest : public Render3dTest {
protected:
    void SetUp() override
    {
        Render3dTest::SetUp();
        setup(kHardware, W, H);
    }
    static uint16_t raw(int32_t x, int32_t y)
    {
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer()) + (y * W + x) * 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    // The pixels written since the last clear (the screen starts black).
    static Pixels written()
    {
        Pixels out;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (raw(x, y) != 0) out.insert({x, y});
        return out;
    }
    static void clear() { zu_screen_clear(); }
    // Toolkit fonts 0 to 2; font 2 has 8 x 12 cells, 16 per row, and is
    // proportional. '.' has one opaque pixel at (0, 0); 'A' one of alpha 193
    // at (1, 0) and one of alpha 192 at (2, 0).
    static void fonts()
    {
        for (int32_t f = 0; f < 3; ++f) {
            zu_tbitmap* b = zu_bitmap_create("font", 128, 72, 8);
            zu_bitmap_setpalette(b, 1, 255, 255, 255, 255);
            zu_bitmap_setpalette(b, 2, 192, 255, 255, 255);
            zu_bitmap_setpalette(b, 3, 193, 255, 255, 255);
            auto at = [&](int32_t ch, int32_t x, int32_t y) -> uint8_t& {
                const int32_t k = ch - 32;
                return b->picture[((k / 16) * 12 + y) * 128 + (k % 16) * 8 + x];
            };
            at('.', 0, 0) = 1;
            at('A', 1, 0) = 3;
            at('A', 2, 0) = 2;
            ASSERT_EQ(zu_winbox_insertfont(b, 8, 12, 1), f);
        }
    }
};

TEST_F(RenderDebugTest, PointsAndLines)
{
    const struct {
        const char* name;
        void (*draw)();
        Pixels want;
    } cases[] = {
        {"point truncates toward zero", [] { zu_render_fastpoint2d(-0.5f, 0, kInk); }, {{0, 0}}},
        {"point left of the clip", [] { zu_render_fastpoint2d(-1, 0, kInk); }, {}},
        {"point not finite", [] { zu_render_fastpoint2d(NAN, 3, kInk); }, {}},
        {"line (0,0)-(3,1)", [] { zu_render_fastline2d(0, 0, 3, 1, kInk); }, {{0, 0}, {1, 0}, {2, 0}}},
        {"line of one point", [] { zu_render_fastline2d(5, 5, 5, 5, kInk); }, {{5, 5}}},
        {"line from the left of the clip",
         [] { zu_render_fastline2d(-10, 5, 10, 5, kInk); },
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
        {"line swapped upward", [] { zu_render_fastline2d(2, 3, 0, 0, kInk); }, {{0, 0}, {1, 1}, {1, 2}}},
        {"line wholly above", [] { zu_render_fastline2d(0, -5, 30, -1, kInk); }, {}},
        {"line wholly right", [] { zu_render_fastline2d(64, 0, 90, 30, kInk); }, {}},
        {"line not finite", [] { zu_render_fastline2d(0, 0, INFINITY, 3, kInk); }, {}},
    };
    for (const auto& c : cases) {
        clear();
        c.draw();
        EXPECT_EQ(written(), c.want) << c.name;
        for (const auto& p : c.want) EXPECT_EQ(raw(p.first, p.second), kInk) << c.name;
    }
    // Huge coordinates are clipped first: a bounded line on the screen.
    clear();
    zu_render_fastline2d(-1e30f, -1e30f, 1e30f, 1e30f, kInk);
    EXPECT_LE(written().size(), size_t(W));
}

TEST_F(RenderDebugTest, EverythingStaysInTheClipRectangle)
{
    zu_eng3d_setclipping(4, 27, 2, 21, 32767);
    fonts();
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_fastpoint2d(0, 0, kInk);
    EXPECT_EQ(raw(4, 2), kInk);
    zu_render_fastline2d(-100, -50, 300, 200, kInk);
    zu_render_fastsphere2d(12, 10, 30, kInk);
    zu_render_fastbox2d(10, 10, 40, 3, kInk);
    zu_render_fastbox3d(0, 0, 0, &m, 0, 0, 2, 3, 3, 3, kInk);
    zu_render_fastprint2d(0, 0, "A.A.A.A.A.A.A", 0xFFFF);
    for (int32_t i = 0; i < 5; ++i) zu_render_fastprint("AAAAAAAAAAAAAAAAAAAA", 0xFFFF);
    for (const auto& p : written()) {
        EXPECT_GE(p.first, 4);
        EXPECT_LE(p.first, 27);
        EXPECT_GE(p.second, 2);
        EXPECT_LE(p.second, 21);
    }
    // The box outline's corners.
    clear();
    zu_render_fastbox2d(10, 10, 3, 2, kInk);
    EXPECT_EQ(raw(4 + 7, 2 + 8), kInk);
    EXPECT_EQ(raw(4 + 13, 2 + 12), kInk);
    EXPECT_EQ(raw(4 + 10, 2 + 10), 0);
}

// The 3D forms: on this 64 x 48 view the factor is 1 / 24 and the centre
// (32, 24).
TEST_F(RenderDebugTest, ThreeDimensionalForms)
{
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    // A point at depth 40000 is drawn although the far depth is 32767; a
    // circle there is not.
    zu_render_fastpoint3d(0, 0, 0, &m, 0, 0, 40000, kInk);
    EXPECT_EQ(written(), (Pixels{{32, 24}}));
    clear();
    zu_render_fastsphere3d(0, 0, 0, &m, 0, 0, 40000, 1000, kInk);
    EXPECT_TRUE(written().empty());
    zu_render_fastsphere3d(0, 0, 0, &m, 0, 0, 10, 1, kInk);
    EXPECT_EQ(raw(32 + 2, 24), kInk);  // radius 1 at depth 10 is 2.4 pixels
    EXPECT_EQ(raw(32, 24), 0);
    // A line with one end at depth 0.5 projects that end as if at depth 1.
    clear();
    zu_render_fastline3d(0, 0, 0, &m, 0.25f, 0, 0.5f, 0.25f, 0, 10, kInk);
    EXPECT_EQ(raw(32 + 6, 24), kInk);
    EXPECT_EQ(raw(32 + 7, 24), 0);
    clear();
    zu_render_fastline3d(0, 0, 0, &m, 0, 0, 0.5f, 1, 1, 0.5f, kInk);
    EXPECT_TRUE(written().empty());
    // A null matrix is no rotation.
    zu_render_fastpoint3d(0, 0, -5, nullptr, 0, 0, 5, kInk);
    EXPECT_EQ(written(), (Pixels{{32, 24}}));
}

TEST_F(RenderDebugTest, Text)
{
    fonts();
    const auto ink = [](int32_t c) {
        const int32_t r = (255 * ((c >> 8) & 248)) >> 8, g = (255 * ((c >> 3) & 252)) >> 8,
                      b = (255 * ((c << 3) & 248)) >> 8;
        return static_cast<uint16_t>(((r & 248) << 8) | ((g & 252) << 3) | (b >> 3));
    };
    // Three lines print at tops 2, 14 and 26; 'A' keeps only its pixel of
    // alpha above 192.
    for (int32_t i = 0; i < 3; ++i) zu_render_fastprint("A", 0xFFFF);
    EXPECT_EQ(written(), (Pixels{{3, 2}, {3, 14}, {3, 26}}));
    EXPECT_EQ(raw(3, 2), ink(0xFFFF));
    zu_eng3d_flush();
    clear();
    zu_render_fastprint("A", 0xF800);
    EXPECT_EQ(written(), (Pixels{{3, 2}}));
    EXPECT_EQ(raw(3, 2), ink(0xF800));
    // Codes 9 and 200 print as "." with the width of "." (3).
    clear();
    zu_render_fastprint2d(20, 10, "\t\xC8" "A", kInk);
    EXPECT_EQ(written(), (Pixels{{8, 4}, {11, 4}, {15, 4}}));
    // In 3D, centred on the projected point; nothing behind the camera.
    clear();
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_fastprint3d(0, 0, 0, &m, 0, 0, 5, ".", kInk);
    EXPECT_EQ(written(), (Pixels{{28, 18}}));
    clear();
    zu_render_fastprint3d(0, 0, 0, &m, 0, 0, 0.5f, ".", kInk);
    EXPECT_TRUE(written().empty());
    // Without toolkit font 2 nothing is printed.
    zu_winbox_freefont();
    zu_render_fastprint2d(20, 10, "A", kInk);
    EXPECT_TRUE(written().empty());
}

}  // namespace
