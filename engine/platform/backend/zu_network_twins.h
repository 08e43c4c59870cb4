// Script registration of the network transfers.
#pragma once

struct zu_tkos;

// Registers the module's twins in the class (null: the native callback list).
void zu_network_ginstall(zu_tkos* klass);
