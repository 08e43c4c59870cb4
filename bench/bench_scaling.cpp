// How three frame roads grow with their work: each timed at 1x, 4x and 16x
// the work of its own benchmark, in the thread's processor time, one frame a
// timed run (the manual time). The rows run in that order in one process;
// the 4x and 16x rows give the growth beside the 1x row's time ("growth",
// their time / the 1x time) and the exponent e of time ~ work^e ("exponent",
// log(growth) / log(4 or 16)): 1 is linear, above 1 the road grows faster
// than its work. The roads:
//   scene: a scene of spheres (zu_scn3d_createsphere, 10 segments, 100
//     faces each; 200 spheres at 1x as the forge's frame benchmark scene,
//     bench_scn3d_frame) in a grid in the plane z = 0, displayed
//     (zu_scn3d_display in one 3D frame) on the software renderer's
//     screen-space road into a back end that only counts; the camera moved
//     back with the grid so that every sphere is in view (the triangles
//     handed over must grow with the work, else the run fails).
//   collision: one frame of the actors' horizontal move test
//     (zu_actor_testcol2d) in the forge's arena, as bench_collision's
//     actorframe with 100 actors at 1x (20 event boxes at every size): the
//     actors stand on a square grid over the room's floor, 11 apart at every
//     size; the room grows with them (the arena's world built from its
//     scene scaled by the square root of the scale, the same faces), so
//     that each step has as many actors within reach at every size and the
//     row measures how the test grows with the actors it does not meet.
//   particles: one particle frame (zu_particle_manage and
//     zu_particle_display in one 3D frame into a counting back end) of the
//     launch of bench_particle, 10,000 particles at 1x.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bencharena.h"
#include "zu_benchparticles.h"
#include "zu_benchbackend.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_obj3d.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_weld.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_display.h"
#include "zu_xarray.h"

namespace {

// The engine once: the modules, a 640 x 528 screen, frames of 16 ms.
void engine()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(512) << 20);
        zu_modules_reset();
        zu_modules_link();
        if (!zu_screen_getbuffer()) {
            zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
            zu_screen_setmode(640, 528, 16, -1, "");
        }
        zu_sys_forcetimer(16.0f);
        return true;
    }();
    (void)done;
}

// The renderer installed anew with these flags and face budget, drawing into
// the counting back end.
void renderer(int32_t flags, int32_t faces)
{
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(flags, faces);
    zu_eng3d_setbackendtable(&zu_bencharena::kCountingBackend);
}

// Times `frame` (one frame a run, each run timed alone), records the mean
// of the 1x row per road and gives the growth and the exponent on the others.
template <class F>
void timed(benchmark::State& state, const char* road, int32_t scale, F frame)
{
    static std::map<std::string, double> base;
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    frame();
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double t0 = zu_bench_threadseconds();
        frame();
        const double t = std::max(zu_bench_threadseconds() - t0 - cost, 1e-9);
        total += t;
        ++runs;
        state.SetIterationTime(t);
    }
    const double mean = runs ? total / double(runs) : 0;
    state.counters["scale"] = scale;
    if (scale == 1) {
        base[road] = mean;
    } else if (base.count(road) && base[road] > 0 && mean > 0) {
        const double growth = mean / base[road];
        state.counters["growth"] = growth;
        state.counters["exponent"] = std::log(growth) / std::log(double(scale));
    }
}

// ---- scene ----

constexpr int32_t kSceneSpheres = 200;  // at 1x: 20 x 10
constexpr float kSceneSpacing = 40.0f, kSceneRadius = 12.0f;

void scene(benchmark::State& state)
{
    engine();
    renderer(0, 4096);
    const int32_t scale = int32_t(state.range(0));
    const int32_t side = int32_t(std::lround(std::sqrt(double(scale))));
    const int32_t columns = 20 * side, rows = 10 * side;
    zu_tscn3d* s = zu_scn3d_new();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const std::string name = "ball" + std::to_string(r * columns + c);
            zu_scn3d_createsphere(s, name.c_str(), 10, 0, 2, 0, 200, 150, 100,
                                  (float(c) - 0.5f * float(columns - 1)) * kSceneSpacing,
                                  (float(r) - 0.5f * float(rows - 1)) * kSceneSpacing, 0.0f, kSceneRadius);
        }
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 600.0f * float(side));
    auto frame = [&] {
        zu_bencharena::vertices = 0;
        zu_eng3d_begin3d();
        zu_scn3d_display(s);
        zu_eng3d_end3d();
        return zu_bencharena::vertices;
    };
    static int64_t basevertices = 0;
    const int64_t vertices = frame();
    if (scale == 1) basevertices = vertices;
    if (s->nbobj3d != kSceneSpheres * scale || vertices == 0 ||
        (scale > 1 && (vertices < basevertices * scale * 9 / 10 || vertices > basevertices * scale * 11 / 10))) {
        state.SkipWithError(("the scene is not all in view: " + std::to_string(vertices) + " vertices at " +
                             std::to_string(scale) + "x, " + std::to_string(basevertices) + " at 1x")
                                .c_str());
        zu_scn3d_free(s);
        return;
    }
    timed(state, "scene", scale, [&] { benchmark::DoNotOptimize(frame()); });
    state.counters["faces"] = double(100 * s->nbobj3d);
    state.counters["vertices"] = double(vertices);
    zu_scn3d_free(s);
}
BENCHMARK(scene)->Arg(1)->Arg(4)->Arg(16)->ArgName("scale")->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- particles ----

