// The particle editor (see zu_particle.h).
#include "zu_particle.h"

zu_tparticleemitter* zu_particle_editor(zu_tparticleemitter* emitter) { return emitter; }
