// Background loads and the per-frame step: STUB until the source lands.
#include "zu_sound.h"

bool zu_sound_pendingappend(const char*, int32_t, int32_t, int32_t, int32_t) { return false; }
int32_t zu_sound_pendingfind(const char*) { return -1; }
void zu_sound_pendingremove(int32_t) {}
void zu_sound_mixer() {}
