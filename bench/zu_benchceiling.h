// A workload beside its plain loop (the reference) and beside a memcpy of the
// bytes it writes (the ceiling), all three timed in the same iteration.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zu_benchcompare.h"

// Runs the three once untimed (warm), then in every iteration `prepare`
// (untimed), the workload, the reference and the ceiling, each timed in the
// thread's processor time. The workload's time is the manual time; ratio_ref
// is workload / reference (the label "paired ratio_ref" names it: the
// table's ratio) and ratio_memcpy workload / ceiling (a second column: the
// least any code could spend moving the same bytes, which does not do the
// same work).
template <class P, class W, class R, class C>
void zu_bench_compare_three(benchmark::State& state, P prepare, W work, R reference, C ceiling)
{
    zu_bench_keepcmemory();
    state.SetLabel("paired ratio_ref");
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    prepare();
    work();
    reference();
    ceiling();
    double wtotal = 0, rtotal = 0, ctotal = 0;
    for (auto _ : state) {
        prepare();
        const double t0 = zu_bench_threadseconds();
        work();
        const double t1 = zu_bench_threadseconds();
        reference();
        const double t2 = zu_bench_threadseconds();
        ceiling();
        const double t3 = zu_bench_threadseconds();
        const double w = std::max(t1 - t0 - cost, 1e-9);
        wtotal += w;
        rtotal += std::max(t2 - t1 - cost, 1e-9);
        ctotal += std::max(t3 - t2 - cost, 1e-9);
        state.SetIterationTime(w);
    }
    state.counters["ratio_ref"] = rtotal > 0 ? wtotal / rtotal : 0;
    state.counters["ratio_memcpy"] = ctotal > 0 ? wtotal / ctotal : 0;
}

// The ceiling a memcpy of `bytes`: no drawing of the same bytes can be
// faster than their copy.
template <class P, class W, class R>
void zu_bench_compare_ceiling_prepared(benchmark::State& state, int64_t bytes, P prepare, W work, R reference)
{
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 1), b(static_cast<size_t>(bytes));
    zu_bench_compare_three(state, prepare, work, reference, [&] {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    });
}

// With nothing to prepare.
template <class W, class R>
void zu_bench_compare_ceiling(benchmark::State& state, int64_t bytes, W work, R reference)
{
    zu_bench_compare_ceiling_prepared(state, bytes, [] {}, work, reference);
}
