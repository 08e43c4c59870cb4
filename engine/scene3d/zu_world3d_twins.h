// Script registration of the worlds, and the console status report.
//
// Every twin checks its first handle (the world, or the sector row of the
// sector-row operations) and the handle in second place where there is one:
// a null one is a script error named "zu_world3d" with the twin's line,
// answered with 0. zu_world3d_setname answers 0 for a null world without a
// report; new, load, loadchunck and createemptyworld3d take no handle first.
// zu_world3d_addref and zu_world3d_getref are registered twice.
#pragma once

struct zu_tkos;
struct zu_tworld3d;

// Registers the world twins in the class (null: the native callback list).
void zu_world3d_ginstall(zu_tkos* klass);

// The status summary on the console: the name, the material count, the
// objects, faces, triangles and points of every sector scene, and each
// sector's portals. A null world prints "No world3d in memory".
void zu_world3d_printstatus(zu_tworld3d* world);
