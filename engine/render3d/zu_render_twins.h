// Script registration of the render module.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_render_ginstall(zu_tkos* klass);
