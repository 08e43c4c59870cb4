// Sound voices: the engine's samples play on the 16 voices of the console's
// voice mixer, tracked in a table of 16 voice records.
//
// A voice plays from its own aligned copy of the sample (a 96-byte DSP-ADPCM
// header, then the data), or, for a sample its caller keeps unchanged
// (zu_driver_soundplayshared: the sound cache's), from the sample's own bytes,
// holding a reference to the sample until the voice is released, so that a
// sample freed by its caller while it plays lives on until then. Either way
// the host voice hears the same bytes. A voice plays always in the centre; the recorded panning is only
// answered back. A caller that keeps the voice (flag 2 or 4, 4 looping) gets
// its number; any other voice plays on, may be stolen by a later play when
// all 16 are in use (unless flag 8 forbids it) and is released by the
// per-frame mixer call once it has ended. Voice ends are found by polling.
//
// Positions are counted from the start time on the clock (a pause is left
// out, and a paused voice's position stands still) in units of half a sample.
//
// There is no double-buffered stream on this console: its operations answer
// -1. A test control turns a stand-in stream on so that stream feeds can be
// tested: it hears nothing and only counts the halves written against the
// halves played on the clock.
#include <climits>
#include <cstring>

#include "host/host_adpcm.h"
#include "host/host_clock.h"
#include "host/host_system.h"
#include "host/host_voice.h"
#include "ktx3_wii.h"
#include "zu_driversound.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sound.h"

namespace {

constexpr int32_t kMaxVolume = 255;
constexpr int32_t kMaxPitch = 8192;
constexpr int32_t kMaxPanning = 255;
constexpr uint32_t kOutputRate = 32000;
constexpr uint32_t kStealable = zu_cppdriver::voiceKept | zu_cppdriver::voiceLoop | zu_cppdriver::voiceNoSteal;
constexpr uint32_t kKept = zu_cppdriver::voiceKept | zu_cppdriver::voiceLoop;
constexpr int32_t kVolumeScale = 128;
constexpr const char* kSoundError = "Sound error detected!";

zu_tcppdriverglobal& wii_voice_g() { return ptr_tcppdriverglobal; }

zu_tdrivervoice* voices() { return static_cast<zu_tdrivervoice*>(wii_voice_g().voices); }

// The record of a voice number, or null when the voices are not initialised
// or the number is outside 0..15.
zu_tdrivervoice* wii_voice_record(int32_t voice)
{
    if (!wii_voice_g().soundinit || !wii_voice_g().voices || voice < 0 || voice >= ZU_DRIVER_VOICES) return nullptr;
    return &voices()[voice];
}

bool kept(const zu_tdrivervoice& r) { return (uint32_t(r.flags) & kKept) != 0; }

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

bool mono() { return host::settingsSoundMode() == host::SoundMode::kMono; }

void release(int32_t voice)
{
    zu_tdrivervoice& r = voices()[voice];
    if (r.flags == 0) return;
    // The free stops the voice.
    host::voiceFree(r.hostvoice);
    if (r.copy) zu_lowmem::deallocalign(r.copy);
    zu_tsound* shared = r.shared;
    r = zu_tdrivervoice{};
    wii_voice_g().voicestart[voice] = 0;
    wii_voice_g().voicepause[voice] = 0;
    // The record is clear before the sample goes: its free may call its
    // owner back.
    zu_sound_free(shared);
}

// Starts the host voice over the bytes of the record.
void setUpVoice(const zu_tdrivervoice& r)
{
    host::AdpcmHeader h;
    host::adpcmReadHeader(r.data, static_cast<size_t>(r.size), &h);
    if (h.format != 0) zu_report_print(kSoundError);
    host::VoiceStart start;
    start.data = r.data + host::kAdpcmHeaderSize;
    start.length = static_cast<uint32_t>(r.size) - uint32_t(host::kAdpcmHeaderSize);
    std::memcpy(start.adpcm.coefficients, h.coefficients, sizeof start.adpcm.coefficients);
    start.adpcm.gain = h.gain;
    start.adpcm.predictorScale = h.predictorScale;
    start.adpcm.history1 = h.history1;
    start.adpcm.history2 = h.history2;
    start.addresses = host::VoiceAddresses{(uint32_t(r.flags) & zu_cppdriver::voiceLoop) != 0, h.format, h.loopStart,
                                           h.end, h.current};
    start.loop = host::VoiceLoopContext{h.loopPredictorScale, h.loopHistory1, h.loopHistory2};
    start.mixLeft = host::kVoiceFullScale;
    start.mixRight = host::kVoiceFullScale;
    start.volume = static_cast<uint16_t>(r.volume * kVolumeScale);
    start.ratio = zu_cppdriver::soundratio(r.pitch, r.frequency);
    start.running = true;
    host::voiceStart(r.hostvoice, start);
}

}  // namespace

