// The frame profiler's 2D display (zu_profile.h), drawn on the screen from
// the profiler's figures: one line a element, 12 pixels apart from y = 2,
// each over its bars. The lines are printed with the window toolkit's font 1
// in its theme colour 4 (the toolkit's import table, zu_toolkitimports.h);
// without the toolkit only the bars are drawn. Nothing while the profiler is
// off.
#pragma once
#include <cstdint>

void zu_profile_display2d();

// The bars of one display line, blended over the picture (draw mode 10): on
// line 2 the frame-rate bar (yellow up to 40 ms a frame, then a red part of
// 40 ms), and for a time element its share of the frame in green with the
// given alpha. x0, y and the full width w place the line; frame is the
// latched frame (zu_profile_updatedisplayframe). The fast 3D display draws
// the same bars.
void zu_profile_drawbars2d(int32_t index, int32_t x0, int32_t y, int32_t w, int32_t elementalpha, int32_t frame);
