// The voice mixer against its ceiling, timed in every iteration (ratio_ref):
// one second of 32 kHz stereo output from 16 looping DSP-ADPCM voices
// (decoding, rate conversion, volume and mix, clamping), and a plain loop that
// only sums 16 PCM streams of the same length into the same clamped stereo
// output. The "x_realtime" counter is seconds of output made per second of
// the mixer's work (target: at least 200).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "adpcm_encoder.h"
#include "zu_benchcompare.h"
#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_voice.h"

namespace {

constexpr int kVoices = 16;
constexpr uint32_t kRate = 32000;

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

void BM_mix_16_adpcm_voices(benchmark::State& state)
{
    host::setClockVirtual(true);
    host::voiceReset();
    std::vector<std::vector<uint8_t>> images;
    for (int v = 0; v < kVoices; ++v) {
        const std::vector<int16_t> pcm = tone(110.0 * (v + 1), kRate / 2);
        images.push_back(adpcmEncode(pcm.data(), pcm.size(), kRate, true, 0));
    }
    for (int v = 0; v < kVoices; ++v) {
        host::AdpcmHeader h;
        host::adpcmReadHeader(images[v].data(), images[v].size(), &h);
        const int32_t voice = host::voiceAcquire();
        host::voiceSetData(voice, images[v].data() + host::kAdpcmHeaderSize,
                           static_cast<uint32_t>(images[v].size() - host::kAdpcmHeaderSize));
        host::VoiceAdpcm a;
        for (int i = 0; i < 16; ++i) a.coefficients[i] = h.coefficients[i];
        host::voiceSetAdpcm(voice, a);
        host::voiceSetAddresses(voice, {true, 0, h.loopStart, h.end, h.current});
        host::voiceSetLoopContext(voice, {h.loopPredictorScale, h.loopHistory1, h.loopHistory2});
        host::voiceSetMix(voice, host::kVoiceFullScale, host::kVoiceFullScale);
        host::voiceSetVolume(voice, 0x2000);
        host::voiceSetRatio(voice, 0x10000);
        host::voiceSetRunning(voice, true);
    }
    std::vector<std::vector<int16_t>> streams;
    for (int v = 0; v < kVoices; ++v) streams.push_back(tone(110.0 * (v + 1), kRate));
    std::vector<int32_t> acc(2 * kRate);
    std::vector<int16_t> out(2 * kRate);
    double mixing = 0;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            const double t0 = zu_bench_threadseconds();
            host::clockAdvance(1000);
            host::mixUpdate();
            mixing += zu_bench_threadseconds() - t0;
        },
        [&] { sumstreams(streams, acc, out); });
    host::mixEndFrame();
    benchmark::DoNotOptimize(host::mixLastFrame().peak);
    state.counters["x_realtime"] = mixing > 0 ? double(state.iterations() + 1) / mixing : 0;
    host::voiceReset();
}

}  // namespace

BENCHMARK(BM_mix_16_adpcm_voices)->UseManualTime()->Unit(benchmark::kMillisecond);
