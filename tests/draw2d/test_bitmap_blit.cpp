#include <cstring>

#include "bitmap_testutil.h"
#include "zu_winboxfont.h"

using BitmapBlit = BitmapTest;

namespace {
// Source pixel (x, y) holds a colour that names it.
Argb tag(int32_t x, int32_t y) { return {255, 10 + x, 100 + y, 7}; }
const Argb kMarker{255, 1, 1, 1};
}  // namespace

TEST_F(BitmapBlit, BlockClipsAtEveryEdge)
{
    zu_tbitmap* src = make(5, 3, 32);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 5; x++) put(src, x, y, tag(x, y));
    // x, y, sx, sy, width, height into a 6 x 4 destination.
    const int32_t cases[][6] = {
        {0, 0, 0, 0, 5, 3},   {-2, 0, 0, 0, 5, 3},  {0, 0, -3, 0, 6, 3},  {4, 0, 0, 0, 5, 3},   {0, -2, 0, 0, 5, 3},
        {0, 3, 0, 0, 5, 3},   {1, 1, 2, 1, 9, 9},   {0, 0, 0, -2, 5, 3},  {-1, -1, -1, -1, 8, 8}, {0, 0, 5, 0, 3, 3},
        {0, 0, 0, 3, 3, 3},   {6, 0, 0, 0, 3, 3},   {0, 4, 0, 0, 3, 3},   {2, 1, 1, 1, -2, 2},  {-7, 0, 0, 0, 5, 3},
        {2, 2, -4, -4, 6, 6},
    };
    for (const auto& c : cases) {
        zu_tbitmap* d = make(6, 4, 32);
        fill(d, kMarker);
        zu_bitmap_drawbitmapblock(d, c[0], c[1], c[2], c[3], c[4], c[5], src, 0, 255, 255, 255, 255);
        for (int32_t y = 0; y < 4; y++)
            for (int32_t x = 0; x < 6; x++) {
                // The intersection of the destination rectangle with the source rectangle.
                const int32_t sx = x - c[0] + c[2], sy = y - c[1] + c[3];
                const bool drawn = x >= c[0] && x < c[0] + c[4] && y >= c[1] && y < c[1] + c[5] && sx >= 0 && sx < 5 &&
                                   sy >= 0 && sy < 3;
                EXPECT_EQ(get(d, x, y), drawn ? tag(sx, sy) : kMarker)
                    << "case " << c[0] << "," << c[1] << "," << c[2] << "," << c[3] << "," << c[4] << "," << c[5]
                    << " at " << x << "," << y;
            }
    }
    // The two worked examples.
    zu_tbitmap* d = make(6, 1, 32);
    zu_bitmap_drawbitmapblock(d, -2, 0, 0, 0, 5, 1, src, 0, 255, 255, 255, 255);
    for (int32_t x = 0; x < 3; x++) EXPECT_EQ(get(d, x, 0), tag(x + 2, 0));
    zu_tbitmap* e = make(6, 1, 32);
    zu_bitmap_drawbitmapblock(e, 0, 0, -3, 0, 6, 1, src, 0, 255, 255, 255, 255);
    for (int32_t x = 3; x < 6; x++) EXPECT_EQ(get(e, x, 0), tag(x - 3, 0));
    EXPECT_EQ(get(e, 2, 0), (Argb{0, 0, 0, 0}));
}

