// Printing, measuring and wrapping text: sizes, line counts, glyph quads of
// material fonts, bitmap fonts on the screen, into bitmaps and as points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "font_testutil.h"
#include "test_screen_util.h"
#include "zu_eng3d.h"
#include "zu_renderimports.h"
#include "zu_testrecord3d.h"

namespace {

auto full = [](int32_t, int32_t) { return 255; };

class FontPrint : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        zu_font_install();
    }
    // The renderer on a 256 x 256 screen, then a fixed material font of
    // 16 x 16 texel cells printed 8 x 12 units.
    static zu_tfont* quadfont(int32_t type = 2)
    {
        zu_test_fontrenderer();
        return zu_test_newquadfont(type, 32, 96, 16, 16, 16, 8.0f, 12.0f);
    }
    // The quads one print of the text gave.
    static std::vector<zu_ttestquad> print(zu_tfont* f, const char* text, float x, float y, int32_t alpha = 255,
                                           int32_t red = 255, int32_t green = 255, int32_t blue = 255)
    {
        return zu_test_printquads(f, [&] { zu_font_strprint(f, text, x, y, alpha, red, green, blue); });
    }
    static std::vector<zu_ttestquad> printwrap(zu_tfont* f, const char* text, float x, float y, int32_t width,
                                               int32_t alignment)
    {
        return zu_test_printquads(
            f, [&] { zu_font_strprintwrap(f, text, x, y, 255, 255, 255, 255, width, alignment); });
    }
};

// --- measuring ---

TEST_F(FontPrint, TextSizes)
{
    zu_tfont* f = bitmapfont(0, full);
    zu_font_setspacesizex(f, 4);
    zu_font_setsymbolspacing(f, 1);
    const std::string longtext(600, 'a');
    const struct {
        const char* text;
        int32_t size;
    } cases[] = {
        {"ab d", 9 + 9 + 5 + 9},  // symbol spacing after the last character too
        {"", 0},
        {"\x10", 5},              // below the first character: a space
        {"\xF0z", 5 + 9},         // above the last one, read unsigned
        {longtext.c_str(), 512 * 9},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_font_strgettextsize(f, c.text), c.size) << c.text;
    EXPECT_EQ(zu_font_unicodegettextsize(f, u"ab d"), 32);
    EXPECT_EQ(zu_font_strgettextsize(nullptr, "ab"), 0);
    EXPECT_EQ(zu_font_strgettextsize(f, nullptr), 0);

    // Proportional glyphs advance by their measured width.
    zu_tfont* p = bitmapfont(1, [](int32_t x, int32_t) { return x % 8 < 3 ? 255 : 0; });
    EXPECT_EQ(zu_font_strgettextsize(p, "ab a"), 3 + 3 + 4 + 3);
}

// Characters outside the font's range come from its linked fonts, the last
// linked first; a space always belongs to the font itself.
TEST_F(FontPrint, LinkedFontsSupplyMissingCharacters)
{
    zu_tfont* base = bitmapfont(0, full);
    zu_tfont* first = bitmapfont(0, full, 256, 32, 10);
    zu_tfont* last = bitmapfont(0, full, 270, 32, 12);
    zu_font_linkfont(base, first);
    zu_font_linkfont(base, last);
    const struct {
        const char16_t* text;
        int32_t size;
    } cases[] = {
        {u"\u0100", 10},       // only the first holds 256
        {u"\u0110", 12},       // both hold 272: the last linked wins
        {u"\u0140", 8},        // nobody holds 320: the base's space width
        {u"A \u0110", 8 + 8 + 12},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_font_unicodegettextsize(base, c.text), c.size);
}

