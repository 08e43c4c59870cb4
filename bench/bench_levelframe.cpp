// One frame of a level, timed in every iteration beside the plain loop a
// caller would write to draw the same actors.
//
// BM_LevelFrame: the forge's arena grown to 50 actors on its cube model
// (the hero, the two guards and 47 more on a grid over the floor), each
// with its projected shadow on, the model lit by the level's two actor
// lights (the torch and the lamp; the world-only fill light removed) as
// omni lights, installed as the current level without its code, the camera
// at the room's open side seeing them all. The workload is the level's own
// frame (zu_base_manage: management with every actor's animation step, the
// lights' colour step, the start of display, then the end of display with
// the immediate lights, halos, flares, static and projected shadows and the
// actors by level of detail, then flush) into a back end that only counts
// the calls. Beside it, in the same renderer: one display pass of the world
// that poses each actor's skin with zu_skin_process at the same counters,
// level of detail and place, lit by the same two lights, then flush: what
// the level's frame adds is its management, its tests, its lists and its
// shadow passes. At most 1.3 is the aim. The counters "faces" and
// "plainfaces" are what one frame of each side submits.
//
// BM_LevelFrameMode1: the level's frame in debug mode 1 beside the same frame
// in mode 0 (at most 1.3 is the aim).
//
// BM_LevelLoad: the main job's level (scenes/arena.bse, the forge's arena
// with its code) loaded from the disc root by name and installed, then
// uninstalled, as the game does; beside fread of the file's bytes, the plain
// decoder of its rows (zu_benchplainlevel.h: the world's scenes, octrees,
// portals and occluders, the model's skin scene, the bitmaps, the bundle and
// the code; checked equal to the loaded level first) and the install and
// uninstall of a copy of the level loaded beforehand, untimed: the install
// (the code linked and its install labels run, the world, skins and
// materials handed to the renderer) has no plain form, so both sides run the
// engine's. At most 3.0 is the aim (counter load_vs_plain).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_bencharena.h"
#include "zu_benchcompare.h"
#include "zu_benchplainlevel.h"
#include "zu_file.h"
#include "zu_eng3d.h"
#include "zu_forge_arena.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_scn3d_light.h"

