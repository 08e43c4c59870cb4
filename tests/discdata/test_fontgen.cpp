// The game's fonts: the description keys against the glyph grids of the
// loading screen's sheet and the level fonts' textures, widths measured by
// the engine's fonts made from them, the Latin-1 letters' marks, and the
// check that every character of a text is drawn.
#include <string>

#include "kestrune_fonts.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_font.h"
#include "zu_fontgen.h"
#include "zu_material3d.h"
#include "zu_testfixture.h"
#include "zu_testfont.h"

namespace {

class FontgenTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_font_install();
    }
    void TearDown() override
    {
        zu_font_uninstall();
        ZuTest::TearDown();
    }
    // The loading screen's font as the loading screen makes it from the
    // program's arrays: the description and the sheet as memory files, the
    // cell int(CharSize x sheet side / 256), proportional when Proportional
    // is not 0.
    static zu_tfont* loadingfont(zu_tbitmap** sheet, zu_tfield** keys)
    {
        zu_filememory_directinstall("config/Font/Font_Enigmatic.cfgb", Font_Enigmatic_CFG, Font_Enigmatic_CFG_size);
        *keys = zu_field_load("config/Font/Font_Enigmatic.cfgb");
        zu_filememory_uninstall("config/Font/Font_Enigmatic.cfgb");
        zu_filememory_directinstall("Font_Enigmatic", Font_Enigmatic, Font_Enigmatic_size);
        *sheet = zu_bitmap_load("Font_Enigmatic");
        zu_filememory_uninstall("Font_Enigmatic");
        if (!*keys || !*sheet) return nullptr;
        auto key = [&](const char* name) { return zu_field_getnamedkeyint(*keys, name, -1); };
        const int32_t w = key("CharSizeX") * zu_bitmap_getsizex(*sheet) / 256;
        const int32_t h = key("CharSizeY") * zu_bitmap_getsizey(*sheet) / 256;
        return zu_font_new("Font_Enigmatic", *sheet, nullptr, "", key("StartChar"), key("NbChar"), w, h, float(w),
                           float(h), key("NbCharX"), key("Proportional") ? ZU_FONT_PROPORTIONAL : ZU_FONT_FIXED);
    }
};

TEST_F(FontgenTest, TheKeysDescribeTheLoadingSheetsGrid)
{
    zu_tbitmap* sheet = nullptr;
    zu_tfield* keys = nullptr;
    zu_tfont* font = loadingfont(&sheet, &keys);
    ASSERT_NE(font, nullptr);
    auto key = [&](const char* name) { return zu_field_getnamedkeyint(keys, name, -1); };
    EXPECT_EQ(zu_field_getnbkey(keys), 9);
    EXPECT_EQ(key("StartChar"), 32);
    EXPECT_EQ(key("StartChar") + key("NbChar"), 256);
    // Cells of 14 x 24 pixels, 16 to a row, every character's row inside the sheet.
    EXPECT_EQ(zu_font_getcharsizex(font), 14);
    EXPECT_EQ(zu_font_getcharsizey(font), 24);
    EXPECT_EQ(key("NbCharX") * 14, zu_bitmap_getsizex(sheet));
    EXPECT_LE((key("NbChar") + key("NbCharX") - 1) / key("NbCharX") * 24, zu_bitmap_getsizey(sheet));
    EXPECT_EQ(key("Proportional"), 1);
    // The level fonts: the same grid in 1/256 of a 512 texture.
    for (const zu_fontgenfont& f : zu_fontgen_fonts) {
        SCOPED_TRACE(f.name);
        zu_tfield* d = zu_fontgen_description(f);
        EXPECT_EQ(zu_field_getnamedkeyint(d, "CharSizeX", -1) * ZU_FONTGEN_TEXTURESIZE / 256, ZU_FONTGEN_TEXTURECELL);
        EXPECT_EQ(zu_field_getnamedkeyint(d, "NbCharX", -1) * ZU_FONTGEN_TEXTURECELL, ZU_FONTGEN_TEXTURESIZE);
        EXPECT_GT(zu_field_getnamedkeyfloat(d, "ScreenSizeX", -1), 0.0f);
        EXPECT_EQ(zu_field_getnbkey(d), 9);
        zu_field_free(d);
    }
    zu_font_free(font);
    zu_field_free(keys);
}

