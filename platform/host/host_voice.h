// Host voices: the console's voice mixer, 16 voices that play DSP-ADPCM
// samples (host_adpcm.h) into one stereo stream of 32,000 frames a second.
//
// A voice plays from a sample copy that its owner keeps alive while the voice
// holds it: the voice takes the pointer and length of the ADPCM data (the
// bytes after the header) and nibble addresses counted from the start of that
// data; no address ever passes through a 32-bit field. Loop start, end and
// current address are clamped to the data the copy holds (and the loop start
// to the end), so a header cannot send a voice outside its copy.
//
// Timing follows the clock (host_clock.h): output frame n plays at
// n / 32,000 s. A running voice moves by its ratio (16.16 fixed point,
// 1.0 = one source sample per output frame, at most kVoiceMaxRatio) at each
// output frame, from its current address on. A one-shot voice stops when its
// position passes the end address; a looping voice wraps to its loop start,
// where decoding resumes with the loop history. A voice whose format is not 0
// (ADPCM) keeps that timing but plays silence. The sample-rate converter
// holds each source sample (no interpolation); the predictor and scale come
// from each frame's own header byte.
//
// The mixer renders the stream up to the clock's present whenever a voice is
// looked at or changed, so a change takes effect at the output frame of its
// time. Every voice adds its sample x volume x mix level (0x8000 is full
// scale for both) to each channel; the sums are clamped to 16 bits. A jump
// of the clock by more than kMixMaxCatchUp frames is not rendered: the voices
// move on to where the time puts them (their decoding restarts at the new
// position with a zero history) and the stream resumes from there.
//
// Output: when the configuration names a WAV file (--wav, ZU_WAV), the stream
// is written into the work root (host_wav.h), silence included: the driver
// renders it up to the present at every frame and at audio quit, which
// closes the file (a reset closes it too). Tests read the meter of each frame: mixEndFrame closes the frame
// (the driver calls it once per frame); mixLastFrame gives its peak and RMS.
//
// Test controls: failed acquisitions (once or always), the state of a voice,
// the meter. voiceReset() frees every voice, closes the WAV file and drops
// the controls.
#pragma once
#include <cstdint>

namespace host {

constexpr int32_t kVoiceSlots = 16;
constexpr uint32_t kMixRate = 32000;
constexpr uint16_t kVoiceFullScale = 0x8000;
constexpr uint32_t kVoiceMaxRatio = 128u << 16;
constexpr uint64_t kMixMaxCatchUp = 10ull * kMixRate;

struct VoiceAddresses {
    bool looping = false;
    uint16_t format = 0;     // 0 ADPCM; anything else plays silence
    uint32_t loopStart = 0;  // nibble addresses from the first data byte
    uint32_t end = 0;
    uint32_t current = 0;
};

struct VoiceAdpcm {
    int16_t coefficients[16] = {};
    uint16_t gain = 0;
    uint16_t predictorScale = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
};

struct VoiceLoopContext {
    uint16_t predictorScale = 0;
    int16_t history1 = 0;
    int16_t history2 = 0;
};

// The lowest free voice, or -1 when none is free (or a failure is injected).
int32_t voiceAcquire();
// Stops and frees a voice; it lets go of its data.
void voiceFree(int32_t voice);
void voiceSetData(int32_t voice, const uint8_t* data, uint32_t length);
void voiceSetAddresses(int32_t voice, const VoiceAddresses& addresses);
void voiceSetAdpcm(int32_t voice, const VoiceAdpcm& adpcm);
void voiceSetLoopContext(int32_t voice, const VoiceLoopContext& context);
void voiceSetMix(int32_t voice, uint16_t left, uint16_t right);
void voiceSetVolume(int32_t voice, uint16_t volume);
void voiceSetRatio(int32_t voice, uint32_t ratio);
void voiceSetRunning(int32_t voice, bool running);
bool voiceIsRunning(int32_t voice);

// Everything a voice is started with, in one call.
struct VoiceStart {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    VoiceAdpcm adpcm;
    VoiceAddresses addresses;
    VoiceLoopContext loop;
    uint16_t mixLeft = 0;
    uint16_t mixRight = 0;
    uint16_t volume = 0;
    uint32_t ratio = 0x10000;
    bool running = false;
};
// The same as voiceSetData, voiceSetAdpcm, voiceSetAddresses,
// voiceSetLoopContext, voiceSetMix, voiceSetVolume, voiceSetRatio and
// voiceSetRunning in that order, with one render to the present (the voice
// is placed once, from the data, history and addresses given).
void voiceStart(int32_t voice, const VoiceStart& start);

struct VoiceInfo {
    bool acquired = false;
    bool running = false;
    bool looping = false;
    uint16_t format = 0;
    uint32_t ratio = 0;
    uint16_t volume = 0;
    uint16_t mixLeft = 0;
    uint16_t mixRight = 0;
    uint32_t dataLength = 0;
    uint32_t loopStart = 0;  // sample indices after clamping
    uint32_t end = 0;
    uint32_t position = 0;   // the sample playing now
};
VoiceInfo voiceInfo(int32_t voice);
int32_t voicesAcquired();

// Renders the stream up to the clock's present.
void mixUpdate();
struct MixMeter {
    uint64_t frames = 0;
    int32_t peak = 0;   // largest magnitude of either channel
    double rms = 0.0;   // over both channels
};
// Renders up to now and closes the frame: its meter becomes the last frame's.
void mixEndFrame();
MixMeter mixLastFrame();
// Output frames rendered since the reset.
uint64_t mixFrames();
// Closes the WAV output, if any.
void mixCloseOutput();
// Audio quit: renders the stream up to the clock's present and closes the
// WAV output. A WAV file asked for that could not be written is reported on
// the debug output and ends the orderly stop with kHaltOutput.
void mixFinish();

// Test control: the next acquisition (or every one) fails.
void voiceFailAcquire(bool always = false);

void voiceReset();

}  // namespace host
