// A scene's frame and its per-frame point light, each timed in every
// iteration beside the plain loop a caller would write instead.
//
// BM_SceneFrame: the forge's benchmark scene (200 spheres, 20,000 faces,
// zu_forge_bench) updated and displayed (zu_scn3d_display inside
// zu_eng3d_begin3d .. zu_eng3d_end3d) into a back end that only counts,
// beside a plain loop over a second copy of the scene: each object's points
// transformed by the same pipeline routine (zu_eng3d_rotatepts2d with the
// camera's matrix and the object's pivot in camera space), then every face
// that turns towards the camera submitted with its depth word through the
// renderer's clipping call (zu_eng3d_render3d, which drops what lies off the
// screen), in the same frame calls. Argument 0: the camera at (0, 0, 600)
// sees every sphere (ratio ours / plain: at most 1.3 is the aim); 1: moved
// to x = -731, the right block of spheres lies wholly off the screen (at
// most 1 / 1.5). No sphere crosses the screen's edge, so nothing is cut:
// the back end must be handed the same triangles on both sides in every
// iteration (the scene hands over whole quads where the clipping call
// hands over their two triangles).
//
// BM_SceneFrameMode1: our side of BM_SceneFrame in debug mode 1 beside the
// same frame in mode 0 (at most 1.3 is the aim).
//
// BM_AddOmniDst: the per-frame point light zu_scn3d_addomnidst over 50
// objects of 1,000 corners (50,000 corners, 400 points each, every second
// object weighing by its normals), all within the light's reach, beside a
// plain loop of the same arithmetic over the same arrays. Both start from
// the baked colours (copied back untimed before each side) and leave the
// same lit colours (checked before timing). At most 1.25 (0.8x the plain
// loop's speed) is the aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_forge_scenes.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_play.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

// ---------------------------------------------------------------- the frame

// What the back end was handed.
struct Count {
    int64_t polygons = 0, vertices = 0;
    int64_t triangles() const { return vertices - 2 * polygons; }
};
Count s_count;

void nothing() {}
void shader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void begin(int32_t) { ++s_count.polygons; }
void vertex(float, float, float, float, float, float, float, float) { ++s_count.vertices; }

// A 640 x 528 screen and the software renderer's screen-space road, drawing
// into the counting back end.
void renderer()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(0, 4096);
    static const zu_teng3dbackend counting = {nothing, nothing, shader, begin, vertex, nothing, nothing, nothing};
    zu_eng3d_setbackendtable(&counting);
}

constexpr float kCameraZ = 600.0f;
constexpr float kHalfOffX = -731.0f;

