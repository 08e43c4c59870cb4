// Particle manage and display (see zu_particle.h).
#include "zu_particle.h"

void zu_particle_manage(zu_tbase* level)
{
    const_cast<std::vector<zu_tparticlestandincall>&>(zu_particle_standincalls())
        .push_back({zu_tparticlestandincall::MANAGE, level});
}

void zu_particle_display(zu_tbase* level)
{
    const_cast<std::vector<zu_tparticlestandincall>&>(zu_particle_standincalls())
        .push_back({zu_tparticlestandincall::DISPLAY, level});
}

int32_t zu_particle_getdrawmode(int32_t) { return -1; }
