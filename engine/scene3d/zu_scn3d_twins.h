// Script registration of the scenes.
#pragma once

struct zu_tkos;

// Registers the scene twins in the class (null: the native callback list).
void zu_scn3d_ginstall(zu_tkos* klass);
