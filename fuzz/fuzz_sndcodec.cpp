// The sound codecs' decoders over any stream, and a packed sound record made
// of any bytes brought back to its samples.
//
// The input's first byte picks the level (bits 0-2, modulo 5, plus 1), stereo
// (bit 3), the path (bit 4) and, for the record, a partial frame at the end
// of its size (bit 5); the next two bytes are the number of frames n (little
// endian, at most 8,191); the rest is the data.
//   - Decoder path: the data, cut or padded with zeros to exactly the
//     stream length of the level for n and stereo, in a block of that size,
//     is decoded; the cursors must stop inside the stream and after n frames.
//     The samples are then packed again and the length must be the level's.
//   - Record path: the data becomes the packed bytes (method 6) of a record
//     of that level holding n frames; it is unpacked (silence when damaged).
//     (Packing is left to the tests: the compressor's method 6 tries every
//     packer and would slow the regression run down a hundredfold.)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zu_fuzzseeds.h"
#include "zu_mem.h"
#include "zu_sound.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Decoder = void (*)(const uint8_t**, int16_t**, int32_t, int32_t);
using Encoder = void (*)(const int16_t*, uint8_t*, int32_t, int32_t*);
const Decoder kDecoders[5] = {zu_sound_decrunch1, zu_sound_decrunch2, zu_sound_decrunch3, zu_sound_decrunch4,
                              zu_sound_decrunch5};
const Encoder kEncoders[5] = {zu_sound_crunch1, zu_sound_crunch2, zu_sound_crunch3, zu_sound_crunch4, zu_sound_crunch5};

[[noreturn]] void wrong(const char* what, int32_t level)
{
    std::fprintf(stderr, "fuzz_sndcodec: %s (level %d)\n", what, level);
    std::abort();
}

void decoderpath(int32_t level, int32_t stereo, int32_t n, const uint8_t* data, size_t size)
{
    const int32_t length = zu_sound_getcrunchstreamsize(level, n, stereo);
    if (length <= 0) return;
    // Exactly the stream's bytes: a read beyond them is the sanitizer's.
    std::unique_ptr<uint8_t[]> stream(new uint8_t[size_t(length)]);
    std::memset(stream.get(), 0, size_t(length));
    std::memcpy(stream.get(), data, std::min(size, size_t(length)));
    const size_t samples = size_t(n) << stereo;
    std::unique_ptr<int16_t[]> out(new int16_t[samples]);
    const uint8_t* s = stream.get();
    int16_t* d = out.get();
    kDecoders[level - 1](&s, &d, stereo, int32_t(samples * 2));
    if (s < stream.get() || s > stream.get() + length) wrong("source cursor outside the stream", level);
    if (d != out.get() + samples) wrong("destination cursor not after the frames", level);
    std::unique_ptr<uint8_t[]> again(new uint8_t[size_t(length)]);
    int32_t bytes = int32_t(samples * 2);
    kEncoders[level - 1](out.get(), again.get(), stereo, &bytes);
    if (bytes != length) wrong("encoder length", level);
}

void recordpath(int32_t level, int32_t stereo, int32_t n, bool partial, const uint8_t* data, size_t size)
{
    zu_tsound* sound = zu_sound_create("fuzz", 22050, stereo, 0);
    if (!sound) return;
    sound->size = ((n * 2) << stereo) + (partial ? 1 : 0);
    sound->buffer = size ? zu_mem_copyallocdebug(data, uint32_t(size), "fuzz_sndcodec", __LINE__) : nullptr;
    sound->crunch = level;
    sound->crunchsize = int32_t(size);
    zu_sound_crunch(sound, 0);
    if (zu_sound_getcrunch(sound) != 0) wrong("not unpacked", level);
    if (sound->size > 0 && !sound->buffer) wrong("no samples", level);
    zu_sound_free(sound);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const int32_t level = data[0] % 8 % 5 + 1;
    const int32_t stereo = (data[0] >> 3) & 1;
    const int32_t n = (data[1] | (data[2] << 8)) & 0x1FFF;
    if (data[0] & 0x10)
        recordpath(level, stereo, n, (data[0] & 0x20) != 0, data + 3, size - 3);
    else
        decoderpath(level, stereo, n, data + 3, size - 3);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // A sine at every level, mono and stereo, odd lengths: its codec stream
    // and its packed record bytes.
    for (int32_t level = 1; level <= 5; ++level)
        for (int32_t stereo = 0; stereo <= 1; ++stereo) {
            const int32_t n = 301 + 2 * level;
            zu_tsound* sound = zu_sound_create("seed", 22050, stereo, n);
            auto* s = static_cast<int16_t*>(zu_sound_getbuffer(sound));
            for (int32_t i = 0; i < (n << stereo); ++i) s[i] = int16_t((i * 7919) % 40000 - 20000);
            Bytes stream(size_t(zu_sound_getcrunchstreamsize(level, n, stereo)));
            int32_t length = (n * 2) << stereo;
            kEncoders[level - 1](s, stream.data(), stereo, &length);
            const uint8_t head = uint8_t((level - 1) | (stereo << 3));
            Bytes seed = {head, uint8_t(n), uint8_t(n >> 8)};
            seed.insert(seed.end(), stream.begin(), stream.end());
            seeds.push_back(seed);
            zu_sound_crunch(sound, level);
            const auto* packed = static_cast<const uint8_t*>(zu_sound_getbuffer(sound));
            Bytes record = {uint8_t(head | 0x10), uint8_t(n), uint8_t(n >> 8)};
            record.insert(record.end(), packed, packed + zu_sound_getcrunchsize(sound));
            seeds.push_back(record);
            // The same packed bytes cut short.
            record.resize(record.size() / 2);
            seeds.push_back(record);
            zu_sound_free(sound);
        }
}
