// Bitmap blits, zoom, rotozoom and depth conversion in pixels per second, each
// beside a memcpy of the same number of bytes as the ceiling.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zu_bitmap.h"

namespace {

zu_tbitmap* picture(int32_t w, int32_t h, int32_t depth)
{
    zu_tbitmap* b = zu_bitmap_create("bench", w, h, 32);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            zu_bitmap_drawpixel(b, x, y, (x * 7 + y) & 255, x & 255, y & 255, (x ^ y) & 255, 0, 255, 255, 255, 255);
    zu_bitmap_convert(b, depth);
    return b;
}

void setrate(benchmark::State& state, int64_t pixels, int64_t bytes)
{
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void memcpyceiling(benchmark::State& state, int64_t bytes, int64_t pixels)
{
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 1), b(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setrate(state, pixels, bytes);
}

// 16-bit into 16-bit, 256 x 256.
void BM_Blit16(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(256, 256, 16);
    for (auto _ : state) {
        zu_bitmap_drawbitmap(dst, 0, 0, src, mode, 200, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    }
    setrate(state, 256 * 256, 256 * 256 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Blit16)->Arg(0)->Arg(10)->Arg(11)->ArgName("mode");

void BM_Blit32Alpha(benchmark::State& state)
{
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 32);
    zu_tbitmap* dst = picture(256, 256, 16);
    for (auto _ : state) {
        zu_bitmap_drawbitmap(dst, 0, 0, src, 10, 255, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    }
    setrate(state, 256 * 256, 256 * 256 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Blit32Alpha);

void BM_Memcpy256x256x16(benchmark::State& state) { memcpyceiling(state, 256 * 256 * 2, 256 * 256); }
BENCHMARK(BM_Memcpy256x256x16);

// Zoom of a 256 x 256 picture to 512 x 512 (pixels counted at the destination).
void BM_Zoom(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(512, 512, 16);
    for (auto _ : state) {
        zu_bitmap_drawbitmapzoom(dst, 0, 0, 512, 512, 0, 0, 256, 256, src, mode, 200, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    }
    setrate(state, 512 * 512, 512 * 512 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Zoom)->Arg(0)->Arg(10)->ArgName("mode");

// Rotozoom of a 256 x 256 picture by 30 degrees into a 512 x 512 destination
// (pixels counted over the square the rotozoom visits).
void BM_Rotozoom(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(512, 512, 16);
    for (auto _ : state) {
        zu_bitmap_drawbitmaprotozoom(dst, 64, 64, 384, 384, 0, 0, 256, 256, 683, src, mode, 200, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    }
    setrate(state, 512 * 512, 512 * 512 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Rotozoom)->Arg(0)->Arg(10)->ArgName("mode");

void BM_Memcpy512x512x16(benchmark::State& state) { memcpyceiling(state, 512 * 512 * 2, 512 * 512); }
BENCHMARK(BM_Memcpy512x512x16);

// Depth conversion of a 640 x 528 picture, from 32 bits to each depth.
void BM_Convert(benchmark::State& state)
{
    const int32_t to = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* master = picture(640, 528, 32);
    for (auto _ : state) {
        state.PauseTiming();
        zu_tbitmap* b = zu_bitmap_copy(master);
        state.ResumeTiming();
        zu_bitmap_convert(b, to);
        benchmark::DoNotOptimize(b->picture);
        state.PauseTiming();
        zu_bitmap_free(b);
        state.ResumeTiming();
    }
    setrate(state, 640 * 528, 640 * 528 * 4);
    zu_bitmap_free(master);
}
BENCHMARK(BM_Convert)->Arg(8)->Arg(12)->Arg(15)->Arg(16)->Arg(24)->ArgName("to");

void BM_Memcpy640x528x32(benchmark::State& state) { memcpyceiling(state, 640 * 528 * 4, 640 * 528); }
BENCHMARK(BM_Memcpy640x528x32);

}  // namespace
