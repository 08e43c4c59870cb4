#include <cstring>
#include <string>
#include <vector>

#include "winbox_testutil.h"
#include "zu_bitmap.h"
#include "zu_winboxfont.h"

namespace {

using Mask = std::vector<std::string>;

class WinboxFontTest : public WinboxTest {
protected:
    // What printing the text leaves in the rectangle, on a black screen.
    static Mask printed(const char* text, int32_t font, int32_t w, int32_t h, int32_t color = 0xFFFF)
    {
        fill(0);
        zu_winbox_printfont(text, 2, 2, font, color);
        return mask(2, 2, w, h);
    }
};

// A font picture of 8 x 12 cells, 16 per row, with the given inked columns
// for some characters (all rows of the cell).
zu_tbitmap* testfont(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& ink, int32_t rows = 6)
{
    zu_tbitmap* b = zu_bitmap_create("testfont", 128, 12 * rows, 8);
    zu_bitmap_setpalette(b, 0, 0, 0, 0, 0);
    zu_bitmap_setpalette(b, 1, 255, 255, 255, 255);
    for (const auto& [ch, columns] : ink)
        for (int32_t c : columns)
            for (int32_t y = 0; y < 12; y++)
                zu_bitmap_setrawpixel(b, ((ch - 32) % 16) * 8 + c, ((ch - 32) / 16) * 12 + y, 1);
    return b;
}

TEST_F(WinboxFontTest, EachFontPrintsItsGlyphPixelExact)
{
    struct C {
        int32_t font;
        const char* text;
        Mask want;
    };
    const C cases[] = {
        {0, "A", {".#..", "#.#.", "###.", "#.#.", "#.#.", "...."}},
        {1, "A", {"........", "..###...", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..", ".#...#..",
                  "........", "........", "........", "........"}},
        {2, "A", {"........", ".###....", "#...#...", "#...#...", "#####...", "#...#...", "#...#...", "#...#...",
                  "........", "........", "........", "........"}},
        {3, "A", {"........", "..####..", ".##..##.", ".##..##.", ".######.", ".##..##.", ".##..##.", ".##..##.",
                  "........", "........", "........", "........"}},
        // Descenders reach row 9 of the cell; a proportional glyph advances
        // by its width (p: 7, i: 5), a fixed one by the cell.
        {2, "pi", {"............", "........#...", "............", "####...##...", "#...#...#...", "#...#...#...",
                   "#...#...#...", "####...###..", "#...........", "#...........", "............",
                   "............"}},
        // The small font's lower case takes the capitals' shapes.
        {0, "ij", {"###...#.", ".#....#.", ".#....#.", ".#..#.#.", "###..#..", "........"}},
    };
    for (const C& c : cases) {
        const int32_t w = int32_t(c.want[0].size()), h = int32_t(c.want.size());
        EXPECT_EQ(printed(c.text, c.font, w, h), c.want) << "font " << c.font << " text " << c.text;
    }
}

TEST_F(WinboxFontTest, GlyphsTakeTheColourThroughTheAlphaBlend)
{
    // Mode 11 with the colour's channels as modulators: a glyph pixel of
    // white ink gets each channel scaled by the modulator once.
    fill(0);
    zu_winbox_printfont("I", 0, 0, 1, 0xFFFF);
    EXPECT_EQ(raw(3, 1), zu_test_rgb565(240, 248, 240));
    zu_winbox_printfont("I", 0, 0, 1, 0xF800);
    EXPECT_EQ(raw(3, 1), zu_test_rgb565(240, 0, 0));
    EXPECT_EQ(raw(0, 0), 0);  // the cell's clear pixels leave the screen alone
}

TEST_F(WinboxFontTest, OddCharactersPrintAsADot)
{
    const Mask dot = printed(".", 1, 8, 12);
    for (const char* text : {"\t", "\n", "\x01", "\x80", "\xff"}) EXPECT_EQ(printed(text, 1, 8, 12), dot);
    // Measured as '.', too.
    EXPECT_EQ(zu_winbox_getfonttextsize(2, "ab\n"),
              zu_winbox_getfontcellsize(2, 'a') + zu_winbox_getfontcellsize(2, 'b') + zu_winbox_getfontcellsize(2, '.'));
    EXPECT_EQ(zu_winbox_getfontcellsize(2, 200), zu_winbox_getfontcellsize(2, '.'));
    EXPECT_EQ(zu_winbox_getfonttextsize(2, ""), 0);
    EXPECT_EQ(zu_winbox_getfonttextsize(2, nullptr), 0);
    EXPECT_EQ(zu_winbox_getfonttextsize(9, "abc"), 0);
    // At most 512 characters are measured.
    const std::string long1(600, 'w');
    EXPECT_EQ(zu_winbox_getfonttextsize(1, long1.c_str()), 512 * 8);
}

TEST_F(WinboxFontTest, ProportionalWidthsComeFromTheRightmostInkedColumn)
{
    zu_tbitmap* b = testfont({{'i', {3, 4}}, {'W', {0, 7}}, {'!', {0}}});
    const int32_t f = zu_winbox_insertfont(b, 8, 12, 1);
    ASSERT_EQ(f, 4);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, 'i'), 7);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, ' '), 8);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, 'W'), 8);  // not 10
    EXPECT_EQ(zu_winbox_getfontcellsize(f, '!'), 3);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, 10), zu_winbox_getfontcellsize(f, '.'));
    EXPECT_EQ(zu_winbox_getfontentry(f)->widths[10], 0);
    // Another type keeps an all-zero table; a null bitmap registers nothing.
    EXPECT_EQ(zu_winbox_insertfont(testfont({}), 8, 12, 7), 5);
    EXPECT_EQ(zu_winbox_getfontcellsize(5, 'A'), 0);
    EXPECT_EQ(zu_winbox_insertfont(nullptr, 8, 12, 0), -1);
    EXPECT_EQ(zu_winbox_getfontcount(), 6);
}

