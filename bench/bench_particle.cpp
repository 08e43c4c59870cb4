// One particle frame, timed in every iteration beside a plain loop.
//
// BM_ParticleFrame: 10,000 particles launched with gravity, bounce on a
// ground, random directions and rotations (no life: none dies), then per
// iteration one frame of 16 ms: zu_particle_manage and zu_particle_display
// with a level (squares, no model) inside one 3D frame of the renderer
// drawing into a back end that only counts vertices. Beside it, in the same
// renderer: a plain loop over arrays (one array per field) doing the same
// step arithmetic and emitting the same quads through the same immediate
// calls. What the module adds is its free list, its flat records and its
// flag tests. Both sides are checked to move the particles alike and to
// send the same number of vertices before timing. Target: within 1.5x
// (ratio_plain at most 1.5).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "zu_base.h"
#include "zu_benchparticles.h"
#include "zu_benchbackend.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_numeric.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_xarray.h"

namespace {

constexpr int32_t kParticles = 10000;
constexpr int32_t kFrameMs = 16;

// The engine, a 640 x 528 screen and the renderer (camera-space road) with
// room for every square of a frame.
void engine()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(96) << 20);
        zu_modules_reset();
        zu_modules_link();
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
        zu_eng3d_install(0x751, 2 * kParticles);
        zu_eng3d_setbackendtable(&zu_bencharena::kCountingBackend);
        zu_sys_forcetimer(float(kFrameMs));
        return true;
    }();
    (void)done;
}

// The launch: a cloud ahead of the camera (which looks along -z), thrown
// up and falling back on the ground at y 100.
void launch(zu_tbase* level)
{
    zu_particle_install();
    zu_bench_particlesettings();
    zu_particle_launch(level, kParticles);
}

// The plain side: one array per field, the same step and the same quads.
struct Plain {
    std::vector<float> x, y, z, vx, vy, vz, ax, ay, az, rx, ry, rz;
    std::vector<float> a, r, g, b, ra, rr, rg, rb;
    std::vector<float> cfade, cfaderate, afade, afaderate, scale, scalerate;
    std::vector<float> starty, gspeed, gfactor, ground, size, mapu, mapv, sizemap;
    std::vector<int32_t> gtime, count, material, render, tr, tg, tb;
    zu_tmatrix work{};

    explicit Plain(zu_txarray* pool)
    {
        for (void* c = zu_xarray_getcellfirst(pool, 0); c; c = zu_xarray_getnextcell(pool, c)) {
            const auto* p = static_cast<const zu_tparticle*>(c);
            x.push_back(p->position[0]), y.push_back(p->position[1]), z.push_back(p->position[2]);
            vx.push_back(p->vector[0]), vy.push_back(p->vector[1]), vz.push_back(p->vector[2]);
            ax.push_back(p->angle[0]), ay.push_back(p->angle[1]), az.push_back(p->angle[2]);
            rx.push_back(p->rotation[0]), ry.push_back(p->rotation[1]), rz.push_back(p->rotation[2]);
            a.push_back(p->color[0]), r.push_back(p->color[1]), g.push_back(p->color[2]), b.push_back(p->color[3]);
            ra.push_back(p->colorrate[0]), rr.push_back(p->colorrate[1]);
            rg.push_back(p->colorrate[2]), rb.push_back(p->colorrate[3]);
            cfade.push_back(p->colorfade), cfaderate.push_back(p->colorfaderate);
            afade.push_back(p->alphafade), afaderate.push_back(p->alphafaderate);
            scale.push_back(p->scale), scalerate.push_back(p->scalerate);
            starty.push_back(p->starty), gspeed.push_back(p->gravityspeed), gfactor.push_back(p->gravityfactor);
            ground.push_back(p->ground), size.push_back(p->size);
            mapu.push_back(p->mapu), mapv.push_back(p->mapv), sizemap.push_back(p->sizemap);
            gtime.push_back(p->gravitytime), count.push_back(p->count);
            material.push_back(p->material), render.push_back(p->render);
            tr.push_back(p->globalcolor[0]), tg.push_back(p->globalcolor[1]), tb.push_back(p->globalcolor[2]);
        }
    }

    static float clamp(float v) { return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v; }
    static void fade(float& f, float& rate, float t)
    {
        if (f < 1.0f) {
            f += rate * t;
        } else {
            f = 1.0f;
            rate = 0.0f;
        }
    }