uint32_t zu_cppdriver::soundratio(int32_t pitch, int32_t frequency)
{
    // Pitch 256 plays the sample at its own rate on the 32 kHz output.
    const int64_t rate = (int64_t(pitch) * frequency) >> 8;
    if (rate <= 0) return 0;
    const uint64_t ratio = (uint64_t(rate) << 16) / kOutputRate;
    return ratio > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(ratio);
}

int32_t zu_cppdriver::issoundenabled() { return wii_voice_g().soundinit; }

int32_t zu_cppdriver::soundinit()
{
    if (wii_voice_g().soundinit) return -1;
    void* table = zu_mem::clearalloc(sizeof(zu_tdrivervoice) * ZU_DRIVER_VOICES);
    if (!table) return -1;
    wii_voice_g().voices = table;
    wii_voice_g().soundinit = 1;
    return 0;
}

void zu_cppdriver::soundreset()
{
    if (!wii_voice_g().soundinit) return;
    soundresetdoublebuffer();
    for (int32_t v = 0; v < ZU_DRIVER_VOICES; ++v) release(v);
    zu_mem::dealloc(wii_voice_g().voices);
    wii_voice_g().voices = nullptr;
    wii_voice_g().soundinit = 0;
}

int32_t zu_cppdriver::soundplay(zu_tsound* sample, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    if (!wii_voice_g().soundinit || !sample) return -1;
    volume = clamp(volume, 0, kMaxVolume);
    pitch = clamp(pitch, 0, kMaxPitch);
    panning = mono() ? 0 : clamp(panning, -kMaxPanning, kMaxPanning);

    // A sample too short to hold its header plays nowhere.
    const void* data = zu_sound_getbuffer(sample);
    const int32_t size = zu_sound_getsize(sample);
    if (!data || size < int32_t(host::kAdpcmHeaderSize) || size > INT32_MAX - 32) {
        zu_report_print(kSoundError);
        return -1;
    }

    int32_t chosen = -1;
    for (int32_t v = 0; v < ZU_DRIVER_VOICES && chosen < 0; ++v)
        if (voices()[v].flags == 0) chosen = v;
    for (int32_t v = 0; v < ZU_DRIVER_VOICES && chosen < 0; ++v) {
        if ((uint32_t(voices()[v].flags) & kStealable) == 0) {
            release(v);
            chosen = v;
        }
    }
    if (chosen < 0) return -1;

    const bool shared = (uint32_t(flags) & uint32_t(ZU_DRIVER_SOUNDSHARED)) != 0;
    uint8_t* copy = nullptr;
    if (!shared) {
        // The sample copies come from the engine's MEM1 heap.
        zu_tprimaryheap mem1(zu_cppdriver::getmem1heap());
        copy = static_cast<uint8_t*>(zu_lowmem::allocalign(uint32_t(size) + 32, 32));
        if (!copy) return -1;
        std::memcpy(copy, data, static_cast<size_t>(size));
    }
    const int32_t hostvoice = host::voiceAcquire();
    if (hostvoice < 0) {
        if (copy) zu_lowmem::deallocalign(copy);
        return -1;
    }
    zu_tdrivervoice& r = voices()[chosen];
    r = zu_tdrivervoice{};
    r.flags = int32_t((uint32_t(flags) & kStealable) | voiceInUse);
    r.frequency = zu_sound_getfreq(sample);
    r.volume = volume;
    r.pitch = pitch;
    r.panning = panning;
    r.size = size;
    r.copy = copy;
    r.hostvoice = hostvoice;
    if (shared) {
        zu_sound_addref(sample);
        r.shared = sample;
        r.data = static_cast<const uint8_t*>(data);
    } else {
        r.data = copy;
    }
    setUpVoice(r);
    wii_voice_g().voicestart[chosen] = static_cast<int64_t>(host::clockTicks());
    wii_voice_g().voicepause[chosen] = 0;
    return kept(r) ? chosen : -1;
}

