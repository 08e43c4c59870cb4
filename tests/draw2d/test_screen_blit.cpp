// Bitmap blits onto the screen: source depths, the twelve draw modes,
// modulators, clipping against screen and bitmap, zoom and rotation.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "test_screen_util.h"

namespace {

class ScreenBlitTest : public ScreenTest {
protected:
    // A 1 x 1 bitmap of the given depth holding alpha 200 (where the depth has
    // one) and (160, 64, 40), or the nearest the depth stores.
    zu_tbitmap* probe(int32_t depth)
    {
        zu_tbitmap* b = make(1, 1, depth);
        uint8_t* p = b->picture;
        switch (depth) {
        case 8:
            zu_bitmap_setpalette(b, 3, 200, 160, 64, 40);
            p[0] = 3;
            break;
        case 12: p[0] = 0x43, p[1] = 0xCA; break;  // alpha 12 (reads 207), 160, 64, 48
        case 15: p[0] = 0x05, p[1] = 0xD1; break;  // alpha bit set, 160, 64, 40
        case 16: p[0] = 0x05, p[1] = 0xA2; break;
        case 24: p[0] = 160, p[1] = 64, p[2] = 40; break;
        case 32: p[0] = 200, p[1] = 160, p[2] = 64, p[3] = 40; break;
        }
        return b;
    }
    // A 16-bit bitmap whose pixel (x, y) stores word(x, y).
    zu_tbitmap* numbered(int32_t w, int32_t h)
    {
        zu_tbitmap* b = make(w, h, 16);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                b->picture[(y * w + x) * 2] = static_cast<uint8_t>(word(x, y));
                b->picture[(y * w + x) * 2 + 1] = static_cast<uint8_t>(word(x, y) >> 8);
            }
        return b;
    }
    static uint16_t word(int32_t x, int32_t y) { return static_cast<uint16_t>(0x8000 + (y << 8) + x + 1); }
};

constexpr uint16_t D = rgb565(96, 128, 200);

// Expected words per source depth for modes 0-11 over D, modulators alpha 128,
// red 128, green 64, blue 255.
struct DepthRow {
    int32_t depth;
    uint16_t expected[12];
};

const DepthRow kDepthModes[] = {
    {8, {0xA205, 0x5084, 0xFE1E, 0xB49D, 0x0214, 0x1394, 0x7A07, 0x3887, 0xA205, 0x5084, 0x7B31, 0x5AB1}},
    {12, {0xA206, 0x5085, 0xFE1F, 0xB49E, 0x0213, 0x1393, 0x7A09, 0x3889, 0xA206, 0x5085, 0x7B31, 0x5A91}},
    {15, {0xA205, 0x5084, 0xFE1E, 0xB49D, 0x0214, 0x1394, 0x7A07, 0x3887, 0xA205, 0x5084, 0x7B0F, 0x5A4F}},
    {16, {0xA205, 0x5084, 0xFE1E, 0xB49D, 0x0214, 0x1394, 0x7A07, 0x3887, 0xA205, 0x5084, 0x830F, 0x5A4E}},
    {24, {0xA205, 0x5084, 0xFE1E, 0xB49D, 0x0214, 0x1394, 0x7A07, 0x3887, 0xA205, 0x5084, 0x830F, 0x5A4E}},
    {32, {0xA205, 0x5084, 0xFE1E, 0xB49D, 0x0214, 0x1394, 0x7A07, 0x3887, 0xA205, 0x5084, 0x7B31, 0x5AB1}},
};

