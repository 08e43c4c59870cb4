// Script registration of the 2D screen.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_screen_ginstall(zu_tkos* klass);
