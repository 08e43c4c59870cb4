// Playback, voice control and the cache: STUB until the playback source
// lands. It keeps the old stand-in's voice calls and test controls
// (zu_sound_standin.h): the driver's platform screens and the localizer's
// tests read them.
#include <cstring>
#include <string>
#include <vector>

#include "zu_driver.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_sound_standin.h"

namespace {

struct zu_tstandinvoice {
    int32_t state, volume, pitch, panning;
};

struct zu_tstandin {
    std::vector<std::string> uncached;
    std::vector<std::string> calls;
    zu_tstandinvoice voices[ZU_SOUND_VOICES];
};
zu_tstandin standin;

bool valid(int32_t v) { return v >= 0 && v < ZU_SOUND_VOICES; }

zu_tstandinvoice* ownvoice(int32_t v)
{
    return valid(v) && !zu_driver_issoundenabled() ? &standin.voices[v] : nullptr;
}

int32_t query(int32_t v, int32_t (*driver)(int32_t), int32_t zu_tstandinvoice::*own)
{
    if (!valid(v)) return 0;
    if (const zu_tstandinvoice* s = ownvoice(v)) return s->*own;
    return driver(v);
}

}  // namespace

zu_tsound* zu_sound_standinnew(int32_t frequency, const void* data, int32_t size)
{
    if (size < 0 || (size > 0 && !data)) return nullptr;
    zu_tsound* s = zu_soundinternal::newrecord(nullptr);
    if (!s) return nullptr;
    s->frequency = frequency;
    if (!zu_soundinternal::newsamples(s, size)) {
        zu_sound_free(s);
        return nullptr;
    }
    if (size > 0) std::memcpy(s->buffer, data, size_t(size));
    return s;
}

int32_t zu_sound_play2d(const char*, int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t zu_sound_play3d(const char*, float, float, float, int32_t, int32_t, int32_t, float, float, float, int32_t,
                        int32_t, float, int32_t)
{
    return -1;
}
int32_t zu_sound_playvoice2d(zu_tsound*, int32_t, int32_t, int32_t, int32_t) { return -1; }
int32_t zu_sound_playvoice3d(zu_tsound*, float, float, float, int32_t, int32_t, int32_t, float, float, float, int32_t,
                             int32_t, float, int32_t)
{
    return -1;
}
void zu_sound_pause(int32_t) {}
void zu_sound_resumeall() {}
void zu_sound_stop(int32_t) {}
void zu_sound_stopall() {}
void zu_sound_update3d(int32_t, float, float, float, int32_t, int32_t, int32_t, float, float, float, int32_t, int32_t,
                       float)
{
}
int32_t zu_sound_getpos(int32_t) { return 0; }
void zu_sound_cache(const char*) {}
void zu_sound_uncacheall() {}
void zu_sound_setcachesize(int32_t) {}
int32_t zu_sound_getcachesize() { return 0; }
void zu_sound_compute3d(float, float, float, int32_t, float, float, float, int32_t, float, int32_t* v, int32_t* p)
{
    *v = 0;
    *p = 0;
}

void zu_sound_uncache(const char* name)
{
    if (!name || !*name) return;
    standin.uncached.emplace_back(name);
}

int32_t zu_sound_getstate(int32_t v) { return query(v, zu_driver_soundgetstate, &zu_tstandinvoice::state); }
int32_t zu_sound_getvolume(int32_t v) { return query(v, zu_driver_soundgetvolume, &zu_tstandinvoice::volume); }
int32_t zu_sound_getpitch(int32_t v) { return query(v, zu_driver_soundgetpitch, &zu_tstandinvoice::pitch); }
int32_t zu_sound_getpanning(int32_t v) { return query(v, zu_driver_soundgetpanning, &zu_tstandinvoice::panning); }

void zu_sound_pauseall()
{
    standin.calls.emplace_back("pauseall");
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) {
        if (zu_tstandinvoice* s = ownvoice(v)) {
            if (s->state == ZU_SOUND_PLAYING) s->state = ZU_SOUND_PAUSED;
        } else {
            zu_driver_soundpause(v);
        }
    }
}

void zu_sound_resume(int32_t v)
{
    if (!valid(v)) return;
    standin.calls.push_back("resume " + std::to_string(v));
    if (zu_tstandinvoice* s = ownvoice(v)) {
        if (s->state == ZU_SOUND_PAUSED) s->state = ZU_SOUND_PLAYING;
    } else {
        zu_driver_soundresume(v);
    }
}

void zu_sound_update2d(int32_t v, int32_t volume, int32_t pitch, int32_t panning)
{
    if (!valid(v)) return;
    standin.calls.push_back("update2d " + std::to_string(v) + " " + std::to_string(volume) + " " +
                            std::to_string(pitch) + " " + std::to_string(panning));
    if (zu_tstandinvoice* s = ownvoice(v)) {
        s->volume = volume;
        s->pitch = pitch;
        s->panning = panning;
    } else {
        zu_driver_soundupdate(v, volume, pitch, panning);
    }
}

// The module's reset clears the stand-in's records too.
void zu_sound_reset() { standin = zu_tstandin{}; }

const std::vector<std::string>& zu_sound_standinuncached() { return standin.uncached; }

void zu_sound_standinsetvoice(int32_t v, int32_t state, int32_t volume, int32_t pitch, int32_t panning)
{
    if (valid(v)) standin.voices[v] = zu_tstandinvoice{state, volume, pitch, panning};
}

const std::vector<std::string>& zu_sound_standincalls() { return standin.calls; }
