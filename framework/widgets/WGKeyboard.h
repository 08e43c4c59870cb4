// The on-screen keyboard with which the player types a name with the
// pointer.
//
// The keyboard draws nothing itself: its box is cut into 10 columns and 5
// rows, and Create puts 45 keys and two symbol images on its screen: 40
// character keys in rows 0 to 3, and in row 4 the layout key, the shift
// key, the backspace key, the special-characters key and the space bar. The
// keys and images belong to the screen, which deletes them with its other
// widgets. The keyboard holds no typed text: the event callback configured
// for the keyboard is handed to the character keys, the space bar and the
// backspace key, and the receiver reads the key's type (0 insert, 4 delete)
// and, for type 0, the first character of the key's text. The layout, shift
// and special-characters keys are handled by the keyboard itself.
//
// Decisions of this module:
// - The character tables are constant, the special rows included: a key
//   only ever shows (and sends) a character of the current layout's row,
//   upper-cased when shift is on, or the space bar's tab. A layout outside
//   0 to 3 leaves the keys as they are.
// - The configured callback always receives the keyboard's own user data
//   (the argument of its callback in the screen file), whether the event
//   came from a key or from the symbol image drawn over it.
#pragma once
#include <cstdint>

#include "WGButton.h"
#include "WGColor.h"
#include "WGWidget.h"

class WGImage;
class WGKeyboard;

// Key types.
enum WGKeyboardKeyType : int32_t {
    WGKEY_CHARACTER = 0,  // also the space bar
    WGKEY_LAYOUT = 1,
    WGKEY_SHIFT = 2,
    WGKEY_SPECIAL = 3,
    WGKEY_BACKSPACE = 4,
};

class WGKeyboardKey : public WGButton {
public:
    struct Desc : public WGButton::Desc {
        Desc();
        ~Desc() override;

        WGKeyboard* keyboard;
        int32_t keyType;
    };

    WGKeyboardKey();

    ~WGKeyboardKey() override;
    int32_t Create(WGWidget::Desc* desc) override;

    int32_t GetKeyType() const { return m_iKeyType; }
    WGKeyboard* GetKeyboard() const { return m_pKeyboard; }

    // Fields after the button's, in declared order.
    WGKeyboard* m_pKeyboard;
    WGWidgetCallback m_pForwardedCallback;  // types 0 and 4 only
    int32_t m_iKeyType;
    char16_t m_szText[2];  // the key's character; the label shows this buffer
};

class WGKeyboard : public WGWidget {
public:
    WGKeyboard();

    ~WGKeyboard() override;
    int32_t Create(WGWidget::Desc* desc) override;
    // Appended after the widget's last slot.
    virtual void ChangeQwertyState();   // 39: qwerty -> alpha -> azerty -> qwerty
    virtual void ChangeMajState();      // 40: toggles upper case
    virtual void ChangeSpecialState();  // 41: enters or leaves the special characters
    virtual void UpdateKeys();          // 42: the current layout into the 40 character keys

    // The event callback of every key.
    static int32_t KeyboardCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData);
    // The event callback of the two symbol images (user data: their key).
    static int32_t KeyboardImageCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData);

    int32_t GetLayout() const { return m_iLayout; }
    int32_t IsUpperCase() const { return m_bUpperCase; }
    WGKeyboardKey* GetKey(int32_t row, int32_t column) const;

    // Row r (0 to 3) of layout L is entry 4 x L + r.
    static const char16_t s_aKeyNames[16][11];
    static Color s_oTextColor0;  // 18, 13, 17, 255: key text at rest, the symbols
    static Color s_oTextColor1;  // 255, 255, 255, 255: key text under the pointer

    // Fields after the widget's, in declared order.
    WGKeyboardKey* m_pKeys[4][10];  // on the screen's widget list
    int32_t m_iLayout;  // 0 qwerty, 1 azerty, 2 alpha, 3 special
    int32_t m_iPreviousLayout;
    int32_t m_bUpperCase;
    char16_t m_szSpaceText[2];  // U+0009
    WGImage* m_pShiftImage;  // on the screen's widget list
    WGImage* m_pBackspaceImage;  // on the screen's widget list
};

// Puts the class statics back to their program-start values.
void WGKeyboard_ResetStatics();
