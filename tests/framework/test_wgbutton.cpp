// Buttons: descriptions from screen files (the buttons' own sounds, the
// border ratio, the cursor), the image and label children, a label growing
// its button, text fitted into the width (and the text that fits at no
// size), blinking and tints reaching the children, the sprite of each state,
// the children following the button, copies.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WGButton.h"
#include "WGCursor.h"
#include "WGData.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "wgmedia_rig.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_material3d.h"
#include "zu_testfont.h"
#include "zu_testkeyfile.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"

namespace wgbuttontest {
namespace {

using ButtonPtr = std::unique_ptr<WGButton>;

// A fixed-width font "Title" (every glyph as wide as the glyph size x) on a
// level material of its name, the sprites of the four looks in a set of
// their own, the menu level's named sounds, and A as the validating button;
// the application's renderer gives way to the recording one.
class WGButtonTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        zu_font_install();
        level = zu_base::newbase();
        ASSERT_NE(level, nullptr);
        zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create("Title", 64, 64, 32));
        g_pCurrentBase = level;
        zu_kestrune::uninstalleng3d();
        zu_test_fontrenderer();
        fonts = zu_singleton<WGFont>::getinstance();  // no mini game: empty
        ASSERT_EQ(fonts->InsertFontWrapper("Title", FontConfigData{32, 96, 16, 16, 8.0f, 10.0f, 16, 0, 0}), 0);
        world = zu_base_getworld3d(level->getbaseclass());
        zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
        zu_test_writekeyfile("config/SpriteSets/ButtonLooks.cfgb",
                             {{"TextureSize", "256"}, {"Compressed", "0"}, {"ChildCountSprite", "4"},
                              {"Sprite0Name", "Up"}, {"Sprite0Pos", "0,0,64,32"},
                              {"Sprite1Name", "Over"}, {"Sprite1Pos", "64,0,64,32"},
                              {"Sprite2Name", "Down"}, {"Sprite2Pos", "0,32,64,32"},
                              {"Sprite3Name", "Off"}, {"Sprite3Pos", "64,32,64,32"}});
        ASSERT_NE(zu_singleton<WGSpriteSetManager>::getinstance()->LoadSpriteSet("ButtonLooks", nullptr), nullptr);
        sounds = zu_singleton<WGSoundManager>::getinstance();
        sounds->LoadSoundsFromFile("levels/Menu/Sounds");
        WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
    }

    void TearDown() override
    {
        if (world) zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
        zu_singleton_deleteall();
        WGMiniGame_ResetStatics();
        WGWidget_ResetStatics();
        if (level) level->free();
        zu_font_uninstall();
        wgmediarig::MediaTest::TearDown();
    }

    static zu_tfont* title() { return zu_font_getnamedfont("Title"); }

    // A button at (10, 20), 60 x 16, with the four looks and the text "OK"
    // in Title, left-placed; edit changes the description first.
    static WGButton::Desc desc(const std::function<void(WGButton::Desc&)>& edit = {})
    {
        WGButton::Desc d;
        d.name = "B";
        d.x = 10.0f;
        d.y = 20.0f;
        d.width = 60.0f;
        d.height = 16.0f;
        d.font = "Title";
        d.unfocusedSprite = "Up";
        d.focusedSprite = "Over";
        d.activatedSprite = "Down";
        d.disabledSprite = "Off";
        d.text = u"OK";
        if (edit) edit(d);
        return d;
    }

    static ButtonPtr make(const std::function<void(WGButton::Desc&)>& edit = {})
    {
        WGButton::Desc d = desc(edit);
        ButtonPtr b(new WGButton());
        EXPECT_EQ(b->Create(&d), 1);
        return b;
    }

    // The name of the sprite the button's image shows.
    static std::string shown(WGButton* b)
    {
        WGSprite* s = b->GetImage() ? b->GetImage()->GetSprite() : nullptr;
        return s ? s->GetName() : "";
    }

    // Every timer of the application once, as its frame does.
    static void walkTimers()
    {
        zu_xarraytemplate<WGTimer*>* list = g_pApp->GetTimerList();
        for (int32_t i = 0; i < list->getnbcell(); ++i) (*(*list)[i])->Update();
    }

    bool played(const char* name) { return sounds->IsPlaying(name) != 0; }

    zu_base* level = nullptr;
    zu_tworld3d* world = nullptr;
    WGFont* fonts = nullptr;
    WGSoundManager* sounds = nullptr;
};

