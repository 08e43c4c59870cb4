// WAV files: the chunk search, the description, 8- and 16-bit reading and
// the 16-bit writer. (Damaged WAV files are in test_sound_file.cpp's table.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sound_testfiles.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

using namespace soundfiles;
using chunkbytes::filebytes;
using chunkbytes::install;
using chunkbytes::openchunks;

class SoundWav : public ZuTest {
protected:
    zu_tsound* keep(zu_tsound* s)
    {
        if (s) owned.push_back(s);
        return s;
    }
    // The description of the file, copied (zeros when there is none).
    static zu_twavinfo describe(const char* name, bool* found = nullptr)
    {
        zu_twavinfo out{};
        zu_twavinfo* info = zu_sound_loadwavinfo(name);
        if (found) *found = info != nullptr;
        if (info) out = *info;
        zu_mem_deallocdebug(info, "test", __LINE__);
        return out;
    }
    void TearDown() override
    {
        for (zu_tsound* s : owned) zu_sound_free(s);
        owned.clear();
        ZuTest::TearDown();
    }
    std::vector<zu_tsound*> owned;
};

TEST_F(SoundWav, EightBitMonoIsWidened)
{
    install("eight.wav", wav({fmt(1, 8000, 8), riff("data", {0, 128, 255})}));
    zu_tsound* s = keep(zu_sound_loadwav("eight.wav"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(samplesof(s), (std::vector<int16_t>{-32768, 0, 32512}));
    EXPECT_EQ(s->size, 6);
    EXPECT_EQ(s->crunchsize, 6);
    EXPECT_EQ(s->crunch, 0);
    EXPECT_EQ(s->stereo, 0);
    EXPECT_EQ(s->frequency, 8000);
    EXPECT_EQ(s->refcount, 0);
    EXPECT_STREQ(s->name, "eight.wav");
}

TEST_F(SoundWav, SixteenBitStereoSavesTheHeaderOfTheTable)
{
    std::vector<int16_t> samples(20);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 3001 - 29000);
    install("ten.wav", wav({fmt(2, 32000, 16), riff("data", samplebytes(samples))}));
    zu_tsound* s = keep(zu_sound_loadwav("ten.wav"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size, 40);
    EXPECT_EQ(s->stereo, 1);
    EXPECT_EQ(samplesof(s), samples);

    zu_filememory_directcreate("saved.wav");
    zu_sound_savewav(s, "saved.wav");
    const Bytes expected = cat({Bytes{'R', 'I', 'F', 'F'}, le32(76), Bytes{'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, le32(16),
                                le16(1), le16(2), le32(32000), le32(128000), le16(4), le16(16), Bytes{'d', 'a', 't', 'a'},
                                le32(40), samplebytes(samples)});
    EXPECT_EQ(filebytes("saved.wav"), expected);
    EXPECT_EQ(samplesof(s), samples);  // the sound itself is untouched
}

// The reader's layout cases: chunks after an odd-length chunk, tags in any
// case, bits per sample, forms and channel counts.
TEST_F(SoundWav, ChunkSearchAndFormats)
{
    // No pad byte after an odd length: "fmt " follows the LIST's 3 bytes.
    install("list.wav", wav({riff("LIST", {'a', 'b', 'c'}), fmt(1, 11025, 16), riff("data", samplebytes({7, -7}))}));
    zu_tsound* list = keep(zu_sound_loadwav("list.wav"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(samplesof(list), (std::vector<int16_t>{7, -7}));
    int32_t start = 12, end = zu_file_getsize("list.wav");
    EXPECT_EQ(zu_sound_findchunkriffwav("list.wav", "FMT ", &start, &end), 0);
    EXPECT_EQ(start, 12 + 8 + 3);
    EXPECT_EQ(end, start + 8 + 16);
    start = end = 0;  // end 0: the search stops after the first chunk it skips
    EXPECT_EQ(zu_sound_findchunkriffwav("list.wav", "data", &start, &end), -1);
    start = int32_t(filebytes("list.wav").size());
    end = start;
    EXPECT_EQ(zu_sound_findchunkriffwav("list.wav", "RIFF", &start, &end), -1);  // start at the end
    start = 0;
    end = start + 1000;
    EXPECT_EQ(zu_sound_findchunkriffwav("list.wav", "RIFF", &start, &end), -1);  // end past the file
    EXPECT_EQ(zu_sound_findchunkriffwav("missing.wav", "RIFF", &start, &end), -1);

    // "riff" and "Data" are found as "RIFF" and "data".
    install("lower.wav", wav({fmt(1, 22050, 16), riff("Data", samplebytes({1, 2, 3}))}, "WAVE", "riff"));
    zu_tsound* lower = keep(zu_sound_loadwav("lower.wav"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(samplesof(lower), (std::vector<int16_t>{1, 2, 3}));

    // 24 bits: refused as a sound, described as a file.
    const Bytes data24 = riff("data", Bytes(18, 1));
    install("deep.wav", wav({fmt(2, 48000, 24, 1), data24}));
    EXPECT_EQ(zu_sound_loadwav("deep.wav"), nullptr);
    bool found = false;
    const zu_twavinfo deep = describe("deep.wav", &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(deep.formtype, int32_t(chunkbytes::get32(Bytes{'W', 'A', 'V', 'E'}, 0)));
    EXPECT_EQ(deep.formattag, 1);
    EXPECT_EQ(deep.channels, 2);
    EXPECT_EQ(deep.samplerate, 48000);
    EXPECT_EQ(deep.byterate, 48000 * 6);
    EXPECT_EQ(deep.blockalign, 6);
    EXPECT_EQ(deep.bitspersample, 24);
    EXPECT_EQ(deep.datasize, 18);
    EXPECT_EQ(deep.dataoffset, 12 + 24 + 8);

    // Not a WAVE form (an AVI, say): refused by both.
    install("movie.avi", wav({fmt(1, 8000, 16), riff("data", {1, 2})}, "AVI "));
    EXPECT_EQ(zu_sound_loadwav("movie.avi"), nullptr);
    describe("movie.avi", &found);
    EXPECT_FALSE(found);

    // Three channels: described as they are, refused as a sound.
    install("three.wav", wav({fmt(3, 8000, 16), riff("data", Bytes(12, 0))}));
    EXPECT_EQ(zu_sound_loadwav("three.wav"), nullptr);
    EXPECT_EQ(describe("three.wav", &found).channels, 3);
    EXPECT_TRUE(found);
}

// A data length past the end of the file is cut to the bytes present, and to
// whole frames for the sound.
TEST_F(SoundWav, DataIsCutToTheBytesPresent)
{
    Bytes file = wav({fmt(2, 8000, 16), riff("data", samplebytes({1, 2, 3, 4, 5}))});
    const size_t length = file.size() - 10 - 4;
    const Bytes big = le32(1000000);
    std::copy(big.begin(), big.end(), file.begin() + long(length));
    install("cut.wav", file);
    const zu_twavinfo info = describe("cut.wav");
    EXPECT_EQ(info.datasize, 10);
    zu_tsound* s = keep(zu_sound_loadwav("cut.wav"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(samplesof(s), (std::vector<int16_t>{1, 2, 3, 4}));  // two whole frames
    EXPECT_EQ(s->stereo, 1);
}

TEST_F(SoundWav, RoundTripKeepsSamplesRateAndChannels)
{
    for (int32_t stereo = 0; stereo <= 1; ++stereo) {
        SCOPED_TRACE(stereo);
        zu_tsound* s = keep(zu_sound_create("kept", 44100, stereo, 257));
        auto* p = static_cast<int16_t*>(s->buffer);
        for (int32_t i = 0; i < s->size / 2; ++i) p[i] = int16_t(i * 7919);
        const std::string name = "music/take" + std::to_string(stereo) + ".wav";
        zu_filememory_directcreate(name.c_str());
        zu_sound_savewav(s, name.c_str());
        zu_tsound* back = keep(zu_sound_loadwav(name.c_str()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(samplesof(back), samplesof(s));
        EXPECT_EQ(back->frequency, 44100);
        EXPECT_EQ(back->stereo, stereo);
        EXPECT_EQ(std::string(back->name), name.substr(6));
    }
    // A SOUN file without FREQ gives a rate of 0; the WAV file says 1.
    zu_tsound* still = keep(zu_sound_create("still", 1, 0, 2));
    still->frequency = 0;
    zu_filememory_directcreate("still.wav");
    zu_sound_savewav(still, "still.wav");
    const Bytes file = filebytes("still.wav");
    ASSERT_EQ(file.size(), 48u);
    EXPECT_EQ(chunkbytes::get32(file, 24), 1u);
    EXPECT_EQ(chunkbytes::get32(file, 28), 2u);
    zu_tsound* back = keep(zu_sound_loadwav("still.wav"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frequency, 1);

    // A null sound writes nothing.
    zu_sound_savewav(nullptr, "none.wav");
    EXPECT_EQ(zu_file_getsize("none.wav"), 0);
}


// Random WAV files (channels, depth, rate, chunks before and between the
// format and the data, odd and cut data) read from a disc file, through the
// one handle the reader keeps open, and from a memory file, beside a plain
// decoder of the same bytes: the same samples, rate, channels and
// description.
TEST_F(SoundWav, DiscAndMemoryFilesReadAsThePlainDecoderDoes)
{
    struct Plain {
        int32_t rate = 0, channels = 0, bits = 0, datasize = 0;
        std::vector<int16_t> samples;
    };
    // The RIFF walk a user would write.
    auto decode = [](const Bytes& b) {
        Plain p;
        size_t at = 12;
        while (at + 8 <= b.size()) {
            const size_t length = chunkbytes::get32(b, at + 4);
            const size_t body = at + 8;
            if (std::memcmp(&b[at], "fmt ", 4) == 0) {
                p.channels = b[body + 2] | b[body + 3] << 8;
                p.rate = int32_t(chunkbytes::get32(b, body + 4));
                p.bits = b[body + 14] | b[body + 15] << 8;
            } else if (std::memcmp(&b[at], "data", 4) == 0) {
                const size_t present = std::min(length, b.size() - body);
                p.datasize = int32_t(present);
                const size_t frame = size_t(p.bits / 8 * p.channels);
                const size_t n = present - present % frame;
                for (size_t i = 0; i < n; i += size_t(p.bits / 8))
                    p.samples.push_back(p.bits == 8 ? int16_t((int32_t(b[body + i]) - 128) * 256)
                                                    : int16_t(b[body + i] | b[body + i + 1] << 8));
                break;
            }
            at = body + length;
        }
        return p;
    };
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        uint32_t x = seed * 2654435761u;
        auto next = [&x](uint32_t n) {
            x = x * 1103515245u + 12345u;
            return (x >> 8) % n;
        };
        const int32_t channels = int32_t(1 + next(2)), bits = next(2) ? 16 : 8;
        const int32_t rate = int32_t(4000 + next(44000));
        Bytes data(size_t(next(9000)));
        for (uint8_t& v : data) v = uint8_t(next(256));
        // (A chunk of length 0 ends the reader's search: none here.)
        Bytes before = next(2) ? riff("LIST", Bytes(size_t(1 + next(40)), 7)) : Bytes{};
        Bytes between = next(2) ? riff("fact", Bytes(4, 1)) : Bytes{};
        Bytes file = wav({before, fmt(channels, rate, bits), between, riff("data", data)});
        if (next(3) == 0) file.resize(file.size() - size_t(next(uint32_t(data.size() / 2 + 1))));
        const Plain plain = decode(file);
        zu_test_writehostfile(zu_test_tmpdir() / "disc" / "take.wav", file);
        install("kept.wav", file);
        for (const char* name : {"take.wav", "kept.wav"}) {
            SCOPED_TRACE(name);
            zu_tsound* s = keep(zu_sound_loadwav(name));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(samplesof(s), plain.samples);
            EXPECT_EQ(s->frequency, plain.rate);
            EXPECT_EQ(s->stereo + 1, plain.channels);
            bool found = false;
            const zu_twavinfo info = describe(name, &found);
            ASSERT_TRUE(found);
            EXPECT_EQ(info.channels, plain.channels);
            EXPECT_EQ(info.bitspersample, plain.bits);
            EXPECT_EQ(info.datasize, plain.datasize);
        }
        zu_filememory_uninstall("kept.wav");
    }
}

}  // namespace