TEST_F(WinboxFontTest, ReplacingAFontKeepsItsTypeOrFreesTheNewBitmap)
{
    const int32_t f = zu_winbox_insertfont(testfont({{'i', {3, 4}}}), 8, 12, 1);
    // Another type, or a bad index: the given bitmap is freed (the sanitizer
    // would report it lost otherwise) and the font stays.
    zu_winbox_replacefont(testfont({}), 8, 12, f, 0);
    zu_winbox_replacefont(testfont({}), 8, 12, 99, 1);
    zu_winbox_replacefont(nullptr, 8, 12, f, 1);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, 'i'), 7);
    zu_tbitmap* wide = testfont({{'i', {1}}});
    zu_bitmap_setname(wide, "wider");
    zu_winbox_replacefont(wide, 8, 12, f, 1);
    EXPECT_EQ(zu_winbox_getfontcellsize(f, 'i'), 4);
    EXPECT_EQ(zu_winbox_getnamedfont("WIDER"), f);
    EXPECT_EQ(zu_winbox_getnamedfont("testfont"), -1);
}

TEST_F(WinboxFontTest, AGlyphOutsideTheFontPicturePrintsNothing)
{
    // A picture of two cell rows holds the characters 32 to 63 only.
    const int32_t f = zu_winbox_insertfont(testfont({{'0', {2}}, {'a', {2}}}, 2), 8, 12, 0);
    EXPECT_EQ(printed("a", f, 8, 12), Mask(12, "........"));
    EXPECT_EQ(printed("a0", f, 16, 12), Mask(12, "..........#....."));
}

TEST_F(WinboxFontTest, PrintingClipsAtTheScreenEdges)
{
    const Mask whole = printed("W", 1, 8, 12);
    struct C {
        int32_t x, y;
    };
    for (const C c : {C{-3, -4}, C{W - 5, H - 6}, C{-100000, 5}, C{W + 3, 0}, C{2147483640, 2147483640}}) {
        fill(0);
        zu_winbox_printfont("WW", c.x, c.y, 1, 0xFFFF);
        for (int32_t y = 0; y < H; y++)
            for (int32_t x = 0; x < W; x++) {
                const int64_t gx = int64_t(x) - c.x, gy = int64_t(y) - c.y;
                const bool ink = gx >= 0 && gx < 8 && gy >= 0 && gy < 12 && whole[size_t(gy)][size_t(gx)] == '#';
                const bool ink2 = gx >= 8 && gx < 16 && gy >= 0 && gy < 12 && whole[size_t(gy)][size_t(gx - 8)] == '#';
                ASSERT_EQ(raw(x, y) != 0, ink || ink2) << x << "," << y << " from " << c.x << "," << c.y;
            }
    }
}

TEST_F(WinboxFontTest, MaskedPrintingShowsOneStarPerCharacter)
{
    fill(0);
    zu_winbox_printpasswordfont("abc", 2, 2, 1, 0xFFFF);
    EXPECT_EQ(mask(2, 2, 24, 12), printed("***", 1, 24, 12, 0xFFFF));
    // Syntax colours draw black: nothing shows on black.
    fill(0x8410);
    zu_winbox_printpasswordfont("ab", 0, 0, 1, -3);
    EXPECT_EQ(raw(3, 5), 0);
    fill(0);
    zu_winbox_printpasswordfont("ab", 0, 0, 7, 0xFFFF);
    zu_winbox_printfont("ab", 0, 0, -1, 0xFFFF);
    EXPECT_EQ(mask(0, 0, W, H), Mask(H, std::string(W, '.')));
}

TEST_F(WinboxFontTest, IconsAreCutFromTheSheet)
{
    zu_tbitmap* sheet = ptr_twinbox.skins[ZU_WINBOX_SKIN_ICONS];
    for (int32_t n : {0, 21, 59}) {
        zu_tbitmap* icon = zu_winbox_createicon(n);
        ASSERT_NE(icon, nullptr);
        EXPECT_STREQ(zu_bitmap_getname(icon), "Icon");
        EXPECT_EQ(zu_bitmap_getbitpixel(icon), 16);
        ASSERT_EQ(zu_bitmap_getsizex(icon), 24);
        const int32_t sx = (n % 20) * 24, sy = (n / 20) * 24;
        int32_t diff = 0;
        for (int32_t y = 0; y < 24; y++)
            for (int32_t x = 0; x < 24; x++) {
                int32_t r1, g1, b1, r2, g2, b2;
                zu_bitmap_getpixel(icon, x, y, nullptr, &r1, &g1, &b1);
                zu_bitmap_getpixel(sheet, sx + x, sy + y, nullptr, &r2, &g2, &b2);
                diff += (r1 != r2) + (g1 != g2) + (b1 != b2);
            }
        EXPECT_EQ(diff, 0) << "icon " << n;
        zu_bitmap_free(icon);
    }
    // A negative number gives a black icon.
    zu_tbitmap* none = zu_winbox_createicon(-1);
    ASSERT_NE(none, nullptr);
    int32_t r, g, b;
    zu_bitmap_getpixel(none, 12, 12, nullptr, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);
    zu_bitmap_free(none);
}

}  // namespace
