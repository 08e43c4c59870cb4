/*
 * Pins down the arithmetic of the drawing modes by drawing into tiny bitmaps and reading single
 * pixels back. A mode number selects how source, modulators and destination combine; full or zero
 * modulators can reduce it to a simpler mode, or to -1 for nothing to draw. The pixel, line, box
 * and blit routines share the mode numbers but differ in rounding, in the alpha they store and in
 * whether the global write mask applies, so expectations are kept per routine. Colours and
 * modulators are passed in the order alpha, red, green, blue.
 */
#include <cmath>
#include <cstring>

#include "bitmap_testutil.h"
#include "zu_drawmode.h"

using BitmapDraw = BitmapTest;

TEST(DrawMode, ModulatorFormsAndModeReduction)
{
    // Values from 0 to 192 pass through and larger ones gain one, so 193 becomes 194 and 254
    // becomes 255. The two forms part only at the top: the pixel form stops at 256, which makes a
    // later shift by 8 exact, while the blit form stops at 255.
    struct Norm { int32_t in, pixel, blit; } norms[] = {
        {-5, 0, 0}, {0, 0, 0}, {192, 192, 192}, {193, 194, 194}, {254, 255, 255}, {255, 256, 255}, {300, 256, 255},
    };
    for (const auto& n : norms) {
        EXPECT_EQ(zu_drawmode_normpixel(n.in), n.pixel) << n.in;
        EXPECT_EQ(zu_drawmode_normblit(n.in), n.blit) << n.in;
    }
    // Full colour modulators turn an odd mode into the even one below it; 255 and 256 both count
    // as full, and a single 254 prevents it. The first modulator is alpha, which matters here only
    // to mode 11. A result of -1 means nothing to draw: mode 3 with zero colour modulators adds
    // nothing, and mode 11 with zero alpha has no weight.
    struct Red { int32_t mode; zu_tdrawcolor m; int32_t out; } reds[] = {
        {1, {0, 255, 255, 255}, 0}, {1, {0, 255, 254, 255}, 1}, {3, {255, 0, 0, 0}, -1}, {3, {0, 255, 255, 255}, 2},
        {3, {0, 0, 0, 1}, 3},      {5, {0, 256, 256, 256}, 4}, {7, {0, 255, 255, 255}, 6}, {9, {0, 255, 255, 255}, 8},
        {9, {0, 100, 255, 255}, 9}, {11, {0, 255, 255, 255}, -1}, {11, {1, 255, 255, 255}, 10}, {11, {1, 5, 255, 255}, 11},
        {0, {0, 0, 0, 0}, 0},      {10, {0, 0, 0, 0}, 10},
    };
    for (const auto& r : reds) EXPECT_EQ(zu_drawmode_reduce(r.mode, r.m), r.out) << r.mode;
}

