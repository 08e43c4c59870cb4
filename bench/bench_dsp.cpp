// Block primitives against their references, side by side in one iteration
// (ratio_ref): zu_dsp_fill / zu_dsp_fill64 against memset, zu_dsp_move
// against memmove (apart, overlapping, misaligned), and the block CRC against
// zlib's crc32 giving the same register (the engine's register starts at 0
// and is not complemented at the end: zlib's, started from all ones and
// complemented back).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_dsp.h"

namespace {

constexpr int64_t kMiB = 1 << 20;

std::vector<uint8_t> sourcebytes(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131u + (i >> 9));
    return v;
}

// The fills and copies and their references work on the same two blocks,
// 64-byte aligned, so that both sides of a comparison touch the same cache
// lines (a 64-byte block at a fresh allocation's address may straddle two
// lines on one side and not on the other, which short blocks feel).
struct Blocks {
    alignas(64) uint8_t source[kMiB + 64];
    alignas(64) uint8_t destination[kMiB + 64];
    Blocks()
    {
        const std::vector<uint8_t> v = sourcebytes(sizeof source);
        std::memcpy(source, v.data(), sizeof source);
        std::memset(destination, 0, sizeof destination);
    }
};

Blocks& blocks()
{
    static Blocks* b = new Blocks;
    return *b;
}

// Each side runs `repeats` times a timed call, so that a short block's time
// is well above the cost of reading the clock.
int32_t repeats(int64_t bytes) { return int32_t(std::max<int64_t>(1, (int64_t(1) << 18) / bytes)); }

template <class W, class R>
void compare(benchmark::State& state, W work, R reference)
{
    const int32_t k = repeats(state.range(0));
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            for (int32_t i = 0; i < k; ++i) {
                work();
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int32_t i = 0; i < k; ++i) {
                reference();
                benchmark::ClobberMemory();
            }
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * k * state.range(0));
}

void BM_fill_zu_dsp_fill(benchmark::State& state)
{
    uint8_t* d = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    compare(state, [=] { zu_dsp_fill(d, 0x5A, n); }, [=] { std::memset(d, 0x5A, size_t(n)); });
}

void BM_fill_zu_dsp_fill64(benchmark::State& state)
{
    uint8_t* d = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    compare(state, [=] { zu_dsp_fill64(d, 0x5A, n); }, [=] { std::memset(d, 0x5A, size_t(n)); });
}

void BM_move_zu_dsp_move(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    compare(state, [=] { zu_dsp_move(src, dst, n); }, [=] { std::memmove(dst, src, size_t(n)); });
}

// Source and destination differing in their low two address bits: the copy
// falls back to byte units.
void BM_move_zu_dsp_move_misaligned(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    compare(state, [=] { zu_dsp_move(src + 1, dst, n); }, [=] { std::memmove(dst, src + 1, size_t(n)); });
}

// Overlapping: the destination 8 bytes above the source, so the copy runs
// from the top down.
void BM_move_zu_dsp_move_overlapping(benchmark::State& state)
{
    uint8_t* buf = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    compare(state, [=] { zu_dsp_move(buf, buf + 8, n); }, [=] { std::memmove(buf + 8, buf, size_t(n)); });
}

// The CRC of a block against zlib's crc32, checked to give the same register.
void BM_crc_zu_dsp_getcrc(benchmark::State& state)
{
    const uint8_t* p = blocks().source;
    const int32_t n = int32_t(state.range(0));
    const uint32_t zlib = ~uint32_t(crc32(0xFFFFFFFFul, p, uInt(n)));
    if (zu_dsp_getcrc(p, n) != zlib) {
        state.SkipWithError("zu_dsp_getcrc disagrees with zlib's crc32");
        return;
    }
    compare(
        state, [=] { benchmark::DoNotOptimize(zu_dsp_getcrc(p, n)); },
        [=] { benchmark::DoNotOptimize(~uint32_t(crc32(0xFFFFFFFFul, p, uInt(n)))); });
}

}  // namespace

BENCHMARK(BM_fill_zu_dsp_fill)->Arg(64)->Arg(4096)->Arg(kMiB)->UseManualTime();
BENCHMARK(BM_fill_zu_dsp_fill64)->Arg(64)->Arg(4096)->Arg(kMiB)->UseManualTime();
BENCHMARK(BM_move_zu_dsp_move)->Arg(64)->Arg(4096)->Arg(kMiB)->UseManualTime();
BENCHMARK(BM_move_zu_dsp_move_overlapping)->Arg(64)->Arg(4096)->Arg(kMiB)->UseManualTime();
BENCHMARK(BM_move_zu_dsp_move_misaligned)->Arg(4096)->UseManualTime();
BENCHMARK(BM_crc_zu_dsp_getcrc)->Arg(64)->Arg(4096)->Arg(kMiB)->UseManualTime();
