// Script registration of the materials and the texture cache.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_material3d_ginstall(zu_tkos* klass);
