// The 3D frame pipeline, each timed in every iteration beside a plain loop
// (ratio_ref): point transforms in points per second beside a plain loop of
// the same arithmetic, and immediate triangles in faces per second (ending,
// pools, depth buckets and drawing into a counting back end) beside a plain
// loop that projects the same vertices and sorts the blended ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_render.h"
#include "zu_screen.h"

namespace {

constexpr int32_t kPoints = 100000;
constexpr int32_t kTriangles = 20000;

// A 640 x 528 screen and the renderer on the given flags, drawing into a
// back end that only counts.
int64_t s_vertices;

void countvertex(float, float, float, float, float, float, float, float) { ++s_vertices; }
void nothing() {}
void shader(zu_tmaterial3d*, int32_t, int32_t, int32_t) {}
void begin(int32_t) {}

void renderer(int32_t flags)
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(640, 528, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(640, 528, 16, -1, "");
    }
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
    zu_eng3d_install(flags, kTriangles);
    static const zu_teng3dbackend counting = {nothing, nothing, shader, begin, countvertex, nothing, nothing, nothing};
    zu_eng3d_setbackendtable(&counting);
}

// Deterministic pseudo-random floats.
struct Random {
    uint32_t s = 12345;
    float next(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

std::vector<float> points()
{
    Random r;
    std::vector<float> p(3 * kPoints);
    for (float& v : p) v = r.next(-100.0f, 100.0f);
    return p;
}

constexpr float kMatrix[9] = {0.8f, -0.6f, 0.0f, 0.6f, 0.8f, 0.0f, 0.0f, 0.0f, 1.0f};

void setpoints(benchmark::State& state)
{
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints), benchmark::Counter::kIsIterationInvariantRate);
}

// The transform beside the same arithmetic written as one plain loop.
void BM_Rotatepts2d(benchmark::State& state)
{
    renderer(0x751);
    std::vector<float> src = points(), dst(src.size()), prj(src.size());
    std::vector<float> pdst(src.size()), pprj(src.size());
    zu_teng3dtransform t{};
    t.source = src.data();
    t.dest = dst.data();
    t.proj = prj.data();
    for (int32_t i = 0; i < 9; ++i) t.matrix.m[i] = kMatrix[i];
    t.count = kPoints;
    t.transz = 150.0f;
    t.centrex = ptr_teng3d.centrex;
    t.centrey = ptr_teng3d.centrey;
    const float cx = ptr_teng3d.centrex, cy = ptr_teng3d.centrey, factor = ptr_teng3d.factor;
    const float* m = kMatrix;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            zu_eng3d_rotatepts2d(&t);
            benchmark::DoNotOptimize(prj.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (int32_t i = 0; i < kPoints; ++i) {
                const float* s = &src[3 * i];
                float* d = &pdst[3 * i];
                float* p = &pprj[3 * i];
                const float x = m[0] * s[0] + m[1] * s[1] + m[2] * s[2];
                const float y = m[3] * s[0] + m[4] * s[1] + m[5] * s[2];
                const float z = m[6] * s[0] + m[7] * s[1] + m[8] * s[2] + 150.0f;
                d[0] = x;
                d[1] = y;
                d[2] = z;
                const float k = 1.0f / ((z < 1.0f ? 1.0f : z) * factor);
                p[0] = x * k + cx;
                p[1] = y * k + cy;
                p[2] = z;
            }
            benchmark::DoNotOptimize(pprj.data());
            benchmark::ClobberMemory();
        });
    setpoints(state);
}
BENCHMARK(BM_Rotatepts2d)->UseManualTime();

// 20,000 world triangles in front of the camera, 30 % of them blended.
struct Triangle {
    float v[9];
    bool sorted;
};

std::vector<Triangle> triangles()
{
    Random r;
    std::vector<Triangle> out(kTriangles);
    for (int32_t i = 0; i < kTriangles; ++i) {
        Triangle& t = out[i];
        const float x = r.next(-300.0f, 300.0f), y = r.next(-250.0f, 250.0f), z = r.next(5.0f, 1000.0f);
        const float s = r.next(1.0f, 20.0f);
        const float v[9] = {x, y, z, x, y + s, z + 1.0f, x + s, y, z + 2.0f};
        std::copy(v, v + 9, t.v);
        t.sorted = i % 10 < 3;
    }
    return out;
}

void setfaces(benchmark::State& state)
{
    state.counters["faces/s"] =
        benchmark::Counter(static_cast<double>(kTriangles), benchmark::Counter::kIsIterationInvariantRate);
}

// Argument: 1 the camera-space road of the hardware back end, 0 the
// screen-space road of the software back end. Beside it, the projection of
// the same vertices and a std::sort of the blended faces by their depth key,
// then a walk over every face.
void BM_ImmediateTriangles(benchmark::State& state)
{
    renderer(state.range(0) ? 0x751 : 0x711);
    const std::vector<Triangle> tris = triangles();
    zu_tmatrix m;
    zu_math_matrixsetidentity(&m);
    zu_render_camera(0, 0, 0, &m);
    s_vertices = 0;
    const float cx = ptr_teng3d.centrex, cy = ptr_teng3d.centrey, factor = ptr_teng3d.factor;
    std::vector<float> screen(6 * tris.size());
    std::vector<std::pair<int32_t, int32_t>> sorted;
    sorted.reserve(tris.size());
    int64_t drawn = 0;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            zu_eng3d_begin3d();
            for (const Triangle& t : tris) {
                zu_render_shader(0, 0, 128, 200, 100, 50, t.sorted ? ZU_RENDER_FLATTRANS : ZU_RENDER_FLAT);
                zu_render_begin(ZU_RENDER_WORLD);
                for (int32_t k = 0; k < 3; ++k) zu_render_vertex(t.v[3 * k], t.v[3 * k + 1], t.v[3 * k + 2], 255, 255, 255);
                zu_render_end();
            }
            zu_eng3d_end3d();
        },
        [&] {
            sorted.clear();
            for (size_t i = 0; i < tris.size(); ++i) {
                const Triangle& t = tris[i];
                float zmax = 0.0f;
                for (int32_t k = 0; k < 3; ++k) {
                    const float z = t.v[3 * k + 2];
                    const float s = 1.0f / ((z < 1.0f ? 1.0f : z) * factor);
                    screen[6 * i + 2 * k] = cx + t.v[3 * k] * s;
                    screen[6 * i + 2 * k + 1] = cy + t.v[3 * k + 1] * s;
                    zmax = std::max(zmax, z);
                }
                if (t.sorted) sorted.emplace_back(static_cast<int32_t>(zmax), static_cast<int32_t>(i));
                else drawn += 3;
            }
            std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& f : sorted) drawn += screen[6 * f.second] > 0.0f ? 3 : 2;
            benchmark::DoNotOptimize(drawn);
        });
    benchmark::DoNotOptimize(s_vertices);
    setfaces(state);
}
BENCHMARK(BM_ImmediateTriangles)->Arg(1)->Arg(0)->ArgName("camera")->UseManualTime();

}  // namespace
