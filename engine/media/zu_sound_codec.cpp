// Sound codecs: levels 1 to 5, each a lossy coder of 16-bit samples into 8,
// 4 or 2 bits per sample, whose stream the engine compressor packs once more
// (method 6) inside a sound record.
//
// A stream has no header: its layout and length follow from the level, the
// number of samples (frames, for stereo) n and the stereo flag
// (zu_sound_getcrunchstreamsize). Codes fill a byte from its high bits down.
//
// Level 1: one byte per sample, an index into the table of 256 deltas; a
//   stereo stream holds the n left bytes, then the n right bytes.
// Level 2: 4-bit differential codes over the usual ADPCM step table; mono
//   two codes per byte, stereo one frame per byte (left high).
// Level 3: 2-bit codes over the same steps; four codes per byte, stereo
//   codes alternating left, right.
// Level 4: 4-bit codes moving a position through the delta table; level 5:
//   2-bit codes moving it within 96..160. Stereo: the left channel's codes,
//   then the right channel's starting again at the high bits of the byte
//   where the left channel stopped writing; the right channel's first codes
//   overwrite the left channel's last ones there, and the decoder reads them
//   in the same places (the format on disc: kept bit for bit). The length
//   counted then may exceed the bytes the codes fill by one, a spare byte the
//   encoder writes as 0 and no decoder reads.
//
// The decoders read only inside the stream of the length that
// zu_sound_getcrunchstreamsize gives for the same level, frame count and
// stereo flag: whoever calls them holds that many bytes at *source (they take
// no length of their own). zu_sound_crunch sizes its stream that way and
// checks that the compressor restored all of it. A stream the encoder did
// not write may push the level-4 position past the table's ends or the
// level-5 position out of 96..160: the decoders hold it at the nearest end,
// which changes nothing for the encoder's streams.
#include "zu_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zu_array.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sound_internal.h"

using zu_soundinternal::kSource;

// T[i] = -trunc(32765 (2^((128 - i) / 128) - 1)) below 128,
// trunc(32765 (2^((i - 128) / 127) - 1)) from 128 on.
const int32_t zu_sound_crunch1table[256] = {
    -32765, -32411, -32059, -31709, -31360, -31014, -30670, -30327,
    -29986, -29647, -29310, -28975, -28642, -28310, -27980, -27652,
    -27326, -27001, -26678, -26357, -26038, -25721, -25405, -25091,
    -24778, -24467, -24158, -23851, -23545, -23241, -22938, -22638,
    -22338, -22041, -21745, -21450, -21158, -20866, -20577, -20289,
    -20002, -19717, -19434, -19152, -18872, -18593, -18315, -18039,
    -17765, -17492, -17221, -16951, -16682, -16415, -16150, -15885,
    -15623, -15361, -15101, -14843, -14586, -14330, -14076, -13823,
    -13571, -13321, -13072, -12825, -12578, -12333, -12090, -11848,
    -11607, -11367, -11129, -10892, -10656, -10421, -10188, -9956,
    -9725, -9496, -9268, -9041, -8815, -8590, -8367, -8145,
    -7924, -7704, -7486, -7268, -7052, -6837, -6623, -6410,
    -6199, -5988, -5779, -5571, -5364, -5158, -4953, -4750,
    -4547, -4345, -4145, -3946, -3747, -3550, -3354, -3159,
    -2965, -2772, -2580, -2389, -2199, -2011, -1823, -1636,
    -1450, -1265, -1082, -899, -717, -536, -356, -177,
    0, 179, 359, 540, 723, 906, 1090, 1276,
    1462, 1649, 1837, 2027, 2217, 2409, 2601, 2795,
    2989, 3185, 3382, 3580, 3779, 3979, 4180, 4382,
    4585, 4790, 4995, 5202, 5409, 5618, 5828, 6040,
    6252, 6466, 6680, 6896, 7113, 7331, 7551, 7772,
    7993, 8216, 8441, 8666, 8893, 9121, 9350, 9581,
    9813, 10046, 10280, 10515, 10752, 10990, 11230, 11471,
    11713, 11956, 12201, 12447, 12694, 12943, 13193, 13445,
    13698, 13952, 14208, 14465, 14723, 14983, 15245, 15507,
    15771, 16037, 16304, 16573, 16843, 17114, 17387, 17662,
    17938, 18215, 18494, 18775, 19057, 19340, 19626, 19912,
    20201, 20490, 20782, 21075, 21370, 21666, 21964, 22263,
    22564, 22867, 23172, 23478, 23786, 24095, 24406, 24719,
    25034, 25350, 25668, 25988, 26310, 26633, 26958, 27285,
    27613, 27944, 28276, 28610, 28946, 29284, 29623, 29965,
    30308, 30653, 31000, 31349, 31700, 32053, 32408, 32765,
};

