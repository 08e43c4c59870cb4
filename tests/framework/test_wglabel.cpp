// Labels: descriptions from elements and flat keys, the text sources Create
// takes, the box measured from the text (one line, wrapped), printing with
// its shadow and the font state put back, fades and the display time, the
// text animations, the edges under the pointer, and the label's timers.
// Two fonts on the recording back end: Title (12-texel cells printed 3 x 5)
// and Body (16-texel cells printed 8 x 10).
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGData.h"
#include "WGFont.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_font.h"
#include "zu_locgen.h"
#include "zu_material3d.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testfont.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"
#include "zu_kestrune.h"
#include "zu_world3d.h"

namespace labeltest {

class LabelApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class WGLabelTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        zu_font_install();
        level = zu_base::newbase();
        ASSERT_NE(level, nullptr);
        for (const char* name : {"Title", "Body"})
            zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create(name, 64, 64, 32));
        g_pCurrentBase = level;
        // The application runs the timers; its renderer gives way to the
        // recording one.
        app = new LabelApp();
        zu_kestrune::uninstalleng3d();
        zu_test_fontrenderer();
        WGFont* fonts = zu_singleton<WGFont>::getinstance();  // no mini game: empty
        ASSERT_EQ(fonts->InsertFontWrapper("Title", FontConfigData{32, 96, 12, 16, 3.0f, 5.0f, 16, 0, 0}), 0);
        ASSERT_EQ(fonts->InsertFontWrapper("Body", FontConfigData{32, 96, 16, 16, 8.0f, 10.0f, 16, 0, 0}), 1);
        world = zu_base_getworld3d(level->getbaseclass());
        zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
        zu_sys::forcetimer(float(kWGTestFrameMs));
    }

    void TearDown() override
    {
        zu_sys::forcetimer(0.0f);
        zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
        delete app;
        zu_singleton_deleteall();
        WGMiniGame_ResetStatics();
        level->free();
        WGTest::TearDown();
    }

    // A label description: a text in a font at a size.
    static WGLabel::Desc desc(const char16_t* text, const char* font = "Title", float sx = 3.0f, float sy = 5.0f)
    {
        WGLabel::Desc d;
        d.name = "Label";
        d.x = 20.0f;
        d.y = 30.0f;
        d.text = text;
        d.fontName = font;
        d.fontSizeX = sx;
        d.fontSizeY = sy;
        return d;
    }

    // One frame: the application's timers (as its update walks them), then
    // the label's update.
    static int32_t frame(WGLabel& l)
    {
        zu_xarraytemplate<WGTimer*>* list = g_pApp->GetTimerList();
        for (int32_t i = 0; i < list->getnbcell(); ++i) (*(*list)[i])->Update();
        return l.Update();
    }

    static zu_tfont* title() { return zu_font_getnamedfont("Title"); }
    static zu_tfont* body() { return zu_font_getnamedfont("Body"); }

    // The quads the label's render printed with that font.
    static std::vector<zu_ttestquad> render(WGLabel& l, zu_tfont* font = title())
    {
        return zu_test_printquads(font, [&] { l.Render(); });
    }

    zu_base* level = nullptr;
    zu_tworld3d* world = nullptr;
    LabelApp* app = nullptr;
};

