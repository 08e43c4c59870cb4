// The particles' workload that bench_particle and bench_scaling share.
#pragma once
#include <cstdint>

#include "zu_particle.h"
#include "zu_render.h"
#include "zu_sys.h"

// The emitter's settings before a launch: the random sequence from its
// seed, gravity, collision, random directions, angles and turns, glowing
// sprites falling in front of the camera.
inline void zu_bench_particlesettings()
{
    zu_sys_initrandom(1234);
    zu_particle_setflag(int32_t(ZU_PARTICLE_GRAVITY | ZU_PARTICLE_COLLISION | ZU_PARTICLE_RANDOMDIRECTION |
                                ZU_PARTICLE_RANDOMANG | ZU_PARTICLE_RANDOMROTATION),
                        0, 20.0f);
    zu_particle_setinstance(nullptr, 0, nullptr, ZU_RENDER_GOURMAPADD, 0.0f, 0.0f, 64.0f, 6.0f);
    zu_particle_setpos(-1, 0.0f, 40.0f, -300.0f);
    zu_particle_setemitersize(120.0f, 40.0f, 100.0f);
    zu_particle_setvector(0.0f, 0.0f, 0.0f);
    zu_particle_setglobalcolor(255, 220, 180);
    zu_particle_setstartcolor(400, 200);
    zu_particle_setcolor(255.0f, 255.0f, 200.0f, 100.0f, 0.0f, 255.0f, 255.0f, 255.0f);
    zu_particle_setscale(255.0f, 255.0f);
    zu_particle_setgravity(0.3f, 0.0005f, 100.0f);
}
