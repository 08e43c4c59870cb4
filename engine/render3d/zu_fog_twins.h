// Script registration of the fog volumes.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_fog_ginstall(zu_tkos* klass);
