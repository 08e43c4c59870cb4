#include <cmath>
#include <string>
#include <vector>

#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_system.h"
#include "host/host_voice.h"
#include "host/host_wav.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

// A voice over a golden sample image, as the driver sets it up.
class HostVoice : public ZuTest {
protected:
    std::vector<uint8_t> image;
    host::AdpcmHeader header;

    void load(const char* name)
    {
        image = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/" + name);
        ASSERT_TRUE(host::adpcmReadHeader(image.data(), image.size(), &header));
    }

    int32_t start(uint32_t ratio, bool looping = false, uint16_t volume = host::kVoiceFullScale, uint16_t format = 0)
    {
        const int32_t v = host::voiceAcquire();
        EXPECT_GE(v, 0);
        host::voiceSetData(v, image.data() + host::kAdpcmHeaderSize,
                           static_cast<uint32_t>(image.size() - host::kAdpcmHeaderSize));
        host::VoiceAdpcm a;
        for (int i = 0; i < 16; ++i) a.coefficients[i] = header.coefficients[i];
        a.history1 = header.history1;
        a.history2 = header.history2;
        host::voiceSetAdpcm(v, a);
        host::voiceSetAddresses(v, {looping, format, header.loopStart, header.end, header.current});
        host::voiceSetLoopContext(v, {header.loopPredictorScale, header.loopHistory1, header.loopHistory2});
        host::voiceSetMix(v, host::kVoiceFullScale, host::kVoiceFullScale);
        host::voiceSetVolume(v, volume);
        host::voiceSetRatio(v, ratio);
        host::voiceSetRunning(v, true);
        return v;
    }
};

// A one-shot voice of 16,000 samples ends when its position passes the last
// one: after 16,000 / ratio output frames at 32,000 a second.
TEST_F(HostVoice, OneShotEndsAtTheClockTimeOfItsRatio)
{
    load("sine440.dsp");
    const struct {
        uint32_t ratio;
        uint64_t endUs;
    } cases[] = {{0x10000, 500000}, {0x20000, 250000}, {0x8000, 1000000}, {0x18000, 333344}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        host::voiceReset();
        host::clockSetMs(0);
        const int32_t v = start(c.ratio);
        host::clockAdvanceTicks(c.endUs - 32);
        EXPECT_TRUE(host::voiceIsRunning(v));
        host::clockAdvanceTicks(32);
        EXPECT_FALSE(host::voiceIsRunning(v));
        EXPECT_TRUE(host::voiceInfo(v).acquired);
    }
}

TEST_F(HostVoice, LoopingVoiceWrapsToItsLoopStart)
{
    load("sweep.dsp");
    const int32_t v = start(0x10000, true);
    const host::VoiceInfo info = host::voiceInfo(v);
    EXPECT_EQ(info.loopStart, 1000u);
    EXPECT_EQ(info.end, header.sampleCount - 1);
    // 40,000 output frames: the first pass plays 5,512 samples, then the
    // loop of 4,512 samples turns.
    host::clockAdvance(1250);
    EXPECT_TRUE(host::voiceIsRunning(v));
    EXPECT_EQ(host::voiceInfo(v).position, 1000u + (40000u - 5512u) % 4512u);
    // The loop sounds like the first pass: the same samples come back.
    host::mixEndFrame();
    EXPECT_GT(host::mixLastFrame().peak, 10000);
}

TEST_F(HostVoice, HeaderAddressesAreClampedToTheCopy)
{
    load("sine440.dsp");
    const uint32_t last = host::adpcmSamplesIn(image.size() - host::kAdpcmHeaderSize) - 1;
    header.end = 0xFFFFFFF0u;
    header.current = 0x7FFFFFFFu;
    header.loopStart = 0xFFFFFFFFu;
    const int32_t v = start(0x10000, true);
    const host::VoiceInfo info = host::voiceInfo(v);
    EXPECT_EQ(info.end, last);
    EXPECT_EQ(info.loopStart, last);
    EXPECT_EQ(info.position, last);
    host::clockAdvance(100);  // plays its one-sample loop, inside the copy
    EXPECT_TRUE(host::voiceIsRunning(v));
    EXPECT_EQ(host::voiceInfo(v).position, last);

    // Data too short for a sample: the voice does not run.
    const int32_t w = host::voiceAcquire();
    host::voiceSetData(w, image.data() + host::kAdpcmHeaderSize, 1);
    host::voiceSetRunning(w, true);
    EXPECT_FALSE(host::voiceIsRunning(w));
}