const int32_t zu_sound_crunch2stepsizetable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
const int32_t zu_sound_crunch2indextable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
const int32_t zu_sound_crunch3indextable[4] = {-1, 1, -1, 1};
const int32_t zu_sound_crunch4table[16] = {-128, -64, -32, -16, -8, -4, -2, 0, 1, 2, 4, 8, 16, 32, 64, 128};
const int32_t zu_sound_crunch5table[4] = {-4, -1, 1, 4};

namespace {

constexpr int32_t kLast = 5;
constexpr int32_t kLevel5Low = 96, kLevel5High = 160;

inline int32_t sound_codec_clamp16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }
inline int32_t clampindex(int32_t k) { return k < 0 ? 0 : (k > 88 ? 88 : k); }
inline int32_t sound_codec_bit(int32_t stereo) { return stereo ? 1 : 0; }

// Frames in size bytes of samples (a partial frame counts for nothing).
inline int32_t framesof(int32_t size, int32_t st) { return size > 0 ? size >> (st + 1) : 0; }

// Codes written at a code position, over whatever the byte held there.
inline void put4(uint8_t* d, int64_t at, int32_t code)
{
    const int32_t shift = (at & 1) ? 0 : 4;
    uint8_t& b = d[at >> 1];
    b = uint8_t((b & ~(0xF << shift)) | ((code & 0xF) << shift));
}
inline void put2(uint8_t* d, int64_t at, int32_t code)
{
    const int32_t shift = 6 - 2 * int32_t(at & 3);
    uint8_t& b = d[at >> 2];
    b = uint8_t((b & ~(0x3 << shift)) | ((code & 0x3) << shift));
}

// ---- decoding ----
// The decoders run one step per code. The index or position a code leads to
// is worked out with an add and a clamp rather than a table look-up, so that
// the chain from one code to the next stays short; the prediction's delta
// for an index and a code (levels 2 and 3) comes from a table made once.
// Level 3 goes two codes of a channel at a time: for an index and the two
// codes (the first in bits 3-2), both deltas and the row of the index after
// them.
struct Pair3 {
    int32_t first, second, next, unused;
};

struct Deltas {
    int32_t level2[89 * 16];
    int32_t level3[89 * 4];
    Pair3 pairs3[89 * 16];
};

Deltas makedeltas()
{
    Deltas t{};
    for (int32_t k = 0; k < 89; ++k) {
        const int32_t step = zu_sound_crunch2stepsizetable[k];
        for (int32_t c = 0; c < 16; ++c) {
            const int32_t delta = ((c & 7) * step) >> 2;
            t.level2[k * 16 + c] = (c & 8) ? -delta : delta;
        }
        for (int32_t c = 0; c < 4; ++c) {
            const int32_t delta = ((c & 1) * step) >> 2;
            t.level3[k * 4 + c] = (c & 2) ? -delta : delta;
        }
    }
    for (int32_t k = 0; k < 89; ++k)
        for (int32_t c = 0; c < 16; ++c) {
            const int32_t between = clampindex(k + zu_sound_crunch3indextable[c >> 2]);
            t.pairs3[k * 16 + c] = {t.level3[k * 4 + (c >> 2)], t.level3[between * 4 + (c & 3)],
                                    clampindex(between + zu_sound_crunch3indextable[c & 3]) * 16, 0};
        }
    return t;
}

