// The automatons' frame step in the forge's arena grown to 100 actors (the
// hero, the two guards and 97 more on a grid over the floor, cylinders 16
// high of radius 4 so that none overlaps another), each with an enabled
// automaton walking at 0.01 a millisecond in a heading of its own, the level
// installed without its code.
//
// frame: one normal frame of 20 ms of the 100 automatons (zu_automat_manage
//   each, the frame time 20 ms), beside the walkers' frame as a user would
//   write it over the engine's actor calls: for each automaton in turn, the
//   push apart from the other walkers' actors it touches
//   (zu_actor_recalecol2dactor, in linked sectors), the feet on the ground,
//   the walk forward by its heading, the facing, 20 steps of the
//   per-millisecond inertia (99 v / 100 + a, both axes, the distance summed,
//   a velocity below 0.001 then at rest), the move and the move test
//   (zu_actor_testcol2d). The rules' other choices (the walk's random turns
//   and stops, the animation group) are not in the plain loop, which does
//   less work for that. Both start from the same places at rest (untimed
//   before each side) and leave the same places, angles, ground normals,
//   hit flags and velocities, to the bit (checked before timing, else the
//   run fails). Target: within 1.2x (ratio_plain at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_bencharena.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_modules.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d_test.h"

namespace {

constexpr int32_t kActors = 100;
constexpr float kFloorY = 30.0f;  // where the forge's actors stand (y grows down)
constexpr float kSpeed = 0.01f;
constexpr int32_t kFrame = 20;

void engine()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(96) << 20);
        zu_modules_reset();
        zu_modules_link();
        zu_bench_renderer();
        return true;
    }();
    (void)done;
}

struct Arena {
    zu_tbase* level = nullptr;
    std::vector<zu_tautomat*> automats;
    std::vector<float> start;  // x, y, z of each actor

    void setup()
    {
        level = zu_bench_barearena("bench_automat");
        for (int32_t i = zu_base_getnbactor(level); i < kActors; ++i) {
            const float x = -49.5f + 11.0f * float(i % 10), z = -49.5f + 11.0f * float((i / 10) % 10);
            const std::string name = "extra" + std::to_string(i);
            zu_base_insertactor(level, name.c_str(), 0, x, kFloorY, z, 0, 0, 0);
        }
        if (zu_base_getnbactor(level) != kActors) {
            std::fprintf(stderr, "the arena has %d actors\n", int(zu_base_getnbactor(level)));
            std::abort();
        }
        zu_base_install(level);
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tactor* a = zu_base_getindexedactor(level, i);
            zu_actor_setcolcylinder(a, 16.0f, 4.0f);
            zu_actor_setcolcylinderid(a, 1);
            zu_tautomat* m = zu_actor_createautomat(a);
            if (!m) std::abort();
            m->flags |= ZU_AUTOMAT_ENABLED;
            m->speedwalk = kSpeed;
            m->colposition = -16.0f, m->colcylinder = 3.0f, m->colsphere = 8.0f;
            automats.push_back(m);
            start.insert(start.end(), a->pos.data(), a->pos.data() + 3);
        }
    }
    // Every automaton back at its place, walking from rest, no collision
    // left over from a push apart.
    void restart()
    {
        zu_sys_initrandom(57);
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tautomat* m = automats[size_t(i)];
            zu_tactor* a = m->actor;
            const float* s = &start[3 * size_t(i)];
            zu_actor_setpos(a, s[0], s[1], s[2]);
            zu_actor_resetpos(a);
            a->flag &= ~(uint32_t(ZU_ACTOR_FORCECOLLISION) | uint32_t(ZU_ACTOR_HIT));
            a->colpos[1] = kFloorY;
            m->state = ZU_AUTOMAT_WALK;
            m->ang[1] = m->wantedang[1] = (i * 821) & 8191;
            m->velocity[0] = m->velocity[1] = 0.0f;
        }
    }
    void step(int32_t t)
    {
        zu_sys_forcetimer(float(t));
        for (zu_tautomat* m : automats) zu_automat_manage(m);
        benchmark::ClobberMemory();
    }
};

Arena& arena()
{
    static Arena a = [] {
        Arena made;
        made.setup();
        return made;
    }();
    return a;
}

// The walkers' frame of t milliseconds as a plain loop (see the top).
void plainframe(Arena& arena, int32_t t)
{
    zu_tbase* level = arena.level;
    for (zu_tautomat* m : arena.automats) {
        zu_tactor* a = m->actor;
        if (zu_actor_getdisplaystate(a))
            for (int32_t i = 0; i < level->nbactor; ++i) {
                zu_tactor* b = level->ptractor[i];
                zu_tautomat* n = b ? b->automat : nullptr;
                if (b == a || !n || !(n->life > 0.0f) || !(n->flags & ZU_AUTOMAT_ENABLED)) continue;
                if (zu_actor_farapart2d(a, b) ||
                    !zu_world3d_issectorlinked(level->world, a->currentsector, b->currentsector))
                    continue;
                if (zu_actor_recalecol2dactor(a, b)) {
                    a->flag |= ZU_ACTOR_FORCECOLLISION;
                    b->flag |= ZU_ACTOR_FORCECOLLISION;
                }
            }
        a->pos[1] = a->colpos[1];
        const int32_t h = m->ang[1];
        const float ax = 0.01f * (m->speedwalk * zu_math_getfsin(h)), az = 0.01f * (-m->speedwalk * zu_math_getfcos(h));
        for (int32_t i = 0; i < 3; ++i) a->ang[i] = m->ang[i];
        float vx = m->velocity[0], vz = m->velocity[1], dx = 0.0f, dz = 0.0f;
        for (int32_t k = 0; k < t; ++k) {
            vx = 99.0f * vx / 100.0f + ax;
            dx += vx;
            vz = 99.0f * vz / 100.0f + az;
            dz += vz;
        }
        m->velocity[0] = vx > -0.001f && vx < 0.001f ? 0.0f : vx;
        m->velocity[1] = vz > -0.001f && vz < 0.001f ? 0.0f : vz;
        zu_actor_move(a, dx, 0.0f, dz);
        zu_actor_testcol2d(a, a->colid, m->colposition, m->colcylinder, m->colsphere);
    }
    benchmark::ClobberMemory();
}

// What both sides leave: each actor's place, tested place, angles, ground
// normal and hit flag, and its automaton's velocity, as bits.
std::vector<uint32_t> outcome(const Arena& arena)
{
    std::vector<uint32_t> out;
    for (const zu_tautomat* m : arena.automats) zu_bench_walkerbits(out, m->actor, m->velocity);
    return out;
}

void frame(benchmark::State& state)
{
    engine();
    Arena& a = arena();
    a.restart();
    a.step(kFrame);
    const std::vector<uint32_t> ours = outcome(a);
    a.restart();
    plainframe(a, kFrame);
    if (outcome(a) != ours) {
        std::fprintf(stderr, "bench_automat: the plain walkers' frame leaves other places than the automatons'\n");
        std::abort();
    }
    zu_bench_compare_eachprepared(
        state, "ratio_plain", [&] { a.restart(); }, [&] { a.step(kFrame); }, [&] { plainframe(a, kFrame); });
    state.counters["automatons"] = kActors;
    state.counters["ms"] = kFrame;
    state.counters["target_ratio_plain_max"] = 1.2;
}
BENCHMARK(frame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
