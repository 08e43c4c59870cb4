// General allocator against the C library's malloc/free on the same trace: a
// realistic mix of block sizes from 8 bytes to 64 KiB, freed in random order,
// through zu_mem in debug modes 0, 1 and 2. Each zu_mem benchmark also times
// the glibc run of the same trace and reports the ratio (counter "x_glibc":
// zu_mem time over glibc time; below 1 is faster). glibc keeps its memory
// (trim and mmap thresholds set high).
//
// How the two sides are timed. Run back to back (ours, then glibc, each
// iteration) every run starts in the state the other side left: its heap's
// lines evicted from the level-2 cache by the other heap (each touches about
// 1 MiB) and its branch history overwritten. A replayed trace is learnt by the
// branch predictor over some twenty runs in a row; glibc, being the faster
// side, gains the most from that, so back to back its time grew about 2.5x
// and the ratio came out near 1.2-1.3 where run alone it was 2-2.5. Neither
// side should be charged for the other, so each runs alone: a batch of
// untimed runs (enough for both to settle) then a batch of timed runs, ours
// first, then glibc's (zu_bench_compare_alone). BM_zu_mem replays one trace,
// as the steady state a lone benchmark of either would see; BM_zu_mem_varied
// gives each run another trace of the same mix (the same sequence of traces
// to both sides), so that neither can learn it: the figure a program that
// does not repeat itself would see. On a shared machine the learnt state is
// fragile, so BM_zu_mem's ratio swings with the load; BM_zu_mem_varied's
// holds steady. Some traces of the varied set outgrow the first heap: ours
// then adds a heap (filled with the fill byte) and gives it back when it
// empties, which glibc, keeping its memory, does not pay. BM_zu_mem_live
// (Arg: 1, 3, 10, 20) runs the same mix at that many times the live set, as
// BM_zu_mem_varied does, in debug mode 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <random>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "zu_benchcompare.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"

namespace {

// One step of the trace: allocate `size` bytes into slot, or free the slot.
struct Op {
    bool alloc;
    uint32_t slot;
    uint32_t size;
};

constexpr uint32_t kSlots = 256;
constexpr uint32_t kSteps = 4000;

// A trace over scale times the slots and steps: its live set rises to about
// scale times that of the first (some 2 MiB at its peak) and falls back.
std::vector<Op> make_trace(uint32_t seed, uint32_t scale = 1)
{
    {
        const uint32_t slots = kSlots * scale;
        std::vector<Op> t;
        std::mt19937 rng(seed);
        std::vector<bool> live(slots, false);
        std::vector<uint32_t> liveslots;
        std::uniform_real_distribution<double> logsize(std::log(8.0), std::log(65536.0));
        for (uint32_t i = 0; i < kSteps * scale; ++i) {
            bool doalloc = liveslots.empty() || (liveslots.size() < slots && rng() % 100 < 52);
            if (doalloc) {
                uint32_t s = 0;
                while (live[s]) s = rng() % slots;
                live[s] = true;
                liveslots.push_back(s);
                t.push_back({true, s, uint32_t(std::exp(logsize(rng)))});
            } else {
                size_t k = rng() % liveslots.size();
                uint32_t s = liveslots[k];
                liveslots[k] = liveslots.back();
                liveslots.pop_back();
                live[s] = false;
                t.push_back({false, s, 0});
            }
        }
        for (uint32_t s : liveslots) t.push_back({false, s, 0});
        return t;
    }
}

// Trace 0 is the replayed one; the others, of the same mix, each have their
// own seed. They are made when first asked for, so that a benchmark that does
// not use them runs on the C heap as it was.
constexpr uint32_t kTraces = 64;
const std::vector<Op>& trace(uint32_t k = 0)
{
    static const std::vector<Op> first = make_trace(20261212u);
    if (k % kTraces == 0) return first;
    static const std::vector<std::vector<Op>> others = [] {
        std::vector<std::vector<Op>> a(kTraces);
        for (uint32_t i = 1; i < kTraces; ++i) a[i] = make_trace(20261212u + i);
        return a;
    }();
    return others[k % kTraces];
}

// The traces of the live-set benchmark at one scale: kScaledTraces of them,
// made when first asked for.
constexpr uint32_t kScaledTraces = 8;
const std::vector<Op>& scaled_trace(uint32_t scale, uint32_t k)
{
    static std::vector<std::vector<Op>> made[32];
    std::vector<std::vector<Op>>& a = made[scale % 32];
    if (a.empty())
        for (uint32_t i = 0; i < kScaledTraces; ++i) a.push_back(make_trace(20261212u + 1000u * scale + i, scale));
    return a[k % kScaledTraces];
}

// The largest number of bytes the trace holds at once.
uint64_t peak_live(const std::vector<Op>& t, uint32_t slots)
{
    std::vector<uint32_t> size(slots, 0);
    uint64_t live = 0, peak = 0;
    for (const Op& op : t) {
        if (op.alloc) {
            size[op.slot] = op.size;
            live += op.size;
            peak = std::max(peak, live);
        } else {
            live -= size[op.slot];
        }
    }
    return peak;
}

template <class Alloc, class Free>
void replay(const std::vector<Op>& t, uint32_t slotcount, Alloc a, Free f)
{
    std::vector<void*> slots(slotcount, nullptr);
    for (const Op& op : t) {
        if (op.alloc) {
            slots[op.slot] = a(op.size);
            static_cast<uint8_t*>(slots[op.slot])[0] = 1;  // touch it
        } else {
            f(slots[op.slot]);
        }
    }
    benchmark::ClobberMemory();
}

template <class Alloc, class Free>
void run(Alloc a, Free f, uint32_t k = 0)
{
    void* slots[kSlots] = {};
    for (const Op& op : trace(k)) {
        if (op.alloc) {
            slots[op.slot] = a(op.size);
            static_cast<uint8_t*>(slots[op.slot])[0] = 1;  // touch it
        } else {
            f(slots[op.slot]);
        }
    }
    benchmark::ClobberMemory();
}

// glibc keeps its freed memory as our heaps keep theirs: no trimming of the
// top and no mapping of big blocks, so that the reference measures the
// allocator and not brk and mmap. Set once, before the first block.
void keepglibcmemory() { zu_bench_keepcmemory(); }

void run_glibc(uint32_t k = 0)
{
    keepglibcmemory();
    run([](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }, k);
}

void run_zumem(uint32_t k = 0)
{
    run([](uint32_t n) { return zu_mem_allocdebug(n, "bench_mem", __LINE__); },
        [](void* p) { zu_mem_deallocdebug(p, "bench_mem", __LINE__); }, k);
}

// Runs per side and iteration: untimed (the replayed trace is learnt and the
// caches hold the side's heap by then), then timed.
constexpr int kWarmRuns = 24;
constexpr int kTimedRuns = 8;

void BM_glibc(benchmark::State& state)
{
    run_glibc();  // warm: the heap holds the trace's memory
    for (auto _ : state) run_glibc();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(trace().size()));
}