TEST_F(ScreenBlitTest, EveryDepthInEveryModeThroughEveryBlitter)
{
    for (const DepthRow& row : kDepthModes) {
        zu_tbitmap* b = probe(row.depth);
        zu_tbitmap* b2 = probe(row.depth);  // the same pixel four times, for the rotation
        zu_bitmap_setsize(b2, 2, 2);
        const int32_t bpp = row.depth == 8 ? 1 : row.depth <= 16 ? 2 : row.depth / 8;
        for (int32_t i = 1; i < 4; i++) std::memcpy(b2->picture + i * bpp, b2->picture, static_cast<size_t>(bpp));
        for (int32_t mode = 0; mode < 12; mode++) {
            SCOPED_TRACE("depth " + std::to_string(row.depth) + " mode " + std::to_string(mode));
            const uint16_t want = row.expected[mode];
            auto inside = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
                return [=](int32_t x, int32_t y) { return x >= x0 && x < x1 && y >= y0 && y < y1 ? want : D; };
            };
            fillraw(D);
            zu_screen_drawbitmap(5, 5, b, mode, 128, 128, 64, 255);
            EXPECT_TRUE(screenis(inside(5, 5, 6, 6)));
            fillraw(D);
            zu_screen_drawbitmapzoom(5, 5, 3, 2, 0, 0, 1, 1, b, mode, 128, 128, 64, 255);
            EXPECT_TRUE(screenis(inside(5, 5, 8, 7)));
            fillraw(D);
            zu_screen_drawbitmaprotozoom(4, 4, 2, 2, 0, 0, 2, 2, 8192, b2, mode, 128, 128, 64, 255);
            EXPECT_TRUE(screenis(inside(4, 4, 6, 6)));
        }
    }
}

TEST_F(ScreenBlitTest, CopyWordsAndAlphaTests)
{
    // A 16-bit source is copied word for word.
    zu_tbitmap* b16 = make(1, 1, 16);
    b16->picture[0] = 0x34, b16->picture[1] = 0x12;
    fillraw(0);
    zu_screen_drawbitmap(0, 0, b16, 0, 255, 255, 255, 255);
    EXPECT_EQ(raw(0, 0), 0x1234);

    // An 8-bit source writes the palette's 16-bit copy, even where it
    // disagrees with the palette's channels.
    zu_tbitmap* b8 = make(1, 1, 8);
    zu_bitmap_setpalette(b8, 3, 255, 255, 0, 0);
    b8->palette[ZU_BITMAP_PALETTE16 + 6] = 0x1F;
    b8->palette[ZU_BITMAP_PALETTE16 + 7] = 0x00;
    b8->picture[0] = 3;
    for (int32_t mode : {0, 8}) {
        fillraw(0);
        zu_screen_drawbitmap(0, 0, b8, mode, 255, 255, 255, 255);
        EXPECT_EQ(raw(0, 0), 0x001F) << mode;
    }

    // Modes 8 and 9 skip source pixels whose alpha is below 128; sources
    // without alpha always pass.
    struct AlphaCase {
        const char* what;
        int32_t depth;
        std::vector<uint8_t> bytes;
        bool drawn;
    };
    const AlphaCase cases[] = {
        {"32 bits, alpha 127", 32, {127, 255, 255, 255}, false},
        {"32 bits, alpha 128", 32, {128, 255, 255, 255}, true},
        {"12 bits, nibble 7", 12, {0xFF, 0x7F}, false},
        {"12 bits, nibble 8", 12, {0xFF, 0x8F}, true},
        {"15 bits, alpha bit clear", 15, {0xFF, 0x7F}, false},
        {"15 bits, alpha bit set", 15, {0xFF, 0xFF}, true},
        {"16 bits", 16, {0xFF, 0xFF}, true},
        {"24 bits", 24, {255, 255, 255}, true},
        {"8 bits, palette alpha 100", 8, {9}, false},
        {"8 bits, palette alpha 128", 8, {10}, true},
    };
    for (const AlphaCase& c : cases) {
        zu_tbitmap* b = make(1, 1, c.depth);
        std::memcpy(b->picture, c.bytes.data(), c.bytes.size());
        zu_bitmap_setpalette(b, 9, 100, 255, 255, 255);
        zu_bitmap_setpalette(b, 10, 128, 255, 255, 255);
        for (int32_t mode : {8, 9}) {
            fillraw(D);
            zu_screen_drawbitmap(0, 0, b, mode, 255, 200, 200, 200);
            EXPECT_EQ(raw(0, 0) != D, c.drawn) << c.what << ", mode " << mode;
        }
    }
}

