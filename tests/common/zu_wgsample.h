// The framework's sample screens on the disc, for the tests and benchmarks
// that build them: their level, their files, the names of their widgets, and
// the table of the callbacks their files name (registered with the callback
// factory by wgSampleRegisterCallbacks before the screen is built; a screen
// whose callbacks are not registered refuses those widgets).
//
// The sample level "config/WGTest/WGTest.cfg" has no world; its lists under
// "levels/WGTest" load the sprite sets Cursor, WGTestSprites and Keyboard,
// the fonts Font_Lucida and Font_Enigmatic and the sounds MenuButtonEnter,
// MenuButtonClicked, KeyboardEnter and KeyboardClicked, and its screen list
// builds the flat screens WGTestFlat and WGTestMotion (neither is displayed:
// only the current screen updates and draws).
//
// Element form, "config/WGTest/WGTestScreen" (GUI units, z as the widgets
// hold it: the file's depth + 16):
//   TestBackground  image (0, 32) 256 x 128, z 36, sprite WGTestPanel
//   TestTitle       label at (128, 8), id LOADING_SCREEN, centred, shadow
//   TestButtonA     button (24, 48) 88 x 32, z 18, id NEXT, WGTestClick "A"
//   TestButtonB     button (144, 48) 88 x 32, z 18, id PREVIOUS, WGTestStop "B"
//   TestIcon        image (24, 104) 40 x 40, z 18, entered sound KeyboardEnter,
//                   WGTestClick "Icon"
//   TestIconTurned  image (76, 114) 40 x 20, angle 90, alpha 160
//   TestBar         bar (136, 112) 96 x 24, pieces 8 wide, keepwidth, id NEXT
//   TestFrame       panel (24, 168) 96 x 64, pieces 8 x 8, no text
//   TestPlain       plain widget (144, 168) 88 x 64, z 20, WGTestClick "Plain"
// Nothing covers the band from y = 232 down.
//
// Flat form, "config/WGTest/WGTestFlat.cfg": FlatBackground (image),
// FlatTitle (label, id NEXT), FlatButton (button, id PREVIOUS, (84, 80)
// 88 x 32), FlatAnim (animated image, 4 frames at 8 a second).
//
// The form, "config/WGTest/WGTestForm" (element form, screen name
// WGTestForm; z as the widgets hold it):
//   TestChoice1..3  exclusive buttons (16, 16), (16, 44), (16, 72), 72 x 24,
//                   z 18, group 1, values 0, 1, 2, the first selected;
//                   sprites WGTestButtonUp/Focus/Down/Off, no text;
//                   WGTestClick "Choice1".."Choice3"
//   TestSlider      slider knob (200, 48) 32 x 16, z 18, track y 16 (value 0)
//                   to 80 (value 1), so it starts at 0.5; step sound
//                   KeyboardClicked; button sprites as the choices
//   TestKeyboard    keyboard (16, 104) 220 x 120, z 20: cells 22 x 24, key
//                   "TestKeyboard<k><r>" at (16 + 22k, 104 + 24r), z 19,
//                   18.33 x 20; row 4 at y 200: #azerty x 16, #maj x 49,
//                   #back x 170, #special x 203, #space x 84.8; the symbols
//                   #majImage and #backImage at z 18. Its keys call
//                   WGTestType "Keyboard", which keeps the typed text.
// Nothing covers the band from y = 232 down.
//
// Motion, "config/WGTest/WGTestMotion.cfg" (flat form, screen name
// WGTestMotion, second in the level's screen list): MotionTitle (label, id
// NEXT, (128, 8)), MotionIcon (image WGTestIcon, (24, 64) 32 x 32),
// MotionPanel (image WGTestButtonUp, (24, 160) 64 x 24), and the controller
// MotionController at (0, 0, 20), type 2 (back and forth), time factor 1.0
// (one run a second), driving two segments each (points are centres):
//   MotionIcon   (40,80) (72,80) (104,80) (136,80), then (136,80) (168,80)
//                (200,112) (200,144); 32 x 32, then 32 -> 40 -> 48 -> 56
//                square; white, then white, white, (255,160,64,64) twice
//   MotionPanel  (56,172) (96,172) (136,172) (176,172), then (176,172)
//                (176,160) (176,148) (176,136); 64 x 24 throughout; white,
//                then white, white, (160,200,255,255) twice
// All curve points have z 0: the widgets stand at z 20.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGKeyboard.h"
#include "WGWidget.h"
#include "zu_singleton.h"

