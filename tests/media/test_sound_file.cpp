// SOUN files: the layout written, round trips, the older layouts, packed
// records, damaged chunks, and loading and saving by extension with the
// plug-ins' callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound_testfiles.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_testfixture.h"

namespace {

using namespace soundfiles;
using chunkbytes::filebytes;
using chunkbytes::install;
using chunkbytes::logged;
using chunkbytes::openchunks;
using chunkbytes::written;

// Sounds that pass through keep() or make() are freed in TearDown, so a failing ASSERT that leaves
// a test early does not leak them. A pointer must be kept once: owned has no check for duplicates,
// and a second entry would be freed again.
class SoundFile : public ZuTest {
protected:
    zu_tsound* keep(zu_tsound* s)
    {
        if (s) owned.push_back(s);
        return s;
    }
    // The samples are given as they lie in memory, interleaved for stereo, while zu_sound_create
    // takes a count per channel: 600 values with stereo 1 become 600 >> 1 = 300. The copy is in
    // bytes, two for a sample, and is skipped for an empty vector.
    zu_tsound* make(const char* name, int32_t frequency, int32_t stereo, const std::vector<int16_t>& samples)
    {
        zu_tsound* s = keep(zu_sound_create(name, frequency, stereo, int32_t(samples.size()) >> stereo));
        if (s && !samples.empty()) std::memcpy(s->buffer, samples.data(), samples.size() * 2);
        return s;
    }
    // The SOUN chunk read from bytes as a file.
    zu_tsound* read(const Bytes& bytes)
    {
        // The result is already kept, so callers must not free it or keep it again. A refused
        // chunk gives null, which keep() passes through without storing.
        return keep(chunkbytes::readfrom(bytes, [](int32_t h, int32_t n) { return zu_sound_loadchunck(h, n, 0); }));
    }
    void TearDown() override
    {
        for (zu_tsound* s : owned) {
            // A test may leave references on a sound (PackedSoundsStayPacked adds two), so the
            // count goes back to 0 before the free.
            s->refcount = 0;
            zu_sound_free(s);
        }
        // The pointers are dangling from here on. The sounds go before the base fixture is torn
        // down, while what it set up is still there.
        owned.clear();
        ZuTest::TearDown();
    }
    std::vector<zu_tsound*> owned;
};

// The bytes of the sub-chunk with the tag inside a SOUN chunk written at 0.
Bytes subchunk(const Bytes& file, const char* tag)
{
    // The walk starts past the 8 bytes of SOUN tag and length. A sub-chunk's length counts its own
    // 8 header bytes, so adding it to the offset lands on the next tag: VERS at 8 with length 12
    // leads to PACK at 20. The body returned leaves the header out.
    for (size_t at = 8; at + 8 <= file.size();) {
        const size_t size = chunkbytes::get32(file, at + 4);
        if (std::memcmp(&file[at], tag, 4) == 0) return Bytes(file.begin() + long(at) + 8, file.begin() + long(at + size));
        at += size;
    }
    // A missing tag looks the same as an empty body; intof() turns both into a value that fails
    // the comparison.
    return {};
}

// A body under 4 bytes gives -99999, a number no test here expects, so a missing sub-chunk shows
// up as a failed comparison and nothing is read past the end.
int32_t intof(const Bytes& body) { return body.size() >= 4 ? int32_t(chunkbytes::get32(body, 0)) : -99999; }

TEST_F(SoundFile, LevelZeroIsWrittenLittleEndianInTheTableOrder)
{
    // The samples are chosen to show byte order and sign: 0x0102 must be stored as 02 01, -2 as FE
    // FF, and 300, which is 0x012C, as 2C 01.
    zu_tsound* s = make("three", 11025, 0, {0x0102, -2, 300});
    const Bytes file = written([&](int32_t h) { zu_sound_savechunck(s, h); });
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SOUN");
    // The SOUN length covers the whole chunk with its header, so here it equals the file size.
    EXPECT_EQ(chunkbytes::get32(file, 4), file.size());
    // VERS at 0 of the content, PACK at 12, NAME at 24, then the rest in order.
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "VERS");
    // Offsets in the file are 8 more than those in the content. A sub-chunk holding one integer
    // takes 12 bytes, so PACK is at 8 + 12 = 20 and NAME at 8 + 24 = 32.
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 24), "PACK");
    EXPECT_EQ(std::string(file.begin() + 32, file.begin() + 36), "NAME");
    EXPECT_EQ(intof(subchunk(file, "VERS")), 8194);
    EXPECT_EQ(intof(subchunk(file, "PACK")), 0);
    EXPECT_EQ(subchunk(file, "NAME"), packedname("three"));
    EXPECT_EQ(intof(subchunk(file, "FREQ")), 11025);
    EXPECT_EQ(intof(subchunk(file, "STER")), 0);
    // SIZE counts bytes, not samples: 3 samples of 2 bytes are 6. At level 0 nothing is packed and
    // CSZE repeats the same number.
    EXPECT_EQ(intof(subchunk(file, "SIZE")), 6);
    EXPECT_EQ(intof(subchunk(file, "CSZE")), 6);
    EXPECT_EQ(subchunk(file, "SAMP"), (Bytes{0x02, 0x01, 0xFE, 0xFF, 0x2C, 0x01}));

    zu_tsound* back = read(file);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "three");
    EXPECT_EQ(samplesof(back), (std::vector<int16_t>{0x0102, -2, 300}));
    EXPECT_EQ(back->frequency, 11025);
    EXPECT_EQ(back->stereo, 0);
    EXPECT_EQ(back->crunch, 0);
    EXPECT_EQ(back->crunchsize, 6);
    EXPECT_EQ(openchunks(), 0);

    // A null sound writes the SOUN header alone.
    EXPECT_EQ(written([](int32_t h) { zu_sound_savechunck(nullptr, h); }), chunk("SOUN", {}));
}

