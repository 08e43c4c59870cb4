// Fog volumes: stacks of flat translucent layers drawn through the
// immediate-mode polygons into the current 3D frame, with one fog colour and
// render mode 3 (flattrans): whole-screen layers at increasing depth, slices
// through a box along one axis, or concentric spheres. The module has no
// state.
//
// The matrix and position of the box and sphere forms are the immediate
// camera's; the volume is centred on the origin of that camera's world, so a
// caller gives the camera relative to the fog volume.
#pragma once
#include <cstdint>

#include "zu_math.h"

// Full-screen layers: layer i lies at depth start + i x depth step and is
// drawn with alpha start + (i + 1) x alpha step; the first layer whose alpha
// passes 255 is drawn with 255 and is the last.
void zu_fog_display(int32_t count, int32_t alphastart, int32_t alphastep, int32_t depthstart, int32_t depthstep,
                    int32_t red, int32_t green, int32_t blue);
// count slices of the box from -size to +size, stacked along x, y or z; the
// slices lie at -size, -size + step, ..., size - step (step = 2 size / count).
void zu_fog_displayboxx(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_fog_displayboxy(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue);
void zu_fog_displayboxz(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue);
// Concentric spheres of radius, radius - step, ... (step = radius / count),
// stopping at a radius of 1.0 or less; each of segments x segments polygons.
void zu_fog_displaysphere(const zu_tmatrix* matrix, float x, float y, float z, float radius, int32_t count,
                          int32_t alpha, int32_t segments, int32_t red, int32_t green, int32_t blue);
