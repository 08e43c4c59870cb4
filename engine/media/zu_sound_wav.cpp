// WAV files: STUB until the WAV source lands.
#include "zu_sound.h"

int32_t zu_sound_findchunkriffwav(const char*, const char*, int32_t*, int32_t*) { return -1; }
zu_twavinfo* zu_sound_loadwavinfo(const char*) { return nullptr; }
zu_tsound* zu_sound_loadwav(const char*) { return nullptr; }
void zu_sound_savewav(zu_tsound*, const char*) {}