const Deltas& deltas()
{
    static const Deltas t = makedeltas();
    return t;
}

// The clamps of the decoders' steps: a sample or an index leaves its range
// seldom in a real stream, so the test is a branch the processor predicts
// and the step's chain is one add.
inline int32_t holdsample(int32_t v)
{
    if (__builtin_expect(uint32_t(v + 32768) > 65535u, 0)) v = v < 0 ? -32768 : 32767;
    return v;
}
template <int32_t kLow, int32_t kHigh>
inline int32_t holdin(int32_t v)
{
    if (__builtin_expect(uint32_t(v - kLow) > uint32_t(kHigh - kLow), 0)) v = v < kLow ? kLow : kHigh;
    return v;
}

// One channel of levels 2 and 3: the delta with the step in force, then the
// next index.
struct Adpcmdecoder {
    int32_t p = 0, k = 0;
    template <int32_t kCodes>
    inline int16_t step(int32_t code, const int32_t* delta, const int32_t* indextable)
    {
        p = holdsample(p + delta[uint32_t(k * kCodes + code)]);
        k = holdin<0, 88>(k + indextable[uint32_t(code)]);
        return int16_t(p);
    }
};

// One channel of level 3, two codes at a time (the index kept as its row).
struct Pair3decoder {
    int32_t p = 0, row = 0;
    inline void step(int32_t codes, const Pair3* pairs, int16_t* first, int16_t* second)
    {
        const Pair3& e = pairs[uint32_t(row + codes)];
        p = holdsample(p + e.first);
        *first = int16_t(p);
        p = holdsample(p + e.second);
        *second = int16_t(p);
        row = e.next;
    }
    Adpcmdecoder single() const { return {p, row >> 4}; }
};

// One channel of levels 4 and 5: the position moves, held inside its range.
struct Walkdecoder {
    int32_t q = 128, p = 0;
    template <int32_t kLow, int32_t kHigh>
    inline int16_t step(int32_t code, const int32_t* moves)
    {
        q = holdin<kLow, kHigh>(q + moves[uint32_t(code)]);
        p = holdsample(p + zu_sound_crunch1table[uint32_t(q)]);
        return int16_t(p);
    }
};

// ---- encoders, one channel each ----

// Level 1 over n samples at the given stride, one byte each.
void encode1(const int16_t* s, int32_t stride, int32_t n, uint8_t* d)
{
    int32_t prev = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t target = int32_t(s[int64_t(i) * stride]) - prev;
        int32_t best = 0, bestdistance = 0x7FFFFFFF;
        for (int32_t j = 0; j < 256; ++j) {
            const int32_t t = zu_sound_crunch1table[j];
            if (prev + t < -32768 || prev + t > 32767) continue;
            const int32_t distance = target > t ? target - t : t - target;
            if (distance < bestdistance) bestdistance = distance, best = j;
        }
        d[i] = uint8_t(best);
        prev += zu_sound_crunch1table[best];
    }
}

// The adaptive coders' state and one sample's code (levels 2 and 3: the
// largest magnitude code and the sign bit).
struct Adpcm {
    int32_t p = 0, k = 0, step = 7;
};

int32_t encodeadpcm(Adpcm& a, int32_t s, int32_t largest, int32_t sign, const int32_t* indextable)
{
    int32_t d = s - a.p;
    int32_t code = 0;
    if (d < 0) code = sign, d = -d;
    const int32_t m = std::min(largest, 4 * d / a.step);
    const int32_t delta = (m * a.step) >> 2;
    a.p = sound_codec_clamp16(code ? a.p - delta : a.p + delta);
    code |= m;
    a.k = clampindex(a.k + indextable[code]);
    a.step = zu_sound_crunch2stepsizetable[a.k];
    return code;
}

