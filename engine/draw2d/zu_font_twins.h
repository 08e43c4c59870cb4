// Script registration of the font module.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_font_ginstall(zu_tkos* klass);
