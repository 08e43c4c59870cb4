// A workload beside its reference, timed in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_config.h"

// A benchmark whose work takes the driver's blocks with no heap manager
// running: the host configuration, quiet and on the virtual clock with the
// first arena's budget given, applied once before the first block is taken.
inline void zu_bench_configurehost(uint64_t arena1size)
{
    static bool done = false;
    if (done) return;
    done = true;
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.arena1Size = arena1size;
    host::setConfig(c);
}

// The calling thread's processor time in seconds. Both sides of a comparison
// are timed with it: on a shared machine the wall time also counts the time
// other processes held the processor, which falls on one side or the other
// by chance. A reading costs a system call (under a microsecond, taken off
// every span, see zu_bench_clockcost): a workload of a few microseconds or
// less repeats itself within one timed call.
inline double zu_bench_threadseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The wall clock in seconds, for workloads that hand their work to other
// threads (the calling thread's processor time would miss it).
inline double zu_bench_wallseconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

// What a timed span of no work measures with `clock` (the median of 301
// tries): a reading of the thread's processor time is a system call, some
// hundreds of nanoseconds on a virtual machine, which every span includes
// once and the comparisons take off.
inline double zu_bench_clockcost(double (*clock)())
{
    std::vector<double> d(301);
    for (double& v : d) {
        const double t0 = clock();
        v = clock() - t0;
    }
    std::nth_element(d.begin(), d.begin() + 150, d.end());
    return d[150];
}

// Runs both once untimed (warm), then in every iteration `prepare` (untimed:
// what the workload consumes, made afresh), the workload and the reference,
// each timed with `clock` (the thread's processor time unless the workload
// runs on several threads). The workload's time is the benchmark's manual
// time (register it with UseManualTime); the ratio workload time / reference
// time becomes the named counter, which the label names ("paired <counter>",
// followed by ", wall time" for the wall clock: scripts/benchtable.py reads
// the ratio there).
template <class P, class W, class R>
void zu_bench_compare_clock(benchmark::State& state, const char* counter, double (*clock)(), P prepare, W work,
                            R reference)
{
    zu_bench_keepcmemory();
    state.SetLabel(std::string("paired ") + counter + (clock == zu_bench_wallseconds ? ", wall time" : ""));
    const double cost = zu_bench_clockcost(clock);
    prepare();
    work();
    reference();
    double wtotal = 0, rtotal = 0;
    for (auto _ : state) {
        prepare();
        const double t0 = clock();
        work();
        const double t1 = clock();
        reference();
        const double t2 = clock();
        const double w = std::max(t1 - t0 - cost, 1e-9), r = std::max(t2 - t1 - cost, 1e-9);
        wtotal += w;
        rtotal += r;
        state.SetIterationTime(w);
    }
    state.counters[counter] = rtotal > 0 ? wtotal / rtotal : 0;
}

// In the thread's processor time, with nothing to prepare.
template <class W, class R>
void zu_bench_compare(benchmark::State& state, const char* counter, W work, R reference)
{
    zu_bench_compare_clock(state, counter, zu_bench_threadseconds, [] {}, work, reference);
}

// In the thread's processor time, `prepare` run untimed before each workload.
template <class P, class W, class R>
void zu_bench_compare_prepared(benchmark::State& state, const char* counter, P prepare, W work, R reference)
{
    zu_bench_compare_clock(state, counter, zu_bench_threadseconds, prepare, work, reference);
}

// As zu_bench_compare_prepared, `prepare` run untimed before each side: for
// a workload and a reference that change the same state (actors moved, a
// generator drawn), so that each starts from the state `prepare` makes.
template <class P, class W, class R>
void zu_bench_compare_eachprepared(benchmark::State& state, const char* counter, P prepare, W work, R reference)
{
    zu_bench_keepcmemory();
    state.SetLabel(std::string("paired ") + counter);
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    prepare();
    work();
    prepare();
    reference();
    double wtotal = 0, rtotal = 0;
    for (auto _ : state) {
        prepare();
        const double t0 = zu_bench_threadseconds();
        work();
        const double t1 = zu_bench_threadseconds();
        prepare();
        const double t2 = zu_bench_threadseconds();
        reference();
        const double t3 = zu_bench_threadseconds();
        const double w = std::max(t1 - t0 - cost, 1e-9), r = std::max(t3 - t2 - cost, 1e-9);
        wtotal += w;
        rtotal += r;
        state.SetIterationTime(w);
    }
    state.counters[counter] = rtotal > 0 ? wtotal / rtotal : 0;
}

// In wall time, for a workload run by several threads.
template <class W, class R>
void zu_bench_compare_wall(benchmark::State& state, const char* counter, W work, R reference)
{
    zu_bench_compare_clock(state, counter, zu_bench_wallseconds, [] {}, work, reference);
}

// As zu_bench_compare (in the thread's processor time), for workloads whose
// time depends on state that the other side wipes: the caches, and the branch predictor, which learns a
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
    zu_bench_keepcmemory();
    state.SetLabel(std::string("paired ") + counter);
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    auto side = [warm, timed, cost](auto& f) {
        for (int i = 0; i < warm; ++i) f();
        double best = 0;
        for (int i = 0; i < timed; ++i) {
            const double t0 = zu_bench_threadseconds();
            f();
            const double t = std::max(zu_bench_threadseconds() - t0 - cost, 1e-9);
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

// A workload timed in every iteration beside a memcpy of `bytes`.
template <class W>
void zu_bench_besidememcpy(benchmark::State& state, int64_t bytes, W work)
{
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 1), b(static_cast<size_t>(bytes));
    zu_bench_compare(state, "ratio_ref", work, [&] {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    });
}
