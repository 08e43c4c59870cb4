// Table trigonometry and the fast square root against the C library. The
// sine's angle stays within one turn on both sides.
#include <benchmark/benchmark.h>

#include <cmath>

#include "zu_math.h"

static void BM_TableSine(benchmark::State& state)
{
    int32_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zu_math_getfsin(a));
        a = (a + 37) & 8191;  // within one turn
    }
}
BENCHMARK(BM_TableSine);

static void BM_LibcSine(benchmark::State& state)
{
    int32_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sin(static_cast<float>(a) * (6.2831855f / 8192.0f)));
        a = (a + 37) & 8191;  // within one turn
    }
}
BENCHMARK(BM_LibcSine);

static void BM_TableArctan2(benchmark::State& state)
{
    float y = -50.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zu_math_getarctan2(y, 3.0f));
        y = y > 50.0f ? -50.0f : y + 0.37f;
    }
}
BENCHMARK(BM_TableArctan2);

static void BM_LibcArctan2(benchmark::State& state)
{
    float y = -50.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::atan2(y, 3.0f));
        y = y > 50.0f ? -50.0f : y + 0.37f;
    }
}
BENCHMARK(BM_LibcArctan2);

static void BM_FastSqrt(benchmark::State& state)
{
    float x = 2.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zu_math_fastsqrt(x));
        x = x > 1e6f ? 2.0f : x * 1.01f;
    }
}
BENCHMARK(BM_FastSqrt);

static void BM_LibcSqrt(benchmark::State& state)
{
    float x = 2.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sqrt(x));
        x = x > 1e6f ? 2.0f : x * 1.01f;
    }
}
BENCHMARK(BM_LibcSqrt);

static void BM_MatrixFromAnglesAndTransform(benchmark::State& state)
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
