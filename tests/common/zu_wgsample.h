// The framework's sample screen on the disc, for the tests and benchmarks
// that build it: its level, its two files, the names of its widgets, and the
// table of the callbacks its files name (registered with the callback
// factory by wgSampleRegisterCallbacks before the screen is built; a screen
// whose callbacks are not registered refuses those widgets).
//
// The sample level "config/WGTest/WGTest.cfg" has no world; its lists under
// "levels/WGTest" load the sprite sets Cursor and WGTestSprites, the font
// Font_Lucida and the sounds MenuButtonEnter, MenuButtonClicked and
// KeyboardEnter, and its screen list builds the flat screen WGTestFlat.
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
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGWidget.h"
#include "zu_singleton.h"

constexpr const char* kWGSampleLevel = "config/WGTest/WGTest.cfg";
constexpr const char* kWGSampleScreenFile = "config/WGTest/WGTestScreen";
constexpr const char* kWGSampleScreenName = "WGTestScreen";
constexpr const char* kWGSampleFlatFile = "config/WGTest/WGTestFlat.cfg";
constexpr const char* kWGSampleFlatName = "WGTestFlat";
constexpr const char* kWGSampleScreensList = "levels/WGTest/screens.cfg";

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

struct WGSampleCallback {
    const char* name;
    WGEventCallback callback;
};

inline const std::vector<WGSampleCallback>& wgSampleCallbacks()
{
    static const std::vector<WGSampleCallback> table = {
        {"WGTestClick", WGTestClick},
        {"WGTestStop", WGTestStop},
    };
    return table;
}

// Registers the table and forgets earlier calls.
inline void wgSampleRegisterCallbacks()
{
    WGCallbackFactory* factory = zu_singleton<WGCallbackFactory>::getinstance();
    for (const WGSampleCallback& c : wgSampleCallbacks()) factory->RegisterCallback(c.callback, c.name);
    wgSampleCalls().clear();
}
