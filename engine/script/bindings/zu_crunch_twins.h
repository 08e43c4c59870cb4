// Script registration of the compression front end. The module sits below the script
// machine, so its twins live here, on the script floor.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_crunch_ginstall(zu_tkos* klass);