// One line: W is the text's width with the label's spacing, H the glyph
// height; the text prints from (x, y) at that size, and a font that is not
// registered measures 0 and prints nothing.
TEST_F(WGLabelTest, OneLineMeasuresItsText)
{
    const struct {
        const char* font;
        float sx, sy;
        int32_t spacing;
        const char16_t* text;
        float w, h;
        size_t quads;
        float advance;  // from one glyph to the next
    } cases[] = {
        {"Title", 3.0f, 5.0f, 4, u"ABCDEFGHIJ", 40.0f, 5.0f, 10, 4.0f},  // (12 + 4) x 10 texels at 3 units a cell
        {"Title", 6.0f, 10.0f, 0, u"ABCD", 24.0f, 10.0f, 4, 6.0f},
        {"title", 3.0f, 5.0f, 0, u"AB", 6.0f, 5.0f, 2, 3.0f},
        {"Nobody", 3.0f, 5.0f, 0, u"ABCD", 0.0f, 5.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        WGLabel l;
        WGLabel::Desc d = desc(c.text, c.font, c.sx, c.sy);
        d.symbolSpacing = c.spacing;
        ASSERT_EQ(l.Create(&d), 1) << c.font;
        EXPECT_FLOAT_EQ(l.GetWidth(), c.w) << c.font;
        EXPECT_FLOAT_EQ(l.GetHeight(), c.h) << c.font;
        EXPECT_EQ(l.m_fInitialWidth, l.GetWidth());
        EXPECT_FLOAT_EQ(l.m_fCenterX, 20.0f + c.w / 2);
        EXPECT_FLOAT_EQ(l.m_fCenterY, 30.0f + c.h / 2);
        const std::vector<zu_ttestquad> q = render(l);
        ASSERT_EQ(q.size(), c.quads) << c.font;
        if (q.empty()) continue;
        EXPECT_FLOAT_EQ(q[0].x[0], 20.0f);
        EXPECT_FLOAT_EQ(q[0].y[0], 30.0f);
        EXPECT_FLOAT_EQ(q[0].x[1] - q[0].x[0], c.sx);
        EXPECT_FLOAT_EQ(q[0].y[3] - q[0].y[0], c.sy);
        EXPECT_FLOAT_EQ(q[1].x[0] - q[0].x[0], c.advance);
        EXPECT_EQ(q[0].alpha, 255);
    }
}

// The measure follows every change of what it depends on: the text
// rewritten in the same buffer, the font, the size, the label's spacing, the
// font's space width, and a spacing set on the engine font behind the
// label's back (the measure counts its own and leaves every font at 0).
// Title prints its 12-texel cells 3 units wide at 3 x 5, Body its 16-texel
// cells; fixed fonts, spaces 12 and 4 texels wide.
TEST_F(WGLabelTest, MeasureFollowsTextFontAndSizeChanges)
{
    zu_font_setspacesizex(body(), 4);
    char16_t text[8] = u"1 1";
    WGLabel l;
    WGLabel::Desc d = desc(text);
    ASSERT_EQ(l.Create(&d), 1);
    EXPECT_FLOAT_EQ(l.GetWidth(), 9.0f);  // 36 texels at a quarter

    const struct {
        const char* what;
        std::function<void()> change;
        float width;
    } steps[] = {
        {"text rewritten", [&] { std::memcpy(text, u"1 11", sizeof(u"1 11")); l.SetText(text, 1, 0, -1.0f); }, 12.0f},
        {"same text again", [&] { l.SetText(text, 1, 0, -1.0f); }, 12.0f},
        {"font", [&] { l.SetFontName("Body"); }, 9.75f},  // 16 + 4 + 16 + 16 texels at 3/16
        {"size", [&] { l.SetFontSize(zu_vector2d(6.0f, 10.0f)); }, 19.5f},
        {"space width", [&] { zu_font_setspacesizex(body(), 8); l.SetText(text, 1, 0, -1.0f); }, 21.0f},
        {"engine spacing", [&] { zu_font_setsymbolspacing(body(), 5); l.SetText(text, 1, 0, -1.0f); }, 21.0f},
        {"label spacing", [&] { l.m_iSymbolSpacing = 2; l.SetText(text, 1, 0, -1.0f); }, 24.0f},  // 56 + 4 x 2 texels
        {"font back", [&] { l.SetFontName("Title"); }, 28.0f},  // 48 + 8 texels at 1/2
        {"text shorter", [&] { std::memcpy(text, u"1 1", sizeof(u"1 1")); l.SetText(text, 1, 0, -1.0f); }, 21.0f},
        {"label spacing off", [&] { l.m_iSymbolSpacing = 0; l.SetText(text, 1, 0, -1.0f); }, 18.0f},
        {"space back", [&] { zu_font_setspacesizex(title(), 6); l.SetText(text, 1, 0, -1.0f); }, 15.0f},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(l.GetWidth(), step.width) << step.what;
        EXPECT_FLOAT_EQ(l.m_fCenterX, 20.0f + step.width / 2) << step.what;
        EXPECT_EQ(zu_font_getsymbolspacing(title()), 0) << step.what;
        EXPECT_EQ(zu_font_getsymbolspacing(body()), 0) << step.what;
    }
}

// Wrapped: the part before the first line break widens a narrower box; the
// height is the wrapped lines times the glyph height.
TEST_F(WGLabelTest, MultilineWrapsToItsWidth)
{
    const struct {
        const char16_t* text;
        float w, h;
        std::u16string printed;
    } cases[] = {
        {u"ABCDEFGHIJKLMNO\\AB", 120.0f, 20.0f, u"ABCDEFGHIJKLMNO\nAB"},  // 15 glyphs of 8 before the break
        {u"ABCDEFGHIJ\\ABCDEFG HIJKLMN", 100.0f, 30.0f, u"ABCDEFGHIJ\nABCDEFG\nHIJKLMN"},  // 80: W stays
        {u"ABCDEFG HIJKLMN", 100.0f, 20.0f, u"ABCDEFG\nHIJKLMN"},  // no break: W stays
        {nullptr, 100.0f, 0.0f, u""},
    };
    for (const auto& c : cases) {
        WGLabel l;
        WGLabel::Desc d = desc(c.text ? c.text : u"", "Body", 8.0f, 10.0f);
        d.text = c.text;
        d.textId = c.text ? "0" : "";
        d.width = 100.0f;
        d.multiline = 1;
        ASSERT_EQ(l.Create(&d), 1);
        EXPECT_FLOAT_EQ(l.GetWidth(), c.w);
        EXPECT_FLOAT_EQ(l.GetHeight(), c.h);
        render(l, body());
        EXPECT_EQ(zu_test_quadtext(body()), c.printed);
    }
}

// Exactly one source of text; an id of 32 characters or more is refused;
// an id alone shows the localised text (here the table's text for a missing
// id); a name is needed, and only a label's description will do.
TEST_F(WGLabelTest, CreateTakesOneTextSource)
{
    const std::string id31(31, 'I'), id32(32, 'I');
    const struct {
        const char16_t* text;
        std::string id;
        int32_t result;
    } cases[] = {
        {u"Hi", "0", 1}, {nullptr, "HELLO", 1}, {nullptr, id31, 1},   {u"Hi", "HELLO", 0},
        {nullptr, "0", 0}, {nullptr, id32, 0},  {nullptr, std::string(127, 'J'), 0},
    };
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    for (const auto& c : cases) {
        WGLabel l;
        WGLabel::Desc d = desc(c.text);
        d.textId = c.id.c_str();
        EXPECT_EQ(l.Create(&d), c.result) << c.id;
        if (!c.result) continue;
        EXPECT_STREQ(l.m_szTextID, c.id.c_str());
        if (c.text)
            EXPECT_EQ(l.GetText(), c.text);
        else
            EXPECT_EQ(l.GetText(), locales->GetUnicodeFromID(c.id.c_str()));
    }
    WGLabel l;
    WGLabel::Desc d = desc(u"Hi");
    d.name = "";
    EXPECT_EQ(l.Create(&d), 0);
    WGWidget::Desc plain;
    EXPECT_EQ(l.Create(&plain), 0);
    EXPECT_EQ(l.CreateDesc(&plain, static_cast<zu_tfield*>(nullptr), 0), 0);
}

// An id the label's field cannot hold (32 characters or more; ids from
// data reach 127) reads as one the table does not hold, never overflowing
// the field; ids that fit read the table.
TEST_F(WGLabelTest, SetTextFromIdBoundsTheId)
{
    zu_locgenlanguage language;
    language.code = "FR";
    zu_locgenerror error;
    ASSERT_TRUE(zu_locgen_parse("HELLO, \"\", \"Bonjour\", 0\n", "t.txt", language, &error)) << error.text();
    const std::string packed = zu_locgen_pack(zu_locgen_table(language.entries), "FR");
    ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_FR, "FR", const_cast<char*>(packed.data()), int32_t(packed.size()), 0), 1);
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    ASSERT_EQ(locales->SetLanguage(LANGUAGE_FR), 1);

    WGLabel l;
    WGLabel::Desc d = desc(u"Hi");
    ASSERT_EQ(l.Create(&d), 1);
    l.SetTextFromID("HELLO", 1, 0, -1.0f);
    EXPECT_EQ(std::u16string(l.GetText()), u"Bonjour");
    EXPECT_STREQ(l.m_szTextID, "HELLO");
    EXPECT_FLOAT_EQ(l.GetWidth(), 21.0f);

    const std::string id31(31, 'V');
    const struct {
        std::string id;
        const char* field;
    } cases[] = {
        {std::string(32, 'U'), ""},
        {"HELLO" + std::string(35, 'X'), ""},
        {std::string(127, 'W'), ""},
        {id31, id31.c_str()},
    };
    for (const auto& c : cases) {
        l.SetTextFromID(c.id.c_str(), 1, 0, -1.0f);
        EXPECT_EQ(l.GetText(), locales->GetUnicodeFromID(c.id.c_str())) << c.id;
        EXPECT_EQ(std::u16string(l.GetText()).rfind(u"cant find text from id ", 0), 0u);
        EXPECT_STREQ(l.m_szTextID, c.field);
    }
    l.SetTextFromID(nullptr, 1, 0, -1.0f);
    EXPECT_EQ(l.GetText(), locales->GetUnicodeFromID(nullptr));
}