TEST_F(FontPrint, WrappedLineCounts)
{
    zu_tfont* f = bitmapfont(0, full);  // cells and spaces of 8 pixels
    const std::string longword(600, 'w');
    const std::string cutseparator = std::string(520, 'a') + "\\b";
    const struct {
        const char* what;
        const char* text;
        int32_t width, lines;
    } cases[] = {
        {"empty", "", 0, 0},
        {"a separator", "A\\B", 0, 2},
        {"two separators: an empty line", "A\\\\B", 0, 3},
        {"a word wider than the limit", "ABCDEFGHIJ", 16, 1},
        {"a word that does not fit starts a line", "aa bb cc", 48, 2},
        {"a negative width breaks before every word", "aa bb cc", -1, 3},
        {"a separator after words that fit", "aaaa bbbb\\cccc", 72, 2},
        {"a separator whose word no longer fits", "aaaa bbbb\\c", 64, 3},
        {"a word longer than the buffers", longword.c_str(), 0, 1},
        {"at most 512 characters are read", cutseparator.c_str(), 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_font_strgetwrapnbline(f, c.text, c.width), c.lines) << c.what;
    EXPECT_EQ(zu_font_unicodegetwrapnbline(f, u"aa bb cc", 48), 2);
    // Words are measured with the linked fonts: three 16-pixel characters do
    // not fit after "a " in 40 pixels, three missing ones (spaces) would.
    EXPECT_EQ(zu_font_unicodegetwrapnbline(f, u"a \u0100\u0100\u0100", 40), 1);
    zu_font_linkfont(f, bitmapfont(0, full, 256, 16, 16));
    EXPECT_EQ(zu_font_unicodegetwrapnbline(f, u"a \u0100\u0100\u0100", 40), 2);
    zu_font_setseparator(f, '|');
    EXPECT_EQ(zu_font_strgetwrapnbline(f, "a|b", 0), 2);
    EXPECT_EQ(zu_font_strgetwrapnbline(f, "a\\b", 0), 1);
    EXPECT_EQ(zu_font_strgetwrapnbline(nullptr, "a", 0), 0);
}

// --- material fonts: quads through the renderer ---

TEST_F(FontPrint, QuadGlyphsCornersAndTexels)
{
    zu_tfont* f = quadfont();
    zu_font_setdepth(50.0f);
    zu_font_setitalicoffset(3.0f);
    zu_font_setsymbolspacing(f, 4);
    const std::vector<zu_ttestquad> q = print(f, "A B", 10.0f, 20.0f, 200, 1, 2, 3);
    ASSERT_EQ(q.size(), 2u);
    // 'A' is glyph 33: column 1, row 2 of the sheet.
    const zu_ttestquad& a = q[0];
    EXPECT_EQ(a.mode, 25);
    EXPECT_EQ(a.material, 0);
    EXPECT_EQ(a.alpha, 200);
    // The vertices are white: the colour comes back as the shader's.
    EXPECT_EQ(a.red, 1);
    EXPECT_EQ(a.green, 2);
    EXPECT_EQ(a.blue, 3);
    const float x[4] = {10.0f, 18.0f, 21.0f, 13.0f}, y[4] = {20.0f, 20.0f, 32.0f, 32.0f};
    // The texture from the cell's top-left texel edge to the far edges of
    // its last column and row.
    const float u[4] = {16.0f, 32.0f, 32.0f, 16.0f}, v[4] = {32.0f, 32.0f, 48.0f, 48.0f};
    for (int32_t k = 0; k < 4; k++) {
        EXPECT_FLOAT_EQ(a.x[k], x[k]) << k;
        EXPECT_FLOAT_EQ(a.y[k], y[k]) << k;
        EXPECT_FLOAT_EQ(a.z[k], 50.0f) << k;
        EXPECT_FLOAT_EQ(a.u[k], u[k]) << k;
        EXPECT_FLOAT_EQ(a.v[k], v[k]) << k;
    }
    // The pen: 8 units and 2 for the symbol spacing, then the space (16 + 4
    // pixels, 10 units).
    EXPECT_EQ(q[1].ch, u'B');
    EXPECT_FLOAT_EQ(q[1].x[0], 10.0f + 10.0f + 10.0f);
    // The polygons are screen polygons.
    EXPECT_EQ(ptr_trenderdirect.type, ZU_RENDER_SCREEN);
}

// The game's road (camera-space back end) gets the same glyph quads as
// screen polygons turned to camera space: z (x - 128) x factor x W / 256 on
// a 256 x 256 screen, the depth as it is, the texels and the shader as on
// the screen-space road; centred wrapped text moves the same way.
TEST_F(FontPrint, QuadGlyphsOnBothRoads)
{
    const auto printall = [](zu_tfont* f) {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        zu_font_strprint(f, "A B", 10.0f, 20.0f, 200, 1, 2, 3);
        zu_font_strprintwrap(f, "AB", 100.0f, 60.0f, 255, 255, 255, 255, 0, 1);
        zu_eng3d_end3d();
    };
    const auto prepare = [](int32_t flags) {
        zu_test_resetall();
        zu_font_install();
        zu_testrecord3d_setup(256, 256, flags, 2048);
        zu_tfont* f = zu_test_newquadfont(2, 32, 96, 16, 16, 16, 8.0f, 12.0f);
        zu_font_setdepth(50.0f);
        zu_font_setitalicoffset(3.0f);
        zu_font_setsymbolspacing(f, 4);
        return f;
    };
    zu_tfont* f = prepare(0x751 & ~0x40);
    printall(f);
    const std::vector<zu_ttestquad> screen = zu_test_quads(f);
    zu_test_unloadquadfont();
    ASSERT_EQ(screen.size(), 4u);

    f = prepare(0x751);
    printall(f);
    std::vector<zu_trecord3dpoly> polys = zu_testrecord3d_polygons();
    std::reverse(polys.begin(), polys.end());
    ASSERT_EQ(polys.size(), screen.size());
    for (size_t i = 0; i < polys.size(); ++i) {
        SCOPED_TRACE(i);
        const zu_trecord3dpoly& p = polys[i];
        const zu_ttestquad& q = screen[i];
        EXPECT_EQ(p.mode, 25);
        EXPECT_EQ(p.alpha, q.alpha);
        EXPECT_EQ(p.material, ptr_teng3d.material);  // the first of the loaded array
        ASSERT_EQ(p.v.size(), 4u);
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(p.v[k][0], 50.0f * (q.x[k] - 128.0f) / 128.0f) << k;
            EXPECT_FLOAT_EQ(p.v[k][1], 50.0f * (q.y[k] - 128.0f) / 128.0f) << k;
            EXPECT_FLOAT_EQ(p.v[k][2], 50.0f) << k;
            EXPECT_FLOAT_EQ(p.v[k][6], q.u[k]) << k;
            EXPECT_FLOAT_EQ(p.v[k][7], q.v[k]) << k;
        }
    }
    // The italic offset: the bottom edge sits 3 units right of the top one.
    EXPECT_FLOAT_EQ(screen[0].x[0] - screen[0].x[3], -3.0f);
    // Centred: the wrapped line starts half its printed width left of x (two
    // glyphs of 16 + 4 pixels, half scale).
    EXPECT_FLOAT_EQ(screen[2].x[0], 100.0f - 40.0f / 4.0f);
    zu_test_unloadquadfont();
}