// ---- descriptions ----

TEST_F(WGButtonTest, DefaultsChangeTheCursor)
{
    WGButton::Desc d;
    EXPECT_EQ(d.cursorChange, 1);
    EXPECT_TRUE(d.id == "0");
    EXPECT_EQ(d.textPosition, 1);
    EXPECT_FLOAT_EQ(d.fontSize.x, 3.0f);
    EXPECT_FLOAT_EQ(d.fontSize.y, 5.0f);
    EXPECT_EQ(d.textColor.alpha, 255);
    EXPECT_FLOAT_EQ(d.borderRatio, 0.01f);
    WGButton b;
    EXPECT_EQ(b.m_bCursorChange, 1);
    EXPECT_FLOAT_EQ(b.GetBorderRatio(), 0.01f);
    EXPECT_EQ(b.GetImage(), nullptr);
    EXPECT_EQ(b.GetLabel(), nullptr);
}

// Screen-file elements: the buttons' own sounds unless the widget names
// others, the border ratio's 0.02 on top, cursorNoChange; the events that
// play them and turn the cursor.
TEST_F(WGButtonTest, ElementDescriptions)
{
    struct Case {
        const char* what;
        zu_test_keys keys;  // besides the widget's name and a Button element
        bool hasButton;
        const char* entered;
        const char* clicked;
        float ratio;
        int32_t cursorChange;
    } const cases[] = {
        {"defaults", {{"Button0borderRatio", "0.03"}}, true, "MenuButtonEnter", "MenuButtonClicked", 0.05f, 1},
        {"own sounds", {{"Widget0enteredSound", "KeyboardEnter"}, {"Widget0clickedSound", "KeyboardClicked"},
                        {"Button0cursorNoChange", "1"}},
         true, "KeyboardEnter", "KeyboardClicked", 0.02f, 0},
        {"no Button element", {}, false, "", "", 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_keys keys = {{"ChildCountWidget", "1"}, {"Widget0name", "B"}, {"Widget0position", "10,20,0"},
                             {"Widget0dimension", "60,16"}, {"Widget0color", "255,255,255,255"}};
        if (c.hasButton) {
            keys.push_back({"ChildCountButton", "1"});
            keys.push_back({"Button0id", "NO_SUCH_ID"});
            keys.push_back({"Button0font", "Title"});
            keys.push_back({"Button0fontSize", "3,5"});
            keys.push_back({"Button0unfocusedSpriteName", "Up"});
            keys.push_back({"Button0textColor", "1,2,3,4"});
        }
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        zu_test_writekeyfile("levels/Test/ButtonElement.cfgb", keys);
        std::unique_ptr<WGData> element(WGData::GetData("levels/Test/ButtonElement"));
        ASSERT_NE(element, nullptr);
        WGButton::Desc d;
        ButtonPtr b(new WGButton());
        if (!c.hasButton) {
            EXPECT_EQ(b->CreateDesc(&d, element.get()), 0);
            continue;
        }
        ASSERT_EQ(b->CreateDesc(&d, element.get()), 1);
        EXPECT_STREQ(d.enteredSound.getstrbuffer(), c.entered);
        EXPECT_STREQ(d.clickedSound.getstrbuffer(), c.clicked);
        EXPECT_STREQ(d.exitSound.getstrbuffer(), "");
        EXPECT_FLOAT_EQ(d.borderRatio, c.ratio);
        EXPECT_EQ(d.cursorChange, c.cursorChange);
        EXPECT_STREQ(d.id.getstrbuffer(), "NO_SUCH_ID");
        EXPECT_EQ(d.textColor.alpha, 4);
        EXPECT_STREQ(d.unfocusedSprite.getstrbuffer(), "Up");
        EXPECT_EQ(d.textPosition, 0);  // missing: 0
        ASSERT_EQ(b->Create(&d), 1);
        EXPECT_FLOAT_EQ(b->GetBorderRatio(), c.ratio);

        WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
        cursor->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
        b->OnEvent(WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A);
        EXPECT_TRUE(played(c.entered));
        EXPECT_EQ(cursor->GetCurrentState(0), c.cursorChange ? WGCursor::CURSOR_SELECTED : WGCursor::CURSOR_STANDARD);
        EXPECT_FALSE(played(c.clicked));
        // The clicked sound goes with the cursor change.
        b->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A);
        EXPECT_EQ(played(c.clicked), c.cursorChange == 1);
        EXPECT_EQ(cursor->GetCurrentState(0), c.cursorChange ? WGCursor::CURSOR_DRAGGED : WGCursor::CURSOR_STANDARD);
        sounds->StopSound(c.entered);
        sounds->StopSound(c.clicked);
        b->OnEvent(WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A);
        for (int32_t i = 0; i < sounds->GetSoundCount(); ++i)
            EXPECT_FALSE(sounds->IsPlaying(sounds->GetSound(i)->m_sName.getstrbuffer()))
                << sounds->GetSound(i)->m_sName.getstrbuffer();
    }
}

