// The message bubble of a menu screen: a localised text in a speech bubble
// that grows open from the middle and closes when the player clicks it.
// Each menu screen holds one by value (QVMenuScreen::m_Popup) and builds it
// when the screen is made in the menu scene; its five widgets are added to
// the hosting screen from "config/Screen/Popup", which owns and deletes
// them.
//
// States: 0 hidden, 1 opening, 2 closing asked, 3 open. Display opens it
// (again, with the new text, when it is already open or opening): the
// bubble starts 50 units wide and grows by 0.4 units per millisecond of the
// last frame until it passes 230.4; then the text, invisible until then,
// fades in over 0.2 s. A release on the popup's button ("PopupEvent") asks
// it to close; the next Update hides it. Hidden, the five widgets sit at
// x = 256, invisible and disabled.
//
// The shown text is the text id's wide text with every macro (the text
// between two "%%" marks, the marks included) replaced by "A"; it keeps at
// most kQVPopupTextUnits - 1 units, and an opening "%%" without its closing
// partner is copied as it stands with the rest of the text. A missing widget
// is left out of every step.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"

class WGScreen;
class WGWidget;

// The text buffer's units, terminator included.
constexpr int32_t kQVPopupTextUnits = 514;

enum eQVPopupState : int32_t {
    QV_POPUP_HIDDEN = 0,
    QV_POPUP_OPENING = 1,
    QV_POPUP_CLOSING = 2,
    QV_POPUP_OPEN = 3,
};

// The popup's widgets, in the order SetEnabled walks them.
enum eQVPopupWidget : int32_t {
    QV_POPUP_BACKGROUND = 0,
    QV_POPUP_BUBBLE = 1,
    QV_POPUP_DOWN = 2,
    QV_POPUP_BUTTON = 3,
    QV_POPUP_LABEL = 4,
    QV_POPUP_WIDGETS = 5,
};

class QVPopup {
public:
    // Hidden, no widget.
    QVPopup();
    // Forgets the widgets (the screen deletes them).
    virtual ~QVPopup();

    // Adds "config/Screen/Popup" to the screen (0 when it cannot be added),
    // finds the five widgets and hides them; 1.
    int32_t Create(WGScreen& screen);
    // Opens the popup with the text of the id; 1.
    int32_t Display(const char* textId);
    // One step of the opening or the closing.
    void Update();
    // Shows (1) or hides (0) the five widgets: visibility, then enabling,
    // then their shown or hidden x.
    void SetEnabled(int32_t enabled);

    int32_t GetState() const { return m_iState; }
    void SetState(int32_t state) { m_iState = state; }
    WGWidget* GetWidget(int32_t which) const;
    const char16_t* GetText() const { return m_szText; }

    // Release on the popup's button: asks the popup of the widget's screen
    // to close. 1 for every event.
    static QVMenuCallback PopupEvent;

    // Copies `in` into `out` (units, terminator included) with every macro
    // replaced by `value`; an unclosed "%%" and what follows are copied as
    // they stand; what does not fit is cut.
    static void CopyWithMacro(char16_t* out, int32_t units, const char16_t* in, const char16_t* value);

    // Fields, in declared order.
    int32_t m_iState;
    WGWidget* m_apWidgets[QV_POPUP_WIDGETS];
    char16_t m_szText[kQVPopupTextUnits];
};