TEST_F(FontgenTest, TheLoadingFontMeasuresItsGlyphs)
{
    zu_tbitmap* sheet = nullptr;
    zu_tfield* keys = nullptr;
    zu_tfont* font = loadingfont(&sheet, &keys);
    ASSERT_NE(font, nullptr);
    // Widths in pixels of the semibold 2 x 2 design: I three units wide
    // (6 pixels and the extra column), W and A five (11), a space half a cell.
    struct Case {
        const char16_t* text;
        int32_t width;
    };
    const Case cases[] = {
        {u"I", 7}, {u"W", 11}, {u"II I", 7 + 7 + 7 + 7}, {u"A\u00C4", 11 + 11}, {u"\u00ED", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(zu_font_unicodegettextsize(font, c.text), c.width);
    }
    zu_font_free(font);
    zu_field_free(keys);
}

TEST_F(FontgenTest, ALevelFontMeasuresItsGlyphsFromTheTexture)
{
    const zu_fontgenfont& lucida = zu_fontgen_fonts[1];
    zu_tfont* font = zu_test_newquadfont(ZU_FONT_MATERIALPROPORTIONAL, ZU_FONTGEN_STARTCHAR, ZU_FONTGEN_NBCHAR,
                                         ZU_FONTGEN_CHARSIZE, ZU_FONTGEN_CHARSIZE, ZU_FONTGEN_NBCHARX,
                                         lucida.screensizex, lucida.screensizey, zu_fontgen_texture(lucida));
    ASSERT_NE(font, nullptr);
    const int32_t i = zu_font_unicodegettextsize(font, u"I"), w = zu_font_unicodegettextsize(font, u"W");
    EXPECT_GT(i, 0);
    EXPECT_GT(w, i);
    EXPECT_LT(w, ZU_FONTGEN_CHARSIZE);  // narrower than a cell: measured, not fixed
    EXPECT_EQ(zu_font_unicodegettextsize(font, u"WIW"), 2 * w + i);
    EXPECT_EQ(zu_font_unicodegettextsize(font, u"\u00DC"), zu_font_unicodegettextsize(font, u"U"));
}

// In a level the font's bitmap is a 2 x 2 placeholder named like the font,
// whose material takes its texture from the texture cache file: the font
// made on it measures as one made on the whole texture.
TEST_F(FontgenTest, ALevelFontTakesItsGlyphsFromTheTextureCacheFile)
{
    zu_fontgen_cachesettings();
    const zu_fontgenfont& f = zu_fontgen_fonts[0];
    zu_tbitmap* texture = zu_fontgen_texture(f);
    const char* path = "textures_wii/Font_Enigmatic.txc";
    zu_filememory_directcreate(path);
    zu_material3d_generatetxc(texture, path);
    zu_tworld3d* level = zu_test_materialworld("level", {zu_bitmap_create(f.name, 2, 2, 16)});
    zu_tfont* cached = zu_font_new(f.name, nullptr, level, f.name, ZU_FONTGEN_STARTCHAR, ZU_FONTGEN_NBCHAR,
                                   ZU_FONTGEN_CHARSIZE, ZU_FONTGEN_CHARSIZE, f.screensizex, f.screensizey,
                                   ZU_FONTGEN_NBCHARX, ZU_FONT_MATERIALPROPORTIONAL);
    zu_filememory_uninstall(path);
    zu_tfont* whole = zu_test_newquadfont(ZU_FONT_MATERIALPROPORTIONAL, ZU_FONTGEN_STARTCHAR, ZU_FONTGEN_NBCHAR,
                                          ZU_FONTGEN_CHARSIZE, ZU_FONTGEN_CHARSIZE, ZU_FONTGEN_NBCHARX,
                                          f.screensizex, f.screensizey, texture);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(whole, nullptr);
    for (const char16_t* text : {u"Loading...", u"Wird geladen...", u"\u00C4pfel \u00FCber Stra\u00DFe", u"il WM"}) {
        const int32_t w = zu_font_unicodegettextsize(whole, text);
        EXPECT_GT(w, 0);
        EXPECT_EQ(zu_font_unicodegettextsize(cached, text), w);
    }
    // Narrow and wide glyphs differ: the cells were measured, not taken whole.
    EXPECT_LT(zu_font_unicodegettextsize(cached, u"i"), zu_font_unicodegettextsize(cached, u"W"));
}

// The texture cache file a level font's material takes its texture from
// holds the sheet's glyphs at 512 x 512 in the 32-bit kind the font is
// measured from.
TEST_F(FontgenTest, TheTextureCacheFileHoldsTheGlyphs)
{
    zu_fontgen_cachesettings();
    const zu_fontgenfont& f = zu_fontgen_fonts[2];
    zu_tbitmap* texture = zu_fontgen_texture(f);
    const char* path = "textures_wii/Font_CurrentDay.txc";
    zu_filememory_directcreate(path);
    zu_material3d_generatetxc(texture, path);
    int32_t alpha = 0, size = 0;
    EXPECT_EQ(zu_material3d_getinfotxc(path, &alpha, &size), 1);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(size, ZU_FONTGEN_TEXTURESIZE);
    zu_tbitmap* stored = zu_material3d_loadtxc(path, ZU_MATERIAL3D_KIND32, ZU_FONTGEN_TEXTURESIZE);
    zu_filememory_uninstall(path);
    ASSERT_NE(stored, nullptr);
    // Every pixel of the cells of 'H' and of 'ü' keeps its ink.
    for (char16_t c : {u'H', u'\u00FC'}) {
        const int32_t i = c - ZU_FONTGEN_STARTCHAR;
        const int32_t cx = (i % 16) * ZU_FONTGEN_TEXTURECELL, cy = (i / 16) * ZU_FONTGEN_TEXTURECELL;
        int32_t inked = 0;
        for (int32_t y = 0; y < ZU_FONTGEN_TEXTURECELL; y++)
            for (int32_t x = 0; x < ZU_FONTGEN_TEXTURECELL; x++) {
                int32_t a = 0;
                zu_bitmap_getpixel(stored, cx + x, cy + y, &a, nullptr, nullptr, nullptr);
                const bool ink = zu_fontgen_glyphpixel(c, f.weight, x, y - ZU_FONTGEN_TEXTUREGLYPHY);
                EXPECT_EQ(a >= 128, ink) << int(c) << " " << x << "," << y;
                inked += ink;
            }
        EXPECT_GT(inked, 20);
    }
    zu_bitmap_free(stored);
    zu_bitmap_free(texture);
}

TEST(FontgenGlyphs, MarkedLettersAreTheirBaseWithTheMarkAbove)
{
    // Capitals carry the mark in the cell's top rows (0-3), small letters in
    // their design's first rows (4-7); below the mark the letter is its base.
    struct Case {
        char16_t marked, base;
        int32_t markrows;
    };
    const Case cases[] = {{u'\u00C4', u'A', 4}, {u'\u00C9', u'E', 4}, {u'\u00F6', u'o', 8},
                          {u'\u00FC', u'u', 8}, {u'\u00F1', u'n', 8}, {u'\u00EE', u'i', 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.marked));
        bool mark = false;
        for (int32_t y = 0; y < ZU_FONTGEN_GLYPHH; y++)
            for (int32_t x = 0; x < ZU_FONTGEN_GLYPHW; x++) {
                const bool a = zu_fontgen_glyphpixel(c.marked, ZU_FONTGEN_REGULAR, x, y);
                const bool b = zu_fontgen_glyphpixel(c.base, ZU_FONTGEN_REGULAR, x, y);
                if (y < c.markrows) {
                    mark = mark || a;
                    if (c.base != u'i') {
                        EXPECT_FALSE(b) << x << "," << y;
                    }
                } else {
                    EXPECT_EQ(a, b) << x << "," << y;
                }
            }
        EXPECT_TRUE(mark);
    }
    // The cedilla hangs below the c.
    bool below = false;
    for (int32_t x = 0; x < ZU_FONTGEN_GLYPHW; x++)
        below = below || zu_fontgen_glyphpixel(u'\u00E7', ZU_FONTGEN_REGULAR, x, 20);
    EXPECT_TRUE(below);
}

