// The host's voice mixer, timed in every iteration beside the plain loop of
// the same work (ratio_ref): one second of 32 kHz stereo output from 16
// looping DSP-ADPCM voices, as many as the mixer has slots.
//
// The plain loop does what the mixer does, voice by voice over the whole
// second: it decodes each voice's samples in order up to its play position
// (frame header, nibbles, the prediction of host_adpcm.h), steps the 16.16
// position by the voice's rate ratio (a looping voice going on at its loop
// start, decoding again from there with the loop's history), adds the sample
// at the position scaled by the voice's volume and mix into 32-bit left and
// right sums, and clamps the sums into the 16-bit output. Before timing the
// mixer's first second, written to a WAV file in a scratch work root, is
// checked equal to the plain loop's (else the run aborts).
//
// BM_mix_16_adpcm_voices: every voice at the output rate (ratio 1.0), at
//   one volume, in the centre. Beside the plain loop (ratio_ref; the aim: at
//   most 1.2) and beside the mixer's ceiling (ratio_ceiling, timed apart in
//   the same iterations): a loop that only sums 16 PCM streams of the same
//   length into the same clamped stereo output, no decoding and no rates.
//   The "x_realtime" counter is seconds of output made per second of the
//   mixer's work (target: at least 200).
// BM_mix_16_resampled_voices: the voices at 16 rate ratios from 0.45 to
//   1.95, each at its own volume and panning; beside the plain loop
//   (ratio_ref; the aim: at most 1.2).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adpcm_encoder.h"
#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_voice.h"
#include "host/host_wav.h"
#include "zu_benchcompare.h"

namespace {

constexpr int kVoices = host::kVoiceSlots;
constexpr uint32_t kRate = host::kMixRate;

std::vector<int16_t> tone(double frequency, size_t n)
{
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i)
        pcm[i] = static_cast<int16_t>(std::lround(6000.0 * std::sin(2.0 * 3.14159265358979 * frequency * double(i) / kRate)));
    return pcm;
}