TEST_F(BitmapBlit, SourceReadingAndPerPixelRules)
{
    // A 12-bit alpha nibble above 8 reads with its low bits filled: 9 -> 159.
    zu_tbitmap* s12 = make(2, 1, 12);
    zu_bitmap_setrawpixel(s12, 0, 0, 0x9F00);
    zu_bitmap_setrawpixel(s12, 1, 0, 0x8F00);
    zu_tbitmap* d = make(2, 1, 32);
    zu_bitmap_drawbitmap(d, 0, 0, s12, 10, 255, 255, 255, 255);
    EXPECT_EQ(get(d, 0, 0), (Argb{158, 148, 0, 0}));  // t = 255 * 159 >> 8
    EXPECT_EQ(get(d, 1, 0), (Argb{127, 119, 0, 0}));  // t = 255 * 128 >> 8

    // Mode 8 skips alpha 127 and copies alpha 128 as opaque.
    zu_tbitmap* s = make(2, 1, 32);
    put(s, 0, 0, {127, 50, 50, 50});
    put(s, 1, 0, {128, 60, 60, 60});
    zu_tbitmap* d8 = make(2, 1, 32);
    fill(d8, {5, 5, 5, 5});
    zu_bitmap_drawbitmap(d8, 0, 0, s, 8, 255, 255, 255, 255);
    EXPECT_EQ(get(d8, 0, 0), (Argb{5, 5, 5, 5}));
    EXPECT_EQ(get(d8, 1, 0), (Argb{255, 60, 60, 60}));

    // Mode 10: nothing for malpha 0 or source alpha 0; full alpha stops one short.
    zu_tbitmap* sa = make(2, 1, 32);
    put(sa, 0, 0, {0, 200, 200, 200});
    put(sa, 1, 0, {255, 200, 200, 200});
    zu_tbitmap* da = make(2, 1, 32);
    zu_bitmap_drawbitmap(da, 0, 0, sa, 10, 0, 255, 255, 255);
    EXPECT_EQ(get(da, 1, 0), (Argb{0, 0, 0, 0}));
    zu_bitmap_drawbitmap(da, 0, 0, sa, 10, 255, 255, 255, 255);
    EXPECT_EQ(get(da, 0, 0), (Argb{0, 0, 0, 0}));
    EXPECT_EQ(get(da, 1, 0), (Argb{255, 199, 199, 199}));

    // Mode numbers outside 0..11 copy, and the blits ignore the write mask.
    zu_bitmap_setglobalflag(0);
    for (int32_t mode : {12, -1}) {
        zu_tbitmap* c = make(2, 1, 32);
        zu_bitmap_drawbitmap(c, 0, 0, s, mode, 0, 0, 0, 0);
        EXPECT_EQ(get(c, 0, 0), (Argb{127, 50, 50, 50})) << mode;
    }
}

TEST_F(BitmapBlit, ConvertsBetweenDepthsOnTheFly)
{
    zu_tbitmap* src = make(2, 1, 32);
    put(src, 0, 0, {0x9C, 0xDE, 0x6B, 0x35});
    put(src, 1, 0, {0xFF, 0x10, 0x20, 0x30});
    for (int32_t depth : {12, 15, 16, 24, 32}) {
        zu_tbitmap* d = make(2, 1, depth);
        zu_bitmap_drawbitmap(d, 0, 0, src, 0, 255, 255, 255, 255);
        zu_tbitmap* c = keep(zu_bitmap_copy(src));
        zu_bitmap_convert(c, depth);
        EXPECT_EQ(std::memcmp(d->picture, c->picture, static_cast<size_t>(d->size)), 0) << depth;
        // and back into 32 bits as the blits read it
        zu_tbitmap* back = make(2, 1, 32);
        zu_bitmap_drawbitmap(back, 0, 0, d, 0, 255, 255, 255, 255);
        EXPECT_EQ(get(back, 1, 0).r, get(d, 1, 0).r) << depth;
    }
    // Paletted into paletted goes through colours: a repeated colour takes the lower index.
    zu_tbitmap* p = make(1, 1, 8);
    zu_bitmap_setpalette(p, 4, 0, 50, 60, 70);
    zu_bitmap_setpalette(p, 9, 0, 50, 60, 70);
    p->picture[0] = 9;
    zu_tbitmap* q = keep(zu_bitmap_copy(p));
    q->picture[0] = 0;
    zu_bitmap_drawbitmap(q, 0, 0, p, 0, 255, 255, 255, 255);
    EXPECT_EQ(q->picture[0], 4);
}

