// Script registration of the pointer module.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_mouse_ginstall(zu_tkos* klass);