TEST_F(ScreenBlitTest, BlendCoverage)
{
    // Alpha 255 and alpha modulator 255: t = 254 + 1 = 255, so 248 over black
    // gives 247 per channel, stored as (240, 244, 240).
    zu_tbitmap* b32 = make(1, 1, 32);
    b32->picture[0] = 255, b32->picture[1] = 248, b32->picture[2] = 248, b32->picture[3] = 248;
    fillraw(0);
    zu_screen_drawbitmap(0, 0, b32, 10, 255, 255, 255, 255);
    EXPECT_EQ(rgb(0, 0), (Rgb{240, 244, 240}));

    // A source without alpha blends by the alpha modulator itself (t = 128),
    // one with alpha 255 by (128 * 255) >> 8 = 127.
    zu_tbitmap* b24 = make(1, 1, 24);
    b24->picture[0] = 16;
    b32->picture[0] = 255, b32->picture[1] = 16, b32->picture[2] = 0, b32->picture[3] = 0;
    fillraw(0);
    zu_screen_drawbitmap(0, 0, b24, 10, 128, 255, 255, 255);
    zu_screen_drawbitmap(1, 0, b32, 10, 128, 255, 255, 255);
    EXPECT_EQ(rgb(0, 0), (Rgb{8, 0, 0}));
    EXPECT_EQ(rgb(1, 0), (Rgb{0, 0, 0}));
    // Alpha modulator 200 adjusts to 201, used as it is (not raised again):
    // red 61 gives (201 * 61) >> 8 = 47.
    b24->picture[0] = 61;
    fillraw(0);
    zu_screen_drawbitmap(0, 0, b24, 10, 200, 255, 255, 255);
    EXPECT_EQ(rgb(0, 0), (Rgb{40, 0, 0}));

    // Nothing drawn: mode out of range, mode 11 without alpha modulator,
    // mode 3 without colour modulators.
    for (auto [mode, ma, mc] : {std::tuple{12, 255, 255}, {-1, 255, 255}, {11, 0, 255}, {3, 255, 0}}) {
        fillraw(D);
        zu_screen_drawbitmap(0, 0, b24, mode, ma, mc, mc, mc);
        EXPECT_EQ(raw(0, 0), D) << mode;
    }
}

TEST_F(ScreenBlitTest, ModulatorsStopAt255)
{
    // Mode 1, green 244, red modulator 100 so that the mode stays modulated:
    // the blit's adjusted modulator m gives (244 * m) >> 8.
    zu_tbitmap* b = make(1, 1, 24);
    b->picture[1] = 244;
    const std::pair<int32_t, int32_t> cases[] = {
        {-3, 0}, {192, 180}, {193, 184}, {254, 240}, {255, 240}, {1000, 240},
    };
    for (auto [m, green] : cases) {
        fillraw(0);
        zu_screen_drawbitmap(0, 0, b, 1, 255, 100, m, 255);
        EXPECT_EQ(rgb(0, 0), (Rgb{0, green, 0})) << "modulator " << m;
    }
    // With all three colour modulators from 254 up the mode becomes a copy.
    fillraw(0);
    zu_screen_drawbitmap(0, 0, b, 1, 255, 254, 254, 254);
    EXPECT_EQ(rgb(0, 0), (Rgb{0, 244, 0}));
}

// Screen pixel (x, y) after a block blit onto background 0, by definition:
// the part of the source rectangle inside the bitmap, shown where it belongs,
// cut at the screen.
uint16_t blockreference(int32_t px, int32_t py, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                        int32_t bw, int32_t bh, uint16_t (*word)(int32_t, int32_t))
{
    const int64_t u = int64_t(sx) + px - x, v = int64_t(sy) + py - y;
    if (px < x || int64_t(px) >= int64_t(x) + w || py < y || int64_t(py) >= int64_t(y) + h) return 0;
    if (u < 0 || u >= bw || v < 0 || v >= bh) return 0;
    return word(static_cast<int32_t>(u), static_cast<int32_t>(v));
}

