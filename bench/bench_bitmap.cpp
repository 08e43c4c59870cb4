// Bitmap blits, zoom, rotozoom and depth conversion in pixels per second,
// each timed in every iteration (ratio_ref) beside a reference: the copy
// blit and the conversions to 12, 15, 16 and 24 bits beside a memcpy of the
// same number of bytes as the ceiling; the alpha blits, the zoom, the
// rotozoom and the 8-bit conversions beside the straightforward loop of the
// same formula (tests/draw2d/zu_plaindraw.h; the conversion: the clustering
// as first written), whose result is checked against ours before timing
// (target: at most 1.0 of it), the rotozoom and the conversion to 8 bits also
// beside the memcpy (ratio_memcpy, the ceiling). The memcpy ceilings also run
// alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_benchceiling.h"
#include "zu_benchcompare.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_plaindraw.h"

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

// The copy blit, 16-bit into 16-bit, 256 x 256.
void BM_Blit16(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(256, 256, 16);
    zu_bench_besidememcpy(state, 256 * 256 * 2, [&] {
        zu_bitmap_drawbitmap(dst, 0, 0, src, mode, 200, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    });
    setrate(state, 256 * 256, 256 * 256 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Blit16)->Arg(0)->ArgName("mode")->UseManualTime();

// The alpha blits of a 256 x 256 picture into a 16-bit one beside the plain
// loop; arguments: source depth, mode.
void BM_BlitAlpha(benchmark::State& state)
{
    const int32_t depth = static_cast<int32_t>(state.range(0)), mode = static_cast<int32_t>(state.range(1));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, depth);
    zu_tbitmap* dst = picture(256, 256, 16);
    std::vector<uint8_t> plainpicture(dst->picture, dst->picture + 256 * 256 * 2);
    const zu_plain::argb m{zu_plain::normblit(200), 255, zu_plain::normblit(200), 255};
    auto ours = [&] { zu_bitmap_drawbitmap(dst, 0, 0, src, mode, 200, 255, 200, 255); };
    auto plain = [&] {
        zu_plain::alphablit(plainpicture.data(), 256, 16, 0, 0, src->picture, 256, depth, 0, 0, 256, 256, mode, m, false);
    };
    ours();
    plain();
    if (std::memcmp(dst->picture, plainpicture.data(), plainpicture.size()) != 0)
        state.SkipWithError("the blit differs from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, 256 * 256, 256 * 256 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_BlitAlpha)
    ->Args({16, 10})->Args({16, 11})->Args({32, 10})->Args({32, 11})->ArgNames({"depth", "mode"})->UseManualTime();

void BM_Memcpy256x256x16(benchmark::State& state) { memcpyceiling(state, 256 * 256 * 2, 256 * 256); }
BENCHMARK(BM_Memcpy256x256x16);

// Zoom of a 256 x 256 picture to 512 x 512 (pixels counted at the
// destination) beside the plain loop; argument: mode.
void BM_Zoom(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(512, 512, 16);
    std::vector<uint8_t> plainpicture(dst->picture, dst->picture + 512 * 512 * 2);
    // A source without alpha blends by alpha 255 under the alpha modulator.
    const int32_t t = (zu_plain::normblit(200) * 255) >> 8;
    auto ours = [&] { zu_bitmap_drawbitmapzoom(dst, 0, 0, 512, 512, 0, 0, 256, 256, src, mode, 200, 255, 255, 255); };
    auto plain = [&] {
        zu_plain::zoom16(plainpicture.data(), 512, 512, 512, src->picture, 256, 256, 256, mode, t > 192 ? t + 1 : t);
    };
    ours();
    plain();
    if (std::memcmp(dst->picture, plainpicture.data(), plainpicture.size()) != 0)
        state.SkipWithError("the zoom differs from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, 512 * 512, 512 * 512 * 2);
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Zoom)->Arg(0)->Arg(10)->ArgName("mode")->UseManualTime();

// Rotozoom of a 256 x 256 picture by 30 degrees into a 512 x 512 destination
// (pixels counted over the square the rotozoom visits), beside the plain loop
// of the same mapping and the memcpy of the destination; argument: mode.
void BM_Rotozoom(benchmark::State& state)
{
    const int32_t mode = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* src = picture(256, 256, 16);
    zu_tbitmap* dst = picture(512, 512, 16);
    std::vector<uint8_t> plainpicture(dst->picture, dst->picture + 512 * 512 * 2);
    // The mapping made from the engine's table values of the angle and its
    // square root, as the rotozoom makes it.
    const zu_plain::rotation r =
        zu_plain::rotationof(64, 64, 384, 384, 0, 0, 256, 256, 256, 256, 512, 512, zu_math_getfcos(683 + 2048),
                             zu_math_getfsin(683 + 2048), zu_ftoi(zu_driver_sqrt(float(192 * 192 + 192 * 192))));
    const zu_plain::picture into{plainpicture.data(), 512, 512, 16}, from{src->picture, 256, 256, 16};
    const zu_plain::argb m{zu_plain::normblit(200), 255, 255, 255};
    auto ours = [&] {
        zu_bitmap_drawbitmaprotozoom(dst, 64, 64, 384, 384, 0, 0, 256, 256, 683, src, mode, 200, 255, 255, 255);
        benchmark::DoNotOptimize(dst->picture);
    };
    auto plain = [&] {
        zu_plain::rotate(into, from, r, mode, m, false);
        benchmark::DoNotOptimize(plainpicture.data());
    };
    ours();
    plain();
    if (std::memcmp(dst->picture, plainpicture.data(), plainpicture.size()) != 0) {
        state.SkipWithError("the rotozoom differs from the plain loop");
    } else {
        zu_bench_compare_ceiling(state, 512 * 512 * 2, ours, plain);
        setrate(state, 512 * 512, 512 * 512 * 2);
    }
    zu_bitmap_free(src);
    zu_bitmap_free(dst);
}
BENCHMARK(BM_Rotozoom)->Arg(0)->Arg(10)->ArgName("mode")->UseManualTime();

void BM_Memcpy512x512x16(benchmark::State& state) { memcpyceiling(state, 512 * 512 * 2, 512 * 512); }
BENCHMARK(BM_Memcpy512x512x16);

// Depth conversion of a 640 x 528 picture, from 32 bits to each depth (the
// copy it converts made untimed), beside a memcpy of the 32-bit picture.
// The conversion to 8 bits (the fast clustering, as BM_Convert8Plain) is
// timed beside its plain loop as well.
void BM_Convert(benchmark::State& state)
{
    const int32_t to = static_cast<int32_t>(state.range(0));
    zu_bitmap_install();
    zu_tbitmap* master = picture(640, 528, 32);
    zu_tbitmap* b = nullptr;
    auto prepare = [&] {
        zu_bitmap_free(b);
        b = zu_bitmap_copy(master);
    };
    auto ours = [&] {
        zu_bitmap_convert(b, to);
        benchmark::DoNotOptimize(b->picture);
    };
    if (to == 8) {
        const size_t n = 640 * 528;
        std::vector<uint8_t> copy(n * 4), palette(1024), out(n);
        auto plain = [&] {
            std::memcpy(copy.data(), master->picture, copy.size());
            zu_plain::fastconvert8(copy.data(), 640, 528, palette.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        };
        prepare();
        ours();
        plain();
        if (!b || b->bitpixel != 8 || std::memcmp(b->picture, out.data(), n) != 0 ||
            std::memcmp(b->palette, palette.data(), palette.size()) != 0) {
            state.SkipWithError("the conversion differs from the plain loop");
        } else {
            zu_bench_compare_ceiling_prepared(state, 640 * 528 * 4, prepare, ours, plain);
            setrate(state, 640 * 528, 640 * 528 * 4);
        }
    } else {
        std::vector<uint8_t> from(640 * 528 * 4, 1), into(640 * 528 * 4);
        zu_bench_compare_prepared(state, "ratio_ref", prepare, ours, [&] {
            std::memcpy(into.data(), from.data(), from.size());
            benchmark::DoNotOptimize(into.data());
            benchmark::ClobberMemory();
        });
        setrate(state, 640 * 528, 640 * 528 * 4);
    }
    zu_bitmap_free(b);
    zu_bitmap_free(master);
}
BENCHMARK(BM_Convert)->Arg(8)->Arg(12)->Arg(15)->Arg(16)->Arg(24)->ArgName("to")->UseManualTime();

// The fast 8-bit conversion of the same picture beside the clustering as
// first written (the plain loop), both from a fresh copy of the picture.
void BM_Convert8Plain(benchmark::State& state)
{
    zu_bitmap_install();
    zu_tbitmap* master = picture(640, 528, 32);
    const size_t n = 640 * 528;
    std::vector<uint8_t> copy(n * 4), palette(1024), out(n);
    zu_tbitmap* b = nullptr;
    auto ours = [&] {
        zu_bitmap_free(b);
        b = zu_bitmap_copy(master);
        zu_bitmap_fastconvert8(b);
    };
    auto plain = [&] {
        std::memcpy(copy.data(), master->picture, copy.size());
        zu_plain::fastconvert8(copy.data(), 640, 528, palette.data(), out.data());
    };
    ours();
    plain();
    if (!b || b->bitpixel != 8 || std::memcmp(b->picture, out.data(), n) != 0 ||
        std::memcmp(b->palette, palette.data(), palette.size()) != 0)
        state.SkipWithError("the conversion differs from the plain loop");
    zu_bench_compare(state, "ratio_ref", ours, plain);
    setrate(state, 640 * 528, 640 * 528 * 4);
    zu_bitmap_free(b);
    zu_bitmap_free(master);
}
BENCHMARK(BM_Convert8Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Memcpy640x528x32(benchmark::State& state) { memcpyceiling(state, 640 * 528 * 4, 640 * 528); }
BENCHMARK(BM_Memcpy640x528x32);

}  // namespace
