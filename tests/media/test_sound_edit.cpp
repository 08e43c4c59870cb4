// Sample editing: single samples, insert and delete, tones, copies and mixes,
// volume, normalising, smoothing, trimming silence, resampling, and the size
// limit every growing edit keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_sound.h"
#include "zu_testfixture.h"

namespace soundedit {

using Samples = std::vector<int16_t>;

// stereo doubles as a shift count, so it must be 0 or 1: four values make four mono frames or two
// stereo ones. Stereo values must come in pairs, since the copy takes the whole list while the
// frame count rounds down. The caller frees the result.
zu_tsound* make(int32_t rate, int32_t stereo, const Samples& values)
{
    const int32_t frames = int32_t(values.size()) >> stereo;
    zu_tsound* s = zu_sound_create("edit", rate, stereo, frames);
    // An empty list skips the copy, because its data() may be null and there is nothing to move.
    if (s && !values.empty()) std::memcpy(s->buffer, values.data(), values.size() * sizeof(int16_t));
    return s;
}

Samples dump(zu_tsound* s)
{
    const auto* p = static_cast<const int16_t*>(zu_sound_getbuffer(s));
    // The size is in bytes and a sample takes two, so half of it is the number of values, counting
    // both channels of a stereo sound. A sound without a buffer gives an empty list, which lets
    // cases that delete everything compare against {}.
    return p ? Samples(p, p + zu_sound_getsize(s) / 2) : Samples{};
}

Samples ramp(int32_t n, int32_t step)
{
    Samples v(size_t(n), 0);
    // For steps of 0 or more the remainder keeps each value within -10000 to 9999, which fits 16
    // bits. With step 37, frame 540 gives 19980 - 10000 = 9980, and frame 541 wraps to 17 - 10000
    // = -9983.
    for (int32_t i = 0; i < n; ++i) v[size_t(i)] = int16_t((i * step) % 20000 - 10000);
    return v;
}

// Frames of a smoothed copy taken every stride frames (the reference a
// downward conversion must match).
Samples smoothedevery(const Samples& values, int32_t rate, int32_t passes, int32_t stride, int32_t count)
{
    // The reference is smoothed by zu_sound_smooth itself, so a change there moves the reference
    // and the converted result together. Only the smooth cases with written-out numbers pin the
    // filter.
    zu_tsound* s = make(rate, 0, values);
    for (int32_t i = 0; i < passes; ++i) zu_sound_smooth(s);
    const Samples smoothed = dump(s);
    zu_sound_free(s);
    Samples out;
    // The caller must keep (count - 1) x stride below the number of values, as nothing checks the
    // index. 500 frames at stride 2 end at index 998 of 1000.
    for (int32_t i = 0; i < count; ++i) out.push_back(smoothed[size_t(i) * size_t(stride)]);
    return out;
}

// Repeats single values, not frames, so it describes mono sounds only: {1, 2} twice gives {1, 1,
// 2, 2}.
Samples repeated(const Samples& values, int32_t times)
{
    Samples out;
    for (int16_t v : values)
        for (int32_t i = 0; i < times; ++i) out.push_back(v);
    return out;
}

// Searches the console lines gathered since the last host::debugClear(), so a caller must clear
// them first or an older line can match.
bool printed(const std::string& text)
{
    for (const auto& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// One edit on a fresh sound. The samples before and after are raw values, left then right for
// stereo, and the wanted rate and channel flag describe the sound after the edit even when it
// should change nothing.
struct EditCase {
    const char* name;
    int32_t rate, stereo;
    Samples before;
    std::function<void(zu_tsound*)> edit;
    int32_t wantrate, wantstereo;
    Samples after;
};

class SoundEdit : public ZuTest {};

TEST_F(SoundEdit, Cases)
{
    const Samples r1000 = ramp(1000, 37);
    // The smoothing numbers show a weight of 8/16 for the frame itself and 3/16 for its neighbour,
    // with missing neighbours counting as zero. Frame 1 reads frame 0 after it was smoothed: left
    // is 3 x 800 / 16 = 150, not 3 x 1600 / 16. Means round down, so 32767 and -32768 store -1,
    // and -5 and -6 give -6. In the sine case the phase starts at the last frame: frames 4, 3, 2
    // and 1 get 0, 1000, 0 and -1000.
    const EditCase cases[] = {
        {"frames n and -1 read 0 0, writes there change nothing", 8000, 0, {1, 2, 3},
         [](zu_tsound* s) {
             for (int32_t index : {3, -1}) {
                 // Starting from 7 shows that the call writes the zeros itself and does not just
                 // leave the outputs alone.
                 int32_t l = 7, r = 7;
                 zu_sound_getsample(s, index, &l, &r);
                 EXPECT_EQ(l, 0);
                 EXPECT_EQ(r, 0);
                 zu_sound_setsample(s, index, 9, 9);
             }
             int32_t l = 0, r = 0;
             // Reading a mono frame gives its one value to both outputs.
             zu_sound_getsample(s, 1, &l, &r);
             EXPECT_EQ(l, 2);
             EXPECT_EQ(r, 2);
         },
         8000, 0, {1, 2, 3}},
        {"stereo write is clamped", 8000, 1, {0, 0},
         [](zu_tsound* s) { zu_sound_setsample(s, 0, 40000, -40000); }, 8000, 1, {32767, -32768}},
        {"mono write stores the mean of the clamped values", 8000, 0, {5},
         [](zu_tsound* s) { zu_sound_setsample(s, 0, 40000, -40000); }, 8000, 0, {-1}},
        {"insert 3 at n appends zeros", 8000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](zu_tsound* s) { EXPECT_EQ(zu_sound_insertsample(s, 10, 3), 0); }, 8000, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0}},
        {"insert at n + 1 does nothing", 8000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](zu_tsound* s) { zu_sound_insertsample(s, 11, 3); }, 8000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"insert stereo frames in the middle", 8000, 1, {1, 2, 3, 4},
         [](zu_tsound* s) { zu_sound_insertsample(s, 1, 1); }, 8000, 1, {1, 2, 0, 0, 3, 4}},
        {"delete 5 at 8 of 10 does nothing", 8000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](zu_tsound* s) { EXPECT_EQ(zu_sound_deletesample(s, 8, 5), 0); }, 8000, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"delete stereo frames", 8000, 1, {1, 2, 3, 4, 5, 6, 7, 8},
         [](zu_tsound* s) { zu_sound_deletesample(s, 1, 2); }, 8000, 1, {1, 2, 7, 8}},
        {"delete every frame frees the block", 8000, 0, {1, 2, 3},
         [](zu_tsound* s) {
             zu_sound_deletesample(s, 0, 3);
             EXPECT_EQ(zu_sound_getbuffer(s), nullptr);
             EXPECT_EQ(zu_sound_getcrunchsize(s), 0);
         },
         8000, 0, {}},
        {"clear", 8000, 1, {1, -2, 3, -4}, [](zu_tsound* s) { zu_sound_clear(s); }, 8000, 1, {0, 0, 0, 0}},
        {"normalize 16384 doubles a sound peaking at 8192", 8000, 0, {8192, -4096, 100},
         [](zu_tsound* s) { zu_sound_normalize(s, 16384); }, 8000, 0, {16384, -8192, 200}},
        {"normalize 70000 uses 65535", 8000, 0, {30000, 3}, [](zu_tsound* s) { zu_sound_normalize(s, 70000); },
         8000, 0, {32767, 6}},
        {"normalize leaves silence silent", 8000, 0, {0, 0}, [](zu_tsound* s) { zu_sound_normalize(s, 16384); },
         8000, 0, {0, 0}},
        {"smooth a single frame", 8000, 0, {1600}, [](zu_tsound* s) { zu_sound_smooth(s); }, 8000, 0, {800}},
        {"smooth works in place, channels apart", 8000, 1, {1600, 0, 0, 1600},
         [](zu_tsound* s) { zu_sound_smooth(s); }, 8000, 1, {(8 * 1600) >> 4, (3 * 1600) >> 4,
                                                               (3 * 800) >> 4, (8 * 1600 + 3 * 300) >> 4}},
        {"smoothmore a single frame", 8000, 0, {1600}, [](zu_tsound* s) { zu_sound_smoothmore(s); }, 8000, 0,
         {400}},
        {"removesilence keeps the loud middle", 8000, 0, {0, 100, 5000, -3000, 2048, -2048},
         [](zu_tsound* s) { zu_sound_removesilence(s); }, 8000, 0, {5000, -3000}},
        {"removesilence on a quiet sound leaves nothing", 8000, 1, {10, -20, 2048, -2048},
         [](zu_tsound* s) { zu_sound_removesilence(s); }, 8000, 1, {}},
        {"convert 22050 to 11025 smooths twice and takes every other frame", 22050, 0, r1000,
         [](zu_tsound* s) { zu_sound_convert(s, 11025, 0); }, 11025, 0, smoothedevery(r1000, 22050, 2, 2, 500)},
        {"convert 22050 to 44100 repeats every frame", 22050, 0, r1000,
         [](zu_tsound* s) { zu_sound_convert(s, 44100, 0); }, 44100, 0, repeated(r1000, 2)},
        {"convert 22050 to 16000 smooths once", 22050, 0, r1000,
         [](zu_tsound* s) { zu_sound_convert(s, 16000, 0); }, 16000, 0,
         // 725 frames: old frame trunc(i x 1.378125)
         [&] {
             // Here stride 1 keeps the whole smoothed sound. 1000 / 1.378125 is 725.6, hence 725
             // frames, and the last one reads index 997.
             const Samples once = smoothedevery(r1000, 22050, 1, 1, 1000);
             Samples out;
             // The position is a running float sum, so its rounding builds up. Frame 320 belongs
             // at exactly 441, where a tiny error picks 440 instead; computing i x step here could
             // choose other frames.
             float position = 0.0f;
             for (int32_t i = 0; i < 725; ++i, position += 22050.0f / 16000.0f) out.push_back(once[size_t(position)]);
             return out;
         }()},
        {"convert stereo to mono at the same rate", 8000, 1, {100, 201, -5, -6},
         [](zu_tsound* s) { zu_sound_convert(s, 8000, 0); }, 8000, 0, {150, -6}},
        {"convert mono to stereo copies both channels", 8000, 0, {7, -8},
         [](zu_tsound* s) { zu_sound_convert(s, 8000, 1); }, 8000, 1, {7, 7, -8, -8}},
        {"convert to a rate below 1 makes rate 1", 8000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         [](zu_tsound* s) {
             // The old rate 0 and the requested -5 are both expected to count as 1, so the ratio
             // is one and the ten frames stay as they are.
             s->frequency = 0;  // as a SOUN file without a rate loads
             zu_sound_convert(s, -5, 0);
         },
         1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"convert keeps references and owner", 8000, 0, {1, 2},
         [](zu_tsound* s) {
             // Static, so the address stays valid after the lambda returns.
             static int32_t owner;
             auto release = [](void*) {};
             zu_sound_addref(s);
             zu_sound_addref(s);
             zu_sound_setparentclass(s, &owner, release);
             zu_sound_convert(s, 16000, 1);
             EXPECT_EQ(s->refcount, 2);
             EXPECT_EQ(zu_sound_getparentclass(s), &owner);
             // The plus sign turns the captureless lambda into a plain function pointer that can
             // be compared with the stored one.
             EXPECT_EQ(s->release, +release);
             EXPECT_STREQ(zu_sound_getname(s), "edit");
             EXPECT_EQ(zu_sound_getcrunchsize(s), zu_sound_getsize(s));
             // Drops the two added references by hand, so that the single zu_sound_free in the
             // loop below is the last one. The next line detaches the owner before that happens.
             s->refcount = 0;
             zu_sound_setparentclass(s, nullptr, nullptr);
         },
         16000, 1, {1, 1, 1, 1, 2, 2, 2, 2}},
        {"sine of frequency 0 adds nothing", 8000, 0, {5, -5, 7},
         [](zu_tsound* s) { zu_sound_generatesinus(s, 0.0f, 1000.0f); }, 8000, 0, {5, -5, 7}},
        {"sine a quarter turn a frame is written from the end", 8000, 0, {0, 0, 0, 0, 0},
         [](zu_tsound* s) { zu_sound_generatesinus(s, 2000.0f, 1000.0f); }, 8000, 0, {0, -1000, 0, 1000, 0}},
        {"square a quarter turn a frame", 8000, 1, {0, 0, 0, 0, 0, 0, 0, 0},
         [](zu_tsound* s) { zu_sound_generatesquare(s, 2000.0f, 1000.0f); }, 8000, 1,
         {1000, 1000, -1000, -1000, -1000, -1000, -1000, -1000}},
        {"tones at rate 0 step as at rate 1", 8000, 0, {0, 0, 0},
         [](zu_tsound* s) {
             // With rate 0 counted as 1, a frequency of 0.25 is a quarter turn a frame. Counted
             // from the end, the three frames get 0, 1000 and 0.
             s->frequency = 0;
             zu_sound_generatesinus(s, 0.25f, 1000.0f);  // 2048 a frame
         },
         0, 0, {0, 1000, 0}},
        {"changevolume truncates and clamps", 8000, 0, {3, -3, 20000},
         [](zu_tsound* s) { zu_sound_changevolume(s, 2.5f); }, 8000, 0, {7, -7, 32767}},
        {"copysound drops frames outside the destination", 8000, 0, {1, 2, 3},
         [](zu_tsound* s) {
             // The mono destination takes the means 15, 35 and 55. At offset 2 only 15 fits, in
             // frame 2; at offset -2 the first two fall before the start and 55 lands in frame 0.
             zu_tsound* source = make(8000, 1, {10, 20, 30, 40, 50, 60});
             zu_sound_copysound(s, 2, source);
             zu_sound_copysound(s, -2, source);
             zu_sound_free(source);
         },
         8000, 0, {55, 2, 15}},
        {"appendsound inserts bytes at the offset", 8000, 0, {1, 2, 3},
         [](zu_tsound* s) {
             // Rate and channels differ from the target on purpose: the bytes go in unconverted,
             // so one stereo frame becomes two mono ones.
             zu_tsound* source = make(22050, 1, {8, 9});
             zu_sound_appendsound(s, source, 2);
             // The first append has grown the sound from 6 to 10 bytes, so 11 is the first offset
             // beyond its end.
             zu_sound_appendsound(s, source, 11);  // past the end: nothing
             EXPECT_EQ(zu_sound_getsize(source), 4);
             zu_sound_free(source);
         },
         8000, 0, {1, 8, 9, 2, 3}},
        {"appendsound of itself", 8000, 0, {1, 2}, [](zu_tsound* s) { zu_sound_appendsound(s, s, 2); }, 8000, 0,
         {1, 1, 2, 2}},
        {"mixsound adds a shorter source and clamps", 8000, 1, {1, 2, 30000, -30000},
         [](zu_tsound* s) {
             // The single mono frame is added to both channels of frame 0, giving 1 + 30000 and 2
             // + 30000. Frame 1 lies past the end of the source and stays.
             zu_tsound* source = make(8000, 0, {30000});
             zu_sound_mixsound(s, source);
             zu_sound_free(source);
         },
         8000, 1, {30001, 30002, 30000, -30000}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tsound* s = make(c.rate, c.stereo, c.before);
        // Stops the whole test on a failed create, since the edits write through the pointer.
        ASSERT_NE(s, nullptr);
        c.edit(s);
        EXPECT_EQ(zu_sound_getfreq(s), c.wantrate);
        EXPECT_EQ(zu_sound_getstereo(s), c.wantstereo);
        EXPECT_EQ(zu_sound_getcrunch(s), 0);
        EXPECT_EQ(dump(s), c.after);
        zu_sound_free(s);
    }
}

