// A workload beside its reference, timed in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

// As zu_bench_compare, for workloads whose time depends on state that the
// other side wipes: the caches, and the branch predictor, which learns a
// trace that is replayed unchanged run after run. Each side runs alone for a
// while: `warm` untimed runs, then `timed` runs timed one by one, first the
// workload, then the reference, in every iteration. Both sides are thus
// timed in the state they reach running alone, whatever ran before them.
// On a shared machine a run is now and then slowed by others: each side's
// time in an iteration is its fastest timed run (the manual time), and the
// counter is the median over the iterations of the ratio of the two.
template <class W, class R>
void zu_bench_compare_alone(benchmark::State& state, const char* counter, W work, R reference, int warm, int timed)
{
    using Clock = std::chrono::steady_clock;
    zu_bench_keepcmemory();
    auto side = [warm, timed](auto& f) {
        for (int i = 0; i < warm; ++i) f();
        double best = 0;
        for (int i = 0; i < timed; ++i) {
            const auto t0 = Clock::now();
            f();
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            if (i == 0 || t < best) best = t;
        }
        return best;
    };
    std::vector<double> ratios;
    for (auto _ : state) {
        const double w = side(work);
        const double r = side(reference);
        if (r > 0) ratios.push_back(w / r);
        state.SetIterationTime(w);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters[counter] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
