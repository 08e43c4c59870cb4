#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_system.h"
#include "host/host_voice.h"
#include "host/host_wav.h"
#include "ktx3_wii.h"
#include "zu_driver.h"
#include "zu_driversound.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

// A level-0 sample holding a copy of the bytes (a trailing odd byte padded
// with a zero), as the sound module hands samples to the driver.
zu_tsound* sample(int32_t frequency, const void* data, int32_t size)
{
    zu_tsound* s = zu_sound_create("", frequency, 0, (size + 1) / 2);
    if (s && size > 0) std::memcpy(zu_sound_getbuffer(s), data, size_t(size));
    return s;
}

// Stops the driver (its halt caught), which closes the mix file it was
// writing, and decodes the file from the work folder; false when it cannot.
bool stopAndReadMix(const char* name, host::WavData* wav)
{
    try {
        zu_driver_stop(nullptr);
    } catch (const host::HaltError&) {
    }
    const std::vector<uint8_t> bytes = zu_test_readhostfile(zu_test_tmpdir() / "work" / name);
    return host::wavDecode(bytes.data(), bytes.size(), wav);
}

// The sine sample: 16,000 samples (0.5 s at 32,000 Hz).
class Voices : public ZuTest {
protected:
    std::vector<uint8_t> image;
    zu_tsound* sine = nullptr;

    void SetUp() override
    {
        ZuTest::SetUp();
        zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_EQ(zu_driver_soundinit(), 0);
        image = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
        sine = sample(32000, image.data(), static_cast<int32_t>(image.size()));
    }
    void TearDown() override
    {
        zu_driver_soundreset();
        zu_sound_free(sine);
        ZuTest::TearDown();
    }
    static bool printed(const std::string& line)
    {
        for (const auto& l : host::debugLines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Voices, SixteenLoopingVoicesThenNoMore)
{
    EXPECT_EQ(zu_driver_soundinit(), -1);
    EXPECT_EQ(zu_driver_issoundenabled(), 1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_driver_soundplay(sine, 100, 256, 0, 4), i);
    EXPECT_EQ(zu_driver_soundplay(sine, 7, 256, 0, 0), -1);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(zu_driver_soundgetstate(i), 1);
        EXPECT_EQ(zu_driver_soundgetvolume(i), 100);
    }
    EXPECT_EQ(host::voicesAcquired(), 16);
    zu_driver_soundreset();
    EXPECT_EQ(zu_driver_issoundenabled(), 0);
    EXPECT_EQ(host::voicesAcquired(), 0);
    EXPECT_EQ(zu_driver_soundgetstate(0), 0);
}

TEST_F(Voices, OneShotVoicesAreStolenKeptOnesNever)
{
    // Sixteen one-shot voices: the play answers -1 although the sound plays.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_driver_soundplay(sine, 10 + i, 256, 0, 0), -1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_driver_soundgetstate(i), 1);
    // A seventeenth takes the first one's record.
    EXPECT_EQ(zu_driver_soundplay(sine, 99, 256, 0, 0), -1);
    EXPECT_EQ(zu_driver_soundgetvolume(0), 99);
    EXPECT_EQ(zu_driver_soundgetvolume(1), 11);

    // Kept (2) and no-steal (8) voices are never taken.
    const int32_t guarded[] = {2, 8, 2 | 8};
    for (int32_t flags : guarded) {
        SCOPED_TRACE(flags);
        zu_driver_soundreset();
        zu_driver_soundinit();
        for (int32_t i = 0; i < 16; ++i) zu_driver_soundplay(sine, 10 + i, 256, 0, flags);
        EXPECT_EQ(zu_driver_soundplay(sine, 99, 256, 0, 0), -1);
        for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_driver_soundgetvolume(i), 10 + i);
    }

    // No host voice: no record stays in use.
    zu_driver_soundreset();
    zu_driver_soundinit();
    host::voiceFailAcquire();
    EXPECT_EQ(zu_driver_soundplay(sine, 50, 256, 0, 2), -1);
    EXPECT_EQ(zu_driver_soundgetvolume(0), 0);
    EXPECT_EQ(zu_driver_soundplay(sine, 50, 256, 0, 2), 0);
}

