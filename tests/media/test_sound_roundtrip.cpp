// Packed sounds through their files: SOUN round trips at every level, WAV
// files written from packed sounds, the largest sizes a packed stream may
// declare, and saves whose writes the file does not take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "sound_testfiles.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_testfixture.h"

// Named: the folder's sources are compiled together.
namespace soundroundtrip {

using namespace soundfiles;
using chunkbytes::filebytes;
using chunkbytes::install;
using chunkbytes::openchunks;
using chunkbytes::written;
using Samples = std::vector<int16_t>;

class SoundRoundTrip : public ZuTest {
protected:
    zu_tsound* keep(zu_tsound* s)
    {
        if (s) owned.push_back(s);
        return s;
    }
    zu_tsound* make(const char* name, int32_t frequency, int32_t stereo, const Samples& samples)
    {
        zu_tsound* s = keep(zu_sound_create(name, frequency, stereo, int32_t(samples.size()) >> stereo));
        if (s && !samples.empty()) std::memcpy(s->buffer, samples.data(), samples.size() * 2);
        return s;
    }
    zu_tsound* read(const Bytes& bytes)
    {
        return keep(chunkbytes::readfrom(bytes, [](int32_t h, int32_t n) { return zu_sound_loadchunck(h, n, 0); }));
    }
    void TearDown() override
    {
        zu_mem_refuseafter_for_test(-1);
        for (zu_tsound* s : owned) {
            s->refcount = 0;
            zu_sound_free(s);
        }
        owned.clear();
        ZuTest::TearDown();
    }
    std::vector<zu_tsound*> owned;
};

using Encoder = void (*)(const int16_t*, uint8_t*, int32_t, int32_t*);
using Decoder = void (*)(const uint8_t**, int16_t**, int32_t, int32_t);
const Encoder kEncoders[6] = {nullptr, zu_sound_crunch1, zu_sound_crunch2, zu_sound_crunch3, zu_sound_crunch4, zu_sound_crunch5};
const Decoder kDecoders[6] = {nullptr,           zu_sound_decrunch1, zu_sound_decrunch2,
                              zu_sound_decrunch3, zu_sound_decrunch4, zu_sound_decrunch5};

// What the level's own encoder and decoder make of the samples.
Samples codecof(int32_t level, const Samples& in, int32_t stereo)
{
    const int32_t n = int32_t(in.size()) >> stereo;
    Bytes stream(size_t(zu_sound_getcrunchstreamsize(level, n, stereo)));
    int32_t length = int32_t(in.size() * 2);
    kEncoders[level](in.data(), stream.data(), stereo, &length);
    Samples out(in.size());
    const uint8_t* s = stream.data();
    int16_t* d = out.data();
    kDecoders[level](&s, &d, stereo, int32_t(out.size() * 2));
    return out;
}

// Two tones with a falling envelope, so that every level's codes vary.
Samples tones(int32_t frames, int32_t stereo)
{
    Samples s(size_t(frames) << stereo);
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c <= stereo; ++c)
            s[(size_t(i) << stereo) + c] = int16_t(std::lround(
                (24000.0 - 20000.0 * i / frames) * std::sin(2.0 * M_PI * (330.0 + 220.0 * c) * i / 22050.0)));
    return s;
}

// The body of the sub-chunk with the tag inside a SOUN chunk written at 0.
Bytes subchunk(const Bytes& file, const char* tag)
{
    for (size_t at = 8; at + 8 <= file.size();) {
        const size_t size = chunkbytes::get32(file, at + 4);
        if (size < 8) break;
        if (std::memcmp(&file[at], tag, 4) == 0) return Bytes(file.begin() + long(at) + 8, file.begin() + long(at + size));
        at += size;
    }
    return {};
}

int32_t intof(const Bytes& body) { return body.size() >= 4 ? int32_t(chunkbytes::get32(body, 0)) : -99999; }

Bytes bufferof(zu_tsound* s)
{
    const auto* p = static_cast<const uint8_t*>(s->buffer);
    return p ? Bytes(p, p + s->crunchsize) : Bytes{};
}

