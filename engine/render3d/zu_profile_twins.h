// Script registration of the frame profiler. The module sits below the script
// machine and its displays are drawn by the screen's and the renderer's
// floors, so its twins live here, on the renderer's floor, where all of its
// operations are seen.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_profile_ginstall(zu_tkos* klass);
