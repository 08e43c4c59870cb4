// A workload beside its reference, timed in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

// Runs the workload, then the reference, once per iteration. The workload's
// time is the benchmark's manual time (register it with UseManualTime); the
// ratio workload time / reference time becomes the named counter.
template <class W, class R>
void zu_bench_compare(benchmark::State& state, const char* counter, W work, R reference)
{
    using Clock = std::chrono::steady_clock;
    double wtotal = 0, rtotal = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        const auto t1 = Clock::now();
        reference();
        const auto t2 = Clock::now();
        const double w = std::chrono::duration<double>(t1 - t0).count();
        wtotal += w;
        rtotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(w);
    }
    state.counters[counter] = rtotal > 0 ? wtotal / rtotal : 0;
}