// Colour s = (200, 100, 150, 255) over destination d = (100, 200, 50, 0) with
// modulators (128, 64, 192, 255), in the three variants of the arithmetic:
// the pixel primitive (255 acts as 256), the box (same modulators, mode 7
// rounds the modulated colour first, modes 8/9 write alpha 255) and the blit
// (255 acts as 255, so blue modulates to 254).
TEST_F(BitmapDraw, TwelveModesPixelExactInEachVariant)
{
    const Argb s{200, 100, 150, 255}, d{100, 200, 50, 0};
    // Mode 1 gives green 150 * 192 >> 8 = 112 and alpha 200 * 128 >> 8 = 100; mode 3 adds those to
    // the destination up to 255 and mode 5 subtracts them down to 0. Mode 6 is s * d >> 7, so
    // alpha is 200 * 100 >> 7 = 156. Mode 10 weighs by the modulated alpha 100, so red is (100 *
    // 100 + 200 * 156) >> 8 = 160. The blit's 254 is 255 * 255 >> 8.
    struct Case { int32_t mode; Argb pixel, box, blit; } cases[] = {
        {0, {200, 100, 150, 255}, {200, 100, 150, 255}, {200, 100, 150, 255}},
        {1, {100, 25, 112, 255}, {100, 25, 112, 255}, {100, 25, 112, 254}},
        {2, {255, 255, 200, 255}, {255, 255, 200, 255}, {255, 255, 200, 255}},
        {3, {200, 225, 162, 255}, {200, 225, 162, 255}, {200, 225, 162, 254}},
        {4, {0, 100, 0, 0}, {0, 100, 0, 0}, {0, 100, 0, 0}},
        {5, {0, 175, 0, 0}, {0, 175, 0, 0}, {0, 175, 0, 0}},
        {6, {156, 156, 58, 0}, {156, 156, 58, 0}, {156, 156, 58, 0}},
        {7, {78, 39, 43, 0}, {78, 39, 43, 0}, {78, 39, 43, 0}},
        {8, {228, 100, 150, 255}, {255, 100, 150, 255}, {255, 100, 150, 255}},
        {9, {200, 25, 112, 255}, {255, 25, 112, 255}, {255, 25, 112, 254}},
        {10, {200, 160, 89, 99}, {200, 160, 89, 99}, {200, 160, 89, 99}},
        {11, {200, 131, 74, 99}, {200, 131, 74, 99}, {200, 131, 74, 99}},
    };
    zu_tbitmap* src = make(1, 1, 32);
    put(src, 0, 0, s);
    for (const auto& c : cases) {
        // A new bitmap for each mode keeps one result from becoming the next mode's destination.
        // Its three pixels take the pixel, box and blit results.
        zu_tbitmap* b = make(3, 1, 32);
        fill(b, d);
        zu_bitmap_drawpixel(b, 0, 0, s.a, s.r, s.g, s.b, c.mode, 128, 64, 192, 255);
        zu_bitmap_drawbox(b, 1, 0, 1, 1, s.a, s.r, s.g, s.b, c.mode, 128, 64, 192, 255);
        zu_bitmap_drawbitmap(b, 2, 0, src, c.mode, 128, 64, 192, 255);
        EXPECT_EQ(get(b, 0, 0), c.pixel) << "pixel mode " << c.mode;
        EXPECT_EQ(get(b, 1, 0), c.box) << "box mode " << c.mode;
        EXPECT_EQ(get(b, 2, 0), c.blit) << "blit mode " << c.mode;
        // A line of coincident ends draws that pixel once, like the box.
        zu_tbitmap* l = make(1, 1, 32);
        fill(l, d);
        zu_bitmap_drawline(l, 0, 0, 0, 0, s.a, s.r, s.g, s.b, c.mode, 128, 64, 192, 255);
        EXPECT_EQ(get(l, 0, 0), c.box) << "line mode " << c.mode;
    }
    // Mode 7 rounding: (m s d) >> 15 in the pixel and the blit, ((s m) >> 8) d >> 7 in line and box.
    zu_tbitmap* b = make(2, 1, 32);
    fill(b, {255, 255, 255, 255});
    zu_bitmap_drawpixel(b, 0, 0, 255, 101, 255, 255, 7, 255, 101, 255, 255);
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 255, 101, 255, 255, 7, 255, 101, 255, 255);
    // With source and modulator 101 over 255, one shift at the end gives 101 * 101 * 255 >> 15 =
    // 79. Rounding early gives 101 * 101 >> 8 = 39, then 39 * 255 >> 7 = 77.
    EXPECT_EQ(get(b, 0, 0).r, 79);
    EXPECT_EQ(get(b, 1, 0).r, 77);
    // A mode outside 0..11: the pixel copies, the line and the box draw nothing.
    fill(b, d);
    // The modulators are zero, so getting the colour back intact also shows that this fallback
    // does not modulate.
    zu_bitmap_drawpixel(b, 0, 0, 1, 2, 3, 4, 12, 0, 0, 0, 0);
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 1, 2, 3, 4, -1, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0), (Argb{1, 2, 3, 4}));
    EXPECT_EQ(get(b, 1, 0), d);
}

