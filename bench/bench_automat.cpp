// The automatons' frame step in the forge's arena grown to 100 actors (the
// hero, the two guards and 97 more on a grid over the floor, cylinders 16
// high of radius 4 so that none overlaps another), each with an enabled
// automaton walking at 0.01 a millisecond in a heading of its own, the level
// installed without its code.
//
// longframe: one step of the 100 automatons with the frame time forced to
//   2,000 ms (the step's bound), where the inertia loop runs 2,000 times per
//   automaton, beside a plain loop of the same per-millisecond recurrence
//   over the same 100 velocities (99 v / 100 + a, both axes, the distance
//   summed, a velocity below 0.001 then at rest). Both leave the same velocities (checked before timing, else
//   the run fails). Every iteration starts the automatons afresh (untimed).
//   Target: within 1.2x (ratio_plain at most 1.2).
// frame: one normal frame of 20 ms of the 100 automatons, in microseconds
//   (the manual time; no reference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

namespace {

constexpr int32_t kActors = 100;
constexpr float kFloorY = 30.0f;  // where the forge's actors stand (y grows down)
constexpr float kSpeed = 0.01f;
constexpr int32_t kLongFrame = 2000;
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
    // Every automaton back at its place, walking from rest.
    void restart()
    {
        zu_sys_initrandom(57);
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tautomat* m = automats[size_t(i)];
            zu_tactor* a = m->actor;
            const float* s = &start[3 * size_t(i)];
            zu_actor_setpos(a, s[0], s[1], s[2]);
            zu_actor_resetpos(a);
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

// The plain recurrence over the automatons' headings: 100 pairs of
// velocities, from rest, for 2,000 ms.
struct PlainWalkers : ZuBenchPlainInertia {
    explicit PlainWalkers(const Arena& a)
    {
        for (int32_t i = 0; i < kActors; ++i) {
            const int32_t h = (i * 821) & 8191;
            ax.push_back(0.01f * (kSpeed * zu_math_getfsin(h)));
            az.push_back(0.01f * (-kSpeed * zu_math_getfcos(h)));
        }
        (void)a;
        vx.assign(size_t(kActors), 0.0f);
        vz = dx = dz = vx;
    }
};

void longframe(benchmark::State& state)
{
    engine();
    Arena& a = arena();
    static PlainWalkers plain(a);
    a.restart();
    a.step(kLongFrame);
    plain.run(kLongFrame);
    for (int32_t i = 0; i < kActors; ++i) {
        const zu_tautomat* m = a.automats[size_t(i)];
        if (m->velocity[0] != plain.vx[size_t(i)] || m->velocity[1] != plain.vz[size_t(i)]) {
            state.SkipWithError("the step and the plain recurrence leave different velocities");
            return;
        }
    }
    zu_bench_compare_prepared(
        state, "ratio_plain", [&] { a.restart(); }, [&] { a.step(kLongFrame); }, [] { plain.run(kLongFrame); });
    state.counters["automatons"] = kActors;
    state.counters["ms"] = kLongFrame;
}
BENCHMARK(longframe)->UseManualTime()->Unit(benchmark::kMicrosecond);

void frame(benchmark::State& state)
{
    engine();
    Arena& a = arena();
    a.restart();
    for (auto _ : state) {
        const double t0 = zu_bench_threadseconds();
        a.step(kFrame);
        state.SetIterationTime(std::max(zu_bench_threadseconds() - t0, 1e-9));
    }
    state.counters["automatons"] = kActors;
    state.counters["ms"] = kFrame;
}
BENCHMARK(frame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
