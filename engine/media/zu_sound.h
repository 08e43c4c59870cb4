// Sound: samples, the sound cache and playing.
//
// STAND-IN: only what its neighbours call now, with the final signatures:
// - the cache release that the subtitle voices use;
// - the sample record and the getters that the driver's voices read; the
//   record holds only its rate and its data (on this console a DSP-ADPCM
//   image: a 96-byte header, then the 4-bit data);
// - the voice calls with which the driver's platform screens (HOME menu,
//   remote and disc errors, the data manager) pause, fade and resume the
//   sounds. They act on the driver's voices while those are initialised
//   (zu_driver_soundinit); before that, on a table of 16 voices of the
//   stand-in's own that tests fill.
// The released names and the calls that change voices are recorded, so tests
// can check them. Replaced by the sound module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ZU_SOUND_VOICES = 16;

// Voice states (the driver's).
constexpr int32_t ZU_SOUND_FREE = 0;  // free or finished
constexpr int32_t ZU_SOUND_PLAYING = 1;
constexpr int32_t ZU_SOUND_PAUSED = 2;

// STAND-IN sample record: rate in Hz and the data the driver plays.
struct zu_tsound {
    int32_t frequency;
    std::vector<uint8_t> data;
};

// STAND-IN: a sample over a copy of size bytes of data (null for a negative
// size or null data with a positive size). Freed with zu_sound_free.
zu_tsound* zu_sound_standinnew(int32_t frequency, const void* data, int32_t size);
void zu_sound_free(zu_tsound* sound);

// The sample rate, the data size in bytes and the data (0 or null for a null sound).
int32_t zu_sound_getfreq(zu_tsound* sound);
int32_t zu_sound_getsize(zu_tsound* sound);
void* zu_sound_getbuffer(zu_tsound* sound);

// Stops a pending background load of the name and drops one reference of the
// cached sound of that name; nothing for an empty name or an unknown sound.
void zu_sound_uncache(const char* name);

// Voices 0 to 15 (others read 0 and change nothing).
int32_t zu_sound_getstate(int32_t voice);
// Every voice pauses (on the driver's voices a one-shot voice ends).
void zu_sound_pauseall();
// A paused voice plays again.
void zu_sound_resume(int32_t voice);
int32_t zu_sound_getvolume(int32_t voice);
int32_t zu_sound_getpitch(int32_t voice);
int32_t zu_sound_getpanning(int32_t voice);
void zu_sound_update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);

void zu_sound_reset();

// Hands the localizer's subtitle voices the cache release (zu_soundimports.h).
void zu_sound_link();

// ---- stand-in controls (tests) ----
const std::vector<std::string>& zu_sound_standinuncached();
// A voice of the stand-in's own table (read while the driver's voices are not
// initialised).
void zu_sound_standinsetvoice(int32_t voice, int32_t state, int32_t volume, int32_t pitch, int32_t panning);
// "pauseall", "resume V", "update2d V VOLUME PITCH PANNING", in call order.
const std::vector<std::string>& zu_sound_standincalls();
