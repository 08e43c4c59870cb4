// Per-frame lighting and texture-coordinate effects of a mesh object, and
// the colour smoothing of light baking.
//
// The display runs the per-frame effects after the point and normal
// transforms, each when its object flag is set: environment light (0x8),
// environment map (0x10), reflection map (0x20), absolute map (0x40),
// texture animation (0x1000). Each visits every face and every corner of it
// (its point p):
// - environment light: flag 0x40000; lit colour i = |nz x environment colour
//   i| truncated, nz the z of p's camera-space normal;
// - environment map: flag 0x100000; u = 127 + 127 nx, v = 127 + 127 ny from
//   p's camera-space normal;
// - reflection map: flag 0x100000; the view direction to the point in world
//   space (absolute matrix and position, the scene's camera), normalised
//   unless of length 0, reflected about the world-space normal N (not
//   normalised), u and v = 127.5 + 127.5 x two components of the reflection
//   chosen by N's largest component;
// - absolute map: flag 0x100000; N = absolute matrix x p's normal,
//   u = 127 + 127 N.x, v = 127 - 127 N.y;
// - texture animation: each channel, from the last down to 0, whose material
//   is of animation type 4 with a next frame moves to that frame when
//   (previous counter x speed) >> 16 differs from (counter x speed) >> 16
//   (unsigned products, the material's speed); one step per display.
// The mappings write the face's effect channel, clamped to its channel count
// minus 1. The flags they set are cleared by the scene's light reset.
//
// Colour smoothing (zu_obj3d_smoothlight, edit time): every corner of an
// object with one of the flags 0x9fc takes the average baked colour of the
// corners that coincide with it (a squared distance below the squared
// welding size, faces sharing a smoothing-group bit) in the objects whose
// bounding spheres meet its object's; the average is computed by the first
// corner of the group in scene order (object, face, corner) and copied by
// the later ones.
//
// The per-frame effects take a valid scene and object and allocate nothing.
//
// Decisions of this module:
// - The per-frame effects read only what the buffers hold: a face whose
//   corner run leaves the corner list is skipped, and a corner whose point
//   has no (source or camera-space) normal is left as it is.
// - Texture animation ignores a channel whose material, or whose material's
//   next frame, lies outside the scene's material list.
// - The environment light limits each lit component to 255: the driver's
//   approximate square root (and a scaling custom matrix) can leave a
//   normal slightly longer than 1, which would otherwise wrap the byte.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

void zu_obj3d_envlight(zu_tscn3d* scene, zu_tobj3d* object);
void zu_obj3d_envmap(zu_tscn3d* scene, zu_tobj3d* object);  // the scene is not read
void zu_obj3d_refmap(zu_tscn3d* scene, zu_tobj3d* object);
void zu_obj3d_absmap(zu_tscn3d* scene, zu_tobj3d* object);  // the scene is not read
void zu_obj3d_animtexture(zu_tscn3d* scene, zu_tobj3d* object);
// Null scene or object: nothing.
void zu_obj3d_smoothlight(zu_tscn3d* scene, zu_tobj3d* object);
