// Sound: samples, the sound cache and playing.
//
// STAND-IN: the cache release that the subtitle voices use, the sample
// record's getters that the driver's voices read, and the voice pause, resume
// and state that platform screens use, with their final signatures. The
// sample record holds only its rate and its data (on this console a DSP-ADPCM
// image: a 96-byte header, then the 4-bit data). Replaced by the sound module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// Pauses every voice through the driver (a one-shot voice ends when paused);
// nothing while the driver's voices are not initialised.
void zu_sound_pauseall();
// Resumes a paused voice through the driver.
void zu_sound_resume(int32_t voice);
// The driver's voice state: 0 free or finished, 1 playing, 2 paused (0 while
// the voices are not initialised).
int32_t zu_sound_getstate(int32_t voice);

// Stops a pending background load of the name and drops one reference of the
// cached sound of that name; nothing for an empty name or an unknown sound.
void zu_sound_uncache(const char* name);

void zu_sound_reset();

// Registers the cache release with the localizer's subtitle voices.
void zu_sound_link();

// ---- stand-in call record (tests) ----
const std::vector<std::string>& zu_sound_standinuncached();
