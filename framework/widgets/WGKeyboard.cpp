/*
 * Builds a pointer-driven keyboard out of buttons and images placed on a screen, and reacts to
 * their events. Create lays out the widgets and moves the configured callback into the typing
 * keys. From then on events reach KeyboardCallback, which resizes and recolours the key, then
 * either forwards the event or changes the layout or case. Those changes end in UpdateKeys, which
 * rewrites the characters the keys show. The two symbol images pass their events to the key
 * beneath them, so both routes meet in the same callback.
 */
#include "WGKeyboard.h"

#include <string_view>

#include "WGDiscNames.h"
#include "WGImage.h"
#include "WGScreen.h"
#include "zu_string.h"
#include "zu_unicode.h"

namespace {

// A key at rest covers this share of its cell; under the pointer it grows
// to the whole cell.
constexpr float kKeyShare = 0.8333333f;
// Width factors of the function keys and of the space bar.
constexpr float kBigKeyFactor = 1.6f;
// Counted in cells: the space bar is 4.25 cells wide under the pointer and about 3.54 at rest,
// 4.25 times the key share.
constexpr float kSpaceFactor = 4.25f;
// Seconds of a key's growth and shrink.
constexpr float kHoverSeconds = 0.1f;

// The sounds of the keys and symbols.
const char* const kEnterSound = WGDisc::kWidgetSounds[2];
const char* const kClickSound = WGDisc::kWidgetSounds[3];
// The sounds are picked by position, so a reordered table stops the build here instead of playing
// the wrong sound.
static_assert(std::string_view(WGDisc::kWidgetSounds[2]) == "KeyboardEnter" &&
              std::string_view(WGDisc::kWidgetSounds[3]) == "KeyboardClicked");

constexpr Color kTextColor0{18, 13, 17, 255};
constexpr Color kTextColor1{255, 255, 255, 255};

// The layout key shows the layout that the next press will select, not the current one. The
// keyboard starts in layout 1, azerty, with the label "qwerty".
const char16_t kLayoutQwerty[] = u"qwerty";
const char16_t kLayoutAzerty[] = u"azerty";
const char16_t kLayoutAlpha[] = u"alpha";
// The special key's two labels: the first while ordinary letters are shown, the second while the
// special characters are.
const char16_t kSpecialEnter[] = u"àéîôüý";
const char16_t kSpecialLeave[] = u"aeiouy";

// The common part of a key's description.
void describeKey(WGKeyboardKey::Desc& d, WGKeyboard* keyboard)
{
    d.color = Color{255, 255, 255, 255};
    d.enteredSound = kEnterSound;
    d.clickedSound = kClickSound;
    d.font = WGDisc::kFontEnigmatic;
    d.textColor = WGKeyboard::s_oTextColor0;
    d.textPosition = TEXT_ALIGN_CENTER;
    d.alignment = 1;
    d.keyboard = keyboard;
    // Create overwrites this type for the function keys; the 40 character keys and the space bar
    // keep it.
    d.keyType = WGKEY_CHARACTER;
}

void setSprites(WGKeyboardKey::Desc& d, const char* unfocused, const char* focused)
{
    d.unfocusedSprite = unfocused;
    d.focusedSprite = focused;
    d.activatedSprite = focused;
    d.disabledSprite = unfocused;
}

}  // namespace

// The letters are lower case here; shift upper-cases them (ASCII only).
// The three codes 0x9C, 0x9A and 0x9E of the special rows are the
// single-byte codes of the letters oe, s caron and z caron of the game's
// fonts; the keys send them as they are.
const char16_t WGKeyboard::s_aKeyNames[16][11] = {
    u"1234567890", u"qwertyuiop", u"asdfghjkl'", u"zxcvbnm,.-",  // qwerty
    u"1234567890", u"azertyuiop", u"qsdfghjklm", u"wxcvbn,.-'",  // azerty
    u"1234567890", u"abcdefghij", u"klmnopqrst", u"uvwxyz,.-'",  // alpha
    u"àáâãäåæç<>", u"èéêëìíîï()", u"ñòóôõöø\u009C[]", u"ùúûüýÿß\u009A\u009E\"",  // special
};

// These are changeable copies of the constants, read when a key is described or its colour
// changes. Changing one does not recolour keys that already exist.
Color WGKeyboard::s_oTextColor0 = kTextColor0;
Color WGKeyboard::s_oTextColor1 = kTextColor1;

void WGKeyboard_ResetStatics()
{
    WGKeyboard::s_oTextColor0 = kTextColor0;
    WGKeyboard::s_oTextColor1 = kTextColor1;
}

// ---------------------------------------------------------------------------
// Keys

WGKeyboardKey::Desc::Desc() : keyboard(nullptr), keyType(WGKEY_CHARACTER) {}

