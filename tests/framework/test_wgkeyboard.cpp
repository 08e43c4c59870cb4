// The on-screen keyboard: the keys and symbols Create puts on its screen, the
// characters of each layout with and without shift, the layout and special
// keys with their texts, the keys growing under the pointer, and what the
// configured callback receives (only typing keys, only table characters),
// and the keyboard or a key deleted alone.
#include <set>
#include <string>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGImage.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "wgmedia_rig.h"

namespace wgkeyboardtest {
namespace {

constexpr WGInput::eButtons kA = WGInput::eButtons(82);

// What the configured callback saw.
struct Typed {
    WGWidget* key;
    WGEventType event;
    int32_t keyType;
    char16_t character;
    std::string userData;
};
std::vector<Typed> s_typed;
int32_t s_answer = 1;

int32_t onKey(WGWidget* widget, WGEventType event, WGInput::eButtons, void* userData)
{
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    const char16_t* text = key ? key->GetText() : nullptr;
    s_typed.push_back({widget, event, key ? key->GetKeyType() : -1, text ? text[0] : char16_t(0),
                       userData ? static_cast<const char*>(userData) : "<null>"});
    return s_answer;
}

std::u16string text(WGKeyboardKey* key)
{
    const char16_t* t = key ? key->GetText() : nullptr;
    return t ? std::u16string(t) : std::u16string();
}

// A 400 x 200 keyboard "KB" at (100, 300, 20) on the screen "Menu", its
// callback "OnKey" with the argument "name"; cells of 40 x 40.
class WGKeyboardTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        s_typed.clear();
        s_answer = 1;
        WGWidget::m_eValidButton = kA;
        zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(onKey, "OnKey");
        screen = new WGScreen();
        WGScreenDesc sd;
        sd.m_sName = "Menu";
        screen->Create(&sd);
        keyboard = new WGKeyboard();
        WGWidget::Desc d;
        d.name = "KB";
        d.x = 100.0f;
        d.y = 300.0f;
        d.z = 20.0f;
        d.width = 400.0f;
        d.height = 200.0f;
        d.callbackName = "OnKey";
        d.callbackArg = "name";
        keyboard->SetScreen(screen);
        ASSERT_EQ(keyboard->Create(&d), 1);
        ASSERT_EQ(screen->AddWidget(keyboard), 1);
    }

    void TearDown() override
    {
        if (WGScreenManager* m = zu_singleton<WGScreenManager>::getinstanceifexists()) m->DeleteAllScreens();
        WGWidget_ResetStatics();
        WGKeyboard_ResetStatics();
        wgmediarig::MediaTest::TearDown();
    }

    WGWidget* widget(const char* suffix)
    {
        return screen->GetWidgetByName((std::string("KB") + suffix).c_str(), nullptr);
    }
    WGKeyboardKey* key(const char* suffix) { return dynamic_cast<WGKeyboardKey*>(widget(suffix)); }

    // Row r of the character keys as one text.
    std::u16string row(int32_t r)
    {
        std::u16string out;
        for (int32_t k = 0; k < 10; ++k) out += text(keyboard->GetKey(r, k));
        return out;
    }

    static void press(WGWidget* w)
    {
        ASSERT_NE(w, nullptr);
        w->OnEvent(WGEVENT_BUTTON_PRESSED, kA);
        w->OnEvent(WGEVENT_BUTTON_RELEASED, kA);
    }

    // Updates every widget of the screen for the given number of 16 ms frames.
    void frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) screen->Update();
    }

    WGScreen* screen = nullptr;
    WGKeyboard* keyboard = nullptr;
};

// ---- building ----

