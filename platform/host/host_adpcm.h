// Host DSP-ADPCM: the sample format that the console's voice mixer plays.
//
// A sample image is a 96-byte header, every number big-endian, then the data:
//
//   0 sample count (32)       4 nibble count (32)      8 sample rate (32)
//   12 loop flag (16)         14 format (16, 0 ADPCM)
//   16 loop start, 20 end, 24 current address (32 each, in nibbles from the
//      first data byte; the end is the nibble of the last sample)
//   28 sixteen coefficients (signed 16, 4.11 fixed point: eight pairs)
//   60 gain (16)              62 predictor and scale (16)
//   64 history 1, 66 history 2 (signed 16)
//   68 loop predictor and scale, 70 loop history 1, 72 loop history 2
//   74 zero padding up to 96
//
// The data is a run of 8-byte frames: one header byte (predictor index in the
// high nibble, scale in the low nibble) and 14 samples of 4 bits, high nibble
// first. A sample is the signed nibble shifted left by the scale plus the
// prediction c1 x h1 + c2 x h2 of the frame's coefficient pair over the two
// previous samples, in 4.11 fixed point rounded down after adding one half,
// clamped to 16 bits. Predictor indices 8 to 15 use the pair of index & 7;
// the sums are taken in 64 bits, so no header or data overflows them.
//
// A nibble address a names sample (a / 16) x 14 + (a % 16) - 2 when a % 16 is
// at least 2; addresses 0 and 1 of a frame are its header byte.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

constexpr size_t kAdpcmHeaderSize = 96;
constexpr uint32_t kAdpcmFrameBytes = 8;
constexpr uint32_t kAdpcmFrameSamples = 14;
constexpr uint32_t kAdpcmFrameNibbles = 16;

struct AdpcmHeader {
    uint32_t sampleCount = 0;
    uint32_t nibbleCount = 0;
    uint32_t sampleRate = 0;
    uint16_t loopFlag = 0;
    uint16_t format = 0;
    uint32_t loopStart = 0;
    uint32_t end = 0;
    uint32_t current = 0;
    int16_t coefficients[16] = {};
    uint16_t gain = 0;
    uint16_t predictorScale = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
    uint16_t loopPredictorScale = 0;
    int16_t loopHistory1 = 0;
    int16_t loopHistory2 = 0;
};

// False when fewer than 96 bytes are given.
bool adpcmReadHeader(const uint8_t* image, size_t size, AdpcmHeader* out);
void adpcmWriteHeader(const AdpcmHeader& header, uint8_t* out96);

// Samples held by length data bytes (a trailing partial frame counts the
// samples its bytes hold).
uint32_t adpcmSamplesIn(size_t length);
// Sample index of a nibble address; a frame-header address gives the frame's
// first sample.
uint32_t adpcmNibbleToSample(uint32_t nibble);
uint32_t adpcmSampleToNibble(uint32_t sample);

// One decoding step.
inline int16_t adpcmStep(int32_t nibble, int32_t scale, int32_t c1, int32_t c2, int32_t h1, int32_t h2)
{
    int64_t v = (int64_t(nibble) * (int64_t(1) << scale)) * 2048 + int64_t(c1) * h1 + int64_t(c2) * h2 + 1024;
    v >>= 11;
    // Out of range seldom: a branch the processor predicts keeps the clamp
    // off the chain from one sample to the next.
    if (__builtin_expect(uint64_t(v + 32768) > 65535u, 0)) v = v < 0 ? -32768 : 32767;
    return static_cast<int16_t>(v);
}

// Decodes count samples from sample index first on, with the history before
// it in *history1 and *history2 (updated). Stops at the end of the data;
// answers the samples written to out.
uint32_t adpcmDecode(const uint8_t* data, size_t length, const int16_t coefficients[16], uint32_t first,
                     uint32_t count, int16_t* history1, int16_t* history2, int16_t* out);

}  // namespace host
