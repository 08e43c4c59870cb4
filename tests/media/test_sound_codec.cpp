// Sound codecs: the tables, the five levels' encoders and decoders, their
// stream layouts and lengths, and a record's passage between levels through
// the engine compressor, damaged packed bytes included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_testfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

class SoundCodecTest : public ZuTest {};

const int32_t* const kT = zu_sound_crunch1table;

int32_t clamp16(int32_t v) { return std::clamp(v, -32768, 32767); }

// ---- the decoders as the format reads, code by code ----
// The code at a position of a stream of 4-bit or 2-bit codes, high bits first.
int32_t nibble(const Bytes& s, int64_t at) { return (s.at(size_t(at >> 1)) >> ((at & 1) ? 0 : 4)) & 15; }
int32_t pair(const Bytes& s, int64_t at) { return (s.at(size_t(at >> 2)) >> (6 - 2 * (at & 3))) & 3; }

Samples plaindecode(int32_t level, const Bytes& s, int32_t n, int32_t stereo)
{
    const int32_t channels = stereo ? 2 : 1;
    Samples out(size_t(n) * channels);
    for (int32_t ch = 0; ch < channels; ++ch) {
        uint32_t acc = 0;
        int32_t p = 0, k = 0, q = 128;
        for (int32_t i = 0; i < n; ++i) {
            int32_t v = 0;
            switch (level) {
            case 1:
                acc += uint32_t(kT[s.at(size_t(ch) * n + i)]);
                v = int16_t(uint16_t(acc));
                break;
            case 2: {
                const int32_t code = stereo ? nibble(s, 2 * int64_t(i) + ch) : nibble(s, i);
                const int32_t step = zu_sound_crunch2stepsizetable[k];
                k = std::clamp(k + zu_sound_crunch2indextable[code], 0, 88);
                const int32_t delta = ((code & 7) * step) >> 2;
                v = p = clamp16(code & 8 ? p - delta : p + delta);
                break;
            }
            case 3: {
                const int32_t code = pair(s, int64_t(i) * channels + ch);
                const int32_t step = zu_sound_crunch2stepsizetable[k];
                k = std::clamp(k + zu_sound_crunch3indextable[code], 0, 88);
                const int32_t delta = ((code & 1) * step) >> 2;
                v = p = clamp16(code & 2 ? p - delta : p + delta);
                break;
            }
            case 4: {
                const int64_t start = ch ? int64_t(n >> 1) * 2 : 0;
                q = std::clamp(q + zu_sound_crunch4table[nibble(s, start + i)], 0, 255);
                v = p = clamp16(p + kT[q]);
                break;
            }
            default: {
                const int64_t start = ch ? int64_t(n >> 2) * 4 : 0;
                q = std::clamp(q + zu_sound_crunch5table[pair(s, start + i)], 96, 160);
                v = p = clamp16(p + kT[q]);
                break;
            }
            }
            out[size_t(i) * channels + ch] = int16_t(v);
        }
    }
    return out;
}

using Decoder = void (*)(const uint8_t**, int16_t**, int32_t, int32_t);
using Encoder = void (*)(const int16_t*, uint8_t*, int32_t, int32_t*);
const Decoder kDecoders[6] = {nullptr,           zu_sound_decrunch1, zu_sound_decrunch2,
                              zu_sound_decrunch3, zu_sound_decrunch4, zu_sound_decrunch5};
const Encoder kEncoders[6] = {nullptr, zu_sound_crunch1, zu_sound_crunch2, zu_sound_crunch3, zu_sound_crunch4, zu_sound_crunch5};

// The samples' stream at a level (its length checked against the level's).
Bytes encode(int32_t level, const Samples& samples, int32_t stereo)
{
    const int32_t n = int32_t(samples.size()) >> stereo;
    Bytes out(size_t(zu_sound_getcrunchstreamsize(level, n, stereo)) + 8, 0xEE);
    int32_t length = int32_t(samples.size() * 2);
    kEncoders[level](samples.data(), out.data(), stereo, &length);
    EXPECT_EQ(length, zu_sound_getcrunchstreamsize(level, n, stereo)) << "level " << level;
    EXPECT_EQ(out[size_t(length)], 0xEE) << "level " << level << ": written past the stream";
    out.resize(size_t(length));
    return out;
}

