// DSP-ADPCM encoder: 16-bit PCM in, a sample image out (the 96-byte header
// and the data, host_adpcm.h).
//
// The eight coefficient pairs are the least-squares second-order predictor of
// the whole signal and seven fixed predictors (silence, hold, linear
// extrapolation and four damped ones). Each 14-sample frame takes the pair and
// scale whose decoded samples come closest to the input (squared error),
// trying every pair with scales 0 to 12 through the decoder itself, so the
// error never builds up from frame to frame.
//
// Stated error: decoded back, a full-band signal at most half of full scale
// stays within 1% of full scale in RMS (the tests hold the tool to it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Largest sample count the image's nibble addresses can hold.
constexpr size_t kAdpcmEncodeMaxSamples = size_t(1) << 28;

// The image of count samples at rate Hz; with loop, the loop runs from
// sample loopStart to the end. Empty for no samples, too many samples or a
// loop start past the end.
std::vector<uint8_t> adpcmEncode(const int16_t* pcm, size_t count, uint32_t rate, bool loop, uint32_t loopStart);
