// Sound decoding and software mixing, each timed in every iteration beside
// the plain loop a caller would write instead.
//
// BM_SoundDecode/level:L: the level's decoder over 10 s of 22,050 Hz stereo
// (220,500 frames of a two-tone signal packed by the level's encoder), in
// Msamples/s, beside the plain decoder of the same level's format a caller
// would write from its description in zu_sound_codec.cpp: each code read at
// its position in the stream, the state stepped through the level's tables
// with std::clamp, one channel after the other where the format keeps them
// apart (checked to give the same samples before timing, else the run
// aborts). The aim: no more than the plain decoder's time at every level
// (ratio_plain at most 1.0).
//
// BM_AdpcmDecode: the host's DSP-ADPCM decoder (host::adpcmDecode, the
// sample format of the console's voices) over 10 s of a 32 kHz mono
// two-tone signal encoded by the project's encoder (tools/adpcmenc), in
// Msamples/s, beside the plain loop of the same format: frame by frame, the
// header byte's coefficient pair and scale, then 14 nibbles sign-extended,
// shifted and predicted from the two previous samples in 64 bits, clamped
// (checked to give the same samples before timing, else the run aborts).
// The aim: no more than the plain loop's time (ratio_plain at most 1.0).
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "adpcm_encoder.h"
#include "host/host_adpcm.h"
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

// The plain decoders, one per level: what a caller writes from the format's
// description, a code at a time.
int32_t plainnibble(const uint8_t* s, int64_t at) { return (at & 1) ? s[at >> 1] & 15 : s[at >> 1] >> 4; }
int32_t plaincrumb(const uint8_t* s, int64_t at) { return (s[at >> 2] >> (6 - 2 * (at & 3))) & 3; }

template <int32_t level>
void plaindecodelevel(const uint8_t* s, int32_t n, int16_t* d)
{
    for (int32_t c = 0; c < 2; ++c) {
        int32_t p = 0, k = 0, q = 128;
        uint32_t acc = 0;
        for (int64_t i = 0; i < n; ++i) {
            int32_t v = 0;
            if constexpr (level == 1) {
                acc += uint32_t(zu_sound_crunch1table[s[c * int64_t(n) + i]]);
                v = int16_t(uint16_t(acc));
            } else if constexpr (level == 2 || level == 3) {
                const int32_t code = level == 2 ? plainnibble(s, 2 * i + c) : plaincrumb(s, 2 * i + c);
                const int32_t step = zu_sound_crunch2stepsizetable[k];
                const int32_t magnitude = level == 2 ? code & 7 : code & 1;
                const bool negative = level == 2 ? (code & 8) != 0 : (code & 2) != 0;
                const int32_t delta = (magnitude * step) >> 2;
                p = std::clamp(negative ? p - delta : p + delta, -32768, 32767);
                k = std::clamp(k + (level == 2 ? zu_sound_crunch2indextable[code] : zu_sound_crunch3indextable[code]), 0, 88);
                v = p;
            } else if constexpr (level == 4) {
                q = std::clamp(q + zu_sound_crunch4table[plainnibble(s, (c ? int64_t(n >> 1) * 2 : 0) + i)], 0, 255);
                p = v = std::clamp(p + zu_sound_crunch1table[q], -32768, 32767);
            } else {
                q = std::clamp(q + zu_sound_crunch5table[plaincrumb(s, (c ? int64_t(n >> 2) * 4 : 0) + i)], 96, 160);
                p = v = std::clamp(p + zu_sound_crunch1table[q], -32768, 32767);
            }
            d[2 * i + c] = int16_t(v);
        }
    }
}