// SetText without a display time shows the text at full alpha at once; with
// fade and a display time it starts from 0, fades in by the fade speed (5
// alpha units a millisecond), hides itself when the time is up and fades out,
// printing at its box until the alpha is spent.
TEST_F(WGLabelTest, SetTextFadesAndHidesAfterItsTime)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"AB");
    d.fade = 1;
    ASSERT_EQ(l.Create(&d), 1);
    EXPECT_EQ(l.GetColor().alpha, 0);
    l.SetText(u"ABC", 1, 0, -1.0f);
    EXPECT_EQ(l.GetColor().alpha, 255);
    EXPECT_EQ(l.IsVisible(), 1);
    EXPECT_FLOAT_EQ(l.GetWidth(), 9.0f);
    std::vector<zu_ttestquad> q = render(l);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].alpha, 255);

    l.SetText(u"AB", 1, 1, 2.0f);
    EXPECT_EQ(l.GetColor().alpha, 0);
    const int32_t fadeIn[] = {80, 160, 240, 255, 255};
    for (int32_t a : fadeIn) {
        ASSERT_EQ(frame(l), 1);
        q = render(l);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].alpha, a);
    }
    // 2 s of 16 ms frames: the timer ends on its 125th update.
    int32_t frames = 5;
    while (l.IsVisible() && frames < 200) {
        ++frames;
        frame(l);
    }
    EXPECT_EQ(frames, 125);
    const int32_t fadeOut[] = {175, 95, 15};
    for (int32_t a : fadeOut) {
        q = render(l);
        ASSERT_EQ(q.size(), 2u);
        EXPECT_EQ(q[0].alpha, a);
        EXPECT_FLOAT_EQ(q[0].x[0], 20.0f);
    }
    EXPECT_TRUE(render(l).empty());
    EXPECT_EQ(l.GetColor().alpha, 0);
    EXPECT_TRUE(render(l).empty());
}

