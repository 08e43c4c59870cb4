// Growable arrays against std::vector, measured in the same run.
//
// Each benchmark times one workload on a zu_xarray record (the reported time)
// and the same workload on a std::vector of the same cells, and reports the
// ratio xarray time / vector time as the counter "vs_vector".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_lowmem.h"
#include "zu_xarray.h"

namespace {

const char* const F = "bench_xarray";

struct Cell {
    int32_t v[4];
};

// Memory: arg 0 runs on driver memory (the heap manager not initialised,
// like the vector's C heap), arg 1 over an initialised heap manager and the
// general allocator.
struct Heap {
    bool on;
    explicit Heap(benchmark::State& state) : on(state.range(1) != 0)
    {
        if (on) zu_lowmem_init(16u << 20);
    }
    ~Heap()
    {
        if (on) zu_lowmem_reset();
    }
};

void BM_AppendArray(benchmark::State& state, uint32_t kind)
{
    Heap heap(state);
    int32_t n = int32_t(state.range(0));
    zu_bench_compare(
        state, "vs_vector",
        [&] {
            zu_txarray* x = kind == 0 ? zu_xarray_newarraydebug(sizeof(Cell), F, __LINE__)
                                      : zu_xarray_newfastarraydebug(sizeof(Cell), F, __LINE__);
            for (int32_t i = 0; i < n; ++i) static_cast<Cell*>(zu_xarray_insertcellenddebug(x, F, __LINE__))->v[0] = i;
            benchmark::DoNotOptimize(zu_xarray_getcellend(x, 0));
            zu_xarray_freedebug(x, F, __LINE__);
        },
        [&] {
            std::vector<Cell> v;
            for (int32_t i = 0; i < n; ++i) v.push_back(Cell{{i, 0, 0, 0}});
            benchmark::DoNotOptimize(v.back());
        });
}

void BM_InsertFront(benchmark::State& state)
{
    Heap heap(state);
    int32_t n = int32_t(state.range(0));
    zu_bench_compare(
        state, "vs_vector",
        [&] {
            zu_txarray* x = zu_xarray_newarraydebug(sizeof(Cell), F, __LINE__);
            for (int32_t i = 0; i < n; ++i) static_cast<Cell*>(zu_xarray_insertcellfirstdebug(x, F, __LINE__))->v[0] = i;
            benchmark::DoNotOptimize(zu_xarray_getcellfirst(x, 0));
            zu_xarray_freedebug(x, F, __LINE__);
        },
        [&] {
            std::vector<Cell> v;
            for (int32_t i = 0; i < n; ++i) v.insert(v.begin(), Cell{{i, 0, 0, 0}});
            benchmark::DoNotOptimize(v.front());
        });
}

// Random insertions and deletions inside a kind-0 array of about n cells.
void BM_RandomInsertDelete(benchmark::State& state)
{
    Heap heap(state);
    int32_t n = int32_t(state.range(0));
    std::mt19937 rng(1);
    std::vector<int32_t> at(size_t(n) * 4);
    for (auto& a : at) a = int32_t(rng() % uint32_t(n));
    zu_bench_compare(
        state, "vs_vector",
        [&] {
            zu_txarray* x = zu_xarray_newarraydebug(sizeof(Cell), F, __LINE__);
            zu_xarray_insertblockdebug(x, 0, n, F, __LINE__);
            for (size_t k = 0; k < at.size(); k += 2) {
                zu_xarray_insertcelldebug(x, at[k], F, __LINE__);
                zu_xarray_deletecelldebug(x, at[k + 1], F, __LINE__);
            }
            zu_xarray_freedebug(x, F, __LINE__);
        },
        [&] {
            std::vector<Cell> v(size_t(n), Cell{});
            for (size_t k = 0; k < at.size(); k += 2) {
                v.insert(v.begin() + at[k], Cell{});
                v.erase(v.begin() + at[k + 1]);
            }
            benchmark::DoNotOptimize(v.data());
        });
}

// The allocator's pattern on a dynamic free list: take a cell at index 0,
// give cells back by address (in a shuffled order), against push and pop.
void BM_FreeListTakeGive(benchmark::State& state)
{
    Heap heap(state);
    int32_t n = int32_t(state.range(0));
    std::vector<void*> cells(static_cast<size_t>(n));
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(2));
    zu_txarray* x = zu_xarray_newdynamicfreelistdebug(128, F, __LINE__);
    zu_bench_compare(
        state, "vs_vector",
        [&] {
            for (int32_t i = 0; i < n; ++i) cells[size_t(i)] = zu_xarray_insertcelldebug(x, 0, F, __LINE__);
            for (int32_t i : order) zu_xarray_deletecurrentcelldebug(x, cells[size_t(i)], F, __LINE__);
        },
        [&] {
            struct Big {
                int32_t v[32];  // the free list's 128-byte cell
            };
            std::vector<Big> v;
            for (int32_t i = 0; i < n; ++i) v.push_back(Big{});
            while (!v.empty()) v.pop_back();
            benchmark::DoNotOptimize(v.data());
        });
    zu_xarray_freedebug(x, F, __LINE__);
}

}  // namespace

BENCHMARK_CAPTURE(BM_AppendArray, array, 0u)->ArgsProduct({{1000, 100000}, {0, 1}})->UseManualTime();
BENCHMARK_CAPTURE(BM_AppendArray, fastarray, 1u)->ArgsProduct({{1000, 100000}, {0, 1}})->UseManualTime();
BENCHMARK(BM_InsertFront)->ArgsProduct({{2000}, {0, 1}})->UseManualTime();
BENCHMARK(BM_RandomInsertDelete)->ArgsProduct({{5000}, {0}})->UseManualTime();
BENCHMARK(BM_FreeListTakeGive)->ArgsProduct({{1000, 100000}, {0, 1}})->UseManualTime();
