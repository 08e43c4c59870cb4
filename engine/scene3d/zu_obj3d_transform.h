// Mesh object transforms: the per-frame chain of a displayed object (sphere
// test, morph blend, point and normal transforms into camera space and onto
// the screen) and the construction and removal of per-point normals.
//
// The per-frame operations fill the renderer's parameter block and hand the
// object's arrays to its point routines; they trust the object (no null
// check), allocate nothing and report nothing. The destination and projected
// buffers must have been made for the current counts (zu_obj3d_makepointer,
// zu_obj3d_edit.h); while a buffer is absent the routines write nothing.
//
// Decisions of this module:
// - The morph blend leaves the points as they are when the morph list holds
//   fewer cells than the two targets it would read (and the normals when the
//   morph normal list does).
// - A face of fewer than three corners adds nothing to the normals of its
//   points (it has no fan triangle), nor does a face with a corner naming no
//   point; morph normals are made only when the morph list holds every
//   target's points.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// The bounding sphere against the view: -1 not visible, 0 visible. Clears
// and sets the clip flags 0x2000 (left or right edge), 0x4000 (top or
// bottom edge) and 0x8000 (near plane or far depth). The scene is not read.
int32_t zu_obj3d_checksphere(zu_tscn3d* scene, zu_tobj3d* object);

// Source points to camera space and the screen; sprites are only moved.
void zu_obj3d_rotatepts2d(zu_tobj3d* object);
void zu_obj3d_rotateblendpts2d(zu_tobj3d* object, float weight);
// Source points to camera space only.
void zu_obj3d_rotatepts3d(zu_tobj3d* object);
void zu_obj3d_rotateblendpts3d(zu_tobj3d* object, float weight);
// Source normals to camera space; a sprite's are copied unchanged.
void zu_obj3d_rotatenormpts(zu_tobj3d* object);
void zu_obj3d_rotateblendnormpts(zu_tobj3d* object, float weight);

// Blends the two current morph targets into the source points (and normals):
// the weight from the scene's counter, the targets from the object's counter
// copy, both with the scene's morph speed. A null scene reads the owning one.
void zu_obj3d_morph(zu_tscn3d* scene, zu_tobj3d* object);

// Rebuilds the source normals (one per point) and, with morph targets, the
// morph normals: each the normalised sum of the fan triangles around the
// point's corners, (0, -1, 0) when that sum vanishes. Null object or no
// points: nothing happens.
void zu_obj3d_makenormpts(zu_tobj3d* object);
// Frees the destination normals, the morph normals and the source normals.
void zu_obj3d_deletenormpts(zu_tobj3d* object);