TEST_F(HostVoice, AcquireFreeAndInjectedFailures)
{
    for (int32_t i = 0; i < host::kVoiceSlots; ++i) EXPECT_EQ(host::voiceAcquire(), i);
    EXPECT_EQ(host::voiceAcquire(), -1);
    host::voiceFree(5);
    EXPECT_EQ(host::voicesAcquired(), 15);
    host::voiceFailAcquire();
    EXPECT_EQ(host::voiceAcquire(), -1);
    EXPECT_EQ(host::voiceAcquire(), 5);
    host::voiceFree(5);
    host::voiceFailAcquire(true);
    EXPECT_EQ(host::voiceAcquire(), -1);
    EXPECT_EQ(host::voiceAcquire(), -1);
    host::voiceReset();
    EXPECT_EQ(host::voicesAcquired(), 0);
    EXPECT_EQ(host::voiceAcquire(), 0);
    // Voice numbers outside the slots are ignored.
    host::voiceFree(-1);
    host::voiceSetRunning(16, true);
    EXPECT_FALSE(host::voiceIsRunning(99));
    EXPECT_FALSE(host::voiceInfo(-3).acquired);
}

TEST_F(HostVoice, MixerSumsVoicesIntoTheMeter)
{
    load("sine440.dsp");
    // One voice at full scale: the sine's peak (16,384) and its RMS (peak / sqrt 2).
    start(0x10000);
    host::clockAdvance(100);
    host::mixEndFrame();
    host::MixMeter one = host::mixLastFrame();
    EXPECT_EQ(one.frames, 3200u);
    EXPECT_NEAR(one.peak, 16384, 200);
    EXPECT_NEAR(one.rms, 16384 / std::sqrt(2.0), 200);

    // Three more in step at a third of full scale: the sum is clamped to 16 bits.
    host::voiceReset();
    host::clockSetMs(0);
    start(0x10000);
    for (int i = 0; i < 3; ++i) start(0x10000, false, 0x2AAB);
    host::clockAdvance(100);
    host::mixEndFrame();
    EXPECT_GE(host::mixLastFrame().peak, 32767);

    // A voice whose format is not ADPCM keeps its timing in silence.
    host::voiceReset();
    host::clockSetMs(0);
    const int32_t v = start(0x10000, false, host::kVoiceFullScale, 0x0A);
    host::clockAdvance(100);
    host::mixEndFrame();
    EXPECT_EQ(host::mixLastFrame().peak, 0);
    EXPECT_TRUE(host::voiceIsRunning(v));
    host::clockAdvance(400);
    EXPECT_FALSE(host::voiceIsRunning(v));
}

TEST_F(HostVoice, LongClockJumpsAreSkippedNotRendered)
{
    load("sweep.dsp");
    const int32_t v = start(0x10000, true);
    host::clockAdvance(3600u * 1000u);  // an hour
    EXPECT_TRUE(host::voiceIsRunning(v));
    EXPECT_EQ(host::mixFrames(), 3600ull * host::kMixRate);
    host::mixEndFrame();
    EXPECT_EQ(host::mixLastFrame().frames, host::kMixMaxCatchUp);
    const host::VoiceInfo info = host::voiceInfo(v);
    EXPECT_GE(info.position, info.loopStart);
    EXPECT_LE(info.position, info.end);
}

// Two voices mixed into the WAV file the configuration names.
TEST_F(HostVoice, WavOutputOfTwoVoices)
{
    host::Config c = host::config();
    c.wavPath = "out/mix.wav";
    host::setConfig(c);
    load("sine440.dsp");
    start(0x10000, false, 0x4000);
    const std::vector<uint8_t> first = std::move(image);  // the first voice's copy stays alive
    load("tone16k.dsp");
    start(0x8000, false, 0x4000);
    host::clockAdvance(250);
    host::mixUpdate();
    host::audioQuit();  // closes the file
    const std::vector<uint8_t> bytes = zu_test_readhostfile(zu_test_tmpdir() / "work" / "out" / "mix.wav");
    host::WavData wav;
    std::string error;
    ASSERT_TRUE(host::wavDecode(bytes.data(), bytes.size(), &wav, &error)) << error;
    EXPECT_EQ(wav.rate, 32000u);
    EXPECT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), 2u * 8000u);
    int32_t peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int32_t(s)));
    EXPECT_GT(peak, 9000);
    EXPECT_LE(peak, 8192 + 6000 + 200);
    EXPECT_EQ(wav.samples[100], wav.samples[101]);  // both voices in the centre
}