// Levels 4 and 5: the position and prediction, and one sample's code.
struct Walk {
    int32_t q = 128, p = 0;
};

int32_t encodewalk(Walk& w, int32_t s, const int32_t* moves, int32_t count, int32_t low, int32_t high)
{
    const int32_t target = s - w.p;
    int32_t best = 0, besterror = 0x7FFFFFFF;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t q = w.q + moves[j];
        if (q < low || q > high) continue;
        const int32_t e = std::abs(sound_codec_clamp16(target - zu_sound_crunch1table[q]));
        if (e < besterror) besterror = e, best = j;
    }
    w.q += moves[best];
    w.p = sound_codec_clamp16(w.p + zu_sound_crunch1table[w.q]);
    return best;
}

// The code position where the right channel starts in a level-4 or level-5
// stereo stream: the first code of the byte where the left channel stopped
// writing.
inline int64_t rightstart4(int32_t n) { return int64_t(n >> 1) * 2; }
inline int64_t rightstart5(int32_t n) { return int64_t(n >> 2) * 4; }

// The encoder's common start: frames and stream length, the stream zeroed.
// False when there is nothing to write.
bool startencode(int32_t level, int32_t stereo, const int32_t* length, uint8_t* d, int32_t* n, int32_t* bytes)
{
    *n = framesof(*length, stereo);
    *bytes = zu_sound_getcrunchstreamsize(level, *n, stereo);
    if (*bytes > 0) std::memset(d, 0, size_t(*bytes));
    return *bytes > 0;
}

// ---- the record's passage between levels ----

void* workblock(int64_t size)
{
    if (size < 1 || size > 0x7FFFFFFF || !zu_mem_canalloc(uint32_t(size))) return nullptr;
    return zu_mem_allocdebug(uint32_t(size), kSource, __LINE__);
}

void sound_codec_freeblock(void* p)
{
    if (p) zu_mem_deallocdebug(p, kSource, __LINE__);
}

void say(const char* what, const zu_tsound* sound)
{
    char line[640];
    std::snprintf(line, sizeof line, "zu_sound_crunch() error, %s: %s", what, sound->name);
    zu_report_print(line);
}

void decode(int32_t level, const uint8_t* stream, void* samples, int32_t stereo, int32_t size)
{
    const uint8_t* s = stream;
    int16_t* d = static_cast<int16_t*>(samples);
    switch (level) {
    case 1: zu_sound_decrunch1(&s, &d, stereo, size); break;
    case 2: zu_sound_decrunch2(&s, &d, stereo, size); break;
    case 3: zu_sound_decrunch3(&s, &d, stereo, size); break;
    case 4: zu_sound_decrunch4(&s, &d, stereo, size); break;
    default: zu_sound_decrunch5(&s, &d, stereo, size); break;
    }
}

void encode(int32_t level, const void* samples, uint8_t* stream, int32_t stereo, int32_t* length)
{
    const auto* s = static_cast<const int16_t*>(samples);
    switch (level) {
    case 1: zu_sound_crunch1(s, stream, stereo, length); break;
    case 2: zu_sound_crunch2(s, stream, stereo, length); break;
    case 3: zu_sound_crunch3(s, stream, stereo, length); break;
    case 4: zu_sound_crunch4(s, stream, stereo, length); break;
    default: zu_sound_crunch5(s, stream, stereo, length); break;
    }
}