TEST_F(WGKeyboardTest, KeysStandInTheGrid)
{
    // 40 character keys, 5 function keys, 2 symbols and the keyboard.
    EXPECT_EQ(screen->m_pWidgetList->getnbcell(), 48);
    EXPECT_EQ(keyboard->m_pCallback, nullptr);  // now in the keys

    WGKeyboardKey* k31 = key("31");
    ASSERT_NE(k31, nullptr);
    EXPECT_EQ(k31, keyboard->GetKey(1, 3));  // column first in the name
    EXPECT_FLOAT_EQ(k31->GetX(), 220.0f);
    EXPECT_FLOAT_EQ(k31->GetY(), 340.0f);
    EXPECT_FLOAT_EQ(k31->GetZIndex(), 19.0f);
    EXPECT_NEAR(k31->GetWidth(), 33.33f, 0.01f);
    EXPECT_NEAR(k31->GetHeight(), 33.33f, 0.01f);
    EXPECT_STREQ(k31->GetSpriteName(WIDGET_UNFOCUSED), "KeyboardKeyUnfocused");
    EXPECT_STREQ(k31->GetSpriteName(WIDGET_ACTIVATED), "KeyboardKeyFocused");
    EXPECT_EQ(k31->GetKeyboard(), keyboard);
    EXPECT_EQ(k31->GetKeyType(), WGKEY_CHARACTER);
    EXPECT_EQ(k31->m_pForwardedCallback, &onKey);
    EXPECT_EQ(k31->GetLabel()->GetText(), k31->m_szText);  // the label shows the key's buffer
    EXPECT_STREQ(k31->m_sEnteredSound.getstrbuffer(), "KeyboardEnter");
    EXPECT_STREQ(k31->m_sClickedSound.getstrbuffer(), "KeyboardClicked");
    EXPECT_STREQ(k31->GetLabel()->GetFontName(), "Font_Enigmatic");
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t k = 0; k < 10; ++k) {
            WGKeyboardKey* c = keyboard->GetKey(r, k);
            ASSERT_NE(c, nullptr);
            EXPECT_FLOAT_EQ(c->GetX(), 100.0f + 40.0f * k);
            EXPECT_FLOAT_EQ(c->GetY(), 300.0f + 40.0f * r);
        }

    struct Case {
        const char* suffix;
        int32_t type;
        float x, width;
        bool forwards;
        const char* unfocused;
    } const cases[] = {
        {"#azerty", WGKEY_LAYOUT, 100.0f, 54.0f, false, "KeyboardBigKeyUnfocused"},
        {"#maj", WGKEY_SHIFT, 160.0f, 54.0f, false, "KeyboardBigKeyUnfocused"},
        {"#back", WGKEY_BACKSPACE, 380.0f, 54.0f, true, "KeyboardBigKeyUnfocused"},
        {"#special", WGKEY_SPECIAL, 440.0f, 54.0f, false, "KeyboardBigKeyUnfocused"},
        {"#space", WGKEY_CHARACTER, 222.8f, 141.67f, true, "KeyboardSpacebarUnfocused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        WGKeyboardKey* k = key(c.suffix);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetKeyType(), c.type);
        EXPECT_NEAR(k->GetX(), c.x, 0.01f);
        EXPECT_FLOAT_EQ(k->GetY(), 460.0f);
        EXPECT_NEAR(k->GetWidth(), c.width, 0.01f);
        EXPECT_EQ(k->m_pForwardedCallback != nullptr, c.forwards);
        EXPECT_STREQ(k->GetSpriteName(WIDGET_UNFOCUSED), c.unfocused);
        EXPECT_EQ(k->m_pCallback, &WGKeyboard::KeyboardCallback);
    }
    EXPECT_EQ(text(key("#space")), std::u16string(u"\t"));
    EXPECT_EQ(text(key("#azerty")), std::u16string(u"qwerty"));
    EXPECT_EQ(text(key("#special")), std::u16string(u"àéîôüý"));

    struct Symbol {
        const char* suffix;
        WGImage* image;
        float x, y, width, height;
        const char* key;
    } const symbols[] = {
        {"#majImage", keyboard->m_pShiftImage, 171.2f, 464.4f, 13.6f, 10.6f, "#maj"},
        {"#backImage", keyboard->m_pBackspaceImage, 388.0f, 466.0f, 17.7f, 6.8f, "#back"},
    };
    for (const Symbol& s : symbols) {
        SCOPED_TRACE(s.suffix);
        ASSERT_NE(s.image, nullptr);
        EXPECT_EQ(widget(s.suffix), s.image);
        EXPECT_NEAR(s.image->GetX(), s.x, 0.01f);
        EXPECT_NEAR(s.image->GetY(), s.y, 0.01f);
        EXPECT_FLOAT_EQ(s.image->GetZIndex(), 18.0f);
        EXPECT_NEAR(s.image->GetWidth(), s.width, 0.01f);
        EXPECT_NEAR(s.image->GetHeight(), s.height, 0.01f);
        EXPECT_EQ(s.image->GetColor().red, 18);
        EXPECT_EQ(s.image->m_pCallback, &WGKeyboard::KeyboardImageCallback);
        EXPECT_EQ(s.image->GetUserData(), key(s.key));
    }
}