TEST_F(BitmapDraw, PixelPrimitiveEdges)
{
    zu_tbitmap* b = make(2, 2, 12);
    // Each channel keeps its top four bits, with alpha in the highest nibble: 255, 255, 0, 16
    // become F, F, 0, 1.
    zu_bitmap_drawpixel(b, 0, 0, 255, 255, 0, 16, 0, 255, 255, 255, 255);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 0, 0), 0xFF01);
    // Column 2 is one past the edge. Without a bounds test it would land at index 2, which is
    // pixel (0, 1), one of the three checked below.
    zu_bitmap_drawpixel(b, 2, 0, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_bitmap_drawpixel(b, 0, -1, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 1, 0) | zu_bitmap_getrawpixel(b, 1, 1) | zu_bitmap_getrawpixel(b, 0, 1), 0);
    // Colours are clamped before the mode.
    zu_tbitmap* c = make(1, 1, 32);
    // Clamping has to come before storage: the low byte of 256 is 0, yet the expected green is
    // 255.
    zu_bitmap_drawpixel(c, 0, 0, 999, -4, 256, 7, 0, 0, 0, 0, 0);
    EXPECT_EQ(get(c, 0, 0), (Argb{255, 0, 255, 7}));
    zu_bitmap_drawpixel(nullptr, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0);
}

TEST_F(BitmapDraw, BinaryAndAlphaModes)
{
    zu_tbitmap* b = make(4, 1, 32);
    fill(b, {10, 20, 30, 40});
    // Source alpha is a switch with its threshold at 128: 127 leaves even the destination alpha
    // alone. At 128 the pixel primitive stores 10 + 100 = 110, destination alpha plus alpha
    // modulator, where the box stores 255.
    zu_bitmap_drawpixel(b, 0, 0, 127, 1, 2, 3, 8, 100, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0), (Argb{10, 20, 30, 40}));
    zu_bitmap_drawpixel(b, 0, 0, 128, 1, 2, 3, 8, 100, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0), (Argb{110, 1, 2, 3}));
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 127, 1, 2, 3, 8, 100, 255, 255, 255);
    EXPECT_EQ(get(b, 1, 0), (Argb{10, 20, 30, 40}));
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 128, 1, 2, 3, 8, 100, 255, 255, 255);
    EXPECT_EQ(get(b, 1, 0), (Argb{255, 1, 2, 3}));
    // Mode 10: full alpha and malpha replace the colour; alpha 0 keeps everything.
    zu_bitmap_drawpixel(b, 2, 0, 255, 200, 100, 0, 10, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 2, 0), (Argb{255, 200, 100, 0}));
    zu_bitmap_drawpixel(b, 3, 0, 0, 200, 100, 0, 10, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 3, 0), (Argb{10, 20, 30, 40}));
    // Mode 6 with 128 leaves the destination; 255 nearly doubles it, capped.
    fill(b, {10, 20, 200, 40});
    zu_bitmap_drawpixel(b, 0, 0, 128, 128, 128, 128, 6, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0), (Argb{10, 20, 200, 40}));
    // The product is shifted by 7, so 128 acts as one: 255 * 10 >> 7 = 19, and 255 * 200 >> 7 =
    // 398 is capped at 255.
    zu_bitmap_drawpixel(b, 1, 0, 255, 255, 255, 255, 6, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 1, 0), (Argb{19, 39, 255, 79}));
}

TEST_F(BitmapDraw, WriteMaskBindsOnlyThePixelPrimitive)
{
    zu_tbitmap* b = make(3, 1, 32);
    fill(b, {10, 20, 30, 40});
    // Mask 6 lets red and green through and holds back alpha and blue. It is global, not a
    // property of the bitmap, so it stays in force for the calls that follow.
    zu_bitmap_setglobalflag(6);
    zu_bitmap_drawpixel(b, 0, 0, 1, 2, 3, 4, 0, 255, 255, 255, 255);
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 1, 2, 3, 4, 0, 255, 255, 255, 255);
    zu_bitmap_drawline(b, 2, 0, 2, 0, 1, 2, 3, 4, 0, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0), (Argb{10, 2, 3, 40}));
    EXPECT_EQ(get(b, 1, 0), (Argb{1, 2, 3, 4}));
    EXPECT_EQ(get(b, 2, 0), (Argb{1, 2, 3, 4}));
}

