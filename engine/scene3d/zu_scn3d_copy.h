// The deep copy of a scene.
//
// The copy holds every field of the source and its own copy of every list:
// the field trees, the material rows (each with its own bitmap), the object
// rows with their children, points, normals, faces, corners, keys, morph
// targets, custom matrix and face octree (rebound to the copy's rows), the
// root list and the camera keys. Facades, delete callbacks and the reference
// count are cleared; the working buffers are made for the copy's counts;
// the render batch set is not copied.
//
// Decisions of this module:
// - The driver geometry handles are cleared in the copy: the driver's
//   buffers belong to the source, and freeing both scenes would release
//   them twice.
// - An object's custom matrix is duplicated (the scene releases its objects'
//   custom matrices).
#pragma once
#include "zu_scn3d.h"

// Null for a null scene (or when memory runs out).
zu_tscn3d* zu_scn3d_copy(zu_tscn3d* scene);

// Row o holds a byte copy of another scene's (or its own scene's) row: every
// owned pointer gets its own storage, the facade and callback are cleared,
// the working buffers are left empty and the octree is duplicated; on success
// the row is rebound to scene (zu_obj3d_makepointer). False when memory ran
// out: the row's pointers are then each its own or null, for
// zu_obj3d_freecontents.
bool zu_obj3d_copylists(zu_tobj3d* o, zu_tscn3d* scene);
