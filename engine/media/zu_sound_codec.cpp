// Sound codecs: STUB until the codec source lands.
#include "zu_sound.h"

const int32_t zu_sound_crunch1table[256] = {};
const int32_t zu_sound_crunch2stepsizetable[89] = {};
const int32_t zu_sound_crunch2indextable[16] = {};
const int32_t zu_sound_crunch3indextable[4] = {};
const int32_t zu_sound_crunch4table[16] = {};
const int32_t zu_sound_crunch5table[4] = {};

int32_t zu_sound_getcrunchstreamsize(int32_t, int32_t, int32_t) { return 0; }
void zu_sound_crunch(zu_tsound*, int32_t) {}
void zu_sound_crunch1(const int16_t*, uint8_t*, int32_t, int32_t* length) { *length = 0; }
void zu_sound_crunch2(const int16_t*, uint8_t*, int32_t, int32_t* length) { *length = 0; }
void zu_sound_crunch3(const int16_t*, uint8_t*, int32_t, int32_t* length) { *length = 0; }
void zu_sound_crunch4(const int16_t*, uint8_t*, int32_t, int32_t* length) { *length = 0; }
void zu_sound_crunch5(const int16_t*, uint8_t*, int32_t, int32_t* length) { *length = 0; }
void zu_sound_decrunch1(const uint8_t**, int16_t**, int32_t, int32_t) {}
void zu_sound_decrunch2(const uint8_t**, int16_t**, int32_t, int32_t) {}
void zu_sound_decrunch3(const uint8_t**, int16_t**, int32_t, int32_t) {}
void zu_sound_decrunch4(const uint8_t**, int16_t**, int32_t, int32_t) {}
void zu_sound_decrunch5(const uint8_t**, int16_t**, int32_t, int32_t) {}
