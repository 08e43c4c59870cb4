// Scene repair after loading, importing or editing, and the demotion of
// render modes whose transparency cannot show.
//
// zu_scn3d_check, in order: drops the objects without faces or without
// points (zu_scn3d_deleteobj3d renumbers the forest); prepares every
// material; gives a scene without materials the generated "nullpicture"
// texture (8 x 8, 8 bits, palette entry i = (i, 0, 128 + i / 2, 0), pixel
// (x, y) = 4 x y x mod 256); then per object: every face's sorted bit 0x2
// from channel 0's render mode, its channel count clamped to 1 .. 4 and its
// four material indices to 0 .. material count - 1; point normals kept
// exactly when the flag word asks for them (ZU_OBJ3D_NORMALBITS), rebuilt
// when their counts do not match the points and morph targets; the bounding
// box and sphere; no face octree for an object with quaternion keys or
// morph targets; the per-frame buffers rebound. Last, the scene's largest
// key count is recounted.
//
// Decisions of this module:
// - An object whose flags need no normals is given none (and loses any
//   source or morph normals it holds), so a second check changes nothing.
// - A morph target whose points are not all present gets the normal
//   (0, -1, 0) for every point instead of reading past the morph points.
//
// zu_scn3d_cleanupfacematerial clamps all four material slots of every face
// and demotes: maptrans and gourmaptrans at alpha 255 to map and gourmap;
// mapbinary, mapalpha, gourmapbinary and gourmapalpha on a texture without
// alpha to map, or maptrans (gourmap, or gourmaptrans) when the slot's
// alpha is below 255. Each change recomputes the face's sorted bit and is
// counted in the closing console line. A scene without materials is left.
#pragma once
#include "zu_scn3d.h"

// The scene, or null for null.
zu_tscn3d* zu_scn3d_check(zu_tscn3d* scene);
void zu_scn3d_cleanupfacematerial(zu_tscn3d* scene);

// The name of the placeholder texture.
inline constexpr const char* ZU_SCN3D_NULLPICTURE = "nullpicture";