// A packed record to level 0. The codec stream is restored whole from the
// packed bytes, no more and no less, then decoded into a zeroed sample
// array; a stream the compressor cannot restore (short or damaged packed
// bytes, an unknown level) leaves the samples silent, with a console line.
// False, the record unchanged, when the memory for the samples is missing.
bool sound_codec_unpack(zu_tsound* sound)
{
    const int32_t stereo = sound_codec_bit(sound->stereo);
    const int32_t level = sound->crunch;
    if (sound->size < 0 || sound->size > ZU_SOUND_MAXSIZE) {
        // No sample array can take it: the record is left without samples.
        say("sound size out of range", sound);
        zu_soundinternal::freebuffer(sound);
        zu_soundinternal::adoptsamples(sound, nullptr, 0);
        return true;
    }
    const int32_t size = sound->size;
    const int32_t n = framesof(size, stereo);
    const int32_t bytes = level >= 1 && level <= kLast ? zu_sound_getcrunchstreamsize(level, n, stereo) : 0;
    uint8_t* stream = nullptr;
    if (bytes > 0 && !(stream = static_cast<uint8_t*>(workblock(bytes)))) {
        say("out of memory", sound);
        return false;
    }
    void* samples = nullptr;
    int32_t count = 0;
    if (size > 0 && !zu_array_createdebug(&count, &samples, 1, size, kSource, __LINE__)) {
        sound_codec_freeblock(stream);
        say("out of memory", sound);
        return false;
    }
    bool good = level >= 1 && level <= kLast;
    if (good && bytes > 0) {
        const uint8_t* from = static_cast<const uint8_t*>(sound->buffer);
        uint8_t* to = stream;
        good = from && sound->crunchsize > 0 && zu_crunch_unpack(&from, &to, bytes, 6, sound->crunchsize) == 0 &&
               to == stream + bytes;
    }
    if (good && bytes > 0 && samples) decode(level, stream, samples, stereo, size);
    if (!good) say("packed samples damaged, left silent", sound);
    sound_codec_freeblock(stream);
    zu_soundinternal::freebuffer(sound);
    zu_soundinternal::adoptsamples(sound, samples, size);
    return true;
}

// A level-0 record to the given level; the record unchanged, with a console
// line, when it cannot be packed.
void pack(zu_tsound* sound, int32_t level)
{
    const int32_t stereo = sound_codec_bit(sound->stereo);
    if (sound->size < 0 || sound->size > ZU_SOUND_MAXSIZE || (sound->size > 0 && !sound->buffer)) {
        say("sound size out of range", sound);
        return;
    }
    const int32_t n = framesof(sound->size, stereo);
    const int32_t bytes = zu_sound_getcrunchstreamsize(level, n, stereo);
    if (bytes == 0) {
        zu_soundinternal::freebuffer(sound);
        sound->crunch = level;
        sound->crunchsize = 0;
        return;
    }
    auto* stream = static_cast<uint8_t*>(workblock(bytes));
    const int32_t room = zu_crunch_getsize(bytes);
    auto* packed = static_cast<uint8_t*>(workblock(room));
    int32_t length = sound->size;
    if (stream && packed) encode(level, sound->buffer, stream, stereo, &length);
    void* kept = nullptr;
    if (stream && packed && length == bytes && zu_crunch_pack(stream, nullptr, packed, 0, &length, 6) == 0 &&
        length > 0 && length <= room)
        kept = zu_mem_canalloc(uint32_t(length)) ? zu_mem_copyallocdebug(packed, uint32_t(length), kSource, __LINE__)
                                                 : nullptr;
    sound_codec_freeblock(stream);
    sound_codec_freeblock(packed);
    if (!kept) {
        say("cannot pack the samples", sound);
        return;
    }
    zu_soundinternal::freebuffer(sound);
    sound->buffer = kept;
    sound->crunch = level;
    sound->crunchsize = length;
}

}  // namespace

int32_t zu_sound_getcrunchstreamsize(int32_t level, int32_t n, int32_t stereo)
{
    if (n <= 0 || level < 1 || level > kLast) return 0;
    const int32_t st = sound_codec_bit(stereo);
    const int64_t frames = n;
    if ((frames * 2) << st > ZU_SOUND_MAXSIZE) return 0;
    int64_t bytes = 0;
    switch (level) {
    case 1: bytes = frames << st; break;
    case 2: bytes = st ? frames : (frames + 1) >> 1; break;
    case 3: bytes = st ? (frames + 1) >> 1 : (frames + 3) >> 2; break;
    case 4: bytes = st ? frames + (frames & 1) : (frames + 1) >> 1; break;
    default: bytes = st ? (frames >> 1) + ((frames & 3) ? 1 : 0) : (frames + 3) >> 2; break;
    }
    return int32_t(bytes);
}

