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
    EXPECT_EQ(d.samples.size(), 2u);
}

}  // namespace