TEST_F(WGKeyboardTest, CreateNeedsAScreenAndAName)
{
    WGWidget::Desc d;
    d.name = "Lone";
    d.width = 100.0f;
    d.height = 50.0f;
    WGKeyboard lone;
    EXPECT_EQ(lone.Create(&d), 0);  // no screen to put the keys on
    EXPECT_EQ(lone.GetKey(0, 0), nullptr);

    WGKeyboard* unnamed = new WGKeyboard();
    unnamed->SetScreen(screen);
    d.name = "";
    EXPECT_EQ(unnamed->Create(&d), 0);
    EXPECT_EQ(screen->m_pWidgetList->getnbcell(), 48);  // nothing added
    delete unnamed;
}

// ---- layouts ----

TEST_F(WGKeyboardTest, RowsAfterCreateAndShift)
{
    EXPECT_EQ(keyboard->GetLayout(), 1);
    EXPECT_EQ(keyboard->IsUpperCase(), 1);
    const std::u16string upper[4] = {u"1234567890", u"AZERTYUIOP", u"QSDFGHJKLM", u"WXCVBN,.-'"};
    const std::u16string lower[4] = {u"1234567890", u"azertyuiop", u"qsdfghjklm", u"wxcvbn,.-'"};
    for (int32_t r = 0; r < 4; ++r) EXPECT_TRUE(row(r) == upper[r]) << r;
    press(key("#maj"));
    EXPECT_EQ(keyboard->IsUpperCase(), 0);
    for (int32_t r = 0; r < 4; ++r) EXPECT_TRUE(row(r) == lower[r]) << r;
    press(key("#maj"));
    for (int32_t r = 0; r < 4; ++r) EXPECT_TRUE(row(r) == upper[r]) << r;
    EXPECT_TRUE(s_typed.empty());  // shift types nothing
}

// The layout key from azerty: qwerty, alpha, azerty; its text names the
// layout the next press brings. The special key enters and leaves the special
// characters; the layout key there returns to the layout before them.
TEST_F(WGKeyboardTest, LayoutAndSpecialKeys)
{
    press(key("#maj"));  // lower case: the tables as they are
    struct Step {
        const char* press;
        int32_t layout;
        const char16_t* layoutText;
        const char16_t* specialText;
        const char16_t* row1;
    } const steps[] = {
        {"#azerty", 0, u"alpha", u"àéîôüý", u"qwertyuiop"},
        {"#azerty", 2, u"azerty", u"àéîôüý", u"abcdefghij"},
        {"#azerty", 1, u"qwerty", u"àéîôüý", u"azertyuiop"},
        {"#special", 3, u"qwerty", u"aeiouy", u"èéêëìíîï()"},
        {"#special", 1, u"qwerty", u"àéîôüý", u"azertyuiop"},
        {"#azerty", 0, u"alpha", u"àéîôüý", u"qwertyuiop"},
        {"#special", 3, u"alpha", u"aeiouy", u"èéêëìíîï()"},
        {"#azerty", 0, u"alpha", u"aeiouy", u"qwertyuiop"},  // the special key keeps its text
        {"#special", 3, u"alpha", u"aeiouy", u"èéêëìíîï()"},
    };
    int32_t n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        press(key(s.press));
        EXPECT_EQ(keyboard->GetLayout(), s.layout);
        EXPECT_TRUE(text(key("#azerty")) == s.layoutText);
        EXPECT_TRUE(text(key("#special")) == s.specialText);
        EXPECT_TRUE(row(1) == s.row1);
    }
    EXPECT_TRUE(row(0) == u"àáâãäåæç<>");
    EXPECT_TRUE(row(2) == u"ñòóôõöø\u009C[]");
    EXPECT_EQ(text(keyboard->GetKey(2, 7)), std::u16string(1, char16_t(0x9C)));
    EXPECT_TRUE(row(3) == u"ùúûüýÿß\u009A\u009E\"");
    // Shift leaves the special characters as they are.
    press(key("#maj"));
    EXPECT_TRUE(row(0) == u"àáâãäåæç<>");
    EXPECT_TRUE(s_typed.empty());
}

// ---- the pointer over the keys ----

