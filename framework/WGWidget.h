// STAND-IN: the widget base class. Only what the object and callback
// factories need of it: a widget with a virtual destructor, its description
// record type, and the widget events. The full widget replaces this file.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

// Widget events.
enum WGEventType : int32_t {
    WGEVENT_BUTTON_PRESSED = 0,
    WGEVENT_BUTTON_RELEASED = 1,
    WGEVENT_POINTER_DRAGGED = 2,
    WGEVENT_POINTER_MOVED = 3,
    WGEVENT_POINTER_ENTERED = 4,
    WGEVENT_POINTER_LEFT = 5,
};

class WGWidget : public WGAlloc {
public:
    // A widget's description, filled from its file element.
    struct Desc : public WGAlloc {
        virtual ~Desc() {}
    };

    virtual ~WGWidget() {}
};