TEST_F(SoundFile, StereoRoundTripLeavesTheSoundsBufferAsItWas)
{
    std::vector<int16_t> samples(600);
    // The cast keeps the low 16 bits, so the ramp wraps and covers both signs: i = 64 gives 32528,
    // and i = 65 would be 33505, which becomes -32031.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 977 - 30000);
    zu_tsound* s = make("stereo", 44100, 1, samples);
    zu_sound_save(s, "stereo.snd");
    // Saving must not alter the samples in memory, since the caller goes on using the sound; this
    // is checked before the file is read back.
    EXPECT_EQ(samplesof(s), samples);
    zu_tsound* back = keep(zu_sound_load("stereo.snd"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(samplesof(back), samples);
    EXPECT_EQ(back->stereo, 1);
    // The size is in bytes over both channels, 600 x 2 = 1200, while zu_sound_getnbsample counts
    // per channel, giving 300.
    EXPECT_EQ(back->size, 1200);
    EXPECT_EQ(zu_sound_getnbsample(back), 300);
    EXPECT_STREQ(back->name, "stereo");

    // A save replaces the file: a shorter sound leaves no bytes of the longer.
    const int32_t longer = zu_file_getsize("stereo.snd");
    // The second save goes to the same name with a single sample, so any tail left from the 1200
    // bytes before would keep the size from dropping.
    zu_sound_save(make("short", 8000, 0, {5}), "stereo.snd");
    EXPECT_LT(zu_file_getsize("stereo.snd"), longer);
    zu_tsound* shorter = keep(zu_sound_load("stereo.snd"));
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(samplesof(shorter), std::vector<int16_t>{5});

    // Empty sounds round-trip too.
    zu_sound_save(keep(zu_sound_create("", 0, 0, 0)), "empty.snd");
    zu_tsound* empty = keep(zu_sound_load("empty.snd"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 0);
    EXPECT_EQ(empty->buffer, nullptr);
    EXPECT_STREQ(empty->name, "empty.snd");  // no name stored: the file's
}

// The older layouts and the optional sub-chunks, in one table.
TEST_F(SoundFile, OlderLayoutsAndMissingSubChunks)
{
    // The oldest name layout is a field of 512 bytes padded with zeros. The text must be shorter
    // than that for the field to keep a terminating zero.
    auto fixedname = [](const char* text) {
        Bytes field(512, 0);
        std::memcpy(field.data(), text, std::strlen(text));
        return chunk("NAME", field);
    };
    // The count is passed apart from the text because the versions differ on what it covers: "mid"
    // is stored with 3, while "mid2" is stored with its zero and a count of 5.
    auto rawname = [](const std::string& text, int32_t n) {
        return chunk("NAME", cat({le32(n), Bytes(text.begin(), text.end())}));
    };
    struct Case {
        const char* what;
        soun file;
        const char* name;
        int32_t frequency;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh default soun, and the change edits just the sub-chunks it is
    // about. The default name and frequency are what an untouched file must load with.
    auto add = [&](const char* what, auto change, const char* name = "made", int32_t frequency = 22050) {
        soun f;
        change(f);
        cases.push_back({what, f, name, frequency});
    };
    add("current layout", [](soun&) {});
    // With no CSZE the loader has to fall back on SIZE, because the loop below expects a
    // crunchsize of 6 here too.
    add("no CSZE", [](soun& f) { f.csze.clear(); });
    // Without VERS the version is 0: the fixed name field.
    add("no VERS, PACK 0", [&](soun& f) { f.vers.clear(); f.name = fixedname("made"); });
    add("no VERS, no PACK", [&](soun& f) {
        f.vers.clear();
        f.pack.clear();
        f.name = fixedname("made");
    });
    add("no FREQ", [](soun& f) { f.freq.clear(); }, "made", 0);
    add("FREQ 0", [](soun& f) { f.freq = intchunk("FREQ", 0); }, "made", 0);
    // The version limit for packed data does not touch unpacked sounds: 6484 with PACK 0 loads,
    // while the next test shows the same version refused with PACK 2.
    add("PACK 0 at 6484", [](soun& f) { f.vers = intchunk("VERS", 6484); });
    // These cases sit on both sides of the limits between name layouts: 6224 still has the fixed
    // field, 6225 a count without the zero, 6226 a count that includes it, and 6227 the packed
    // form. Shifting a limit by one in the loader breaks one of them.
    add("fixed name below 6225", [&](soun& f) { f.vers = intchunk("VERS", 6224); f.name = fixedname("old one"); }, "old one");
    add("counted name at 6225", [&](soun& f) { f.vers = intchunk("VERS", 6225); f.name = rawname("mid", 3); }, "mid");
    add("counted name at 6226 with its zero", [&](soun& f) {
        f.vers = intchunk("VERS", 6226);
        f.name = rawname(std::string("mid2") + '\0', 5);
    }, "mid2");
    add("packed name from 6227", [](soun& f) { f.vers = intchunk("VERS", 6227); f.name = chunk("NAME", packedname("new")); }, "new");
    add("no NAME", [](soun& f) { f.name.clear(); }, "");
    add("any order, tags in lower case", [](soun& f) {
        // After the swap the samples come first and the version last, so the loader cannot depend
        // on having met VERS or SIZE by the time it finds SAMP.
        std::swap(f.samp, f.vers);
        f.size = intchunk("size", 6);
        // f.vers now holds the SAMP chunk, so this changes the first letter of that tag and not of
        // VERS.
        f.vers[0] = 's';  // "sAMP", first
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The console lines are cleared for each case, so the check that none were written cannot
        // see those of an earlier one.
        host::debugClear();
        zu_tsound* s = read(c.file.build());
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->name, c.name);
        EXPECT_EQ(s->frequency, c.frequency);
        EXPECT_EQ(s->size, 6);
        EXPECT_EQ(s->crunchsize, 6);
        EXPECT_EQ(s->crunch, 0);
        EXPECT_EQ(samplesof(s), (std::vector<int16_t>{1, -2, 300}));
        EXPECT_TRUE(host::debugLines().empty());
        EXPECT_EQ(openchunks(), 0);
    }
}

TEST_F(SoundFile, PackedSoundsBeforeTheCodecVersionAreObsolete)
{
    soun f;
    f.vers = intchunk("VERS", 6484);
    f.pack = intchunk("PACK", 2);
    // CSZE 3 fits in the default 6 bytes of SAMP, so the version is the one thing wrong with this
    // chunk.
    f.csze = intchunk("CSZE", 3);
    host::debugClear();
    EXPECT_EQ(read(f.build()), nullptr);
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{"zu_sound_loadchunck() error, obsolete file found!"});
    EXPECT_EQ(openchunks(), 0);
    // From 6485 the same chunk loads, packed.
    f.vers = intchunk("VERS", 6485);
    // Loading does not unpack: the level stays 2, crunchsize is the 3 stored bytes, and size is
    // still the 6 bytes the sound would have when unpacked.
    zu_tsound* s = read(f.build());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->crunch, 2);
    EXPECT_EQ(s->crunchsize, 3);
    EXPECT_EQ(s->size, 6);
}

// A packed sound is read and written as its stream stands, and copied packed.
TEST_F(SoundFile, PackedSoundsStayPacked)
{
    soun f;
    f.pack = intchunk("PACK", 4);
    f.ster = intchunk("STER", 1);
    // SIZE is 400 against 5 stored bytes. The loader must take the length of a packed stream from
    // CSZE and must not demand that SAMP be as long as SIZE.
    f.size = intchunk("SIZE", 400);
    f.csze = intchunk("CSZE", 5);
    f.samp = chunk("SAMP", {9, 8, 7, 6, 5, 0xEE});  // one byte more than CSZE: not read
    zu_tsound* s = read(f.build());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->crunch, 4);
    EXPECT_EQ(s->crunchsize, 5);
    EXPECT_EQ(s->size, 400);
    EXPECT_EQ(s->stereo, 1);
    // In a packed sound the buffer is the stream, so it may be read for crunchsize bytes, here 5,
    // and not for size, which says 400.
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(s->buffer), static_cast<uint8_t*>(s->buffer) + 5), (Bytes{9, 8, 7, 6, 5}));

    const Bytes file = written([&](int32_t h) { zu_sound_savechunck(s, h); });
    EXPECT_EQ(intof(subchunk(file, "PACK")), 4);
    EXPECT_EQ(intof(subchunk(file, "SIZE")), 400);
    EXPECT_EQ(intof(subchunk(file, "CSZE")), 5);
    EXPECT_EQ(subchunk(file, "SAMP"), (Bytes{9, 8, 7, 6, 5}));

    // Two references on the original show that the copy starts its own count at 0 and does not
    // take over the 2.
    zu_sound_addref(s);
    zu_sound_addref(s);
    zu_tsound* copy = keep(zu_sound_copy(s));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->refcount, 0);
    EXPECT_EQ(copy->crunch, 4);
    EXPECT_EQ(copy->crunchsize, 5);
    // The copy has a buffer of its own, which the fixture needs as well, since TearDown frees both
    // sounds.
    EXPECT_NE(copy->buffer, s->buffer);
    EXPECT_EQ(std::memcmp(copy->buffer, s->buffer, 5), 0);

    // A packed chunk of size 0 holds nothing to unpack: an empty sound.
    f.size = intchunk("SIZE", 0);
    // PACK is still 4 and CSZE still 5 in this chunk; SIZE 0 overrides both, and the sound comes
    // back as level 0 with a null buffer.
    zu_tsound* empty = read(f.build());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->crunch, 0);
    EXPECT_EQ(empty->size, 0);
    EXPECT_EQ(empty->buffer, nullptr);
}

