// The font registry: fonts registered from the level's list and their
// descriptions, the indices they get, the fonts refused, measuring and
// wrapping 16-bit text, the sizes and shared settings, printing; and the
// debug printer that prints nothing.
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "WGDebug.h"
#include "WGFont.h"
#include "WGMiniGame.h"
#include "WGUtils.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_singleton.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"
#include "zu_testfont.h"
#include "zu_vector.h"
#include "zu_world3d.h"

namespace fonttest {


// A description "config/Font/<name>.cfgb": fixed cells of 16 x 16 texels,
// 16 to a row, printed 8 x 10; changes replace single keys.
void writeFont(const std::string& name, const zu_test_keys& changes = {})
{
    zu_test_keys keys = {{"StartChar", "32"},   {"NbChar", "96"},    {"CharSizeX", "16"},
                 {"CharSizeY", "16"},   {"ScreenSizeX", "8"}, {"ScreenSizeY", "10"},
                 {"NbCharX", "16"},     {"Proportional", "0"}, {"SpaceSizeX", "0"}};
    for (const auto& [key, value] : changes)
        for (auto& k : keys)
            if (k.first == key) k.second = value;
    zu_test_writekeyfile("config/Font/" + name + ".cfgb", keys);
}

// The level's font list "levels/Test/Fonts.cfgb": FONT_COUNT and the names.
void writeList(const std::vector<std::string>& names, const std::string& count = "")
{
    zu_test_keys keys = {{"FONT_COUNT", count.empty() ? std::to_string(names.size()) : count}};
    for (size_t i = 0; i < names.size(); ++i) keys.push_back({std::to_string(i + 1), names[i]});
    zu_test_writekeyfile("levels/Test/Fonts.cfgb", keys);
}

int32_t countLines(const std::string& line)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines())
        if (l == line) ++n;
    return n;
}

class Fonts : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::Config c = host::config();
        c.discRoot = ZU_DISC_DIR;
        host::setConfig(c);
        zu_font_install();
        // The level's materials the fonts take their glyphs from (a font's
        // material is the one of its own name).
        level = zu_base::newbase();
        ASSERT_NE(level, nullptr);
        for (const char* name : {"Title", "Body", "NoDescription", "Flat", "../Font/Title"})
            zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create(name, 64, 64, 32));
        g_pCurrentBase = level;
        writeFont("Title");
        writeFont("Body", {{"ScreenSizeX", "6"}, {"ScreenSizeY", "12"}, {"SpaceSizeX", "6"}});
        writeFont("NoMaterial");
        writeFont("Flat", {{"NbCharX", "0"}});
    }
    void TearDown() override
    {
        delete game;
        zu_singleton_deleteall();
        WGMiniGame_ResetStatics();
        level->free();
        zu_font_uninstall();
        ZuTest::TearDown();
    }

    // The registry built from the list of a current mini game whose
    // directory is levels/Test.
    WGFont* registry()
    {
        if (!game) {
            game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
            game->m_sDirectory = "levels/Test";
            g_pCurrentBase = level;
        }
        return zu_singleton<WGFont>::getinstance();
    }

    zu_base* level = nullptr;
    WGMiniGame* game = nullptr;
};