void zu_sound_crunch(zu_tsound* sound, int32_t level)
{
    if (!sound) return;
    level = std::clamp(level, 0, kLast);
    if (level == sound->crunch) return;
    if (sound->crunch != 0 && !sound_codec_unpack(sound)) return;
    if (level != 0) pack(sound, level);
}

// ---- encoders ----

void zu_sound_crunch1(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length)
{
    const int32_t st = sound_codec_bit(stereo);
    int32_t n = 0, bytes = 0;
    if (startencode(1, st, length, destination, &n, &bytes)) {
        encode1(source, 1 + st, n, destination);
        if (st) encode1(source + 1, 2, n, destination + n);
    }
    *length = bytes;
}

void zu_sound_crunch2(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length)
{
    const int32_t st = sound_codec_bit(stereo);
    int32_t n = 0, bytes = 0;
    if (startencode(2, st, length, destination, &n, &bytes)) {
        Adpcm left, right;
        for (int64_t i = 0; i < n; ++i) {
            if (st) {
                const int32_t l = encodeadpcm(left, source[2 * i], 7, 8, zu_sound_crunch2indextable);
                const int32_t r = encodeadpcm(right, source[2 * i + 1], 7, 8, zu_sound_crunch2indextable);
                destination[i] = uint8_t((l << 4) | r);
            } else {
                put4(destination, i, encodeadpcm(left, source[i], 7, 8, zu_sound_crunch2indextable));
            }
        }
    }
    *length = bytes;
}

void zu_sound_crunch3(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length)
{
    const int32_t st = sound_codec_bit(stereo);
    int32_t n = 0, bytes = 0;
    if (startencode(3, st, length, destination, &n, &bytes)) {
        Adpcm channel[2];
        const int64_t codes = int64_t(n) << st;
        for (int64_t i = 0; i < codes; ++i)
            put2(destination, i, encodeadpcm(channel[i & st], source[i], 1, 2, zu_sound_crunch3indextable));
    }
    *length = bytes;
}

void zu_sound_crunch4(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length)
{
    const int32_t st = sound_codec_bit(stereo);
    int32_t n = 0, bytes = 0;
    if (startencode(4, st, length, destination, &n, &bytes)) {
        for (int32_t c = 0; c <= st; ++c) {
            Walk w;
            const int64_t start = c ? rightstart4(n) : 0;
            for (int64_t i = 0; i < n; ++i)
                put4(destination, start + i, encodewalk(w, source[(i << st) + c], zu_sound_crunch4table, 16, 0, 255));
        }
    }
    *length = bytes;
}

void zu_sound_crunch5(const int16_t* source, uint8_t* destination, int32_t stereo, int32_t* length)
{
    const int32_t st = sound_codec_bit(stereo);
    int32_t n = 0, bytes = 0;
    if (startencode(5, st, length, destination, &n, &bytes)) {
        for (int32_t c = 0; c <= st; ++c) {
            Walk w;
            const int64_t start = c ? rightstart5(n) : 0;
            for (int64_t i = 0; i < n; ++i)
                put2(destination, start + i,
                     encodewalk(w, source[(i << st) + c], zu_sound_crunch5table, 4, kLevel5Low, kLevel5High));
        }
    }
    *length = bytes;
}

// ---- decoders ----
// Each reads the bytes of the stream its level gives for size >> (stereo + 1)
// frames (see the top of this file) and writes that many frames.