void zu_cppdriver::soundstop(int32_t voice)
{
    if (wii_voice_record(voice)) release(voice);
}

void zu_cppdriver::soundupdate(int32_t voice, int32_t volume, int32_t pitch, int32_t panning)
{
    zu_tdrivervoice* r = wii_voice_record(voice);
    if (!r || r->flags == 0) return;
    volume = clamp(volume, 0, kMaxVolume);
    pitch = clamp(pitch, 0, kMaxPitch);
    panning = mono() ? 0 : clamp(panning, -kMaxPanning, kMaxPanning);
    if (soundgetstate(voice) == 0) {
        if (!kept(*r)) release(voice);
        return;
    }
    if (volume == r->volume && pitch == r->pitch && panning == r->panning) return;
    host::voiceSetRatio(r->hostvoice, soundratio(pitch, r->frequency));
    host::voiceSetVolume(r->hostvoice, static_cast<uint16_t>(volume * kVolumeScale));
    r->volume = volume;
    r->pitch = pitch;
    r->panning = panning;
}

void zu_cppdriver::soundpause(int32_t voice)
{
    zu_tdrivervoice* r = wii_voice_record(voice);
    if (!r || r->flags == 0 || (uint32_t(r->flags) & voicePaused)) return;
    if (!kept(*r)) {
        release(voice);
        return;
    }
    host::voiceSetRunning(r->hostvoice, false);
    wii_voice_g().voicepause[voice] = static_cast<int64_t>(host::clockTicks());
    r->flags = int32_t(uint32_t(r->flags) | voicePaused);
}

void zu_cppdriver::soundresume(int32_t voice)
{
    zu_tdrivervoice* r = wii_voice_record(voice);
    if (!r || !(uint32_t(r->flags) & voicePaused)) return;
    host::voiceSetRunning(r->hostvoice, true);
    wii_voice_g().voicestart[voice] += static_cast<int64_t>(host::clockTicks()) - wii_voice_g().voicepause[voice];
    r->flags = int32_t(uint32_t(r->flags) & ~voicePaused);
}

void zu_cppdriver::soundmixer()
{
    if (!wii_voice_g().soundinit) return;
    for (int32_t v = 0; v < ZU_DRIVER_VOICES; ++v) {
        const zu_tdrivervoice& r = voices()[v];
        if (r.flags != 0 && !kept(r) && soundgetstate(v) == 0) release(v);
    }
    host::mixEndFrame();
}

int32_t zu_cppdriver::soundgetstate(int32_t voice)
{
    const zu_tdrivervoice* r = wii_voice_record(voice);
    if (!r || r->flags == 0) return 0;
    if (uint32_t(r->flags) & voicePaused) return 2;
    return host::voiceIsRunning(r->hostvoice) ? 1 : 0;
}

