// Particles.
//
// STAND-IN: the pool's install and uninstall that the level's start and stop
// call, and the frame step and display that its frame calls, with their
// final signatures. Install makes an empty pool (cells of one stand-in
// particle record) that uninstall frees; the step and the display only record
// their calls, so the level's frame order can be checked. Replaced by the
// particle module.
#pragma once
#include <cstdint>
#include <vector>

struct zu_tbase;
struct zu_txarray;

// Makes the pool and returns it (an installed pool is returned as it is).
zu_txarray* zu_particle_install();
// Frees the pool; nothing when none is installed.
void zu_particle_uninstall();
// The installed pool, null when none.
zu_txarray* zu_particle_getpool();
// One step of every particle (stand-in: recorded); the level may be null.
void zu_particle_manage(zu_tbase* level);
// Draws every particle (stand-in: recorded); the level may be null.
void zu_particle_display(zu_tbase* level);

// ---- stand-in call record (tests) ----
struct zu_tparticlestandincall {
    enum Kind { INSTALL, UNINSTALL, MANAGE, DISPLAY } kind;
    zu_tbase* level;
};
const std::vector<zu_tparticlestandincall>& zu_particle_standincalls();
// Frees a pool left installed and forgets the calls.
void zu_particle_reset();