// Flat screen files: the indexed keys; a missing id reads as empty (no
// label), and no sounds of the button's own.
TEST_F(WGButtonTest, FlatDescriptions)
{
    zu_test_writekeyfile("levels/Test/ButtonFlat.cfgb",
                         {{"Name_3", "Flat"}, {"Position_3", "1,2,3"}, {"Dimension_3", "40,10"},
                          {"Color_3", "9,8,7,6"}, {"ID_3", "TXT_OK"}, {"FontName_3", "Title"},
                          {"FontSize_3", "4,6"}, {"UnfocusedSpriteName_3", "Up"}, {"FocusedSpriteName_3", "Over"},
                          {"ActivatedSpriteName_3", "Down"}, {"DisabledSpriteName_3", "Off"},
                          {"TextColor_3", "10,20,30,40"}, {"TextPosition_3", "2"}, {"Alignment_3", "1"},
                          {"Multiline_3", "1"}, {"Name_4", "NoId"}});
    zu_tfield* field = zu_field_load("levels/Test/ButtonFlat.cfgb");
    ASSERT_NE(field, nullptr);
    WGButton b;
    WGButton::Desc d;
    ASSERT_EQ(b.CreateDesc(&d, field, 3), 1);
    EXPECT_STREQ(d.id.getstrbuffer(), "TXT_OK");
    EXPECT_STREQ(d.font.getstrbuffer(), "Title");
    EXPECT_FLOAT_EQ(d.fontSize.x, 4.0f);
    EXPECT_FLOAT_EQ(d.fontSize.y, 6.0f);
    const char* sprites[] = {d.unfocusedSprite.getstrbuffer(), d.focusedSprite.getstrbuffer(),
                             d.activatedSprite.getstrbuffer(), d.disabledSprite.getstrbuffer()};
    const char* expected[] = {"Up", "Over", "Down", "Off"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(sprites[i], expected[i]) << i;
    EXPECT_EQ(d.textColor.red, 10);
    EXPECT_EQ(d.textColor.alpha, 40);
    EXPECT_EQ(d.textPosition, 2);
    EXPECT_EQ(d.alignment, 1);
    EXPECT_EQ(d.multiline, 1);
    EXPECT_STREQ(d.enteredSound.getstrbuffer(), "");
    EXPECT_STREQ(d.clickedSound.getstrbuffer(), "");
    EXPECT_FLOAT_EQ(d.borderRatio, 0.01f);  // not a key of flat files

    WGButton::Desc none;
    ASSERT_EQ(b.CreateDesc(&none, field, 4), 1);
    EXPECT_STREQ(none.id.getstrbuffer(), "");
    zu_field_free(field);
}

// ---- the children ----

// An image only with a sprite name, a label only with an id or a text;
// the default id "0" is a text id like any other.
TEST_F(WGButtonTest, ChildrenFollowTheDescription)
{
    struct Case {
        const char* what;
        bool sprites;
        const char* id;  // null: none (empty)
        const char16_t* text;
        bool image, label;
        const char* shownId;  // GetID
    } const cases[] = {
        {"sprites and text", true, "0", u"OK", true, true, "0"},
        {"nothing", false, nullptr, nullptr, false, false, nullptr},
        {"default id", false, "0", nullptr, false, true, "0"},
        {"id", true, "NO_SUCH_ID", nullptr, true, true, "NO_SUCH_ID"},
        {"one sprite", false, nullptr, u"OK", true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonPtr b = make([&](WGButton::Desc& d) {
            if (!c.sprites) d.unfocusedSprite = d.focusedSprite = d.activatedSprite = d.disabledSprite = "";
            if (std::string(c.what) == "one sprite") d.disabledSprite = "Off";
            d.id = c.id ? c.id : "";
            d.text = c.text;
        });
        ASSERT_EQ(b->GetImage() != nullptr, c.image);
        ASSERT_EQ(b->GetLabel() != nullptr, c.label);
        if (c.image) {
            EXPECT_STREQ(b->GetImage()->GetName(), "ImageButton_B");
            EXPECT_EQ(b->GetImage()->IsEnabled(), 0);
            EXPECT_EQ(b->GetImage()->GetX(), 10.0f);
            EXPECT_EQ(b->GetImage()->GetWidth(), 60.0f);
        }
        if (c.label) {
            EXPECT_STREQ(b->GetLabel()->GetName(), "LabelButton_B");
            EXPECT_EQ(b->GetLabel()->IsEnabled(), 0);
            EXPECT_NE(b->GetText(), nullptr);
            ASSERT_NE(b->GetID(), nullptr);
            EXPECT_STREQ(b->GetID(), c.shownId);
        } else {
            EXPECT_EQ(b->GetText(), nullptr);
            EXPECT_EQ(b->GetID(), nullptr);
            // Nothing to show a text with: no label appears later.
            b->SetText(u"Later");
            b->SetTextFromID("LATER");
            b->SetTextColor(Color{1, 2, 3, 4});
            EXPECT_EQ(b->GetText(), nullptr);
        }
    }
}

// The label sits at the button's text position and margin; a label taller
// than the button makes it as tall, and the initial size records it.
TEST_F(WGButtonTest, LabelPlacementAndGrowth)
{
    ButtonPtr b = make([](WGButton::Desc& d) {
        d.fontSize = zu_vector2d(4.0f, 24.0f);
        d.borderRatio = 0.05f;
    });
    WGLabel* l = b->GetLabel();
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->GetX(), 10.0f + 60.0f * 0.05f);  // left: X + W x ratio
    EXPECT_FLOAT_EQ(l->GetY(), 20.0f + (16.0f - 24.0f) * 0.5f);
    EXPECT_FLOAT_EQ(l->GetHeight(), 24.0f);
    EXPECT_FLOAT_EQ(b->GetHeight(), 24.0f);
    EXPECT_FLOAT_EQ(b->m_fInitialHeight, 24.0f);
    EXPECT_FLOAT_EQ(b->m_fInitialWidth, 60.0f);
    // A label lower than the button leaves it alone.
    ButtonPtr small = make();
    EXPECT_FLOAT_EQ(small->GetHeight(), 16.0f);

    // SetText measures the new text and places it again.
    b->SetText(u"LONGER");
    EXPECT_EQ(std::u16string(b->GetText()), u"LONGER");
    EXPECT_FLOAT_EQ(l->GetWidth(), 6 * 4.0f);
    EXPECT_FLOAT_EQ(l->GetX(), 13.0f);
}

// A text twice as wide as the room is drawn smaller, 0.1 at a time, until
// it fits between the label's left edge and the button's right edge.
TEST_F(WGButtonTest, WideTextShrinksToFit)
{
    struct Case {
        int32_t textPosition, alignment;
        float ratio;
        float room;  // the button's width less the label's start
    } const cases[] = {
        {1, 0, 0.01f, 60.0f - 0.6f},  // left
        {3, 0, 0.12f, 60.0f - 7.2f},  // top left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textPosition);
        ButtonPtr b = make([&](WGButton::Desc& d) {
            d.text = u"ABCDEFGHIJ";  // 10 glyphs of 12: 120 wide
            d.fontSize = zu_vector2d(12.0f, 12.0f);
            d.textPosition = c.textPosition;
            d.alignment = c.alignment;
            d.borderRatio = c.ratio;
        });
        WGLabel* l = b->GetLabel();
        ASSERT_NE(l, nullptr);
        // The largest size 12 - 0.1 k whose ten glyphs fit.
        float expected = 12.0f;
        while (10.0f * expected > c.room + 1e-3f) expected -= 0.1f;
        EXPECT_NEAR(l->m_fFontSizeX, expected, 1e-3f);
        EXPECT_NEAR(l->m_fFontSizeY, expected, 1e-3f);
        EXPECT_GT(l->m_fFontSizeX + 0.1f, c.room / 10.0f);  // one step larger would not fit

        // Drawn: every glyph between the label's start and the right edge.
        b->Update();
        std::vector<zu_ttestquad> quads = zu_test_printquads(title(), [&] { b->Render(); });
        ASSERT_EQ(quads.size(), 10u);
        EXPECT_NEAR(quads.front().x[0], 10.0f + 60.0f * c.ratio, 1e-3f);
        EXPECT_NEAR(quads.back().x[1] - quads.back().x[0], expected, 1e-3f);
        EXPECT_LE(quads.back().x[1], 70.0f + 1e-3f);
    }
}

// A label that starts at or past the right edge fits at no size: the
// shrinking stops at its floor instead of running on below zero.
TEST_F(WGButtonTest, UnfittableTextStopsAtTheFloor)
{
    struct Case {
        float ratio;  // left placement: the label starts at X + W x ratio
        zu_vector2d size;
        zu_vector2d floor;  // both axes drop together until one reaches 0.1
    } const cases[] = {
        {1.0f, {3.0f, 5.0f}, {0.1f, 2.1f}},
        {1.5f, {5.0f, 3.0f}, {2.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        ButtonPtr b = make([&](WGButton::Desc& d) {
            d.borderRatio = c.ratio;
            d.fontSize = c.size;
        });
        WGLabel* l = b->GetLabel();
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->m_fFontSizeX, c.floor.x, 1e-3f);
        EXPECT_NEAR(l->m_fFontSizeY, c.floor.y, 1e-3f);
        EXPECT_GT(l->m_fFontSizeX, 0.0f);
        EXPECT_GT(l->m_fFontSizeY, 0.0f);
    }
}

// ---- looks ----

// The blink reaches the children only: the sprite between 255 and the
// alpha, the text between 255 and 0; the button's own colour stays.
TEST_F(WGButtonTest, BlinkReachesTheChildren)
{
    ButtonPtr b = make();
    b->Blink(0.5f, 100);
    std::vector<int32_t> sprite, text, own;
    for (int32_t frame = 1; frame <= 64; ++frame) {
        walkTimers();
        if (frame % 32 == 0) {  // 32 frames of 16 ms pass 0.5 s
            sprite.push_back(b->GetImage()->GetColor().alpha);
            text.push_back(b->GetLabel()->GetColor().alpha);
            own.push_back(b->GetColor().alpha);
        }
    }
    EXPECT_EQ(sprite, (std::vector<int32_t>{100, 255}));
    EXPECT_EQ(text, (std::vector<int32_t>{0, 255}));
    EXPECT_EQ(own, (std::vector<int32_t>{255, 255}));
    b->Blink(0.0f, 0);
    EXPECT_EQ(b->GetImage()->GetColor().alpha, 255);
    EXPECT_EQ(b->GetLabel()->GetColor().alpha, 255);
}

// SetColor tints the sprite and leaves the text; SetTextColor the reverse;
// the drawn quads carry them.
TEST_F(WGButtonTest, TintsAndTextColour)
{
    ButtonPtr b = make([](WGButton::Desc& d) { d.textColor = Color{1, 2, 3, 255}; });
    b->SetColor(Color{200, 100, 50, 255});
    EXPECT_EQ(b->GetImage()->GetColor().red, 200);
    EXPECT_EQ(b->GetLabel()->GetColor().red, 1);
    b->SetTextColor(Color{7, 8, 9, 255});
    EXPECT_EQ(b->GetLabel()->GetColor().green, 8);
    EXPECT_EQ(b->GetImage()->GetColor().green, 100);
    EXPECT_EQ(b->GetColor().blue, 50);

    std::vector<zu_ttestquad> glyphs = zu_test_printquads(title(), [&] { b->Render(); });
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].red, 7);
    EXPECT_EQ(glyphs[0].blue, 9);
    int32_t sprites = 0;
    for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
        if (p.mode != kWGRenderMapAlpha) continue;
        ++sprites;
        EXPECT_EQ(p.alpha, 255);
    }
    EXPECT_EQ(sprites, 1);
    // Hidden: nothing drawn.
    b->SetVisible(0);
    EXPECT_TRUE(zu_test_printquads(title(), [&] { EXPECT_EQ(b->Render(), 1); }).empty());
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
}