// The shadow: a copy in grey one unit right and down, drawn with the
// text's alpha. Rendering sets the size, depth, slant and spacing of the
// shared fonts and puts them all back afterwards.
TEST_F(WGLabelTest, ShadowAndSharedFontState)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"AB", "Title", 6.0f, 10.0f);
    d.shadow = 1;
    d.z = 5.0f;
    d.color = Color{10, 20, 30, 200};
    d.italicOffset = 1.5f;
    d.symbolSpacing = 2;
    ASSERT_EQ(l.Create(&d), 1);
    std::vector<zu_ttestquad> q = render(l);
    ASSERT_EQ(q.size(), 4u);
    int32_t grey = 0;
    for (const zu_ttestquad& g : q) {
        if (g.red == 50 && g.green == 50 && g.blue == 50) {
            ++grey;
            EXPECT_EQ(g.alpha, 200);
        } else {
            EXPECT_EQ(g.red, 10);
            EXPECT_EQ(g.alpha, 200);
        }
    }
    EXPECT_EQ(grey, 2);
    float minx = 1e9f, miny = 1e9f;
    for (const zu_ttestquad& g : q)
        if (g.red == 50) {
            minx = std::min(minx, std::min(g.x[0], g.x[3]));
            miny = std::min(miny, g.y[0]);
        }
    float textx = 1e9f, texty = 1e9f;
    for (const zu_ttestquad& g : q)
        if (g.red == 10) {
            textx = std::min(textx, std::min(g.x[0], g.x[3]));
            texty = std::min(texty, g.y[0]);
        }
    EXPECT_FLOAT_EQ(minx - textx, 1.0f);
    EXPECT_FLOAT_EQ(miny - texty, 1.0f);

    EXPECT_EQ(zu_font_getscreensizex(title()), 3.0f);
    EXPECT_EQ(zu_font_getscreensizey(title()), 5.0f);
    EXPECT_EQ(zu_font_getdepth(), zu_driver::getznearlimit());
    EXPECT_EQ(zu_font_getitalicoffset(), 0.0f);
    EXPECT_EQ(zu_font_getsymbolspacing(title()), 0);
}