// Damaged and refused SOUN and WAV files, read by extension: null, nothing
// left open, and for SOUN one console line naming the damage (the WAV reader
// refuses silently, as when a chunk is missing).
TEST_F(SoundFile, DamagedFilesGiveNull)
{
    struct Case {
        const char* what;
        const char* name;
        Bytes file;
        // The text is searched for inside the console line, so a case may give just the part that
        // names the damaged chunk.
        const char* line;  // null: nothing said
    };
    auto with = [](auto change) {
        soun f;
        change(f);
        return f.build();
    };
    const Bytes good = soun{}.build();
    const Bytes goodwav = wav({fmt(1, 8000, 16), riff("data", samplebytes({1, 2}))});
    const std::vector<Case> cases = {
        {"file cut inside SAMP", "a.snd", Bytes(good.begin(), good.end() - 3),
         "zu_sound_loadchunck() error: [SOUN] damaged!"},
        {"SOUN length past the end", "a.snd",
         cat({Bytes(good.begin(), good.begin() + 4), le32(int32_t(good.size()) + 9), Bytes(good.begin() + 8, good.end())}),
         "[SOUN] damaged!"},
        {"SOUN length below its header", "a.snd",
         cat({Bytes(good.begin(), good.begin() + 4), le32(4), Bytes(good.begin() + 8, good.end())}), "[SOUN] damaged!"},
        {"SAMP past the SOUN end", "a.snd",
         with([](soun& f) { f.samp = cat({Bytes{'S', 'A', 'M', 'P'}, le32(100), Bytes(6, 1)}); }),
         "[SAMP] damaged in [SOUN]!"},
        {"SAMP shorter than SIZE", "a.snd", with([](soun& f) { f.samp = chunk("SAMP", {1, 0, 2, 0}); }),
         "[SAMP] damaged in [SOUN]!"},
        {"no SAMP for 6 bytes", "a.snd", with([](soun& f) { f.samp.clear(); }), "[SAMP] damaged in [SOUN]!"},
        {"negative SIZE", "a.snd", with([](soun& f) { f.size = intchunk("SIZE", -6); }), "[SIZE] damaged in [SOUN]!"},
        {"odd SIZE", "a.snd", with([](soun& f) { f.size = intchunk("SIZE", 5); }), "[SIZE] damaged in [SOUN]!"},
        {"odd SIZE for stereo (half a frame)", "a.snd", with([](soun& f) { f.ster = intchunk("STER", 1); }),
         "[SIZE] damaged in [SOUN]!"},
        {"SIZE above 64 MiB", "a.snd", with([](soun& f) {
             // Adding 2 keeps the size even, so the limit is what refuses it and not the check for
             // odd sizes. PACK 1 frees SAMP from having to be as long as SIZE, which would
             // otherwise be a second reason to refuse.
             f.size = intchunk("SIZE", ZU_SOUND_MAXSIZE + 2);
             f.pack = intchunk("PACK", 1);
         }),
         "[SIZE] damaged in [SOUN]!"},
        {"zero-length SIZE", "a.snd", with([](soun& f) { f.size = chunk("SIZE", {}); }), "[SIZE] damaged in [SOUN]!"},
        {"zero-length STER", "a.snd", with([](soun& f) { f.ster = chunk("STER", {}); }), "[STER] damaged in [SOUN]!"},
        {"short VERS", "a.snd", with([](soun& f) { f.vers = chunk("VERS", {1, 2}); }), "[VERS] damaged in [SOUN]!"},
        {"PACK 6", "a.snd", with([](soun& f) { f.pack = intchunk("PACK", 6); }), "[PACK] damaged in [SOUN]!"},
        {"PACK -1", "a.snd", with([](soun& f) { f.pack = intchunk("PACK", -1); }), "[PACK] damaged in [SOUN]!"},
        {"STER 2", "a.snd", with([](soun& f) { f.ster = intchunk("STER", 2); }), "[STER] damaged in [SOUN]!"},
        {"negative CSZE", "a.snd", with([](soun& f) { f.csze = intchunk("CSZE", -1); }), "[CSZE] damaged in [SOUN]!"},
        {"CSZE 0 for packed samples", "a.snd", with([](soun& f) {
             // A packed sound needs at least one byte of stream when SIZE is not 0, so the zero
             // CSZE is refused here by its own check.
             f.pack = intchunk("PACK", 3);
             f.csze = intchunk("CSZE", 0);
         }),
         "[CSZE] damaged in [SOUN]!"},
        {"CSZE past SAMP", "a.snd", with([](soun& f) {
             f.pack = intchunk("PACK", 5);
             // A CSZE of 2^30 must be held against the real length of SAMP. The damage is reported
             // on SAMP, as the chunk that is too short, and not on CSZE.
             f.csze = intchunk("CSZE", 1 << 30);
         }),
         "[SAMP] damaged in [SOUN]!"},
        {"packed name longer than NAME", "a.snd", with([](soun& f) {
             Bytes n = packedname("name");
             n[2] = 60;
             f.name = chunk("NAME", n);
         }),
         "[NAME] damaged in [SOUN]!"},
        {"counted name past NAME", "a.snd", with([](soun& f) {
             // The name claims 9 bytes and has 2, so a loader that believed the count would read
             // into the next sub-chunk.
             f.vers = intchunk("VERS", 6225);
             f.name = chunk("NAME", cat({le32(9), Bytes{'a', 'b'}}));
         }),
         "[NAME] damaged in [SOUN]!"},
        {"counted name of -1 bytes", "a.snd", with([](soun& f) {
             f.vers = intchunk("VERS", 6226);
             // A count of -1 would become a huge length if taken as unsigned, and as a signed
             // number it would slip under a test for "too long" alone.
             f.name = chunk("NAME", le32(-1));
         }),
         "[NAME] damaged in [SOUN]!"},
        {"fixed name field cut short", "a.snd", with([](soun& f) {
             f.vers = intchunk("VERS", 100);
             // Version 100 calls for the full 512-byte field, and 40 bytes with no zero among them
             // must not be read as a string.
             f.name = chunk("NAME", Bytes(40, 'x'));
         }),
         "[NAME] damaged in [SOUN]!"},
        {"WAV cut inside its header", "b.wav", Bytes(goodwav.begin(), goodwav.begin() + 10), nullptr},
        {"WAV empty", "b.wav", {}, nullptr},
        {"WAV fmt shorter than its fields", "b.wav", wav({riff("fmt ", Bytes(14, 1)), riff("data", {1, 2})}), nullptr},
        {"WAV fmt cut by the end of the file", "b.wav", Bytes(goodwav.begin(), goodwav.begin() + 30), nullptr},
        {"WAV zero-length chunk before fmt", "b.wav", wav({riff("LIST", {}), fmt(1, 8000, 16), riff("data", {1, 2})}),
         nullptr},
        {"WAV chunk length past the end", "b.wav",
         wav({cat({Bytes{'L', 'I', 'S', 'T'}, le32(-16)}), fmt(1, 8000, 16), riff("data", {1, 2})}), nullptr},
        {"WAV no data", "b.wav", wav({fmt(1, 8000, 16)}), nullptr},
        {"WAV no fmt", "b.wav", wav({riff("data", {1, 2})}), nullptr},
        {"WAV 0 channels", "b.wav", wav({fmt(0, 8000, 16), riff("data", {1, 2})}), nullptr},
        {"WAV 4 bits", "b.wav", wav({fmt(1, 8000, 4), riff("data", {1, 2})}), nullptr},
        {"WAV form RMID", "b.wav", wav({fmt(1, 8000, 16), riff("data", {1, 2})}, "RMID"), nullptr},
        {"no SOUN chunk at all", "c.snd", chunk("BMPK", Bytes(8, 0)), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases share a few file names, so the file is installed for one case and uninstalled
        // at the end of the loop before the next takes the name.
        install(c.name, c.file);
        host::debugClear();
        // The load goes through keep() although null is expected, so a sound that does come back
        // is still freed.
        EXPECT_EQ(keep(zu_sound_loadall(c.name)), nullptr);
        const std::vector<std::string> lines = host::debugLines();
        if (c.line) {
            // Exactly one line is wanted: a loader that reports the damage and then carries on to
            // a second complaint fails here.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(lines.empty());
        }
        EXPECT_EQ(openchunks(), 0);
        zu_filememory_uninstall(c.name);
    }
}

// ---- by extension -------------------------------------------------------------

TEST_F(SoundFile, LoadAllChoosesByExtension)
{
    // The same bytes go under two names, so what differs between the loads is the extension.
    // ".SND" in capitals must be taken as ".snd".
    const Bytes file = soun{}.build();
    install("caps.SND", file);
    install("odd.abc", file);
    install("junk.abc", Bytes(40, 7));
    zu_tsound* caps = keep(zu_sound_loadall("caps.SND"));
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(samplesof(caps), (std::vector<int16_t>{1, -2, 300}));
    // An extension nobody reads is tried as SOUN.
    EXPECT_NE(keep(zu_sound_loadall("odd.abc")), nullptr);
    EXPECT_EQ(zu_sound_loadall("junk.abc"), nullptr);
    EXPECT_EQ(zu_sound_loadall("missing.snd"), nullptr);
    EXPECT_EQ(zu_sound_loadall("missing"), nullptr);
    EXPECT_EQ(zu_sound_loadall(nullptr), nullptr);
    EXPECT_EQ(zu_sound_load("missing.snd"), nullptr);

    // The stored name wins; an empty one gives the file's name.
    soun unnamed;
    unnamed.name = chunk("NAME", packedname(""));
    // The path mixes both separators and has a dot in a directory name. The sound's name must
    // start after the last separator of either kind, which leaves "noname.snd".
    install("dir.x/sub\\noname.snd", unnamed.build());
    zu_tsound* s = keep(zu_sound_loadall("dir.x/sub\\noname.snd"));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "noname.snd");
    EXPECT_STREQ(caps->name, "made");

    // .wav goes to the WAV reader, .snd and the rest write SOUN.
    zu_sound_saveall(caps, "out.wav");
    // The file is read with the WAV reader directly, not by extension, which proves that WAV was
    // really written there.
    zu_tsound* wav = keep(zu_sound_loadwav("out.wav"));
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(samplesof(wav), (std::vector<int16_t>{1, -2, 300}));
    zu_sound_saveall(caps, "out.Snd");
    zu_sound_saveall(caps, "out.other");
    for (const char* name : {"out.Snd", "out.other"}) {
        // zu_sound_load reads SOUN whatever the extension, so it can check "out.other" in the same
        // way as "out.Snd".
        zu_tsound* back = keep(zu_sound_load(name));
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(samplesof(back), (std::vector<int16_t>{1, -2, 300}));
    }
    zu_sound_saveall(nullptr, "none.snd");
    // A null sound leaves no bytes behind under that name.
    EXPECT_EQ(zu_file_getsize("none.snd"), 0);
}

