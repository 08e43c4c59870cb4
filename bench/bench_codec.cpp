// The picture codecs: zutc kinds 0, 2 and 3 encoding and decoding a
// 1024 x 1024 picture, DCT and vector quantisation of a 512 x 512 one, each
// beside a memcpy of the decoded bytes (the ceiling). Rates in pixels per
// second. Targets: zutc decoding within 20 times the memcpy, encoding at
// least 10 Mpixel/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zu_bitmap.h"

namespace {

void setrate(benchmark::State& state, int64_t pixels)
{
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

// A 32-bit picture with smooth areas, hard edges and a partly transparent
// quarter.
zu_tbitmap* makepicture(int32_t side)
{
    zu_bitmap_install();
    zu_tbitmap* b = zu_bitmap_create("bench", side, side, 32);
    uint8_t* p = b->picture;
    for (int32_t y = 0; y < side; y++)
        for (int32_t x = 0; x < side; x++, p += 4) {
            const bool busy = ((x / 64) + (y / 64)) & 1;
            p[0] = static_cast<uint8_t>(x < side / 2 && y < side / 2 ? (x * 3) & 0xFF : 255);
            p[1] = static_cast<uint8_t>(busy ? (x * 13 + y * 7) & 0xFF : x / 4);
            p[2] = static_cast<uint8_t>(busy ? (x ^ y) & 0xFF : y / 4);
            p[3] = static_cast<uint8_t>((x + y) / 8);
        }
    return b;
}

zu_tbitmap* picture(int32_t side, int32_t depth)
{
    zu_tbitmap* b = makepicture(side);
    zu_bitmap_convert(b, depth);
    return b;
}

void BM_memcpy(benchmark::State& state)
{
    const int32_t side = static_cast<int32_t>(state.range(0)), bpp = static_cast<int32_t>(state.range(1));
    std::vector<uint8_t> a(size_t(side) * side * bpp, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    setrate(state, int64_t(side) * side);
}
BENCHMARK(BM_memcpy)->Args({1024, 3})->Args({1024, 4})->Args({512, 3})->Args({512, 4});

void BM_zutcencode(benchmark::State& state)
{
    const int32_t kind = static_cast<int32_t>(state.range(0));
    zu_tbitmap* b = picture(1024, kind == 2 ? 32 : 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
    for (auto _ : state) benchmark::DoNotOptimize(zu_bitmap_converttozutc(b, s.data(), kind));
    setrate(state, 1024 * 1024);
    zu_bitmap_free(b);
}
BENCHMARK(BM_zutcencode)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_zutcdecode(benchmark::State& state)
{
    const int32_t kind = static_cast<int32_t>(state.range(0));
    zu_tbitmap* b = picture(1024, kind == 2 ? 32 : 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
    zu_bitmap_converttozutc(b, s.data(), kind);
    for (auto _ : state) {
        zu_bitmap_convertfromzutc(b, s.data(), kind, static_cast<int64_t>(s.size()));
        benchmark::ClobberMemory();
    }
    setrate(state, 1024 * 1024);
    zu_bitmap_free(b);
}
BENCHMARK(BM_zutcdecode)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_dctencode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getdctsize(b)));
    for (auto _ : state) benchmark::DoNotOptimize(zu_bitmap_converttodct(b, s.data()));
    setrate(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_dctencode)->Unit(benchmark::kMillisecond);

void BM_dctdecode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getdctsize(b)));
    zu_bitmap_converttodct(b, s.data());
    for (auto _ : state) {
        zu_bitmap_convertfromdct(b, s.data(), 0, static_cast<int64_t>(s.size()));
        benchmark::ClobberMemory();
    }
    setrate(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_dctdecode)->Unit(benchmark::kMillisecond);

void BM_vqencode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
    for (auto _ : state) benchmark::DoNotOptimize(zu_bitmap_converttovq(b, 2, s.data()));
    setrate(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_vqencode)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_vqdecode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
    zu_bitmap_converttovq(b, 2, s.data());
    for (auto _ : state) {
        zu_bitmap_convertfromvq(b, s.data(), static_cast<int64_t>(s.size()));
        benchmark::ClobberMemory();
    }
    setrate(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_vqdecode)->Unit(benchmark::kMillisecond);

}  // namespace