void BM_zu_mem(benchmark::State& state)
{
    zu_lowmem_init(1 << 20);  // what the game asks for; further heaps are added as needed
    zu_sys_setdebugmode(int32_t(state.range(0)));
    zu_bench_compare_alone(state, "x_glibc", [] { run_zumem(); }, [] { run_glibc(); }, kWarmRuns, kTimedRuns);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(trace().size()));
    zu_sys_setdebugmode(0);
    zu_lowmem_reset();
}

void BM_zu_mem_varied(benchmark::State& state)
{
    zu_lowmem_init(1 << 20);
    zu_sys_setdebugmode(int32_t(state.range(0)));
    uint32_t ours = 0, theirs = 0;
    zu_bench_compare_alone(
        state, "x_glibc", [&ours] { run_zumem(ours++); }, [&theirs] { run_glibc(theirs++); }, 2, kTimedRuns);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(trace().size()));
    zu_sys_setdebugmode(0);
    zu_lowmem_reset();
}

// The same mix at 1, 3, 10 and 20 times the live set, in debug mode 0: each
// run replays another of the scale's traces (the same sequence to both
// sides), so that the live set rises to its peak and falls back to nothing
// in every run, as a program's does between its scenes. The counter
// live_MiB is the traces' largest live set.
//
// The heap manager runs here on its own, its heaps added from the driver's
// heap, which is the first memory arena alone (24 MiB by default; a program
// that starts the driver also has the second arena's 64 MiB as a heap of
// its own): at 20 times the live set (some 27 MiB) the default arena runs
// out, so the first arena is given room for every scale.
void BM_zu_mem_live(benchmark::State& state)
{
    const auto scale = uint32_t(state.range(0));
    const uint32_t slots = kSlots * scale;
    uint64_t peak = 0;
    for (uint32_t i = 0; i < kScaledTraces; ++i) peak = std::max(peak, peak_live(scaled_trace(scale, i), slots));
    const host::Config config = host::config();
    host::Config roomy = config;
    roomy.arena1Size = std::max<uint64_t>(config.arena1Size, 256ull << 20);
    host::osReset();
    host::setConfig(roomy);
    zu_lowmem_init(1 << 20);
    zu_sys_setdebugmode(0);
    uint32_t ours = 0, theirs = 0;
    auto zumem = [&ours, scale, slots] {
        replay(scaled_trace(scale, ours++), slots, [](uint32_t n) { return zu_mem_allocdebug(n, "bench_mem", __LINE__); },
               [](void* p) { zu_mem_deallocdebug(p, "bench_mem", __LINE__); });
    };
    auto glibc = [&theirs, scale, slots] {
        keepglibcmemory();
        replay(scaled_trace(scale, theirs++), slots, [](uint32_t n) { return std::malloc(n); },
               [](void* p) { std::free(p); });
    };
    zu_bench_compare_alone(state, "x_glibc", zumem, glibc, 2, 4);
    state.counters["live_MiB"] = double(peak) / double(1 << 20);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scaled_trace(scale, 0).size()));
    zu_lowmem_reset();
    host::osReset();
    host::setConfig(config);
}

}  // namespace

BENCHMARK(BM_glibc);
BENCHMARK(BM_zu_mem)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_zu_mem_varied)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
BENCHMARK(BM_zu_mem_live)->Arg(1)->Arg(3)->Arg(10)->Arg(20)->UseManualTime();
