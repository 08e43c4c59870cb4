// The sample sound files the build writes (tools/mediagen): each loads back
// through the module's readers with its level, rate, channel count and size,
// the files on the data disc are what the builders make now, and the
// playable ones hold a DSP-ADPCM image the voices take.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_adpcm.h"
#include "zu_filememory.h"
#include "zu_mediagen.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

std::vector<uint8_t> datafile(const std::string& name)
{
    // The bytes come from the data directory set when the tests were built, not through the
    // module's own file layer.
    return zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/mediagen/" + name);
}

// The sound read from the bytes as a memory file of that name (by extension).
zu_tsound* loadbytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // The name is what chooses the reader, so it must keep its extension. The memory file is gone
    // again when this returns, and the sound is the caller's to free.
    zu_filememory_directinstall(name.c_str(), bytes.data(), int32_t(bytes.size()));
    zu_tsound* sound = zu_sound_loadall(name.c_str());
    zu_filememory_uninstall(name.c_str());
    return sound;
}

struct Expected {
    const char* name;
    int32_t level;
    int32_t frequency;
    int32_t stereo;
    // For stereo this is half the number of stored values: 777 means 1554.
    int32_t samples;  // per channel; 0: an image (checked through its header)
};

// The order matters: DataFilesAreWhatTheBuildersMake compares this table with zu_mediagen_files()
// by index, so a file added to the builders needs its row at the same place.
const Expected kFiles[] = {
    {"level0mono.snd", 0, 22050, 0, 1001},  {"level0stereo.snd", 0, 32000, 1, 777},
    {"level1mono.snd", 1, 22050, 0, 1001},  {"level1stereo.snd", 1, 32000, 1, 777},
    {"level2mono.snd", 2, 22050, 0, 1001},  {"level2stereo.snd", 2, 32000, 1, 777},
    {"level3mono.snd", 3, 22050, 0, 1001},  {"level3stereo.snd", 3, 32000, 1, 777},
    {"level4mono.snd", 4, 22050, 0, 1001},  {"level4stereo.snd", 4, 32000, 1, 777},
    {"level5mono.snd", 5, 22050, 0, 1001},  {"level5stereo.snd", 5, 32000, 1, 777},
    {"mono.wav", 0, 22050, 0, 1001},        {"stereo.wav", 0, 44100, 1, 777},
    {"imageshot.snd", 0, 32000, 0, 0},      {"imageloop.snd", 0, 22050, 0, 0},
    {"big.snd", 0, 16000, 0, 5003},
};

using SoundMediagen = ZuTest;

TEST_F(SoundMediagen, FilesLoadBackWithTheirLevelRateChannelsAndSize)
{
    for (const Expected& e : kFiles) {
        SCOPED_TRACE(e.name);
        const std::vector<uint8_t> bytes = datafile(e.name);
        ASSERT_FALSE(bytes.empty());
        zu_tsound* sound = loadbytes(e.name, bytes);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(zu_sound_getcrunch(sound), e.level);
        EXPECT_EQ(zu_sound_getfreq(sound), e.frequency);
        EXPECT_EQ(zu_sound_getstereo(sound), e.stereo);
        if (e.samples > 0) {
            EXPECT_EQ(zu_sound_getnbsample(sound), e.samples);
            // The multiplication binds before the shift, so this is bytes over both channels: 777
            // x 2 << 1 = 3108 for stereo, 1001 x 2 << 0 = 2002 for mono.
            EXPECT_EQ(zu_sound_getsize(sound), e.samples * 2 << e.stereo);
        }
        if (e.level > 0) {
            // A packed sound holds less than its samples, and unpacks to all of them.
            EXPECT_LT(zu_sound_getcrunchsize(sound), zu_sound_getsize(sound));
            // Going to level 0 unpacks the sound in place, behind the same pointer, so it is still
            // freed once below.
            zu_sound_crunch(sound, 0);
            EXPECT_EQ(zu_sound_getcrunch(sound), 0);
            EXPECT_EQ(zu_sound_getcrunchsize(sound), e.samples * 2 << e.stereo);
        } else {
            EXPECT_EQ(zu_sound_getcrunchsize(sound), zu_sound_getsize(sound));
        }
        zu_sound_free(sound);
    }
}

TEST_F(SoundMediagen, DataFilesAreWhatTheBuildersMake)
{
    const std::vector<zu_mediagenfile> files = zu_mediagen_files();
    // The equal counts are asserted first because the loop indexes kFiles with the position in
    // files.
    ASSERT_EQ(files.size(), std::size(kFiles));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(files[i].name, kFiles[i].name);
        ASSERT_FALSE(files[i].bytes.empty());
        const std::vector<uint8_t> disc = datafile(files[i].name);
        // The sizes are compared first, so memcmp never runs past the shorter of the two.
        EXPECT_TRUE(disc.size() == files[i].bytes.size() &&
                    std::memcmp(disc.data(), files[i].bytes.data(), disc.size()) == 0);
    }
}

TEST_F(SoundMediagen, PlayableSoundsHoldAnImageOfTheirRate)
{
    const struct {
        const char* name;
        uint32_t samples;
        uint32_t rate;
        uint16_t loop;
    } images[] = {{"imageshot.snd", 3001, 32000, 0}, {"imageloop.snd", 2205, 22050, 1}};
    for (const auto& c : images) {
        SCOPED_TRACE(c.name);
        // The vector is a temporary that ends with this statement, so the checks below rely on the
        // sound having its own copy of the data.
        zu_tsound* sound = loadbytes(c.name, datafile(c.name));
        ASSERT_NE(sound, nullptr);
        // The buffer holds a header and ADPCM frames in place of plain samples, which is why the
        // sample count comes from the header and not from the sound.
        const auto* image = static_cast<const uint8_t*>(zu_sound_getbuffer(sound));
        const size_t size = size_t(zu_sound_getsize(sound));
        host::AdpcmHeader header;
        ASSERT_TRUE(host::adpcmReadHeader(image, size, &header));
        EXPECT_EQ(header.sampleCount, c.samples);
        EXPECT_EQ(header.sampleRate, c.rate);
        EXPECT_EQ(header.loopFlag, c.loop);
        EXPECT_EQ(header.format, 0);
        // The division rounds up, since a partly filled last frame is stored whole. With the 14
        // samples of a DSP-ADPCM frame, 3001 samples take 215 frames: 214 hold 2996 and one more
        // holds the last 5.
        const size_t frames = (c.samples + host::kAdpcmFrameSamples - 1) / host::kAdpcmFrameSamples;
        EXPECT_EQ(size, host::kAdpcmHeaderSize + frames * host::kAdpcmFrameBytes);
        zu_sound_free(sound);
    }
}

TEST_F(SoundMediagen, TheBackgroundSoundIsOverFourKilobytes)
{
    // The margin is wide: 5003 mono samples take 10006 bytes before any header.
    EXPECT_GT(datafile("big.snd").size(), 4096u);
}

}  // namespace
