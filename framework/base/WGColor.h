// The colour of a widget: four ints, 0 to 255, in the order red, green, blue,
// alpha. The engine's print and shader calls take the same colour with the
// alpha first.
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
