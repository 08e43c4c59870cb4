// What the level benchmarks share: the renderer (drawing nothing, or into
// a back end of their own) and the forge's arena without its code.
#pragma once
#include <cstdio>
#include <cstdlib>

#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_mem.h"
#include "zu_screen.h"

namespace zu_bencharena {
inline void nothing() {}
inline void noshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
inline void nobegin(int32_t) {}
inline void novertex(float, float, float, float, float, float, float, float) {}
inline constexpr zu_teng3dbackend kNoBackend = {nothing, nothing, noshader, nobegin,
                                                novertex, nothing, nothing, nothing};
}  // namespace zu_bencharena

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