// The plain loop's frame over its own copy of the scene (no sphere test, no
// object flags: every point of every object transformed).
void plainframe(zu_tscn3d* s)
{
    const zu_teng3d& e = ptr_teng3d;
    const zu_tmatrix& k = s->cameramatrix;
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d& o = s->obj3d[i];
        zu_teng3dtransform t{};
        t.source = o.point;
        t.dest = o.destpoint;
        t.proj = o.projpoint;
        t.matrix = k;
        t.count = o.nbpoint;
        zu_math_matrixtransform3d(&k, o.posx - s->camposx, o.posy - s->camposy, o.posz - s->camposz, &t.transx,
                                  &t.transy, &t.transz);
        t.centrex = e.centrex;
        t.centrey = e.centrey;
        t.znear = 1.0f;
        zu_eng3d_rotatepts2d(&t);
        const float* p = o.projpoint;
        for (int32_t f = 0; f < o.nbface; ++f) {
            zu_tobj3dface& face = o.face[f];
            const zu_tobj3dpointface* c = o.corner + face.firstcorner;
            const float* a = p + 3 * c[0].point;
            float zmax = a[2];
            bool front = false;
            for (int32_t j = 1; j < face.nbcorner; ++j) {
                const float* b = p + 3 * c[j].point;
                zmax = b[2] > zmax ? b[2] : zmax;
                if (j >= 2) {
                    const float* q = p + 3 * c[j - 1].point;
                    front = front || (b[0] - a[0]) * (q[1] - a[1]) - (q[0] - a[0]) * (b[1] - a[1]) > 0.0f;
                }
            }
            if (!front) continue;
            face.depth = zu_ftoi(zmax);
            zu_eng3d_render3d(&o, &face);
        }
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    renderer();
    static zu_tscn3d* ours = zu_forge_bench();
    static zu_tscn3d* plain = zu_forge_bench();
    if (!ours || !plain) {
        state.SkipWithError("the benchmark scene could not be built");
        return;
    }
    const float x = state.range(0) ? kHalfOffX : 0.0f;
    zu_scn3d_setcamera(ours, 0, 0, 0, x, 0.0f, kCameraZ);
    zu_scn3d_setcamera(plain, 0, 0, 0, x, 0.0f, kCameraZ);
    for (int32_t i = 0; i < plain->nbobj3d; ++i)
        plain->obj3d[i].flag &= ~uint32_t(ZU_OBJ3D_CLIPX | ZU_OBJ3D_CLIPY | ZU_OBJ3D_CLIPZ);
    Count a, b;
    auto check = [&] {
        if (a.triangles() != b.triangles() || a.polygons == 0) {
            std::fprintf(stderr, "the frames differ: %lld triangles beside %lld\n",
                         static_cast<long long>(a.triangles()), static_cast<long long>(b.triangles()));
            std::abort();
        }
    };
    zu_bench_compare_prepared(
        state, "ratio_plain", [&] {},
        [&] {
            s_count = {};
            zu_eng3d_begin3d();
            zu_scn3d_display(ours);
            zu_eng3d_end3d();
            a = s_count;
        },
        [&] {
            s_count = {};
            zu_eng3d_begin3d();
            plainframe(plain);
            zu_eng3d_end3d();
            b = s_count;
            check();
        });
    state.counters["triangles"] = static_cast<double>(a.triangles());
    state.counters["faces/s"] =
        benchmark::Counter(static_cast<double>(kForgeBenchFaces), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SceneFrame)->Arg(0)->Arg(1)->ArgName("halfoff")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same frame of our scene in debug mode 1 (the kernel's default, in which
// the main program runs) beside mode 0: the counter "mode1_vs_mode0" is the
// mode-1 time / the mode-0 time (at most 1.3 is the aim); both frames must
// hand the back end the same triangles.
void BM_SceneFrameMode1(benchmark::State& state)
{
    renderer();
    static zu_tscn3d* ours = zu_forge_bench();
    if (!ours) {
        state.SkipWithError("the benchmark scene could not be built");
        return;
    }
    zu_scn3d_setcamera(ours, 0, 0, 0, state.range(0) ? kHalfOffX : 0.0f, 0.0f, kCameraZ);
    Count a, b;
    auto frame = [&](Count& c) {
        s_count = {};
        zu_eng3d_begin3d();
        zu_scn3d_display(ours);
        zu_eng3d_end3d();
        c = s_count;
    };
    zu_bench_compare(
        state, "mode1_vs_mode0",
        [&] {
            zu_sys_setdebugmode(1);
            frame(a);
            zu_sys_setdebugmode(0);
        },
        [&] {
            frame(b);
            if (a.triangles() != b.triangles() || a.polygons != b.polygons || a.polygons == 0) {
                std::fprintf(stderr, "the frames differ between the modes: %lld triangles beside %lld\n",
                             static_cast<long long>(a.triangles()), static_cast<long long>(b.triangles()));
                std::abort();
            }
        });
    zu_sys_setdebugmode(0);
    state.counters["triangles"] = static_cast<double>(a.triangles());
}
BENCHMARK(BM_SceneFrameMode1)->Arg(0)->Arg(1)->ArgName("halfoff")->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- the point light

constexpr int32_t kObjects = 50, kPoints = 400, kCorners = 1000;
constexpr float kLightX = 0.0f, kLightY = 0.0f, kLightZ = 0.0f, kRadius = 60.0f;
constexpr int32_t kRed = 120, kGreen = 80, kBlue = 200;

struct Rng {
    uint32_t s;
    float uniform(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
    uint32_t below(uint32_t n)
    {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    }
};

// A scene whose rows live in the benchmark's vectors (never freed by the engine).
struct Scene {
    std::vector<zu_tobj3d> objects;
    std::vector<std::vector<float>> points, normals;
    std::vector<std::vector<zu_tobj3dpointface>> corners;
    zu_tscn3d scene{};

    Scene() : objects(kObjects), points(kObjects), normals(kObjects), corners(kObjects)
    {
        Rng r{7};
        for (int32_t i = 0; i < kObjects; ++i) {
            zu_tobj3d& o = objects[static_cast<size_t>(i)];
            o = zu_tobj3d{};
            const float cx = r.uniform(-30, 30), cy = r.uniform(-30, 30), cz = r.uniform(-30, 30);
            o.destposx = cx, o.destposy = cy, o.destposz = cz;
            o.sphradius = 10.0f;
            if (i % 2) o.flag |= ZU_OBJ3D_ENVLIGHT;
            auto& p = points[static_cast<size_t>(i)];
            auto& n = normals[static_cast<size_t>(i)];
            for (int32_t k = 0; k < kPoints; ++k) {
                p.insert(p.end(), {cx + r.uniform(-8, 8), cy + r.uniform(-8, 8), cz + r.uniform(-8, 8)});
                float nx = r.uniform(-1, 1), ny = r.uniform(-1, 1), nz = r.uniform(-1, 1);
                const float len = zu_driver_sqrt(nx * nx + ny * ny + nz * nz);
                if (len != 0.0f) nx /= len, ny /= len, nz /= len;
                n.insert(n.end(), {nx, ny, nz});
            }
            auto& c = corners[static_cast<size_t>(i)];
            c.resize(kCorners);
            for (auto& q : c) {
                q = zu_tobj3dpointface{};
                q.point = r.below(kPoints);
                for (int32_t b = 1; b < 4; ++b) q.baked[b] = static_cast<uint8_t>(r.below(256));
            }
            o.nbpoint = o.nbnormal = kPoints;
            o.nbbufferpoint = o.nbbuffernormal = kPoints;  // the rows the light may read
            o.destpoint = p.data();
            o.destnormal = n.data();
            o.nbcorner = kCorners;
            o.corner = c.data();
        }
        scene.nbobj3d = kObjects;
        scene.obj3d = objects.data();
    }
    void restore()
    {
        for (auto& c : corners)
            for (auto& q : c) std::memcpy(q.lit, q.baked, 4);
    }
};

uint8_t clampbyte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The same light written plainly over the arrays.
void plainomni(Scene& s)
{
    const int32_t k[3] = {kRed, kGreen, kBlue};
    const float r2 = kRadius * kRadius, inv = 1.0f / kRadius;
    for (size_t i = 0; i < s.objects.size(); ++i) {
        zu_tobj3d& o = s.objects[i];
        const float gx = o.sphdestposx + o.destposx - kLightX, gy = o.sphdestposy + o.destposy - kLightY,
                    gz = o.sphdestposz + o.destposz - kLightZ;
        const float reach = kRadius + o.sphradius;
        if ((o.flag & ZU_OBJ3D_HIDDEN) || !(gx * gx + gy * gy + gz * gz < reach * reach)) continue;
        o.flag |= ZU_OBJ3D_DYNLIGHTSET;
        const bool normals = (o.flag & ZU_OBJ3D_NORMALBITS) != 0;
        const float* pts = s.points[i].data();
        const float* nrm = s.normals[i].data();
        for (zu_tobj3dpointface& q : s.corners[i]) {
            const float* p = pts + 3 * q.point;
            const float dx = kLightX - p[0], dy = kLightY - p[1], dz = kLightZ - p[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (!(d2 < r2)) continue;
            const float d = zu_driver_sqrt(d2);
            float factor = 1.0f - inv * d;
            if (normals) {
                const float* n = nrm + 3 * q.point;
                float ux = dx, uy = dy, uz = dz;
                if (d != 0.0f) ux /= d, uy /= d, uz /= d;
                const float dot = ux * n[0] + uy * n[1] + uz * n[2];
                if (!(dot > 0.0f)) continue;
                factor *= dot;
            }
            if (!(factor > 0.0f)) continue;
            for (int32_t b = 0; b < 3; ++b)
                q.lit[1 + b] = clampbyte(q.lit[1 + b] + zu_ftoi(static_cast<float>(k[b]) * factor));
        }
    }
}

void BM_AddOmniDst(benchmark::State& state)
{
    static Scene ours, plain;
    // both sides light the same corners the same way
    ours.restore(), plain.restore();
    zu_scn3d_addomnidst(&ours.scene, kRed, kGreen, kBlue, kLightX, kLightY, kLightZ, kRadius);
    plainomni(plain);
    for (int32_t i = 0; i < kObjects; ++i)
        for (int32_t c = 0; c < kCorners; ++c)
            if (std::memcmp(ours.corners[size_t(i)][size_t(c)].lit, plain.corners[size_t(i)][size_t(c)].lit, 4)) {
                std::fprintf(stderr, "the two lights differ at object %d corner %d\n", i, c);
                std::abort();
            }
    zu_bench_compare_prepared(
        state, "ratio_plain",
        [] {
            ours.restore();
            plain.restore();
        },
        [] {
            benchmark::DoNotOptimize(
                zu_scn3d_addomnidst(&ours.scene, kRed, kGreen, kBlue, kLightX, kLightY, kLightZ, kRadius));
            benchmark::ClobberMemory();
        },
        [] {
            plainomni(plain);
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * int64_t(kObjects) * kCorners);
}
BENCHMARK(BM_AddOmniDst)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
