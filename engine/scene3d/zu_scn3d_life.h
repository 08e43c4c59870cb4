// Scene creation and release.
//
// A scene is reference-counted: zu_scn3d_new gives count 0, zu_scn3d_addref
// raises it, and zu_scn3d_free lowers it and destroys the record when it
// falls below 0, in this order: root list; each material's facade (callback
// with (facade, row)) and bitmap, the material array; each object's octree,
// field, lists, buffers, custom matrix and facade, the object array; camera
// keys; the field tree; the render batch set; the scene's own facade; the
// record.
//
// Decision of this module: the objects' custom matrices are released with
// the scene (the uninstallation releases them too; releasing twice is safe).
#pragma once
#include "zu_scn3d.h"

zu_tscn3d* zu_scn3d_new();
// The scene (the freed pointer once destroyed; callers must not use it).
zu_tscn3d* zu_scn3d_free(zu_tscn3d* scene);