TEST_F(Voices, ValuesAreClampedAndMonoCentres)
{
    ASSERT_EQ(zu_driver_soundplay(sine, 300, -5, -400, 2), 0);
    EXPECT_EQ(zu_driver_soundgetvolume(0), 255);
    EXPECT_EQ(zu_driver_soundgetpitch(0), 0);
    EXPECT_EQ(zu_driver_soundgetpanning(0), -255);
    EXPECT_EQ(host::voiceInfo(0).volume, 255 * 128);
    EXPECT_EQ(host::voiceInfo(0).mixLeft, host::kVoiceFullScale);
    EXPECT_EQ(host::voiceInfo(0).mixRight, host::kVoiceFullScale);

    host::settingsSetSoundMode(host::SoundMode::kMono);
    ASSERT_EQ(zu_driver_soundplay(sine, 10, 256, 200, 2), 1);
    EXPECT_EQ(zu_driver_soundgetpanning(1), 0);
    zu_driver_soundupdate(0, 10, 256, -100);
    EXPECT_EQ(zu_driver_soundgetpanning(0), 0);
}

TEST_F(Voices, RateRatios)
{
    const struct {
        int32_t pitch, frequency;
        uint32_t ratio;
    } cases[] = {
        {256, 32000, 0x10000}, {512, 32000, 0x20000}, {256, 16000, 0x8000},
        {512, 44100, 180633},  // 88,200 Hz: 2.75625
        {8192, INT32_MAX, 0xFFFFFFFFu},  // the product never overflows
        {256, -44100, 0}, {0, 32000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zu_cppdriver::soundratio(c.pitch, c.frequency), c.ratio) << c.pitch << " " << c.frequency;
    // The host voice runs at no more than its largest ratio.
    zu_tsound* fast = sample(INT32_MAX, image.data(), static_cast<int32_t>(image.size()));
    ASSERT_EQ(zu_driver_soundplay(fast, 255, 8192, 0, 2), 0);
    EXPECT_EQ(host::voiceInfo(0).ratio, host::kVoiceMaxRatio);
    zu_driver_soundreset();
    zu_sound_free(fast);
}

// The sine (0.5 s at its own rate) ends at the clock time its pitch gives.
TEST_F(Voices, EndsAtTheExpectedClockTime)
{
    const struct {
        int32_t pitch;
        uint32_t endMs;
    } cases[] = {{256, 500}, {512, 250}, {128, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        const int32_t v = zu_driver_soundplay(sine, 255, c.pitch, 0, 2);
        ASSERT_GE(v, 0);
        host::clockAdvance(c.endMs - 1);
        EXPECT_EQ(zu_driver_soundgetstate(v), 1);
        host::clockAdvance(1);
        EXPECT_EQ(zu_driver_soundgetstate(v), 0);
        zu_driver_soundstop(v);
        EXPECT_EQ(zu_driver_soundgetvolume(v), 0);
    }
    // An update of pitch takes effect from its time on.
    const int32_t v = zu_driver_soundplay(sine, 255, 256, 0, 2);
    host::clockAdvance(250);
    zu_driver_soundupdate(v, 200, 512, 0);
    EXPECT_EQ(host::voiceInfo(v).ratio, 0x20000u);
    EXPECT_EQ(host::voiceInfo(v).volume, 200 * 128);
    host::clockAdvance(124);
    EXPECT_EQ(zu_driver_soundgetstate(v), 1);
    host::clockAdvance(1);
    EXPECT_EQ(zu_driver_soundgetstate(v), 0);
}

TEST_F(Voices, PauseAndResumeLeaveThePauseOut)
{
    const int32_t v = zu_driver_soundplay(sine, 255, 256, 0, 2);
    host::clockAdvance(100);
    EXPECT_EQ(zu_driver_soundgetpos(v), 100 * 64);  // 32,000 Hz: 64 units a millisecond
    zu_driver_soundpause(v);
    EXPECT_EQ(zu_driver_soundgetstate(v), 2);
    host::clockAdvance(5000);
    EXPECT_EQ(zu_driver_soundgetpos(v), 100 * 64);  // stands still while paused
    zu_driver_soundresume(v);
    EXPECT_EQ(zu_driver_soundgetstate(v), 1);
    host::clockAdvance(100);
    EXPECT_EQ(zu_driver_soundgetpos(v), 200 * 64);
    // The host voice paused too: the end comes 0.5 s of play after the start.
    host::clockAdvance(299);
    EXPECT_EQ(zu_driver_soundgetstate(v), 1);
    host::clockAdvance(1);
    EXPECT_EQ(zu_driver_soundgetstate(v), 0);

    // Pausing a one-shot voice ends it; pause-all pauses every kept voice.
    zu_driver_soundplay(sine, 255, 256, 0, 0);
    const int32_t kept = zu_driver_soundplay(sine, 255, 256, 0, 4);
    zu_sound_pauseall();
    EXPECT_EQ(zu_driver_soundgetstate(1), 0);
    EXPECT_EQ(zu_driver_soundgetvolume(1), 0);
    EXPECT_EQ(zu_sound_getstate(kept), 2);
    zu_sound_resume(kept);
    EXPECT_EQ(zu_sound_getstate(kept), 1);
}

TEST_F(Voices, PerFrameReleaseFreesFinishedOneShotsOnly)
{
    zu_driver_soundplay(sine, 255, 256, 0, 0);       // voice 0, one-shot
    const int32_t kept = zu_driver_soundplay(sine, 255, 256, 0, 2);  // voice 1
    zu_driver_soundplay(sine, 255, 128, 0, 0);       // voice 2, one-shot, still playing
    host::clockAdvance(600);
    zu_driver_soundmixer();
    EXPECT_EQ(zu_driver_soundgetvolume(0), 0);
    EXPECT_EQ(zu_driver_soundgetvolume(kept), 255);
    EXPECT_EQ(zu_driver_soundgetstate(kept), 0);
    EXPECT_EQ(zu_driver_soundgetvolume(2), 255);
    EXPECT_EQ(host::voicesAcquired(), 2);
    // An update of a finished one-shot releases it too.
    host::clockAdvance(500);
    zu_driver_soundupdate(2, 1, 1, 1);
    EXPECT_EQ(zu_driver_soundgetvolume(2), 0);
    // The frame's meter saw the sine.
    EXPECT_GT(host::mixLastFrame().peak, 16000);
}

TEST_F(Voices, LoopingPositionWrapsAtSixteenUnitsPerByte)
{
    zu_tsound* s = sample(44100, image.data(), static_cast<int32_t>(image.size()));
    const int32_t v = zu_driver_soundplay(s, 255, 256, 0, 4);
    host::clockAdvance(1000);
    EXPECT_EQ(zu_driver_soundgetpos(v), 88000 % (int32_t(image.size()) * 16));
    EXPECT_EQ(zu_driver_soundgetstate(v), 1);
    zu_driver_soundreset();
    zu_sound_free(s);
}

TEST_F(Voices, FreeVoicesAndBadNumbersAnswerZero)
{
    for (int32_t v : {0, 15, 16, 99, -1, INT32_MIN}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(zu_driver_soundgetstate(v), 0);
        EXPECT_EQ(zu_driver_soundgetpos(v), 0);
        EXPECT_EQ(zu_driver_soundgetvolume(v), 0);
        EXPECT_EQ(zu_driver_soundgetpitch(v), 0);
        EXPECT_EQ(zu_driver_soundgetpanning(v), 0);
        zu_driver_soundstop(v);
        zu_driver_soundpause(v);
        zu_driver_soundresume(v);
        zu_driver_soundupdate(v, 1, 1, 1);
    }
    zu_driver_soundreset();
    EXPECT_EQ(zu_driver_soundplay(sine, 1, 256, 0, 2), -1);  // not initialised
    EXPECT_EQ(zu_driver_soundplay(nullptr, 1, 256, 0, 2), -1);
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(nullptr, 32000, 0, 4096, 255, 0), -1);
}

TEST_F(Voices, SamplesThatAreNotAdpcm)
{
    // A format other than ADPCM is reported and plays silence for its time.
    std::vector<uint8_t> pcm = image;
    pcm[15] = 0x0A;
    zu_tsound* s = sample(32000, pcm.data(), static_cast<int32_t>(pcm.size()));
    const int32_t v = zu_driver_soundplay(s, 255, 256, 0, 2);
    EXPECT_TRUE(printed("Sound error detected!"));
    host::clockAdvance(100);
    EXPECT_EQ(zu_driver_soundgetstate(v), 1);
    zu_driver_soundmixer();
    EXPECT_EQ(host::mixLastFrame().peak, 0);
    zu_driver_soundreset();
    zu_sound_free(s);

    // Shorter than a header: no voice at all.
    zu_driver_soundinit();
    host::debugClear();
    zu_tsound* tiny = sample(32000, image.data(), 94);  // whole samples: 47
    EXPECT_EQ(zu_driver_soundplay(tiny, 255, 256, 0, 2), -1);
    EXPECT_TRUE(printed("Sound error detected!"));
    EXPECT_EQ(host::voicesAcquired(), 0);
    zu_sound_free(tiny);
}

// Two voices through the driver into the WAV file; the driver's stop closes it.
TEST_F(Voices, TwoVoiceMixWrittenAsWav)
{
    zu_driver_soundreset();
    host::Config c = host::config();
    c.wavPath = "mix.wav";
    host::setConfig(c);
    host::setHaltThrows(true);
    zu_driver_soundinit();
    zu_driver_soundplay(sine, 128, 256, 0, 2);
    zu_driver_soundplay(sine, 128, 512, 0, 2);
    for (int frame = 0; frame < 10; ++frame) {
        host::clockAdvance(20);
        zu_driver_soundmixer();
    }
    zu_driver_soundreset();
    host::WavData wav;
    ASSERT_TRUE(stopAndReadMix("mix.wav", &wav));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 32000u);
    EXPECT_EQ(wav.samples.size(), 2u * 6400u);
    int32_t peak = 0;
    for (int16_t x : wav.samples) peak = std::max(peak, std::abs(int32_t(x)));
    EXPECT_GT(peak, 12000);
}

