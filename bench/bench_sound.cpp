// Sound decoding and software mixing, each timed in every iteration beside
// the plain loop a caller would write instead.
//
// BM_SoundDecode/level:L: the level's decoder over 10 s of 22,050 Hz stereo
// (220,500 frames of a two-tone signal packed by the level's encoder), in
// Msamples/s, beside a plain loop of one table look-up and one add per sample
// over as many samples (a byte stream into 16-bit samples). The aim: level 1
// no more than 1.2 times the plain loop's time (ratio_plain at most 1.2), the
// other levels no more than 3 times.
//
// BM_SoundUnpack6/level:L: the engine compressor's method-6 unpack of that
// level's stream as a sound record stores it, apart from the codec, beside
// the same plain loop (no aim: what a packed sound costs on top of its codec
// when first used).
//
// BM_SoundMixer: zu_soundmixer_update of 16 looping mono voices at the output
// rate (volume 200, panning 0) into 4,096 frames, beside a plain loop that
// clears 4,096 frames of 32-bit left and right, adds 16 int16 streams scaled
// by (200 x sample) >> 8 into both and shifts the sums right by 4 bits, as the
// mixer does for 16 voices. The aim: no more than 1.5 times the plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_benchcompare.h"
#include "zu_crunch.h"
#include "zu_sound.h"
#include "zu_soundmixer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

constexpr int32_t kFrames = 220500;  // 10 s at 22,050 Hz
constexpr int32_t kMixFrames = 4096, kMixVoices = 16, kMixVolume = 200;

void configureOnce() { zu_bench_configurehost(256ull << 20); }

using Decoder = void (*)(const uint8_t**, int16_t**, int32_t, int32_t);
using Encoder = void (*)(const int16_t*, uint8_t*, int32_t, int32_t*);
const Decoder kDecoders[6] = {nullptr,           zu_sound_decrunch1, zu_sound_decrunch2,
                              zu_sound_decrunch3, zu_sound_decrunch4, zu_sound_decrunch5};
const Encoder kEncoders[6] = {nullptr, zu_sound_crunch1, zu_sound_crunch2, zu_sound_crunch3, zu_sound_crunch4, zu_sound_crunch5};

const Samples& music()
{
    static const Samples s = [] {
        Samples v(size_t(kFrames) * 2);
        for (int32_t i = 0; i < kFrames; ++i) {
            const double t = double(i) / 22050.0;
            v[2 * size_t(i)] = int16_t(std::lround(12000.0 * std::sin(2 * M_PI * 440.0 * t) +
                                                   6000.0 * std::sin(2 * M_PI * 1250.0 * t)));
            v[2 * size_t(i) + 1] = int16_t(std::lround(12000.0 * std::sin(2 * M_PI * 330.0 * t) +
                                                       5000.0 * std::sin(2 * M_PI * 2100.0 * t)));
        }
        return v;
    }();
    return s;
}

const Bytes& stream(int32_t level)
{
    static Bytes streams[6];
    Bytes& b = streams[level];
    if (b.empty()) {
        b.assign(size_t(zu_sound_getcrunchstreamsize(level, kFrames, 1)), 0);
        int32_t length = int32_t(music().size() * 2);
        kEncoders[level](music().data(), b.data(), 1, &length);
    }
    return b;
}

