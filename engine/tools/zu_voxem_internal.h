// What the paint tool's files share: the frames, waits and clicks of its
// pointer loops, and the run of a tool (undo copy and channel write mask).
#pragma once
#include <cstdint>

#include "zu_voxem.h"

namespace zu_voxemloop {

// A rubber band drawn over the view, each frame; null: none.
using rubber = void (*)(const void* user);

// One frame: the view, the rubber band, the pointer (flush and poll).
void frame(rubber band = nullptr, const void* user = nullptr);
// Frames of the pointer alone until the left button is up.
void release();
// Frames until a click (true: the left button not up) or the end (false: the
// right button pressed in that frame).
bool click(rubber band = nullptr, const void* user = nullptr);
// The rectangle rubber band between the screen point and the pointer.
void rectangleband(const void* corner);

struct point {
    int32_t x, y;
};

// Runs a bitmap drawing call that ignores the channel write mask (lines,
// boxes, blits) under it: the pixels of the rectangle x0..x1, y0..y1 that
// the call changed keep the channels the mask leaves off. Without a mask
// (all four channels on) the call runs as it is.
void masked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, void (*draw)(const void*), const void* user);
template <class F>
void masked(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const F& f)
{
    masked(x0, y0, x1, y1, [](const void* u) { (*static_cast<const F*>(u))(); }, &f);
}
// The pointer in picture and in screen points.
point picturepoint();
point screenpoint();
// Both corners in order: x0 <= x1, y0 <= y1.
void normalise(point& a, point& b);

// A tool's run: the undo copy (when asked) and the channel write mask from
// the view flags, put back when the run ends.
class run {
public:
    explicit run(bool undo = true);
    ~run();
    run(const run&) = delete;
    run& operator=(const run&) = delete;

private:
    int32_t m_mask;
};

}  // namespace zu_voxemloop