// Resize stores the font size only; the next measuring takes it.
TEST_F(WGLabelTest, ResizeWaitsForTheNextMeasuring)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"ABCD");
    ASSERT_EQ(l.Create(&d), 1);
    EXPECT_FLOAT_EQ(l.GetWidth(), 12.0f);
    l.Resize(zu_vector2d(6.0f, 10.0f));
    EXPECT_FLOAT_EQ(l.GetWidth(), 12.0f);
    EXPECT_FLOAT_EQ(l.GetHeight(), 5.0f);
    l.AdaptWidthAndHeight();
    EXPECT_FLOAT_EQ(l.GetWidth(), 24.0f);
    EXPECT_FLOAT_EQ(l.GetHeight(), 10.0f);

    // SetFontSize and SetFontName measure at once and record the centre.
    l.SetFontSize(zu_vector2d(3.0f, 5.0f));
    EXPECT_FLOAT_EQ(l.GetWidth(), 12.0f);
    EXPECT_FLOAT_EQ(l.m_fCenterX, 26.0f);
    l.SetFontName("Body");
    EXPECT_EQ(l.m_iFontIndex, 1);
    EXPECT_STREQ(l.GetFontName(), "Body");
    EXPECT_FLOAT_EQ(l.GetWidth(), 12.0f);  // Body at 3 units a 16-texel cell
    l.SetFontName("Nobody");
    EXPECT_EQ(l.m_iFontIndex, -1);
    EXPECT_FLOAT_EQ(l.GetWidth(), 0.0f);
}

// Zoom in over 0.5 s: nothing until the timers start, then the text grows
// to its font size about its centre and stays there.
TEST_F(WGLabelTest, ZoomGrowsToTheFontSizeInItsTime)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"ABCD", "Title", 6.0f, 10.0f);
    d.animType = 4;
    d.animTime = 0.5f;
    ASSERT_EQ(l.Create(&d), 1);
    ASSERT_NE(l.m_pAnimTimer, nullptr);
    for (int32_t i = 0; i < 3; ++i) frame(l);
    EXPECT_FLOAT_EQ(l.GetWidth(), 0.0f);
    EXPECT_FLOAT_EQ(l.GetHeight(), 0.0f);

    l.ActiveTimers(1);
    float last = 0.0f;
    for (int32_t i = 1; i <= 40; ++i) {
        frame(l);
        const float w = l.GetWidth();
        if (i < 32) {  // 31 x 16 ms < 0.5 s
            EXPECT_GT(w, last) << i;
            EXPECT_LT(w, 24.0f) << i;
        } else {
            EXPECT_FLOAT_EQ(w, 24.0f) << i;
            EXPECT_FLOAT_EQ(l.GetHeight(), 10.0f) << i;
            EXPECT_EQ(l.m_fAnimOffsetX, 0.0f);
        }
        last = w;
        if (i == 16) {
            EXPECT_NEAR(w, 24.0f * 0.512f, 1e-3);  // 256 ms of 500
        }
    }
}

