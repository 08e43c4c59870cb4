// Script registration of the octree.
#pragma once

struct zu_tkos;

// Registers the module's 32 twins in the class (null: the native callback list).
void zu_octree_ginstall(zu_tkos* klass);