int32_t zu_cppdriver::soundgetpos(int32_t voice)
{
    const zu_tdrivervoice* r = wii_voice_record(voice);
    if (!r || r->flags == 0) return 0;
    const int64_t until = (uint32_t(r->flags) & voicePaused) ? wii_voice_g().voicepause[voice]
                                                            : static_cast<int64_t>(host::clockTicks());
    const int64_t elapsedMs = (until - wii_voice_g().voicestart[voice]) / int64_t(host::kTicksPerMs);
    __int128 position = (__int128)elapsedMs * (r->frequency / 500);
    if (uint32_t(r->flags) & voiceLoop) {
        const int64_t span = int64_t(r->size) * 16;
        position = span > 0 ? position % span : 0;
    }
    return static_cast<int32_t>(position > INT32_MAX ? INT32_MAX : position < INT32_MIN ? INT32_MIN : position);
}

int32_t zu_cppdriver::soundgetvolume(int32_t voice)
{
    const zu_tdrivervoice* r = wii_voice_record(voice);
    return r && r->flags ? r->volume : 0;
}

int32_t zu_cppdriver::soundgetpitch(int32_t voice)
{
    const zu_tdrivervoice* r = wii_voice_record(voice);
    return r && r->flags ? r->pitch : 0;
}

int32_t zu_cppdriver::soundgetpanning(int32_t voice)
{
    const zu_tdrivervoice* r = wii_voice_record(voice);
    return r && r->flags ? r->panning : 0;
}

// ---- the double-buffered stream (a test's stand-in) ----

void zu_cppdriver::soundacceptdoublebuffer_for_test(int32_t on)
{
    wii_voice_g().streamaccept = on ? 1 : 0;
    if (!on) soundresetdoublebuffer();
}

int64_t zu_cppdriver::soundplayedhalves()
{
    const zu_tcppdriverglobal& d = wii_voice_g();
    if (!d.streamopen) return 0;
    // One half: size / 2 bytes of 16-bit frames at the rate.
    const int64_t frames = int64_t(d.streamsize / 2) / (int64_t(2) << d.streamstereo);
    const int64_t elapsed = static_cast<int64_t>(host::clockTicks()) - d.streamstart;
    const __int128 played =
        elapsed <= 0 ? 0 : (__int128)elapsed * d.streamrate / ((__int128)frames * host::kTicksPerMs * 1000);
    return played < d.streamhalves ? static_cast<int64_t>(played) : d.streamhalves;
}

int32_t zu_cppdriver::soundinitdoublebuffer(void* samples, int32_t rate, int32_t stereo, int32_t size, int32_t volume,
                                            int32_t last)
{
    zu_tcppdriverglobal& d = wii_voice_g();
    if (!d.streamaccept || !d.soundinit || !samples || rate < 1 || stereo < 0 || stereo > 1) return -1;
    if (size / 2 < (2 << stereo)) return -1;
    d.streamopen = 1;
    d.streamrate = rate;
    d.streamstereo = stereo;
    d.streamsize = size;
    d.streamvolume = clamp(volume, 0, kMaxVolume);
    d.streamlast = last;
    d.streamstart = static_cast<int64_t>(host::clockTicks());
    d.streamhalves = 1;
    return 0;
}

int32_t zu_cppdriver::soundwritedoublebuffer(void* samples, int32_t volume, int32_t last)
{
    zu_tcppdriverglobal& d = wii_voice_g();
    if (!d.streamaccept || !d.streamopen || !samples) return -1;
    const int64_t played = soundplayedhalves();
    if (played >= d.streamhalves) {
        // The stream ran dry: it starts again with this half.
        d.streamstart = static_cast<int64_t>(host::clockTicks());
        d.streamhalves = 0;
    } else if (d.streamhalves - played >= 2) {
        return 0;
    }
    ++d.streamhalves;
    d.streamvolume = clamp(volume, 0, kMaxVolume);
    d.streamlast = last;
    return 1;
}

void zu_cppdriver::soundresetdoublebuffer()
{
    zu_tcppdriverglobal& d = wii_voice_g();
    d.streamopen = 0;
    d.streamrate = 0;
    d.streamstereo = 0;
    d.streamsize = 0;
    d.streamvolume = 0;
    d.streamlast = 0;
    d.streamstart = 0;
    d.streamhalves = 0;
}
