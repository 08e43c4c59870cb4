// The importer's script twins (being built).
#include "zu_importer3d_internal.h"

void zu_importer3d_ginstall(zu_tkos*) {}
