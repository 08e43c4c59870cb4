// One timing loop for the compiler benchmarks: each iteration compiles the
// source from a fresh text document (made outside the timing) and frees the
// class (outside the timing too); the counter "lines" is source lines per
// second, "per_line" the time per source line.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "zu_kos.h"
#include "zu_kossource.h"

inline void zu_bench_compile(benchmark::State& state, const std::string& text, int32_t lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        zu_ttexteditor* document = zu_kos_document(text);
        state.ResumeTiming();
        zu_kos_precompile(document);
        zu_tkos* k = zu_kos_finishprecompilation();
        if (!k) state.SkipWithError("the source did not compile");
        benchmark::DoNotOptimize(k);
        state.PauseTiming();
        zu_kos_free(k);
        state.ResumeTiming();
    }
    const double total = double(lines) * double(state.iterations());
    state.counters["lines"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["per_line"] = benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