bool said(const std::string& part)
{
    for (const auto& l : host::debugLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Every level, mono and stereo, odd frame counts: the file holds the packed
// bytes as they are, reads back packed with the same bytes, and both unpack
// to what the level's codec makes of the samples.
TEST_F(SoundRoundTrip, PackedLevelsKeepTheirBytesAndSamples)
{
    for (int32_t stereo = 0; stereo <= 1; ++stereo)
        for (int32_t level = 1; level <= 5; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + " stereo " + std::to_string(stereo));
            const int32_t frames = 1001 + 2 * level;  // odd: the levels' partly filled last bytes
            const Samples in = tones(frames, stereo);
            const Samples expected = codecof(level, in, stereo);
            zu_tsound* s = make("tones", 16000 + level, stereo, in);
            zu_sound_crunch(s, level);
            ASSERT_EQ(s->crunch, level);
            const Bytes packed = bufferof(s);
            ASSERT_GT(packed.size(), 0u);
            zu_tsound* copy = keep(zu_sound_copy(s));

            Bytes file;
            int32_t whole = 0;
            file = written([&](int32_t h) { whole = zu_sound_savechunck(s, h); });
            EXPECT_EQ(whole, int32_t(file.size()));
            EXPECT_EQ(intof(subchunk(file, "PACK")), level);
            EXPECT_EQ(intof(subchunk(file, "SIZE")), frames * 2 << stereo);
            EXPECT_EQ(intof(subchunk(file, "CSZE")), int32_t(packed.size()));
            EXPECT_EQ(subchunk(file, "SAMP"), packed);
            EXPECT_EQ(bufferof(s), packed);  // saving leaves the sound as it was
            EXPECT_EQ(s->crunch, level);

            zu_tsound* back = read(file);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->crunch, level);
            EXPECT_EQ(back->size, s->size);
            EXPECT_EQ(back->stereo, stereo);
            EXPECT_EQ(back->frequency, 16000 + level);
            EXPECT_STREQ(back->name, "tones");
            EXPECT_EQ(bufferof(back), packed);

            zu_sound_crunch(back, 0);
            zu_sound_crunch(s, 0);
            EXPECT_EQ(samplesof(back), expected);
            EXPECT_EQ(samplesof(s), expected);

            // The same through a named file, and saved again once unpacked.
            zu_sound_save(copy, "level.snd");
            zu_tsound* named = keep(zu_sound_loadall("level.snd"));
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->crunch, level);
            EXPECT_EQ(bufferof(named), packed);
            zu_sound_crunch(named, 0);
            zu_sound_save(named, "level.snd");
            zu_tsound* plain = keep(zu_sound_load("level.snd"));
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->crunch, 0);
            EXPECT_EQ(samplesof(plain), expected);
            EXPECT_EQ(openchunks(), 0);
        }
}

// A packed sound saved as WAV: the header of its unpacked size and the
// samples its level decodes to, never the packed stream; the sound is left
// unpacked, as after any use of its samples.
TEST_F(SoundRoundTrip, WavOfAPackedSoundHoldsItsSamples)
{
    for (int32_t stereo = 0; stereo <= 1; ++stereo)
        for (int32_t level = 1; level <= 5; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + " stereo " + std::to_string(stereo));
            const Samples in = tones(777, stereo);
            const Samples expected = codecof(level, in, stereo);
            zu_tsound* s = make("wav", 11025, stereo, in);
            zu_sound_crunch(s, level);
            ASSERT_EQ(s->crunch, level);
            install("packed.wav", {});
            zu_sound_savewav(s, "packed.wav");
            const Bytes file = filebytes("packed.wav");
            const uint32_t bytes = uint32_t(in.size() * 2);
            ASSERT_EQ(file.size(), 44 + bytes);
            EXPECT_EQ(chunkbytes::get32(file, 4), bytes + 36);
            EXPECT_EQ(chunkbytes::get32(file, 24), 11025u);
            EXPECT_EQ(file[22], stereo ? 2 : 1);
            EXPECT_EQ(file[34], 16);
            EXPECT_EQ(chunkbytes::get32(file, 40), bytes);
            EXPECT_EQ(Bytes(file.begin() + 44, file.end()), samplebytes(expected));
            EXPECT_EQ(s->crunch, 0);
            EXPECT_EQ(s->crunchsize, s->size);
            EXPECT_EQ(samplesof(s), expected);
            zu_tsound* back = keep(zu_sound_loadwav("packed.wav"));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(samplesof(back), expected);
            EXPECT_EQ(back->stereo, stereo);
            zu_filememory_uninstall("packed.wav");
        }
}