void plaindecode(int32_t level, const uint8_t* s, int32_t n, int16_t* d)
{
    switch (level) {
    case 1: plaindecodelevel<1>(s, n, d); break;
    case 2: plaindecodelevel<2>(s, n, d); break;
    case 3: plaindecodelevel<3>(s, n, d); break;
    case 4: plaindecodelevel<4>(s, n, d); break;
    default: plaindecodelevel<5>(s, n, d); break;
    }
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
    Samples out(size_t(kFrames) * 2), plain(size_t(kFrames) * 2);
    auto ours = [&] {
        const uint8_t* from = s.data();
        int16_t* to = out.data();
        kDecoders[level](&from, &to, 1, int32_t(out.size() * 2));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        plaindecode(level, s.data(), kFrames, plain.data());
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    };
    ours();
    reference();
    if (out != plain) {
        std::fprintf(stderr, "BM_SoundDecode: level %d differs from its plain decoder\n", int(level));
        std::abort();
    }
    zu_bench_compare(state, "ratio_plain", ours, reference);
    state.counters["Msamples_s"] =
        benchmark::Counter(double(out.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The DSP-ADPCM data: 10 s at 32 kHz, its coefficients from the header.
struct Adpcm {
    Bytes image;
    int16_t coefficients[16] = {};
    uint32_t samples = 0;
    Adpcm()
    {
        constexpr uint32_t kRate = 32000, kCount = 10 * kRate;
        Samples pcm(kCount);
        for (uint32_t i = 0; i < kCount; ++i) {
            const double t = double(i) / kRate;
            pcm[i] = int16_t(std::lround(11000.0 * std::sin(2 * M_PI * 440.0 * t) + 7000.0 * std::sin(2 * M_PI * 2700.0 * t)));
        }
        image = adpcmEncode(pcm.data(), pcm.size(), kRate, false, 0);
        host::AdpcmHeader h;
        if (host::adpcmReadHeader(image.data(), image.size(), &h)) {
            std::memcpy(coefficients, h.coefficients, sizeof coefficients);
            samples = h.sampleCount;
        }
    }
    const uint8_t* data() const { return image.data() + host::kAdpcmHeaderSize; }
    size_t length() const { return image.size() - host::kAdpcmHeaderSize; }
};

// The plain loop of the format: count samples from the data's start.
void plainadpcm(const uint8_t* data, const int16_t* coefficients, uint32_t count, int16_t* out)
{
    int32_t h1 = 0, h2 = 0;
    for (uint32_t s = 0; s < count; ++s) {
        const uint8_t* frame = data + (s / 14) * 8;
        const int32_t i = int32_t(s % 14);
        const int32_t predictor = (frame[0] >> 4) & 7, scale = frame[0] & 15;
        const uint8_t byte = frame[1 + i / 2];
        int32_t nibble = (i & 1) ? (byte & 15) : (byte >> 4);
        if (nibble >= 8) nibble -= 16;
        int64_t v = (int64_t(nibble) << scale) * 2048 + int64_t(coefficients[2 * predictor]) * h1 +
                    int64_t(coefficients[2 * predictor + 1]) * h2 + 1024;
        v = std::clamp<int64_t>(v >> 11, -32768, 32767);
        out[s] = int16_t(v);
        h2 = h1;
        h1 = int32_t(v);
    }
}

void BM_AdpcmDecode(benchmark::State& state)
{
    static const Adpcm a;
    if (a.samples == 0) {
        state.SkipWithError("the encoder gave no image");
        return;
    }
    Samples out(a.samples), plain(a.samples);
    auto ours = [&] {
        int16_t h1 = 0, h2 = 0;
        if (host::adpcmDecode(a.data(), a.length(), a.coefficients, 0, a.samples, &h1, &h2, out.data()) != a.samples)
            std::abort();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        plainadpcm(a.data(), a.coefficients, a.samples, plain.data());
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    };
    ours();
    reference();
    if (out != plain) {
        std::fprintf(stderr, "BM_AdpcmDecode: the decoder differs from the plain loop\n");
        std::abort();
    }
    zu_bench_compare(state, "ratio_plain", ours, reference);
    state.counters["Msamples_s"] =
        benchmark::Counter(double(a.samples) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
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
BENCHMARK(BM_AdpcmDecode)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundUnpack6)->DenseRange(1, 5)->ArgName("level")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundMixer)->UseManualTime()->Unit(benchmark::kMicrosecond);
