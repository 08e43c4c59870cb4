// The host graphics processor and the hardware back end's texture tiling, at
// the console's 640 x 528 frame:
// - fill: full-screen textured quads (pixels per second) beside a memset of
//   the EFB's colour and depth bytes, and the software back end's map16
//   polygons on the same quads;
// - a 2,000-triangle textured scene as immediate faces, as a static display
//   list and as a dynamic (indexed) list whose arrays are rewritten every
//   frame, each beside the immediate frame;
// - tiling a 1024 x 1024 picture into each layout beside memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/host_gpu.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_benchcompare.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_render.h"
#include "zu_screen.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 528;
constexpr int32_t kQuads = 4;
constexpr int32_t kTriangles = 2000;

struct Random {
    uint32_t s = 12345;
    float next(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
};

std::vector<uint8_t> s_texture;
host::GpuTexture s_object;

// The EFB, clip-space matrices, the map mode's state and a 256 x 256 RGB565 texture.
void setup()
{
    host::gfxSetEfbSize(kWidth, kHeight);
    const float identity4[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float identity3[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    host::gpuSetProjection(identity4);
    host::gpuSetPositionMatrix(identity3);
    host::gpuSetViewport(0, 0, kWidth, kHeight);
    host::gpuSetScissor(0, 0, kWidth, kHeight);
    host::GpuState s;
    s.modulate = true;
    host::gpuSetState(s);
    s_texture.assign(host::gpuTextureBytes(host::GpuFormat::kRgb565, 256, 256), 0);
    Random r;
    for (uint8_t& b : s_texture) b = static_cast<uint8_t>(r.next(0, 256));
    s_object = {s_texture.data(), s_texture.size(), 256, 256, host::GpuFormat::kRgb565};
    host::gpuLoadTexture(&s_object);
}

void clearEfb()
{
    std::memset(host::gfxEfbPixels(), 0, size_t(kWidth) * kHeight * 4);
    std::memset(host::gfxEfbDepth(), 0xFF, size_t(kWidth) * kHeight * 4);
}

void fullQuad(float z)
{
    host::gpuBegin(host::GpuPrimitive::kFan, 4);
    host::gpuVertex({-1, -1, z, 255, 255, 255, 255, 0, 2});
    host::gpuVertex({1, -1, z, 255, 255, 255, 255, 2, 2});
    host::gpuVertex({1, 1, z, 255, 255, 255, 255, 2, 0});
    host::gpuVertex({-1, 1, z, 255, 255, 255, 255, 0, 0});
}

void pixels(benchmark::State& state, int64_t perIteration)
{
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(perIteration), benchmark::Counter::kIsIterationInvariantRate);
}

// A 256 x 256 software texture of 16-bit texels at random (one level).
struct SoftTexture {
    zu_trendertexture tex{};
    zu_trendermiplevel level{};
    zu_tbitmap bitmap{};
    std::vector<uint8_t> picture = std::vector<uint8_t>(256 * 256 * 2);
    std::vector<uint8_t> palette = std::vector<uint8_t>(1536);
    zu_tmaterial3d material{};
    SoftTexture()
    {
        static const int32_t zeros[16] = {};
        Random r;
        for (uint8_t& b : picture) b = static_cast<uint8_t>(r.next(0, 256));
        bitmap.sizex = bitmap.sizey = 256;
        bitmap.bitpixel = 16;
        bitmap.size = 256 * 256 * 2;
        bitmap.picture = picture.data();
        bitmap.palette = palette.data();
        level = {256, 24 - 8, 255, 24 - 16, 255 * 256, zeros, &bitmap};
        tex.format = ZU_RENDER_FORMAT16;
        tex.nblevel = 1;
        tex.firstlevel = &level;
        material.handle3d = &tex;
    }
};

// The software back end's screen and 3D engine, installed once.
void softwareSetup()
{
    if (!zu_screen_getbuffer()) {
        zu_screen_insertmode(kWidth, kHeight, 16, 0, nullptr, nullptr, "wii");
        zu_screen_setmode(kWidth, kHeight, 16, -1, "");
        if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    }
    if (zu_eng3d_isinstalled() && (zu_eng3d_getflag() & ZU_ENG3D_HARDWARE)) zu_eng3d_uninstall();
    if (!zu_eng3d_isinstalled()) zu_eng3d_install(0, 1000);
}

// The software back end's polygon entries, map mode with a 16-bit texture,
// on the same quads in screen space (each nearer than the last), the depth
// buffer cleared each time.
void softwareQuads()
{
    static SoftTexture texture;
    // Screen-space vertices: q = 1 / depth, attributes times 65536 q.
    auto vertex = [](float x, float y, float q, float u, float v) {
        zu_render_polygonvertex(x, y, q, 255 * 65536.0f * q, 255 * 65536.0f * q, 255 * 65536.0f * q,
                                u * 65536.0f * q, v * 65536.0f * q);
    };
    zu_render_zbufferreset();
    for (int32_t i = 0; i < kQuads; ++i) {
        zu_render_polygonshader(&texture.material, 255, ZU_RENDER_MAP, 1);
        zu_render_polygonbegin(4);
        const float q = 0.2f + 0.1f * float(i);
        vertex(0, 0, q, 0, 0);
        vertex(kWidth - 0.01f, 0, q, 512, 0);
        vertex(kWidth - 0.01f, kHeight - 0.01f, q, 512, 512);
        vertex(0, kHeight - 0.01f, q, 0, 512);
        zu_render_polygonend();
    }
    benchmark::DoNotOptimize(zu_screen_getbuffer());
}

void hostQuads()
{
    clearEfb();
    for (int32_t i = 0; i < kQuads; ++i) fullQuad(0.9f - 0.1f * float(i));
}

// Full-screen textured quads (each drawn nearer than the last) beside clearing
// the EFB's bytes. Argument: the rasteriser's threads.
void BM_FillTexturedQuads(benchmark::State& state)
{
    setup();
    host::gpuSetThreads(int32_t(state.range(0)));
    zu_bench_compare_wall(state, "x_memset", hostQuads, [] {
        for (int32_t i = 0; i < kQuads; ++i) clearEfb();
    });
    pixels(state, int64_t(kQuads) * kWidth * kHeight);
    host::gpuSetThreads(0);
}
BENCHMARK(BM_FillTexturedQuads)->Arg(1)->Arg(2)->Arg(4)->ArgName("threads")->UseManualTime()->Unit(benchmark::kMillisecond);

// The same quads beside the software back end's: x_map16 is the host's time
// over the software one's (1 or less: the host fills at least as fast).
// Arguments: the raster path (0 every pixel alone, 1 SSE2, 2 AVX2 where the
// processor has it) and the threads.
void BM_FillAgainstMap16(benchmark::State& state)
{
    softwareSetup();
    setup();
    host::gpuSetRasterPath(host::GpuRasterPath(state.range(0)));
    host::gpuSetThreads(int32_t(state.range(1)));
    zu_bench_compare_wall(state, "x_map16", hostQuads, softwareQuads);
    pixels(state, int64_t(kQuads) * kWidth * kHeight);
    host::gpuSetThreads(0);
    host::gpuSetRasterPath(host::GpuRasterPath::kAvx2);
}
BENCHMARK(BM_FillAgainstMap16)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({2, 2})
    ->Args({2, 4})
    ->ArgNames({"path", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The software quads alone.
void BM_FillSoftwareMap16(benchmark::State& state)
{
    softwareSetup();
    for (auto _ : state) softwareQuads();
    pixels(state, int64_t(kQuads) * kWidth * kHeight);
}
BENCHMARK(BM_FillSoftwareMap16)->Unit(benchmark::kMillisecond);

// ---- a 2,000-triangle scene ----

struct SceneData {
    std::vector<float> positions, coords, live;
    std::vector<uint8_t> colours;
    std::vector<uint8_t> staticList, dynamicList;
};

SceneData& scene()
{
    static SceneData d;
    if (!d.positions.empty()) return d;
    Random r;
    const int32_t n = kTriangles * 3;
    for (int32_t t = 0; t < kTriangles; ++t) {
        const float cx = r.next(-0.9f, 0.9f), cy = r.next(-0.9f, 0.9f), z = r.next(0.1f, 0.9f);
        for (int32_t k = 0; k < 3; ++k) {
            d.positions.insert(d.positions.end(), {cx + r.next(-0.1f, 0.1f), cy + r.next(-0.1f, 0.1f), z});
            d.coords.insert(d.coords.end(), {r.next(0, 1), r.next(0, 1)});
            d.colours.insert(d.colours.end(), {uint8_t(r.next(0, 255)), uint8_t(r.next(0, 255)), 200, 255});
        }
    }
    d.live = d.positions;
    auto vertex = [&](int32_t i) {
        return host::GpuVertex{d.positions[size_t(i) * 3], d.positions[size_t(i) * 3 + 1], d.positions[size_t(i) * 3 + 2],
                               d.colours[size_t(i) * 4], d.colours[size_t(i) * 4 + 1], d.colours[size_t(i) * 4 + 2],
                               d.colours[size_t(i) * 4 + 3], d.coords[size_t(i) * 2], d.coords[size_t(i) * 2 + 1]};
    };
    host::gpuSetIndexed(false);
    host::gpuListBegin(&d.staticList);
    host::gpuBegin(host::GpuPrimitive::kTriangles, n);
    for (int32_t i = 0; i < n; ++i) host::gpuVertex(vertex(i));
    host::gpuListEnd();
    host::gpuSetIndexed(true);
    host::gpuListBegin(&d.dynamicList);
    host::gpuBegin(host::GpuPrimitive::kTriangles, n);
    for (int32_t i = 0; i < n; ++i) host::gpuIndex(uint16_t(i), uint16_t(i), uint16_t(i));
    host::gpuListEnd();
    host::gpuSetIndexed(false);
    return d;
}

void immediateFrame()
{
    SceneData& d = scene();
    clearEfb();
    for (int32_t t = 0; t < kTriangles; ++t) {
        host::gpuBegin(host::GpuPrimitive::kFan, 3);
        for (int32_t k = 0; k < 3; ++k) {
            const size_t i = size_t(t) * 3 + size_t(k);
            host::gpuVertex({d.positions[i * 3], d.positions[i * 3 + 1], d.positions[i * 3 + 2], d.colours[i * 4],
                             d.colours[i * 4 + 1], d.colours[i * 4 + 2], d.colours[i * 4 + 3], d.coords[i * 2],
                             d.coords[i * 2 + 1]});
        }
    }
}

// Argument: 0 immediate faces, 1 the static list, 2 the dynamic list.
void BM_Scene2000(benchmark::State& state)
{
    setup();
    SceneData& d = scene();
    const int64_t road = state.range(0);
    auto work = [&] {
        if (road == 0) {
            immediateFrame();
        } else if (road == 1) {
            clearEfb();
            host::gpuListCall(d.staticList.data(), d.staticList.size());
        } else {
            clearEfb();
            // The dynamic draw rewrites the positions from their sources, then calls the list.
            std::memcpy(d.live.data(), d.positions.data(), d.positions.size() * sizeof(float));
            host::gpuSetArrays(d.live.data(), d.colours.data(), d.coords.data(), kTriangles * 3);
            host::gpuListCall(d.dynamicList.data(), d.dynamicList.size());
        }
    };
    zu_bench_compare(state, "x_immediate", work, immediateFrame);
    // Pixels written by one frame (the depth test drops the rest).
    const uint64_t before = host::gpuPixelsWritten();
    work();
    state.counters["pixels"] = static_cast<double>(host::gpuPixelsWritten() - before);
    // The frame's low hash bits: the roads draw the same picture.
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    state.counters["hash"] = static_cast<double>(
        host::frameHash(reinterpret_cast<const uint8_t*>(host::gfxEfbPixels()), bytes) & 0xFFFFFF);
}
BENCHMARK(BM_Scene2000)->Arg(0)->Arg(1)->Arg(2)->ArgName("road")->UseManualTime()->Unit(benchmark::kMillisecond);

// The set-up alone: the same frames with an empty scissor, so every
// triangle stops at the rasteriser's bounds (transform, clipping, screen
// vertices, edges and culling are all paid; no pixel is visited).
void BM_Scene2000Setup(benchmark::State& state)
{
    setup();
    SceneData& d = scene();
    host::gpuSetScissor(0, 0, 0, 0);
    const int64_t road = state.range(0);
    auto work = [&] {
        if (road == 0) {
            immediateFrame();
        } else if (road == 1) {
            clearEfb();
            host::gpuListCall(d.staticList.data(), d.staticList.size());
        } else {
            clearEfb();
            std::memcpy(d.live.data(), d.positions.data(), d.positions.size() * sizeof(float));
            host::gpuSetArrays(d.live.data(), d.colours.data(), d.coords.data(), kTriangles * 3);
            host::gpuListCall(d.dynamicList.data(), d.dynamicList.size());
        }
    };
    zu_bench_compare(state, "x_immediate", work, immediateFrame);
    host::gpuSetScissor(0, 0, kWidth, kHeight);
}
BENCHMARK(BM_Scene2000Setup)->Arg(0)->Arg(1)->Arg(2)->ArgName("road")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The list roads with 1, 2 and 4 threads drawing a list's gathered
// triangles (the immediate faces, one triangle a primitive, use none).
// Arguments: the road (1 static, 2 dynamic) and the threads.
void BM_Scene2000Threads(benchmark::State& state)
{
    setup();
    SceneData& d = scene();
    const int64_t road = state.range(0);
    host::gpuSetThreads(int32_t(state.range(1)));
    auto work = [&] {
        clearEfb();
        if (road == 1) {
            host::gpuListCall(d.staticList.data(), d.staticList.size());
        } else {
            std::memcpy(d.live.data(), d.positions.data(), d.positions.size() * sizeof(float));
            host::gpuSetArrays(d.live.data(), d.colours.data(), d.coords.data(), kTriangles * 3);
            host::gpuListCall(d.dynamicList.data(), d.dynamicList.size());
        }
    };
    zu_bench_compare_wall(state, "x_immediate", work, immediateFrame);
    host::gpuSetThreads(0);
}
BENCHMARK(BM_Scene2000Threads)
    ->ArgsProduct({{1, 2}, {1, 2, 4}})
    ->ArgNames({"road", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- tiling ----

// Argument: 0 RGB565, 1 RGB5A3, 2 RGBA8, 3 CMPR.
void BM_Tile1024(benchmark::State& state)
{
    const int32_t side = 1024;
    const int64_t layout = state.range(0);
    const host::GpuFormat formats[] = {host::GpuFormat::kRgb565, host::GpuFormat::kRgb5a3, host::GpuFormat::kRgba8,
                                       host::GpuFormat::kCmpr};
    const size_t in = layout == 2 ? size_t(side) * side * 4 : (layout == 3 ? size_t(side) * side / 2 : size_t(side) * side * 2);
    std::vector<uint8_t> picture(in), out(host::gpuTextureBytes(formats[layout], side, side)), copy(in);
    Random r;
    for (uint8_t& b : picture) b = static_cast<uint8_t>(r.next(0, 256));
    auto tile = [&] {
        switch (layout) {
            case 0: zu_cppdriver::tilergb565(picture.data(), side, out.data(), out.size()); break;
            case 1: zu_cppdriver::tilergb5a3(picture.data(), side, out.data(), out.size()); break;
            case 2: zu_cppdriver::tilergba8(picture.data(), side, out.data(), out.size()); break;
            default: zu_cppdriver::tilecmpr(picture.data(), side, out.data(), out.size()); break;
        }
        benchmark::DoNotOptimize(out.data());
    };
    auto reference = [&] {
        std::memcpy(copy.data(), picture.data(), in);
        benchmark::DoNotOptimize(copy.data());
    };
    zu_bench_compare(state, "x_memcpy", tile, reference);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in));
}
BENCHMARK(BM_Tile1024)->DenseRange(0, 3)->ArgName("layout")->UseManualTime();

// The CMPR tiling on each of its roads (0 plain, 1 SSE2, 2 SSSE3, 3 AVX2;
// a road the processor lacks is skipped).
void BM_TileCmprRoad(benchmark::State& state)
{
    const int32_t side = 1024;
    const int32_t road = static_cast<int32_t>(state.range(0));
    if (!zu_cppdriver::settilepath(road)) {
        state.SkipWithError("not on this processor");
        return;
    }
    const size_t in = size_t(side) * side / 2;
    std::vector<uint8_t> picture(in), out(host::gpuTextureBytes(host::GpuFormat::kCmpr, side, side)), copy(in);
    Random r;
    for (uint8_t& b : picture) b = static_cast<uint8_t>(r.next(0, 256));
    zu_bench_compare(
        state, "x_memcpy",
        [&] {
            zu_cppdriver::tilecmpr(picture.data(), side, out.data(), out.size());
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            std::memcpy(copy.data(), picture.data(), in);
            benchmark::DoNotOptimize(copy.data());
        });
    zu_cppdriver::settilepath(zu_cppdriver::tileAuto);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in));
}
BENCHMARK(BM_TileCmprRoad)->DenseRange(0, 3)->ArgName("road")->UseManualTime();

}  // namespace