// Plug-in formats: the callbacks named "zu_sound_extensionload" and
// "zu_sound_extensionsave" are asked for their extension (in slot 1 when
// loading, slot 2 when saving) and the one that names the file's runs on it.
std::vector<std::string> s_calls;
// The sound xyzload hands out. It belongs to the fixture through make(), so it is valid just for
// the test that set it.
zu_tsound* s_made = nullptr;

// A callback is called in two ways. With slot 1 set it must write its extension there; with slot 1
// null it must load the file named in slot 0. The first call is left out of s_calls here, so
// "other" lines mark real loads.
void* otherload()
{
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) std::strcpy(text, "xyz");
    else s_calls.push_back(std::string("other ") + static_cast<const char*>(zu_plugin_callbackgetvoidparameter(0)));
    return nullptr;  // claims the extension and gives nothing: the next is asked
}

void* xyzload()
{
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) {
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), nullptr);
        // The extension is given in capitals while the file is "in.xyz", so the match has to
        // ignore case.
        std::strcpy(text, "XYZ");
        s_calls.push_back("asked");
        return nullptr;
    }
    s_calls.push_back(std::string("load ") + static_cast<const char*>(zu_plugin_callbackgetvoidparameter(0)));
    return s_made;
}

// Saving shifts the slots by one: slot 0 is the sound, slot 1 the file name and slot 2 the text
// for the extension. Slots 0 and 1 are null while the callback is being asked.
void* xyzsave()
{
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(2))) {
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(0), nullptr);
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(1), nullptr);
        std::strcpy(text, "xyz");
        return nullptr;
    }
    const auto* s = static_cast<zu_tsound*>(zu_plugin_callbackgetvoidparameter(0));
    s_calls.push_back(std::string("save ") + s->name + " " + static_cast<const char*>(zu_plugin_callbackgetvoidparameter(1)));
    return nullptr;
}