WGKeyboardKey::Desc::~Desc() {}

WGKeyboardKey::WGKeyboardKey() : m_pKeyboard(nullptr), m_pForwardedCallback(nullptr), m_iKeyType(WGKEY_CHARACTER)
{
    // The tab is a placeholder until UpdateKeys writes the real character. KeyboardCallback takes
    // a character key showing a tab for the space bar, so a character key must not keep it.
    m_szText[0] = u'\t';
    m_szText[1] = 0;
}

WGKeyboardKey::~WGKeyboardKey() {}

int32_t WGKeyboardKey::Create(WGWidget::Desc* desc)
{
    if (!WGButton::Create(desc)) return 0;
    // A description of another button type still creates the key, but leaves it without a keyboard
    // and with the character type.
    if (Desc* d = dynamic_cast<Desc*>(desc)) {
        m_pKeyboard = d->keyboard;
        m_iKeyType = d->keyType;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Keyboard

WGKeyboard::WGKeyboard()
    : m_pKeys{}, m_iLayout(1), m_iPreviousLayout(1), m_bUpperCase(1), m_szSpaceText{0, 0}, m_pShiftImage(nullptr),
      m_pBackspaceImage(nullptr)
{
}

WGKeyboard::~WGKeyboard() {}

WGKeyboardKey* WGKeyboard::GetKey(int32_t row, int32_t column) const
{
    // Valid cells run from 0, 0 to 3, 9. The result is also null for a cell whose key has not been
    // made, so callers must test it.
    if (row < 0 || row >= 4 || column < 0 || column >= 10) return nullptr;
    return m_pKeys[row][column];
}

int32_t WGKeyboard::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    WGScreen* screen = m_pScreen;
    // The keys are put on this screen, so the keyboard must already have one when it gets here.
    if (!screen) return 0;
    const float X = m_fX, Y = m_fY, Z = m_fZ;
    // A box of 100 by 50 gives cells of 10 by 10, and a character key at rest then measures about
    // 8.33 each way.
    const float cw = m_fWidth / 10.0f, ch = m_fHeight / 5.0f;
    // The configured callback and its argument go to the keys that type.
    WGWidgetCallback forwarded = m_pCallback;
    void* forwardedData = m_pUserData;
    m_szSpaceText[0] = u'\t';
    m_szSpaceText[1] = 0;

    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t k = 0; k < 10; ++k) {
            WGKeyboardKey* key = new WGKeyboardKey();
            WGKeyboardKey::Desc d;
            describeKey(d, this);
            d.name = m_sName;
            // The column goes into the name before the row.
            d.name += k;
            d.name += r;
            d.x = X + cw * k;
            d.y = Y + ch * r;
            // Keys lie at Z - 1 and the symbols at Z - 2, which puts a symbol over its key.
            d.z = Z - 1.0f;
            d.width = cw * kKeyShare;
            d.height = ch * kKeyShare;
            d.fontSize = zu_vector2d(8.0f, 10.6f);
            setSprites(d, WGDisc::kKeyboardKeyUnfocused, WGDisc::kKeyboardKeyFocused);
            // The label is given the key's own buffer, not a fixed text. UpdateKeys can then
            // change what is shown by writing into that buffer, so it must live as long as the
            // label.
            d.text = key->m_szText;
            if (!key->Create(&d)) {
                // Until AddWidget succeeds the key belongs to this method, which must delete it;
                // after that the screen owns it.
                delete key;
                return 0;
            }
            key->SetWidgetCallBack(KeyboardCallback, forwardedData);
            // The key's own callback is KeyboardCallback; the configured one is kept beside it and
            // called from there.
            key->m_pForwardedCallback = forwarded;
            key->SetScreen(screen);
            if (!screen->AddWidget(key)) {
                delete key;
                return 0;
            }
            m_pKeys[r][k] = key;
        }
    }

    struct FunctionKey {
        const char* suffix;
        int32_t type;
        const char16_t* text;  // null: the text id "DEFAULT"
        float x;
        int32_t forwards;
    };
    // With cells 10 wide the keys start at X, X + 15, X + 70, X + 85 and X + 32.8. The space bar
    // at rest is about 35.4 wide and so ends near X + 68.2, just before the backspace key.
    const FunctionKey functionKeys[5] = {
        {"#azerty", WGKEY_LAYOUT, kLayoutQwerty, X, 0},
        {"#maj", WGKEY_SHIFT, nullptr, X + 1.5f * cw, 0},
        {"#back", WGKEY_BACKSPACE, nullptr, X + 7.0f * cw, 1},
        {"#special", WGKEY_SPECIAL, kSpecialEnter, X + 8.5f * cw, 0},
        {"#space", WGKEY_CHARACTER, m_szSpaceText, X + 2.8f + 3.0f * cw, 1},
    };
    WGKeyboardKey* shiftKey = nullptr;
    WGKeyboardKey* backspaceKey = nullptr;
    for (const FunctionKey& f : functionKeys) {
        WGKeyboardKey* key = new WGKeyboardKey();
        WGKeyboardKey::Desc d;
        describeKey(d, this);
        d.name = m_sName;
        d.name += f.suffix;
        d.keyType = f.type;
        d.x = f.x;
        d.y = Y + 4.0f * ch;
        d.z = Z - 1.0f;
        d.fontSize = zu_vector2d(6.0f, 7.2f);
        d.height = ch * kKeyShare;
        // This compares addresses, not characters: the entry that points at the keyboard's own
        // space text is the space bar.
        if (f.text == m_szSpaceText) {
            setSprites(d, WGDisc::kKeyboardSpacebarUnfocused, WGDisc::kKeyboardSpacebarFocused);
            d.width = cw * kKeyShare * kSpaceFactor;
        } else {
            setSprites(d, WGDisc::kKeyboardBigKeyUnfocused, WGDisc::kKeyboardBigKeyFocused);
            d.width = (cw + 0.5f) * kKeyShare * kBigKeyFactor;
        }
        d.text = f.text;
        // Shift and backspace have no text of their own; the symbol images made below mark them.
        if (!f.text) d.id = "DEFAULT";
        if (!key->Create(&d)) {
            delete key;
            return 0;
        }
        key->SetWidgetCallBack(KeyboardCallback, forwardedData);
        // Layout, shift and special keys get null here, so the receiver of the typing events does
        // not hear of them.
        key->m_pForwardedCallback = f.forwards ? forwarded : nullptr;
        key->SetScreen(screen);
        if (!screen->AddWidget(key)) {
            delete key;
            return 0;
        }
        if (f.type == WGKEY_SHIFT) shiftKey = key;
        if (f.type == WGKEY_BACKSPACE) backspaceKey = key;
    }

    struct Symbol {
        const char* suffix;
        const char* sprite;
        float x, y, width, height;
        WGKeyboardKey* key;
        WGImage** field;
    };
    // Each entry ties an image to the key under it and to the member that will hold it. The
    // bracket adds a fixed drop below the row's top: 4 x 1.1 = 4.4 for shift and 4 x 1.5 = 6 for
    // backspace.
    const Symbol symbols[2] = {
        {"#majImage", WGDisc::kKeyboardShift, X + 1.78f * cw, Y + 4.0f * (ch + 1.1f), 13.6f, 10.6f, shiftKey, &m_pShiftImage},
        {"#backImage", WGDisc::kKeyboardBackspace, X + 7.2f * cw, Y + 4.0f * (ch + 1.5f), 17.7f, 6.8f, backspaceKey,
         &m_pBackspaceImage},
    };
    for (const Symbol& s : symbols) {
        WGImage* image = new WGImage();
        WGImage::Desc d;
        d.name = m_sName;
        d.name += s.suffix;
        d.spriteName = s.sprite;
        d.x = s.x;
        d.y = s.y;
        d.z = Z - 2.0f;
        d.width = s.width;
        d.height = s.height;
        d.color = s_oTextColor0;
        d.enteredSound = kEnterSound;
        d.clickedSound = kClickSound;
        d.cursorChange = 1;
        if (!image->Create(&d)) {
            delete image;
            return 0;
        }
        // The key travels as the image's user data, and KeyboardImageCallback casts it back
        // without a check.
        image->SetWidgetCallBack(KeyboardImageCallback, s.key);
        image->SetScreen(screen);
        if (!screen->AddWidget(image)) {
            delete image;
            return 0;
        }
        *s.field = image;
    }

    // The callback now lives in the keys.
    SetWidgetCallBack(nullptr, nullptr);
    // The first fill replaces the placeholder tabs: with layout 1 and upper case on, row 1 starts
    // with "A", "Z", "E".
    UpdateKeys();
    return 1;
}

