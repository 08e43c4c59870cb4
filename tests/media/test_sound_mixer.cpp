// The software voice mixer: init and its refusals, what the mix buffer holds
// for mono, looping, panned, half-rate and stereo voices, the output scaling,
// the voice states, reset, the 64-bit rate and estimation, the run-at-a-time
// road against the frame-by-frame one, and the script twins.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_soundmixer.h"
#include "zu_soundmixer_twins.h"
#include "zu_sys.h"
#include "zu_testdice.h"
#include "zu_testfixture.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr int32_t kFrames = 128;  // a mix buffer of 1024 bytes

class SoundMixer : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_soundmixer_setvoicebuffersize(65536);
    }
    int32_t* init(int32_t size = kFrames * 8)
    {
        mix = zu_soundmixer_init(2, size, kRate);
        return mix;
    }
    // A voice allocated and filled with the samples.
    int16_t* voice(int32_t n, int32_t format, const std::vector<int16_t>& samples)
    {
        auto* d = static_cast<int16_t*>(zu_soundmixer_allocvoice(n, format, int32_t(samples.size() * 2)));
        if (d) std::memcpy(d, samples.data(), samples.size() * 2);
        return d;
    }
    const zu_tsoundmixervoice& state(int32_t n) { return zu_soundmixer_getglobal()->voices[n]; }
    int32_t* mix = nullptr;
};

TEST_F(SoundMixer, InitRefusesBadSettingsAndASecondInit)
{
    struct Case {
        int32_t channels, size, frequency;
    };
    const Case refused[] = {{1, 1000, kRate}, {1, 1026, kRate}, {3, 1024, kRate}, {0, 1024, kRate},
                            {2, 1020, kRate}, {2, 1024, 0},     {2, 1024, -8000}};
    for (const Case& c : refused) {
        EXPECT_EQ(zu_soundmixer_init(c.channels, c.size, c.frequency), nullptr) << c.channels << " " << c.size;
        EXPECT_EQ(zu_soundmixer_getglobal()->initialised, 0);
    }
    int32_t* buffer = zu_soundmixer_init(1, 1028, kRate);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(zu_soundmixer_getglobal()->mixbuffer, buffer);
    EXPECT_EQ(zu_soundmixer_init(1, 1028, kRate), nullptr);
    EXPECT_EQ(zu_soundmixer_getglobal()->mixbuffer, buffer);
}

TEST_F(SoundMixer, InstallAndVoiceBufferSize)
{
    zu_soundmixer_install();
    EXPECT_EQ(zu_soundmixer_getvoicedbuffersize(), 2097152);
    zu_soundmixer_setvoicebuffersize(100);
    EXPECT_EQ(zu_soundmixer_getvoicedbuffersize(), 65536);
    zu_soundmixer_setvoicebuffersize(70000);
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(zu_soundmixer_getglobal()->voicebuffersize, 70000);
    // Operations before init or on voices out of range do nothing.
    zu_soundmixer_reset();
    EXPECT_EQ(zu_soundmixer_findfreevoice(), -1);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 0, 8), nullptr);
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(16, 0, 8), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(-1, 0, 8), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 2, 8), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 0, 2), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 0, 7), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 0, 70004), nullptr);  // no room: the voice stays free
    EXPECT_EQ(state(0).flags, 0);
    EXPECT_NE(zu_soundmixer_allocvoice(0, 0, 8), nullptr);
    EXPECT_EQ(zu_soundmixer_allocvoice(0, 0, 8), nullptr);
    EXPECT_EQ(zu_soundmixer_findfreevoice(), 1);
    zu_soundmixer_freevoice(0);
    EXPECT_EQ(zu_soundmixer_findfreevoice(), 0);
}