// The sprite of each state: pressing and releasing A shows the activated
// sprite until the pointer leaves; B does not press; disabled shows its own.
TEST_F(WGButtonTest, SpriteFollowsTheState)
{
    ButtonPtr b = make();
    EXPECT_EQ(shown(b.get()), "Up");
    struct Step {
        WGEventType event;
        WGInput::eButtons button;
        const char* sprite;
    } const steps[] = {
        {WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, "Over"},
        {WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_B, "Over"},
        {WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, "Down"},
        {WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, "Down"},
        {WGEVENT_POINTER_MOVED, WGInput::WII_BUTTON_A, "Down"},
        {WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A, "Up"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.event) + " " + s.sprite);
        EXPECT_EQ(b->OnEvent(s.event, s.button), 1);
        EXPECT_EQ(shown(b.get()), s.sprite);
    }
    // Disabled: the look shows from the next drawing; a sprite changed by
    // name too.
    b->SetEnabled(0);
    EXPECT_EQ(b->GetState(), WIDGET_DISABLED);
    b->Render();
    EXPECT_EQ(shown(b.get()), "Off");
    b->SetSprite("Over", WIDGET_DISABLED);
    EXPECT_EQ(shown(b.get()), "Off");
    b->Render();
    EXPECT_EQ(shown(b.get()), "Over");
    b->SetSprite("Down", static_cast<WidgetState>(4));  // no such state: nothing
    EXPECT_STREQ(b->GetSpriteName(WIDGET_DISABLED), "Over");
}