TEST(FontgenCoverage, ACharacterNoFontDrawsNamesItsIdAndItself)
{
    struct Case {
        const char* text;  // UTF-8
        const char* refused;  // the character named, or null
    };
    const Case cases[] = {
        {"Gr\xC3\xB6\xC3\x9F" "e, \xC3\x84pfel, Stra\xC3\x9F" "e", nullptr},
        {"\xC2\xBF" "Qu\xC3\xA9? \xC2\xA1S\xC3\xAD! \xC2\xAB" "ca\xC3\xB1" "a\xC2\xBB 20\xC2\xB0", nullptr},
        {"Line\\break %%A%%", nullptr},
        {"\xC5\x92uvre", "U+0152"},                // OE ligature: beyond Latin-1
        {"\xE2\x80\x9Equoted\xE2\x80\x9C", "U+201E"},  // typographic quotes
        {"\xC3\x85ngstr\xC3\xB6m", "U+00C5"},      // A with ring: no design
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        zu_locgenlanguage language;
        language.code = "DE";
        const std::string source = "OK, \"\", \"fine\", 0\nT_1, \"\", \"" + std::string(c.text) + "\", 0\n";
        ASSERT_TRUE(zu_locgen_parse(source, "locales/DE/x.txt", language, nullptr));
        const zu_locgenentry* where = nullptr;
        const std::string why = zu_fontgen_coverage(language, &where);
        if (!c.refused) {
            EXPECT_EQ(why, "");
            continue;
        }
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(where->line, 2);
        EXPECT_NE(why.find("\"T_1\""), std::string::npos) << why;
        EXPECT_NE(why.find(c.refused), std::string::npos) << why;
    }
}

TEST_F(FontgenTest, EveryLevelListsTheThreeFontsAndTheirPaths)
{
    zu_tfield* list = zu_fontgen_fontlist();
    EXPECT_EQ(zu_field_getnamedkeyint(list, "FONT_COUNT", -1), 3);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "FONT_PATH"), "config/Font/");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "FONT_EXT"), ".cfg");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "BITMAP_PATH"), "bitmaps/");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "BITMAP_EXT"), ".bpk");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "1"), "Font_Enigmatic");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "2"), "Font_Lucida");
    EXPECT_STREQ(zu_field_getnamedkeyvalue(list, "3"), "Font_CurrentDay");
    zu_field_free(list);
}

}  // namespace
