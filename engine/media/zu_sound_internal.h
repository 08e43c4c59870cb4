// What the sound module's sources share and nothing outside it reads: the
// sample buffer's ownership (a counted byte array at level 0, a plain block
// at levels 1 to 5) and the source names they report under.
#pragma once
#include <cstdint>

#include "zu_sound.h"

struct zu_twbwindow;

namespace zu_soundinternal {

constexpr const char* kSource = "zu_sound";

// Frees the buffer as its level owns it; buffer null, size and packed size
// kept (callers set them).
void freebuffer(zu_tsound* sound);
// The buffer becomes a new zeroed sample array of size bytes at level 0
// (size and packed size = size; null buffer for 0). False, the sound
// unchanged, when size is negative, above ZU_SOUND_MAXSIZE or not available.
bool newsamples(zu_tsound* sound, int32_t size);
// The buffer becomes the given sample array of size bytes at level 0 (taken
// over; it must come from zu_array_createdebug or zu_array_copydebug).
void adoptsamples(zu_tsound* sound, void* samples, int32_t size);
// A new record with every field zero but the name copied (at most 511 bytes).
zu_tsound* newrecord(const char* name);

// What a running sound editor shows (zu_sound_editor.cpp), for the tests that
// look at it from inside its loop: its window, working sound and info text.
// Null while no editor runs.
struct editorview {
    zu_twbwindow* window;
    zu_tsound* sound;
    const char* info;
};
const editorview* runningeditor();

}  // namespace zu_soundinternal
