// Screen drawing on a 640 x 528 frame buffer in pixels per second: blits by
// source depth and mode, glyph-sized blits, zoom, rotation and boxes, each
// timed in every iteration (ratio_ref) beside the straightforward loop of the
// same formula (tests/draw2d/zu_plaindraw.h), whose result is checked equal
// to ours before timing (target: at most 1.0 of it). The blocks, the
// rotation and the boxes also run beside a memcpy of the bytes they write
// (ratio_memcpy, the ceiling: a copy does not do the same work). The memcpy
// ceilings also run alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_benchceiling.h"
#include "zu_benchcompare.h"
#include "zu_benchscreen.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_plaindraw.h"
#include "zu_screen.h"

namespace {

constexpr int32_t kW = 640, kH = 528;

void screen() { zu_bench_screen(kW, kH); }

zu_tbitmap* picture(int32_t w, int32_t h, int32_t depth)
{
    zu_tbitmap* b = zu_bitmap_create("bench", w, h, 32);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            zu_bitmap_drawpixel(b, x, y, (x * 7 + y) & 255, x & 255, y & 255, (x ^ y) & 255, 0, 255, 255, 255, 255);
    zu_bitmap_convert(b, depth);
    return b;
}

void setrate(benchmark::State& state, int64_t pixels)
{
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}

// A frame of the screen's size the plain loops draw into.
std::vector<uint8_t>& plainframe()
{
    static std::vector<uint8_t> f(size_t(kW) * kH * 2);
    return f;
}

// True when the screen holds the plain loop's frame.
bool sameframe()
{
    return std::memcmp(zu_screen_getbuffer(), plainframe().data(), plainframe().size()) == 0;
}

// Starts the screen and the plain frame from the same bytes.
void sameground()
{
    auto* px = static_cast<uint8_t*>(zu_screen_getbuffer());
    for (size_t i = 0; i < plainframe().size(); i++) px[i] = plainframe()[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
}

// 256 x 256 source onto the screen beside the plain loop and the memcpy of
// its 256 x 256 x 2 bytes; arguments: source depth, mode.
void BM_Block(benchmark::State& state)
{
    screen();
    const int32_t depth = static_cast<int32_t>(state.range(0)), mode = static_cast<int32_t>(state.range(1));
    zu_tbitmap* src = picture(256, 256, depth);
    const zu_plain::argb m{zu_plain::normblit(200), 255, zu_plain::normblit(200), 255};
    auto ours = [&] {
        zu_screen_drawbitmap(10, 10, src, mode, 200, 255, 200, 255);
        benchmark::DoNotOptimize(zu_screen_getbuffer());
    };
    auto plain = [&] {
        zu_plain::blit16(plainframe().data(), kW, 10, 10, src->picture, 256, depth, src->palette, 0, 0, 256, 256, mode,
                         m, true);
        benchmark::DoNotOptimize(plainframe().data());
    };
    sameground();
    ours();
    plain();
    if (!sameframe()) {
        state.SkipWithError("the blit differs from the plain loop");
    } else {
        zu_bench_compare_ceiling(state, 256 * 256 * 2, ours, plain);
        setrate(state, 256 * 256);
    }
    zu_bitmap_free(src);
}
BENCHMARK(BM_Block)
    ->Args({16, 0})->Args({24, 0})->Args({8, 0})->Args({32, 8})->Args({32, 10})->Args({32, 11})
    ->Args({16, 2})->Args({16, 7})->ArgNames({"depth", "mode"})->UseManualTime();

// The alpha blits beside the plain loop; arguments: source depth, mode.
void BM_BlockAlpha(benchmark::State& state)
{
    screen();
    const int32_t depth = static_cast<int32_t>(state.range(0)), mode = static_cast<int32_t>(state.range(1));
    zu_tbitmap* src = picture(256, 256, depth);
    const zu_plain::argb m{zu_plain::normblit(200), 255, zu_plain::normblit(200), 255};
    auto ours = [&] { zu_screen_drawbitmap(10, 10, src, mode, 200, 255, 200, 255); };
    auto plain = [&] {
        zu_plain::alphablit(plainframe().data(), kW, 16, 10, 10, src->picture, 256, depth, 0, 0, 256, 256, mode, m, true);
    };
    sameground();
    ours();
    plain();
    if (!sameframe()) state.SkipWithError("the blit differs from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, 256 * 256);
    zu_bitmap_free(src);
}
BENCHMARK(BM_BlockAlpha)
    ->Args({16, 10})->Args({16, 11})->Args({32, 10})->Args({32, 11})->ArgNames({"depth", "mode"})->UseManualTime();

void BM_Memcpy256x256x16(benchmark::State& state)
{
    std::vector<uint8_t> a(256 * 256 * 2, 1), b(256 * 256 * 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setrate(state, 256 * 256);
}
BENCHMARK(BM_Memcpy256x256x16);

// Glyph-sized blits (8 x 12 cells of a 32-bit font sheet, mode 11), as text
// prints them, beside the plain loop drawing the same cells.
void BM_Glyphs(benchmark::State& state)
{
    screen();
    zu_tbitmap* sheet = picture(128, 96, 32);
    const zu_plain::argb m{255, 255, 255, 0};
    auto ours = [&] {
        for (int32_t i = 0; i < 80; i++)
            zu_screen_drawbitmapblock(8 * i, 100, (i % 16) * 8, (i / 16) * 12, 8, 12, sheet, 11, 255, 255, 255, 0);
    };
    auto plain = [&] {
        for (int32_t i = 0; i < 80; i++)
            zu_plain::alphablit(plainframe().data(), kW, 16, 8 * i, 100, sheet->picture, 128, 32, (i % 16) * 8,
                                (i / 16) * 12, 8, 12, 11, m, true);
    };
    sameground();
    ours();
    plain();
    if (!sameframe()) state.SkipWithError("the glyphs differ from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, 80 * 8 * 12);
    zu_bitmap_free(sheet);
}
BENCHMARK(BM_Glyphs)->UseManualTime();

// A 160 x 132 picture stretched over the whole screen, beside the plain
// loop; argument: mode (0 copies, 10 blends by the alpha modulator).
void BM_ZoomFullScreen(benchmark::State& state)
{
    screen();
    zu_tbitmap* src = picture(160, 132, 16);
    const int32_t mode = static_cast<int32_t>(state.range(0));
    auto ours = [&] { zu_screen_drawbitmapzoom(0, 0, kW, kH, 0, 0, 160, 132, src, mode, 200, 255, 255, 255); };
    auto plain = [&] {
        zu_plain::zoom16(plainframe().data(), kW, kW, kH, src->picture, 160, 160, 132, mode, zu_plain::normblit(200));
    };
    sameground();
    ours();
    plain();
    if (!sameframe()) state.SkipWithError("the zoom differs from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, int64_t(kW) * kH);
    zu_bitmap_free(src);
}
BENCHMARK(BM_ZoomFullScreen)->Arg(0)->Arg(10)->ArgName("mode")->UseManualTime();

// Pixels a drawing writes: drawn once over a screen of 0x0000 and once over
// one of 0xFFFF, a pixel counts when it differs from the background in either.
template <class Draw>
int64_t drawnpixels(Draw draw)
{
    auto* px = static_cast<uint16_t*>(zu_screen_getbuffer());
    const size_t n = size_t(kW) * kH;
    std::vector<bool> hit(n, false);
    for (uint16_t background : {uint16_t(0x0000), uint16_t(0xFFFF)}) {
        std::fill(px, px + n, background);
        draw();
        for (size_t i = 0; i < n; i++)
            if (px[i] != background) hit[i] = true;
    }
    return std::count(hit.begin(), hit.end(), true);
}

// A 256 x 256 32-bit picture turned and stretched over 512 x 512 in mode 10,
// beside the plain loop of the same mapping and the memcpy of the screen.
void BM_Rotozoom(benchmark::State& state)
{
    screen();
    zu_tbitmap* src = picture(256, 256, 32);
    auto draw = [src] { zu_screen_drawbitmaprotozoom(64, 8, 512, 512, 0, 0, 256, 256, 1000, src, 10, 255, 255, 255, 255); };
    // The mapping made from the engine's table values of the angle and its
    // square root, as the rotation makes it.
    const float half = float(512 >> 1);
    const zu_plain::rotation r =
        zu_plain::rotationof(64, 8, 512, 512, 0, 0, 256, 256, 256, 256, kW, kH, zu_math_getfcos(1000 + 2048),
                             zu_math_getfsin(1000 + 2048), zu_ftoi(zu_driver_sqrt(half * half + half * half)));
    const zu_plain::picture frame{plainframe().data(), kW, kH, 16}, source{src->picture, 256, 256, 32};
    auto plain = [&] {
        zu_plain::rotate(frame, source, r, 10, {255, 255, 255, 255}, true);
        benchmark::DoNotOptimize(plainframe().data());
    };
    // The rotated square is clipped by the screen: the rate counts the pixels
    // really written, not the 512 x 512 asked for.
    const int64_t drawn = drawnpixels(draw);
    sameground();
    draw();
    plain();
    if (!sameframe()) {
        state.SkipWithError("the rotation differs from the plain loop");
    } else {
        zu_bench_compare_ceiling(state, int64_t(kW) * kH * 2, [&] {
            draw();
            benchmark::DoNotOptimize(zu_screen_getbuffer());
        }, plain);
        state.counters["drawn"] = double(drawn);
        setrate(state, drawn);
    }
    zu_bitmap_free(src);
}
BENCHMARK(BM_Rotozoom)->UseManualTime();

// A full-screen box beside the plain loop and the memcpy of the screen;
// argument: mode.
void BM_Box(benchmark::State& state)
{
    screen();
    const int32_t mode = static_cast<int32_t>(state.range(0));
    const zu_plain::argb m{zu_plain::normpixel(200), zu_plain::normpixel(255), zu_plain::normpixel(128),
                           zu_plain::normpixel(255)};
    auto ours = [&] {
        zu_screen_drawbox(0, 0, kW, kH, 128, 40, 80, 120, mode, 200, 255, 128, 255);
        benchmark::DoNotOptimize(zu_screen_getbuffer());
    };
    auto plain = [&] {
        zu_plain::box16(plainframe().data(), kW, 0, 0, kW, kH, {128, 40, 80, 120}, mode, m);
        benchmark::DoNotOptimize(plainframe().data());
    };
    sameground();
    ours();
    plain();
    if (!sameframe()) {
        state.SkipWithError("the box differs from the plain loop");
    } else {
        zu_bench_compare_ceiling(state, int64_t(kW) * kH * 2, ours, plain);
        setrate(state, int64_t(kW) * kH);
    }
}
BENCHMARK(BM_Box)->Arg(0)->Arg(2)->Arg(10)->ArgName("mode")->UseManualTime();

void BM_MemcpyFullScreen(benchmark::State& state)
{
    std::vector<uint8_t> a(size_t(kW) * kH * 2, 1), b(size_t(kW) * kH * 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setrate(state, int64_t(kW) * kH);
}
BENCHMARK(BM_MemcpyFullScreen);

}  // namespace