// Every edit of a packed sound leaves it unpacked, even one that changes
// nothing (deleting 5 frames at 8 of 10).
TEST_F(SoundEdit, EveryEditUnpacks)
{
    // Each edit gets the sound under test and a second packed one. The edits are chosen so that
    // silence stays silence, which is why a frame count is enough to describe the result.
    const struct {
        const char* name;
        std::function<void(zu_tsound*, zu_tsound*)> edit;
        int32_t frames;
    } cases[] = {
        {"getsample", [](zu_tsound* s, zu_tsound*) { zu_sound_getsample(s, 0, nullptr, nullptr); }, 10},
        {"setsample", [](zu_tsound* s, zu_tsound*) { zu_sound_setsample(s, 9, 0, 0); }, 10},
        {"insertsample", [](zu_tsound* s, zu_tsound*) { zu_sound_insertsample(s, 10, 2); }, 12},
        {"deletesample 5 at 8", [](zu_tsound* s, zu_tsound*) { zu_sound_deletesample(s, 8, 5); }, 10},
        {"clear", [](zu_tsound* s, zu_tsound*) { zu_sound_clear(s); }, 10},
        {"generatesinus", [](zu_tsound* s, zu_tsound*) { zu_sound_generatesinus(s, 0.0f, 0.0f); }, 10},
        {"generatesquare", [](zu_tsound* s, zu_tsound*) { zu_sound_generatesquare(s, 0.0f, 0.0f); }, 10},
        {"copysound", [](zu_tsound* s, zu_tsound* o) { zu_sound_copysound(s, 0, o); }, 10},
        {"appendsound", [](zu_tsound* s, zu_tsound* o) { zu_sound_appendsound(s, o, 0); }, 20},
        {"changevolume", [](zu_tsound* s, zu_tsound*) { zu_sound_changevolume(s, 1.0f); }, 10},
        {"mixsound", [](zu_tsound* s, zu_tsound* o) { zu_sound_mixsound(s, o); }, 10},
        {"normalize", [](zu_tsound* s, zu_tsound*) { zu_sound_normalize(s, 100); }, 10},
        {"smooth", [](zu_tsound* s, zu_tsound*) { zu_sound_smooth(s); }, 10},
        {"smoothmore", [](zu_tsound* s, zu_tsound*) { zu_sound_smoothmore(s); }, 10},
        {"removesilence", [](zu_tsound* s, zu_tsound*) { zu_sound_removesilence(s); }, 0},
        {"convert to its own format", [](zu_tsound* s, zu_tsound*) { zu_sound_convert(s, 22050, 0); }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tsound* s = make(22050, 0, Samples(10, 0));
        zu_tsound* other = make(22050, 0, Samples(10, 0));
        zu_sound_crunch(s, 1);
        zu_sound_crunch(other, 1);
        // A level still at 0 after packing means there is nothing to unpack and the test would
        // prove nothing. GTEST_SKIP returns at once, so both sounds are freed before it.
        if (zu_sound_getcrunch(s) == 0) {
            zu_sound_free(s);
            zu_sound_free(other);
            GTEST_SKIP() << "the codecs cannot pack in this build";
        }
        c.edit(s, other);
        EXPECT_EQ(zu_sound_getcrunch(s), 0);
        // An unpacked sound reports its full size as its packed size, here 20 bytes for 10 frames.
        EXPECT_EQ(zu_sound_getcrunchsize(s), zu_sound_getsize(s));
        EXPECT_EQ(dump(s), Samples(size_t(c.frames), 0));
        // These three edits read the second sound, so it must end up unpacked as well. The names
        // are C strings; wrapping one side in std::string compares text, not addresses.
        if (c.name == std::string("copysound") || c.name == std::string("appendsound") ||
            c.name == std::string("mixsound")) {
            EXPECT_EQ(zu_sound_getcrunch(other), 0);
        }
        zu_sound_free(s);
        zu_sound_free(other);
    }
}

TEST_F(SoundEdit, NullSoundsAreIgnored)
{
    int32_t l = 5, r = 5;
    zu_sound_getsample(nullptr, 0, &l, &r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(zu_sound_insertsample(nullptr, 0, 1), 0);
    EXPECT_EQ(zu_sound_deletesample(nullptr, 0, 1), 0);
    zu_tsound* s = make(8000, 0, {1});
    zu_sound_copysound(s, 0, nullptr);
    zu_sound_appendsound(s, nullptr, 0);
    zu_sound_mixsound(s, nullptr);
    zu_sound_mixsound(nullptr, s);
    zu_sound_convert(nullptr, 8000, 0);
    // A null partner, or a null target with this sound as the source, must leave the samples
    // untouched.
    EXPECT_EQ(dump(s), Samples{1});
    zu_sound_free(s);
}

// Results above 64 MiB (or sizes that wrap in 32 bits) are refused with a
// console line and the sound kept as it was.
TEST_F(SoundEdit, ResultsAbove64MiBAreRefused)
{
    // The sizes sit at the edges. Half the limit in mono frames is the limit in bytes, and the 4
    // bytes already there push it over. 0x40000000 stereo frames of 4 bytes are 2^32, which wraps
    // to 0. Two mono frames at 1 << 29 times the rate need 2^31 bytes, one more than a signed
    // 32-bit size holds.
    const struct {
        const char* name;
        int32_t rate, stereo;
        std::function<void(zu_tsound*)> edit;
        const char* function;
    } cases[] = {
        {"insert past 64 MiB", 22050, 0, [](zu_tsound* s) { zu_sound_insertsample(s, 0, ZU_SOUND_MAXSIZE / 2); },
         "zu_sound_insertsample"},
        {"insert wrapping 32 bits", 22050, 1, [](zu_tsound* s) { zu_sound_insertsample(s, 1, 0x40000000); },
         "zu_sound_insertsample"},
        {"convert to a huge rate", 1, 1, [](zu_tsound* s) { zu_sound_convert(s, 2000000000, 1); },
         "zu_sound_convert"},
        {"convert wrapping 32 bits", 1, 0, [](zu_tsound* s) { zu_sound_convert(s, 1 << 29, 0); },
         "zu_sound_convert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases in a row expect the same function name, so a line left from the first would
        // hide a missing one in the second.
        host::debugClear();
        const Samples values = c.stereo ? Samples{1, 2, 3, 4} : Samples{1, 2};
        zu_tsound* s = make(c.rate, c.stereo, values);
        c.edit(s);
        EXPECT_EQ(zu_sound_getfreq(s), c.rate);
        EXPECT_EQ(zu_sound_getstereo(s), c.stereo);
        EXPECT_EQ(dump(s), values);
        // The text stops before the number, so the refused size itself is not compared.
        EXPECT_TRUE(printed(std::string(c.function) + "() error: a size of "));
        zu_sound_free(s);
    }
    // An empty sound grows by an insert.
    zu_tsound* s = make(22050, 0, {});
    zu_sound_insertsample(s, 0, 4);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(dump(s), (Samples{0, 0, 0, 0}));
    zu_sound_free(s);
}

}  // namespace soundedit
