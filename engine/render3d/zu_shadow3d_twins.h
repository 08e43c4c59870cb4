// Script registration of the projected shadows.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_shadow3d_ginstall(zu_tkos* klass);
