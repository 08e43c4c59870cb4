// The player controller's frame step and the liquid surfaces.
//
// player_longframe: one step of the players of the forge arena's three
//   characters (installed without the level's code), each running forward
//   from rest on its automaton, with the frame time forced to 2,000 ms (the
//   step's bound), where the inertia loop runs 2,000 times per player,
//   beside a plain loop of the same per-millisecond recurrence over the same
//   accelerations (99 v / 100 + a, both axes, the distance summed, a
//   velocity inside (-0.001, 0.001) then at rest). Both leave the same
//   velocities (checked before timing, else the run fails). Every iteration
//   puts the characters back afresh (untimed). Target: within 1.2x
//   (ratio_plain at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_modules.h"
#include "zu_player.h"
#include "zu_screen.h"
#include "zu_sys.h"

// ---------------------------------------------------------------- players

namespace playerbench {
namespace {

constexpr int32_t kLongFrame = 2000;
constexpr float kFloorY = 30.0f;  // where the forge's actors stand (y grows down)
constexpr float kSpeed = 0.01f;

// The renderer the level installs its skins and materials into; nothing is
// drawn.
void nothing() {}
void noshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void nobegin(int32_t) {}
void novertex(float, float, float, float, float, float, float, float) {}
constexpr zu_teng3dbackend kNoBackend = {nothing, nothing, noshader, nobegin, novertex, nothing, nothing, nothing};

void engine()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(96) << 20);
        zu_modules_reset();
        zu_modules_link();
        if (!zu_screen_getbuffer()) {
            zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
            zu_screen_setmode(640, 528, 16, -1, "");
        }
        if (!zu_eng3d_isinstalled()) zu_eng3d_install(ZU_ENG3D_CLIP, 16384);
        zu_eng3d_setbackendtable(&kNoBackend);
        return true;
    }();
    (void)done;
}

struct Players {
    zu_tbase* level = nullptr;
    std::vector<zu_tplayer*> players;
    std::vector<float> start;  // x, y, z of each actor

    void setup()
    {
        level = zu_forge_arena();
        if (!level) {
            std::fprintf(stderr, "the forge's arena could not be built\n");
            std::abort();
        }
        zu_base_check(level);
        zu_mem_deallocdebug(level->koz, "bench_player_liquid", __LINE__);
        level->koz = nullptr;
        level->kozsize = 0;
        zu_base_install(level);
        for (const char* name : {"hero", "guard1", "guard2"}) {
            zu_tactor* a = zu_base_getnamedactor(level, name);
            zu_tplayer* p = a ? zu_actor_createplayer(a) : nullptr;
            if (!p) std::abort();
            zu_tautomat* m = a->automat;
            m->flags |= ZU_AUTOMAT_ENABLED;
            m->speedwalk = kSpeed;
            m->colposition = -16.0f, m->colcylinder = 3.0f, m->colsphere = 8.0f;
            zu_actor_setcolcylinderid(a, 1);
            p->key[ZU_PLAYER_KEYUP] = 1;
            players.push_back(p);
            start.insert(start.end(), a->pos, a->pos + 3);
        }
    }
    // Every character back at its place, facing its own heading, at rest.
    void restart()
    {
        for (size_t i = 0; i < players.size(); ++i) {
            zu_tplayer* p = players[i];
            zu_tactor* a = p->actor;
            zu_tautomat* m = a->automat;
            const float* s = &start[3 * i];
            zu_actor_setpos(a, s[0], s[1], s[2]);
            zu_actor_resetpos(a);
            a->colpos[1] = kFloorY;
            a->ang[1] = m->ang[1] = int32_t(i * 821) & 8191;
            m->velocity[0] = m->velocity[1] = 0.0f;
            m->acceleration[0] = m->acceleration[1] = 0.0f;
            p->state = ZU_PLAYER_STANDARD;
        }
    }
    void step(int32_t t)
    {
        zu_sys_forcetimer(float(t));
        for (zu_tplayer* p : players) zu_player_manage(p);
        benchmark::ClobberMemory();
    }
};

Players& players()
{
    static Players p = [] {
        Players made;
        made.setup();
        return made;
    }();
    return p;
}

// The plain recurrence over the same accelerations (the world's, as the
// standard state turns the forward speed by each actor's heading).
struct PlainRunners {
    std::vector<float> ax, az, vx, vz, dx, dz;

    explicit PlainRunners(Players& p)
    {
        p.restart();
        for (zu_tplayer* player : p.players) {
            zu_player_managestandard(player);
            const zu_tautomat* m = player->actor->automat;
            ax.push_back(0.01f * m->acceleration[0]);
            az.push_back(0.01f * m->acceleration[1]);
        }
        vx.assign(ax.size(), 0.0f);
        vz = dx = dz = vx;
    }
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

void player_longframe(benchmark::State& state)
{
    engine();
    Players& p = players();
    static PlainRunners plain(p);
    p.restart();
    p.step(kLongFrame);
    plain.run(kLongFrame);
    for (size_t i = 0; i < p.players.size(); ++i) {
        const zu_tautomat* m = p.players[i]->actor->automat;
        if (m->velocity[0] != plain.vx[i] || m->velocity[1] != plain.vz[i]) {
            state.SkipWithError("the step and the plain recurrence leave different velocities");
            return;
        }
    }
    zu_bench_compare_prepared(
        state, "ratio_plain", [&] { p.restart(); }, [&] { p.step(kLongFrame); }, [] { plain.run(kLongFrame); });
    state.counters["players"] = double(p.players.size());
    state.counters["ms"] = kLongFrame;
}
BENCHMARK(player_longframe)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace playerbench
