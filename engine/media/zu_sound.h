// Sound: samples, the sound cache and playing.
//
// STAND-IN: only what its neighbours call now, with the final signatures:
// the cache release that the subtitle voices use, and the voice calls with
// which the driver's platform screens (HOME menu, remote errors) pause, fade
// and resume the sounds. The voices are a table of 16 of its own that tests
// fill; the calls that change them are recorded, so tests can check them.
// Replaced by the sound module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t ZU_SOUND_VOICES = 16;

// Voice states.
constexpr int32_t ZU_SOUND_FREE = 0;
constexpr int32_t ZU_SOUND_PLAYING = 1;
constexpr int32_t ZU_SOUND_PAUSED = 2;

// Stops a pending background load of the name and drops one reference of the
// cached sound of that name; nothing for an empty name or an unknown sound.
void zu_sound_uncache(const char* name);

// Voice 0 to 15 (others read 0 and change nothing).
int32_t zu_sound_getstate(int32_t voice);
// Every playing voice pauses.
void zu_sound_pauseall();
// A paused voice plays again.
void zu_sound_resume(int32_t voice);
int32_t zu_sound_getvolume(int32_t voice);
int32_t zu_sound_getpitch(int32_t voice);
int32_t zu_sound_getpanning(int32_t voice);
void zu_sound_update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);

void zu_sound_reset();

// ---- stand-in controls (tests) ----
const std::vector<std::string>& zu_sound_standinuncached();
void zu_sound_standinsetvoice(int32_t voice, int32_t state, int32_t volume, int32_t pitch, int32_t panning);
// "pauseall", "resume V", "update2d V VOLUME PITCH PANNING", in call order.
const std::vector<std::string>& zu_sound_standincalls();