void zu_sound_decrunch1(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size)
{
    const int32_t st = sound_codec_bit(stereo);
    const int32_t n = framesof(size, st);
    if (n <= 0) return;
    const uint8_t* s = *source;
    int16_t* d = *destination;
    // The sum wraps: only its low 16 bits are the sample.
    if (st) {
        const uint8_t* r = s + n;
        uint32_t left = 0, right = 0;
        for (int32_t i = 0; i < n; ++i) {
            left += uint32_t(zu_sound_crunch1table[s[i]]);
            right += uint32_t(zu_sound_crunch1table[r[i]]);
            d[2 * i] = int16_t(uint16_t(left));
            d[2 * i + 1] = int16_t(uint16_t(right));
        }
    } else {
        uint32_t acc = 0;
        for (int32_t i = 0; i < n; ++i) {
            acc += uint32_t(zu_sound_crunch1table[s[i]]);
            d[i] = int16_t(uint16_t(acc));
        }
    }
    *source = s + (int64_t(n) << st);
    *destination = d + (int64_t(n) << st);
}

void zu_sound_decrunch2(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size)
{
    const int32_t st = sound_codec_bit(stereo);
    const int32_t n = framesof(size, st);
    if (n <= 0) return;
    const int32_t* delta = deltas().level2;
    const int32_t* index = zu_sound_crunch2indextable;
    const uint8_t* s = *source;
    int16_t* d = *destination;
    Adpcmdecoder left, right;
    if (st) {
        // One frame per byte, left code high.
        for (int32_t i = 0; i < n; ++i) {
            const int32_t b = s[i];
            d[2 * i] = left.step<16>(b >> 4, delta, index);
            d[2 * i + 1] = right.step<16>(b & 15, delta, index);
        }
        s += n;
    } else {
        const int32_t pairs = n >> 1;
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t b = s[i];
            d[2 * i] = left.step<16>(b >> 4, delta, index);
            d[2 * i + 1] = left.step<16>(b & 15, delta, index);
        }
        s += pairs;
        if (n & 1) d[n - 1] = left.step<16>(*s++ >> 4, delta, index);
    }
    *source = s;
    *destination = d + (int64_t(n) << st);
}

void zu_sound_decrunch3(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size)
{
    const int32_t st = sound_codec_bit(stereo);
    const int32_t n = framesof(size, st);
    if (n <= 0) return;
    const Deltas& t = deltas();
    const uint8_t* s = *source;
    int16_t* d = *destination;
    // Four codes a byte; stereo codes alternate left, right (two frames a
    // byte). The cursor stays on a partly used last byte.
    const int64_t codes = int64_t(n) << st;
    const int64_t whole = codes >> 2;
    Pair3decoder a, b;
    for (int64_t i = 0; i < whole; ++i) {
        const int32_t c = s[i];
        int16_t* o = d + 4 * i;
        if (st) {
            a.step(((c >> 4) & 12) | ((c >> 2) & 3), t.pairs3, o, o + 2);
            b.step(((c >> 2) & 12) | (c & 3), t.pairs3, o + 1, o + 3);
        } else {
            a.step(c >> 4, t.pairs3, o, o + 1);
            a.step(c & 15, t.pairs3, o + 2, o + 3);
        }
    }
    Adpcmdecoder left = a.single(), right = b.single();
    for (int64_t i = whole * 4; i < codes; ++i) {
        Adpcmdecoder& ch = (st && (i & 1)) ? right : left;
        d[i] = ch.step<4>((s[whole] >> (6 - 2 * (i & 3))) & 3, t.level3, zu_sound_crunch3indextable);
    }
    *source = s + whole;
    *destination = d + codes;
}

