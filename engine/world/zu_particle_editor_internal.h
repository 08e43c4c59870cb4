// What the particle editor shows of itself while it runs, for the tests
// that drive it (see zu_particle_editor.cpp).
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tparticleemitter;
struct zu_twbwindow;

namespace zu_particleeditorinternal {

struct view {
    zu_twbwindow* window;          // the control window ("ParticlesEd")
    zu_tparticleemitter* emitter;  // the emitter being edited
    zu_tbitmap* bitmap;            // the particle bitmap
    zu_tbitmap* background;        // the background picture, null when none
    const char* filename;          // the current file name, empty when none
    int32_t backcolor[4];          // alpha, red, green, blue
};

// The running editor, null when none runs. The view is rebuilt by each call.
const view* running();

}  // namespace zu_particleeditorinternal
