// Particle emitters and their PEMI chunks (see zu_particle.h).
#include "zu_particle.h"

zu_tparticleemitter* zu_particle_emitternew() { return nullptr; }
void zu_particle_emitterfree(zu_tparticleemitter*) {}
zu_tparticleemitter* zu_particle_emittercopy(zu_tparticleemitter*) { return nullptr; }
zu_tparticleemitter* zu_particle_emitterloadchunck(int32_t, int32_t, int32_t) { return nullptr; }
int32_t zu_particle_emittersavechunck(zu_tparticleemitter*, int32_t) { return 0; }
zu_tparticleemitter* zu_particle_emitterload(const char*) { return nullptr; }
void zu_particle_emittersave(zu_tparticleemitter*, const char*) {}
void zu_particle_emittermanage(zu_tparticleemitter*, zu_tbase*) {}
void zu_particle_emitterrestart(zu_tparticleemitter*) {}
