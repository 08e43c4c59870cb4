/*
 * Converts sample headers between big-endian bytes and a struct, maps sample indices to nibble
 * addresses and back, and decodes sample data to 16-bit PCM. The decoder bounds its work by the
 * number of samples the data holds, then walks frame by frame, passing every nibble through
 * adpcmStep. No state is kept here: the two history values belong to the caller, who hands them
 * from one call to the next to decode a stream in pieces.
 */
#include "host/host_adpcm.h"

namespace host {

namespace {

// The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(uint32_t(p[0]) << 8 | p[1]); }

void put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

}  // namespace

bool adpcmReadHeader(const uint8_t* image, size_t size, AdpcmHeader* out)
{
    // On refusal out is left untouched.
    if (!image || !out || size < kAdpcmHeaderSize) return false;
    AdpcmHeader h;
    h.sampleCount = get32(image + 0);
    h.nibbleCount = get32(image + 4);
    h.sampleRate = get32(image + 8);
    h.loopFlag = get16(image + 12);
    h.format = get16(image + 14);
    h.loopStart = get32(image + 16);
    h.end = get32(image + 20);
    h.current = get32(image + 24);
    // The cast turns the raw 16 bits into a signed value, 0xFFFF becoming -1. The sixteen entries
    // fill bytes 28 to 59.
    for (int i = 0; i < 16; ++i) h.coefficients[i] = static_cast<int16_t>(get16(image + 28 + 2 * i));
    h.gain = get16(image + 60);
    h.predictorScale = get16(image + 62);
    h.history1 = static_cast<int16_t>(get16(image + 64));
    h.history2 = static_cast<int16_t>(get16(image + 66));
    h.loopPredictorScale = get16(image + 68);
    h.loopHistory1 = static_cast<int16_t>(get16(image + 70));
    h.loopHistory2 = static_cast<int16_t>(get16(image + 72));
    *out = h;
    return true;
}

void adpcmWriteHeader(const AdpcmHeader& h, uint8_t* out)
{
    if (!out) return;
    // Clears the whole header first, so the padding from byte 74 on is zero; out must have room
    // for all 96 bytes.
    for (size_t i = 0; i < kAdpcmHeaderSize; ++i) out[i] = 0;
    put32(out + 0, h.sampleCount);
    put32(out + 4, h.nibbleCount);
    put32(out + 8, h.sampleRate);
    put16(out + 12, h.loopFlag);
    put16(out + 14, h.format);
    put32(out + 16, h.loopStart);
    put32(out + 20, h.end);
    put32(out + 24, h.current);
    for (int i = 0; i < 16; ++i) put16(out + 28 + 2 * i, static_cast<uint16_t>(h.coefficients[i]));
    put16(out + 60, h.gain);
    put16(out + 62, h.predictorScale);
    put16(out + 64, static_cast<uint16_t>(h.history1));
    put16(out + 66, static_cast<uint16_t>(h.history2));
    put16(out + 68, h.loopPredictorScale);
    put16(out + 70, static_cast<uint16_t>(h.loopHistory1));
    put16(out + 72, static_cast<uint16_t>(h.loopHistory2));
}

uint32_t adpcmSamplesIn(size_t length)
{
    const uint64_t frames = length / kAdpcmFrameBytes;
    const uint64_t rest = length % kAdpcmFrameBytes;
    // A partial frame spends its first byte on the frame header. For 19 bytes, two frames give 28
    // samples and the 3 left over give (3 - 1) x 2 = 4, so 32; a lone header byte adds none.
    uint64_t n = frames * kAdpcmFrameSamples + (rest > 1 ? (rest - 1) * 2 : 0);
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

uint32_t adpcmNibbleToSample(uint32_t nibble)
{
    const uint32_t within = nibble % kAdpcmFrameNibbles;
    // Nibble 35 is number 3 of frame 2, so it names sample 2 x 14 + 1 = 29.
    return (nibble / kAdpcmFrameNibbles) * kAdpcmFrameSamples + (within < 2 ? 0 : within - 2);
}

uint32_t adpcmSampleToNibble(uint32_t sample)
{
    // Sample 29 gives 2 x 16 + 1 + 2 = 35. Addresses grow faster than sample indices, so the sum
    // is taken in 64 bits and capped.
    const uint64_t n = uint64_t(sample / kAdpcmFrameSamples) * kAdpcmFrameNibbles + sample % kAdpcmFrameSamples + 2;
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

uint32_t adpcmDecode(const uint8_t* data, size_t length, const int16_t coefficients[16], uint32_t first,
                     uint32_t count, int16_t* history1, int16_t* history2, int16_t* out)
{
    if (!data || !coefficients || !history1 || !history2 || !out) return 0;
    const uint32_t available = adpcmSamplesIn(length);
    if (first >= available) return 0;
    // Compared by subtraction, since first + count could wrap in 32 bits.
    if (count > available - first) count = available - first;
    int32_t h1 = *history1, h2 = *history2;
    uint32_t s = first;
    for (uint32_t done = 0; done < count;) {
        // The frame is found from the sample index, so decoding may begin mid-frame and still use
        // that frame's header.
        const uint32_t frame = s / kAdpcmFrameSamples;
        const uint8_t* f = data + size_t(frame) * kAdpcmFrameBytes;
        const int32_t predictor = (f[0] >> 4) & 7;
        const int32_t scale = f[0] & 15;
        const int32_t c1 = coefficients[2 * predictor], c2 = coefficients[2 * predictor + 1];
        for (uint32_t i = s % kAdpcmFrameSamples; i < kAdpcmFrameSamples && done < count; ++i, ++s, ++done) {
            // Two samples share a byte after the header: sample 5 is the low nibble of f[3].
            const uint8_t byte = f[1 + i / 2];
            // Flipping bit 3 and subtracting 8 sign-extends the nibble: 15 becomes 7, then -1,
            // while 7 becomes 15, then 7.
            const int32_t nibble = ((i & 1) ? (byte & 15) : (byte >> 4)) ^ 8;
            const int16_t v = adpcmStep(nibble - 8, scale, c1, c2, h1, h2);
            out[done] = v;
            // The older value must be moved before h1 is overwritten. The history takes the
            // clamped output, not the raw sum.
            h2 = h1;
            h1 = v;
        }
    }
    *history1 = static_cast<int16_t>(h1);
    *history2 = static_cast<int16_t>(h2);
    // May be less than asked for at the end of the data. The histories now hold the last two
    // samples, ready for a call starting at first + count.
    return count;
}

}  // namespace host
