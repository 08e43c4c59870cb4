// General allocator against the C library's malloc/free on the same trace: a
// realistic mix of block sizes from 8 bytes to 64 KiB, freed in random order,
// through zu_mem in debug modes 0, 1 and 2. Each zu_mem run also times the
// glibc run of the same trace and reports the ratio (counter "x_glibc": zu_mem
// time over glibc time; below 1 is faster). glibc keeps its memory (trim and
// mmap thresholds set high) and runs the trace once before the timing, so
// that it starts in the same state whatever ran before it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <random>
#include <vector>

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

const std::vector<Op>& trace()
{
    static const std::vector<Op> ops = [] {
        std::vector<Op> t;
        std::mt19937 rng(20261212);
        std::vector<bool> live(kSlots, false);
        std::vector<uint32_t> liveslots;
        std::uniform_real_distribution<double> logsize(std::log(8.0), std::log(65536.0));
        for (int i = 0; i < 4000; ++i) {
            bool doalloc = liveslots.empty() || (liveslots.size() < kSlots && rng() % 100 < 52);
            if (doalloc) {
                uint32_t s = 0;
                while (live[s]) s = rng() % kSlots;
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
    }();
    return ops;
}

template <class Alloc, class Free>
void run(Alloc a, Free f)
{
    void* slots[kSlots] = {};
    for (const Op& op : trace()) {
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

void run_glibc()
{
    keepglibcmemory();
    run([](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

void run_zumem()
{
    run([](uint32_t n) { return zu_mem_allocdebug(n, "bench_mem", __LINE__); },
        [](void* p) { zu_mem_deallocdebug(p, "bench_mem", __LINE__); });
}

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
    // Both warm before the timing (the heaps hold the trace's memory), then
    // each iteration times both, back to back, with the clock alone: pausing
    // the benchmark's own timers between them would land in one side's time.
    zu_bench_compare(state, "x_glibc", run_zumem, run_glibc);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(trace().size()));
    zu_sys_setdebugmode(0);
    zu_lowmem_reset();
}

}  // namespace

BENCHMARK(BM_glibc);
BENCHMARK(BM_zu_mem)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
