// Table trigonometry and the fast square root, each timed in every iteration
// beside the C library (ratio_ref). The sine's angle stays within one turn on
// both sides.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zu_benchcompare.h"
#include "zu_math.h"

namespace {

// Each side makes this many calls in a timed run: one call takes some
// nanoseconds, a reading of the clock a hundred.
constexpr int32_t kCalls = 4096;

template <class W, class R>
void compare(benchmark::State& state, W work, R reference)
{
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            for (int32_t i = 0; i < kCalls; ++i) work();
        },
        [&] {
            for (int32_t i = 0; i < kCalls; ++i) reference();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kCalls);
}

void BM_TableSine(benchmark::State& state)
{
    int32_t a = 0, b = 0;
    compare(
        state,
        [&] {
            benchmark::DoNotOptimize(zu_math_getfsin(a));
            a = (a + 37) & 8191;  // within one turn
        },
        [&] {
            benchmark::DoNotOptimize(std::sin(static_cast<float>(b) * (6.2831855f / 8192.0f)));
            b = (b + 37) & 8191;
        });
}
BENCHMARK(BM_TableSine)->UseManualTime();

void BM_TableArctan2(benchmark::State& state)
{
    float y = -50.0f, z = -50.0f;
    compare(
        state,
        [&] {
            benchmark::DoNotOptimize(zu_math_getarctan2(y, 3.0f));
            y = y > 50.0f ? -50.0f : y + 0.37f;
        },
        [&] {
            benchmark::DoNotOptimize(std::atan2(z, 3.0f));
            z = z > 50.0f ? -50.0f : z + 0.37f;
        });
}
BENCHMARK(BM_TableArctan2)->UseManualTime();

void BM_FastSqrt(benchmark::State& state)
{
    float x = 2.0f, w = 2.0f;
    compare(
        state,
        [&] {
            benchmark::DoNotOptimize(zu_math_fastsqrt(x));
            x = x > 1e6f ? 2.0f : x * 1.01f;
        },
        [&] {
            benchmark::DoNotOptimize(std::sqrt(w));
            w = w > 1e6f ? 2.0f : w * 1.01f;
        });
}
BENCHMARK(BM_FastSqrt)->UseManualTime();

void BM_MatrixFromAnglesAndTransform(benchmark::State& state)
{
    zu_tmatrix m;
    int32_t a = 0;
    float x, y, z;
    for (auto _ : state) {
        zu_math_angletomatrixyzx(&m, a, a * 3, a * 7);
        zu_math_matrixtransform3d(&m, 1.0f, 2.0f, 3.0f, &x, &y, &z);
        benchmark::DoNotOptimize(x + y + z);
        ++a;
    }
}
BENCHMARK(BM_MatrixFromAnglesAndTransform);

}  // namespace
