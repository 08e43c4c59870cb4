/*
 * Turns a PCM buffer into one byte image, frame by frame, by exhaustive search. A pair is fitted
 * to the whole signal first, then each frame tries the pair and scale combinations through the
 * decoder's own step and keeps the closest result. The last two decoded samples pass into the next
 * frame as history, so frames must be encoded in order. The header is filled in last, because its
 * loop fields need the finished frame bytes and decoded samples.
 */
#include "adpcm_encoder.h"

#include <cmath>

#include "host/host_adpcm.h"

namespace {

using host::kAdpcmFrameBytes;
using host::kAdpcmFrameSamples;

constexpr int32_t kMaxScale = 12;

// Least-squares pair (c1, c2) in 4.11 for x[n] = c1 x[n-1] + c2 x[n-2].
void fitPair(const int16_t* x, size_t n, int16_t* c1, int16_t* c2)
{
    double r11 = 0, r22 = 0, r12 = 0, r01 = 0, r02 = 0;
    for (size_t i = 2; i < n; ++i) {
        const double a = x[i], b = x[i - 1], c = x[i - 2];
        r11 += b * b;
        r22 += c * c;
        r12 += b * c;
        r01 += a * b;
        r02 += a * c;
    }
    // Solves the 2x2 normal equations by Cramer's rule. A constant signal makes all three sums
    // equal, so det is 0 and the pair stays at 1, 0, which repeats the previous sample; fewer than
    // three samples end the same way.
    const double det = r11 * r22 - r12 * r12;
    double p = 1.0, q = 0.0;
    if (std::fabs(det) > 1e-9 * (r11 * r22 + 1.0)) {
        p = (r01 * r22 - r02 * r12) / det;
        q = (r02 * r11 - r01 * r12) / det;
    }
    // Clamping comes before the cast because converting an out-of-range double to int16_t is
    // undefined.
    auto fixed = [](double v) {
        double f = std::nearbyint(v * 2048.0);
        if (f > 32767) f = 32767;
        if (f < -32768) f = -32768;
        return static_cast<int16_t>(f);
    };
    *c1 = fixed(p);
    *c2 = fixed(q);
}

// Encodes one frame's samples with a pair and scale; answers the squared
// error and leaves the decoded samples and nibbles. The error only grows
// along the frame: once it reaches the best error so far (bound, when not
// negative) the trial cannot win, and it stops there, answering an error
// of at least bound and leaving the samples and nibbles part-written. The
// search picks the same pair and scale as without the bound.
int64_t tryFrame(const int32_t* target, int32_t c1, int32_t c2, int32_t scale, int32_t h1, int32_t h2,
                 int16_t* decoded, int32_t* nibbles, int64_t bound)
{
    // One squared difference can reach 65535 squared, which already overflows 32 bits.
    int64_t error = 0;
    // Scale 0 needs its own case, since a shift by -1 is undefined.
    const int32_t half = scale > 0 ? 1 << (scale - 1) : 0;
    for (uint32_t i = 0; i < kAdpcmFrameSamples; ++i) {
        const int32_t predicted = static_cast<int32_t>((int64_t(c1) * h1 + int64_t(c2) * h2 + 1024) >> 11);
        const int32_t d = target[i] - predicted;
        // Rounds the magnitude and then restores the sign, so ties go away from zero on both
        // sides: at scale 3, 12 gives 2 and -12 gives -2.
        int32_t nib = d >= 0 ? (d + half) >> scale : -((-d + half) >> scale);
        if (nib > 7) nib = 7;
        if (nib < -8) nib = -8;
        const int16_t s = host::adpcmStep(nib, scale, c1, c2, h1, h2);
        const int64_t e = int64_t(target[i]) - s;
        error += e * e;
        if (bound >= 0 && error >= bound) return error;
        decoded[i] = s;
        nibbles[i] = nib;
        h2 = h1;
        h1 = s;
    }
    return error;
}

}  // namespace