// One voice in the 128 frames; the peak of one voice shifts by 2 bits.
TEST_F(SoundMixer, WhatOneVoiceAddsToTheFrames)
{
    const std::vector<int16_t> four = {400, -800, 1200, -1600};
    std::vector<int16_t> ramp(64);
    for (int32_t i = 0; i < 64; ++i) ramp[size_t(i)] = int16_t(i * 8 - 200);
    struct Case {
        const char* name;
        std::vector<int16_t> samples;
        int32_t frequency, volume, panning, loop;
        int32_t flags, position;  // after the update
        int32_t (*left)(const std::vector<int16_t>&, int32_t f);
        int32_t (*right)(const std::vector<int16_t>&, int32_t f);
    };
    const Case cases[] = {
        {"once", four, kRate, 255, 0, 0, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_ENDED, 0,
         [](const std::vector<int16_t>& s, int32_t f) { return f < 4 ? s[size_t(f)] >> 2 : 0; },
         [](const std::vector<int16_t>& s, int32_t f) { return f < 4 ? s[size_t(f)] >> 2 : 0; }},
        {"looping", four, kRate, 255, 0, ZU_SOUNDMIXER_LOOP, 1 | 2 | 8 | 16, 0,
         [](const std::vector<int16_t>& s, int32_t f) { return s[size_t(f % 4)] >> 2; },
         [](const std::vector<int16_t>& s, int32_t f) { return s[size_t(f % 4)] >> 2; }},
        {"panning 255", four, kRate, 255, 255, ZU_SOUNDMIXER_LOOP, 1 | 2 | 8 | 16, 0,
         [](const std::vector<int16_t>&, int32_t) { return 0; },
         [](const std::vector<int16_t>& s, int32_t f) { return ((255 * s[size_t(f % 4)]) >> 8) >> 2; }},
        {"panning -100, volume 200", four, kRate, 200, -100, ZU_SOUNDMIXER_LOOP, 1 | 2 | 8 | 16, 0,
         [](const std::vector<int16_t>& s, int32_t f) { return ((200 * s[size_t(f % 4)]) >> 8) >> 2; },
         [](const std::vector<int16_t>& s, int32_t f) { return ((200 * 155 / 255 * s[size_t(f % 4)]) >> 8) >> 2; }},
        {"half rate", ramp, kRate / 2, 255, 0, 0, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_ENDED, 0,
         [](const std::vector<int16_t>& s, int32_t f) { return s[size_t(f / 2)] >> 2; },
         [](const std::vector<int16_t>& s, int32_t f) { return s[size_t(f / 2)] >> 2; }},
    };
    for (int32_t plain = 0; plain < 2; ++plain) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (plain ? " (plain)" : ""));
            zu_soundmixer_reset();
            zu_soundmixer_setplainmix(plain);
            ASSERT_NE(init(), nullptr);
            ASSERT_NE(voice(3, 0, c.samples), nullptr);
            zu_soundmixer_playvoice(3, 0, c.frequency, c.volume, c.panning, c.loop);
            zu_soundmixer_update();
            for (int32_t f = 0; f < kFrames; ++f) {
                ASSERT_EQ(mix[2 * f], c.left(c.samples, f)) << "frame " << f;
                ASSERT_EQ(mix[2 * f + 1], c.right(c.samples, f)) << "frame " << f;
            }
            EXPECT_EQ(state(3).flags, c.flags);
            EXPECT_EQ(state(3).position, c.position);
        }
    }
}