// The stream decoded from a block of exactly its length (a read past it is
// the sanitizer's); the source cursor's advance in *used.
Samples decode(int32_t level, const Bytes& stream, int32_t n, int32_t stereo, int64_t* used = nullptr)
{
    std::vector<uint8_t> exact(stream);
    Samples out(size_t(n) << stereo);
    const uint8_t* s = exact.data();
    int16_t* d = out.data();
    kDecoders[level](&s, &d, stereo, int32_t(out.size() * 2));
    EXPECT_EQ(d, out.data() + out.size());
    if (used) *used = s - exact.data();
    return out;
}

Samples sine(int32_t frames, int32_t stereo, double amplitude = 20000.0)
{
    Samples s(size_t(frames) << stereo);
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c <= stereo; ++c)
            s[(size_t(i) << stereo) + c] =
                int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * (440.0 + 110.0 * c) * i / 22050.0)));
    return s;
}

zu_tsound* soundof(const Samples& s, int32_t stereo, int32_t frequency = 22050)
{
    zu_tsound* sound = zu_sound_create("codec", frequency, stereo, int32_t(s.size()) >> stereo);
    if (!s.empty()) std::memcpy(zu_sound_getbuffer(sound), s.data(), s.size() * 2);
    return sound;
}

bool saidline(const std::string& part)
{
    for (const auto& l : host::debugLines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// ---- tables ----

TEST_F(SoundCodecTest, TablesHoldTheirRows)
{
    const struct {
        int32_t i, t;
    } rows[] = {{0, -32765}, {1, -32411}, {64, -13571}, {126, -356}, {127, -177}, {128, 0},
                {129, 179},  {130, 359},  {192, 13698}, {254, 32408}, {255, 32765}};
    for (const auto& r : rows) EXPECT_EQ(kT[r.i], r.t) << "T[" << r.i << "]";
    for (int32_t i = 0; i < 255; ++i) EXPECT_LT(kT[i], kT[i + 1]) << i;
    // Every entry from its formula (doubles, as written).
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t want = i < 128 ? -int32_t(std::trunc(32765.0 * (std::pow(2.0, (128 - i) / 128.0) - 1.0)))
                                     : int32_t(std::trunc(32765.0 * (std::pow(2.0, (i - 128) / 127.0) - 1.0)));
        EXPECT_EQ(kT[i], want) << i;
    }
    EXPECT_EQ(zu_sound_crunch2stepsizetable[0], 7);
    EXPECT_EQ(zu_sound_crunch2stepsizetable[88], 32767);
    for (int32_t i = 0; i < 88; ++i) EXPECT_LT(zu_sound_crunch2stepsizetable[i], zu_sound_crunch2stepsizetable[i + 1]);
    const int32_t index2[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(zu_sound_crunch2indextable[c], index2[c & 7]) << c;
    const int32_t index3[4] = {-1, 1, -1, 1}, moves5[4] = {-4, -1, 1, 4};
    const int32_t moves4[16] = {-128, -64, -32, -16, -8, -4, -2, 0, 1, 2, 4, 8, 16, 32, 64, 128};
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(zu_sound_crunch3indextable[c], index3[c]);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(zu_sound_crunch5table[c], moves5[c]);
    for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(zu_sound_crunch4table[c], moves4[c]);
}

TEST_F(SoundCodecTest, StreamLengthsFollowLevelFramesAndStereo)
{
    const struct {
        int32_t level, n, stereo, bytes;
    } rows[] = {
        {1, 5, 0, 5},      {1, 5, 1, 10},    {2, 5, 0, 3},     {2, 6, 0, 3},   {2, 5, 1, 5},
        {3, 5, 0, 2},      {3, 8, 0, 2},     {3, 9, 0, 3},     {3, 5, 1, 3},   {3, 6, 1, 3},
        {4, 5, 0, 3},      {4, 6, 0, 3},     {4, 3, 1, 4},     {4, 6, 1, 6},   {5, 5, 0, 2},
        {5, 8, 0, 2},      {5, 5, 1, 3},     {5, 6, 1, 4},     {5, 8, 1, 4},   {5, 1, 1, 1},
        {0, 5, 0, 0},      {6, 5, 0, 0},     {1, 0, 0, 0},     {3, -7, 1, 0},  {1, 0x7FFFFFFF, 1, 0},
        {1, ZU_SOUND_MAXSIZE / 4, 1, ZU_SOUND_MAXSIZE / 2}, {1, ZU_SOUND_MAXSIZE / 4 + 1, 1, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(zu_sound_getcrunchstreamsize(r.level, r.n, r.stereo), r.bytes)
            << "level " << r.level << " n " << r.n << " stereo " << r.stereo;
    // Each encoder reports the same length (encode checks it) and writes no
    // byte beyond it, mono and stereo, odd and even.
    for (int32_t level = 1; level <= 5; ++level)
        for (int32_t stereo = 0; stereo <= 1; ++stereo)
            for (int32_t n : {1, 2, 3, 4, 5, 7, 8, 33}) encode(level, sine(n, stereo), stereo);
}

// ---- level 1 ----

TEST_F(SoundCodecTest, Level1PicksTheNearestDeltaAndDecodesItsSum)
{
    const Bytes stream = encode(1, {0, 300, 300}, 0);
    EXPECT_EQ(stream, (Bytes{128, 130, 128}));
    EXPECT_EQ(decode(1, stream, 3, 0), (Samples{0, 359, 359}));
    // Stereo is planar: the left bytes, then the right ones.
    EXPECT_EQ(encode(1, {0, 0, 300, 300, 300, 300}, 1), (Bytes{128, 130, 128, 128, 130, 128}));
    EXPECT_EQ(decode(1, Bytes{128, 130, 128, 130, 128, 128}, 3, 1), (Samples{0, 359, 359, 359, 359, 359}));
}

// A target midway between two neighbouring deltas is a tie: the lower index
// wins it, the first nearest delta in table order.
TEST_F(SoundCodecTest, Level1TakesTheLowerIndexOnATie)
{
    struct Case {
        int16_t sample;  // from a prediction of 0
        uint8_t code;
    };
    // 179 and 359, 906 and 1090, -536 and -356, -32765 and -32411.
    const Case cases[] = {{269, 129}, {998, 133}, {-446, 125}, {-32588, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        ASSERT_EQ(kT[c.code + 1] - c.sample, c.sample - kT[c.code]);  // a tie
        EXPECT_EQ(encode(1, {c.sample}, 0), Bytes{c.code});
    }
    // The same tie after an exact step to 359.
    EXPECT_EQ(encode(1, {359, 628}, 0), (Bytes{130, 129}));
}

TEST_F(SoundCodecTest, Level1NeverStepsPastTheSampleRange)
{
    // prev = T[253] (near 32000), then 32767: only entries keeping the sum at
    // or below 32767 are tried, so the largest of them is taken.
    const int32_t prev = kT[253];
    ASSERT_GT(prev, 31500);
    ASSERT_LT(prev, 32500);
    for (int32_t top : {32767, -32768}) {
        const int32_t start = top > 0 ? prev : kT[3];
        const Bytes stream = encode(1, {int16_t(start), int16_t(top)}, 0);
        ASSERT_EQ(stream[0], top > 0 ? 253 : 3);
        int32_t want = 128;
        for (int32_t i = 0; i < 256; ++i)
            if (start + kT[i] >= -32768 && start + kT[i] <= 32767 &&
                std::abs(top - start - kT[i]) < std::abs(top - start - kT[want]))
                want = i;
        EXPECT_EQ(stream[1], want);
        const Samples back = decode(1, stream, 2, 0);
        EXPECT_EQ(back[1], start + kT[want]);
        EXPECT_EQ(top > 0, back[1] > 0) << "the sum wrapped";
    }
}

TEST_F(SoundCodecTest, Level1DecoderKeepsTheLowBitsOfALongSum)
{
    // 70,000 times T[255]: the running sum passes 2^31; every sample is its
    // low 16 bits.
    const int32_t n = 70000;
    const Samples out = decode(1, Bytes(size_t(n), 255), n, 0);
    for (int32_t i = 0; i < n; i += 997) EXPECT_EQ(out[size_t(i)], int16_t(uint16_t(uint32_t(i + 1) * 32765u))) << i;
    EXPECT_EQ(out.back(), int16_t(uint16_t(uint32_t(n) * 32765u)));
}

// ---- levels 2 and 3 ----

TEST_F(SoundCodecTest, Level2PacksTwoCodesPerByteOrOneFramePerByte)
{
    const Samples mono = {1000, -2000, 3000, -4000, 5000};
    const Bytes m = encode(2, mono, 0);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[2] & 0x0F, 0);
    EXPECT_NE(m[2] & 0xF0, 0);
    EXPECT_EQ(decode(2, m, 5, 0), plaindecode(2, m, 5, 0));
    const Samples stereo = {1000, -1000, -2000, 2000, 3000, -3000, -4000, 4000, 5000, -5000};
    const Bytes s = encode(2, stereo, 1);
    ASSERT_EQ(s.size(), 5u);
    // One frame per byte: the left channel's codes are the mono stream's.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(s[size_t(i)] >> 4, nibble(m, i)) << i;
    const Samples back = decode(2, s, 5, 1);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(back[2 * size_t(i)], decode(2, m, 5, 0)[size_t(i)]);
}

TEST_F(SoundCodecTest, Level3ZeroCodesKeepTheSmallestStep)
{
    // Silence codes as zeros; after any run of them the index is still 0 and
    // the step 7, so a code 1 then adds (1 x 7) >> 2 = 1.
    EXPECT_EQ(encode(3, Samples(12, 0), 0), Bytes(3, 0));
    const Samples out = decode(3, Bytes{0x00, 0x00, 0x40}, 12, 0);
    EXPECT_EQ(out, (Samples{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    // A code 1 raises the index (step 8 then: (1 x 8) >> 2 = 2), a code 3
    // subtracts with the step in force.
    EXPECT_EQ(decode(3, Bytes{0x5C}, 4, 0), (Samples{1, 3, 1, 1}));
    // Stereo codes alternate left, right.
    EXPECT_EQ(decode(3, Bytes{0x44}, 2, 1), (Samples{1, 0, 3, 0}));
    EXPECT_EQ(decode(3, Bytes{0x11}, 2, 1), (Samples{0, 1, 0, 3}));
}

// ---- levels 4 and 5 ----

TEST_F(SoundCodecTest, Level4StereoOverlapsTheLeftChannelsLastCode)
{
    const Samples left = {9000, -3000, 12000}, right = {-7000, 15000, 2000};
    const Bytes a = encode(4, left, 0), b = encode(4, right, 0);
    Samples frames;
    for (size_t i = 0; i < 3; ++i) frames.push_back(left[i]), frames.push_back(right[i]);
    const Bytes s = encode(4, frames, 1);
    ASSERT_EQ(s.size(), 4u);
    // (a0 a1) (b0 b1) (b2 0), then the spare byte.
    EXPECT_EQ(s[0], a[0]);
    EXPECT_EQ(s[1], b[0]);
    EXPECT_EQ(s[2], b[1]);
    EXPECT_EQ(s[2] & 0x0F, 0);
    EXPECT_NE(a[1] >> 4, b[0] >> 4) << "pick samples whose codes differ";
    int64_t used = 0;
    const Samples back = decode(4, s, 3, 1, &used);
    EXPECT_EQ(used, 3) << "the spare byte is not read";
    // The right channel decodes as its mono stream; the left channel's third
    // sample decodes with b0.
    const Samples r = decode(4, b, 3, 0), l = decode(4, Bytes{a[0], b[0]}, 3, 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[2 * i], l[i]) << i;
        EXPECT_EQ(back[2 * i + 1], r[i]) << i;
    }
    EXPECT_NE(l[2], decode(4, a, 3, 0)[2]);
}

TEST_F(SoundCodecTest, Level5StaysInsideItsPartOfTheTable)
{
    // Large jumps drive the position to both ends; walk the codes and check
    // where the position goes. (Jumps of 32,768 or more would not: every
    // candidate's error then clamps to the same value and the lowest code,
    // the move -4, wins.)
    Samples loud;
    for (int32_t i = 0; i < 400; ++i) loud.push_back(int16_t((i / 40) % 2 ? 16000 : -16000));
    const Bytes s = encode(5, loud, 0);
    int32_t q = 128, lowest = 128, highest = 128;
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t code = pair(s, i);
        if (q == 96) {
            EXPECT_GE(code, 2) << "from 96 only +1 and +4";
        }
        if (q == 160) {
            EXPECT_LE(code, 1) << "from 160 only -1 and -4";
        }
        q += zu_sound_crunch5table[code];
        ASSERT_GE(q, 96) << i;
        ASSERT_LE(q, 160) << i;
        lowest = std::min(lowest, q), highest = std::max(highest, q);
    }
    EXPECT_EQ(lowest, 96);
    EXPECT_EQ(highest, 160);
    // Stereo with n not a multiple of 4: the right channel starts at the
    // byte where the left one stopped (n = 5: left codes 0-3 in byte 0,
    // right codes in bytes 1 and 2).
    Samples frames;
    const Samples left = {8000, 16000, 24000, 30000, 32000}, right = {-8000, -16000, -24000, -30000, -32000};
    for (size_t i = 0; i < 5; ++i) frames.push_back(left[i]), frames.push_back(right[i]);
    const Bytes st = encode(5, frames, 1), a = encode(5, left, 0), b = encode(5, right, 0);
    ASSERT_EQ(st.size(), 3u);
    EXPECT_EQ(st[0], a[0]);
    EXPECT_EQ(st[1], b[0]);
    EXPECT_EQ(st[2], b[1]);
    int64_t used = 0;
    decode(5, st, 5, 1, &used);
    EXPECT_EQ(used, 3);
}

// ---- every decoder ----

TEST_F(SoundCodecTest, DecodersMatchTheCodeByCodeReadingOnAnyStream)
{
    // Random bytes, every level, mono and stereo, many lengths: the same
    // samples as the plain reading above, and the source cursor where the
    // level leaves it (after a partly used last byte, but on it at level 3).
    std::mt19937 random(49);
    for (int32_t level = 1; level <= 5; ++level)
        for (int32_t stereo = 0; stereo <= 1; ++stereo)
            for (int32_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 64, 257, 1000}) {
                const int32_t bytes = zu_sound_getcrunchstreamsize(level, n, stereo);
                Bytes s(static_cast<size_t>(bytes));
                for (auto& b : s) b = uint8_t(random());
                int64_t used = 0;
                ASSERT_EQ(decode(level, s, n, stereo, &used), plaindecode(level, s, n, stereo))
                    << "level " << level << " stereo " << stereo << " n " << n;
                int64_t want = bytes;
                if (level == 3) want = (int64_t(n) << stereo) >> 2;
                if (level == 4 && stereo) want = n;
                if (level == 5 && stereo) want = (n >> 2) + (n + 3) / 4;
                EXPECT_EQ(used, want) << "level " << level << " stereo " << stereo << " n " << n;
            }
    // No size, no work: the cursors stay.
    for (int32_t level = 1; level <= 5; ++level) {
        const uint8_t byte = 0x55;
        const uint8_t* s = &byte;
        int16_t* d = nullptr;
        kDecoders[level](&s, &d, 0, 0);
        kDecoders[level](&s, &d, 1, 3);  // less than a stereo frame
        EXPECT_EQ(s, &byte);
        EXPECT_EQ(d, nullptr);
    }
}

TEST_F(SoundCodecTest, SineRoundTripsWithinEachLevelsLoss)
{
    // Largest error measured on this sine (440 Hz left, 550 Hz right, 22,050
    // Hz, amplitude 20,000, 4,001 frames), mono or stereo, in the first 100
    // frames (while the adaptive levels find their step) and after them; the
    // bounds tested leave about a third more:
    //   level 1: 98 / 98 (bounds 130 / 130);
    //   level 2: 15,441 / 1,091 (bounds 20,000 / 1,500);
    //   level 3: 19,974 / 4,616 (bounds 26,000 / 6,000);
    //   level 4: 488 / 442 (bounds 650 / 650);
    //   level 5: 5,703 / 401 (bounds 7,500 / 550).
    const struct {
        int32_t level, first, later;
    } bounds[] = {{1, 130, 130}, {2, 20000, 1500}, {3, 26000, 6000}, {4, 650, 650}, {5, 7500, 550}};
    for (int32_t stereo = 0; stereo <= 1; ++stereo) {
        const Samples in = sine(4001, stereo);
        for (const auto& b : bounds) {
            const Samples out = decode(b.level, encode(b.level, in, stereo), 4001, stereo);
            int32_t first = 0, later = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                const int32_t e = std::abs(int32_t(in[i]) - out[i]);
                int32_t& worst = (i >> stereo) < 100 ? first : later;
                worst = std::max(worst, e);
            }
            EXPECT_LE(first, b.first) << "level " << b.level << " stereo " << stereo;
            EXPECT_LE(later, b.later) << "level " << b.level << " stereo " << stereo;
        }
    }
}

// ---- the record ----

TEST_F(SoundCodecTest, CrunchMovesARecordBetweenLevels)
{
    const Samples in = sine(3001, 1);
    zu_tsound* sound = soundof(in, 1, 11025);
    // Above 5 packs to 5, the same level changes nothing, below 0 unpacks.
    zu_sound_crunch(sound, 7);
    EXPECT_EQ(zu_sound_getcrunch(sound), 5);
    void* packed = zu_sound_getbuffer(sound);
    const int32_t packedsize = zu_sound_getcrunchsize(sound);
    EXPECT_GT(packedsize, 0);
    EXPECT_LT(packedsize, zu_sound_getcrunchstreamsize(5, 3001, 1) + 64);
    zu_sound_crunch(sound, 5);
    EXPECT_EQ(zu_sound_getbuffer(sound), packed);
    EXPECT_EQ(zu_sound_getcrunchsize(sound), packedsize);
    zu_sound_crunch(sound, -1);
    EXPECT_EQ(zu_sound_getcrunch(sound), 0);
    EXPECT_EQ(zu_sound_getcrunchsize(sound), zu_sound_getsize(sound));
    zu_sound_crunch(nullptr, 3);

    // Every level keeps size, rate and stereo, and the samples are the
    // level's own decoding of the stream.
    for (int32_t level = 1; level <= 5; ++level)
        for (int32_t stereo = 0; stereo <= 1; ++stereo) {
            const Samples s = sine(1001, stereo);
            zu_tsound* one = soundof(s, stereo, 32000);
            zu_sound_crunch(one, level);
            EXPECT_EQ(zu_sound_getcrunch(one), level);
            EXPECT_EQ(zu_sound_getsize(one), int32_t(s.size() * 2));
            EXPECT_EQ(zu_sound_getfreq(one), 32000);
            EXPECT_EQ(zu_sound_getstereo(one), stereo);
            zu_tsound* copy = zu_sound_copy(one);
            zu_sound_crunch(copy, 0);
            ASSERT_EQ(zu_sound_getcrunch(copy), 0);
            const auto* got = static_cast<const int16_t*>(zu_sound_getbuffer(copy));
            EXPECT_EQ(Samples(got, got + s.size()), decode(level, encode(level, s, stereo), 1001, stereo))
                << "level " << level << " stereo " << stereo;
            EXPECT_EQ(zu_sound_getsize(copy), int32_t(s.size() * 2));
            EXPECT_EQ(zu_sound_getfreq(copy), 32000);
            EXPECT_EQ(zu_sound_getstereo(copy), stereo);
            // Another level goes through level 0.
            zu_sound_crunch(one, level % 5 + 1);
            EXPECT_EQ(zu_sound_getcrunch(one), level % 5 + 1);
            zu_sound_free(copy);
            zu_sound_free(one);
        }
    // No samples: nothing to pack, and back to nothing.
    zu_tsound* empty = zu_sound_create("empty", 8000, 0, 0);
    zu_sound_crunch(empty, 2);
    EXPECT_EQ(zu_sound_getcrunch(empty), 2);
    EXPECT_EQ(zu_sound_getcrunchsize(empty), 0);
    zu_sound_crunch(empty, 0);
    EXPECT_EQ(zu_sound_getcrunch(empty), 0);
    EXPECT_EQ(zu_sound_getsize(empty), 0);
    EXPECT_EQ(zu_sound_getbuffer(empty), nullptr);
    zu_sound_free(empty);
    zu_sound_free(sound);
}

TEST_F(SoundCodecTest, DamagedPackedBytesLeaveSilenceAndALine)
{
    const Samples in = sine(2000, 0);
    struct Case {
        const char* name;
        int32_t keep;  // packed bytes kept (-1 all)
        bool garble;   // every byte after the first 4 replaced (may still unpack: no line then)
        int32_t size;  // the record's size (-1 as packed)
    };
    const Case cases[] = {{"short stream", 40, false, -1},
                          {"one byte", 1, false, -1},
                          {"garbled", -1, true, -1},
                          {"size larger than the stream holds", -1, false, 8000},
                          {"size beyond what a sound holds", -1, false, ZU_SOUND_MAXSIZE + 2}};
    for (const Case& c : cases) {
        for (int32_t level = 1; level <= 5; ++level) {
            zu_tsound* sound = soundof(in, 0);
            zu_sound_crunch(sound, level);
            ASSERT_EQ(zu_sound_getcrunch(sound), level);
            auto* bytes = static_cast<uint8_t*>(zu_sound_getbuffer(sound));
            if (c.keep >= 0) sound->crunchsize = std::min(c.keep, sound->crunchsize);
            if (c.garble)
                for (int32_t i = 4; i < sound->crunchsize; ++i) bytes[i] = uint8_t(i * 91 + 7);
            if (c.size >= 0) sound->size = c.size;
            host::debugClear();
            zu_sound_crunch(sound, 0);
            EXPECT_EQ(zu_sound_getcrunch(sound), 0) << c.name << " level " << level;
            if (!c.garble) {
                EXPECT_TRUE(saidline("zu_sound_crunch() error")) << c.name << " level " << level;
            }
            const int32_t size = zu_sound_getsize(sound);
            EXPECT_EQ(size, c.size > ZU_SOUND_MAXSIZE ? 0 : (c.size >= 0 ? c.size : 4000)) << c.name;
            const auto* s = static_cast<const int16_t*>(zu_sound_getbuffer(sound));
            bool silent = true;
            for (int32_t i = 0; i < size / 2; ++i) silent = silent && s[i] == 0;
            if (!c.garble) {
                EXPECT_TRUE(silent) << c.name << " level " << level;
            }
            zu_sound_free(sound);
        }
    }
    // A record claiming more than a sound may hold is not packed: it stays
    // at level 0, as it was.
    zu_tsound* big = soundof(in, 0);
    void* samples = zu_sound_getbuffer(big);
    big->size = ZU_SOUND_MAXSIZE + 4;
    host::debugClear();
    zu_sound_crunch(big, 3);
    EXPECT_EQ(zu_sound_getcrunch(big), 0);
    EXPECT_EQ(zu_sound_getbuffer(big), samples);
    EXPECT_TRUE(saidline("zu_sound_crunch() error"));
    big->size = 4000;
    zu_sound_free(big);
}

}  // namespace
