/*
 * Mixes ADPCM voices into one 16-bit stereo stream that is rendered lazily. A call that changes
 * what a voice plays, such as voiceSetVolume, first runs mixUpdate, which mixes the frames between
 * those already rendered and the clock's present, so the old setting holds up to that moment.
 * Samples go from sampleAt through renderVoice into 32-bit sums, which render clamps, meters and
 * appends to the WAV stream. All state sits in s_mix. A voice has to be acquired and given data
 * before it can be set running.
 */
#include "host/host_voice.h"

#include <algorithm>
#include <cmath>

#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_wav.h"

namespace host {

namespace {

// Frames mixed per pass; it bounds the two buffers render keeps on the stack.
constexpr uint32_t kChunk = 256;
// Marks an empty buffer. A 32-bit sample index divided by the frame size never reaches this value.
constexpr uint32_t kNoFrame = 0xFFFFFFFFu;

// The owner's nibble addresses stay as given; place derives the three sample indices from them.
// While the voice holds samples, currentSample and loopSample are at most endSample, and endSample
// is below available.
struct Voice {
    bool acquired = false;
    bool running = false;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t available = 0;  // samples the data holds
    VoiceAddresses addresses;
    uint32_t currentSample = 0;
    uint32_t loopSample = 0;
    uint32_t endSample = 0;
    VoiceAdpcm adpcm;
    VoiceLoopContext loop;
    uint16_t mixLeft = 0;
    uint16_t mixRight = 0;
    uint16_t volume = 0;
    uint32_t ratio = 0x10000;
    // Play position: the sample playing now and the 16-bit fraction.
    uint32_t position = 0;
    // Stays below 0x10000; whole samples are carried into position.
    uint32_t fraction = 0;
    // Decoder: the frame in the buffer, how many of its samples are decoded,
    // and the history before the next sample to decode.
    int16_t buffer[kAdpcmFrameSamples] = {};
    uint32_t frame = kNoFrame;
    uint32_t filled = 0;
    // After a seek or a decode this equals frame * kAdpcmFrameSamples + filled, and the two
    // histories belong to the samples just before it.
    uint32_t next = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
};

struct MixState {
    Voice voices[kVoiceSlots];
    // Cleared by the next voiceAcquire, while failAlways lasts until voiceReset.
    bool failOnce = false;
    bool failAlways = false;
    uint64_t rendered = 0;
    MixMeter current;
    double currentSquares = 0.0;
    MixMeter last;
    WavStream* wav = nullptr;
    bool wavTried = false;
};
MixState s_mix;

bool valid(int32_t v) { return v >= 0 && v < kVoiceSlots; }

// Decoding restarts at sample s with the given history.
void seek(Voice& v, uint32_t s, int16_t h1, int16_t h2)
{
    v.position = s;
    v.next = s;
    v.frame = s / kAdpcmFrameSamples;
    // Samples of this frame before s count as filled although they were not decoded for this
    // position, so nothing may ask for a sample before s until the next seek.
    v.filled = s % kAdpcmFrameSamples;
    v.history1 = h1;
    v.history2 = h2;
}

// Clamps the addresses to the data and puts the voice at its current address.
void place(Voice& v)
{
    v.available = adpcmSamplesIn(v.length);
    if (v.available == 0) {
        v.currentSample = v.loopSample = v.endSample = 0;
    } else {
        // Computed in 64 bits because twice a 32-bit length can overflow. A length of 16 bytes
        // holds nibbles 0 to 31, so an address of 40 becomes 31.
        const uint64_t lastNibble = uint64_t(v.length) * 2 - 1;
        auto clampNibble = [&](uint32_t a) { return a > lastNibble ? static_cast<uint32_t>(lastNibble) : a; };
        auto clampSample = [&](uint32_t s, uint32_t limit) { return s > limit ? limit : s; };
        // The end comes first because the other two are clamped to it. That keeps the loop span in
        // wrapOrStop at least one sample.
        v.endSample = clampSample(adpcmNibbleToSample(clampNibble(v.addresses.end)), v.available - 1);
        v.currentSample = clampSample(adpcmNibbleToSample(clampNibble(v.addresses.current)), v.endSample);
        v.loopSample = clampSample(adpcmNibbleToSample(clampNibble(v.addresses.loopStart)), v.endSample);
    }
    v.fraction = 0;
    // Each placement restarts play at the current address with the history from the ADPCM block,
    // so setting data, addresses or coefficients on a playing voice moves it back there.
    seek(v, v.currentSample, v.adpcm.history1, v.adpcm.history2);
}

// Returns sample s, decoding forward from v.next when the buffer lacks it. Each sample depends on
// the two before it, so frames in between are decoded too and not skipped. s must not lie before
// the frame in the buffer, as decoding never goes back.
int16_t sampleAt(Voice& v, uint32_t s)
{
    const uint32_t f = s / kAdpcmFrameSamples, i = s % kAdpcmFrameSamples;
    if (f == v.frame && i < v.filled) return v.buffer[i];
    for (;;) {
        const uint32_t nf = v.next / kAdpcmFrameSamples;
        // The previous frame was decoded to its end, so the buffer is reused from the start for
        // the next one.
        if (nf != v.frame) {
            v.frame = nf;
            v.filled = v.next % kAdpcmFrameSamples;
        }
        // The frame of s is decoded on to its end (or the data's), so that
        // the samples after s come from the buffer.
        uint32_t upto = kAdpcmFrameSamples;
        if (nf == f) {
            const uint64_t start = uint64_t(nf) * kAdpcmFrameSamples;
            const uint64_t held = v.available > start ? v.available - start : 0;
            // With 14-sample frames and 30 samples available, frame 2 starts at sample 28 and is
            // decoded for 2 samples only, so no byte past the data is read.
            upto = std::max<uint32_t>(i + 1, held < kAdpcmFrameSamples ? uint32_t(held) : kAdpcmFrameSamples);
        }
        const uint8_t* fr = v.data + size_t(nf) * kAdpcmFrameBytes;
        // The mask keeps the predictor within 0 to 7, so the pair of coefficients lies inside the
        // array of 16.
        const int32_t predictor = (fr[0] >> 4) & 7, scale = fr[0] & 15;
        const int32_t c1 = v.adpcm.coefficients[2 * predictor], c2 = v.adpcm.coefficients[2 * predictor + 1];
        int32_t h1 = v.history1, h2 = v.history2;
        for (uint32_t k = v.filled; k < upto; ++k) {
            const uint8_t byte = fr[1 + k / 2];
            // The high nibble comes first. The xor and subtraction extend the sign: 7 stays 7, 8
            // becomes -8 and 15 becomes -1.
            const int32_t nibble = (((k & 1) ? (byte & 15) : (byte >> 4)) ^ 8) - 8;
            const int16_t x = adpcmStep(nibble, scale, c1, c2, h1, h2);
            v.buffer[k] = x;
            h2 = h1;
            h1 = x;
        }
        v.history1 = static_cast<int16_t>(h1);
        v.history2 = static_cast<int16_t>(h2);
        v.filled = upto;
        v.next = nf * kAdpcmFrameSamples + upto;
        if (nf == f) return v.buffer[i];
    }
}

// Puts a voice whose position went past its end at its new place: a
// looping voice wraps to the loop start (decoding resumes there with the
// loop history), a one-shot voice stops. False when it stopped.
bool wrapOrStop(Voice& v, unsigned __int128 pos)
{
    // The position is left as it was, so a stopped voice still reports a place inside its data.
    if (!v.addresses.looping) {
        v.running = false;
        return false;
    }
    // With loop start 10 and end 19 the span is 10: position 20 wraps to 10, and position 33 to
    // 13.
    const uint64_t span = uint64_t(v.endSample) - v.loopSample + 1;
    const uint32_t wrapped = v.loopSample + static_cast<uint32_t>((pos - v.endSample - 1) % span);
    // Decoding has to resume at the loop start, where the loop history is valid, even when the
    // voice lands further on. seek also sets the position, so the wrapped one is stored after it.
    seek(v, v.loopSample, v.loop.history1, v.loop.history2);
    v.position = wrapped;
    return true;
}

// Moves a running voice by a 16.16 count of source samples.
bool advance(Voice& v, unsigned __int128 steps16)
{
    // A fraction of 0x8000 plus 0x18000 steps gives 0x20000: two samples on, fraction 0. The
    // 128-bit type holds a long clock jump times the ratio.
    const unsigned __int128 total = steps16 + v.fraction;
    v.fraction = static_cast<uint32_t>(total & 0xFFFF);
    const unsigned __int128 pos = (total >> 16) + v.position;
    if (pos <= v.endSample) {
        v.position = static_cast<uint32_t>(pos);
        return true;
    }
    return wrapOrStop(v, pos);
}

// The play position and the decoder's frame are kept in locals while the
// samples are mixed (the sums' stores could otherwise alias them) and written
// back to the voice around every call that reads or moves them.
void renderVoice(Voice& v, int32_t* acc, uint32_t frames)
{
    const bool silent = v.addresses.format != 0;
    // Two levels of 0x8000 give a gain of 0x8000, which leaves a sample unchanged after the later
    // shift by 15; a volume of 0x4000 halves it.
    const int64_t gl = (int64_t(v.volume) * v.mixLeft) >> 15;
    const int64_t gr = (int64_t(v.volume) * v.mixRight) >> 15;
    const uint32_t ratio = v.ratio, end = v.endSample;
    uint32_t position = v.position, fraction = v.fraction;
    uint32_t frame = v.frame, filled = v.filled;
    for (uint32_t k = 0; k < frames; ++k) {
        if (!silent) {
            const uint32_t f = position / kAdpcmFrameSamples, i = position - f * kAdpcmFrameSamples;
            int64_t s;
            if (f == frame && i < filled) {
                s = v.buffer[i];
            } else {
                s = sampleAt(v, position);
                // sampleAt may have moved the decoder, so the local copies are taken again.
                frame = v.frame;
                filled = v.filled;
            }
            // With 16-bit levels a voice adds at most 131,068 in magnitude, so the sums of all
            // slots fit in 32 bits.
            acc[2 * k] += static_cast<int32_t>((s * gl) >> 15);
            acc[2 * k + 1] += static_cast<int32_t>((s * gr) >> 15);
        }
        // The cap on the ratio keeps this sum within 32 bits. At ratio 0x18000 the position moves
        // by 1 and 2 samples in turn.
        const uint32_t sum = fraction + ratio;
        fraction = sum & 0xFFFF;
        const uint64_t pos = uint64_t(position) + (sum >> 16);
        if (pos <= end) {
            position = static_cast<uint32_t>(pos);
            continue;
        }
        v.position = position;
        v.fraction = fraction;
        // A voice that stops here adds nothing to the rest of the chunk.
        if (!wrapOrStop(v, pos)) return;
        position = v.position;
        fraction = v.fraction;
        frame = v.frame;
        filled = v.filled;
    }
    v.position = position;
    v.fraction = fraction;
}

// Tries the configured file once per reset. wavTried stays set after a failed opening or a close,
// so later renders do not open the file again.
void openOutput()
{
    if (s_mix.wavTried) return;
    s_mix.wavTried = true;
    if (!config().wavPath.empty()) s_mix.wav = wavOpen(config().wavPath, kMixRate, 2);
}

void render(uint64_t frames)
{
    openOutput();
    int32_t acc[2 * kChunk];
    int16_t out[2 * kChunk];
    while (frames > 0) {
        const uint32_t n = frames > kChunk ? kChunk : static_cast<uint32_t>(frames);
        for (uint32_t i = 0; i < 2 * n; ++i) acc[i] = 0;
        for (Voice& v : s_mix.voices)
            if (v.running) renderVoice(v, acc, n);
        for (uint32_t i = 0; i < 2 * n; ++i) {
            // Clamping waits until every voice is added: 30000 + 10000 - 20000 gives 20000, where
            // clamping along the way would give 12767.
            const int32_t x = acc[i] > 32767 ? 32767 : acc[i] < -32768 ? -32768 : acc[i];
            out[i] = static_cast<int16_t>(x);
            const int32_t m = x < 0 ? -x : x;
            if (m > s_mix.current.peak) s_mix.current.peak = m;
            s_mix.currentSquares += double(x) * double(x);
        }
        s_mix.current.frames += n;
        if (s_mix.wav) wavAppend(s_mix.wav, out, n);
        s_mix.rendered += n;
        frames -= n;
    }
}

uint64_t presentFrame()
{
    // The product is formed in 128 bits so that a large tick count cannot overflow. One
    // millisecond gives 32 frames, and a part of a frame is rounded down.
    const unsigned __int128 t = (unsigned __int128)clockTicks() * kMixRate / (kTicksPerMs * 1000);
    return static_cast<uint64_t>(t);
}

}  // namespace

void mixUpdate()
{
    const uint64_t target = presentFrame();
    if (target <= s_mix.rendered) {
        s_mix.rendered = target;  // the clock restarted: go on from its present
        return;
    }
    uint64_t gap = target - s_mix.rendered;
    // A jump of 15 s is a gap of 480,000 frames: the voices skip the first 160,000, and the last
    // 320,000 are rendered.
    if (gap > kMixMaxCatchUp) {
        const uint64_t skip = gap - kMixMaxCatchUp;
        for (Voice& v : s_mix.voices) {
            if (!v.running) continue;
            // The history at the new place is unknown without decoding everything skipped, so it
            // starts at zero, also after a loop wrap.
            if (advance(v, (unsigned __int128)skip * v.ratio)) seek(v, v.position, 0, 0);
        }
        s_mix.rendered += skip;
        gap = kMixMaxCatchUp;
    }
    render(gap);
}

int32_t voiceAcquire()
{
    mixUpdate();
    if (s_mix.failOnce || s_mix.failAlways) {
        s_mix.failOnce = false;
        return -1;
    }
    for (int32_t i = 0; i < kVoiceSlots; ++i) {
        if (!s_mix.voices[i].acquired) {
            // The whole slot is cleared so that no setting of an earlier owner remains.
            s_mix.voices[i] = Voice{};
            s_mix.voices[i].acquired = true;
            return i;
        }
    }
    return -1;
}

void voiceFree(int32_t voice)
{
    if (!valid(voice)) return;
    // This may still read the voice's samples, so the owner must keep them alive until the call
    // returns.
    mixUpdate();
    s_mix.voices[voice] = Voice{};
}

void voiceSetData(int32_t voice, const uint8_t* data, uint32_t length)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    Voice& v = s_mix.voices[voice];
    v.data = data;
    v.length = data ? length : 0;
    place(v);
}