TEST_F(BitmapDraw, LineStepsStopShortOfTheFarEnd)
{
    zu_tbitmap* b = make(12, 1, 32);
    // Additive mode with red 10 makes each pixel count its visits: 20 means drawn twice, 0 never.
    // The ten-pixel span gives two visits to the start, one each to columns 1 to 9 and none to
    // column 10.
    zu_bitmap_drawline(b, 0, 0, 10, 0, 0, 10, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_EQ(get(b, 0, 0).r, 20);
    for (int32_t x = 1; x <= 9; x++) EXPECT_EQ(get(b, x, 0).r, 10) << x;
    EXPECT_EQ(get(b, 10, 0).r, 0);

    // Clipped at top and bottom: rows 0..8, row 0 twice.
    zu_tbitmap* v = make(5, 10, 32);
    zu_bitmap_drawline(v, 3, -5, 3, 20, 0, 10, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_EQ(get(v, 3, 0).r, 20);
    for (int32_t y = 1; y <= 8; y++) EXPECT_EQ(get(v, 3, y).r, 10) << y;
    EXPECT_EQ(get(v, 3, 9).r, 0);
    // The same line given bottom end first.
    zu_tbitmap* w = make(5, 10, 32);
    // Comparing the whole picture shows that the end drawn twice and the end left out do not
    // depend on the order of the arguments.
    zu_bitmap_drawline(w, 3, 20, 3, -5, 0, 10, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_EQ(std::memcmp(v->picture, w->picture, static_cast<size_t>(v->size)), 0);

    // Entirely outside on each side, and through a corner diagonal that is clipped twice.
    zu_tbitmap* o = make(4, 4, 32);
    // One line beyond each side, in the order left, right, top, bottom, with coordinates that just
    // miss the 4 x 4 picture.
    const float outside[][4] = {{-5, 0, -1, 3}, {4.5f, 0, 9, 3}, {0, -9, 3, -1}, {0, 4, 3, 9}};
    for (const auto& l : outside) zu_bitmap_drawline(o, l[0], l[1], l[2], l[3], 255, 255, 255, 255, 0, 255, 255, 255, 255);
    for (int32_t i = 0; i < o->size; i++) ASSERT_EQ(o->picture[i], 0);
    // Clipping shortens this to (0, 0) to (3, 3), and the visits then follow the same pattern as
    // for an unclipped line.
    zu_bitmap_drawline(o, -2, -2, 10, 10, 255, 1, 1, 1, 2, 255, 255, 255, 255);
    EXPECT_EQ(get(o, 0, 0).r, 2);
    EXPECT_EQ(get(o, 2, 2).r, 1);
    EXPECT_EQ(get(o, 3, 3).r, 0);  // the far end after clipping is not reached
    EXPECT_EQ(get(o, 1, 0).r, 0);
    zu_bitmap_drawline(o, NAN, 0, 1e30f, -1e30f, 255, 1, 1, 1, 2, 255, 255, 255, 255);  // no hang, no stray write
}

TEST_F(BitmapDraw, BoxEdgesAndReductions)
{
    zu_tbitmap* b = make(8, 6, 32);
    // A negative width extends to the left of x and excludes x itself: 5 with -3 covers columns 2
    // to 4.
    zu_bitmap_drawbox(b, 5, 2, -3, 2, 255, 9, 0, 0, 0, 255, 255, 255, 255);
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 8; x++)
            EXPECT_EQ(get(b, x, y).r, (x >= 2 && x <= 4 && y >= 2 && y <= 3) ? 9 : 0) << x << "," << y;
    zu_tbitmap* z = make(4, 4, 32);
    zu_bitmap_drawbox(z, 1, 1, 0, 3, 255, 9, 9, 9, 0, 255, 255, 255, 255);
    for (int32_t i = 0; i < z->size; i++) ASSERT_EQ(z->picture[i], 0);
    zu_bitmap_drawbox(z, -10, -10, 1000, 1000, 255, 9, 9, 9, 0, 255, 255, 255, 255);
    for (int32_t i = 0; i < 16; i++) ASSERT_EQ(get(z, i % 4, i / 4), (Argb{255, 9, 9, 9}));

    // Modulators of 254 count as full: mode 1 draws the plain colour.
    zu_tbitmap* m = make(4, 1, 32);
    fill(m, {100, 0, 0, 0});
    // 254 normalises to 255, so mode 1 reduces to mode 0 and the alpha modulator 100 drops out
    // too. Alpha stays 200 instead of 200 * 100 >> 8 = 78.
    zu_bitmap_drawbox(m, 0, 0, 1, 1, 200, 200, 200, 200, 1, 100, 254, 254, 254);
    EXPECT_EQ(get(m, 0, 0), (Argb{200, 200, 200, 200}));
    // Mode 3 with zero modulators draws nothing; with full ones it adds unmodulated alpha.
    zu_bitmap_drawbox(m, 1, 0, 1, 1, 100, 10, 10, 10, 3, 128, 0, 0, 0);
    EXPECT_EQ(get(m, 1, 0), (Argb{100, 0, 0, 0}));
    // Reduced to mode 2, the box adds the source alpha whole: 100 + 100 = 200, not 100 + 50.
    zu_bitmap_drawbox(m, 1, 0, 1, 1, 100, 10, 10, 10, 3, 128, 255, 255, 255);
    EXPECT_EQ(get(m, 1, 0), (Argb{200, 10, 10, 10}));
    // Mode 11 with malpha 0 draws nothing.
    zu_bitmap_drawbox(m, 2, 0, 1, 1, 255, 10, 10, 10, 11, 0, 100, 100, 100);
    EXPECT_EQ(get(m, 2, 0), (Argb{100, 0, 0, 0}));
}

TEST_F(BitmapDraw, AdditiveAlphaSaturatesAtEveryDepth)
{
    for (int32_t depth : {12, 15, 32}) {
        zu_tbitmap* b = make(3, 1, depth);
        fill(b, {200, 0, 0, 0});
        // Blue at 128 keeps mode 3 from reducing to mode 2, so the modulated path is what
        // saturates: 200 + 200 is capped at 255.
        zu_bitmap_drawpixel(b, 0, 0, 200, 0, 0, 0, 3, 255, 255, 255, 128);
        zu_bitmap_drawbox(b, 1, 0, 1, 1, 200, 0, 0, 0, 3, 255, 255, 255, 128);
        zu_bitmap_drawline(b, 2, 0, 2, 0, 200, 0, 0, 0, 3, 255, 255, 255, 128);
        const int32_t full = depth == 12 ? 240 : 255;  // a full 12-bit nibble reads as 240
        for (int32_t x = 0; x < 3; x++) EXPECT_EQ(get(b, x, 0).a, full) << depth << " " << x;
    }
}

TEST_F(BitmapDraw, PalettedTargetsStoreTheNearestEntry)
{
    zu_tbitmap* b = make(3, 1, 8);
    zu_bitmap_setpalette(b, 4, 0, 50, 60, 70);
    zu_bitmap_setpalette(b, 9, 0, 50, 60, 70);
    // Entries 4 and 9 hold the same colour, and adding black does not change it. The index still
    // moves from 9 to 4, because the result is looked up again and the lower of two equal entries
    // wins.
    for (int32_t x = 0; x < 3; x++) b->picture[x] = 9;
    zu_bitmap_drawpixel(b, 0, 0, 0, 0, 0, 0, 2, 255, 255, 255, 255);
    zu_bitmap_drawbox(b, 1, 0, 1, 1, 0, 0, 0, 0, 2, 255, 255, 255, 255);
    zu_bitmap_drawline(b, 2, 0, 2, 0, 0, 0, 0, 0, 2, 255, 255, 255, 255);
    EXPECT_EQ(b->picture[0], 4);
    EXPECT_EQ(b->picture[1], 4);
    EXPECT_EQ(b->picture[2], 4);
}