// The channel volumes a panning gives: a positive panning lowers the left
// channel to volume x (255 - panning) / 255, a negative one the right channel
// to volume x (255 + panning) / 255, truncated. A loud constant sample shows
// a step of one in a channel volume in the frames.
TEST_F(SoundMixer, PanningLowersOneChannelByItsShareOf255)
{
    struct Case {
        int32_t volume, panning;
        int32_t left, right;  // the channel volumes
    };
    const Case cases[] = {
        {255, 100, 155, 255}, {200, 1, 199, 200},    {255, 255, 0, 255},   {100, 50, 80, 100},
        {255, 2, 253, 255},   {128, 128, 63, 128},   {200, -100, 200, 121}, {255, -1, 255, 254},
        {1, 254, 0, 1},       {254, 0, 254, 254},
    };
    const std::vector<int16_t> loud(8, 32767);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " panned " + std::to_string(c.panning));
        zu_soundmixer_reset();
        ASSERT_NE(init(), nullptr);
        ASSERT_NE(voice(0, 0, loud), nullptr);
        zu_soundmixer_playvoice(0, 0, kRate, c.volume, c.panning, ZU_SOUNDMIXER_LOOP);
        zu_soundmixer_update();
        // One voice: the frames are shifted by 2 bits.
        EXPECT_EQ(mix[0], (c.left * 32767 >> 8) >> 2);
        EXPECT_EQ(mix[1], (c.right * 32767 >> 8) >> 2);
    }
}

TEST_F(SoundMixer, ShiftFollowsThePeakVoiceCountAndStays)
{
    ASSERT_NE(init(), nullptr);
    const std::vector<int16_t> level(8, 64);
    auto play = [&](int32_t n) {
        ASSERT_NE(voice(n, 0, level), nullptr);
        zu_soundmixer_playvoice(n, 0, kRate, 255, 0, ZU_SOUNDMIXER_LOOP);
    };
    zu_soundmixer_update();
    EXPECT_EQ(mix[0], 0);  // no voice: nothing to shift
    for (int32_t n = 0; n < 3; ++n) play(n);
    zu_soundmixer_update();
    EXPECT_EQ(zu_soundmixer_getglobal()->peakvoices, 3);
    EXPECT_EQ(mix[0], 3 * 64 >> 2);
    for (int32_t n = 3; n < 6; ++n) play(n);
    zu_soundmixer_update();
    EXPECT_EQ(mix[0], 6 * 64 >> 3);
    for (int32_t n = 1; n < 6; ++n) zu_soundmixer_stopvoice(n);
    zu_soundmixer_update();
    EXPECT_EQ(zu_soundmixer_getglobal()->peakvoices, 6);
    EXPECT_EQ(mix[0], 64 >> 3);
    for (int32_t n = 1; n < 12; ++n) {
        if (n >= 6) {
            ASSERT_NE(voice(n, 0, level), nullptr);
        }
        zu_soundmixer_playvoice(n, 0, kRate, 255, 0, ZU_SOUNDMIXER_LOOP);
    }
    zu_soundmixer_update();
    EXPECT_EQ(mix[0], 12 * 64 >> 4);
}