TEST_F(ScreenBlitTest, BlockClipsAgainstScreenAndBitmap)
{
    struct Case {
        const char* what;
        int32_t bw, bh, x, y, sx, sy, w, h;
    };
    const Case cases[] = {
        {"left edge: source columns 3-9 at 0-6", 10, 2, -3, 0, 0, 0, 10, 2},
        {"source starting left of the bitmap, right edge", 3, 2, 25, 4, -5, 0, 20, 2},
        {"top edge", 3, 3, 2, -1, 0, 0, 3, 3},
        {"bottom edge", 3, 3, 2, H - 1, 0, 0, 3, 3},
        {"source above the bitmap", 3, 3, 2, 2, 0, -2, 3, 5},
        {"source past the bitmap's right and bottom", 4, 4, 1, 1, 2, 2, 10, 10},
        {"source right of the bitmap", 4, 4, 1, 1, 4, 0, 2, 2},
        {"negative size", 4, 4, 5, 5, 0, 0, -2, 2},
        {"beyond the screen", 4, 4, W, 0, 0, 0, 4, 4},
        {"above the screen", 4, 4, 0, -4, 0, 0, 4, 4},
        {"larger than the screen", 40, 30, -4, -3, 0, 0, 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tbitmap* b = numbered(c.bw, c.bh);
        fillraw(0);
        zu_screen_drawbitmapblock(c.x, c.y, c.sx, c.sy, c.w, c.h, b, 0, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t px, int32_t py) {
            return blockreference(px, py, c.x, c.y, c.sx, c.sy, c.w, c.h, c.bw, c.bh, word);
        }));
        // The per-pixel path (mode 2 reads the screen) clips the same way.
        fillraw(0);
        zu_screen_drawbitmapblock(c.x, c.y, c.sx, c.sy, c.w, c.h, b, 2, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t px, int32_t py) {  // adding to black stores the source
            return blockreference(px, py, c.x, c.y, c.sx, c.sy, c.w, c.h, c.bw, c.bh, word);
        }));
    }
    // The case of the brief's edge list, spelled out: only columns 30 and 31.
    zu_tbitmap* b = numbered(3, 1);
    fillraw(0);
    zu_screen_drawbitmapblock(25, 0, -5, 0, 20, 1, b, 0, 255, 255, 255, 255);
    EXPECT_EQ(raw(30, 0), word(0, 0));
    EXPECT_EQ(raw(31, 0), word(1, 0));
    EXPECT_EQ(raw(0, 1), 0);
}

TEST_F(ScreenBlitTest, ZoomSamplesNearestFromTheTopLeft)
{
    zu_tbitmap* b = numbered(2, 1);
    fillraw(0);
    zu_screen_drawbitmapzoom(0, 0, 4, 2, 0, 0, 2, 1, b, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return x < 4 && y < 2 ? word(x / 2, 0) : uint16_t(0); }));

    // Shrinking by three: every third column and row.
    zu_tbitmap* big = numbered(12, 6);
    fillraw(0);
    zu_screen_drawbitmapzoom(1, 1, 4, 2, 0, 0, 12, 6, big, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
        return x >= 1 && x < 5 && y >= 1 && y < 3 ? word((x - 1) * 3, (y - 1) * 3) : uint16_t(0);
    }));

    // Equal sizes are exactly the block blit.
    struct Rect {
        int32_t x, y, sx, sy, w, h;
    };
    for (const Rect& r : {Rect{-2, -1, 1, 1, 8, 5}, Rect{28, 20, 0, 0, 12, 6}, Rect{3, 3, -2, -2, 6, 6}}) {
        fillraw(0);
        zu_screen_drawbitmapblock(r.x, r.y, r.sx, r.sy, r.w, r.h, big, 0, 255, 255, 255, 255);
        std::vector<uint16_t> block;
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) block.push_back(raw(x, y));
        fillraw(0);
        zu_screen_drawbitmapzoom(r.x, r.y, r.w, r.h, r.sx, r.sy, r.w, r.h, big, 0, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return block[static_cast<size_t>(y * W + x)]; }));
    }
}

