// Script registration of the lights.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_light_ginstall(zu_tkos* klass);
