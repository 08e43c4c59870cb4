// The particle module's script twins (see zu_particle.h).
#include "zu_particle.h"

void zu_particle_ginstall(zu_tkos*) {}