// ---- the children follow ----

TEST_F(WGButtonTest, ChildrenFollowTheButton)
{
    ButtonPtr b = make();
    WGImage* image = b->GetImage();
    WGLabel* label = b->GetLabel();
    auto labelAt = [&](float expectX) { EXPECT_NEAR(label->GetX(), expectX, 1e-3f); };

    b->MoveTo(zu_vector2d(30.0f, 40.0f));
    EXPECT_EQ(image->GetX(), 30.0f);
    EXPECT_EQ(image->GetY(), 40.0f);
    labelAt(30.0f + 0.6f);
    EXPECT_NEAR(label->GetY(), 40.0f + (16.0f - 5.0f) * 0.5f, 1e-3f);

    b->Move(zu_vector2d(5.0f, -5.0f));
    EXPECT_EQ(image->GetX(), 35.0f);
    EXPECT_EQ(image->GetY(), 35.0f);
    labelAt(35.6f);

    b->SetWidth(100.0f);
    EXPECT_EQ(image->GetWidth(), 100.0f);
    labelAt(35.0f + 1.0f);  // the margin is a share of the width
    b->SetX(0.0f);
    EXPECT_EQ(image->GetX(), 0.0f);
    labelAt(1.0f);

    b->SetZ(3.0f);
    EXPECT_EQ(image->GetZIndex(), 3.0f);
    EXPECT_EQ(label->GetZIndex(), 3.0f);

    b->HCenterTo(0.0f, 200.0f);
    EXPECT_EQ(b->GetX(), 50.0f);
    EXPECT_EQ(image->GetX(), 50.0f);
    labelAt(51.0f);

    b->SetRenderType(kWGRenderMapAdd);
    EXPECT_EQ(image->GetRenderType(), kWGRenderMapAdd);
    EXPECT_EQ(label->GetRenderType(), kWGRenderMapAdd);

    b->SetEnabled(0);
    EXPECT_EQ(image->IsEnabled(), 0);
    EXPECT_EQ(label->IsEnabled(), 0);

    b->UpdateInitialPosition();
    EXPECT_EQ(image->m_fInitialX, 50.0f);
    EXPECT_NEAR(label->m_fInitialX, 51.0f, 1e-3f);

    // A translation takes the label along at its offset from the image.
    const float dx = label->GetX() - image->GetX(), dy = label->GetY() - image->GetY();
    b->Translate(80.0f, 60.0f, 0.0f);
    b->Update();
    EXPECT_EQ(b->GetX(), 80.0f);
    EXPECT_EQ(image->GetX(), 80.0f);
    EXPECT_EQ(image->GetY(), 60.0f);
    EXPECT_NEAR(label->GetX() - image->GetX(), dx, 1e-3f);
    EXPECT_NEAR(label->GetY() - image->GetY(), dy, 1e-3f);
}

