// Pack and unpack speed and ratio of the lossless methods on 1 MiB and 8 MiB
// of text-like and binary data, side by side with zlib levels 1 and 6.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <vector>

#include "zu_crunch.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& data(int kind, size_t n)
{
    static std::map<std::pair<int, size_t>, Bytes> cache;
    auto& b = cache[{kind, n}];
    if (!b.empty()) return b;
    static const char* words[] = {"the ", "engine ", "packs ", "level ", "data ", "and ", "actor ", "sound\n",
                                  "frame ", "of ", "a ", "texture ", "script ", "file ", "archive ", "node "};
    uint32_t x = 12345;
    b.reserve(n);
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        if (kind == 0) {
            const char* w = words[(x >> 16) & 15];
            b.insert(b.end(), w, w + std::strlen(w));
        } else {
            // Binary: records of small integers, floats and runs.
            const uint32_t v = (x >> 8) & 0x3FF;
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
            float f = static_cast<float>(v) * 0.25f;
            uint8_t fb[4];
            std::memcpy(fb, &f, 4);
            b.insert(b.end(), fb, fb + 4);
            b.insert(b.end(), (x >> 28) & 7, 0);
        }
    }
    b.resize(n);
    return b;
}

void report(benchmark::State& st, size_t in, size_t out)
{
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in));
    st.counters["ratio"] = static_cast<double>(out) / static_cast<double>(in);
}

void BM_Pack(benchmark::State& st)
{
    const int32_t method = static_cast<int32_t>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes out(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(in.size()))));
    int32_t size = 0;
    for (auto _ : st) {
        size = static_cast<int32_t>(in.size());
        zu_crunch_pack(in.data(), nullptr, out.data(), 0, &size, method);
        benchmark::DoNotOptimize(out.data());
    }
    report(st, in.size(), static_cast<size_t>(size));
}

void BM_Unpack(benchmark::State& st)
{
    const int32_t method = static_cast<int32_t>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes packed(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(in.size()))));
    int32_t size = static_cast<int32_t>(in.size());
    zu_crunch_pack(in.data(), nullptr, packed.data(), 0, &size, method);
    Bytes out(in.size());
    for (auto _ : st) {
        const uint8_t* s = packed.data();
        uint8_t* d = out.data();
        if (zu_crunch_unpack(&s, &d, static_cast<int32_t>(in.size()), method, size) != 0) st.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != in) st.SkipWithError("round trip differs");
    report(st, in.size(), static_cast<size_t>(size));
}

void BM_ZlibPack(benchmark::State& st)
{
    const int level = static_cast<int>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes out(compressBound(in.size()));
    uLongf size = 0;
    for (auto _ : st) {
        size = out.size();
        compress2(out.data(), &size, in.data(), in.size(), level);
        benchmark::DoNotOptimize(out.data());
    }
    report(st, in.size(), size);
}

void BM_ZlibUnpack(benchmark::State& st)
{
    const int level = static_cast<int>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes packed(compressBound(in.size()));
    uLongf size = packed.size();
    compress2(packed.data(), &size, in.data(), in.size(), level);
    Bytes out(in.size());
    for (auto _ : st) {
        uLongf n = out.size();
        uncompress(out.data(), &n, packed.data(), size);
        benchmark::DoNotOptimize(out.data());
    }
    report(st, in.size(), size);
}

// Arguments: method (or zlib level), data kind (0 text, 1 binary), size.
void methods(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {int64_t(1) << 20, int64_t(8) << 20})
        for (int64_t kind : {0, 1})
            for (int64_t m = 1; m <= 6; ++m) b->Args({m, kind, n});
    b->ArgNames({"method", "kind", "bytes"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

void levels(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {int64_t(1) << 20, int64_t(8) << 20})
        for (int64_t kind : {0, 1})
            for (int64_t level : {1, 6}) b->Args({level, kind, n});
    b->ArgNames({"level", "kind", "bytes"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Pack)->Apply(methods);
BENCHMARK(BM_Unpack)->Apply(methods);
BENCHMARK(BM_ZlibPack)->Apply(levels);
BENCHMARK(BM_ZlibUnpack)->Apply(levels);