TEST_F(SoundMixer, VoiceStatesThroughTheirLife)
{
    std::array<int32_t, 6> out{};
    auto get = [&](int32_t n) {
        out.fill(99);
        zu_soundmixer_getvoicestate(n, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]);
        return out;
    };
    const std::array<int32_t, 6> zeros{};
    EXPECT_EQ(get(0), zeros);  // not initialised
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(get(0), zeros);
    EXPECT_EQ(get(16), zeros);
    EXPECT_EQ(get(-1), zeros);
    ASSERT_NE(voice(0, 0, std::vector<int16_t>(100, 1)), nullptr);
    EXPECT_EQ(get(0), (std::array<int32_t, 6>{0, 0, 0, 0, 0, 1}));
    // Out of range values are clamped; the position stays inside the data.
    zu_soundmixer_playvoice(0, 500, -5, 300, -400, 0xff);
    EXPECT_EQ(get(0), (std::array<int32_t, 6>{199, 199, 0, -255, 255, 1 | 2 | 8}));
    zu_soundmixer_playvoice(0, 10, 100, 1, 1, 0);  // already playing: nothing
    EXPECT_EQ(out[0], 199);
    zu_soundmixer_pausevoice(0);
    EXPECT_EQ(get(0)[5], 1 | 2 | 4 | 8);
    zu_soundmixer_update();  // a paused voice is not mixed
    EXPECT_EQ(get(0)[0], 199);
    zu_soundmixer_resumevoice(0);
    zu_soundmixer_changevoicestate(0, 40, 60, 11025, 100, 20, 0);
    EXPECT_EQ(get(0), (std::array<int32_t, 6>{40, 60, 11025, 20, 100, 1 | 2}));
    zu_soundmixer_changevoicestate(0, 200, 60, 11025, 100, 20, 8);
    EXPECT_EQ(get(0)[0], 199);
    EXPECT_EQ(out[1], 199);
    EXPECT_EQ(out[5], 1 | 2 | 8);
    zu_soundmixer_changevoicestate(0, -3, 60, 11025, 100, 20, 0);
    EXPECT_EQ(get(0)[1], 0);
    zu_soundmixer_stopvoice(0);
    EXPECT_EQ(get(0)[5], 1);
    zu_soundmixer_changevoicestate(0, 40, 60, 11025, 100, 20, 0);  // not playing: nothing
    EXPECT_EQ(get(0)[0], 0);
    // The estimate: frequency x frame time / 1000, inside the data.
    zu_soundmixer_playvoice(0, 0, 8000, 255, 0, 0);
    zu_sys_forcetimer(20.0f);
    zu_soundmixer_updateestimation();
    EXPECT_EQ(get(0)[1], 160 % 200);
    zu_soundmixer_updateestimation();
    EXPECT_EQ(get(0)[1], 320 % 200);
    zu_sys_forcetimer(0.0f);
}

// Reset frees the voice records with the buffers: nothing points into the
// freed voice buffer, and the next init starts with every voice free.
TEST_F(SoundMixer, ResetFreesEveryVoice)
{
    ASSERT_NE(init(), nullptr);
    ASSERT_NE(voice(0, 0, std::vector<int16_t>(32, 100)), nullptr);
    ASSERT_NE(voice(5, 1, std::vector<int16_t>(32, 100)), nullptr);
    zu_soundmixer_playvoice(5, 0, kRate, 255, 0, ZU_SOUNDMIXER_LOOP);
    zu_soundmixer_reset();
    for (int32_t n = 0; n < ZU_SOUNDMIXER_VOICES; ++n) {
        EXPECT_EQ(state(n).flags, 0);
        EXPECT_EQ(state(n).data, nullptr);
        EXPECT_EQ(state(n).block, nullptr);
    }
    zu_soundmixer_freevoice(5);  // not initialised: nothing
    ASSERT_NE(init(), nullptr);
    EXPECT_EQ(zu_soundmixer_findfreevoice(), 0);
    zu_soundmixer_freevoice(5);  // free: nothing
    zu_soundmixer_update();
    for (int32_t i = 0; i < 2 * kFrames; ++i) ASSERT_EQ(mix[i], 0);
    // All the voice buffer is there again.
    EXPECT_NE(zu_soundmixer_allocvoice(0, 0, 65536), nullptr);
}

