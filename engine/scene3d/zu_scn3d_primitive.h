// Ready-made mesh objects: an axis-aligned box and a sphere, appended to a
// scene as its last object.
//
// Both describe each face as an immediate polygon (channel 0 of the
// immediate state set to the material, colour bytes and render mode through
// zu_render_shader, which asserts "Error, invalid material index!" for a
// negative material or one not below the renderer's material count while
// that count is not 0) and append it with zu_scn3d_insertobj3dface: one
// channel, effect channel 3, smoothing group 1, not two-sided. Channels 1 to
// 3 of the new faces hold material 0, colour 0 and render mode 0, as for
// zu_scn3d_insertobj3dsimpleface. Each builder ends by purging the scene's
// materials and checking the scene (zu_scn3d_check).
//
// Box: six quads (front z = +Z, back, top y = +Y, bottom, right x = +X,
// left), welded (with the renderer's welding size the 24 corners share 8
// points) and face-projected on every channel.
//
// Sphere: n = segments (at least 3) rings and meridians; the point on ring b
// and meridian a is radius x (cos A sin B, cos B, sin A sin B) with
// A = trunc(8192 a / n) and B = trunc(4096 b / n) looked up in the engine's
// tables after masking with 8191 (so meridian -1 wraps). n triangles round
// each pole and n (n - 2) quads; the sphere is not welded (6n + 4n(n - 2)
// points) and gets sphere-projected coordinates on every channel.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// (x, y, z) is the new object's position; the sizes are half sizes. Nothing
// for a null scene.
void zu_scn3d_createbox(zu_tscn3d* scene, const char* name, int32_t material, int32_t render, int32_t alpha,
                        int32_t red, int32_t green, int32_t blue, float x, float y, float z, float sizex, float sizey,
                        float sizez);
void zu_scn3d_createsphere(zu_tscn3d* scene, const char* name, int32_t segments, int32_t material, int32_t render,
                           int32_t alpha, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                           float radius);
