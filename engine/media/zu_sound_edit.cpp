// Sample editing: STUB until the editing source lands.
#include "zu_sound.h"

void zu_sound_getsample(zu_tsound*, int32_t, int32_t* left, int32_t* right)
{
    if (left) *left = 0;
    if (right) *right = 0;
}
void zu_sound_setsample(zu_tsound*, int32_t, int32_t, int32_t) {}
int32_t zu_sound_insertsample(zu_tsound*, int32_t, int32_t) { return 0; }
int32_t zu_sound_deletesample(zu_tsound*, int32_t, int32_t) { return 0; }
void zu_sound_clear(zu_tsound*) {}
void zu_sound_generatesinus(zu_tsound*, float, float) {}
void zu_sound_generatesquare(zu_tsound*, float, float) {}
void zu_sound_copysound(zu_tsound*, int32_t, zu_tsound*) {}
void zu_sound_appendsound(zu_tsound*, zu_tsound*, int32_t) {}
void zu_sound_changevolume(zu_tsound*, float) {}
void zu_sound_mixsound(zu_tsound*, zu_tsound*) {}
void zu_sound_normalize(zu_tsound*, int32_t) {}
void zu_sound_smooth(zu_tsound*) {}
void zu_sound_smoothmore(zu_tsound*) {}
void zu_sound_removesilence(zu_tsound*) {}
void zu_sound_convert(zu_tsound*, int32_t, int32_t) {}
