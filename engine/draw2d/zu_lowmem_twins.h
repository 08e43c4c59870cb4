// Script registration of the heap manager. The module sits below the script
// machine and its picture is drawn by the screen's floor, so its twins live
// here, on the screen's floor, where all of its operations are seen.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_lowmem_ginstall(zu_tkos* klass);