// A packed SIZE is held to what its packed bytes can restore: at most 512
// codec-stream bytes for each byte of CSZE, which the packer's densest output
// (silence) stays well inside.
TEST_F(SoundRoundTrip, PackedSizesBeyondWhatTheBytesRestoreAreRefused)
{
    struct Case {
        const char* what;
        int32_t level, stereo, size, csze;
        bool loads;
    };
    // Level 1 mono: one stream byte a sample, 2 sample bytes a stream byte.
    // Level 3 mono: four samples a stream byte. Level 2 stereo: a frame a byte.
    const Case cases[] = {
        {"level 1 at the bound", 1, 0, 2 * 512 * 3, 3, true},
        {"level 1 one sample past it", 1, 0, 2 * 512 * 3 + 2, 3, false},
        {"level 3 at the bound", 3, 0, 8 * 512 * 10, 10, true},
        {"level 3 one byte of codes past it", 3, 0, 8 * 512 * 10 + 2, 10, false},
        {"level 2 stereo, 16 MiB from 660 bytes", 2, 1, 16 << 20, 660, false},
        {"level 5 stereo, 64 MiB from 16 KiB", 5, 1, 64 << 20, 16 << 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        soun f;
        f.pack = intchunk("PACK", c.level);
        f.ster = intchunk("STER", c.stereo);
        f.size = intchunk("SIZE", c.size);
        f.csze = intchunk("CSZE", c.csze);
        f.samp = chunk("SAMP", Bytes(size_t(c.csze), 0));
        host::debugClear();
        zu_tsound* s = read(f.build());
        EXPECT_EQ(s != nullptr, c.loads);
        if (s) {
            EXPECT_EQ(s->crunch, c.level);
            EXPECT_EQ(s->size, c.size);
        } else {
            EXPECT_TRUE(said("zu_sound_loadchunck() error: [SIZE] damaged in [SOUN]!"));
        }
        EXPECT_EQ(openchunks(), 0);
    }

    // Silence, the packer's best case, restores far fewer bytes a byte.
    for (const int32_t level : {2, 3, 5}) {
        SCOPED_TRACE("silence at level " + std::to_string(level));
        constexpr int32_t kFrames = 1 << 18;
        zu_tsound* s = keep(zu_sound_create("quiet", 8000, 1, kFrames));
        zu_sound_crunch(s, level);
        ASSERT_EQ(s->crunch, level);
        EXPECT_LT(zu_sound_getcrunchstreamsize(level, kFrames, 1), int64_t(s->crunchsize) * 512);
        const Bytes file = written([&](int32_t h) { zu_sound_savechunck(s, h); });
        zu_tsound* back = read(file);
        ASSERT_NE(back, nullptr);
        zu_sound_crunch(back, 0);
        EXPECT_EQ(samplesof(back), codecof(level, Samples(size_t(2) * kFrames, 0), 1));
    }
}

// Whichever allocation the save meets refused (the memory file's growth, the
// chunk stack, the name's packing block), it answers the whole chunk that the
// file then holds and reads back, or 0 with its console line; never a size
// the file does not hold. The WAV writer reports such saves too.
TEST_F(SoundRoundTrip, WritesTheFileDidNotTakeAreReported)
{
    const Samples in = tones(20000, 1);
    zu_tsound* s = make("long", 22050, 1, in);
    int32_t failed = 0, saved = 0;
    for (int32_t after = 0; after <= 40; ++after) {
        SCOPED_TRACE("allocations served: " + std::to_string(after));
        zu_filememory_directcreate("out.snd");
        const int32_t h = zu_file_open("out.snd", nullptr, ZU_FILE_WRITE);
        ASSERT_GE(h, 0);
        host::debugClear();
        zu_mem_refuseafter_for_test(after);
        const int32_t whole = zu_sound_savechunck(s, h);
        zu_mem_refuseafter_for_test(-1);
        zu_file_close(h);
        const Bytes file = filebytes("out.snd");
        zu_filememory_uninstall("out.snd");
        EXPECT_EQ(openchunks(), 0);
        if (whole == 0) {
            ++failed;
            EXPECT_TRUE(said("zu_sound_savechunck() error, write failed: long"));
            continue;
        }
        ++saved;
        EXPECT_EQ(whole, int32_t(file.size()));
        zu_tsound* back = read(file);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(samplesof(back), in);
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(saved, 0);

    // A handle that is not open: nothing written, and said.
    host::debugClear();
    EXPECT_EQ(zu_sound_savechunck(s, -1), 0);
    EXPECT_TRUE(said("zu_sound_savechunck() error, write failed: long"));
    EXPECT_EQ(openchunks(), 0);

    // The WAV writer on a memory file that cannot grow past its header.
    install("out.wav", {});
    host::debugClear();
    zu_mem_refuseafter_for_test(1);
    zu_sound_savewav(s, "out.wav");
    zu_mem_refuseafter_for_test(-1);
    EXPECT_LT(filebytes("out.wav").size(), 44 + in.size() * 2);
    EXPECT_TRUE(said("zu_sound_savewav() error, write failed: long"));
    zu_filememory_uninstall("out.wav");
    // And on one that can: nothing said.
    install("out.wav", {});
    host::debugClear();
    zu_sound_savewav(s, "out.wav");
    EXPECT_EQ(filebytes("out.wav").size(), 44 + in.size() * 2);
    EXPECT_FALSE(said("error"));
    zu_filememory_uninstall("out.wav");
}

}  // namespace soundroundtrip
