// The scene's status summary on the engine console.
#pragma once
#include "zu_scn3d.h"

// Prints the scene's name, material, object, face, triangle and point counts
// on the console, showing it after each line; "No scn3d in memory" for a
// null scene.
void zu_scn3d_printstatus(zu_tscn3d* scene);
