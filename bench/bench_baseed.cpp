// The level editor's frame, timed in every iteration beside the plain frame a
// caller would write to show the same views.
//
// BM_BaseedFrame: the forge's arena without its code, installed by the
// editor's display install, shown in the four-view layout of a 640 x 528
// screen with the grid and every overlay on (collision volumes, paths,
// graphs, event boxes, lights, shadows, the edged-face pass, the cursor
// marker), into a back end that draws nothing, then flush. Beside it, in the
// same renderer and on the same installed level: for each of the four views
// the same clip rectangle, field of view, drawing and camera, a plain loop
// of the grid's fast lines (the same segments and colours, the view matrix
// built once), and the level's own display of that view (the world's pass
// and the level's start and end of display, again in wire for the depth
// view), then flush. What the editor adds is its view set-up, its option
// look-ups, the grid labels and the overlays. At most 1.2 is the aim
// (counter ratio_plain).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bencharena.h"
#include "zu_benchcompare.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d_display.h"

namespace {

constexpr float kFrameMs = 16.0f;
constexpr float kCamera[3] = {0.0f, -600.0f, 900.0f};
constexpr int32_t kPitch = -600;

const char* const kOptions[][2] = {
    {"kestrune_viewmode", "0"},         {"render_farclipping", "32767"},      {"baseeditor_fastrendering", "1"},
    {"baseeditor_edgedface", "1"},      {"baseeditor_displaygrid", "1"},      {"baseeditor_displaycollision", "1"},
    {"baseeditor_displaypath", "1"},    {"baseeditor_displaypathfind", "1"},  {"baseeditor_displayeventbox", "1"},
    {"baseeditor_displaylight", "1"},   {"baseeditor_displayshadow", "1"},    {"baseeditor_animateactor", "0"},
};

// The level the benchmark shows, set up once: the editor installed with its
// options, the arena installed by the editor's display install.
zu_tbase* thelevel()
{
    zu_bench_configurehost(uint64_t(96) << 20);
    static zu_tbase* level = [] {
        zu_modules_reset();
        zu_modules_link();
        zu_bench_renderer();
        zu_sys_forcetimer(kFrameMs);
        zu_tfield* field = zu_field_new();
        for (const auto& o : kOptions) zu_field_insertkey(field, o[0], o[1], "");
        zu_sys_setfield(field);
        zu_baseed_install();
        zu_tbase* arena = zu_bench_barearena("bench_baseed");
        zu_baseed_setcursorpos(0, 0, 0);
        zu_baseed_installdisplay(arena);
        zu_base_setcamerapos(arena, kCamera[0], kCamera[1], kCamera[2]);
        zu_base_setcameraang(arena, kPitch, 0, 0);
        if (!zu_base_isinstalled(arena) || !zu_base_getworld3d(arena)) {
            std::fprintf(stderr, "the arena did not install\n");
            std::abort();
        }
        return arena;
    }();
    return level;
}

// The plain frame: the four views' set-up, grid lines and level display.
void plainframe(zu_tbase* level)
{
    const int32_t sx = zu_screen_getsizex(), sy = zu_screen_getsizey();
    const int32_t mx = sx / 2, my = sy / 2;
    const int32_t grey = zu_bitmap_pixelconvert24to16(64, 64, 64);
    const int32_t red = zu_bitmap_pixelconvert24to16(128, 64, 64);
    const int32_t green = zu_bitmap_pixelconvert24to16(64, 128, 64);
    static zu_tmatrix* matrix = zu_math_matrixnew();
    zu_tworld3d* world = zu_base_getworld3d(level);
    for (int32_t v = 0; v < 4; ++v) {
        const bool east = v == 1 || v == 3, south = v == 2 || v == 3;
        zu_eng3d_setclipping(east ? mx + 2 : 3, east ? sx - 4 : mx - 2, south ? my + 2 : 3, south ? sy - 4 : my - 3,
                             32767);
        zu_eng3d_setfov(v == 0 || v == 3 ? 2048 : 256);
        if (v == 3) zu_eng3d_switchtozbuffer();
        else zu_eng3d_switchtowireframe();
        float p[3] = {kCamera[0], kCamera[1], kCamera[2]};
        int32_t a[3] = {kPitch, 0, 0};
        if (v == 1) {
            p[1] -= 16384.0f;
            a[0] = -2048;
        } else if (v == 2) {
            p[2] += 16384.0f;
            a[0] = 0;
        }
        zu_math_angletomatrixxzy(matrix, a[0], a[1], a[2]);
        for (int32_t i = -128; i < 128; i += 2)
            zu_render_fastline3d(p[0], p[1], p[2], matrix, 0, 256.0f * i, 0, 0, 256.0f * i + 512.0f, 0,
                                 i % 5 == 0 ? red : grey);
        for (int32_t j = -128; j < 128; j += 2)
            for (int32_t k = -128; k < 128; k += 2) {
                const float x = 256.0f * j, z = 256.0f * k;
                zu_render_fastline3d(p[0], p[1], p[2], matrix, x, 0, z, x + 512.0f, 0, z, k % 5 == 0 ? green : grey);
                zu_render_fastline3d(p[0], p[1], p[2], matrix, x, 0, z, x, 0, z + 512.0f, j % 5 == 0 ? red : grey);
            }
        zu_base_setcamerapos(level, p[0], p[1], p[2]);
        zu_base_setcameraang(level, a[0], a[1], a[2]);
        for (int32_t pass = 0; pass < (v == 3 ? 2 : 1); ++pass) {
            if (pass) zu_eng3d_switchtowireframe();
            zu_world3d_startdisplay(world, 0);
            zu_base_startdisplay(level);
            zu_base_enddisplay(level);
            zu_world3d_enddisplay(world, 1);
        }
        zu_eng3d_switchtozbuffer();
    }
    zu_base_setcamerapos(level, kCamera[0], kCamera[1], kCamera[2]);
    zu_base_setcameraang(level, kPitch, 0, 0);
    zu_eng3d_flush();
}

void BM_BaseedFrame(benchmark::State& state)
{
    zu_tbase* level = thelevel();
    auto work = [&] {
        zu_baseed_display(level);
        zu_eng3d_flush();
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        plainframe(level);
        benchmark::ClobberMemory();
    };
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["actors"] = double(zu_base_getnbactor(level));
}
BENCHMARK(BM_BaseedFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
