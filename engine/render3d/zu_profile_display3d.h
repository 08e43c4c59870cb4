// The frame profiler's 3D displays (zu_profile.h), drawn by the renderer's
// floor from the profiler's figures. Nothing while the profiler is off.
//
// - The fast display prints the lines with the renderer's debug print (in
//   white, from the top of the 3D clip rectangle) over the 2D display's bars
//   (zu_profile_display2d.h), across the clip rectangle's width.
// - The display prints the lines with the first material font (type 2 or 3)
//   of the font list, a line every font height, in white, with its bars as
//   immediate sprites (256 units for the full bar) at the near depth limit;
//   nothing without such a font.
#pragma once

void zu_profile_fastdisplay3d();
void zu_profile_display3d();
