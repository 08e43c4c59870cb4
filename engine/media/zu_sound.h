// Sound: samples, the sound cache and playing.
//
// STAND-IN: only the cache release that the subtitle voices use, with its
// final signature. It records the names it is given, so tests can check them.
// Replaced by the sound module.
#pragma once
#include <string>
#include <vector>

// Stops a pending background load of the name and drops one reference of the
// cached sound of that name; nothing for an empty name or an unknown sound.
void zu_sound_uncache(const char* name);

void zu_sound_reset();

// Registers the cache release with the localizer's subtitle voices.
void zu_sound_link();

// ---- stand-in call record (tests) ----
const std::vector<std::string>& zu_sound_standinuncached();