// The ceiling: 16 PCM streams summed into the clamped stereo output.
void sumstreams(const std::vector<std::vector<int16_t>>& streams, std::vector<int32_t>& acc, std::vector<int16_t>& out)
{
    std::fill(acc.begin(), acc.end(), 0);
    for (const auto& s : streams) {
        for (uint32_t i = 0; i < kRate; ++i) {
            const int32_t x = (int32_t(s[i]) * 0x2000) >> 15;
            acc[2 * i] += x;
            acc[2 * i + 1] += x;
        }
    }
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(acc[i] > 32767 ? 32767 : acc[i] < -32768 ? -32768 : acc[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// One voice as both sides play it.
struct VoiceSetup {
    std::vector<uint8_t> image;
    host::AdpcmHeader header;
    uint32_t ratio = 0x10000;
    uint16_t volume = 0x2000, left = host::kVoiceFullScale, right = host::kVoiceFullScale;
    const uint8_t* data() const { return image.data() + host::kAdpcmHeaderSize; }
};

std::vector<VoiceSetup> makevoices(bool resampled)
{
    std::vector<VoiceSetup> voices(kVoices);
    for (int v = 0; v < kVoices; ++v) {
        VoiceSetup& s = voices[size_t(v)];
        const std::vector<int16_t> pcm = tone(110.0 * (v + 1), kRate / 2);
        s.image = adpcmEncode(pcm.data(), pcm.size(), kRate, true, 0);
        host::adpcmReadHeader(s.image.data(), s.image.size(), &s.header);
        if (resampled) {
            s.ratio = 0x10000 * 45 / 100 + uint32_t(v) * 0x10000 / 10;
            s.volume = uint16_t(0x1000 + v * 0x180);
            s.left = uint16_t(host::kVoiceFullScale - v * 0x700);
            s.right = uint16_t(0x1000 + v * 0x700);
        }
    }
    return voices;
}

void startvoices(const std::vector<VoiceSetup>& voices)
{
    for (const VoiceSetup& s : voices) {
        const host::AdpcmHeader& h = s.header;
        const int32_t voice = host::voiceAcquire();
        host::voiceSetData(voice, s.data(), static_cast<uint32_t>(s.image.size() - host::kAdpcmHeaderSize));
        host::VoiceAdpcm a;
        for (int i = 0; i < 16; ++i) a.coefficients[i] = h.coefficients[i];
        a.history1 = h.history1;
        a.history2 = h.history2;
        host::voiceSetAdpcm(voice, a);
        host::voiceSetAddresses(voice, {true, 0, h.loopStart, h.end, h.current});
        host::voiceSetLoopContext(voice, {h.loopPredictorScale, h.loopHistory1, h.loopHistory2});
        host::voiceSetMix(voice, s.left, s.right);
        host::voiceSetVolume(voice, s.volume);
        host::voiceSetRatio(voice, s.ratio);
        host::voiceSetRunning(voice, true);
    }
}

// The plain loop: `frames` frames of every voice from its start.
void plainmix(const std::vector<VoiceSetup>& voices, uint32_t frames, std::vector<int32_t>& acc, std::vector<int16_t>& out)
{
    std::fill(acc.begin(), acc.end(), 0);
    for (const VoiceSetup& s : voices) {
        const host::AdpcmHeader& h = s.header;
        const uint8_t* data = s.data();
        const uint32_t end = host::adpcmNibbleToSample(h.end);
        const uint32_t loop = host::adpcmNibbleToSample(h.loopStart);
        uint32_t position = host::adpcmNibbleToSample(h.current), fraction = 0;
        // The decoder: the next sample to decode, the last one decoded and the
        // two before the next.
        uint32_t next = position;
        int32_t h1 = h.history1, h2 = h.history2;
        const int64_t gl = (int64_t(s.volume) * s.left) >> 15, gr = (int64_t(s.volume) * s.right) >> 15;
        for (uint32_t k = 0; k < frames; ++k) {
            while (next <= position) {
                const uint8_t* frame = data + (next / 14) * 8;
                const int32_t i = int32_t(next % 14);
                const int32_t predictor = (frame[0] >> 4) & 7, scale = frame[0] & 15;
                const uint8_t byte = frame[1 + i / 2];
                int32_t nibble = (i & 1) ? (byte & 15) : (byte >> 4);
                if (nibble >= 8) nibble -= 16;
                const int64_t v = ((int64_t(nibble) << scale) * 2048 + int64_t(h.coefficients[2 * predictor]) * h1 +
                                   int64_t(h.coefficients[2 * predictor + 1]) * h2 + 1024) >>
                                  11;
                h2 = h1;
                h1 = int32_t(std::clamp<int64_t>(v, -32768, 32767));
                ++next;
            }
            const int64_t x = h1;
            acc[2 * k] += int32_t((x * gl) >> 15);
            acc[2 * k + 1] += int32_t((x * gr) >> 15);
            const uint32_t f = fraction + s.ratio;
            fraction = f & 0xFFFF;
            position += f >> 16;
            if (position > end) {
                position = loop + (position - end - 1) % (end - loop + 1);
                next = loop;
                h1 = h.loopHistory1;
                h2 = h.loopHistory2;
            }
        }
    }
    for (size_t i = 0; i < 2 * size_t(frames); ++i) out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// The mixer's first second of the voices, through a WAV file in a scratch
// work root; empty when it cannot be written or read.
std::vector<int16_t> mixerfirstsecond(const std::vector<VoiceSetup>& voices)
{
    char folder[] = "/tmp/bench_mix_XXXXXX";
    if (!mkdtemp(folder)) return {};
    const host::Config before = host::config();
    host::Config c = before;
    c.virtualClock = true;
    c.quiet = true;
    c.workRoot = folder;
    c.wavPath = "mix.wav";
    host::setConfig(c);
    host::voiceReset();
    startvoices(voices);
    host::clockAdvance(1000);
    host::mixUpdate();
    host::mixFinish();
    host::voiceReset();
    c.wavPath.clear();
    host::setConfig(c);
    const std::filesystem::path file = std::filesystem::path(folder) / "mix.wav";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    host::WavData wav;
    if (!host::wavDecode(bytes.data(), bytes.size(), &wav)) return {};
    return wav.samples;
}

void mixbench(benchmark::State& state, bool resampled, bool ceiling)
{
    const std::vector<VoiceSetup> voices = makevoices(resampled);
    std::vector<int32_t> acc(2 * kRate);
    std::vector<int16_t> out(2 * kRate);
    plainmix(voices, kRate, acc, out);
    if (mixerfirstsecond(voices) != out) {
        std::fprintf(stderr, "bench_mix: the mixer's first second differs from the plain loop's\n");
        std::abort();
    }
    host::Config c = host::config();
    c.virtualClock = true;
    host::setConfig(c);
    host::voiceReset();
    startvoices(voices);
    std::vector<std::vector<int16_t>> streams;
    for (int v = 0; v < kVoices; ++v) streams.push_back(tone(110.0 * (v + 1), kRate));
    std::vector<int32_t> sumacc(2 * kRate);
    std::vector<int16_t> sumout(2 * kRate);
    double mixing = 0, ceilingtime = 0;
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    zu_bench_compare_prepared(
        state, "ratio_ref",
        [&] {
            // The ceiling, timed apart (its time counts in neither side).
            if (!ceiling) return;
            const double t0 = zu_bench_threadseconds();
            sumstreams(streams, sumacc, sumout);
            ceilingtime += std::max(zu_bench_threadseconds() - t0 - cost, 1e-9);
        },
        [&] {
            const double t0 = zu_bench_threadseconds();
            host::clockAdvance(1000);
            host::mixUpdate();
            mixing += std::max(zu_bench_threadseconds() - t0 - cost, 1e-9);
        },
        [&] { plainmix(voices, kRate, acc, out); });
    host::mixEndFrame();
    benchmark::DoNotOptimize(host::mixLastFrame().peak);
    // The warm-up runs count too: one more than the iterations on every side.
    state.counters["x_realtime"] = mixing > 0 ? double(state.iterations() + 1) / mixing : 0;
    if (ceiling) state.counters["ratio_ceiling"] = ceilingtime > 0 ? mixing / ceilingtime : 0;
    host::voiceReset();
}

void BM_mix_16_adpcm_voices(benchmark::State& state) { mixbench(state, false, true); }
void BM_mix_16_resampled_voices(benchmark::State& state) { mixbench(state, true, false); }

}  // namespace

BENCHMARK(BM_mix_16_adpcm_voices)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mix_16_resampled_voices)->UseManualTime()->Unit(benchmark::kMillisecond);
