// Scene installation on the display driver: the textures uploaded, every
// object classed by what the driver can draw without the per-face pipeline
// (zu_scn3d_checkgeom), the driver asked to build its own buffers for the
// static and the dynamic geometry, lit colours primed and the frames of
// texture-animated materials linked into rings.
//
// Install, in order: environment light 255, 255, 255; every object marked
// lit dynamically (0x40000) and its lit colours restored from the baked
// ones; per object the owning scene recorded, the geometry bits and 0x1000
// cleared, 0x1000 set again when a face channel uses a material of texture
// animation (type 4) with a next frame, and the walk-skip bit of every node
// of its face octree cleared; the classing; the static geometry handed to
// the driver ("Uploading static geom...") when the renderer supports it
// (0x200), is not in wireframe and scene flag 0x8 is clear, the dynamic
// geometry likewise (0x400, flag 0x10, "Uploading dynamic geom..."); without
// a handle (nothing uploaded, or the driver answered 0) the object bits of
// that kind are cleared, so those objects are drawn face by face; the
// materials loaded into
// the renderer unless scene flag 0x4 is set; each material given its own
// index and no next frame; then the rings: for a material of type 4 whose
// bitmap is named N, the materials whose bitmaps are named N0, N1, N2, ...
// (the first of each name, case ignored) follow it until a number is
// missing, and the last one leads back to it. A material whose N0 is missing
// is left without a next frame.
//
// Uninstall: the materials unloaded (unless flag 0x4), the driver's handles
// released and the geometry bits cleared (under the same conditions as their
// upload), and every object's fast-geometry bit and custom matrix dropped.
//
// Decisions of this module:
// - A frame name is the bitmap name (at most 511 characters) followed by the
//   number; numbers stop at the material count, since no more frames can
//   exist.
// - Installing again first releases the driver handles of the previous
//   install (the driver ignores handles it does not know), so repeated
//   installs do not leave the driver's buffers behind.
// - Only the material indices of a face's channels that lie in the material
//   list are read when the texture-animation bit is worked out.
#pragma once
#include "zu_scn3d.h"

void zu_scn3d_install(zu_tscn3d* scene);
void zu_scn3d_uninstall(zu_tscn3d* scene);