TEST_F(SoundFile, PlugInFormatsThroughTheRegistry)
{
    s_calls.clear();
    s_made = make("plugged", 8000, 0, {3});
    zu_plugin_callbackinsert("zu_sound_extensionload", reinterpret_cast<void*>(&otherload), 1);
    // The name is in capitals on purpose: both loaders must end up in the same list, and they are
    // asked in the order they were inserted.
    zu_plugin_callbackinsert("ZU_SOUND_EXTENSIONLOAD", reinterpret_cast<void*>(&xyzload), 1);
    zu_plugin_callbackinsert("zu_sound_extensionsave", reinterpret_cast<void*>(&xyzsave), 1);
    // The result is the pointer make() has already put in owned, so it is compared and not kept
    // again.
    EXPECT_EQ(zu_sound_loadall("in.xyz"), s_made);
    // The order shows that each loader is asked and tried before the next is looked at: otherload
    // claims xyz and gives null, and after that xyzload is asked and then loads.
    EXPECT_EQ(s_calls, (std::vector<std::string>{"other in.xyz", "asked", "load in.xyz"}));

    // A SOUN file under an extension no plug-in reads still loads.
    s_calls.clear();
    install("in.snd2", soun{}.build());
    EXPECT_NE(keep(zu_sound_loadall("in.snd2")), nullptr);
    // xyzload is asked and its extension does not match, so no "load" line follows. otherload was
    // asked too but records nothing for it.
    EXPECT_EQ(s_calls, std::vector<std::string>{"asked"});

    s_calls.clear();
    zu_sound_saveall(s_made, "out.xyz");
    EXPECT_EQ(s_calls, std::vector<std::string>{"save plugged out.xyz"});
    EXPECT_EQ(zu_file_getsize("out.xyz"), 0);  // the plug-in writes it, not the module
    zu_sound_saveall(s_made, "out.abc");       // no saver claims it: a SOUN file
    zu_tsound* back = keep(zu_sound_load("out.abc"));
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "plugged");
    // The callbacks are taken out before the test ends, because TearDown frees the sound s_made
    // points to and a later load must not reach xyzload.
    zu_plugin_callbackfree();
}

}  // namespace