// A screen file without "animSpeed" gives an animation time of 0: every
// kind of animation is skipped (the sway's step divides by a quarter of
// the time), leaving the box and the text as they are.
TEST_F(WGLabelTest, AnimationWithoutTimeIsSkipped)
{
    for (int32_t type = 1; type <= 6; ++type) {
        zu_test_writekeyfile("test/label.cfgb", {
                                                     {"ChildCountWidget", "1"},
                                                     {"Widget0name", "Anim"},
                                                     {"Widget0position", "20, 30, 0"},
                                                     {"ChildCountLabel", "1"},
                                                     {"Label0id", "HELLO"},
                                                     {"Label0font", "Title"},
                                                     {"Label0fontsize", "3, 5"},
                                                     {"Label0animType", std::to_string(type)},
                                                 });
        WGData* element = WGData::GetData("test/label");
        ASSERT_NE(element, nullptr);
        WGLabel l;
        WGLabel::Desc d;
        ASSERT_EQ(l.CreateDesc(&d, element), 1);
        delete element;
        EXPECT_EQ(d.animTime, 0.0f);
        ASSERT_EQ(l.Create(&d), 1);
        const float w = l.GetWidth(), x = l.GetX();
        l.ActiveTimers(1);
        for (int32_t i = 0; i < 10; ++i) {
            ASSERT_EQ(frame(l), 1);
            ASSERT_FALSE(render(l).empty()) << type;
        }
        EXPECT_EQ(l.GetX(), x) << type;
        EXPECT_EQ(l.GetWidth(), w) << type;
        EXPECT_EQ(l.m_fItalicOffset, 0.0f) << type;
        EXPECT_EQ(l.m_fAnimOffsetX, 0.0f) << type;
        EXPECT_EQ(l.m_fAnimSizeX, 0.0f) << type;
    }
}

// The other animations over their cycle, from where the state and life
// cycle say they start: swell and squash plain, heartbeat at 0.9, wobble at
// 0.9 by 0.8; sway moves the box and slants the text, then comes back.
TEST_F(WGLabelTest, AnimationsStartWhereTheirCycleBegins)
{
    const struct {
        int32_t type;
        float w, h;  // before the timers start
    } cases[] = {
        {1, 24.0f, 10.0f}, {2, 24.0f, 10.0f}, {3, 24.0f, 10.0f}, {5, 24.0f * 0.9f, 9.0f}, {6, 24.0f * 0.9f, 8.0f},
    };
    for (const auto& c : cases) {
        WGLabel l;
        WGLabel::Desc d = desc(u"ABCD", "Title", 6.0f, 10.0f);
        d.animType = c.type;
        d.animTime = 0.4f;
        d.animFactorX = 2.0f;
        d.animFactorY = 2.0f;
        ASSERT_EQ(l.Create(&d), 1);
        frame(l);
        EXPECT_NEAR(l.GetWidth(), c.w, 1e-4) << c.type;
        EXPECT_NEAR(l.GetHeight(), c.h, 1e-4) << c.type;
        l.ActiveTimers(1);
        float minw = 1e9f, maxw = 0.0f, minx = 1e9f, maxx = -1e9f;
        for (int32_t i = 0; i < 50; ++i) {
            ASSERT_EQ(frame(l), 1);
            ASSERT_TRUE(std::isfinite(l.GetWidth()) && std::isfinite(l.GetX())) << c.type;
            minw = std::min(minw, l.GetWidth());
            maxw = std::max(maxw, l.GetWidth());
            minx = std::min(minx, l.GetX());
            maxx = std::max(maxx, l.GetX());
        }
        if (c.type == 1) {
            EXPECT_GT(maxw, 24.0f);  // swells by up to the factor
        }
        if (c.type == 2) {
            EXPECT_LT(minw, 24.0f);
        }
        if (c.type == 3) {
            EXPECT_LT(minx, 20.0f);
            EXPECT_GT(maxx, 20.0f);
        } else {
            EXPECT_EQ(minx, 20.0f) << c.type;  // the others keep the box where it is
        }
        // Types 3, 5 and 6 loop; 1 and 2 end on the plain text.
        EXPECT_EQ(l.m_pAnimTimer->IsRunning(), c.type >= 3 ? 1 : 0) << c.type;
        if (c.type < 3) {
            EXPECT_FLOAT_EQ(l.GetWidth(), 24.0f);
        }
    }
}

// The edges count: (x + W, y + H) is under the pointer; a disabled or
// hidden label is under nothing.
TEST_F(WGLabelTest, UnderPositionIncludesTheFarEdges)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"ABCDEFGHIJ");
    ASSERT_EQ(l.Create(&d), 1);  // 20, 30, 30 x 5
    const struct {
        float x, y;
        int32_t under;
    } cases[] = {{20, 30, 1}, {50, 35, 1}, {35, 32, 1}, {50.01f, 35, 0}, {50, 35.01f, 0}, {19.99f, 30, 0}, {20, 29.99f, 0}};
    for (const auto& c : cases) EXPECT_EQ(l.IsUnderPosition(zu_vector2d(c.x, c.y)), c.under) << c.x << ", " << c.y;
    l.SetEnabled(0);
    EXPECT_EQ(l.IsUnderPosition(zu_vector2d(50, 35)), 0);
    EXPECT_EQ(l.IsUnderPosition(zu_vector2d(20, 30)), 0);
    l.SetEnabled(1);
    l.SetVisible(0);
    EXPECT_EQ(l.IsUnderPosition(zu_vector2d(35, 32)), 0);
}