    void step(int32_t dt)
    {
        const float t = float(dt);
        const size_t n = x.size();
        for (size_t i = 0; i < n; ++i) {
            x[i] += vx[i] * t;
            z[i] += vz[i] * t;
            const float gt = float(gtime[i]);
            y[i] = starty[i] + gt * (gfactor[i] * gt - gspeed[i]) + vy[i] * float(count[i]);
            gtime[i] += dt;
            ax[i] = float(zu_ftoi(ax[i] + rx[i] * t) & 0x1FFF);
            ay[i] = float(zu_ftoi(ay[i] + ry[i] * t) & 0x1FFF);
            az[i] = float(zu_ftoi(az[i] + rz[i] * t) & 0x1FFF);
            a[i] = clamp(a[i] + ra[i] * t);
            r[i] = clamp(r[i] + rr[i] * t);
            g[i] = clamp(g[i] + rg[i] * t);
            b[i] = clamp(b[i] + rb[i] * t);
            fade(cfade[i], cfaderate[i], t);
            fade(afade[i], afaderate[i], t);
            scale[i] = clamp(scale[i] + scalerate[i] * t);
            if (y[i] > ground[i]) {
                y[i] = ground[i];
                starty[i] = ground[i];
                gtime[i] = 0;
                gspeed[i] = (gspeed[i] < 0.0f ? -gspeed[i] : gspeed[i]) / 1.2f;
                vx[i] /= 1.2f;
                vz[i] /= 1.2f;
            }
            count[i] += dt;
        }
    }

    void display(zu_tbase* level)
    {
        zu_render_camera(level->camerapos[0], level->camerapos[1], level->camerapos[2],
                         zu_world3d_getmatrix(zu_base_getworld3d(level)));
        const size_t n = x.size();
        for (size_t i = 0; i < n; ++i) {
            const float cr = r[i] * cfade[i], cg = g[i] * cfade[i], cb = b[i] * cfade[i];
            zu_math_angletomatrixzxy(&work, zu_ftoi(ax[i]), zu_ftoi(ay[i]), zu_ftoi(az[i]));
            zu_render_shader(0, material[i], zu_ftoi(a[i] * afade[i]), tr[i], tg[i], tb[i], render[i]);
            const float h = size[i] * scale[i] / 510.0f;
            const float cx[4] = {-h, h, h, -h}, cy[4] = {-h, -h, h, h};
            const float u[4] = {mapu[i], mapu[i] + sizemap[i], mapu[i] + sizemap[i], mapu[i]};
            const float v[4] = {mapv[i], mapv[i], mapv[i] + sizemap[i], mapv[i] + sizemap[i]};
            const float* m = work.m;
            zu_render_begin(1);
            for (int32_t k = 0; k < 4; ++k) {
                const float ox = m[0] * cx[k] + m[1] * cy[k], oy = m[3] * cx[k] + m[4] * cy[k],
                            oz = m[6] * cx[k] + m[7] * cy[k];
                zu_render_vertex(x[i] + ox, y[i] + oy, z[i] + oz, cr, cg, cb);
                zu_render_mapchannel(u[k], v[k]);
            }
            zu_render_end();
        }
    }
};

// One frame of either side: the frame opened, the step, the squares, the
// frame ended into the counting back end; the vertices it sent.
template <class F>
int64_t frame(F body)
{
    zu_bencharena::vertices = 0;
    zu_eng3d_begin3d();
    body();
    zu_eng3d_end3d();
    return zu_bencharena::vertices;
}

void BM_ParticleFrame(benchmark::State& state)
{
    engine();
    static zu_tbase* level = [] {
        zu_tbase* l = zu_base_new();
        zu_base_setcamerapos(l, 0.0f, 0.0f, 0.0f);
        zu_world3d_setcamera(zu_base_getworld3d(l), 0, 0, 0, 0.0f, 0.0f, 0.0f);
        launch(l);
        return l;
    }();
    zu_txarray* pool = zu_particle_getpool();
    if (zu_xarray_getnbcell(pool) != kParticles) {
        state.SkipWithError("the launch did not fill the pool");
        return;
    }
    static Plain plain(pool);
    auto ours = [&] {
        zu_particle_manage(level);
        zu_particle_display(level);
    };
    auto reference = [&] {
        plain.step(zu_sys_gettimer());
        plain.display(level);
    };
    // A few frames of both: the same places, the same vertices.
    for (int32_t f = 0; f < 40; ++f) {
        const int64_t a = frame(ours), b = frame(reference);
        if (a != b || a == 0 || ptr_teng3d.faceoverflow || ptr_teng3d.pointoverflow) {
            std::fprintf(stderr, "frame %d: %lld and %lld vertices\n", int(f), (long long)a, (long long)b);
            state.SkipWithError("the module and the plain loop send different quads");
            return;
        }
    }
    size_t i = 0;
    for (void* c = zu_xarray_getcellfirst(pool, 0); c; c = zu_xarray_getnextcell(pool, c), ++i) {
        const auto* p = static_cast<const zu_tparticle*>(c);
        if (p->position[0] != plain.x[i] || p->position[1] != plain.y[i] || p->position[2] != plain.z[i] ||
            p->angle[2] != plain.az[i] || p->count != plain.count[i]) {
            state.SkipWithError("the module and the plain loop move the particles differently");
            return;
        }
    }
    int64_t vertices = 0;
    zu_bench_compare(
        state, "ratio_plain", [&] { vertices = frame(ours); }, [&] { benchmark::DoNotOptimize(frame(reference)); });
    state.counters["particles"] = kParticles;
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_ParticleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