TEST_F(ScreenBlitTest, ZoomCutsAtScreenAndBitmapKeepingThePicture)
{
    zu_tbitmap* b = numbered(4, 1);
    struct Case {
        const char* what;
        int32_t x, dw, sx, sw;
        std::function<uint16_t(int32_t)> column;  // expected word of screen column, row 0
    };
    const Case cases[] = {
        {"source left of the bitmap", 0, 12, -2, 6,
         [&](int32_t x) { return x >= 4 && x < 12 ? word(x / 2 - 2, 0) : uint16_t(0); }},
        {"source right of the bitmap", 0, 8, 2, 4,
         [&](int32_t x) { return x < 4 ? word(2 + x / 2, 0) : uint16_t(0); }},
        {"screen's left edge", -4, 8, 0, 4,
         [&](int32_t x) { return x < 4 ? word(2 + x / 2, 0) : uint16_t(0); }},
        {"screen's right edge", 28, 8, 0, 4,
         [&](int32_t x) { return x >= 28 ? word((x - 28) / 2, 0) : uint16_t(0); }},
        {"wholly right of the bitmap", 0, 8, 4, 4, [](int32_t) { return uint16_t(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillraw(0);
        zu_screen_drawbitmapzoom(c.x, 0, c.dw, 1, c.sx, 0, c.sw, 1, b, 0, 255, 255, 255, 255);
        EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return y == 0 ? c.column(x) : uint16_t(0); }));
    }
    // Degenerate sizes draw nothing.
    fillraw(0);
    for (auto [dw, dh, sw, sh] : {std::tuple{0, 2, 2, 1}, {4, 0, 2, 1}, {4, 2, 0, 1}, {4, 2, 2, -1}})
        zu_screen_drawbitmapzoom(0, 0, dw, dh, 0, 0, sw, sh, b, 0, 255, 255, 255, 255);
    zu_screen_drawbitmapzoom(0, 0, 4, 2, 0, 0, 2, 1, nullptr, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([](int32_t, int32_t) { return uint16_t(0); }));
}

TEST_F(ScreenBlitTest, RotationTurnsAboutTheDestinationCentre)
{
    zu_tbitmap* b = numbered(4, 4);
    // A quarter turn: the source's right column becomes the top row and its
    // top row the left column; the area is x 10-13, y 11-14.
    fillraw(0);
    zu_screen_drawbitmaprotozoom(10, 10, 4, 4, 0, 0, 4, 4, 2048, b, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
        return x >= 10 && x < 14 && y >= 11 && y < 15 ? word(14 - y, x - 10) : uint16_t(0);
    }));

    // A full turn is not angle 0, but it lands on the same pixels as the block.
    fillraw(0);
    zu_screen_drawbitmaprotozoom(10, 10, 4, 4, 0, 0, 4, 4, 8192, b, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
        return x >= 10 && x < 14 && y >= 10 && y < 14 ? word(x - 10, y - 10) : uint16_t(0);
    }));

    // Angle 0 is the zoom.
    fillraw(0);
    zu_screen_drawbitmapzoom(3, 2, 8, 6, 1, 0, 3, 4, b, 0, 255, 255, 255, 255);
    std::vector<uint16_t> zoom;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) zoom.push_back(raw(x, y));
    fillraw(0);
    zu_screen_drawbitmaprotozoom(3, 2, 8, 6, 1, 0, 3, 4, 0, b, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return zoom[static_cast<size_t>(y * W + x)]; }));

    // A source rectangle wholly outside the bitmap draws nothing.
    fillraw(0);
    zu_screen_drawbitmaprotozoom(10, 10, 4, 4, 4, 0, 4, 4, 1000, b, 0, 255, 255, 255, 255);
    zu_screen_drawbitmaprotozoom(10, 10, 4, 4, 0, 0, 4, 4, 1000, nullptr, 0, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([](int32_t, int32_t) { return uint16_t(0); }));
}

