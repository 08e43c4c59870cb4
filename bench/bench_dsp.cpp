// Block primitives against their references, side by side in one run:
// zu_dsp_fill / zu_dsp_fill64 against memset, zu_dsp_move against memmove
// (apart, overlapping, misaligned), and the block CRC over 1 MiB against a
// slicing-by-8 loop of the same polynomial and register.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "zu_dsp.h"
#include "zu_sys.h"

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

void BM_fill_zu_dsp_fill(benchmark::State& state)
{
    uint8_t* d = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        zu_dsp_fill(d, 0x5A, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_fill_zu_dsp_fill64(benchmark::State& state)
{
    uint8_t* d = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        zu_dsp_fill64(d, 0x5A, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_fill_memset(benchmark::State& state)
{
    uint8_t* d = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        std::memset(d, 0x5A, size_t(n));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_zu_dsp_move(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        zu_dsp_move(src, dst, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Source and destination differing in their low two address bits: the copy
// falls back to byte units.
void BM_move_zu_dsp_move_misaligned(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        zu_dsp_move(src + 1, dst, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_memmove(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const size_t n = size_t(state.range(0));
    for (auto _ : state) {
        std::memmove(dst, src, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_memmove_misaligned(benchmark::State& state)
{
    const uint8_t* src = blocks().source;
    uint8_t* dst = blocks().destination;
    const size_t n = size_t(state.range(0));
    for (auto _ : state) {
        std::memmove(dst, src + 1, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Overlapping: the destination 8 bytes above the source, so the copy runs
// from the top down.
void BM_move_zu_dsp_move_overlapping(benchmark::State& state)
{
    uint8_t* buf = blocks().destination;
    const int32_t n = int32_t(state.range(0));
    for (auto _ : state) {
        zu_dsp_move(buf, buf + 8, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_memmove_overlapping(benchmark::State& state)
{
    uint8_t* buf = blocks().destination;
    const size_t n = size_t(state.range(0));
    for (auto _ : state) {
        std::memmove(buf + 8, buf, n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_crc_zu_dsp_getcrc(benchmark::State& state)
{
    const std::vector<uint8_t> data = sourcebytes(kMiB);
    for (auto _ : state) benchmark::DoNotOptimize(zu_dsp_getcrc(data.data(), int32_t(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * kMiB);
}

// The reference: the well-known slicing-by-8 loop, eight tables, eight bytes
// a step, same register (from 0, no final complement).
struct Slices8 {
    uint32_t t[8][256];
    Slices8()
    {
        for (int i = 0; i < 256; ++i) t[0][i] = zu_sys_crctable[size_t(i)];
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    }
};

uint32_t slicing8(const uint8_t* p, size_t n)
{
    static const Slices8 s;
    const auto& t = s.t;
    uint32_t crc = 0;
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 4, 4);
        a ^= crc;
        crc = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
              t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
    }
    for (; n; --n) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFFu];
    return crc;
}

void BM_crc_slicing_by_8(benchmark::State& state)
{
    const std::vector<uint8_t> data = sourcebytes(kMiB);
    if (slicing8(data.data(), data.size()) != zu_dsp_getcrc(data.data(), int32_t(data.size()))) {
        state.SkipWithError("the reference disagrees with zu_dsp_getcrc");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(slicing8(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * kMiB);
}

}  // namespace

BENCHMARK(BM_fill_zu_dsp_fill)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_fill_zu_dsp_fill64)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_fill_memset)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_zu_dsp_move)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_memmove)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_zu_dsp_move_overlapping)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_memmove_overlapping)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_zu_dsp_move_misaligned)->Arg(4096);
BENCHMARK(BM_move_memmove_misaligned)->Arg(4096);
BENCHMARK(BM_crc_zu_dsp_getcrc);
BENCHMARK(BM_crc_slicing_by_8);