// The plain loop: one table look-up and one add per sample.
struct Plain {
    Bytes bytes = Bytes(size_t(kFrames) * 2);
    Samples out = Samples(size_t(kFrames) * 2);
    Plain()
    {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(128 + int32_t(i * 37 % 9) - 4);
    }
    void run()
    {
        uint32_t acc = 0;
        const uint8_t* s = bytes.data();
        int16_t* d = out.data();
        const size_t n = bytes.size();
        for (size_t i = 0; i < n; ++i) {
            acc += uint32_t(zu_sound_crunch1table[s[i]]);
            d[i] = int16_t(uint16_t(acc));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
};

void BM_SoundDecode(benchmark::State& state)
{
    configureOnce();
    const int32_t level = int32_t(state.range(0));
    const Bytes& s = stream(level);
    Samples out(size_t(kFrames) * 2);
    static Plain plain;
    zu_bench_compare(
        state, "ratio_plain",
        [&] {
            const uint8_t* from = s.data();
            int16_t* to = out.data();
            kDecoders[level](&from, &to, 1, int32_t(out.size() * 2));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [] { plain.run(); });
    state.counters["Msamples_s"] =
        benchmark::Counter(double(out.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SoundUnpack6(benchmark::State& state)
{
    configureOnce();
    const int32_t level = int32_t(state.range(0));
    const Bytes& s = stream(level);
    Bytes packed(size_t(zu_crunch_getsize(int32_t(s.size()))));
    int32_t length = int32_t(s.size());
    if (zu_crunch_pack(s.data(), nullptr, packed.data(), 0, &length, 6) != 0) {
        state.SkipWithError("method 6 refused the stream");
        return;
    }
    packed.resize(size_t(length));
    Bytes out(s.size());
    static Plain plain;
    zu_bench_compare(
        state, "ratio_plain",
        [&] {
            const uint8_t* from = packed.data();
            uint8_t* to = out.data();
            if (zu_crunch_unpack(&from, &to, int32_t(out.size()), 6, int32_t(packed.size())) != 0) std::abort();
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [] { plain.run(); });
    state.counters["Msamples_s"] =
        benchmark::Counter(double(kFrames) * 2 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["packed_bytes"] = double(packed.size());
}

// The mixer's voices and the plain side's streams: the same samples.
struct Mix {
    std::vector<Samples> voices;
    std::vector<int32_t> plain = std::vector<int32_t>(size_t(kMixFrames) * 2);
    int32_t* mixbuffer = nullptr;
    size_t offset = 0;  // where the plain side's streams stand (the voices loop likewise)
    static constexpr int32_t kVoiceSamples = 3 * kMixFrames + 17;

    void setup()
    {
        zu_soundmixer_install();
        mixbuffer = zu_soundmixer_init(2, kMixFrames * 8, 22050);
        for (int32_t v = 0; v < kMixVoices; ++v) {
            Samples s(kVoiceSamples);
            for (int32_t i = 0; i < kVoiceSamples; ++i)
                s[size_t(i)] = int16_t(std::lround(9000.0 * std::sin(2 * M_PI * (200.0 + 37.0 * v) * i / 22050.0)));
            voices.push_back(s);
            void* data = zu_soundmixer_allocvoice(v, 0, kVoiceSamples * 2);
            if (data) {
                std::memcpy(data, s.data(), s.size() * 2);
                zu_soundmixer_playvoice(v, 0, 22050, kMixVolume, 0, ZU_SOUNDMIXER_LOOP);
            }
        }
    }
    void work()
    {
        zu_soundmixer_update();
        benchmark::DoNotOptimize(mixbuffer);
        benchmark::ClobberMemory();
    }
    void reference()
    {
        int32_t* m = plain.data();
        std::memset(m, 0, plain.size() * 4);
        for (const Samples& v : voices) {
            size_t at = offset;
            const int16_t* s = v.data();
            for (int32_t f = 0; f < kMixFrames; ++f) {
                const int32_t x = (kMixVolume * s[at]) >> 8;
                m[2 * f] += x;
                m[2 * f + 1] += x;
                if (++at == v.size()) at = 0;
            }
        }
        for (int32_t& x : plain) x >>= 4;
        offset = (offset + kMixFrames) % kVoiceSamples;
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
};

void BM_SoundMixer(benchmark::State& state)
{
    configureOnce();
    static Mix mix;
    if (mix.voices.empty()) mix.setup();
    zu_bench_compare(state, "ratio_plain", [] { mix.work(); }, [] { mix.reference(); });
    state.counters["voices"] = kMixVoices;
    state.counters["frames"] = kMixFrames;
}

}  // namespace

BENCHMARK(BM_SoundDecode)->DenseRange(1, 5)->ArgName("level")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundUnpack6)->DenseRange(1, 5)->ArgName("level")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundMixer)->UseManualTime()->Unit(benchmark::kMicrosecond);
