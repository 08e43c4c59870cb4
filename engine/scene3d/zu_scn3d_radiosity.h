// Baking tools that complete the baked lighting (zu_scn3d_light.h): the
// shadowed omni light, bounced light (radiosity) and colour smoothing. They
// write the baked corner colours while a scene is edited or imported, never
// per frame, behind a progress window with console lines.
//
// zu_scn3d_addomniraytrace is zu_scn3d_addomni step for step ("Adding
// raytraced omni..."), except that a corner within reach is lit only when
// the segment from the light to its destination point meets no triangle
// (the moving-cylinder test on the posed triangles, radius 0, no mask) or
// meets one within the renderer's welding size of the corner (its own
// surface). It has no result.
//
// zu_scn3d_addradiosity ("Rendering radiosity...") puts the scene at rest
// (counters at key 0, camera at the origin with angles 0, matrices updated,
// morph targets blended and points transformed) and then, in each of the
// passes, lets every fan triangle of every visible object's faces that are
// not depth-sorted re-emit the average of its three corners' baked colours,
// times the pass's intensity (halved from pass to pass), as an omni light
// at its centre of radius factor x sqrt(|A|) (A the cross product of its
// edges, twice its area): ray-traced when raytrace is not 0. Colours baked
// by earlier emitters feed the later ones. Last it smooths the scene.
//
// zu_scn3d_smoothlight ("Smoothing light...") runs zu_obj3d_smoothlight on
// every object in order.
//
// Null scenes are ignored. The ray test uses the collision module, so no
// collision test may run while a ray-traced light is baked.
//
// Decisions of this module:
// - An emitter's centre is the mean of its corners' destination points, the
//   space in which the lights work, not of its source points plus the
//   pivot: the camera at rest (angles 0) turns the scene half a turn about
//   the vertical axis (x and z negated), so the scene-space centre would
//   put each emitter at its mirror image.
// - Putting the scene at rest transforms only the objects whose buffers
//   were made for their point count (as the display does); the others keep
//   their destination points.
// - Faces whose corner run leaves the corner list, and corners whose point
//   lies outside the points or the destination buffer, neither emit nor
//   receive.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

void zu_scn3d_addomniraytrace(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                              float radius);
// Script order: (scene, passes, radius factor, intensity, raytrace).
void zu_scn3d_addradiosity(zu_tscn3d* scene, int32_t passes, int32_t raytrace, float radiusfactor, float intensity);
void zu_scn3d_smoothlight(zu_tscn3d* scene);
