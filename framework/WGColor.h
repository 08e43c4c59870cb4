// STAND-IN: the widget base's colour record (four ints, 0 to 255, in the
// order red, green, blue, alpha). The widget base brings the full type; until
// it lands the loading screen's messages use this one.
#pragma once
#include <cstdint>

#ifndef WG_COLOR_DEFINED
#define WG_COLOR_DEFINED
struct Color {
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t alpha;
};
#endif
