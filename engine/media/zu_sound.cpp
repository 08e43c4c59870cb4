// STAND-IN of the sound module: see zu_sound.h.
#include "zu_sound.h"

namespace {
struct zu_tsoundvoice {
    int32_t state, volume, pitch, panning;
};
struct zu_tsoundglobal {
    std::vector<std::string> uncached;
    std::vector<std::string> calls;
    zu_tsoundvoice voices[ZU_SOUND_VOICES];
};
zu_tsoundglobal ptr_tsound;

zu_tsoundvoice* voice(int32_t v) { return (v >= 0 && v < ZU_SOUND_VOICES) ? &ptr_tsound.voices[v] : nullptr; }
}  // namespace

void zu_sound_uncache(const char* name)
{
    if (!name || !*name) return;
    ptr_tsound.uncached.emplace_back(name);
}

int32_t zu_sound_getstate(int32_t v) { return voice(v) ? voice(v)->state : 0; }

void zu_sound_pauseall()
{
    ptr_tsound.calls.emplace_back("pauseall");
    for (zu_tsoundvoice& s : ptr_tsound.voices)
        if (s.state == ZU_SOUND_PLAYING) s.state = ZU_SOUND_PAUSED;
}

void zu_sound_resume(int32_t v)
{
    zu_tsoundvoice* s = voice(v);
    if (!s) return;
    ptr_tsound.calls.push_back("resume " + std::to_string(v));
    if (s->state == ZU_SOUND_PAUSED) s->state = ZU_SOUND_PLAYING;
}

int32_t zu_sound_getvolume(int32_t v) { return voice(v) ? voice(v)->volume : 0; }
int32_t zu_sound_getpitch(int32_t v) { return voice(v) ? voice(v)->pitch : 0; }
int32_t zu_sound_getpanning(int32_t v) { return voice(v) ? voice(v)->panning : 0; }

void zu_sound_update2d(int32_t v, int32_t volume, int32_t pitch, int32_t panning)
{
    zu_tsoundvoice* s = voice(v);
    if (!s) return;
    ptr_tsound.calls.push_back("update2d " + std::to_string(v) + " " + std::to_string(volume) + " " +
                               std::to_string(pitch) + " " + std::to_string(panning));
    s->volume = volume;
    s->pitch = pitch;
    s->panning = panning;
}

void zu_sound_reset() { ptr_tsound = zu_tsoundglobal{}; }

const std::vector<std::string>& zu_sound_standinuncached() { return ptr_tsound.uncached; }

void zu_sound_standinsetvoice(int32_t v, int32_t state, int32_t volume, int32_t pitch, int32_t panning)
{
    if (zu_tsoundvoice* s = voice(v)) *s = zu_tsoundvoice{state, volume, pitch, panning};
}

const std::vector<std::string>& zu_sound_standincalls() { return ptr_tsound.calls; }