void zu_sound_decrunch4(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size)
{
    const int32_t st = sound_codec_bit(stereo);
    const int32_t n = framesof(size, st);
    if (n <= 0) return;
    const int32_t* moves = zu_sound_crunch4table;
    const uint8_t* s = *source;
    int16_t* d = *destination;
    Walkdecoder left, right;
    const int32_t pairs = n >> 1;
    if (st) {
        // The channels side by side: the left codes from byte 0, the right
        // ones from byte n >> 1 (whose high nibble, for odd n, is also the
        // left channel's last code).
        const uint8_t* r = s + pairs;
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t a = s[i], b = r[i];
            int16_t* o = d + 4 * int64_t(i);
            o[0] = left.step<0, 255>(a >> 4, moves);
            o[1] = right.step<0, 255>(b >> 4, moves);
            o[2] = left.step<0, 255>(a & 15, moves);
            o[3] = right.step<0, 255>(b & 15, moves);
        }
        if (n & 1) {
            d[2 * int64_t(n) - 2] = left.step<0, 255>(r[0] >> 4, moves);
            d[2 * int64_t(n) - 1] = right.step<0, 255>(r[pairs] >> 4, moves);
        }
        s = r + ((n + 1) >> 1);
    } else {
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t a = s[i];
            d[2 * i] = left.step<0, 255>(a >> 4, moves);
            d[2 * i + 1] = left.step<0, 255>(a & 15, moves);
        }
        s += pairs;
        if (n & 1) d[n - 1] = left.step<0, 255>(*s++ >> 4, moves);
    }
    *source = s;
    *destination = d + (int64_t(n) << st);
}

void zu_sound_decrunch5(const uint8_t** source, int16_t** destination, int32_t stereo, int32_t size)
{
    const int32_t st = sound_codec_bit(stereo);
    const int32_t n = framesof(size, st);
    if (n <= 0) return;
    const int32_t* moves = zu_sound_crunch5table;
    const uint8_t* s = *source;
    int16_t* d = *destination;
    Walkdecoder left, right;
    const int32_t quads = n >> 2, rest = n & 3;
    if (st) {
        // The channels side by side: the left codes from byte 0, the right
        // ones from byte n >> 2 (whose first codes, when n is not a multiple
        // of 4, are also the left channel's last ones).
        const uint8_t* r = s + quads;
        for (int32_t i = 0; i < quads; ++i) {
            const int32_t a = s[i], b = r[i];
            int16_t* o = d + 8 * int64_t(i);
            o[0] = left.step<kLevel5Low, kLevel5High>(a >> 6, moves);
            o[1] = right.step<kLevel5Low, kLevel5High>(b >> 6, moves);
            o[2] = left.step<kLevel5Low, kLevel5High>((a >> 4) & 3, moves);
            o[3] = right.step<kLevel5Low, kLevel5High>((b >> 4) & 3, moves);
            o[4] = left.step<kLevel5Low, kLevel5High>((a >> 2) & 3, moves);
            o[5] = right.step<kLevel5Low, kLevel5High>((b >> 2) & 3, moves);
            o[6] = left.step<kLevel5Low, kLevel5High>(a & 3, moves);
            o[7] = right.step<kLevel5Low, kLevel5High>(b & 3, moves);
        }
        int16_t* o = d + 8 * int64_t(quads);
        for (int32_t j = 0; j < rest; ++j) {
            o[2 * j] = left.step<kLevel5Low, kLevel5High>((r[0] >> (6 - 2 * j)) & 3, moves);
            o[2 * j + 1] = right.step<kLevel5Low, kLevel5High>((r[quads] >> (6 - 2 * j)) & 3, moves);
        }
        s = r + ((n + 3) >> 2);
    } else {
        for (int32_t i = 0; i < quads; ++i) {
            const int32_t a = s[i];
            int16_t* o = d + 4 * int64_t(i);
            o[0] = left.step<kLevel5Low, kLevel5High>(a >> 6, moves);
            o[1] = left.step<kLevel5Low, kLevel5High>((a >> 4) & 3, moves);
            o[2] = left.step<kLevel5Low, kLevel5High>((a >> 2) & 3, moves);
            o[3] = left.step<kLevel5Low, kLevel5High>(a & 3, moves);
        }
        s += quads;
        for (int32_t j = 0; j < rest; ++j) d[4 * int64_t(quads) + j] = left.step<kLevel5Low, kLevel5High>((s[0] >> (6 - 2 * j)) & 3, moves);
        if (rest) ++s;
    }
    *source = s;
    *destination = d + (int64_t(n) << st);
}
