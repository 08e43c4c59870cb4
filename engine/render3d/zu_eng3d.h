// The 3D renderer.
//
// STAND-IN: only the clip rectangle, the field of view and the projection
// values that the math module's screen projections read, with the final
// interface. Replaced by the full renderer.
#pragma once
#include <cstdint>

// Clip rectangle (inclusive edges, screen pixels) and far depth. Sets the
// projection centre to the integer midpoints and recomputes the projection
// factor.
void zu_eng3d_setclipping(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, int32_t far);
int32_t zu_eng3d_getclippingxmin();
int32_t zu_eng3d_getclippingxmax();
int32_t zu_eng3d_getclippingymin();
int32_t zu_eng3d_getclippingymax();
int32_t zu_eng3d_getclippingzmax();

// Field of view in angle units, clamped to 256 .. 3000.
void zu_eng3d_setfov(int32_t fov);
int32_t zu_eng3d_getfov();
// The projection factor: 2 tan(fov / 2) / clip height.
float zu_eng3d_getgenericfov();

void zu_eng3d_reset();
