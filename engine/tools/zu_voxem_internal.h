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

// The main window's layout: its icon buttons (name, icon, place in layout
// units) and its menu bar (titles in order, rows in order; a separator takes
// a row).
struct voxemmain_button {
    const char* name;
    int32_t icon, x, y;
};

inline constexpr voxemmain_button kVoxemMainButtons[] = {
    {"Quit", 56, 2, 10},
    {"New", 18, 15, 10},
    {"Change size", 19, 2, 23},
    {"Set size", 20, 15, 23},
    {"Load", 16, 2, 36},
    {"Save", 17, 15, 36},
    {"Undo", 39, 2, 49},
    {"Option", 27, 15, 49},
    {"View", 28, 2, 62},
    {"Shift picture", 48, 15, 62},
    {"Get point", 0, 2, 75},
    {"Draw point", 1, 15, 75},
    {"Draw line", 2, 2, 88},
    {"Draw square", 3, 15, 88},
    {"Draw box", 4, 2, 101},
    {"Draw curve", 5, 15, 101},
    {"Draw circle", 6, 2, 114},
    {"Draw elipse", 7, 15, 114},
    {"Fill", 8, 2, 127},
    {"Fillh", 9, 15, 127},
    {"Fillv", 10, 2, 140},
    {"Draw text", 11, 15, 140},
    {"Load brush", 16, 2, 153},
    {"Save brush", 17, 15, 153},
    {"Move", 23, 2, 166},
    {"Copy", 22, 15, 166},
    {"Mirrorh", 24, 2, 179},
    {"Mirrorv", 25, 15, 179},
    {"Rotate", 26, 2, 192},
    {"Empty", 58, 15, 192},
    {"Brush set size", 20, 2, 205},
    {"Brush change size", 19, 15, 205},
    {"Shift view", 48, 161, 159},
    {"Make video", 12, 229, 154},
    {"Video info", 15, 242, 154},
    {"Filter smooth", 37, 261, 154},
    {"Filter monochrome", 32, 274, 154},
    {"Filter add color", 33, 287, 154},
    {"Filter replace color", 29, 300, 154},
    {"Color import", 16, 183, 179},
    {"Color default", 21, 196, 179},
    {"Color copy", 29, 209, 179},
    {"Color gradient", 30, 222, 179},
    {"Color scan", 31, 235, 179},
    {"Color monochrome", 32, 248, 179},
    {"Color adjust", 33, 261, 179},
    {"Color copy block", 34, 274, 179},
    {"Color reduce", 35, 287, 179},
    {"Color organize", 36, 300, 179},
};

inline constexpr const char* kVoxemMainSeparator = "--------------";
struct voxemmain_menu {
    const char* title;
    const char* items[20];
};
inline constexpr voxemmain_menu kVoxemMainMenus[] = {
    {"File",
     {"New picture", "Set size", "Change size", kVoxemMainSeparator, "Load", "Save", "Save as", kVoxemMainSeparator,
      "Load brush", "Save brush", kVoxemMainSeparator, "Option", "View file", "Shift view", "Shift picture", "Undo",
      kVoxemMainSeparator, "Quit voxem"}},
    {"Draw", {"Point", "Line", "Square", "Box", "Curve", "Circle", "Elipse", "Fill", "Fill h line", "Fill v line"}},
    {"Brush",
     {"Get point", "Get color", "Create", "Create smooth", "Move", "Copy", "Mirror h", "Mirror v", "Rotate", "Set size",
      "Change size", "Set small text", "Set text"}},
    {"Colors",
     {"Import", "Default", "Copy", "Gradient", "Scan", "Monochrome", "Adjust", "Copy block", "Reduce", "Organize"}},
    {"Filter",
     {"Smooth", "Monochrome", "Add color", "Replace color", "Rgb to alpha", "Alpha to rgb", "Height to norm",
      "Norm to height", "Height to bmp1", "Height to bmp2"}},
    {"Video", {"Make video", "Video info"}},
    {"Plugin", {"Load", "Close", "Launch"}},
};