// A voice over a shared sample (the sound cache's road) plays the sample's
// own bytes instead of a copy: the mix is the same sample for sample as a
// copied voice's, and a sample its caller frees while it plays lives on,
// held by the voice, until the voice is released. Four plays of 200 ms, one
// after the other from frame boundaries, into one WAV file: copied; shared;
// shared and freed by its caller at once, the freed bytes' place then taken
// by a block of noise (a voice left on freed bytes would play it); and a
// looping shared voice that holds its freed sample until it is stopped.
TEST_F(Voices, SharedSampleMixesAsTheCopyAndOutlivesItsCaller)
{
    zu_driver_soundreset();
    host::Config c = host::config();
    c.wavPath = "shared.wav";
    host::setConfig(c);
    host::setHaltThrows(true);
    zu_driver_soundinit();
    constexpr int32_t kFrames = 10, kFrameMs = 20;
    const int32_t size = static_cast<int32_t>(image.size());
    auto frames = [] {
        for (int32_t f = 0; f < kFrames; ++f) {
            host::clockAdvance(kFrameMs);
            zu_driver_soundmixer();
        }
    };
    struct Gone {
        int32_t count = 0;
        static void release(void* owner) { ++static_cast<Gone*>(owner)->count; }
    } gone;
    const uint64_t start = host::mixFrames();

    ASSERT_EQ(zu_driver_soundplay(sine, 200, 256, 0, 2), 0);
    EXPECT_EQ(host::voiceInfo(0).dataLength, uint32_t(size) - uint32_t(host::kAdpcmHeaderSize));
    frames();
    zu_driver_soundstop(0);

    ASSERT_EQ(zu_driver_soundplayshared(sine, 200, 256, 0, 2), 0);
    EXPECT_EQ(host::voiceInfo(0).dataLength, uint32_t(size) - uint32_t(host::kAdpcmHeaderSize));
    frames();
    zu_driver_soundstop(0);

    zu_tsound* own = sample(32000, image.data(), size);
    zu_sound_setparentclass(own, &gone, &Gone::release);
    ASSERT_EQ(zu_driver_soundplayshared(own, 200, 256, 0, 2), 0);
    zu_sound_free(own);
    EXPECT_EQ(gone.count, 0);
    std::vector<void*> noise;
    for (int32_t i = 0; i < 4; ++i) {
        void* block = zu_mem_allocdebug(uint32_t(size), __FILE__, __LINE__);
        if (block) std::memset(block, 0x5A, size_t(size));
        noise.push_back(block);
    }
    frames();
    EXPECT_EQ(gone.count, 0);
    zu_driver_soundstop(0);
    EXPECT_EQ(gone.count, 1);
    for (void* block : noise) zu_mem_deallocdebug(block, __FILE__, __LINE__);

    // Looping, its sample freed; a one-shot voice released by the per-frame
    // call frees its sample there.
    gone.count = 0;
    zu_tsound* loop = sample(32000, image.data(), size);
    zu_sound_setparentclass(loop, &gone, &Gone::release);
    ASSERT_EQ(zu_driver_soundplayshared(loop, 200, 256, 0, 4), 0);
    zu_sound_free(loop);
    frames();
    frames();
    frames();
    EXPECT_EQ(zu_driver_soundgetstate(0), 1);
    EXPECT_EQ(gone.count, 0);
    zu_driver_soundstop(0);
    EXPECT_EQ(gone.count, 1);
    zu_tsound* once = sample(32000, image.data(), size);
    zu_sound_setparentclass(once, &gone, &Gone::release);
    EXPECT_EQ(zu_driver_soundplayshared(once, 200, 256, 0, 0), -1);
    zu_sound_free(once);
    frames();
    frames();
    frames();
    EXPECT_EQ(gone.count, 2);
    // zu_driver_soundplay never shares, whatever its caller's flags; the
    // driver's reset lets go of a voice's sample too.
    zu_tsound* copiedonly = sample(32000, image.data(), size);
    zu_sound_setparentclass(copiedonly, &gone, &Gone::release);
    ASSERT_EQ(zu_driver_soundplayshared(copiedonly, 200, 256, 0, 2), 0);
    ASSERT_EQ(zu_driver_soundplay(copiedonly, 200, 256, 0, 2 | ZU_DRIVER_SOUNDSHARED), 1);
    zu_sound_free(copiedonly);
    EXPECT_EQ(gone.count, 2);
    zu_driver_soundstop(0);
    EXPECT_EQ(gone.count, 3);
    EXPECT_EQ(zu_driver_soundgetstate(1), 1);
    zu_tsound* last = sample(32000, image.data(), size);
    zu_sound_setparentclass(last, &gone, &Gone::release);
    ASSERT_EQ(zu_driver_soundplayshared(last, 200, 256, 0, 2), 0);
    zu_sound_free(last);
    EXPECT_EQ(gone.count, 3);
    const uint64_t end = host::mixFrames();
    zu_driver_soundreset();
    EXPECT_EQ(gone.count, 4);
    host::WavData wav;
    ASSERT_TRUE(stopAndReadMix("shared.wav", &wav));
    ASSERT_EQ(wav.channels, 2);
    const size_t play = 2u * 32u * size_t(kFrames * kFrameMs);  // values of one play
    // The file ends with the last frame rendered.
    ASSERT_GE(end - start, uint64_t(3 * play / 2));
    ASSERT_GE(wav.samples.size(), 2u * size_t(end - start));
    const size_t first = wav.samples.size() - 2u * size_t(end - start);
    const std::vector<int16_t> copied(wav.samples.begin() + long(first), wav.samples.begin() + long(first + play));
    int32_t peak = 0;
    for (int16_t x : copied) peak = std::max(peak, std::abs(int32_t(x)));
    EXPECT_GT(peak, 10000);
    for (size_t k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::vector<int16_t> other(wav.samples.begin() + long(first + k * play),
                                         wav.samples.begin() + long(first + (k + 1) * play));
        EXPECT_TRUE(other == copied);
    }
}

// Asked for, the mix is written even when nothing ever plays and the sound
// module never starts the voices: the silence of the whole run, frame by
// frame, closed by the driver's stop.
using SilentMix = ZuTest;
TEST_F(SilentMix, WavWrittenWhenNothingPlays)
{
    host::Config c = host::config();
    c.wavPath = "silence.wav";
    host::setConfig(c);
    host::setHaltThrows(true);
    zu_driver_start(nullptr, 1048576, nullptr);
    for (int frame = 0; frame < 10; ++frame) {
        host::clockAdvance(20);
        zu_driver_screenflush3d();
    }
    const uint64_t ms = host::clockMs();
    host::WavData wav;
    ASSERT_TRUE(stopAndReadMix("silence.wav", &wav));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 32000u);
    EXPECT_GE(ms, 200u);
    EXPECT_EQ(wav.samples.size(), 2u * 32u * ms);
    for (int16_t x : wav.samples) ASSERT_EQ(x, 0);
}

}  // namespace