TEST_F(FontPrint, ProportionalQuadsAdvanceByTheirGlyph)
{
    // Glyphs inked over their first 5 texels: start 0, width 5 + 1.
    zu_tbitmap* tex = fontsheet(256, 256, [](int32_t x, int32_t) { return x % 16 < 5 ? 255 : 0; }, "prop");
    zu_test_fontrenderer();
    zu_tfont* f = zu_test_newquadfont(3, 32, 96, 16, 16, 16, 8.0f, 8.0f, tex);
    ASSERT_NE(f, nullptr);
    const std::vector<zu_ttestquad> q = print(f, "AA", 0.0f, 0.0f);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0].x[1], 3.0f);  // 6 texels of 16 cover 3 of 8 units
    EXPECT_FLOAT_EQ(q[0].u[1], 16.0f + 6.0f);  // the far edge of the glyph's 6 texels
    EXPECT_FLOAT_EQ(q[1].x[0], 3.0f);
}

TEST_F(FontPrint, WrappedQuadTextIsAligned)
{
    zu_tfont* f = quadfont();  // cells of 16 texels printed 8 units: half scale
    // Centred: moved left by half the printed width, a quarter of the pixel width.
    EXPECT_FLOAT_EQ(printwrap(f, "AB", 100.0f, 0.0f, 0, 1).at(0).x[0], 100.0f - 32.0f / 4.0f);
    EXPECT_FLOAT_EQ(printwrap(f, "AB", 100.0f, 0.0f, 0, 2).at(1).x[1], 100.0f);  // right: ends at x
    // Lines are a line height apart: 16 pixels of 16 cover 12 units.
    const std::vector<zu_ttestquad> q = printwrap(f, "A\\B", 0.0f, 5.0f, 0, 0);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[1].x[0], 0.0f);
    EXPECT_FLOAT_EQ(q[1].y[0], 17.0f);
    EXPECT_EQ(zu_test_quadtext(f), u"A\nB");
}