std::vector<uint8_t> adpcmEncode(const int16_t* pcm, size_t count, uint32_t rate, bool loop, uint32_t loopStart)
{
    if (!pcm || count == 0 || count > kAdpcmEncodeMaxSamples || (loop && loopStart >= count)) return {};
    host::AdpcmHeader h;
    fitPair(pcm, count, &h.coefficients[0], &h.coefficients[1]);
    const int16_t fixedPairs[7][2] = {{0, 0},        {2048, 0},     {4096, -2048}, {3584, -1536},
                                      {3072, -1024}, {1024, 0},     {-1024, 0}};
    for (int p = 0; p < 7; ++p) {
        h.coefficients[2 + 2 * p] = fixedPairs[p][0];
        h.coefficients[3 + 2 * p] = fixedPairs[p][1];
    }
    // Rounds up, so 15 samples take two frames; the tail of the last one is padded with zeros.
    const size_t frames = (count + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples;
    std::vector<uint8_t> image(host::kAdpcmHeaderSize + frames * kAdpcmFrameBytes, 0);
    std::vector<int16_t> decoded(frames * kAdpcmFrameSamples);
    uint8_t* data = image.data() + host::kAdpcmHeaderSize;
    int32_t h1 = 0, h2 = 0;
    for (size_t f = 0; f < frames; ++f) {
        int32_t target[kAdpcmFrameSamples];
        for (uint32_t i = 0; i < kAdpcmFrameSamples; ++i) {
            const size_t s = f * kAdpcmFrameSamples + i;
            target[i] = s < count ? pcm[s] : 0;
        }
        int64_t best = -1;
        int32_t bestPair = 0, bestScale = 0, bestNibbles[kAdpcmFrameSamples] = {};
        int16_t bestDecoded[kAdpcmFrameSamples] = {};
        for (int32_t pair = 0; pair < 8; ++pair) {
            for (int32_t scale = 0; scale <= kMaxScale; ++scale) {
                int16_t dec[kAdpcmFrameSamples];
                int32_t nib[kAdpcmFrameSamples];
                const int64_t e = tryFrame(target, h.coefficients[2 * pair], h.coefficients[2 * pair + 1], scale, h1,
                                           h2, dec, nib, best);
                // The strict comparison keeps the earliest of equal trials, and a trial cut short
                // by the bound never gets here with part-written arrays.
                if (best < 0 || e < best) {
                    best = e;
                    bestPair = pair;
                    bestScale = scale;
                    for (uint32_t i = 0; i < kAdpcmFrameSamples; ++i) {
                        bestNibbles[i] = nib[i];
                        bestDecoded[i] = dec[i];
                    }
                }
            }
        }
        uint8_t* out = data + f * kAdpcmFrameBytes;
        out[0] = static_cast<uint8_t>(bestPair << 4 | bestScale);
        for (uint32_t i = 0; i < kAdpcmFrameSamples; ++i) {
            const uint8_t nib = static_cast<uint8_t>(bestNibbles[i] & 15);
            // Even samples take the high half of a byte. The OR relies on the image starting
            // zeroed.
            out[1 + i / 2] |= (i & 1) ? nib : static_cast<uint8_t>(nib << 4);
            decoded[f * kAdpcmFrameSamples + i] = bestDecoded[i];
        }
        // History is what the decoder will have produced, not the input.
        h1 = bestDecoded[kAdpcmFrameSamples - 1];
        h2 = bestDecoded[kAdpcmFrameSamples - 2];
    }
    h.sampleCount = static_cast<uint32_t>(count);
    h.nibbleCount = host::adpcmSampleToNibble(static_cast<uint32_t>(count - 1)) + 1;
    h.sampleRate = rate;
    h.loopFlag = loop ? 1 : 0;
    h.format = 0;
    // Without a loop the loop fields describe sample 0, with zero history.
    const uint32_t start = loop ? loopStart : 0;
    h.loopStart = host::adpcmSampleToNibble(start);
    h.end = host::adpcmSampleToNibble(static_cast<uint32_t>(count - 1));
    h.current = host::adpcmSampleToNibble(0);
    h.predictorScale = data[0];
    // The header byte of the frame holding the loop start: sample 30 lies in frame 2.
    h.loopPredictorScale = data[(start / kAdpcmFrameSamples) * kAdpcmFrameBytes];
    h.loopHistory1 = start >= 1 ? decoded[start - 1] : 0;
    h.loopHistory2 = start >= 2 ? decoded[start - 2] : 0;
    host::adpcmWriteHeader(h, image.data());
    return image;
}