TEST_F(HostVoice, WavReaderRefusesMalformedFiles)
{
    const std::vector<int16_t> pcm = {1, -2, 3, -4};
    const std::vector<uint8_t> good = host::wavEncode(8000, 2, pcm.data(), 2);
    host::WavData d;
    ASSERT_TRUE(host::wavDecode(good.data(), good.size(), &d));
    EXPECT_EQ(d.samples, pcm);
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        bool ok;
    } cases[] = {
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), false},
        {"float samples", with(20, {3, 0}), false},
        {"three channels", with(22, {3, 0}), false},
        {"24-bit samples", with(34, {24, 0}), false},
        {"rate 0", with(24, {0, 0, 0, 0}), false},
        {"format chunk longer than the file", with(16, {0xFF, 0xFF, 0, 0}), false},
        {"data cut short keeps whole frames", std::vector<uint8_t>(good.begin(), good.end() - 3), true},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(host::wavDecode(c.file.data(), c.file.size(), &d, &why), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
    // The file cut short inside its samples: the whole frames there, and the
    // frames its data chunk declares (the encoder's warning says both).
    EXPECT_EQ(d.samples.size(), 2u);
    EXPECT_EQ(d.declaredFrames, 2u);
}

}  // namespace

namespace {

// A voice of random frames for the mixer against the plain model below.
struct RandomVoice {
    std::vector<uint8_t> data;
    int16_t coefficients[16];
    uint32_t loopStart, end, current, ratio;
    uint16_t volume, left, right;
    int16_t history1, history2, loopHistory1, loopHistory2;
    bool looping;
};

uint32_t voice_draw(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Random frames (scales up to 15 and coefficients of any size: predictions
// that leave the 16-bit range), a partial last frame, loop points, history,
// volume, panning and a rate ratio from a tenth to four (addresses in
// nibbles, the end inside the data).
RandomVoice voice_random(uint32_t seed)
{
    uint32_t x = seed * 2654435761u + 99;
    RandomVoice v{};
    const size_t bytes = 16 + voice_draw(x) % 600;
    v.data.resize(bytes);
    for (uint8_t& b : v.data) b = uint8_t(voice_draw(x));
    for (int16_t& c : v.coefficients) c = int16_t(voice_draw(x));
    const uint32_t samples = host::adpcmSamplesIn(bytes);
    auto nibbleOf = [](uint32_t s) { return host::adpcmSampleToNibble(s); };
    const uint32_t end = samples - 1 - voice_draw(x) % 5;
    v.end = nibbleOf(end);
    v.loopStart = nibbleOf(voice_draw(x) % (end + 1));
    v.current = nibbleOf(voice_draw(x) % (end + 1));
    v.ratio = 0x1999 + voice_draw(x) % (0x40000 - 0x1999);
    if (seed % 5 == 0) v.ratio = 0x10000;
    v.volume = uint16_t(voice_draw(x));
    v.left = uint16_t(voice_draw(x) % 0x8001);
    v.right = uint16_t(voice_draw(x) % 0x8001);
    v.history1 = int16_t(voice_draw(x));
    v.history2 = int16_t(voice_draw(x));
    v.loopHistory1 = int16_t(voice_draw(x));
    v.loopHistory2 = int16_t(voice_draw(x));
    v.looping = seed % 4 != 3;
    return v;
}

// The mixer's work written plainly: every voice's samples decoded in order up
// to its position, the position stepped by the ratio (looping or stopping past
// the end), the sample scaled into 32-bit sums, the sums clamped.
std::vector<int16_t> voice_plainmix(const std::vector<RandomVoice>& voices, uint32_t frames)
{
    std::vector<int32_t> acc(2 * size_t(frames));
    for (const RandomVoice& v : voices) {
        const uint32_t end = host::adpcmNibbleToSample(v.end), loop = host::adpcmNibbleToSample(v.loopStart);
        uint32_t position = host::adpcmNibbleToSample(v.current), fraction = 0, next = position;
        int32_t h1 = v.history1, h2 = v.history2;
        const int64_t gl = (int64_t(v.volume) * v.left) >> 15, gr = (int64_t(v.volume) * v.right) >> 15;
        for (uint32_t k = 0; k < frames; ++k) {
            for (; next <= position; ++next) {
                const uint8_t* f = v.data.data() + (next / 14) * 8;
                const int32_t i = int32_t(next % 14), predictor = (f[0] >> 4) & 7, scale = f[0] & 15;
                int32_t nibble = (i & 1) ? (f[1 + i / 2] & 15) : (f[1 + i / 2] >> 4);
                if (nibble >= 8) nibble -= 16;
                int64_t s = ((int64_t(nibble) << scale) * 2048 + int64_t(v.coefficients[2 * predictor]) * h1 +
                             int64_t(v.coefficients[2 * predictor + 1]) * h2 + 1024) >> 11;
                s = s > 32767 ? 32767 : s < -32768 ? -32768 : s;
                h2 = h1;
                h1 = int32_t(s);
            }
            acc[2 * k] += int32_t((int64_t(h1) * gl) >> 15);
            acc[2 * k + 1] += int32_t((int64_t(h1) * gr) >> 15);
            const uint32_t sum = fraction + v.ratio;
            fraction = sum & 0xFFFF;
            position += sum >> 16;
            if (position > end) {
                if (!v.looping) break;
                position = loop + (position - end - 1) % (end - loop + 1);
                next = loop;
                h1 = v.loopHistory1;
                h2 = v.loopHistory2;
            }
        }
    }
    std::vector<int16_t> out(acc.size());
    for (size_t i = 0; i < acc.size(); ++i) out[i] = int16_t(acc[i] > 32767 ? 32767 : acc[i] < -32768 ? -32768 : acc[i]);
    return out;
}

}  // namespace

// The mixer keeps its decoded frame and play position in its own way; what
// it writes is the plain model's output, for voices of random frames, rates,
// loops, volumes and panning, one to sixteen at a time.
TEST_F(HostVoice, MixerOutputMatchesThePlainModel)
{
    host::Config c = host::config();
    c.wavPath = "out/random.wav";
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        std::vector<RandomVoice> voices;
        const uint32_t count = seed == 6 ? host::kVoiceSlots : 1 + seed * 3 % 12;
        for (uint32_t k = 0; k < count; ++k) voices.push_back(voice_random(seed * 100 + k));
        host::setConfig(c);
        host::clockSetMs(0);
        host::voiceReset();
        for (const RandomVoice& r : voices) {
            const int32_t v = host::voiceAcquire();
            ASSERT_GE(v, 0);
            host::voiceSetData(v, r.data.data(), uint32_t(r.data.size()));
            host::VoiceAdpcm a;
            for (int i = 0; i < 16; ++i) a.coefficients[i] = r.coefficients[i];
            a.history1 = r.history1;
            a.history2 = r.history2;
            host::voiceSetAdpcm(v, a);
            host::voiceSetAddresses(v, {r.looping, 0, r.loopStart, r.end, r.current});
            host::voiceSetLoopContext(v, {0, r.loopHistory1, r.loopHistory2});
            host::voiceSetMix(v, r.left, r.right);
            host::voiceSetVolume(v, r.volume);
            host::voiceSetRatio(v, r.ratio);
            host::voiceSetRunning(v, true);
        }
        // 250 ms: 8,000 frames, in steps of several chunks and of parts of one.
        for (uint32_t ms : {3u, 40u, 7u, 100u, 100u}) host::clockAdvance(ms);
        host::mixFinish();
        const std::vector<uint8_t> bytes = zu_test_readhostfile(zu_test_tmpdir() / "work" / "out" / "random.wav");
        host::WavData wav;
        ASSERT_TRUE(host::wavDecode(bytes.data(), bytes.size(), &wav));
        EXPECT_EQ(wav.samples, voice_plainmix(voices, 8000));
    }
}

// A voice started in one call is the voice the step-by-step calls make: the
// same state and the same written mix, for random voices started at several
// times, some with addresses past their data, a silent format, no data, a
// ratio above the limit or left stopped.
TEST_F(HostVoice, OneCallStartAsTheStepByStepCalls)
{
    host::Config c = host::config();
    c.wavPath = "out/start.wav";
    struct Run {
        std::vector<host::VoiceInfo> infos;
        std::vector<uint8_t> wav;
    };
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        std::vector<RandomVoice> voices;
        std::vector<host::VoiceStart> starts;
        uint32_t x = seed * 7919u + 3;
        for (uint32_t k = 0; k < 4 + seed % 9; ++k) {
            voices.push_back(voice_random(seed * 1000 + k));
            const RandomVoice& r = voices.back();
            host::VoiceStart s;
            s.data = voice_draw(x) % 9 == 0 ? nullptr : r.data.data();
            s.length = uint32_t(r.data.size());
            for (int i = 0; i < 16; ++i) s.adpcm.coefficients[i] = r.coefficients[i];
            s.adpcm.gain = uint16_t(voice_draw(x));
            s.adpcm.predictorScale = uint16_t(voice_draw(x));
            s.adpcm.history1 = r.history1;
            s.adpcm.history2 = r.history2;
            s.addresses = {r.looping, uint16_t(voice_draw(x) % 7 == 0 ? 1 : 0), r.loopStart, r.end, r.current};
            if (voice_draw(x) % 5 == 0) s.addresses.end = voice_draw(x);
            if (voice_draw(x) % 5 == 0) s.addresses.current = voice_draw(x);
            s.loop = {uint16_t(voice_draw(x)), r.loopHistory1, r.loopHistory2};
            s.mixLeft = r.left;
            s.mixRight = r.right;
            s.volume = r.volume;
            s.ratio = voice_draw(x) % 6 == 0 ? host::kVoiceMaxRatio + voice_draw(x) % 1000 : r.ratio;
            s.running = voice_draw(x) % 8 != 0;
            starts.push_back(s);
        }
        auto run = [&](bool oneCall) {
            host::setConfig(c);
            host::clockSetMs(0);
            host::voiceReset();
            Run out;
            for (const host::VoiceStart& s : starts) {
                const int32_t v = host::voiceAcquire();
                EXPECT_GE(v, 0);
                if (oneCall) {
                    host::voiceStart(v, s);
                } else {
                    host::voiceSetData(v, s.data, s.length);
                    host::voiceSetAdpcm(v, s.adpcm);
                    host::voiceSetAddresses(v, s.addresses);
                    host::voiceSetLoopContext(v, s.loop);
                    host::voiceSetMix(v, s.mixLeft, s.mixRight);
                    host::voiceSetVolume(v, s.volume);
                    host::voiceSetRatio(v, s.ratio);
                    host::voiceSetRunning(v, s.running);
                }
                host::clockAdvance(1 + uint32_t(v) * 3);
            }
            for (int32_t v = 0; v < host::kVoiceSlots; ++v) out.infos.push_back(host::voiceInfo(v));
            host::clockAdvance(150);
            host::mixFinish();
            out.wav = zu_test_readhostfile(zu_test_tmpdir() / "work" / "out" / "start.wav");
            return out;
        };
        const Run plain = run(false), fast = run(true);
        ASSERT_EQ(plain.infos.size(), fast.infos.size());
        for (size_t v = 0; v < plain.infos.size(); ++v) {
            SCOPED_TRACE(v);
            const host::VoiceInfo &a = plain.infos[v], &b = fast.infos[v];
            EXPECT_EQ(a.acquired, b.acquired);
            EXPECT_EQ(a.running, b.running);
            EXPECT_EQ(a.looping, b.looping);
            EXPECT_EQ(a.format, b.format);
            EXPECT_EQ(a.ratio, b.ratio);
            EXPECT_EQ(a.volume, b.volume);
            EXPECT_EQ(a.mixLeft, b.mixLeft);
            EXPECT_EQ(a.mixRight, b.mixRight);
            EXPECT_EQ(a.dataLength, b.dataLength);
            EXPECT_EQ(a.loopStart, b.loopStart);
            EXPECT_EQ(a.end, b.end);
            EXPECT_EQ(a.position, b.position);
        }
        EXPECT_FALSE(plain.wav.empty());
        EXPECT_EQ(plain.wav, fast.wav);
    }
}