// Justified lines widen their spaces to fill the limit, never narrowing
// them; a line ended by a separator and the last line are left as they are.
TEST_F(FontPrint, JustifiedLines)
{
    zu_test_fontrenderer();
    zu_tfont* f = zu_test_newquadfont(2, 32, 96, 8, 8, 16, 8.0f, 8.0f);  // one unit per pixel
    const struct {
        const char* text;
        int32_t width;
        std::vector<float> starts;  // x of each word's first glyph, line by line
    } cases[] = {
        {"aaaa bbbb cccc", 100, {0.0f, 60.0f, 0.0f}},     // one space of (100 - 72) / 1
        {"aaaa bbbb\\cccc", 100, {0.0f, 40.0f, 0.0f}},   // ended by the separator
        {"aa bb cc dddd", 75, {0.0f, 24.0f, 48.0f, 0.0f}}, // (75 - 64) / 2 is below 8: kept
        {"aaaa bbbb", 100, {0.0f, 40.0f}},                // the last line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<float> starts;
        float last = -100.0f, lasty = -1.0f;
        for (const zu_ttestquad& q : printwrap(f, c.text, 0.0f, 0.0f, c.width, 3)) {
            if (q.x[0] != last + 8.0f || q.y[0] != lasty) starts.push_back(q.x[0]);
            last = q.x[0];
            lasty = q.y[0];
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(zu_font_getspacesizex(f), 8);  // restored
    }
}

TEST_F(FontPrint, EffectTableOverridesPerCharacter)
{
    zu_tfont* f = quadfont();
    zu_font_seteffecttablesize(2);
    zu_font_seteffecttablecell(0, 1.0f, 10, 20, 30, 40, 2.0f);
    zu_font_seteffecttablecell(1, 5.0f, 50, 60, 70, 80, 4.0f);
    zu_font_enableeffecttable();
    for (int32_t call = 0; call < 2; call++) {  // the counter starts again with every call
        const std::vector<zu_ttestquad> q = print(f, "A CD", 0.0f, 0.0f);
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[0].alpha, 10);
        EXPECT_FLOAT_EQ(q[0].y[0], 1.0f);
        EXPECT_FLOAT_EQ(q[0].x[3] - q[0].x[0], 2.0f);
        for (int32_t k = 1; k < 3; k++) {  // the space used cell 1; later characters keep it
            EXPECT_EQ(q[size_t(k)].alpha, 50);
            EXPECT_EQ(q[size_t(k)].blue, 80);
            EXPECT_FLOAT_EQ(q[size_t(k)].y[0], 5.0f);
            EXPECT_FLOAT_EQ(q[size_t(k)].x[3] - q[size_t(k)].x[0], 4.0f);
        }
    }
    // Each wrapped line is a print of its own: the table starts again.
    const std::vector<zu_ttestquad> w = printwrap(f, "AB\\CD", 0.0f, 0.0f, 0, 0);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[1].alpha, 50);
    EXPECT_EQ(w[2].alpha, 10);
    zu_font_disableeffecttable();
    EXPECT_EQ(print(f, "A", 0.0f, 0.0f, 7).at(0).alpha, 7);
}

// --- bitmap fonts ---

// Glyph 'A' (33) has a pattern of alphas; 'B' (34) is opaque.
int32_t pattern(int32_t x, int32_t y)
{
    const int32_t g = (y / 8) * 16 + x / 8, cx = x % 8, cy = y % 8;
    if (g == 33) return cx == cy ? 255 : (cx + cy) % 3 == 0 ? 127 : (cx >= 5 ? 200 : 0);
    return 255;
}

// Types 0 and 1 draw the glyph's source rectangle at the truncated pen in
// draw mode 11: the same pixels as the blitter gives for that rectangle.
TEST_F(FontPrint, BitmapFontsIntoABitmap)
{
    for (int32_t type : {0, 1}) {
        SCOPED_TRACE(type);
        zu_tfont* f = bitmapfont(type, pattern);
        zu_tbitmap* target = make(40, 20, 32);
        zu_tbitmap* expect = make(40, 20, 32);
        fill(target, {255, 10, 20, 30});
        fill(expect, {255, 10, 20, 30});
        zu_font_settarget(target);
        zu_font_setsymbolspacing(f, 1);
        zu_font_strprint(f, "AB A", 3.7f, 2.2f, 255, 200, 100, 50);
        zu_tbitmap* glyphs = zu_font_getbitmap(f);
        const int32_t startA = zu_font_getproportionnalstartx(f, 'A'), widthA = zu_font_getproportionnalsizex(f, 'A');
        const int32_t widthB = zu_font_getproportionnalsizex(f, 'B');
        int32_t x = 3;
        zu_bitmap_drawbitmapblock(expect, x, 2, 8 + startA, 16, widthA, 8, glyphs, 11, 255, 200, 100, 50);
        x += widthA + 1;
        zu_bitmap_drawbitmapblock(expect, x, 2, 16, 16, widthB, 8, glyphs, 11, 255, 200, 100, 50);
        x += widthB + 1 + zu_font_getspacesizex(f) + 1;
        zu_bitmap_drawbitmapblock(expect, x, 2, 8 + startA, 16, widthA, 8, glyphs, 11, 255, 200, 100, 50);
        EXPECT_EQ(std::vector<uint8_t>(target->picture, target->picture + target->size),
                  std::vector<uint8_t>(expect->picture, expect->picture + expect->size));
        EXPECT_NE(get(target, 3, 2), (Argb{255, 10, 20, 30}));  // something was drawn
        zu_font_settarget(ZU_FONT_TARGETSCREEN);
    }
}

