// Pack and unpack speed and ratio of the lossless methods on 1 MiB and 8 MiB
// of text (a generated mixed corpus) and binary data, each timed in every
// iteration beside zlib at level 6 on the same data (ratio_ref; zlib's own
// packed size as "zlib_ratio"); zlib at levels 1 and 6 alone for comparison.
// Every result is checked by a round trip. Methods 3 and 5 are also measured
// with a history window.
//
// BM_PackSmall/method:M/kind:K: 1,000 small blocks of 64 B to 4 KiB (sizes
// drawn evenly on a log scale, cut from the text or the binary data) packed
// one by one, as a file's chunks and packed strings are saved, beside zlib's
// compress2 at level 6 on the same blocks (ratio_ref; the packed bytes are
// checked by a round trip). The aim for the LZ method (3), which chunk files
// use for their strings and most blocks: no more than zlib's time (ratio_ref
// at most 1.0).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <map>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_benchcompare.h"
#include "zu_crunch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The host configuration, applied once before the first block is taken: the
// packers' work blocks (some 16 bytes a byte of input for the LZ packer)
// come from the driver's memory (the first arena's budget: no heap manager
// runs here), so 8 MiB of input needs more than the default.
void configureOnce() { zu_bench_configurehost(768ull << 20); }

const Bytes& data(int kind, size_t n)
{
    static std::map<std::pair<int, size_t>, Bytes> cache;
    auto& b = cache[{kind, n}];
    if (!b.empty()) return b;
    // Text: a vocabulary of 2,000 words made of syllables, drawn with a
    // falling (roughly Zipf) frequency, with numbers, punctuation, capitals
    // and lines of varying length, like a script or a localisation table.
    static const char* syllables[] = {"ka", "to", "re", "mi", "sun", "el", "or", "an", "is", "ter",
                                      "ing", "de", "vo", "lu", "pra", "st", "qu", "ne", "ba", "x"};
    static std::vector<std::string> vocabulary = [] {
        std::vector<std::string> v;
        uint32_t y = 777;
        for (int i = 0; i < 2000; ++i) {
            std::string w;
            const int parts = 1 + int((y >> 20) % 4);
            for (int k = 0; k < parts; ++k) {
                y = y * 1103515245u + 12345u;
                w += syllables[(y >> 16) % 20];
            }
            v.push_back(w);
        }
        return v;
    }();
    uint32_t x = 12345;
    b.reserve(n);
    int column = 0;
    while (b.size() < n) {
        x = x * 1103515245u + 12345u;
        if (kind == 0) {
            // Rank ~ 2000^u^2: a few words very often, most of them rarely.
            const double u = double((x >> 8) & 0xFFFF) / 65536.0;
            const size_t rank = size_t(std::pow(2000.0, u * u)) - 1;
            std::string w = vocabulary[rank % vocabulary.size()];
            const uint32_t r = (x >> 24);
            if (r < 12) w[0] = char(w[0] - 32);
            if (r >= 12 && r < 20) w = std::to_string((x >> 4) % 10000);
            if (r >= 20 && r < 40) w += ",";
            if (r >= 40 && r < 48) w += ".";
            b.insert(b.end(), w.begin(), w.end());
            column += int(w.size()) + 1;
            if (column > 40 + int((x >> 3) % 60)) {
                b.push_back('\n');
                column = 0;
            } else {
                b.push_back(' ');
            }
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

// zlib's level beside which the methods are timed.
constexpr int kZlibLevel = 6;

void BM_Pack(benchmark::State& st)
{
    configureOnce();
    const int32_t method = static_cast<int32_t>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes out(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(in.size()))));
    Bytes zout(compressBound(in.size()));
    int32_t size = 0;
    uLongf zsize = 0;
    bool failed = false;
    zu_bench_compare(
        st, "ratio_ref",
        [&] {
            size = static_cast<int32_t>(in.size());
            failed |= zu_crunch_pack(in.data(), nullptr, out.data(), 0, &size, method) != 0;
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            zsize = zout.size();
            failed |= compress2(zout.data(), &zsize, in.data(), in.size(), kZlibLevel) != Z_OK;
            benchmark::DoNotOptimize(zout.data());
        });
    if (failed) {
        st.SkipWithError("pack failed");
        return;
    }
    // The packed bytes unpack to the input.
    Bytes back(in.size());
    const uint8_t* s = out.data();
    uint8_t* d = back.data();
    if (zu_crunch_unpack(&s, &d, static_cast<int32_t>(in.size()), method, size) != 0 || back != in) {
        st.SkipWithError("the packed bytes do not unpack to the input");
        return;
    }
    report(st, in.size(), static_cast<size_t>(size));
    st.counters["zlib_ratio"] = static_cast<double>(zsize) / static_cast<double>(in.size());
}

void BM_Unpack(benchmark::State& st)
{
    configureOnce();
    const int32_t method = static_cast<int32_t>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes packed(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(in.size()))));
    int32_t size = static_cast<int32_t>(in.size());
    if (zu_crunch_pack(in.data(), nullptr, packed.data(), 0, &size, method) != 0) {
        st.SkipWithError("pack failed");
        return;
    }
    Bytes zpacked(compressBound(in.size()));
    uLongf zsize = zpacked.size();
    if (compress2(zpacked.data(), &zsize, in.data(), in.size(), kZlibLevel) != Z_OK) {
        st.SkipWithError("compress2 failed");
        return;
    }
    Bytes out(in.size()), zout(in.size());
    bool failed = false;
    zu_bench_compare(
        st, "ratio_ref",
        [&] {
            const uint8_t* s = packed.data();
            uint8_t* d = out.data();
            failed |= zu_crunch_unpack(&s, &d, static_cast<int32_t>(in.size()), method, size) != 0;
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            uLongf n = zout.size();
            failed |= uncompress(zout.data(), &n, zpacked.data(), zsize) != Z_OK || n != in.size();
            benchmark::DoNotOptimize(zout.data());
        });
    if (failed) st.SkipWithError("unpack failed");
    else if (out != in || zout != in) st.SkipWithError("round trip differs");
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
        if (compress2(out.data(), &size, in.data(), in.size(), level) != Z_OK) {
            st.SkipWithError("compress2 failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    Bytes back(in.size());
    uLongf n = back.size();
    if (uncompress(back.data(), &n, out.data(), size) != Z_OK || back != in) {
        st.SkipWithError("zlib's round trip differs");
        return;
    }
    report(st, in.size(), size);
}

void BM_ZlibUnpack(benchmark::State& st)
{
    const int level = static_cast<int>(st.range(0));
    const Bytes& in = data(static_cast<int>(st.range(1)), static_cast<size_t>(st.range(2)));
    Bytes packed(compressBound(in.size()));
    uLongf size = packed.size();
    if (compress2(packed.data(), &size, in.data(), in.size(), level) != Z_OK) {
        st.SkipWithError("compress2 failed");
        return;
    }
    Bytes out(in.size());
    for (auto _ : st) {
        uLongf n = out.size();
        if (uncompress(out.data(), &n, packed.data(), size) != Z_OK || n != in.size()) {
            st.SkipWithError("uncompress failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (out != in) st.SkipWithError("zlib's round trip differs");
    report(st, in.size(), size);
}

// The LZ methods with a history window: the first 64 KiB of the 1 MiB text
// open the source (and lie before the destination when unpacking), the rest
// is packed against them.
void BM_PackHistory(benchmark::State& st)
{
    configureOnce();
    const int32_t method = static_cast<int32_t>(st.range(0));
    constexpr int32_t kHistory = 64 << 10;
    const Bytes& in = data(0, size_t(1) << 20);
    const int32_t n = static_cast<int32_t>(in.size()) - kHistory;
    Bytes out(static_cast<size_t>(zu_crunch_getsize(n)));
    int32_t size = 0;
    for (auto _ : st) {
        size = n;
        if (zu_crunch_pack(in.data(), nullptr, out.data(), kHistory, &size, method) != 0) {
            st.SkipWithError("pack failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    Bytes back(in.size());
    std::memcpy(back.data(), in.data(), size_t(kHistory));
    const uint8_t* s = out.data();
    uint8_t* d = back.data() + kHistory;
    if (zu_crunch_unpack(&s, &d, n, method, size, kHistory) != 0 || back != in) {
        st.SkipWithError("the packed bytes do not unpack to the input");
        return;
    }
    report(st, size_t(n), static_cast<size_t>(size));
}
BENCHMARK(BM_PackHistory)->Arg(3)->Arg(5)->ArgName("method")->Unit(benchmark::kMillisecond);

// The 1,000 small blocks: sizes from 64 B to 4 KiB, evenly on a log scale,
// each cut from the data of its kind at a drawn offset.
std::vector<Bytes> smallblocks(int kind)
{
    const Bytes& all = data(kind, size_t(1) << 20);
    std::vector<Bytes> blocks;
    uint32_t x = 4242;
    for (int i = 0; i < 1000; ++i) {
        x = x * 1103515245u + 12345u;
        const size_t n = size_t(std::lround(64.0 * std::pow(64.0, double((x >> 8) & 0xFFFF) / 65535.0)));
        x = x * 1103515245u + 12345u;
        const size_t at = size_t(x >> 4) % (all.size() - n);
        blocks.emplace_back(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + n));
    }
    return blocks;
}

void BM_PackSmall(benchmark::State& st)
{
    configureOnce();
    const int32_t method = static_cast<int32_t>(st.range(0));
    const std::vector<Bytes> blocks = smallblocks(static_cast<int>(st.range(1)));
    std::vector<Bytes> out, zout;
    std::vector<int32_t> sizes(blocks.size());
    std::vector<uLongf> zsizes(blocks.size());
    size_t total = 0;
    for (const Bytes& b : blocks) {
        out.emplace_back(static_cast<size_t>(zu_crunch_getsize(static_cast<int32_t>(b.size()))));
        zout.emplace_back(compressBound(b.size()));
        total += b.size();
    }
    bool failed = false;
    zu_bench_compare(
        st, "ratio_ref",
        [&] {
            for (size_t i = 0; i < blocks.size(); ++i) {
                sizes[i] = static_cast<int32_t>(blocks[i].size());
                failed |= zu_crunch_pack(blocks[i].data(), nullptr, out[i].data(), 0, &sizes[i], method) != 0;
            }
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < blocks.size(); ++i) {
                zsizes[i] = zout[i].size();
                failed |= compress2(zout[i].data(), &zsizes[i], blocks[i].data(), blocks[i].size(), kZlibLevel) != Z_OK;
            }
            benchmark::ClobberMemory();
        });
    if (failed) {
        st.SkipWithError("pack failed");
        return;
    }
    size_t packed = 0, zpacked = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        Bytes back(blocks[i].size());
        const uint8_t* s = out[i].data();
        uint8_t* d = back.data();
        if (zu_crunch_unpack(&s, &d, static_cast<int32_t>(back.size()), method, sizes[i]) != 0 || back != blocks[i]) {
            st.SkipWithError("the packed bytes do not unpack to the input");
            return;
        }
        packed += static_cast<size_t>(sizes[i]);
        zpacked += zsizes[i];
    }
    report(st, total, packed);
    st.counters["zlib_ratio"] = static_cast<double>(zpacked) / static_cast<double>(total);
}
BENCHMARK(BM_PackSmall)
    ->ArgsProduct({{3, 6}, {0, 1}})
    ->ArgNames({"method", "kind"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Arguments: method (or zlib level), data kind (0 text, 1 binary), size.
void methods(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {int64_t(1) << 20, int64_t(8) << 20})
        for (int64_t kind : {0, 1})
            for (int64_t m = 1; m <= 6; ++m) b->Args({m, kind, n});
    b->ArgNames({"method", "kind", "bytes"})->Unit(benchmark::kMillisecond);
}

void levels(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {int64_t(1) << 20, int64_t(8) << 20})
        for (int64_t kind : {0, 1})
            for (int64_t level : {1, 6}) b->Args({level, kind, n});
    b->ArgNames({"level", "kind", "bytes"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Pack)->Apply(methods)->UseManualTime();
BENCHMARK(BM_Unpack)->Apply(methods)->UseManualTime();
BENCHMARK(BM_ZlibPack)->Apply(levels);
BENCHMARK(BM_ZlibUnpack)->Apply(levels);