// A stereo voice read at its last sample takes that sample for the right
// channel; the next voice's data, just after it, is never read.
TEST_F(SoundMixer, StereoReadsAtTheLastSampleStayInsideTheData)
{
    for (int32_t plain = 0; plain < 2; ++plain) {
        SCOPED_TRACE(plain ? "plain" : "fast");
        zu_soundmixer_reset();
        zu_soundmixer_setplainmix(plain);
        ASSERT_NE(init(), nullptr);
        int16_t* a = voice(0, 1, {100, 200, 300, 400, 500, 600});
        int16_t* b = voice(1, 0, {32000, 32000, 32000, 32000});
        ASSERT_EQ(b, a + 6);  // the neighbour lies just after, allocated, not playing
        // Position 10: sample 5, the last. Odd start: pairs (5, 5), then wrap to (0, 1)...
        zu_soundmixer_playvoice(0, 10, kRate, 255, 0, ZU_SOUNDMIXER_LOOP);
        zu_soundmixer_update();
        EXPECT_EQ(mix[0], 600 >> 2);
        EXPECT_EQ(mix[1], 600 >> 2);
        // 6 - 5 = 1 sample to the end, step 2: wraps to 7 mod 6 = 1.
        EXPECT_EQ(mix[2], 200 >> 2);
        EXPECT_EQ(mix[3], 300 >> 2);
        EXPECT_EQ(mix[6], 600 >> 2);
        EXPECT_EQ(mix[7], 600 >> 2);
        // The same at a rate step odd in samples.
        zu_soundmixer_stopvoice(0);
        zu_soundmixer_playvoice(0, 0, kRate * 3 / 2, 255, 0, 0);  // 1.5 frames: 3 samples a frame
        zu_soundmixer_update();
        EXPECT_EQ(mix[0], 100 >> 2);
        EXPECT_EQ(mix[1], 200 >> 2);
        EXPECT_EQ(mix[2], 400 >> 2);
        EXPECT_EQ(mix[3], 500 >> 2);
        EXPECT_EQ(mix[4], 0);
        EXPECT_EQ(state(0).flags, ZU_SOUNDMIXER_ALLOCATED | ZU_SOUNDMIXER_ENDED);
    }
}

// Steps, positions and estimates that pass 32 bits on the way.
TEST_F(SoundMixer, RatesAndEstimatesRunIn64Bits)
{
    ASSERT_NE(init(), nullptr);
    std::vector<int16_t> samples(8);
    for (int32_t i = 0; i < 8; ++i) samples[size_t(i)] = int16_t(i * 4);
    ASSERT_NE(voice(0, 0, samples), nullptr);
    // 2^24 Hz: frequency << 8 is 2^32. The voice moves 760.87 samples a frame.
    constexpr int32_t kHigh = 1 << 24;
    zu_soundmixer_playvoice(0, 0, kHigh, 255, 0, ZU_SOUNDMIXER_LOOP);
    zu_soundmixer_update();
    const int64_t step = (int64_t(kHigh) << 8) / kRate;
    int64_t s = 0, fraction = 0;
    for (int32_t f = 0; f < kFrames; ++f) {
        ASSERT_EQ(mix[2 * f], samples[size_t(s)] >> 2) << f;
        const int64_t acc = fraction + step;
        s = (s + (acc >> 8)) % 8;
        fraction = acc & 255;
    }
    EXPECT_EQ(state(0).position, s * 2);
    EXPECT_NE(state(0).position, 0);

    // 10,000,000 Hz over a second: the product is 10^10.
    ASSERT_NE(zu_soundmixer_allocvoice(1, 0, 60000), nullptr);
    zu_soundmixer_playvoice(1, 0, 10000000, 255, 0, 0);
    zu_sys_forcetimer(1000.0f);
    zu_soundmixer_updateestimation();
    zu_sys_forcetimer(0.0f);
    EXPECT_EQ(state(1).estimated, 10000000 % 60000);
}

