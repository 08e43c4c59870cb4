// Script registration of the mesh objects.
#pragma once

struct zu_tkos;

// Registers the module's 146 twins in the class (null: the native callback list).
void zu_obj3d_ginstall(zu_tkos* klass);
