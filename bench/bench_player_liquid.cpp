// The player controller's frame step and the liquid surfaces, each timed in
// every iteration beside a plain loop.
//
// player_frame: one normal frame of 20 ms of the players of the forge
//   arena's three characters (installed without the level's code), each
//   walking forward from rest on its automaton (zu_player_manage each),
//   beside the same frame as a user would write it over the engine's actor
//   calls: for each character in turn, the feet on the ground, the forward
//   key's walking speed turned by the heading (zu_actor_transformvector2d),
//   20 steps of the per-millisecond inertia (99 v / 100 + a, both axes, the
//   distance summed, a velocity inside (-0.001, 0.001) then at rest), the
//   move, the move test (zu_actor_testcol2d) and the facing. The state
//   rules' other work (the animations, the turn and jump keys read) is not
//   in the plain loop, which does less work for that. Both start from the
//   same places at rest (untimed, before each side) and leave the same
//   places, angles, ground normals, hit flags and velocities, to the bit
//   (checked before timing, else the run fails). Target: within 1.2x
//   (ratio_plain at most 1.2).
//
// BM_LiquidFrame: a liquid of 64 x 64 quads (subdivisions 32 x 32, 65 x 65
// points) ahead of the camera, per iteration one frame: zu_liquid_manage
// (the wave step over the 63 x 63 interior points, each drawing a random
// number) and zu_liquid_display (the reflection coordinates, two per quad,
// then every quad on two layers) inside one 3D frame of the renderer drawing
// into a back end that only counts vertices. Beside it, in the same renderer:
// a plain double loop over flat arrays doing the same wave arithmetic with
// the same draws and emitting the same quads through the same immediate
// calls. What the module adds is its record, its visibility test and its
// grid container. Both sides are checked to move the heights alike and to
// send the same number of vertices before timing. Target: within 1.5x
// (ratio_plain at most 1.5).
//
// The player benchmark runs first; the liquid's renderer is installed anew
// with its own settings when its turn comes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_bencharena.h"
#include "zu_benchcompare.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_liquid.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_numeric.h"
#include "zu_player.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"

// The engine's modules, once for both benchmarks.
void modulesonce()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(96) << 20);
        zu_modules_reset();
        zu_modules_link();
        return true;
    }();
    (void)done;
}

// ---------------------------------------------------------------- players

