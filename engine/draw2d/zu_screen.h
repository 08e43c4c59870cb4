// 2D screen.
//
// STAND-IN: only the few calls the lower layers draw with so far, over a
// headless 16-bit (RGB565) frame buffer of 640 x 480 pixels. Replaced by the
// screen module, which keeps these signatures.
#pragma once
#include <cstdint>

int32_t zu_screen_getsizex();
int32_t zu_screen_getsizey();

// Fills the rectangle, clipped to the screen. Draw mode 0 writes the colour;
// the other modes are the screen module's (the stand-in draws nothing for them).
void zu_screen_drawbox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t alpha, int32_t red,
                       int32_t green, int32_t blue, int32_t mode, int32_t m0, int32_t m1, int32_t m2, int32_t m3);
// Draws a line from (x0, y0) to (x1, y1), clipped to the screen (draw mode 0).
void zu_screen_drawline(int32_t alpha, int32_t red, int32_t green, int32_t blue, int32_t mode, int32_t m0,
                        int32_t m1, int32_t m2, int32_t m3, float x0, float y0, float x1, float y1);

// The frame buffer pixel at (x, y), 0 outside the screen.
uint16_t zu_screen_getpixel(int32_t x, int32_t y);

void zu_screen_reset();