TEST_F(BitmapBlit, ZoomSamplesInFixedPoint)
{
    zu_tbitmap* src = make(5, 4, 32);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 5; x++) put(src, x, y, tag(x, y));
    zu_tbitmap* up = make(8, 8, 32);
    zu_bitmap_drawbitmapzoom(up, 0, 0, 8, 8, 0, 0, 4, 4, src, 0, 255, 255, 255, 255);
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) ASSERT_EQ(get(up, x, y), tag(x / 2, y / 2)) << x << "," << y;
    zu_tbitmap* down = make(2, 2, 32);
    zu_bitmap_drawbitmapzoom(down, 0, 0, 2, 2, 0, 0, 4, 4, src, 0, 255, 255, 255, 255);
    EXPECT_EQ(get(down, 0, 0), tag(0, 0));
    EXPECT_EQ(get(down, 1, 1), tag(2, 2));
    // Left clipping skips ((3 * 1706) >> 12) = 1 source pixel: first column shows source column 2.
    zu_tbitmap* clip = make(9, 9, 32);
    zu_bitmap_drawbitmapzoom(clip, -3, 0, 12, 9, 1, 0, 5, 4, src, 0, 255, 255, 255, 255);
    EXPECT_EQ(get(clip, 0, 0), tag(2, 0));
    // Equal sizes are exactly the block, source clipping included.
    zu_tbitmap* a = make(6, 4, 32);
    zu_tbitmap* b = make(6, 4, 32);
    zu_bitmap_drawbitmapzoom(a, 1, -1, 5, 4, -2, 1, 5, 4, src, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmapblock(b, 1, -1, -2, 1, 5, 4, src, 0, 255, 255, 255, 255);
    EXPECT_EQ(std::memcmp(a->picture, b->picture, static_cast<size_t>(a->size)), 0);
    // Source rectangles reaching outside the source never read outside it.
    zu_tbitmap* o = make(7, 7, 32);
    zu_bitmap_drawbitmapzoom(o, 0, 0, 7, 7, -3, -2, 11, 9, src, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmapzoom(o, -50, -50, 100, 100, 2, 2, 40, 40, src, 2, 255, 255, 255, 255);
    zu_bitmap_drawbitmapzoom(o, 0, 0, 0, 7, 0, 0, 2, 2, src, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmapzoom(o, 0, 0, 3, 3, 0, 0, 2, 2, nullptr, 0, 255, 255, 255, 255);
}

TEST_F(BitmapBlit, RotozoomTurnsAboutTheCentre)
{
    zu_tbitmap* src = make(5, 5, 32);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 5; x++) put(src, x, y, tag(x, y));
    // Angle 0 is the zoom.
    zu_tbitmap* a = make(8, 8, 32);
    zu_tbitmap* b = make(8, 8, 32);
    zu_bitmap_drawbitmaprotozoom(a, 1, 1, 7, 6, 0, 0, 5, 5, 0, src, 0, 255, 255, 255, 255);
    zu_bitmap_drawbitmapzoom(b, 1, 1, 7, 6, 0, 0, 5, 5, src, 0, 255, 255, 255, 255);
    EXPECT_EQ(std::memcmp(a->picture, b->picture, static_cast<size_t>(a->size)), 0);
    // Half a turn: upside down and mirrored about the destination centre.
    zu_tbitmap* h = make(5, 5, 32);
    zu_bitmap_drawbitmaprotozoom(h, 0, 0, 5, 5, 0, 0, 5, 5, 4096, src, 0, 255, 255, 255, 255);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 5; x++) ASSERT_EQ(get(h, x, y), tag(4 - x, 4 - y)) << x << "," << y;
    // A quarter turn: destination (x, y) shows source (4 - y, x).
    zu_tbitmap* q = make(5, 5, 32);
    zu_bitmap_drawbitmaprotozoom(q, 0, 0, 5, 5, 0, 0, 5, 5, 2048, src, 0, 255, 255, 255, 255);
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 5; x++) ASSERT_EQ(get(q, x, y), tag(4 - y, x)) << x << "," << y;
    // Pixels of the box outside the turned rectangle keep their content, and
    // nothing outside the destination is written.
    zu_tbitmap* k = make(9, 9, 32);
    fill(k, kMarker);
    zu_bitmap_drawbitmaprotozoom(k, 2, 2, 5, 5, 0, 0, 5, 5, 1024, src, 0, 255, 255, 255, 255);
    EXPECT_EQ(get(k, 0, 0), kMarker);
    EXPECT_EQ(get(k, 4, 4), tag(2, 2));
    zu_bitmap_drawbitmaprotozoom(k, -20, -20, 60, 60, -4, -4, 90, 90, 777, src, 11, 255, 128, 255, 255);
}