constexpr const char* kWGSampleLevel = "config/WGTest/WGTest.cfg";
constexpr const char* kWGSampleScreenFile = "config/WGTest/WGTestScreen";
constexpr const char* kWGSampleScreenName = "WGTestScreen";
constexpr const char* kWGSampleFlatFile = "config/WGTest/WGTestFlat.cfg";
constexpr const char* kWGSampleFlatName = "WGTestFlat";
constexpr const char* kWGSampleScreensList = "levels/WGTest/screens.cfg";
constexpr const char* kWGSampleFormFile = "config/WGTest/WGTestForm";
constexpr const char* kWGSampleFormName = "WGTestForm";
constexpr const char* kWGSampleMotionFile = "config/WGTest/WGTestMotion.cfg";
constexpr const char* kWGSampleMotionName = "WGTestMotion";

// One call of a sample callback.
struct WGSampleCall {
    std::string widget;
    int32_t event;
    int32_t button;
    std::string arg;  // the callback argument the widget carries
    bool operator==(const WGSampleCall&) const = default;
};

inline void PrintTo(const WGSampleCall& c, std::ostream* os)
{
    *os << c.widget << " event " << c.event << " button " << c.button << " \"" << c.arg << "\"";
}

inline std::vector<WGSampleCall>& wgSampleCalls()
{
    static std::vector<WGSampleCall> calls;
    return calls;
}

inline void wgSampleRecord(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user)
{
    wgSampleCalls().push_back({widget ? widget->GetName() : "", int32_t(event), int32_t(button),
                               user ? static_cast<zu_string*>(user)->getstrbuffer() : ""});
}

// Records the call and lets the input pass go on.
inline int32_t WGTestClick(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user)
{
    wgSampleRecord(widget, event, button, user);
    return 1;
}

// Records the call; a press ends the input pass.
inline int32_t WGTestStop(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user)
{
    wgSampleRecord(widget, event, button, user);
    return event == WGEVENT_BUTTON_PRESSED ? 0 : 1;
}

// The text typed on the sample keyboard.
inline std::u16string& wgSampleTyped()
{
    static std::u16string typed;
    return typed;
}

// Records the call; on a press, a character key (the space bar included)
// adds its character to the typed text and the backspace key takes the last
// one away.
inline int32_t WGTestType(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user)
{
    wgSampleRecord(widget, event, button, user);
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    if (!key || event != WGEVENT_BUTTON_PRESSED) return 1;
    if (key->GetKeyType() == WGKEY_BACKSPACE) {
        if (!wgSampleTyped().empty()) wgSampleTyped().pop_back();
    } else if (key->GetKeyType() == WGKEY_CHARACTER) {
        const char16_t* text = key->GetText();
        if (text && text[0]) wgSampleTyped() += text[0];
    }
    return 1;
}

struct WGSampleCallback {
    const char* name;
    WGEventCallback callback;
};

inline const std::vector<WGSampleCallback>& wgSampleCallbacks()
{
    static const std::vector<WGSampleCallback> table = {
        {"WGTestClick", WGTestClick},
        {"WGTestStop", WGTestStop},
        {"WGTestType", WGTestType},
    };
    return table;
}

// Registers the table and forgets earlier calls and typed text.
inline void wgSampleRegisterCallbacks()
{
    WGCallbackFactory* factory = zu_singleton<WGCallbackFactory>::getinstance();
    for (const WGSampleCallback& c : wgSampleCallbacks()) factory->RegisterCallback(c.callback, c.name);
    wgSampleCalls().clear();
    wgSampleTyped().clear();
}
