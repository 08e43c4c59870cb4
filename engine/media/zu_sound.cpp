// STAND-IN of the sound module: see zu_sound.h.
#include "zu_sound.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_soundimports.h"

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

bool valid(int32_t v) { return v >= 0 && v < ZU_SOUND_VOICES; }

// The stand-in's own voice, or null when the driver's voices are the ones
// played (or the number is out of range).
zu_tsoundvoice* ownvoice(int32_t v)
{
    return valid(v) && !zu_driver_issoundenabled() ? &ptr_tsound.voices[v] : nullptr;
}

// A voice field: the driver's while its voices are initialised, else the
// stand-in's own; 0 out of range.
int32_t query(int32_t v, int32_t (*driver)(int32_t), int32_t zu_tsoundvoice::*own)
{
    if (!valid(v)) return 0;
    if (const zu_tsoundvoice* s = ownvoice(v)) return s->*own;
    return driver(v);
}

}  // namespace

zu_tsound* zu_sound_standinnew(int32_t frequency, const void* data, int32_t size)
{
    if (size < 0 || (size > 0 && !data)) return nullptr;
    auto* s = new zu_tsound{frequency, {}};
    if (size > 0) {
        s->data.resize(static_cast<size_t>(size));
        std::memcpy(s->data.data(), data, static_cast<size_t>(size));
    }
    return s;
}

void zu_sound_free(zu_tsound* sound) { delete sound; }

int32_t zu_sound_getfreq(zu_tsound* sound) { return sound ? sound->frequency : 0; }
int32_t zu_sound_getsize(zu_tsound* sound) { return sound ? static_cast<int32_t>(sound->data.size()) : 0; }
void* zu_sound_getbuffer(zu_tsound* sound) { return sound && !sound->data.empty() ? sound->data.data() : nullptr; }

void zu_sound_uncache(const char* name)
{
    if (!name || !*name) return;
    ptr_tsound.uncached.emplace_back(name);
}

int32_t zu_sound_getstate(int32_t v) { return query(v, zu_driver_soundgetstate, &zu_tsoundvoice::state); }
int32_t zu_sound_getvolume(int32_t v) { return query(v, zu_driver_soundgetvolume, &zu_tsoundvoice::volume); }
int32_t zu_sound_getpitch(int32_t v) { return query(v, zu_driver_soundgetpitch, &zu_tsoundvoice::pitch); }
int32_t zu_sound_getpanning(int32_t v) { return query(v, zu_driver_soundgetpanning, &zu_tsoundvoice::panning); }

void zu_sound_pauseall()
{
    ptr_tsound.calls.emplace_back("pauseall");
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) {
        if (zu_tsoundvoice* s = ownvoice(v)) {
            if (s->state == ZU_SOUND_PLAYING) s->state = ZU_SOUND_PAUSED;
        } else {
            zu_driver_soundpause(v);
        }
    }
}

void zu_sound_resume(int32_t v)
{
    if (!valid(v)) return;
    ptr_tsound.calls.push_back("resume " + std::to_string(v));
    if (zu_tsoundvoice* s = ownvoice(v)) {
        if (s->state == ZU_SOUND_PAUSED) s->state = ZU_SOUND_PLAYING;
    } else {
        zu_driver_soundresume(v);
    }
}

void zu_sound_update2d(int32_t v, int32_t volume, int32_t pitch, int32_t panning)
{
    if (!valid(v)) return;
    ptr_tsound.calls.push_back("update2d " + std::to_string(v) + " " + std::to_string(volume) + " " +
                               std::to_string(pitch) + " " + std::to_string(panning));
    if (zu_tsoundvoice* s = ownvoice(v)) {
        s->volume = volume;
        s->pitch = pitch;
        s->panning = panning;
    } else {
        zu_driver_soundupdate(v, volume, pitch, panning);
    }
}

void zu_sound_reset() { ptr_tsound = zu_tsoundglobal{}; }

const std::vector<std::string>& zu_sound_standinuncached() { return ptr_tsound.uncached; }

void zu_sound_standinsetvoice(int32_t v, int32_t state, int32_t volume, int32_t pitch, int32_t panning)
{
    if (valid(v)) ptr_tsound.voices[v] = zu_tsoundvoice{state, volume, pitch, panning};
}

const std::vector<std::string>& zu_sound_standincalls() { return ptr_tsound.calls; }

namespace {
constexpr zu_tsoundimports kSoundImports = {.uncache = zu_sound_uncache};
}  // namespace

void zu_sound_link() { zu_soundimports_set(&kSoundImports); }