void WGKeyboard::UpdateKeys()
{
    if (m_iLayout < 0 || m_iLayout > 3) return;
    for (int32_t r = 0; r < 4; ++r) {
        // Layout 2, row 1 reads entry 9, "abcdefghij"; column 3 is then "d", or "D" with shift on.
        const char16_t* row = s_aKeyNames[4 * m_iLayout + r];
        for (int32_t k = 0; k < 10; ++k) {
            WGKeyboardKey* key = m_pKeys[r][k];
            if (!key) continue;
            key->m_szText[0] = row[k];
            key->m_szText[1] = 0;
            // The character was just copied afresh from the table, so turning shift off needs no
            // conversion back to lower case.
            if (m_bUpperCase) zu_unicode::ucase(key->m_szText);
        }
    }
}

void WGKeyboard::ChangeQwertyState()
{
    zu_string name(m_sName);
    name += "#azerty";
    // The key is found by the name Create gave it. If it is missing, the layout still changes and
    // only the label is left out.
    WGButton* key =
        m_pScreen ? dynamic_cast<WGButton*>(m_pScreen->GetWidgetByName(name.getstrbuffer(), nullptr)) : nullptr;
    switch (m_iLayout) {
    case 0:
        m_iLayout = 2;
        if (key) key->SetText(kLayoutAzerty);
        break;
    case 1:
        m_iLayout = 0;
        if (key) key->SetText(kLayoutAlpha);
        break;
    case 2:
        m_iLayout = 1;
        if (key) key->SetText(kLayoutQwerty);
        break;
    default:
        // From the special characters, the layout key goes back to the layout saved by
        // ChangeSpecialState. Its own label still fits, since entering the special characters did
        // not touch it.
        m_iLayout = m_iPreviousLayout;
        break;
    }
    UpdateKeys();
}

