/*
 * Forwards each zu_sound:: call to the free function of the same name, with the arguments in the
 * same order and any result handed back unchanged. It keeps no state and checks nothing, so ranges
 * and failures are settled entirely by the function called.
 */
#include "zu_sound_facade.h"

void zu_sound::init() { zu_sound_init(); }
void zu_sound::reset() { zu_sound_reset(); }
void zu_sound::setstreamblocksize(int32_t size) { zu_sound_setstreamblocksize(size); }

int32_t zu_sound::play2d(char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    return zu_sound_play2d(name, volume, pitch, panning, flags);
}

// Integers and floats convert to each other silently, so a swapped argument would still compile;
// the order here must match the free function's exactly.
int32_t zu_sound::play3d(char* name, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                         float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags)
{
    return zu_sound_play3d(name, lx, ly, lz, a1, a2, a3, sx, sy, sz, volume, pitch, range, flags);
}

void zu_sound::pause(int32_t voice) { zu_sound_pause(voice); }
void zu_sound::resume(int32_t voice) { zu_sound_resume(voice); }
void zu_sound::pauseall() { zu_sound_pauseall(); }
void zu_sound::setcachesize(int32_t count) { zu_sound_setcachesize(count); }
void zu_sound::uncacheall() { zu_sound_uncacheall(); }
void zu_sound::stop(int32_t voice) { zu_sound_stop(voice); }
void zu_sound::stopall() { zu_sound_stopall(); }

void zu_sound::update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning)
{
    zu_sound_update2d(voice, volume, pitch, panning);
}

// Takes play3d's arguments in the same order, with the voice in place of the name and no flags.
void zu_sound::update3d(int32_t voice, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                        float sy, float sz, int32_t volume, int32_t pitch, float range)
{
    zu_sound_update3d(voice, lx, ly, lz, a1, a2, a3, sx, sy, sz, volume, pitch, range);
}

int32_t zu_sound::getstate(int32_t voice) { return zu_sound_getstate(voice); }
int32_t zu_sound::pendingfind(const char* name) { return zu_sound_pendingfind(name); }
// Takes an index, not a voice as its neighbours do; both are int32_t, so the compiler cannot catch
// a mix-up.
void zu_sound::pendingremove(int32_t index) { zu_sound_pendingremove(index); }
int32_t zu_sound::getpos(int32_t voice) { return zu_sound_getpos(voice); }
int32_t zu_sound::getvolume(int32_t voice) { return zu_sound_getvolume(voice); }
int32_t zu_sound::getpitch(int32_t voice) { return zu_sound_getpitch(voice); }
int32_t zu_sound::getpanning(int32_t voice) { return zu_sound_getpanning(voice); }
