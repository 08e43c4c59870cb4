// Streamed music: STUB until the music source lands.
#include "zu_sound.h"

void zu_sound_initmusic(const char*, int32_t, int32_t) {}
int32_t zu_sound_updatemusic(int32_t, int32_t) { return 1; }
void zu_sound_resetmusic() {}
