// The 2D screen as the lower floors see it: its size and two of its drawing
// primitives, with the screen module's own arguments (zu_screen.h). The screen
// registers one of these with each lower module that draws (the heap picture,
// the profiler's display) when it is linked; a module without one draws
// nothing.
#pragma once
#include <cstdint>

struct zu_tscreendraw {
    int32_t (*getsizex)();
    int32_t (*getsizey)();
    void (*drawbox)(int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red, int32_t green,
                    int32_t blue, int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
    void (*drawline)(float x1, float y1, float x2, float y2, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                     int32_t mode, int32_t malpha, int32_t mred, int32_t mgreen, int32_t mblue);
};