TEST_F(FontPrint, BitmapFontOnTheScreen)
{
    zu_tfont* f = bitmapfont(0, pattern);
    fillraw(rgb565(0, 0, 64));
    zu_font_strprint(f, "AB", 5.0f, 6.0f, 255, 255, 255, 255);
    std::vector<uint16_t> printed;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) printed.push_back(raw(x, y));
    fillraw(rgb565(0, 0, 64));
    zu_screen_drawbitmapblock(5, 6, 8, 16, 8, 8, zu_font_getbitmap(f), 11, 255, 255, 255, 255);
    zu_screen_drawbitmapblock(13, 6, 16, 16, 8, 8, zu_font_getbitmap(f), 11, 255, 255, 255, 255);
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) { return printed[size_t(y * W + x)]; }));
    EXPECT_EQ(raw(4, 6), rgb565(0, 0, 64));
    EXPECT_NE(raw(5, 6), rgb565(0, 0, 64));
}

// As points of the renderer: one per glyph pixel of alpha 128 or more, in the
// working colour with a flat shader, at the module's depth. Each point is a
// sprite of the renderer centred on it, drawn at once (flat faces are not
// sorted).
TEST_F(FontPrint, BitmapFontAsPoints)
{
    zu_tfont* f = bitmapfont(0, pattern);
    zu_test_fontrenderer();
    zu_font_settarget(ZU_FONT_TARGETPOINTS);
    zu_font_setdepth(30.0f);
    zu_test_printquads(f, [&] { zu_font_strprint(f, "A", 1.5f, 2.0f, 99, 10, 20, 30); });
    const std::vector<zu_trecord3dpoly> points = zu_testrecord3d_polygons();
    std::vector<std::pair<float, float>> expected;
    for (int32_t cy = 0; cy < 8; cy++)
        for (int32_t cx = 0; cx < 8; cx++)
            if (pattern(8 + cx, 16 + cy) >= 128)
                expected.emplace_back(1.5f + static_cast<float>(cx), 2.0f + static_cast<float>(cy));
    ASSERT_EQ(points.size(), expected.size());
    for (size_t k = 0; k < points.size(); k++) {
        const zu_trecord3dpoly& p = points[k];
        EXPECT_EQ(p.mode, ZU_RENDER_FLAT);
        EXPECT_EQ(p.alpha, 255);
        ASSERT_EQ(p.v.size(), 4u);
        float x = 0.0f, y = 0.0f;
        for (const auto& v : p.v) {
            x += v[0] / 4.0f;
            y += v[1] / 4.0f;
            EXPECT_NEAR(1.0f / v[2], 30.0f, 1e-3f);
        }
        EXPECT_NEAR(x, expected[k].first, 1e-3f) << k;
        EXPECT_NEAR(y, expected[k].second, 1e-3f) << k;
        // Flat colours come back as colour x 65536 / depth.
        const float z = p.v[0][2] * 65536.0f;
        EXPECT_FLOAT_EQ(p.v[0][3] / z, 10.0f);
        EXPECT_FLOAT_EQ(p.v[0][5] / z, 30.0f);
    }
}

TEST_F(FontPrint, NothingIsPrintedWithoutFontOrText)
{
    zu_tfont* f = quadfont();
    const auto none = [&](const std::function<void()>& print) {
        zu_test_printquads(f, print);
        return zu_testrecord3d_polygons().empty();
    };
    EXPECT_TRUE(none([&] { zu_font_strprint(nullptr, "A", 0.0f, 0.0f, 255, 255, 255, 255); }));
    EXPECT_TRUE(none([&] { zu_font_strprint(f, nullptr, 0.0f, 0.0f, 255, 255, 255, 255); }));
    EXPECT_TRUE(none([&] { zu_font_unicodeprintwrap(nullptr, u"A", 0.0f, 0.0f, 255, 255, 255, 255, 0, 0); }));
    EXPECT_TRUE(none([&] { zu_font_strprintwrap(f, "", 0.0f, 0.0f, 255, 255, 255, 255, 0, 0); }));
    EXPECT_FALSE(none([&] { zu_font_strprint(f, "A", 0.0f, 0.0f, 255, 255, 255, 255); }));
    // Without the renderer material fonts print nothing.
    zu_renderimports_set(nullptr);
    EXPECT_TRUE(none([&] { zu_font_strprint(f, "A", 0.0f, 0.0f, 255, 255, 255, 255); }));
    zu_render_link();
}

}  // namespace