// Entering grows a key to its whole cell (the space bar 4.25 cells, the
// function keys 1.6) in 0.1 s and turns its text white; leaving shrinks it
// back. The symbol over shift and backspace takes the key's text colour.
TEST_F(WGKeyboardTest, HoverGrowsTheKeyToItsCell)
{
    struct Case {
        const char* suffix;
        float factor;
        WGImage* symbol;
    } const cases[] = {
        {"31", 1.0f, nullptr},
        {"#space", 4.25f, nullptr},
        {"#maj", 1.6f, keyboard->m_pShiftImage},
        {"#back", 1.6f, keyboard->m_pBackspaceImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        WGKeyboardKey* k = key(c.suffix);
        ASSERT_NE(k, nullptr);
        const float cx = k->GetX() + k->GetWidth() * 0.5f;
        k->OnEvent(WGEVENT_POINTER_ENTERED, kA);
        EXPECT_EQ(k->GetLabel()->GetColor().green, 255);
        if (c.symbol) {
            EXPECT_EQ(c.symbol->GetColor().green, 255);
        }
        frames(2);  // 32 ms: still growing
        EXPECT_EQ(k->IsScaling(), 1);
        EXPECT_GT(k->GetWidth(), 33.34f * c.factor);
        frames(5);  // 112 ms: the first frame at or past 0.1 s
        EXPECT_EQ(k->IsScaling(), 0);
        EXPECT_NEAR(k->GetWidth(), 40.0f * c.factor, 0.01f);
        EXPECT_NEAR(k->GetHeight(), 40.0f, 0.01f);
        EXPECT_NEAR(k->GetX() + k->GetWidth() * 0.5f, cx, 0.01f);  // about its centre

        k->OnEvent(WGEVENT_POINTER_LEFT, kA);
        EXPECT_EQ(k->GetLabel()->GetColor().green, 13);
        if (c.symbol) {
            EXPECT_EQ(c.symbol->GetColor().green, 13);
        }
        frames(7);
        EXPECT_EQ(k->IsScaling(), 0);
        EXPECT_NEAR(k->GetWidth(), 33.333f * c.factor, 0.01f);
        EXPECT_NEAR(k->GetHeight(), 33.333f, 0.01f);
    }
}

// Over the shift symbol the shift key shows the look of the pointer being
// over it; a press on the symbol is a press on the key.
TEST_F(WGKeyboardTest, SymbolsActForTheirKeys)
{
    WGKeyboardKey* shift = key("#maj");
    WGImage* symbol = keyboard->m_pShiftImage;
    symbol->OnEvent(WGEVENT_POINTER_ENTERED, kA);
    EXPECT_EQ(shift->GetState(), WIDGET_FOCUSED);
    EXPECT_EQ(symbol->GetColor().green, 255);
    press(symbol);
    EXPECT_EQ(keyboard->IsUpperCase(), 0);
    symbol->OnEvent(WGEVENT_POINTER_LEFT, kA);
    EXPECT_EQ(shift->GetState(), WIDGET_UNFOCUSED);
    EXPECT_TRUE(s_typed.empty());
}

// ---- what the receiver gets ----

// Only the character keys, the space bar and the backspace key reach the
// configured callback, each with the keyboard's own argument, from the key
// or from the symbol over it; a 0 answer ends the input pass.
TEST_F(WGKeyboardTest, TypingGoesThroughTheConfiguredCallback)
{
    press(key("31"));
    press(key("#space"));
    press(key("#back"));
    press(keyboard->m_pBackspaceImage);
    for (const char* other : {"#maj", "#azerty", "#special"}) press(key(other));
    press(key("#special"));
    press(key("00"));

    struct Want {
        const char* suffix;
        int32_t type;
        char16_t character;
    } const want[] = {
        {"31", 0, u'R'}, {"#space", 0, u'\t'}, {"#back", 4, 0}, {"#back", 4, 0}, {"00", 0, u'1'},
    };
    std::vector<Typed> presses;
    for (const Typed& t : s_typed)
        if (t.event == WGEVENT_BUTTON_PRESSED) presses.push_back(t);
    ASSERT_EQ(presses.size(), std::size(want));
    for (size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE(want[i].suffix);
        EXPECT_EQ(presses[i].key, key(want[i].suffix));
        EXPECT_EQ(presses[i].keyType, want[i].type);
        if (want[i].type == 0) {
            EXPECT_EQ(presses[i].character, want[i].character);
        }
        EXPECT_EQ(presses[i].userData, "name");
    }
    for (const Typed& t : s_typed) EXPECT_EQ(t.userData, "name");

    s_answer = 0;
    EXPECT_EQ(key("31")->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 0);
    EXPECT_EQ(keyboard->m_pBackspaceImage->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 0);
    EXPECT_EQ(key("#maj")->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 1);
}

// Whatever the layout and shift, every character key shows (and so sends)
// a character of the current layout's row, upper-cased only from a to z; a
// layout outside the four leaves the keys as they were.
TEST_F(WGKeyboardTest, KeysHoldOnlyTableCharacters)
{
    for (int32_t layout = 0; layout < 4; ++layout)
        for (int32_t upper = 0; upper < 2; ++upper) {
            SCOPED_TRACE(layout * 2 + upper);
            keyboard->m_iLayout = layout;
            keyboard->m_bUpperCase = upper;
            keyboard->UpdateKeys();
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t k = 0; k < 10; ++k) {
                    char16_t c = WGKeyboard::s_aKeyNames[4 * layout + r][k];
                    ASSERT_NE(c, 0);
                    if (upper && c >= u'a' && c <= u'z') c = char16_t(c - 32);
                    EXPECT_EQ(text(keyboard->GetKey(r, k)), std::u16string(1, c)) << r << "," << k;
                }
        }
    const std::u16string before = row(1);
    for (int32_t bad : {-1, 4, 1000}) {
        keyboard->m_iLayout = bad;
        keyboard->UpdateKeys();
        EXPECT_TRUE(row(1) == before);
    }
}

