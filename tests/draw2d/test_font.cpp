// Font records: making fonts, glyph measuring, the font list, links, metrics,
// the effect table and the handle class.
#include <gtest/gtest.h>

#include <vector>

#include "font_testutil.h"
#include "zu_material3d.h"
#include "zu_world3d.h"

namespace {

class Font : public FontTest {};

TEST_F(Font, MakingRefusesMissingSourcesAndBadGeometry)
{
    zu_tworld3d* world = zu_test_materialworld("w", {zu_bitmap_create("mat", 64, 64, 32)});
    const struct {
        const char* what;
        bool withbitmap;
        const char* material;
        int32_t nbchar, cx, cy, perrow, type;
        bool said;
    } cases[] = {
        {"no glyph bitmap", false, nullptr, 96, 8, 8, 16, 0, false},
        {"no such material", false, "nothing", 96, 8, 8, 16, 2, false},
        {"no material name", false, nullptr, 96, 8, 8, 16, 3, false},
        {"cell width 0", true, nullptr, 96, 0, 8, 16, 1, true},
        {"cell height below 0", true, nullptr, 96, 8, -8, 16, 0, true},
        {"no cells per row", true, nullptr, 96, 8, 8, 0, 0, true},
        {"negative count", true, nullptr, -1, 8, 8, 16, 1, true},
        {"type 4", true, nullptr, 96, 8, 8, 16, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::debugClear();
        zu_tbitmap* b = c.withbitmap ? make(64, 64, 32) : nullptr;
        EXPECT_EQ(zu_font_new("f", b, world, c.material, 32, c.nbchar, c.cx, c.cy, 8.0f, 8.0f, c.perrow, c.type), nullptr);
        EXPECT_EQ(consolesaid("zu_font_new() error"), c.said);
    }
    EXPECT_EQ(zu_font_new("f", nullptr, nullptr, "mat", 32, 96, 8, 8, 8.0f, 8.0f, 16, 2), nullptr);  // no world
    EXPECT_EQ(zu_font_getnbfont(), 0);
    // A material font takes its world's material of that bitmap name.
    zu_tfont* quad = zu_font_new("f", nullptr, world, "mat", 32, 96, 8, 8, 6.0f, 7.0f, 16, 2);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(zu_font_gettype(quad), 2);
    EXPECT_EQ(zu_font_getmaterialindex(quad), 0);
    EXPECT_EQ(zu_font_getbitmap(quad), nullptr);
    EXPECT_FLOAT_EQ(zu_font_getscreensizex(quad), 6.0f);
    EXPECT_FLOAT_EQ(zu_font_getscreensizey(quad), 7.0f);
    // Without the install there is no font list.
    zu_font_uninstall();
    EXPECT_EQ(zu_font_new("f", make(8, 8, 32), nullptr, nullptr, 32, 1, 8, 8, 0.0f, 0.0f, 1, 0), nullptr);
}

TEST_F(Font, FieldsOfANewFont)
{
    zu_tfont* f = bitmapfont(1, [](int32_t, int32_t) { return 255; });
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(zu_font_getfontname(f), "bitmapfont");
    EXPECT_EQ(zu_font_getspacesizex(f), 4);  // half the cell for proportional fonts
    EXPECT_EQ(zu_font_getspacesizey(f), 8);
    EXPECT_EQ(zu_font_getseparator(f), 92);
    EXPECT_EQ(zu_font_getsymbolspacing(f), 0);
    EXPECT_EQ(zu_font_getnblinkedfont(f), 0);
    EXPECT_FLOAT_EQ(zu_font_getscreensizex(f), 8.0f);  // types 0 and 1: the cell size
    zu_font_setscreensize(f, 20.0f, 30.0f);             // ignored for them
    EXPECT_FLOAT_EQ(zu_font_getscreensizey(f), 8.0f);
    EXPECT_FLOAT_EQ(zu_font_getdepth(), 16.0f);         // the driver's near limit
    EXPECT_EQ(zu_font_gettarget(), ZU_FONT_TARGETSCREEN);

    zu_tfont* q = zu_test_newquadfont(2, 32, 96, 32, 16, 8, 8.0f, 8.0f);
    EXPECT_EQ(zu_font_getspacesizex(q), 32);  // the cell for fixed fonts
    zu_font_setscreensize(q, 16.0f, 4.0f);
    EXPECT_FLOAT_EQ(zu_font_pixeltoscreenx(q, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(zu_font_screentopixelx(q, 5.0f), 10.0f);
    EXPECT_FLOAT_EQ(zu_font_pixeltoscreeny(q, 8.0f), 2.0f);
    EXPECT_FLOAT_EQ(zu_font_screentopixely(q, 2.0f), 8.0f);
    EXPECT_FLOAT_EQ(zu_font_pixeltoscreenx(nullptr, 10.0f), 0.0f);
}

// Proportional glyphs are measured from the sheet: the first and last column
// with a pixel of alpha 16 or more.
TEST_F(Font, ProportionalGlyphsAreMeasured)
{
    // Glyph g (character 32 + g) is inked from column g % 8 to column 7 - g / 8
    // when that is not before its start; glyph 20 only at alpha 15.
    auto ink = [](int32_t x, int32_t y) {
        const int32_t g = (y / 8) * 16 + x / 8, cx = x % 8;
        if (g == 20) return 15;
        return cx >= g % 8 && cx <= 7 - g / 8 ? 200 : 0;
    };
    zu_tfont* f = bitmapfont(1, ink);
    const struct {
        int32_t ch, start, width;
    } cases[] = {
        {32 + 0, 0, 4},      // a space: the space width
        {32 + 16, 0, 6},     // columns 0..5
        {32 + 9, 1, 6},      // columns 1..6
        {32 + 18, 2, 4},     // columns 2..5
        {32 + 20, 0, 4},     // nothing inked at 16 or more: the space width
        {32 + 47, 0, 4},     // glyph 47: start 7 > end 2, blank
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zu_font_getproportionnalstartx(f, c.ch), c.start) << c.ch;
        EXPECT_EQ(zu_font_getproportionnalsizex(f, c.ch), c.width) << c.ch;
    }
    // Every pixel opaque: start 0 and the whole cell everywhere.
    zu_tfont* full = bitmapfont(1, [](int32_t, int32_t) { return 255; });
    for (int32_t ch = 33; ch < 128; ch += 17) EXPECT_EQ(zu_font_getproportionnalsizex(full, ch), 8) << ch;
    // Cells past the sheet are read as blank, not as the sheet's edge.
    zu_tfont* tall = zu_font_new("tall", sheet(128, 48, [](int32_t, int32_t) { return 255; }), nullptr, nullptr, 32, 112,
                                 8, 8, 0.0f, 0.0f, 16, 1);
    EXPECT_EQ(zu_font_getproportionnalsizex(tall, 32 + 95), 8);
    EXPECT_EQ(zu_font_getproportionnalsizex(tall, 32 + 100), 4);
    // A fixed font: the whole cell whatever the ink.
    zu_tfont* fixed = bitmapfont(0, ink);
    EXPECT_EQ(zu_font_getproportionnalsizex(fixed, 32 + 18), 8);

    // A material font measures a 256 x 256 copy of its texture and gives
    // glyphs one texel more: inked from column 2 to 9 gives start 2, width 9.
    zu_tbitmap* tex = sheet(256, 256, [](int32_t x, int32_t) { return x % 16 >= 2 && x % 16 <= 9 ? 255 : 0; }, "g256");
    zu_tfont* q = zu_test_newquadfont(3, 65, 26, 16, 16, 16, 16.0f, 16.0f, tex);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(zu_font_getproportionnalstartx(q, 66), 2);
    EXPECT_EQ(zu_font_getproportionnalsizex(q, 66), 9);
    // A 128 x 128 texture is resampled to 256 x 256: its sixteen rows of
    // 16-texel cells are all inked.
    zu_tbitmap* small = sheet(128, 128, [](int32_t, int32_t) { return 255; }, "g128");
    zu_tfont* r = zu_test_newquadfont(3, 0, 256, 16, 16, 16, 16.0f, 16.0f, small);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zu_font_getproportionnalsizex(r, 150), 16);  // 15 + 2, cut to the cell
    EXPECT_EQ(zu_font_getproportionnalsizex(r, 255), 16);
}

TEST_F(Font, GlyphMetricSetters)
{
    zu_tfont* f = bitmapfont(1, [](int32_t x, int32_t) { return x % 8 >= 2 ? 255 : 0; });  // start 2, width 6
    const struct {
        const char* what;
        int32_t op;  // 0 start x, 1 width
        int32_t ch, value;
        int32_t start, width, space;
    } cases[] = {
        {"start clamped to the cell", 0, 65, 20, 7, 1, 4},
        {"start below 0", 0, 66, -3, 0, 6, 4},
        {"width cut to the cell", 1, 67, 30, 2, 6, 4},
        {"width below 0", 1, 68, -5, 2, 0, 4},
        {"a space sets the space width and glyph 32", 1, 32, 6, 0, 6, 6},
        {"the space width stays within the cell", 1, 32, 50, 0, 8, 8},
        {"outside the range: nothing", 1, 200, 3, 0, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.op == 0) zu_font_setproportionnalstartx(f, c.ch, c.value);
        else zu_font_setproportionnalsizex(f, c.ch, c.value);
        const int32_t ch = c.ch == 32 || c.ch == 200 ? 32 : c.ch;
        if (ch != 32) {
            EXPECT_EQ(zu_font_getproportionnalstartx(f, ch), c.start);
            EXPECT_EQ(zu_font_getproportionnalsizex(f, ch), c.width);
        }
        EXPECT_EQ(zu_font_getspacesizex(f), c.space);
    }
    zu_font_setspacesizey(f, -4);
    EXPECT_EQ(zu_font_getspacesizey(f), 0);
}

TEST_F(Font, TheListLinksAndReferences)
{
    zu_tfont* a = bitmapfont(0, [](int32_t, int32_t) { return 255; });
    zu_tfont* b = bitmapfont(0, [](int32_t, int32_t) { return 255; });
    zu_tfont* c = zu_test_newquadfont(2, 32, 96, 8, 8, 16, 8.0f, 8.0f);
    zu_font_setfontname(b, "Second");
    EXPECT_EQ(zu_font_getnbfont(), 3);
    EXPECT_EQ(zu_font_getindexedfont(0), a);
    EXPECT_EQ(zu_font_getindexedfont(2), c);
    EXPECT_EQ(zu_font_getindexedfont(3), nullptr);
    EXPECT_EQ(zu_font_getindexedfont(-1), nullptr);
    EXPECT_EQ(zu_font_getnextfont(a), b);
    EXPECT_EQ(zu_font_getnextfont(c), nullptr);
    EXPECT_EQ(zu_font_getnamedfont("sECOND"), b);
    EXPECT_EQ(zu_font_getnamedfont("third"), nullptr);

    zu_font_linkfont(a, a);
    zu_font_linkfont(a, b);
    zu_font_linkfont(a, b);
    zu_font_linkfont(a, c);
    ASSERT_EQ(zu_font_getnblinkedfont(a), 2);
    EXPECT_EQ(zu_font_getlinkedfont(a, 1), c);
    EXPECT_EQ(zu_font_getlinkedfont(a, 2), nullptr);
    zu_font_unlinkfont(a, b);
    EXPECT_EQ(zu_font_getlinkedfont(a, 0), c);
    zu_font_unlinkfont(a, c);
    EXPECT_EQ(a->linkedfonts, nullptr);  // freed once empty

    // References: a record dies when its count drops below 0, and a font
    // that dies leaves the links of the others.
    zu_font_linkfont(a, b);
    EXPECT_EQ(zu_font_addref(b), 1);
    zu_font_free(b);
    EXPECT_EQ(zu_font_getnbfont(), 3);
    zu_font_free(b);
    EXPECT_EQ(zu_font_getnbfont(), 2);
    EXPECT_EQ(zu_font_getnblinkedfont(a), 0);
    EXPECT_EQ(zu_font_getnextfont(a), c);
    zu_font_free(nullptr);
    EXPECT_EQ(zu_font_gettype(nullptr), 0);
}

TEST_F(Font, EffectTable)
{
    zu_font_seteffecttablesize(1000);
    EXPECT_EQ(zu_font_geteffecttablesize(), 512);
    EXPECT_EQ(ptr_tglobalfont->effectenabled, 0);
    zu_font_enableeffecttable();
    EXPECT_EQ(ptr_tglobalfont->effectenabled, 1);
    zu_font_seteffecttablecell(511, 1.0f, 2, 3, 4, 5, 6.0f);
    zu_font_seteffecttablecell(512, 9.0f, 9, 9, 9, 9, 9.0f);  // no such cell
    EXPECT_EQ(ptr_tglobalfont->effects[511].blue, 5);
    zu_font_seteffecttablesize(-4);  // disabled and gone
    EXPECT_EQ(zu_font_geteffecttablesize(), 0);
    EXPECT_EQ(ptr_tglobalfont->effectenabled, 0);
    zu_font_enableeffecttable();  // no table: stays off
    EXPECT_EQ(ptr_tglobalfont->effectenabled, 0);
}

// The handle owns the record's life: freeing the record frees the handle; a
// bitmap font gives its glyph sheet back.
TEST_F(Font, HandleClass)
{
    zu_bitmap* glyphs = zu_bitmap::create("glyphs", 64, 64, 32);
    zu_font* f = zu_font::newfont("handle", glyphs, nullptr, nullptr, 32, 64, 8, 8, 0.0f, 0.0f, 8, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_font_getparentclass(f->getbaseclass()), f);
    EXPECT_FLOAT_EQ(f->getscreensizey(), 8.0f);
    f->setsymbolspacing(2);
    EXPECT_EQ(f->unicodegettextsize(u"ab"), 20);
    f->free();  // record, handle and glyph sheet (with its handle) are gone
    EXPECT_EQ(zu_font_getnbfont(), 0);
    EXPECT_EQ(zu_font::newfont("none", nullptr, nullptr, nullptr, 32, 64, 8, 8, 0.0f, 0.0f, 8, 0), nullptr);
}

}  // namespace