// Both descriptions read every key of the label; a missing key reads 0.
TEST_F(WGLabelTest, DescriptionsFromElementsAndFlatKeys)
{
    zu_test_writekeyfile("test/label.cfgb", {
                                                 {"ChildCountWidget", "1"},
                                                 {"Widget0name", "Title"},
                                                 {"ChildCountLabel", "1"},
                                                 {"Label0id", "QV_TITLE"},
                                                 {"Label0font", "Body"},
                                                 {"Label0fontsize", "6, 12"},
                                                 {"Label0alignment", "2"},
                                                 {"Label0multiline", "1"},
                                                 {"Label0italicOffset", "0.5"},
                                                 {"Label0symbolSpacing", "3"},
                                                 {"Label0shadow", "1"},
                                                 {"Label0animType", "5"},
                                                 {"Label0animSpeed", "1.5"},
                                                 {"Label0animFactor", "2, 4"},
                                             });
    zu_test_writekeyfile("test/flat.cfgb", {
                                                {"Name_3", "Flat"},
                                                {"ID_3", "QV_FLAT"},
                                                {"FontName_3", "Title"},
                                                {"FontSize_3", "4, 7"},
                                                {"Params_3", "1, 2, 0.25, 5, 1, 6, 0.75, 3, 9"},
                                            });
    WGLabel l;
    WGLabel::Desc e;
    WGData* element = WGData::GetData("test/label");
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(l.CreateDesc(&e, element), 1);
    delete element;
    WGLabel::Desc f;
    zu_tfield* field = WGUtils::CreateFieldFromFile("test/flat.cfg");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(l.CreateDesc(&f, field, 3), 1);
    WGLabel::Desc m;  // every label key missing
    ASSERT_EQ(l.CreateDesc(&m, field, 4), 1);
    zu_field_free(field);

    const struct {
        const WGLabel::Desc* d;
        const char* id;
        const char* font;
        float sx, sy;
        int32_t alignment, multiline;
        float italic;
        int32_t spacing, shadow, type;
        float time, fx, fy;
    } cases[] = {
        {&e, "QV_TITLE", "Body", 6, 12, 2, 1, 0.5f, 3, 1, 5, 1.5f, 2, 4},
        {&f, "QV_FLAT", "Title", 4, 7, 1, 0, 0.25f, 5, 1, 6, 0.75f, 3, 9},  // multiline only when 1
        {&m, "", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.d->textId.getstrbuffer(), c.id);
        EXPECT_STREQ(c.d->fontName.getstrbuffer(), c.font);
        EXPECT_EQ(c.d->fontSizeX, c.sx);
        EXPECT_EQ(c.d->fontSizeY, c.sy);
        EXPECT_EQ(c.d->alignment, c.alignment);
        EXPECT_EQ(c.d->multiline, c.multiline);
        EXPECT_EQ(c.d->italicOffset, c.italic);
        EXPECT_EQ(c.d->symbolSpacing, c.spacing);
        EXPECT_EQ(c.d->shadow, c.shadow);
        EXPECT_EQ(c.d->animType, c.type);
        EXPECT_EQ(c.d->animTime, c.time);
        EXPECT_EQ(c.d->animFactorX, c.fx);
        EXPECT_EQ(c.d->animFactorY, c.fy);
        // Not read from files: the description's defaults.
        EXPECT_EQ(c.d->displayTime, -1.0f);
        EXPECT_EQ(c.d->fadeSpeed, 5.0f);
        EXPECT_EQ(c.d->fade, 0);
    }

    // Without a "Label" element there is no label.
    zu_test_writekeyfile("test/nolabel.cfgb", {{"ChildCountWidget", "1"}, {"Widget0name", "Bare"}});
    element = WGData::GetData("test/nolabel");
    ASSERT_NE(element, nullptr);
    WGLabel::Desc n;
    EXPECT_EQ(l.CreateDesc(&n, element), 0);
    delete element;
}

