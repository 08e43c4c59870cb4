// String operations on full-size buffers, beside the C library's nearest
// equivalents (which have no 511-character cut and no case-free whole-word
// search) as a reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "zu_str.h"

namespace {

const std::string kText = std::string(480, 'a') + " needle tail";

void BM_StrCopyAppend(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    for (auto _ : st) {
        zu_str_copy(b, kText.c_str());
        zu_str_append(b, "0123456789");
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_StrCopyAppend);

void BM_LibcCopyAppend(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    for (auto _ : st) {
        std::strncpy(b, kText.c_str(), sizeof b - 1);
        b[sizeof b - 1] = 0;
        std::strncat(b, "0123456789", sizeof b - 1 - std::strlen(b));
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_LibcCopyAppend);

void BM_StrFind(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(zu_str_find(kText.c_str(), "needle"));
}
BENCHMARK(BM_StrFind);

void BM_StrFindCaseWordOnly(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(zu_str_findcasewordonly(kText.c_str(), "NEEDLE"));
}
BENCHMARK(BM_StrFindCaseWordOnly);

void BM_LibcStrstr(benchmark::State& st)
{
    for (auto _ : st) benchmark::DoNotOptimize(std::strstr(kText.c_str(), "needle"));
}
BENCHMARK(BM_LibcStrstr);

void BM_StrNumbers(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    int32_t v = 0;
    for (auto _ : st) {
        zu_str_inttodec(b, v++);
        benchmark::DoNotOptimize(zu_str_dectoint(b));
        zu_str_floattodec(b, 1234.5678f);
        benchmark::DoNotOptimize(zu_str_dectofloat(b));
    }
}
BENCHMARK(BM_StrNumbers);

void BM_LibcNumbers(benchmark::State& st)
{
    char b[ZU_STR_SIZE];
    int32_t v = 0;
    for (auto _ : st) {
        std::snprintf(b, sizeof b, "%d", v++);
        benchmark::DoNotOptimize(std::strtol(b, nullptr, 10));
        std::snprintf(b, sizeof b, "%.5f", 1234.5678f);
        benchmark::DoNotOptimize(std::strtof(b, nullptr));
    }
}
BENCHMARK(BM_LibcNumbers);

}  // namespace
