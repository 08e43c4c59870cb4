// What the level benchmarks share: the renderer (drawing nothing, or into
// a back end of their own), the forge's arena without its code, and the
// plain inertia loop the characters' steps are timed against.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zu_base.h"
#include "zu_benchbackend.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_mem.h"
#include "zu_screen.h"


// The renderer a level installs its skins and materials into, over the
// game's screen mode (set when none is), with the back end given (by
// default one that draws nothing).
inline void zu_bench_renderer(const zu_teng3dbackend* table = &zu_bencharena::kNoBackend)
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (!zu_eng3d_isinstalled()) zu_eng3d_install(ZU_ENG3D_CLIP, 16384);
    zu_eng3d_setbackendtable(table);
}

// The forge's arena, the actor of a bad model index dropped and its code
// taken out (the benchmarks install it bare); the process stops when it
// cannot be built. The benchmark's name marks the code's block.
inline zu_tbase* zu_bench_barearena(const char* who)
{
    zu_tbase* level = zu_forge_arena();
    if (!level) {
        std::fprintf(stderr, "the forge's arena could not be built\n");
        std::abort();
    }
    zu_base_check(level);
    zu_mem_deallocdebug(level->koz, who, __LINE__);
    level->koz = nullptr;
    level->kozsize = 0;
    return level;
}

// The plain per-millisecond inertia recurrence: for each pair of
// accelerations (already scaled by 0.01), from rest, t times v := 99 v / 100
// + a on both axes with the distance summed; a velocity inside (-0.001,
// 0.001) is then at rest, as the steps leave it.
struct ZuBenchPlainInertia {
    std::vector<float> ax, az, vx, vz, dx, dz;

    void run(int32_t t)
    {
        for (size_t i = 0; i < ax.size(); ++i) {
            float x = 0.0f, z = 0.0f, sx = 0.0f, sz = 0.0f;
            const float a = ax[i], b = az[i];
            for (int32_t k = 0; k < t; ++k) {
                x = 99.0f * x / 100.0f + a;
                sx += x;
                z = 99.0f * z / 100.0f + b;
                sz += z;
            }
            vx[i] = x > -0.001f && x < 0.001f ? 0.0f : x;
            vz[i] = z > -0.001f && z < 0.001f ? 0.0f : z;
            dx[i] = sx, dz[i] = sz;
        }
        benchmark::DoNotOptimize(vx.data());
        benchmark::DoNotOptimize(dz.data());
        benchmark::ClobberMemory();
    }
};
