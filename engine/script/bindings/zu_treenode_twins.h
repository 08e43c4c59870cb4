// Script registration of the script tree nodes. The module sits below the script
// machine, so its twins live here, on the script floor.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_treenode_ginstall(zu_tkos* klass);
