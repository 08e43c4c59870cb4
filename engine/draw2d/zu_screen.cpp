// STAND-IN for the 2D screen: a headless RGB565 frame buffer with box and line
// drawing in draw mode 0. Replaced by the screen module.
#include "zu_screen.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "zu_numeric.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

struct zu_tscreen {
    std::vector<uint16_t> buffer;
};

zu_tscreen ptr_tscreen;

uint16_t rgb565(int32_t r, int32_t g, int32_t b)
{
    auto c = [](int32_t v) { return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return uint16_t(((c(r) >> 3) << 11) | ((c(g) >> 2) << 5) | (c(b) >> 3));
}

void plot(int32_t x, int32_t y, uint16_t c)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    if (ptr_tscreen.buffer.empty()) ptr_tscreen.buffer.assign(size_t(kWidth) * kHeight, 0);
    ptr_tscreen.buffer[size_t(y) * kWidth + size_t(x)] = c;
}

}  // namespace

int32_t zu_screen_getsizex() { return kWidth; }
int32_t zu_screen_getsizey() { return kHeight; }

void zu_screen_drawbox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t, int32_t red, int32_t green,
                       int32_t blue, int32_t mode, int32_t, int32_t, int32_t, int32_t)
{
    if (mode != 0 || width <= 0 || height <= 0) return;
    uint16_t c = rgb565(red, green, blue);
    int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int64_t x1 = int64_t(x) + width, y1 = int64_t(y) + height;
    if (x1 > kWidth) x1 = kWidth;
    if (y1 > kHeight) y1 = kHeight;
    for (int64_t j = y0; j < y1; ++j)
        for (int64_t i = x0; i < x1; ++i) plot(int32_t(i), int32_t(j), c);
}

void zu_screen_drawline(int32_t, int32_t red, int32_t green, int32_t blue, int32_t mode, int32_t, int32_t, int32_t,
                        int32_t, float x0, float y0, float x1, float y1)
{
    if (mode != 0) return;
    uint16_t c = rgb565(red, green, blue);
    int32_t ax = zu_ftoi(std::floor(x0)), ay = zu_ftoi(std::floor(y0));
    int32_t bx = zu_ftoi(std::floor(x1)), by = zu_ftoi(std::floor(y1));
    int64_t dx = std::llabs(int64_t(bx) - ax), dy = std::llabs(int64_t(by) - ay);
    int64_t steps = dx > dy ? dx : dy;
    if (steps > 4 * (kWidth + kHeight)) steps = 4 * (kWidth + kHeight);
    for (int64_t s = 0; s <= steps; ++s) {
        int64_t px = steps ? ax + (int64_t(bx) - ax) * s / steps : ax;
        int64_t py = steps ? ay + (int64_t(by) - ay) * s / steps : ay;
        plot(int32_t(px), int32_t(py), c);
    }
}

uint16_t zu_screen_getpixel(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || ptr_tscreen.buffer.empty()) return 0;
    return ptr_tscreen.buffer[size_t(y) * kWidth + size_t(x)];
}

void zu_screen_reset() { ptr_tscreen.buffer.clear(); }