constexpr int32_t kParticles = 10000;  // at 1x

void particles(benchmark::State& state)
{
    engine();
    const int32_t scale = int32_t(state.range(0)), count = kParticles * scale;
    renderer(0x751, 2 * count);
    static zu_tbase* level = [] {
        zu_tbase* l = zu_base_new();
        zu_base_setcamerapos(l, 0.0f, 0.0f, 0.0f);
        zu_world3d_setcamera(zu_base_getworld3d(l), 0, 0, 0, 0.0f, 0.0f, 0.0f);
        return l;
    }();
    // bench_particle's launch.
    zu_particle_uninstall();
    zu_particle_install();
    zu_bench_particlesettings();
    for (int32_t launched = 0; launched < count; launched += kParticles) zu_particle_launch(level, kParticles);
    if (zu_xarray_getnbcell(zu_particle_getpool()) != count) {
        state.SkipWithError("the launch did not fill the pool");
        return;
    }
    int64_t vertices = 0;
    auto frame = [&] {
        zu_bencharena::vertices = 0;
        zu_eng3d_begin3d();
        zu_particle_manage(level);
        zu_particle_display(level);
        zu_eng3d_end3d();
        vertices = zu_bencharena::vertices;
    };
    timed(state, "particles", scale, frame);
    if (ptr_teng3d.faceoverflow || ptr_teng3d.pointoverflow) state.SkipWithError("the renderer's pools overflowed");
    state.counters["particles"] = count;
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(particles)->Arg(1)->Arg(4)->Arg(16)->ArgName("scale")->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- collision ----

constexpr int32_t kActors = 100;  // at 1x
constexpr int32_t kBoxes = 20;
constexpr float kFloorY = kZuBenchFloorY;
constexpr float kStepX = 2.0f, kStepZ = 1.5f;
constexpr float kH = -16.0f, kR = 3.0f, kS = 8.0f;
constexpr float kSpacing = 11.0f;

// The arena's world built anew from its scene grown by the factor (the
// floor then lies at kFloorY times it).
void growworld(zu_tbase* level, float factor)
{
    zu_tscn3d* scene = zu_forge_arenascene();
    zu_scn3d_scale(scene, factor);
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_tworld3d* world = zu_world3d_build("forgearena", scene);
    if (!world || world->nbsector != 1) {
        std::fprintf(stderr, "the grown arena's world could not be built\n");
        std::abort();
    }
    zu_base_insertworld3d(level, world);
}

void collision(benchmark::State& state)
{
    engine();
    renderer(ZU_ENG3D_CLIP, 16384);
    zu_eng3d_setbackendtable(&zu_bencharena::kNoBackend);
    const int32_t scale = int32_t(state.range(0)), actors = kActors * scale;
    const int32_t grow = int32_t(std::lround(std::sqrt(double(scale)))), side = 10 * grow;
    zu_tbase* level = zu_bench_barearena("bench_scaling");
    if (grow > 1) growworld(level, float(grow));
    const float floor = kFloorY * float(grow), from = -0.5f * kSpacing * float(side);
    for (int32_t i = zu_base_getnbactor(level); i < actors; ++i) {
        const float x = from + kSpacing * (0.5f + float(i % side)), z = from + kSpacing * (0.5f + float((i / side) % side));
        const std::string name = "extra" + std::to_string(i);
        zu_base_insertactor(level, name.c_str(), 0, x, floor, z, 0, 0, 0);
    }
    for (int32_t k = zu_base_getnbeventbox(level); k < kBoxes; ++k) {
        zu_teventbox* b = zu_bench_obstacle(k);
        if (zu_base_inserteventbox(level, b) < 0) zu_eventbox_free(b);
    }
    if (zu_base_getnbactor(level) != actors || zu_base_getnbeventbox(level) != kBoxes) {
        state.SkipWithError(("the arena has " + std::to_string(zu_base_getnbactor(level)) + " actors").c_str());
        zu_base_free(level);
        return;
    }
    std::vector<float> start;
    zu_bench_installcollisionarena(level, actors, start);
    int32_t hits = 0;
    auto frame = [&] {
        hits = 0;
        for (int32_t i = 0; i < actors; ++i) {
            zu_tactor* a = level->ptractor[i];
            const float* p = &start[3 * size_t(i)];
            zu_actor_setcolpos(a, p[0], p[1], p[2]);
            zu_actor_setpos(a, p[0] + kStepX, p[1], p[2] + kStepZ);
            hits += zu_actor_testcol2d(a, a->colid, kH, kR, kS) ? 1 : 0;
        }
        benchmark::ClobberMemory();
    };
    timed(state, "collision", scale, frame);
    state.counters["actors"] = actors;
    state.counters["hits"] = hits;
    zu_base_uninstall(level);
    zu_base_free(level);
}
BENCHMARK(collision)->Arg(1)->Arg(4)->Arg(16)->ArgName("scale")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
