// Mesh object editing at edit time: welding coincident points and cleaning
// degenerate faces, snapping one object's points onto another's, uniform
// scaling, moving the pivot without moving the mesh, and the bounding box
// and sphere. (The name's getter and setter are the record's, zu_obj3d.h.)
//
// Every operation that changes points first empties the object's face
// octree; the scene rebuilds it. Two points are coincident when their
// squared distance is strictly below the square of the renderer's welding
// size (zu_eng3d_setweldingsize). None reports anything.
//
// Decisions of this module:
// - Scaling by a negative factor keeps the sphere radius and the size
//   positive (they are multiplied by the factor's magnitude).
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Repeats until a pass changes no corner and no face: removes points no
// corner uses, merges coincident points (morph cells and normals with
// them), removes a repeated corner per face and a last corner equal to the
// first, deletes faces under three corners. Then rebuilds the normals (when
// the object has them), the per-frame buffers and the bounding sphere.
// Null object: nothing.
void zu_obj3d_weld(zu_tobj3d* object);
// Moves each point of b onto every point of a it is coincident with (both
// taken in the shared parent space). Null b, null a or a equal to b: nothing.
void zu_obj3d_snapobj3d(zu_tobj3d* a, zu_tobj3d* b);
// Scales about the parent's origin: position, size, sphere, points, key
// positions and morph points. Null object or no points: nothing.
void zu_obj3d_scale(zu_tobj3d* object, float factor);
// Moves the pivot to (x, y, z); points, morph points and the sphere position
// move the other way so the mesh stays in place. Null object or no points:
// nothing.
void zu_obj3d_changepivot(zu_tobj3d* object, float x, float y, float z);
// Pivot to the centre of the box of the points and morph points.
void zu_obj3d_centerpivot(zu_tobj3d* object);
// Pivot to the box's centre in x and z and its largest y.
void zu_obj3d_centerpivoty(zu_tobj3d* object);
// Size (half extents + 0.5), sphere position (box centre) and sphere radius
// (half diagonal) from the points and morph points; nothing without points.
void zu_obj3d_makesphere(zu_tobj3d* object);