// ---- deleting the keyboard or a key alone ----

// The keyboard taken off its screen and deleted leaves its 45 keys there,
// detached: the pointer over them, presses on the function keys and the
// symbols reach no keyboard, and typing still goes through the configured
// callback. The screen deletes the keys afterwards.
TEST_F(WGKeyboardTest, KeysOutliveTheKeyboardDetached)
{
    ASSERT_EQ(screen->RemoveWidget(keyboard, 1), 1);
    keyboard = nullptr;
    std::vector<WGKeyboardKey*> keys;
    for (int32_t i = 0; i < screen->m_pWidgetList->getnbcell(); ++i)
        if (auto* k = dynamic_cast<WGKeyboardKey*>(*(*screen->m_pWidgetList)[i])) keys.push_back(k);
    ASSERT_EQ(keys.size(), 45u);
    for (WGKeyboardKey* k : keys) {
        EXPECT_EQ(k->GetKeyboard(), nullptr) << k->GetName();
        const float width = k->GetWidth();
        k->OnEvent(WGEVENT_POINTER_ENTERED, kA);
        press(k);
        k->OnEvent(WGEVENT_POINTER_LEFT, kA);
        frames(7);
        EXPECT_EQ(k->GetWidth(), width) << k->GetName();  // nothing grows it
    }
    for (const char* symbol : {"#majImage", "#backImage"}) press(widget(symbol));
    EXPECT_TRUE(text(key("#azerty")) == u"qwerty");
    // The 40 character keys, the space bar and backspace typed (each
    // pressed once by itself, backspace once more through its symbol).
    int32_t presses = 0;
    for (const Typed& t : s_typed)
        if (t.event == WGEVENT_BUTTON_PRESSED) ++presses;
    EXPECT_EQ(presses, 43);
}

// A key taken off the screen and deleted leaves the keyboard's table: the
// layout changes skip its cell, and the keyboard deleted with the screen
// does not reach it.
TEST_F(WGKeyboardTest, AKeyDeletedAloneLeavesTheKeyboard)
{
    WGKeyboardKey* gone = keyboard->GetKey(3, 1);
    ASSERT_NE(gone, nullptr);
    ASSERT_EQ(screen->RemoveWidget(gone, 1), 1);
    ASSERT_EQ(screen->RemoveWidget(key("#maj"), 1), 1);
    EXPECT_EQ(keyboard->GetKey(3, 1), nullptr);
    keyboard->ChangeMajState();
    press(key("#azerty"));
    EXPECT_TRUE(row(3) == u"zcvbnm,.-");  // without the x
    EXPECT_TRUE(row(1) == u"qwertyuiop");
}

TEST_F(WGKeyboardTest, ResetPutsTheColoursBack)
{
    WGKeyboard::s_oTextColor0 = Color{1, 2, 3, 4};
    WGKeyboard::s_oTextColor1 = Color{5, 6, 7, 8};
    WGKeyboard_ResetStatics();
    EXPECT_EQ(WGKeyboard::s_oTextColor0.red, 18);
    EXPECT_EQ(WGKeyboard::s_oTextColor0.green, 13);
    EXPECT_EQ(WGKeyboard::s_oTextColor0.blue, 17);
    EXPECT_EQ(WGKeyboard::s_oTextColor0.alpha, 255);
    EXPECT_EQ(WGKeyboard::s_oTextColor1.red, 255);
    EXPECT_EQ(WGKeyboard::s_oTextColor1.alpha, 255);
}

}  // namespace
}  // namespace wgkeyboardtest