void voiceSetAddresses(int32_t voice, const VoiceAddresses& addresses)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    s_mix.voices[voice].addresses = addresses;
    place(s_mix.voices[voice]);
}

void voiceSetAdpcm(int32_t voice, const VoiceAdpcm& adpcm)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    s_mix.voices[voice].adpcm = adpcm;
    place(s_mix.voices[voice]);
}

void voiceSetLoopContext(int32_t voice, const VoiceLoopContext& context)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    s_mix.voices[voice].loop = context;
}

void voiceSetMix(int32_t voice, uint16_t left, uint16_t right)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    s_mix.voices[voice].mixLeft = left;
    s_mix.voices[voice].mixRight = right;
}

void voiceSetVolume(int32_t voice, uint16_t volume)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    s_mix.voices[voice].volume = volume;
}

void voiceSetRatio(int32_t voice, uint32_t ratio)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    // Ratio 0 is accepted and holds the voice on its current sample.
    s_mix.voices[voice].ratio = ratio > kVoiceMaxRatio ? kVoiceMaxRatio : ratio;
}

void voiceSetRunning(int32_t voice, bool running)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    Voice& v = s_mix.voices[voice];
    // Resuming goes on from the play position, not from the current address.
    v.running = running && v.data && v.available > 0;
}

void voiceStart(int32_t voice, const VoiceStart& start)
{
    if (!valid(voice) || !s_mix.voices[voice].acquired) return;
    mixUpdate();
    Voice& v = s_mix.voices[voice];
    v.data = start.data;
    v.length = start.data ? start.length : 0;
    v.adpcm = start.adpcm;
    v.addresses = start.addresses;
    // Needs the data, length, history and addresses set above.
    place(v);
    v.loop = start.loop;
    v.mixLeft = start.mixLeft;
    v.mixRight = start.mixRight;
    v.volume = start.volume;
    v.ratio = start.ratio > kVoiceMaxRatio ? kVoiceMaxRatio : start.ratio;
    v.running = start.running && v.data && v.available > 0;
}

