// Script registration of the paths.
//
// Every twin checks the path handle in first place: a null one is a script
// error named "zu_path" with the twin's line, answered with 0 (0.0 for the
// float twin). zu_path_new, zu_path_load and zu_path_loadchunck take no
// handle; zu_path_save answers 0 for a null path without a report. The scene
// of zu_path_importscn3d is checked the same way; the world of
// zu_path_recaletofloor is not (a null world drops nothing). The by-reference
// arguments of getkey, getcurrentkey and getdistancefrompoint are written
// back after the call.
#pragma once

struct zu_tkos;

// Registers the module's 31 twins in the class (null: the native callback list).
void zu_path_ginstall(zu_tkos* klass);