// A move and a resize: a label takes a second step of the move each frame;
// scaling drives the font size to the target and keeps the box on its
// centre meanwhile.
TEST_F(WGLabelTest, MovesTwiceAsFastAndScalesItsFont)
{
    WGLabel l;
    WGLabel::Desc d = desc(u"ABCD");
    ASSERT_EQ(l.Create(&d), 1);
    l.Translate(zu_vector2d(120.0f, 30.0f), 0.5f);  // 0.2 units a millisecond
    int32_t frames = 0;
    while (l.IsTranslating() && frames < 100) {
        ++frames;
        frame(l);
    }
    EXPECT_EQ(frames, 16);  // 16 x 2 x 3.2 > 100
    EXPECT_EQ(l.GetX(), 120.0f);
    l.MoveTo(zu_vector2d(20.0f, 30.0f));
    EXPECT_FLOAT_EQ(l.m_fCenterX, 26.0f);

    l.Scale(zu_vector2d(6.0f, 10.0f), 0.5f);
    frames = 0;
    while (l.IsScaling() && frames < 100) {
        ++frames;
        frame(l);
        render(l);
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(l.m_fFontSizeX, 6.0f);
    EXPECT_EQ(l.m_fFontSizeY, 10.0f);
    l.AdaptWidthAndHeight();
    EXPECT_FLOAT_EQ(l.GetWidth(), 24.0f);
}

// CopyFrom takes the label's fields and shares the text; the timers stay
// each label's own.
TEST_F(WGLabelTest, CopyKeepsItsOwnTimers)
{
    WGLabel a;
    WGLabel::Desc d = desc(u"ABCD", "Body", 4.0f, 6.0f);
    d.animType = 2;
    d.displayTime = 3.0f;
    d.shadow = 1;
    d.alignment = 2;
    ASSERT_EQ(a.Create(&d), 1);
    WGLabel b;
    b.CopyFrom(&a);
    EXPECT_EQ(b.GetText(), a.GetText());
    EXPECT_EQ(b.m_iFontIndex, 1);
    EXPECT_STREQ(b.GetFontName(), "Body");
    EXPECT_EQ(b.m_fFontSizeX, 4.0f);
    EXPECT_EQ(b.m_bShadow, 1);
    EXPECT_EQ(b.m_iAlignment, 2);
    EXPECT_EQ(b.m_iAnimType, 2);
    EXPECT_EQ(b.m_fTextFadeSpeed, 5.0f);
    EXPECT_EQ(b.m_pAnimTimer, nullptr);
    EXPECT_EQ(b.m_pDisplayTimer, nullptr);
}

// Every timer a label makes is deleted once: those Create puts in the
// widget's list and those SetText makes for itself.
TEST_F(WGLabelTest, TimersLeaveWithTheLabel)
{
    const int32_t before = g_pApp->GetTimerList()->getnbcell();
    {
        WGLabel l;
        WGLabel::Desc d = desc(u"AB");
        d.displayTime = 1.0f;
        d.animType = 4;
        ASSERT_EQ(l.Create(&d), 1);
        EXPECT_EQ(l.m_pTimers->getnbcell(), 2);
        l.Blink(0.5f, 0);  // the widget's own timer, in the same list
        l.SetText(u"ABC", 1, 0, 2.0f);
        EXPECT_EQ(g_pApp->GetTimerList()->getnbcell(), before + 3);
    }
    {
        WGLabel l;
        WGLabel::Desc d = desc(u"AB");
        d.animType = 0;
        ASSERT_EQ(l.Create(&d), 1);
        EXPECT_EQ(l.m_pTimers->getnbcell(), 0);
        l.SetText(u"ABC", 1, 1, 2.0f);
        l.m_iAnimType = 1;
        l.SetText(u"AB", 1, 1, 1.0f);
        EXPECT_EQ(l.m_pTimers->getnbcell(), 0);
        EXPECT_EQ(g_pApp->GetTimerList()->getnbcell(), before + 2);
    }
    EXPECT_EQ(g_pApp->GetTimerList()->getnbcell(), before);
}

}  // namespace labeltest
