// The picture codecs: zutc kinds 0, 2 and 3 encoding and decoding a
// 1024 x 1024 picture, DCT and vector quantisation of a 512 x 512 one. Each
// decoding is timed in every iteration beside a memcpy of the bytes it
// writes (the ceiling: counter ratio_memcpy, our time / the memcpy's, which
// scripts/benchtable.py shows as the row's ratio); each encoding beside the
// same memcpy of the picture's bytes, its rate in pixels per second (the
// counter "Mpixel/s", from our side's time alone). Targets, set as counters
// that scripts/benchtable.py checks and shows: zutc decoding within 20 times
// the memcpy (target_ratio_memcpy_max), zutc encoding at least 10 Mpixel/s
// (target_Mpixel/s_min). The DCT and vector quantisation rows have no
// target.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_bitmap.h"

namespace {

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

// The ceiling beside a codec: a memcpy of the bytes of a side x side
// picture of bpp bytes a pixel.
struct Ceiling {
    std::vector<uint8_t> a, b;
    Ceiling(int32_t side, int32_t bpp) : a(size_t(side) * size_t(side) * size_t(bpp), 7), b(a.size()) {}
    void operator()()
    {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
};

// Our side timed once more inside its span, for its rate: the thread's
// processor time of every run (the untimed warm run included; two clock
// readings of a few hundred nanoseconds against milliseconds of work).
struct Rate {
    double seconds = 0;
    int64_t runs = 0;
    template <class F>
    void time(F f)
    {
        const double t0 = zu_bench_threadseconds();
        f();
        seconds += zu_bench_threadseconds() - t0;
        ++runs;
    }
    // Mpixel/s over the runs.
    void show(benchmark::State& state, int64_t pixels) const
    {
        state.counters["Mpixel/s"] = seconds > 0 ? double(pixels) * double(runs) / seconds * 1e-6 : 0;
    }
};

void BM_zutcencode(benchmark::State& state)
{
    const int32_t kind = static_cast<int32_t>(state.range(0));
    const int32_t depth = kind == 2 ? 32 : 24;
    zu_tbitmap* b = picture(1024, depth);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
    Ceiling ceiling(1024, depth / 8);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] { rate.time([&] { benchmark::DoNotOptimize(zu_bitmap_converttozutc(b, s.data(), kind)); }); },
        ceiling);
    rate.show(state, 1024 * 1024);
    state.counters["target_Mpixel/s_min"] = 10;
    zu_bitmap_free(b);
}
BENCHMARK(BM_zutcencode)->Arg(0)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_zutcdecode(benchmark::State& state)
{
    const int32_t kind = static_cast<int32_t>(state.range(0));
    const int32_t depth = kind == 2 ? 32 : 24;
    zu_tbitmap* b = picture(1024, depth);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
    zu_bitmap_converttozutc(b, s.data(), kind);
    Ceiling ceiling(1024, depth / 8);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] {
            rate.time([&] { zu_bitmap_convertfromzutc(b, s.data(), kind, static_cast<int64_t>(s.size())); });
            benchmark::ClobberMemory();
        },
        ceiling);
    rate.show(state, 1024 * 1024);
    state.counters["target_ratio_memcpy_max"] = 20;
    zu_bitmap_free(b);
}
BENCHMARK(BM_zutcdecode)->Arg(0)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_dctencode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getdctsize(b)));
    Ceiling ceiling(512, 3);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] { rate.time([&] { benchmark::DoNotOptimize(zu_bitmap_converttodct(b, s.data())); }); }, ceiling);
    rate.show(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_dctencode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_dctdecode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getdctsize(b)));
    zu_bitmap_converttodct(b, s.data());
    Ceiling ceiling(512, 3);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] {
            rate.time([&] { zu_bitmap_convertfromdct(b, s.data(), 0, static_cast<int64_t>(s.size())); });
            benchmark::ClobberMemory();
        },
        ceiling);
    rate.show(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_dctdecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_vqencode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
    Ceiling ceiling(512, 3);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] { rate.time([&] { benchmark::DoNotOptimize(zu_bitmap_converttovq(b, 2, s.data())); }); }, ceiling);
    rate.show(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_vqencode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_vqdecode(benchmark::State& state)
{
    zu_tbitmap* b = picture(512, 24);
    std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
    zu_bitmap_converttovq(b, 2, s.data());
    Ceiling ceiling(512, 3);
    Rate rate;
    zu_bench_compare(
        state, "ratio_memcpy",
        [&] {
            rate.time([&] { zu_bitmap_convertfromvq(b, s.data(), static_cast<int64_t>(s.size())); });
            benchmark::ClobberMemory();
        },
        ceiling);
    rate.show(state, 512 * 512);
    zu_bitmap_free(b);
}
BENCHMARK(BM_vqdecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
