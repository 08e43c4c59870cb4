// Block primitives against their references, side by side in one run:
// zu_dsp_fill / zu_dsp_fill64 against memset, zu_dsp_move against memcpy, and
// the block CRC over 1 MiB against a plain byte-table loop.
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

void BM_fill_zu_dsp_fill(benchmark::State& state)
{
    std::vector<uint8_t> buf(size_t(state.range(0)));
    for (auto _ : state) {
        zu_dsp_fill(buf.data(), 0x5A, int32_t(buf.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_fill_zu_dsp_fill64(benchmark::State& state)
{
    std::vector<uint8_t> buf(size_t(state.range(0)));
    for (auto _ : state) {
        zu_dsp_fill64(buf.data(), 0x5A, int32_t(buf.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_fill_memset(benchmark::State& state)
{
    std::vector<uint8_t> buf(size_t(state.range(0)));
    for (auto _ : state) {
        std::memset(buf.data(), 0x5A, buf.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_zu_dsp_move(benchmark::State& state)
{
    const std::vector<uint8_t> src = sourcebytes(size_t(state.range(0)));
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        zu_dsp_move(src.data(), dst.data(), int32_t(src.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// Source and destination differing in their low two address bits: the copy
// falls back to byte units.
void BM_move_zu_dsp_move_misaligned(benchmark::State& state)
{
    const std::vector<uint8_t> src = sourcebytes(size_t(state.range(0)) + 1);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        zu_dsp_move(src.data() + 1, dst.data(), int32_t(state.range(0)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_move_memcpy(benchmark::State& state)
{
    const std::vector<uint8_t> src = sourcebytes(size_t(state.range(0)));
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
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

// The reference: the textbook one-byte-at-a-time table loop.
void BM_crc_plain_table_loop(benchmark::State& state)
{
    const std::vector<uint8_t> data = sourcebytes(kMiB);
    const uint32_t* table = zu_sys_crctable.data();
    for (auto _ : state) {
        uint32_t crc = 0;
        for (uint8_t b : data) crc = (crc >> 8) ^ table[(crc ^ b) & 0xFFu];
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kMiB);
}

}  // namespace

BENCHMARK(BM_fill_zu_dsp_fill)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_fill_zu_dsp_fill64)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_fill_memset)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_zu_dsp_move)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_move_zu_dsp_move_misaligned)->Arg(4096);
BENCHMARK(BM_move_memcpy)->Arg(64)->Arg(4096)->Arg(kMiB);
BENCHMARK(BM_crc_zu_dsp_getcrc);
BENCHMARK(BM_crc_plain_table_loop);
