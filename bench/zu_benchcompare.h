// A workload beside its reference, timed in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>

// The C heap keeps the memory it frees (no trimming, no mapping of big
// blocks), as the engine's heaps do: a reference on the C heap then works in
// memory already touched instead of measuring brk, mmap and page faults.
inline void zu_bench_keepcmemory()
{
    static const bool done = [] {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TOP_PAD, 16 << 20);
        return true;
    }();
    (void)done;
}

// Runs both once untimed (warm), then the workload, then the reference, once
// per iteration. The workload's
// time is the benchmark's manual time (register it with UseManualTime); the
// ratio workload time / reference time becomes the named counter.
template <class W, class R>
void zu_bench_compare(benchmark::State& state, const char* counter, W work, R reference)
{
    using Clock = std::chrono::steady_clock;
    zu_bench_keepcmemory();
    work();
    reference();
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
