// DSP-ADPCM sample images from data: the header read, the decoder over the
// whole data, and a voice set up from the header (addresses, context, loop,
// format, rate) that the mixer plays, looping or not, across its end.
#include <vector>

#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_voice.h"
#include "zu_fuzzseeds.h"

// Returns 0 for every input; a bad decode or mix shows only as a crash or sanitizer report.
int zu_fuzz_target(const uint8_t* data, size_t size)
{
    host::setClockVirtual(true);
    // Drops voices left by an earlier input, so each run starts from the same state.
    host::voiceReset();
    host::AdpcmHeader h;
    // The length below is an unsigned subtraction, so it relies on a successful read implying at
    // least kAdpcmHeaderSize bytes.
    if (!host::adpcmReadHeader(data, size, &h)) return 0;
    const uint8_t* body = data + host::kAdpcmHeaderSize;
    const size_t length = size - host::kAdpcmHeaderSize;

    std::vector<int16_t> out(4096);
    // Copies, because the decoder takes the history by pointer and the voice below needs the
    // header's own values.
    int16_t h1 = h.history1, h2 = h.history2;
    host::adpcmDecode(body, length, h.coefficients, host::adpcmNibbleToSample(h.current), uint32_t(out.size()), &h1,
                      &h2, out.data());

    const int32_t v = host::voiceAcquire();
    host::voiceSetData(v, body, static_cast<uint32_t>(length));
    host::VoiceAdpcm a;
    for (int i = 0; i < 16; ++i) a.coefficients[i] = h.coefficients[i];
    a.history1 = h.history1;
    a.history2 = h.history2;
    host::voiceSetAdpcm(v, a);
    host::voiceSetAddresses(v, {h.loopFlag != 0, h.format, h.loopStart, h.end, h.current});
    host::voiceSetLoopContext(v, {h.loopPredictorScale, h.loopHistory1, h.loopHistory2});
    host::voiceSetMix(v, host::kVoiceFullScale, host::kVoiceFullScale);
    host::voiceSetVolume(v, h.gain);
    host::voiceSetRatio(v, h.sampleRate);  // any 16.16 ratio the data gives
    host::voiceSetRunning(v, true);
    host::clockAdvance(50);
    host::mixEndFrame();
    // The voice was given a pointer into the caller's data, so it is released before returning.
    host::voiceFree(v);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Seed 0 plays once at ratio 1.0 (0x10000); seed 1 loops from sample 20 at 1.5 (0x18000).
    for (int loop = 0; loop < 2; ++loop) {
        host::AdpcmHeader h;
        h.sampleCount = 70;
        h.sampleRate = 0x10000 + loop * 0x8000;
        h.loopFlag = static_cast<uint16_t>(loop);
        h.loopStart = 20;
        // 70 samples at 14 per frame fill the five frames allocated below, so the last index is
        // 69.
        h.end = host::adpcmSampleToNibble(69);
        // Nibbles 0 and 1 are the frame's header; sample 0 sits at nibble 2.
        h.current = 2;
        h.gain = 0x8000;
        const int16_t pairs[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 1024, 0, -1024, 0, 1800, -900};
        for (int i = 0; i < 16; ++i) h.coefficients[i] = pairs[i];
        std::vector<uint8_t> image(host::kAdpcmHeaderSize + 5 * host::kAdpcmFrameBytes);
        host::adpcmWriteHeader(h, image.data());
        // Every eighth byte is a frame header; the mask keeps its predictor within the eight
        // coefficient pairs: 0x60 picks pair 6, scale 0.
        for (size_t i = host::kAdpcmHeaderSize; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>((i % 8 == 0) ? (i * 5) & 0x7F : i * 37);
        seeds.push_back(image);
    }
}