TEST_F(BitmapBlit, BrushLineStampsAlongTheLine)
{
    zu_tbitmap* brush = make(3, 3, 32);
    fill(brush, {255, 1, 0, 0});
    zu_tbitmap* d = make(10, 10, 32);
    zu_bitmap_drawbitmapline(d, 5, 5, 5, 5, brush, 2, 255, 255, 255, 255);
    int32_t sum = 0;
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 10; x++) {
            const int32_t r = get(d, x, y).r;
            sum += r;
            if (x >= 4 && x <= 6 && y >= 4 && y <= 6) {
                EXPECT_EQ(r, 1);
            }
        }
    EXPECT_EQ(sum, 9);
    // An 8 x 3 brush: stamps one pixel of length apart, count = L + 1 (L = 10 here).
    zu_tbitmap* wide = make(8, 3, 32);
    fill(wide, {255, 1, 0, 0});
    zu_tbitmap* e = make(40, 3, 32);
    zu_bitmap_drawbitmapline(e, 10, 1, 20, 1, wide, 2, 255, 255, 255, 255);
    sum = 0;
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 40; x++) sum += get(e, x, y).r;
    EXPECT_EQ(sum, 11 * 24);
    zu_bitmap_drawbitmapline(e, 10, 1, 20, 1, nullptr, 2, 255, 255, 255, 255);
    zu_bitmap_drawbitmapline(e, -100, -100, -50, -60, wide, 2, 255, 255, 255, 255);
}

TEST_F(BitmapBlit, TextPrintsOneLineFromTheFontTable)
{
    // Glyph picture: 2 x 2 cells, 16 per row; cell k is filled with entry k + 1.
    zu_tbitmap* glyphs = zu_bitmap_create("font", 32, 12, 8);
    for (int32_t k = 0; k < 96; k++) {
        zu_bitmap_setpalette(glyphs, k + 1, 255, k + 1, 0, 0);
        for (int32_t j = 0; j < 4; j++)
            glyphs->picture[((k / 16) * 2 + j / 2) * 32 + (k % 16) * 2 + j % 2] = static_cast<uint8_t>(k + 1);
    }
    ASSERT_EQ(zu_winbox_insertfont(glyphs, 2, 2, 0), 0);
    zu_tbitmap* d = make(10, 3, 32);
    zu_bitmap_drawtext(d, 1, 1, "A\nB\x80", 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(get(d, 1, 1).r, 'A' - 32 + 1);
    EXPECT_EQ(get(d, 3, 2).r, '.' - 32 + 1);
    EXPECT_EQ(get(d, 5, 1).r, 'B' - 32 + 1);
    EXPECT_EQ(get(d, 7, 1).r, '.' - 32 + 1);
    EXPECT_EQ(get(d, 0, 1).r, 0);
    EXPECT_EQ(get(d, 1, 0).r, 0);
    // A font number equal to the count prints nothing.
    zu_tbitmap* e = make(10, 3, 32);
    zu_bitmap_drawtext(e, 0, 0, "AB", 1, 0, 255, 255, 255, 255);
    zu_bitmap_drawtext(e, 0, 0, "AB", -1, 0, 255, 255, 255, 255);
    for (int32_t i = 0; i < e->size; i++) ASSERT_EQ(e->picture[i], 0);
}

TEST_F(BitmapBlit, ProportionalFontWidths)
{
    zu_tbitmap* glyphs = zu_bitmap_create("font", 8 * 16, 6 * 6, 8);
    zu_bitmap_setpalette(glyphs, 1, 255, 255, 255, 255);
    // 'A' (cell 33) uses columns 0..2; the space stays empty.
    const int32_t cx = (33 % 16) * 8, cy = (33 / 16) * 6;
    for (int32_t x = 0; x < 3; x++) glyphs->picture[(cy + 2) * 128 + cx + x] = 1;
    ASSERT_EQ(zu_winbox_insertfont(glyphs, 8, 6, 1), 0);
    EXPECT_EQ(zu_winbox_getfontentry(0)->widths['A'], 5);
    EXPECT_EQ(zu_winbox_getfontentry(0)->widths[' '], 8);
    EXPECT_EQ(zu_winbox_getfontentry(0)->widths[10], 0);
    EXPECT_EQ(zu_winbox_getfontsizey(0), 6);
    EXPECT_EQ(zu_winbox_getfontsizex(1), 0);
    EXPECT_EQ(zu_winbox_insertfont(nullptr, 8, 6, 0), -1);
}
