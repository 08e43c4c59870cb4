// Script registration of the renderer.
#pragma once

struct zu_tkos;

// Registers the renderer's twins in the class (null: the native callback list).
void zu_eng3d_ginstall(zu_tkos* klass);