namespace playerbench {
namespace {

constexpr int32_t kFrame = 20;
constexpr float kFloorY = 30.0f;  // where the forge's actors stand (y grows down)
constexpr float kSpeed = 0.01f;

void engine()
{
    modulesonce();
    static const bool done = [] {
        zu_bench_renderer();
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
        level = zu_bench_barearena("bench_player_liquid");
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
            start.insert(start.end(), a->pos.data(), a->pos.data() + 3);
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
            a->flag &= ~(uint32_t(ZU_ACTOR_FORCECOLLISION) | uint32_t(ZU_ACTOR_HIT));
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

// The players' frame of t milliseconds as a plain loop (see the top).
void plainframe(Players& p, int32_t t)
{
    for (zu_tplayer* player : p.players) {
        zu_tactor* a = player->actor;
        zu_tautomat* m = a->automat;
        a->pos[1] = a->colpos[1];
        float x = 0.0f, z = m->speedwalk;
        zu_actor_transformvector2d(a, &x, &z);
        const float ax = 0.01f * x, az = 0.01f * z;
        float vx = m->velocity[0], vz = m->velocity[1], dx = 0.0f, dz = 0.0f;
        for (int32_t k = 0; k < t; ++k) {
            vx = 99.0f * vx / 100.0f + ax;
            dx += vx;
            vz = 99.0f * vz / 100.0f + az;
            dz += vz;
        }
        m->velocity[0] = vx > -0.001f && vx < 0.001f ? 0.0f : vx;
        m->velocity[1] = vz > -0.001f && vz < 0.001f ? 0.0f : vz;
        const float tf = static_cast<float>(t);
        dx += m->directspeed[0] * tf;
        dz += m->directspeed[1] * tf;
        zu_actor_move(a, dx, 0.0f, dz);
        zu_actor_testcol2d(a, a->colid, m->colposition, m->colcylinder, m->colsphere);
        m->ang[0] = m->ang[2] = 0;
        for (int32_t i = 0; i < 3; ++i) a->ang[i] = m->ang[i];
    }
    benchmark::ClobberMemory();
}

// What both sides leave: each character's place, tested place, angles,
// ground normal and hit flag, and its automaton's velocity, as bits.
std::vector<uint32_t> outcome(const Players& p)
{
    std::vector<uint32_t> out;
    for (const zu_tplayer* player : p.players) zu_bench_walkerbits(out, player->actor, player->actor->automat->velocity);
    return out;
}

void player_frame(benchmark::State& state)
{
    engine();
    Players& p = players();
    p.restart();
    p.step(kFrame);
    const std::vector<uint32_t> ours = outcome(p);
    p.restart();
    plainframe(p, kFrame);
    if (outcome(p) != ours) {
        std::fprintf(stderr, "player_frame: the plain frame leaves other places than the players'\n");
        std::abort();
    }
    zu_bench_compare_eachprepared(
        state, "ratio_plain", [&] { p.restart(); }, [&] { p.step(kFrame); }, [&] { plainframe(p, kFrame); });
    state.counters["players"] = double(p.players.size());
    state.counters["ms"] = kFrame;
    state.counters["target_ratio_plain_max"] = 1.2;
}
BENCHMARK(player_frame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace playerbench

// ---------------------------------------------------------------- the liquid
namespace liquidbench {

constexpr int32_t kSubdiv = 32;
constexpr int32_t kWidth = 2 * kSubdiv + 1;
constexpr int32_t kFrameMs = 16;
constexpr int32_t kSeed = 4321;

// The engine, a 640 x 528 screen and the renderer (camera-space road) with
// room for both layers of every quad.
void engine()
{
    modulesonce();
    static const bool done = [] {
        if (!zu_screen_getbuffer()) {
            zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
            zu_screen_setmode(640, 528, 16, -1, "");
        }
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        zu_eng3d_install(0x751, 4 * kWidth * kWidth);
        zu_eng3d_setbackendtable(&zu_bencharena::kCountingBackend);
        zu_sys_forcetimer(float(kFrameMs));
        return true;
    }();
    (void)done;
}

// A pool 512 units across, 300 ahead and 40 below the camera, its waves
// stirred by a few frames before the comparison.
zu_tliquid* pool()
{
    zu_tliquid* l = zu_liquid_new();
    zu_liquid_setpos(l, 0.0f, 40.0f, -300.0f);
    zu_liquid_setsize(l, 4.0f, 4.0f);
    zu_liquid_setsubdiv(l, kSubdiv, kSubdiv);
    zu_liquid_setwavesize(l, 6.0f);
    zu_liquid_setdiffusecolor(l, 160, 200, 220, 255);
    zu_liquid_setspecularcolor(l, 255, 128, 128, 128);
    zu_liquid_setscroll(l, 3, -2);
    return l;
}

// The plain side: one array per point field, the same step and the same quads.
struct Plain {
    std::vector<float> height, speed, refu, refv;
    float pos[3], size[2], wave;
    int32_t scroll[2], offset[2], phase;
    int32_t diffuse[4], specular[4], dmaterial, smaterial;

    explicit Plain(zu_tliquid* l)
    {
        const zu_tliquidpoint* p = zu_liquid_getpoints(l);
        for (int32_t i = 0; i < zu_liquid_getnbpoint(l); ++i) {
            height.push_back(p[i].height), speed.push_back(p[i].speed);
            refu.push_back(p[i].refu), refv.push_back(p[i].refv);
        }
        for (int32_t i = 0; i < 3; ++i) pos[i] = l->pos[i];
        size[0] = l->size[0], size[1] = l->size[1], wave = l->wavesize;
        scroll[0] = l->scrollspeed[0], scroll[1] = l->scrollspeed[1];
        offset[0] = l->scrolloffset[0], offset[1] = l->scrolloffset[1];
        phase = l->wavephase;
        for (int32_t i = 0; i < 4; ++i) diffuse[i] = l->diffusecolor[i], specular[i] = l->specularcolor[i];
        dmaterial = l->diffusematerial, smaterial = l->specularmaterial;
    }

    void step()
    {
        const int32_t m = zu_driver_gettimer();
        float k = 0.03f * float(m) / 7.0f;
        if (k > 0.4f) k = 0.4f;
        for (int32_t i = 0; i < 2; ++i)
            offset[i] = int32_t((uint32_t(offset[i]) + uint32_t(scroll[i]) * uint32_t(m)) & 0xFFFFu);
        float* h = height.data();
        float* s = speed.data();
        for (int32_t b = 1; b < kWidth - 1; ++b) {
            for (int32_t a = 1; a < kWidth - 1; ++a) {
                const int32_t i = b * kWidth + a;
                const float avg = (h[i - 1] + h[i + 1] + h[i - kWidth] + h[i + kWidth]) * 0.125f;
                float w = 0.9f * s[i] + k * (avg - h[i]);
                if ((zu_sys_getrandom() & 127) == 0) {
                    w += float(zu_sys_getsegmentrandom(-256, 256)) / 2048.0f;
                    s[i - 1] = s[i + 1] = s[i - kWidth] = s[i + kWidth] = w;
                }
                s[i] = w;
                const float n = h[i] + w;
                h[i] = n < -1.0f ? -1.0f : (n > 1.0f ? 1.0f : n);
            }
        }
    }

    float x(int32_t a) const { return pos[0] + float(2 * (a - kSubdiv) - 1) * size[0]; }
    float z(int32_t b) const { return pos[2] + float(2 * (b - kSubdiv) - 1) * size[1]; }

    void corner(int32_t i, float px, float pz, float su, float sv) const
    {
        float light = 128.0f - 256.0f * height[size_t(i)];
        light = light < 0.0f ? 0.0f : (light > 255.0f ? 255.0f : light);
        zu_render_vertex(px, pos[1] + height[size_t(i)] * wave, pz, light, light, light);
        const float u = (px - pos[0]) * 0.25f, v = (pz - pos[2]) * 0.25f;
        const int32_t ax = zu_wrapmul(zu_ftoi(u), 16), az = zu_wrapmul(zu_ftoi(v), 16);
        const int32_t t = zu_wrapadd(zu_wrapadd(phase, ax), az);
        zu_render_mapchannel(su + u + size[0] * zu_math_getfcos(ax) * zu_math_getfcos(t) * 0.25f,
                             sv + v + size[1] * zu_math_getfcos(az) * zu_math_getfsin(t) * 0.25f);
        zu_render_mapchannel(refu[size_t(i)], refv[size_t(i)]);
    }

    void display(zu_tbase* level)
    {
        const float ex = level->camerapos[0], ey = level->camerapos[1], ez = level->camerapos[2];
        zu_render_camera(ex, ey, ez, zu_world3d_getmatrix(zu_base_getworld3d(level)));
        zu_render_shader(0, dmaterial, diffuse[0], diffuse[1], diffuse[2], diffuse[3], ZU_RENDER_GOURMAPTRANS);
        zu_render_shader(1, smaterial, 255, specular[1], specular[2], specular[3], ZU_RENDER_GOURMAPADD);
        for (int32_t b = 0; b < kWidth - 1; ++b) {
            for (int32_t a = 0; a < kWidth - 1; ++a) {
                const int32_t p = b * kWidth + a, q = p + 1, r = q + kWidth, s = p + kWidth;
                const float x0 = x(a), x1 = x(a + 1), z0 = z(b), z1 = z(b + 1);
                const float py = pos[1] + height[size_t(p)] * wave, qy = pos[1] + height[size_t(q)] * wave;
                const float ry = pos[1] + height[size_t(r)] * wave, sy = pos[1] + height[size_t(s)] * wave;
                zu_math_facerefmap(&refu[size_t(p)], &refv[size_t(p)], &refu[size_t(q)], &refv[size_t(q)],
                                   &refu[size_t(r)], &refv[size_t(r)], ex, ey, ez, x0, py, z0, x1, qy, z0, x1, ry,
                                   z1);
                float u0, v0, u1, v1;
                zu_math_facerefmap(&u0, &v0, &u1, &v1, &refu[size_t(s)], &refv[size_t(s)], ex, ey, ez, x0, py, z0,
                                   x1, qy, z0, x0, sy, z1);
            }
        }
        phase = zu_wrapadd(phase, zu_wrapmul(2, zu_sys_gettimer())) & 0x7FFFFFFF;
        const float su = float(offset[0] >> 8), sv = float(offset[1] >> 8);
        for (int32_t b = 0; b < kWidth - 1; ++b) {
            const float z0 = z(b), z1 = z(b + 1);
            for (int32_t a = 0; a < kWidth - 1; ++a) {
                const int32_t p = b * kWidth + a;
                const float x0 = x(a), x1 = x(a + 1);
                zu_render_begin(ZU_RENDER_WORLD);
                corner(p, x0, z0, su, sv);
                corner(p + 1, x1, z0, su, sv);
                corner(p + 1 + kWidth, x1, z1, su, sv);
                corner(p + kWidth, x0, z1, su, sv);
                zu_render_end();
            }
        }
    }
};

zu_tbase* s_level = nullptr;

// One frame of either side: the world's display pass opened, the step (on
// the same draws), the quads, the pass closed (the empty world drawn, which
// leaves its sector marked for the next step's visibility test) into the
// counting back end; the vertices sent.
template <class F>
int64_t frame(F body)
{
    zu_bencharena::vertices = 0;
    zu_sys_initrandom(kSeed);
    zu_tworld3d* world = zu_base_getworld3d(s_level);
    zu_world3d_startdisplay(world, 0);
    body();
    zu_world3d_enddisplay(world, 1);
    return zu_bencharena::vertices;
}

void BM_LiquidFrame(benchmark::State& state)
{
    engine();
    static zu_tbase* level = [] {
        zu_tbase* l = zu_base_new();
        zu_base_setcamerapos(l, 0.0f, 0.0f, 0.0f);
        zu_world3d_setcamera(zu_base_getworld3d(l), 0, 0, 0, 0.0f, 0.0f, 0.0f);
        s_level = l;
        return l;
    }();
    static zu_tliquid* liquid = [] {
        zu_tliquid* l = pool();
        for (int32_t f = 0; f < 8; ++f) frame([&] { zu_liquid_manage(l, level); });
        return l;
    }();
    if (!(liquid->flags & ZU_LIQUID_VISIBLE)) {
        state.SkipWithError("the pool is not visible");
        return;
    }
    if (zu_driver_gettimer() <= 0) {
        state.SkipWithError("the driver's frame time is 0: the waves would not move");
        return;
    }
    static Plain plain(liquid);
    auto ours = [&] {
        zu_liquid_manage(liquid, level);
        zu_liquid_display(liquid, level);
    };
    auto reference = [&] {
        plain.step();
        plain.display(level);
    };
    for (int32_t f = 0; f < 20; ++f) {
        const int64_t a = frame(ours), b = frame(reference);
        if (a != b || a == 0 || ptr_teng3d.faceoverflow || ptr_teng3d.pointoverflow) {
            std::fprintf(stderr, "frame %d: %lld and %lld vertices\n", int(f), (long long)a, (long long)b);
            state.SkipWithError("the module and the plain loop send different quads");
            return;
        }
    }
    const zu_tliquidpoint* p = zu_liquid_getpoints(liquid);
    for (int32_t i = 0; i < kWidth * kWidth; ++i) {
        if (p[i].height != plain.height[size_t(i)] || p[i].speed != plain.speed[size_t(i)] ||
            p[i].refu != plain.refu[size_t(i)]) {
            state.SkipWithError("the module and the plain loop move the waves differently");
            return;
        }
    }
    if (liquid->wavephase != plain.phase || liquid->scrolloffset[0] != plain.offset[0]) {
        state.SkipWithError("the module and the plain loop keep different phases or scrolls");
        return;
    }
    int64_t vertices = 0;
    zu_bench_compare(
        state, "ratio_plain", [&] { vertices = frame(ours); }, [&] { benchmark::DoNotOptimize(frame(reference)); });
    state.counters["quads"] = double((kWidth - 1) * (kWidth - 1));
    state.counters["vertices"] = double(vertices);
    state.counters["target_ratio_plain_max"] = 1.5;
}
BENCHMARK(BM_LiquidFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace liquidbench