// A copy gets children of its own, the looks and the text position, not
// the border ratio.
TEST_F(WGButtonTest, CopyMakesItsOwnChildren)
{
    ButtonPtr a = make([](WGButton::Desc& d) {
        d.textPosition = 2;
        d.borderRatio = 0.2f;
    });
    WGButton b;
    b.CopyFrom(a.get());
    ASSERT_NE(b.GetImage(), nullptr);
    ASSERT_NE(b.GetLabel(), nullptr);
    EXPECT_NE(b.GetImage(), a->GetImage());
    EXPECT_NE(b.GetLabel(), a->GetLabel());
    EXPECT_EQ(b.GetImage()->GetSprite(), a->GetImage()->GetSprite());
    EXPECT_EQ(std::u16string(b.GetText()), u"OK");
    EXPECT_STREQ(b.GetSpriteName(WIDGET_ACTIVATED), "Down");
    EXPECT_EQ(b.GetTextPosition(), TEXT_ALIGN_RIGHT);
    EXPECT_FLOAT_EQ(b.GetBorderRatio(), 0.01f);
    EXPECT_EQ(b.GetX(), 10.0f);
    // Copying again replaces the children (the old ones are freed).
    b.CopyFrom(a.get());
    EXPECT_NE(b.GetImage(), nullptr);
}

}  // namespace
}  // namespace wgbuttontest