void WGKeyboard::ChangeMajState()
{
    m_bUpperCase = !m_bUpperCase;
    UpdateKeys();
}

void WGKeyboard::ChangeSpecialState()
{
    zu_string name(m_sName);
    name += "#special";
    WGButton* key =
        m_pScreen ? dynamic_cast<WGButton*>(m_pScreen->GetWidgetByName(name.getstrbuffer(), nullptr)) : nullptr;
    if (m_iLayout == 3) {
        m_iLayout = m_iPreviousLayout;
        if (key) key->SetText(kSpecialEnter);
    } else {
        // The layout must be saved before it is overwritten: from azerty, 1 is saved and 3 set,
        // and the next press restores 1.
        m_iPreviousLayout = m_iLayout;
        m_iLayout = 3;
        if (key) key->SetText(kSpecialLeave);
    }
    UpdateKeys();
}

int32_t WGKeyboard::KeyboardCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData)
{
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    if (!key) return 1;
    WGKeyboard* keyboard = key->m_pKeyboard;
    const int32_t type = key->m_iKeyType;
    if (keyboard && (event == WGEVENT_POINTER_ENTERED || event == WGEVENT_POINTER_LEFT)) {
        float f = 1.0f;
        if (type != WGKEY_CHARACTER) {
            f = kBigKeyFactor;
        } else {
            const char16_t* text = key->GetText();
            // The space bar shares the character type, so its tab text is what tells it from a
            // one-cell key.
            if (text && text[0] == u'\t') f = kSpaceFactor;
        }
        // The target size is worked out from the keyboard's box, not from the key's present size,
        // so repeated entering and leaving cannot make the key drift.
        const float cw = keyboard->GetWidth() / 10.0f, ch = keyboard->GetHeight() / 5.0f;
        const bool entered = event == WGEVENT_POINTER_ENTERED;
        const float share = entered ? 1.0f : kKeyShare;
        const Color color = entered ? s_oTextColor1 : s_oTextColor0;
        key->Scale(share * f * cw, share * ch, kHoverSeconds);
        key->SetTextColor(color);
        if (type == WGKEY_SHIFT && keyboard->m_pShiftImage) keyboard->m_pShiftImage->SetColor(color);
        if (type == WGKEY_BACKSPACE && keyboard->m_pBackspaceImage) keyboard->m_pBackspaceImage->SetColor(color);
    }
    switch (type) {
    case WGKEY_CHARACTER:
    case WGKEY_BACKSPACE:
        // A 0 from the receiver ends the handling and is passed on as this callback's own result;
        // without a receiver the event counts as handled with 1.
        if (key->m_pForwardedCallback && !key->m_pForwardedCallback(key, event, button, userData)) return 0;
        break;
    case WGKEY_LAYOUT:
        // The pointer events that resize a key also arrive here, so the layout changes on the
        // press alone.
        if (event == WGEVENT_BUTTON_PRESSED && keyboard) keyboard->ChangeQwertyState();
        break;
    case WGKEY_SHIFT:
        if (event == WGEVENT_BUTTON_PRESSED && keyboard) keyboard->ChangeMajState();
        break;
    case WGKEY_SPECIAL:
        if (event == WGEVENT_BUTTON_PRESSED && keyboard) keyboard->ChangeSpecialState();
        break;
    default:
        break;
    }
    return 1;
}

int32_t WGKeyboard::KeyboardImageCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                          void* userData)
{
    WGKeyboardKey* key = static_cast<WGKeyboardKey*>(userData);
    if (!widget || !key) return 1;
    // The key's own user data: the configured callback sees the same
    // argument whether the pointer is over the key or over its symbol.
    if (key->m_pCallback && !key->m_pCallback(key, event, button, key->GetUserData())) return 0;
    // The key takes over the symbol's state, but not when the callback returned 0.
    key->m_eState = widget->GetState();
    return 1;
}