// Fonts are numbered in list order; names ignore case.
TEST_F(Fonts, RegistryFollowsTheList)
{
    writeList({"Title", "Body"});
    WGFont* fonts = registry();
    EXPECT_EQ(fonts->GetFontIndex("Title"), 0);
    EXPECT_EQ(fonts->GetFontIndex("body"), 1);
    EXPECT_EQ(fonts->GetFontIndex("TITLE"), 0);
    EXPECT_EQ(fonts->GetFontIndex("Caption"), -1);
    EXPECT_EQ(fonts->GetDefaultScreenCharSize(1), std::make_pair(6.0f, 12.0f));
    EXPECT_EQ(fonts->GetDefaultScreenCharSize(2), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(fonts->GetDefaultScreenCharSize(-1), std::make_pair(0.0f, 0.0f));
    // The engine fonts go with the registry.
    EXPECT_EQ(zu_font_getnbfont(), 2);
    zu_singleton<WGFont>::deleteinstance();
    EXPECT_EQ(zu_font_getnbfont(), 0);
}

// A font that fails takes no index: the next one gets the next free index.
// A missing description says so; a font whose level has no material, a
// description the reader refuses (no characters per row) and a name that
// climbs out of the font folder are skipped.
TEST_F(Fonts, FailedFontsTakeNoIndex)
{
    writeList({"NoDescription", "NoMaterial", "Flat", "../Font/Title", "Body", "Title"});
    WGFont* fonts = registry();
    EXPECT_EQ(fonts->GetFontIndex("Body"), 0);
    EXPECT_EQ(fonts->GetFontIndex("Title"), 1);
    for (const char* failed : {"NoDescription", "NoMaterial", "Flat", "../Font/Title"})
        EXPECT_EQ(fonts->GetFontIndex(failed), -1) << failed;
    EXPECT_EQ(countLines("File 'config/Font/NoDescription.cfg' not found."), 1);
    EXPECT_EQ(zu_font_getnbfont(), 2);

    // Straight through the wrapper: a font the engine cannot make is -1.
    FontConfigData d{32, 96, 16, 16, 8.0f, 10.0f, 16, 0, 0};
    EXPECT_EQ(fonts->InsertFontWrapper("NoMaterial", d), -1);
    EXPECT_EQ(fonts->InsertFontWrapper("NoDescription", d), 2);
    EXPECT_EQ(fonts->InsertFont("NoMaterial"), 0);
}

// No list, a count of 0 and a count far beyond the names present; and no
// current mini game at all.
TEST_F(Fonts, EmptyListsAndHugeCounts)
{
    const struct {
        bool written;
        std::vector<std::string> names;
        const char* count;
        int32_t fonts;
        int32_t message;
    } cases[] = {
        {false, {}, "", 0, 1},
        {true, {"Title"}, "0", 0, 1},
        {true, {"Title"}, "-3", 0, 1},
        {true, {"Title", "Body"}, "2147483647", 2, 0},
    };
    for (const auto& c : cases) {
        if (c.written) writeList(c.names, c.count);
        const int32_t before = countLines("No font defined");
        WGFont* fonts = registry();
        int32_t n = 0;
        for (const char* name : {"Title", "Body"}) n += fonts->GetFontIndex(name) >= 0 ? 1 : 0;
        EXPECT_EQ(n, c.fonts) << c.count;
        EXPECT_EQ(countLines("No font defined") - before, c.message) << c.count;
        zu_singleton<WGFont>::deleteinstance();
    }

    delete game;
    game = nullptr;
    WGMiniGame_ResetStatics();
    writeList({"Title"});
    const int32_t before = countLines("No font defined");
    EXPECT_EQ(zu_singleton<WGFont>::getinstance()->GetFontIndex("Title"), -1);
    EXPECT_EQ(countLines("No font defined"), before);
}

// Widths in screen units at the font's current glyph size; the spacing
// widens every character and is 0 again for every font afterwards.
TEST_F(Fonts, MeasuringOneLine)
{
    writeList({"Title", "Body"});
    WGFont* fonts = registry();
    zu_tfont* title = zu_font_getnamedfont("Title");
    zu_tfont* body = zu_font_getnamedfont("Body");
    const struct {
        int32_t index;
        const char16_t* text;
        int32_t spacing;
        float width;
    } cases[] = {
        {0, u"ABC", 0, 24.0f},   // 3 x 16 texels at 8 units a cell
        {0, u"ABC", 2, 27.0f},   // 3 x 18 texels
        {0, u"A C", 0, 24.0f},   // a fixed font's space is a cell
        {1, u"A C", 0, 14.25f},  // Body: 16 + a space of 6 + 16 texels, cells printed 6 wide
        {0, u"", 2, 0.0f},
        {0, nullptr, 0, 0.0f},
        {2, u"ABC", 0, 0.0f},
        {-1, u"ABC", 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(fonts->GetUnicodeTextPixelSize(c.index, c.text, c.spacing), c.width) << c.index;
        EXPECT_EQ(zu_font_getsymbolspacing(title), 0);
        EXPECT_EQ(zu_font_getsymbolspacing(body), 0);
    }
    EXPECT_FLOAT_EQ(fonts->GetUnicodeTextPixelSize("title", u"AB", 1), 17.0f);
    EXPECT_FLOAT_EQ(fonts->GetUnicodeTextPixelSize("Nobody", u"AB", 1), 0.0f);
    fonts->SetFontSize(0, 16.0f, 20.0f);
    EXPECT_FLOAT_EQ(fonts->GetUnicodeTextPixelSize(0, u"ABC", 0), 48.0f);
}

// A text's width worked out from the fonts' fields alone, reading them
// without setting anything: each character's advance in the font that
// supplies it (the font itself for a space or its own range, else the last
// linked font holding it, else a missing character at the space's width),
// plus the measure's spacing in a registered font or the font's own spacing
// in one the registry does not hold.
float plainWidth(zu_tfont* font, const char16_t* text, int32_t spacing, const std::vector<zu_tfont*>& registered)
{
    if (!font || !text) return 0.0f;
    const auto holds = [](zu_tfont* f, uint32_t ch) {
        return int64_t(ch) >= zu_font_getstartchar(f) && int64_t(ch) < int64_t(zu_font_getstartchar(f)) + zu_font_getnbchar(f);
    };
    int64_t size = 0;
    for (int32_t i = 0; i < ZU_FONT_MAXTEXT && text[i]; ++i) {
        const uint32_t ch = uint16_t(text[i]);
        zu_tfont* from = font;
        bool missing = false;
        if (ch != 32 && !holds(font, ch)) {
            missing = true;
            for (int32_t l = zu_font_getnblinkedfont(font) - 1; l >= 0; --l)
                if (holds(zu_font_getlinkedfont(font, l), ch)) {
                    from = zu_font_getlinkedfont(font, l);
                    missing = false;
                    break;
                }
        }
        int64_t advance = zu_font_getspacesizex(from);
        if (ch != 32 && !missing) {
            const int32_t type = zu_font_gettype(from);
            advance = type == ZU_FONT_PROPORTIONAL || type == ZU_FONT_MATERIALPROPORTIONAL
                          ? zu_font_getproportionnalsizex(from, int32_t(ch))
                          : zu_font_getcharsizex(from);
        }
        const bool listed = std::find(registered.begin(), registered.end(), from) != registered.end();
        size += advance + (listed ? spacing : zu_font_getsymbolspacing(from));
    }
    return zu_font_pixeltoscreenx(font, float(int32_t(size)));
}

// Measures are remembered by the text's characters: a registry measuring
// short texts over and over, buffers rewritten in place, while glyph and
// space widths, links, sizes and spacings set on the engine fonts behind its
// back change, answers every time as the fonts' fields say, and leaves every
// registered font's spacing at 0 (a font it does not hold keeps its own).
TEST_F(Fonts, RememberedMeasuresFollowEveryFontChange)
{
    writeList({"Title", "Body"});
    WGFont* fonts = registry();
    ASSERT_EQ(fonts->InsertFontWrapper("Flat", FontConfigData{32, 96, 16, 16, 8.0f, 10.0f, 16, 1, 0}), 2);
    std::vector<zu_tfont*> registered = {zu_font_getnamedfont("Title"), zu_font_getnamedfont("Body"),
                                         zu_font_getnamedfont("Flat")};
    // A font of accented letters the registry does not hold, to be linked.
    zu_tfont* extra = zu_font_new("Extra", nullptr, zu_base_getworld3d(level->getbaseclass()), "NoDescription", 160,
                                  64, 16, 16, 8.0f, 10.0f, 16, ZU_FONT_MATERIALPROPORTIONAL);
    ASSERT_NE(extra, nullptr);
    std::vector<zu_tfont*> all = registered;
    all.push_back(extra);

    std::mt19937 rng(96);
    const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    const char16_t alphabet[] = {u'A', u'B', u' ', u'i', char16_t(0xA5), char16_t(0xE9), char16_t(0x2030)};
    char16_t text[24] = {};
    int32_t measured = 0;
    for (int32_t step = 0; step < 6000; ++step) {
        zu_tfont* some = all[size_t(pick(int32_t(all.size())))];
        switch (pick(40)) {
        case 0: zu_font_setspacesizex(some, pick(17)); break;
        case 1: zu_font_setproportionnalsizex(some, int32_t(alphabet[pick(7)]), pick(17)); break;
        case 2: zu_font_setproportionnalstartx(some, int32_t(alphabet[pick(7)]), pick(17)); break;
        case 3: zu_font_setsymbolspacing(some, pick(5) - 1); break;
        case 4: zu_font_linkfont(registered[size_t(pick(3))], extra); break;
        case 5: zu_font_unlinkfont(registered[size_t(pick(3))], extra); break;
        case 6: fonts->SetFontSize(pick(3), float(1 + pick(8)), 5.0f); break;
        case 7: fonts->SetSymbolSpacing(pick(3)); break;
        default: {
            // A short text, now and then too long to be remembered.
            const int32_t length = pick(8) == 0 ? 14 + pick(4) : pick(4);
            for (int32_t i = 0; i < length; ++i) text[i] = alphabet[pick(pick(3) == 0 ? 7 : 3)];
            text[length] = 0;
            const int32_t index = pick(8) == 0 ? pick(5) - 1 : pick(3);
            const int32_t spacing = pick(4) == 0 ? pick(4) - 1 : 0;
            std::vector<int32_t> own;
            for (zu_tfont* f : all) own.push_back(zu_font_getsymbolspacing(f));
            const float width = fonts->GetUnicodeTextPixelSize(index, text, spacing);
            zu_tfont* font = index >= 0 && index < 3 ? registered[size_t(index)] : nullptr;
            ASSERT_EQ(width, plainWidth(font, text, spacing, registered)) << "step " << step;
            for (size_t f = 0; f < all.size(); ++f) {
                // A font not registered, or a measure that did nothing, keeps its spacing.
                const int32_t expected = all[f] == extra || !font ? own[f] : 0;
                ASSERT_EQ(zu_font_getsymbolspacing(all[f]), expected) << "step " << step << " font " << f;
            }
            ++measured;
        }
        }
    }
    EXPECT_GT(measured, 4000);
    zu_font_free(extra);
}

// The measures are remembered in sets of ways by the key's hash. A screen's
// worth of short texts (160, in three fonts) measured a second time are all
// answered from memory: no font's spacing is set on the way. Many more texts
// than slots, measured and measured again in random order, answer as the
// fonts' fields say.
TEST_F(Fonts, RememberedMeasuresKeepAScreensTextsAndAnswerPastTheirSlots)
{
    writeList({"Title", "Body"});
    WGFont* fonts = registry();
    ASSERT_EQ(fonts->InsertFontWrapper("Flat", FontConfigData{32, 96, 16, 16, 8.0f, 10.0f, 16, 1, 0}), 2);
    const std::vector<zu_tfont*> registered = {zu_font_getnamedfont("Title"), zu_font_getnamedfont("Body"),
                                               zu_font_getnamedfont("Flat")};
    fonts->SetSymbolSpacing(0);

    const auto wide = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
    std::vector<std::u16string> screen;
    for (int32_t i = 0; i < 160; ++i) screen.push_back(wide(std::to_string(i * 37 + 5) + (i % 2 ? "\tAB" : "'")));
    for (int32_t round = 0; round < 2; ++round) {
        const uint64_t before = zu_font_getspacingchanges();
        for (size_t i = 0; i < screen.size(); ++i) {
            const int32_t index = int32_t(i % 3);
            ASSERT_EQ(fonts->GetUnicodeTextPixelSize(index, screen[i].c_str(), 1),
                      plainWidth(registered[size_t(index)], screen[i].c_str(), 1, registered))
                << "round " << round << " text " << i;
        }
        if (round == 1) {
            EXPECT_EQ(zu_font_getspacingchanges(), before);
        }
    }

    std::mt19937 rng(1024);
    const auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
    const char16_t alphabet[] = {u'A', u'B', u' ', u'i', u'7', char16_t(0xE9), u'\t'};
    std::vector<std::u16string> many;
    for (int32_t i = 0; i < 6000; ++i) {
        std::u16string text;
        for (int32_t n = 1 + pick(15); n > 0; --n) text += alphabet[pick(7)];
        many.push_back(text);
    }
    for (int32_t step = 0; step < 20000; ++step) {
        const std::u16string& text = many[size_t(step < 6000 ? step : pick(6000))];
        const int32_t index = pick(3);
        const int32_t spacing = pick(3);
        ASSERT_EQ(fonts->GetUnicodeTextPixelSize(index, text.c_str(), spacing),
                  plainWidth(registered[size_t(index)], text.c_str(), spacing, registered))
            << "step " << step;
    }
}

// Lines of a text wrapped to a width, times the glyph height.
TEST_F(Fonts, HeightOfWrappedText)
{
    writeList({"Title"});
    WGFont* fonts = registry();
    const struct {
        const char16_t* text;
        float width;
        float height;
    } cases[] = {
        {u"AB", 100.0f, 10.0f},
        {u"AB\\CD", 100.0f, 20.0f},   // a line break, both sides fitting
        {u"AB CD", 20.0f, 20.0f},     // 40 texels: "AB CD" (80) does not fit
        {u"AB CD EF", 20.0f, 30.0f},
        {nullptr, 100.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(fonts->GetHeightText(0, c.text, c.width), c.height);
    EXPECT_FLOAT_EQ(fonts->GetHeightText(3, u"AB", 100.0f), 0.0f);
    fonts->SetFontSize(0, 8.0f, 15.0f);
    EXPECT_FLOAT_EQ(fonts->GetHeightText(0, u"AB\\CD", 100.0f), 30.0f);
}

// The dimension of a text at a glyph size; the given text wins over the id,
// and the font stays at that size.
TEST_F(Fonts, TextDimension)
{
    writeList({"Title"});
    WGFont* fonts = registry();
    zu_vector2d d = fonts->GetTextDimension("Title", zu_vector2d(16.0f, 20.0f), 0, "NO_SUCH_ID", u"ABC");
    EXPECT_FLOAT_EQ(d.x, 48.0f);
    EXPECT_FLOAT_EQ(d.y, 20.0f);
    EXPECT_EQ(zu_font_getscreensizex(zu_font_getnamedfont("Title")), 16.0f);
    EXPECT_EQ(zu_font_getscreensizey(zu_font_getnamedfont("Title")), 20.0f);
    d = fonts->GetTextDimension("Title", zu_vector2d(8.0f, 10.0f), 1, nullptr, nullptr);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
}

// Sizes per font, the shared depth and slant, and the width of a space;
// an index or name not registered changes nothing.
TEST_F(Fonts, SizesAndSharedSettings)
{
    writeList({"Title", "Body"});
    WGFont* fonts = registry();
    zu_tfont* body = zu_font_getnamedfont("Body");
    EXPECT_EQ(zu_font_getspacesizex(body), 6);  // from the description

    fonts->SetFontSize("body", 4.0f, 5.0f);
    EXPECT_EQ(zu_font_getscreensizex(body), 4.0f);
    EXPECT_EQ(zu_font_getscreensizey(body), 5.0f);
    fonts->SetFontSize("Nobody", 1.0f, 1.0f);
    fonts->SetFontSize(7, 1.0f, 1.0f);
    EXPECT_EQ(zu_font_getscreensizex(body), 4.0f);
    fonts->SetDefaultFontSize(1);
    EXPECT_EQ(zu_font_getscreensizex(body), 6.0f);
    EXPECT_EQ(zu_font_getscreensizey(body), 12.0f);

    const float depth = zu_font_getdepth();
    fonts->SetDepth(2, depth + 5.0f);
    EXPECT_EQ(zu_font_getdepth(), depth);
    fonts->SetDepth(0, 3.0f);
    EXPECT_EQ(zu_font_getdepth(), 3.0f);
    fonts->SetItalicOffset(1.5f);
    EXPECT_EQ(zu_font_getitalicoffset(), 1.5f);

    fonts->SetSymbolSpacing(3);
    EXPECT_EQ(zu_font_getsymbolspacing(body), 3);
    EXPECT_EQ(zu_font_getsymbolspacing(zu_font_getnamedfont("Title")), 3);

    fonts->SetFontSpaceSizeX("BODY", 2);
    EXPECT_EQ(zu_font_getspacesizex(body), 2);
    fonts->SetFontSpaceSizeX("Nobody", 9);
    EXPECT_EQ(zu_font_getspacesizex(body), 2);
}

// Printing draws the glyphs wrapped to the width, one glyph height a line,
// in the colour given; an index not registered prints nothing.
TEST_F(Fonts, PrintWrapsAndColours)
{
    writeList({"Title"});
    WGFont* fonts = registry();
    zu_tfont* title = zu_font_getnamedfont("Title");
    zu_test_fontrenderer();
    zu_tworld3d* world = zu_base_getworld3d(level->getbaseclass());
    zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
    Color colour{10, 20, 30, 200};
    std::vector<zu_ttestquad> quads = zu_test_printquads(
        title, [&] { fonts->PrintUnicode(u"AB CD\\E", 40.0f, 50.0f, colour, 0, 20.0f, WGFont::eAlignLeft); });
    ASSERT_EQ(zu_test_quadtext(title), u"AB\nCD\nE");
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_FLOAT_EQ(quads[0].x[0], 40.0f);
    EXPECT_FLOAT_EQ(quads[0].y[0], 50.0f);
    EXPECT_FLOAT_EQ(quads[4].y[0], 70.0f);
    EXPECT_EQ(quads[0].alpha, 200);

    quads = zu_test_printquads(title, [&] { fonts->PrintUnicode(u"AB", 40.0f, 50.0f, colour, 1, 20.0f,
                                                                 WGFont::eAlignLeft); });
    EXPECT_TRUE(quads.empty());
    zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
}

// The debug printer takes any format and its arguments and leaves no trace.
class WGDebugPrint : public ZuTest {};

TEST_F(WGDebugPrint, LeavesNoTrace)
{
    const size_t lines = host::debugLines().size();
    WGDebug* debug = zu_singleton<WGDebug>::getinstance();
    debug->Print("fps %d %s %f", 60, "text", 1.5);
    debug->Print(nullptr);
    EXPECT_EQ(debug->Update(), 1);
    EXPECT_EQ(host::debugLines().size(), lines);
}

}  // namespace fonttest
