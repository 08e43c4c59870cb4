// What the level benchmarks share: the renderer (drawing nothing, or into
// a back end of their own), the forge's arena without its code and the
// actors' collision workload.
#pragma once
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_benchbackend.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_screen.h"
#include "zu_world3d.h"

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

// ---- the actors' collision workload (bench_collision, bench_scaling) ----

// Where the forge's actors stand (y grows down).
constexpr float kZuBenchFloorY = 30.0f;

// The collision kind of actor or obstacle i: one of four bits.
// The bits of a float, appended.
inline void zu_bench_floatbits(std::vector<uint32_t>& out, float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    out.push_back(u);
}

// What a walk leaves of an actor, as bits: its place, tested place, ground
// normal, angles and hit flag, then its automaton's velocity.
inline void zu_bench_walkerbits(std::vector<uint32_t>& out, const zu_tactor* a, const float* velocity)
{
    for (int32_t i = 0; i < 3; ++i) {
        zu_bench_floatbits(out, a->pos[i]);
        zu_bench_floatbits(out, a->colpos[i]);
        zu_bench_floatbits(out, a->groundnormal[i]);
        out.push_back(uint32_t(a->ang[i]));
    }
    out.push_back(a->flag & ZU_ACTOR_HIT);
    zu_bench_floatbits(out, velocity[0]);
    zu_bench_floatbits(out, velocity[1]);
}

inline uint32_t zu_bench_kindbit(int32_t i) { return 1u << (i % 4); }

// Obstacle k of the arena's ring of event boxes, around the centre.
inline zu_teventbox* zu_bench_obstacle(int32_t k)
{
    zu_teventbox* b = zu_eventbox_new();
    const std::string name = "obstacle" + std::to_string(k);
    zu_eventbox_setname(b, name.c_str());
    const float turn = 6.2831853f * static_cast<float>(k) / 18.0f;
    const float x = 52.0f * std::cos(turn), z = 52.0f * std::sin(turn);
    zu_eventbox_settype(b, k % 2);
    zu_eventbox_setcollisionid(b, zu_bench_kindbit(k));
    zu_eventbox_setfirstpos(b, x, kZuBenchFloorY - 5.0f, z);
    zu_eventbox_setpos(b, x, kZuBenchFloorY - 5.0f, z);
    zu_eventbox_setsize(b, 4.0f, 5.0f, 3.0f);
    zu_eventbox_setradius(b, 7.1f);
    zu_eventbox_setang(b, 0, (k * 512) & 8191, 0);
    zu_eventbox_enable(b);
    return b;
}

// Installs the arena for the move tests: its cube model collides as it
// moves, every object of the world collides with every kind, each of the
// first `actors` actors gets its cylinder and kind; their places are
// appended to start (x, y, z each).
inline void zu_bench_installcollisionarena(zu_tbase* level, int32_t actors, std::vector<float>& start)
{
    zu_base_install(level);
    zu_base_getindexedmodel(level, 0)->flag |= ZU_MODEL_DYNAMICCOLLISION;
    zu_tworld3d* w = zu_base_getworld3d(level);
    for (int32_t s = 0; s < w->nbsector; ++s) {
        zu_tscn3d* scene = w->sector[s].scn3d;
        for (int32_t o = 0; o < scene->nbobj3d; ++o) zu_obj3d_setcollisionid(&scene->obj3d[o], ~0u);
    }
    for (int32_t i = 0; i < actors; ++i) {
        zu_tactor* a = zu_base_getindexedactor(level, i);
        zu_actor_setcolcylinder(a, 16.0f, 4.0f);
        zu_actor_setcolcylinderid(a, zu_bench_kindbit(i));
        start.insert(start.end(), a->pos.data(), a->pos.data() + 3);
    }
}

