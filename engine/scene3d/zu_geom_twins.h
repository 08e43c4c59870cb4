// Script registration of the render batch sets.
#pragma once

struct zu_tkos;

// Registers the module's 62 twins in the class (null: the native callback list).
void zu_geom_ginstall(zu_tkos* klass);