namespace {

constexpr int32_t kActors = 50;
constexpr float kFloorY = 30.0f;  // where the forge's actors stand (y grows down)
constexpr float kCameraPos[3] = {0.0f, -10.0f, 90.0f};
constexpr int32_t kCameraAngleY = 0;  // looking along -z
constexpr float kFrameMs = 16.0f;
constexpr int32_t kOmniLights = 4;  // the model's dynamic-light type: an omni light per actor light
// The skin's pass kinds: light preparation, display after a light
// preparation.
constexpr int32_t kPassLight = 1, kPassLit = 8;

// The counting back end: what a frame submits, nothing drawn.
struct Counts {
    int64_t shaders = 0, faces = 0, vertices = 0, flushes = 0;
};
Counts s_counts;

void cstart() {}
void cstop() {}
void cshader(zu_tmaterial3d*, int32_t, int32_t, int32_t) { ++s_counts.shaders; }
void cbegin(int32_t) { ++s_counts.faces; }
void cvertex(float, float, float, float, float, float, float, float) { ++s_counts.vertices; }
void cend() {}
void cflush() { ++s_counts.flushes; }
void cclear() {}
constexpr zu_teng3dbackend kCounting = {cstart, cstop, cshader, cbegin, cvertex, cend, cflush, cclear};

// A 640 x 528 screen and the software road over all of it, counting.
void renderer()
{
    zu_bench_renderer(&kCounting);
    zu_eng3d_setclipping(0, zu_screen_getsizex() - 1, 0, zu_screen_getsizey() - 1, ZU_ENG3D_DEFAULTFAR);
}

void placecamera(zu_tbase* level)
{
    zu_base_setcamerapos(level, kCameraPos[0], kCameraPos[1], kCameraPos[2]);
    zu_base_setcameraang(level, 0, kCameraAngleY, 0);
}

// The arena of 50 actors, installed.
zu_tbase* arena()
{
    zu_tbase* level = zu_bench_barearena("bench_levelframe");
    zu_base_deletelight(level, zu_base_getlightindex(level, zu_base_getnamedlight(level, "fill")));
    for (int32_t i = zu_base_getnbactor(level); i < kActors; ++i) {
        const float x = -48.0f + 16.0f * float(i % 7), z = -48.0f + 16.0f * float((i / 7) % 7);
        const std::string name = "extra" + std::to_string(i);
        zu_base_insertactor(level, name.c_str(), 0, x, kFloorY, z, 0, (i * 1024) & 8191, 0);
    }
    zu_model_setdynamiclighttype(zu_base_getindexedmodel(level, 0), kOmniLights);
    if (zu_base_getnbactor(level) != kActors || zu_base_getnblight(level) != 2) {
        std::fprintf(stderr, "the arena has %d actors and %d lights\n", int(zu_base_getnbactor(level)),
                     int(zu_base_getnblight(level)));
        std::abort();
    }
    zu_base_install(level);
    level->flag |= ZU_BASE_SHADOW;
    for (int32_t i = 0; i < kActors; ++i) zu_base_getindexedactor(level, i)->flag |= ZU_ACTOR_SHADOW;
    placecamera(level);
    return level;
}

// The level of detail of the skin at the distance, as a level chooses it.
int32_t lodat(zu_tbase* level, zu_tskin* skin, float d)
{
    if (zu_skin_getscn3d(skin, 2)) return d >= level->distancelod2 ? 2 : (d >= level->distancelod1 ? 1 : 0);
    if (zu_skin_getscn3d(skin, 1)) return d >= level->distancelod1 ? 1 : 0;
    return 0;
}

// The plain frame a caller would write to draw the same actors alike,
// without the level: one display pass in which every actor's skin is posed
// for the light, lit by each actor light (moved into camera space) and posed
// for display. The shadows are left to the level's side: the arena's
// whole-sector shadow row casts them from its own place, where they add a
// handful of faces (the counters "faces" and "plainfaces" show how close
// the two sides' submissions are), so the level's side does its shadow
// passes on top of what the plain side does.
void plainframe(zu_tbase* level)
{
    zu_tworld3d* w = level->world;
    zu_world3d_setcamera(w, 0, kCameraAngleY, 0, kCameraPos[0], kCameraPos[1], kCameraPos[2]);
    zu_world3d_startdisplay(w, level->timer);
    zu_tmatrix* matrix = zu_world3d_getmatrix(w);
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* a = level->ptractor[i];
        zu_tskin* skin = zu_actor_getskin(a);
        if (!skin) continue;
        const float dx = a->pos[0] - kCameraPos[0], dy = a->pos[1] - kCameraPos[1], dz = a->pos[2] - kCameraPos[2];
        const int32_t lod = lodat(level, skin, std::sqrt(dx * dx + dy * dy + dz * dz));
        auto pose = [&](int32_t at, int32_t kind) {
            zu_skin_process(skin, level, at, a->pos[0], a->pos[1], a->pos[2], a->ang[0], a->ang[1], a->ang[2],
                            nullptr, nullptr, 0, nullptr, uint32_t(a->lastcount), uint32_t(a->blendanimcount),
                            a->blendfactor, kind);
        };
        pose(lod, kPassLight);
        zu_tscn3d* scene = zu_skin_getscn3d(skin, lod);
        for (int32_t l = 0; l < level->nblight; ++l) {
            const zu_tlight* light = level->ptrlight[l];
            if (!(light->flags & ZU_LIGHT_ACTOR)) continue;
            float lx = light->posx, ly = light->posy, lz = light->posz;
            zu_math_projectpointtocamera3d(matrix, &lx, &ly, &lz, kCameraPos[0], kCameraPos[1], kCameraPos[2]);
            zu_scn3d_addomnidst(scene, light->red, light->green, light->blue, lx, ly, lz, light->radius);
        }
        pose(lod, kPassLit);
    }
    zu_world3d_enddisplay(w, 1);
    zu_eng3d_flush();
    zu_eng3d_clearscreen();
}

// The level both benchmarks draw, made once.
zu_tbase* thelevel()
{
    zu_bench_configurehost(uint64_t(96) << 20);
    static zu_tbase* level = [] {
        zu_modules_reset();
        zu_modules_link();
        renderer();
        zu_sys_forcetimer(kFrameMs);
        zu_sys_initrandom(54);
        return arena();
    }();
    return level;
}

