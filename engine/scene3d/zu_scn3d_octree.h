// The face octrees of a scene's objects: built for every static object,
// removed from all.
//
// zu_scn3d_insertoctree sorts the objects and their faces first (so the
// face numbers the trees hold are final), then gives every object without
// quaternion keys and morph targets a new octree over its faces: centre =
// pivot + box centre, half sizes = the box half sizes, minimum size 1.0. An
// object whose box is too small for two levels, and every animated or
// morphing object, is left without one. Each built tree is rebound to the
// object's face rows (zu_obj3d_makepointer).
//
// Decision of this module: construction asks a face index
// (zu_scn3d_newoctreeindex), which answers as the plain insert callback does
// and so builds the same tree, without scanning every face per probed box;
// when the index cannot be made the plain callback is asked.
#pragma once
#include "zu_scn3d.h"

void zu_scn3d_insertoctree(zu_tscn3d* scene);
void zu_scn3d_deleteoctree(zu_tscn3d* scene);