TEST_F(ScreenBlitTest, BlitsNeverLeaveTheScreenOrTheBitmap)
{
    // Rectangles around every edge, scaled and turned: the sanitizers watch
    // every read and write; nothing may land outside the destination rectangle.
    zu_tbitmap* b = numbered(7, 5);
    uint32_t seed = 12345;
    auto next = [&](int32_t lo, int32_t hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int32_t i = 0; i < 400; i++) {
        const int32_t x = next(-40, 40), y = next(-30, 30), dw = next(1, 50), dh = next(1, 40);
        const int32_t sx = next(-8, 8), sy = next(-6, 6), sw = next(1, 12), sh = next(1, 9);
        const int32_t angle = next(-9000, 9000), mode = next(0, 11);
        fillraw(0);
        switch (i % 3) {
        case 0: zu_screen_drawbitmapblock(x, y, sx, sy, dw, dh, b, mode, 255, 200, 200, 200); break;
        case 1: zu_screen_drawbitmapzoom(x, y, dw, dh, sx, sy, sw, sh, b, mode, 255, 200, 200, 200); break;
        default: zu_screen_drawbitmaprotozoom(x, y, dw, dh, sx, sy, sw, sh, angle, b, mode, 255, 200, 200, 200); break;
        }
        if (i % 3 == 2) continue;  // a turned picture may leave its rectangle
        ASSERT_TRUE(screenis([&](int32_t px, int32_t py) {
            const bool inside = px >= x && px < x + dw && py >= y && py < y + dh;
            return inside ? raw(px, py) : uint16_t(0);
        })) << "case " << i;
    }
}

TEST_F(ScreenBlitTest, UnreadableSourcesDrawNothing)
{
    // A picture still packed, a picture shorter than its size claims, and a
    // depth outside the six: nothing is read and nothing drawn.
    zu_tbitmap* packed = numbered(4, 4);
    packed->crunch = 3;
    zu_tbitmap* shortpic = numbered(4, 4);
    shortpic->sizey = 5;
    zu_tbitmap* odd = numbered(4, 4);
    odd->bitpixel = 7;
    fillraw(0);
    for (zu_tbitmap* b : {packed, shortpic, odd}) {
        zu_screen_drawbitmap(0, 0, b, 0, 255, 255, 255, 255);
        zu_screen_drawbitmap(0, 0, b, 10, 255, 255, 255, 255);
        zu_screen_drawbitmapzoom(0, 0, 8, 8, 0, 0, 4, 4, b, 0, 255, 255, 255, 255);
        zu_screen_drawbitmaprotozoom(0, 0, 8, 8, 0, 0, 4, 4, 100, b, 0, 255, 255, 255, 255);
    }
    EXPECT_TRUE(screenis([](int32_t, int32_t) { return uint16_t(0); }));
    packed->crunch = 0;
    shortpic->sizey = 4;
    odd->bitpixel = 16;
}

TEST_F(ScreenBlitTest, FacadeDrawsTheWrappedBitmap)
{
    zu_bitmap* handle = zu_bitmap::create("facade", 2, 1, 16);
    ASSERT_NE(handle, nullptr);
    keep(handle->getbaseclass());
    handle->getbaseclass()->picture[0] = 0x21;
    handle->getbaseclass()->picture[1] = 0x43;
    fillraw(0);
    zu_screen::drawbitmap(3, 4, handle, 0, 255, 255, 255, 255);
    EXPECT_EQ(raw(3, 4), 0x4321);
    EXPECT_EQ(raw(4, 4), 0);
    zu_screen::drawbitmap(3, 4, nullptr, 0, 255, 255, 255, 255);
}

}  // namespace
