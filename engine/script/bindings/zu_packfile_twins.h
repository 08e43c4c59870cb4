// Script registration of the packed files. The module sits below the script
// machine, so its twins live here, on the script floor.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_packfile_ginstall(zu_tkos* klass);