void BM_LevelFrame(benchmark::State& state)
{
    zu_tbase* level = thelevel();
    auto work = [&] {
        placecamera(level);
        benchmark::DoNotOptimize(zu_base_manage(level));
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        plainframe(level);
        benchmark::ClobberMemory();
    };
    // What one frame of the level submits.
    s_counts = {};
    work();
    const Counts frame = s_counts;
    s_counts = {};
    reference();
    const Counts plain = s_counts;
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["faces"] = double(frame.faces);
    state.counters["plainfaces"] = double(plain.faces);
    state.counters["shaders"] = double(frame.shaders);
    state.counters["actors"] = double(kActors);
}
BENCHMARK(BM_LevelFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The level's frame in debug mode 1 (the kernel's default, in which the main
// program runs) beside the same frame in mode 0: the counter
// "mode1_vs_mode0" is the mode-1 time / the mode-0 time (at most 1.3 is the
// aim); both frames must submit the same faces and shaders.
void BM_LevelFrameMode1(benchmark::State& state)
{
    zu_tbase* level = thelevel();
    Counts one, zero;
    auto frame = [&](Counts& c) {
        s_counts = {};
        placecamera(level);
        benchmark::DoNotOptimize(zu_base_manage(level));
        benchmark::ClobberMemory();
        c = s_counts;
    };
    // The level's first frame submits less (in every mode): the comparison
    // starts from the second.
    frame(zero);
    zu_bench_compare(
        state, "mode1_vs_mode0",
        [&] {
            zu_sys_setdebugmode(1);
            frame(one);
            zu_sys_setdebugmode(0);
        },
        [&] {
            frame(zero);
            if (one.faces != zero.faces || one.shaders != zero.shaders || zero.faces == 0) {
                std::fprintf(stderr, "the frames differ between the modes: %lld faces beside %lld\n",
                             static_cast<long long>(one.faces), static_cast<long long>(zero.faces));
                std::abort();
            }
        });
    zu_sys_setdebugmode(0);
    state.counters["faces"] = double(zero.faces);
}
BENCHMARK(BM_LevelFrameMode1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- the level loaded and installed

constexpr const char* kLevelFile = "scenes/arena.bse";

void installed(zu_tbase* level)
{
    zu_base_install(level);
    zu_base_uninstall(level);
}

void BM_LevelLoad(benchmark::State& state)
{
    // The frame benchmarks' level stays installed while this one runs. It
    // is made first: the first call configures the host, which would drop a
    // disc root set before it (this row run alone).
    zu_tbase* current = thelevel();
    const std::string disc = ZU_BENCH_SAMPLE_DATA;
    host::setRootPath(host::kDiscRoot, disc);
    zu_file_setcachesize(8192);
    const std::string path = disc + "/" + kLevelFile;
    std::vector<uint8_t> bytes;
    zu_benchplain::Level plain;
    zu_tbase* ours = nullptr;
    zu_tbase* copy = nullptr;
    zu_base_uninstall(current);
    ours = zu_base_load(kLevelFile);
    const bool same = ours && zu_benchplain::freadall(path, bytes) && zu_benchplain::level(bytes.data(), bytes.size(), plain) &&
                      zu_benchplain::sameworld(ours->world, ours, plain);
    zu_base_free(ours);
    ours = nullptr;
    if (!same) {
        zu_base_install(current);
        state.SkipWithError("the loaded level is not the plain decoder's rows");
        return;
    }
    zu_bench_compare_prepared(
        state, "load_vs_plain",
        [&] {
            zu_base_free(ours);
            zu_base_free(copy);
            ours = nullptr;
            copy = zu_base_load(kLevelFile);
        },
        [&] {
            ours = zu_base_load(kLevelFile);
            installed(ours);
        },
        [&] {
            const bool ok = zu_benchplain::freadall(path, bytes) && zu_benchplain::level(bytes.data(), bytes.size(), plain);
            benchmark::DoNotOptimize(ok);
            installed(copy);
        });
    zu_base_free(ours);
    zu_base_free(copy);
    zu_base_install(current);
    placecamera(current);
    state.counters["file bytes"] = double(bytes.size());
}
BENCHMARK(BM_LevelLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