// The run-at-a-time road of the equal-rate voices against the frame-by-frame
// one, on random voices over several updates: the same frames and states.
TEST_F(SoundMixer, FastRoadEqualsThePlainOneOnRandomVoices)
{
    struct Outcome {
        std::vector<int32_t> frames;
        std::vector<std::array<int32_t, 3>> states;  // position, estimate, flags
    };
    auto run = [&](uint32_t seed, int32_t plain) {
        zu_soundmixer_reset();
        zu_soundmixer_setplainmix(plain);
        zu_testdice dice{seed};
        const int32_t size = 1024 + 8 * dice.below(512);
        int32_t* buffer = zu_soundmixer_init(2, size, kRate);
        Outcome o;
        if (!buffer) return o;
        const int32_t n = 1 + dice.below(16);
        for (int32_t v = 0; v < n; ++v) {
            const int32_t format = dice.below(2);
            const int32_t bytes = 4 + 2 * dice.below(dice.chance(50) ? 8 : 3000);
            auto* d = static_cast<int16_t*>(zu_soundmixer_allocvoice(v, format, bytes));
            if (!d) continue;
            for (int32_t i = 0; i < bytes / 2; ++i) d[i] = int16_t(dice.next());
            const int32_t frequency = dice.chance(75) ? kRate : dice.below(60000);
            const int32_t volume = dice.chance(30) ? 255 : dice.below(256);
            const int32_t panning = dice.chance(30) ? 0 : dice.below(511) - 255;
            zu_soundmixer_playvoice(v, dice.below(bytes), frequency, volume, panning, dice.chance(60) ? 8 : 0);
        }
        for (int32_t u = 0; u < 3; ++u) {
            zu_soundmixer_update();
            o.frames.insert(o.frames.end(), buffer, buffer + size / 4);
        }
        for (const zu_tsoundmixervoice& v : zu_soundmixer_getglobal()->voices)
            o.states.push_back({v.position, v.estimated, v.flags});
        return o;
    };
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const Outcome plain = run(seed * 2654435761u, 1);
        const Outcome fast = run(seed * 2654435761u, 0);
        ASSERT_FALSE(plain.frames.empty());
        ASSERT_EQ(fast.frames, plain.frames) << "seed " << seed;
        ASSERT_EQ(fast.states, plain.states) << "seed " << seed;
    }
}

using SoundMixerTwins = OwnedTwinTest;

TEST_F(SoundMixerTwins, ScriptsDriveAVoiceAndReadItsStateBack)
{
    zu_kosbuilder b("Mixer");
    b.dimvoid("buf").dimvoid("data").dimvoid("none").dimint("free").dimint("size");
    b.dimint("p", 7).dimint("e", 7).dimint("f", 7).dimint("pan", 7).dimint("vol", 7).dimint("fl", 7);
    b.label("go");
    b.op("callcfunction", {"zu_soundmixer_setvoicebuffersize", "1000"});
    b.op("callcfunction", {"zu_soundmixer_getvoicedbuffersize"}).op("mov", {"size", "$d0"});
    b.op("callcfunction", {"zu_soundmixer_init", "2", "1024", "22050"}).op("mov", {"buf", "$a0"});
    b.op("callcfunction", {"zu_soundmixer_findfreevoice"}).op("mov", {"free", "$d0"});
    b.op("callcfunction", {"zu_soundmixer_allocvoice", "free", "0", "64"}).op("mov", {"data", "$a0"});
    b.op("callcfunction", {"zu_soundmixer_playvoice", "free", "6", "11025", "128", "-20", "8"});
    b.op("callcfunction", {"zu_soundmixer_getvoicestate", "free", "p", "e", "f", "pan", "vol", "fl"});
    b.op("end", {"0"});
    b.label("nullclass").op("callcfunction", {"zu_soundmixer_ginstall", "none"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_EQ(intof(k, "size"), 65536);
    EXPECT_EQ(voidof(k, "buf"), zu_soundmixer_getglobal()->mixbuffer);
    EXPECT_EQ(intof(k, "free"), 0);
    EXPECT_EQ(voidof(k, "data"), zu_soundmixer_getglobal()->voices[0].data);
    EXPECT_EQ(intof(k, "p"), 6);
    EXPECT_EQ(intof(k, "e"), 6);
    EXPECT_EQ(intof(k, "f"), 11025);
    EXPECT_EQ(intof(k, "pan"), -20);
    EXPECT_EQ(intof(k, "vol"), 128);
    EXPECT_EQ(intof(k, "fl"), 1 | 2 | 8);
    run(k, "nullclass");
    EXPECT_TRUE(refused("zu_soundmixer"));
}

}  // namespace
