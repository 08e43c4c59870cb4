// The sound module's state: STUB until the state source lands (the link step
// is real: the localizer's voices release through it).
#include "zu_sound.h"
#include "zu_soundimports.h"

namespace {
zu_tglobalsound ptr_tglobalsound;
}  // namespace

void zu_sound_init() {}
void zu_sound_setstreamblocksize(int32_t) {}
int32_t zu_sound_getstreamblocksize() { return 0; }
int32_t zu_sound_getglobalvolume() { return 256; }
void zu_sound_setglobalvolume(int32_t) {}
int32_t zu_sound_getfreevoice() { return -1; }
int32_t zu_sound_voicegetstatus(int32_t) { return 0; }
void zu_sound_voicesetstatus(int32_t, int32_t) {}
int32_t zu_sound_voicegetfrequency(int32_t) { return 0; }
void zu_sound_voicesetfrequency(int32_t, int32_t) {}
int32_t zu_sound_voicegetvolume(int32_t) { return 0; }
void zu_sound_voicesetvolume(int32_t, int32_t) {}
int32_t zu_sound_voicegetpitch(int32_t) { return 0; }
void zu_sound_voicesetpitch(int32_t, int32_t) {}
int32_t zu_sound_voicegetpanning(int32_t) { return 0; }
void zu_sound_voicesetpanning(int32_t, int32_t) {}
int32_t zu_sound_voicegetsize(int32_t) { return 0; }
void zu_sound_voicesetsize(int32_t, int32_t) {}
void* zu_sound_voicegetbuffer(int32_t) { return nullptr; }
void zu_sound_voicesetbuffer(int32_t, void*) {}
int32_t zu_sound_voicegetuservalue(int32_t) { return 0; }
void zu_sound_voicesetuservalue(int32_t, int32_t) {}
void* zu_sound_voicegetuserpointer(int32_t) { return nullptr; }
void zu_sound_voicesetuserpointer(int32_t, void*) {}
zu_tglobalsound* zu_sound_getglobal() { return &ptr_tglobalsound; }

namespace {
constexpr zu_tsoundimports kSoundImports = {.uncache = zu_sound_uncache};
}  // namespace

void zu_sound_link() { zu_soundimports_set(&kSoundImports); }