bool voiceIsRunning(int32_t voice)
{
    if (!valid(voice)) return false;
    // A one-shot voice may reach its end during this render, so the answer is taken afterwards.
    mixUpdate();
    return s_mix.voices[voice].running;
}

VoiceInfo voiceInfo(int32_t voice)
{
    VoiceInfo info;
    if (!valid(voice)) return info;
    mixUpdate();
    const Voice& v = s_mix.voices[voice];
    info.acquired = v.acquired;
    info.running = v.running;
    info.looping = v.addresses.looping;
    info.format = v.addresses.format;
    info.ratio = v.ratio;
    info.volume = v.volume;
    info.mixLeft = v.mixLeft;
    info.mixRight = v.mixRight;
    info.dataLength = v.length;
    info.loopStart = v.loopSample;
    info.end = v.endSample;
    info.position = v.position;
    return info;
}

int32_t voicesAcquired()
{
    int32_t n = 0;
    for (const Voice& v : s_mix.voices) n += v.acquired ? 1 : 0;
    return n;
}

void mixEndFrame()
{
    mixUpdate();
    MixMeter m = s_mix.current;
    // Each frame has two samples, hence the doubling. The squares are of clamped output, and a
    // frame with nothing rendered gives 0.
    m.rms = m.frames > 0 ? std::sqrt(s_mix.currentSquares / double(m.frames * 2)) : 0.0;
    s_mix.last = m;
    s_mix.current = MixMeter{};
    s_mix.currentSquares = 0.0;
}

MixMeter mixLastFrame() { return s_mix.last; }
uint64_t mixFrames() { return s_mix.rendered; }

void mixCloseOutput()
{
    if (s_mix.wav) wavClose(s_mix.wav);
    s_mix.wav = nullptr;
}

void mixFinish()
{
    // mixUpdate renders nothing when no frame is due, so the file is opened here to exist even for
    // an empty stream.
    openOutput();
    mixUpdate();
    const bool asked = !config().wavPath.empty();
    const bool written = s_mix.wav && wavClose(s_mix.wav);
    s_mix.wav = nullptr;
    if (asked && !written) {
        debugError(("host: the sound could not be written to " + config().wavPath + " in the work root").c_str());
        noteOutputFailure();
    }
}

void voiceFailAcquire(bool always)
{
    if (always) s_mix.failAlways = true;
    else s_mix.failOnce = true;
}

void voiceReset()
{
    // The stream has to be closed before the state is replaced, which drops its pointer.
    mixCloseOutput();
    s_mix = MixState{};
    // The stream goes on from the clock's present instead of catching up from frame 0.
    s_mix.rendered = presentFrame();
}

}  // namespace host
