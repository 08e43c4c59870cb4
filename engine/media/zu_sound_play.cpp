// Playback on the driver's voices, voice control, the ageing cache of sounds
// asked for by name, and the 3D volume and panning.
//
// The global volume scales a volume once, just before the driver sees it
// (zu_sound_playvoice2d, zu_sound_update2d, zu_sound_update3d); the roads
// that lead there (by name, in 3D, from the background queue) pass the
// caller's volume on unscaled.
#include <cmath>
#include <cstring>

#include "zu_driver.h"
#include "zu_driversound.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

constexpr int32_t kFreshAge = 16;
constexpr int32_t kQuarterTurn = 2048;

bool enabled() { return zu_driver_issoundenabled() != 0; }

bool sound_play_samename(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (*a != *b && zu_str_foldname(*a) != zu_str_foldname(*b)) return false;
        if (!*a) return true;
    }
}

int32_t scaled(int32_t volume) { return int32_t((int64_t(volume) * zu_sound_getglobal()->globalvolume) >> 8); }

int32_t nbcell()
{
    zu_txarray* cache = zu_sound_getglobal()->cache;
    return cache ? zu_xarray_getnbcell(cache) : 0;
}

zu_tsoundcachecell* cell(int32_t index)
{
    return static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(zu_sound_getglobal()->cache, index, 0));
}

void sound_play_setname(zu_tsoundcachecell* c, const char* name)
{
    std::memset(c->name, 0, sizeof c->name);
    std::strncpy(c->name, name, ZU_SOUND_NAMESIZE - 1);
}

void clearcell(zu_tsoundcachecell* c)
{
    if (c->sound) zu_sound_free(c->sound);
    c->sound = nullptr;
    c->name[0] = 0;
    c->age = 0;
}

int32_t find(const char* name)
{
    const int32_t n = nbcell();
    for (int32_t i = 0; i < n; ++i)
        if (cell(i)->sound && sound_play_samename(cell(i)->name, name)) return i;
    return -1;
}

// Every cell ages by one (not below 0), and the first cell holding the name
// is the answer (ageing changes no name or sound, so it is the cell find()
// answers). The cache is a plain array (zu_sound_init), whose cells follow
// one another: they are aged in one tight pass, whose reads do not wait on
// one another, and then searched in the lines that pass brought in.
int32_t ageandfind(const char* name)
{
    zu_txarray* cache = zu_sound_getglobal()->cache;
    const int32_t n = cache ? zu_xarray_getnbcell(cache) : 0;
    if (n <= 0) return -1;
    if (zu_xarray_gettype(cache) > 1) {
        for (int32_t i = 0; i < n; ++i) {
            zu_tsoundcachecell* c = cell(i);
            c->age = c->age > 0 ? c->age - 1 : 0;
        }
        return find(name);
    }
    auto* cells = static_cast<zu_tsoundcachecell*>(zu_xarray_getptrcell(cache));
    for (int32_t i = 0; i < n; ++i) cells[i].age = cells[i].age > 0 ? cells[i].age - 1 : 0;
    for (int32_t i = 0; i < n; ++i)
        if (cells[i].sound && sound_play_samename(cells[i].name, name)) return i;
    return -1;
}

// The cell a new sound goes into: the first empty one, else the first of age
// 0, else -1.
int32_t freecell()
{
    const int32_t n = nbcell();
    for (int32_t i = 0; i < n; ++i)
        if (!cell(i)->sound) return i;
    for (int32_t i = 0; i < n; ++i)
        if (cell(i)->age == 0) return i;
    return -1;
}

// Loads the name into a cell (releasing what the cell held); the cell's sound
// or null when the load fails, the cell then unchanged.
zu_tsound* loadinto(int32_t index, const char* name)
{
    zu_tsound* sound = zu_sound_loadall(name);
    if (!sound) return nullptr;
    zu_tsoundcachecell* c = cell(index);
    if (c->sound) zu_sound_free(c->sound);
    sound_play_setname(c, name);
    c->sound = sound;
    c->age = kFreshAge;
    return sound;
}

bool finite(float f) { return std::isfinite(f); }

}  // namespace

void zu_sound_compute3d(float lx, float ly, float lz, int32_t heading, float sx, float sy, float sz, int32_t volume,
                        float range, int32_t* outvolume, int32_t* outpanning)
{
    int32_t v = 0, p = 0;
    // A range of 0 or less, or a position that is not a number, is silent.
    if (finite(lx) && finite(ly) && finite(lz) && finite(sx) && finite(sy) && finite(sz) && finite(range) &&
        range > 0.0f) {
        const float dx = sx - lx, dy = sy - ly, dz = sz - lz;
        const float d = zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
        if (finite(d) && finite(dx) && finite(dy) && finite(dz)) {
            const int32_t a = d > range ? 0 : zu_ftoi(255.0f - 255.0f * d / range);
            const int32_t clamped = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
            v = (a * clamped) >> 8;
            const int32_t bearing = zu_math_getargument(dx, dz);
            p = zu_ftoi(255.0f * zu_math_getfsin(zu_wrapsub(zu_wrapsub(heading, bearing), kQuarterTurn)));
        }
    }
    if (outvolume) *outvolume = v;
    if (outpanning) *outpanning = p;
}

namespace {

// Plays a sample on a voice; shared: the sample is the sound module's own
// (a cache cell's, or one loaded for this play alone), never changed while
// it lives, so the voice plays its bytes and keeps it by a reference
// instead of copying them.
int32_t sound_play_voice(zu_tsound* sound, int32_t volume, int32_t pitch, int32_t panning, int32_t flags, bool shared)
{
    if (!enabled() || !sound) return -1;
    if (zu_sound_getcrunch(sound) != 0) zu_sound_crunch(sound, 0);
    // A rate below 1 plays as 1 Hz.
    const int32_t frequency = sound->frequency;
    if (frequency < 1) sound->frequency = 1;
    const int32_t voice = shared ? zu_driver_soundplayshared(sound, scaled(volume), pitch, panning, flags)
                                 : zu_driver_soundplay(sound, scaled(volume), pitch, panning, flags);
    sound->frequency = frequency;
    return voice;
}

}  // namespace

// The caller's sample may change or go once the play returns: the voice
// plays a copy.
int32_t zu_sound_playvoice2d(zu_tsound* sound, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    return sound_play_voice(sound, volume, pitch, panning, flags, false);
}

int32_t zu_sound_playvoice3d(zu_tsound* sound, float lx, float ly, float lz, int32_t, int32_t a2, int32_t, float sx,
                             float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags)
{
    if (!enabled() || !sound) return -1;
    int32_t v = 0, p = 0;
    zu_sound_compute3d(lx, ly, lz, a2, sx, sy, sz, volume, range, &v, &p);
    return zu_sound_playvoice2d(sound, v, pitch, p, flags);
}

int32_t zu_sound_play2d(const char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    if (!enabled() || !name || !*name) return -1;
    const int32_t hit = ageandfind(name);
    if (hit >= 0) {
        zu_tsoundcachecell* c = cell(hit);
        c->age = kFreshAge;
        return sound_play_voice(c->sound, volume, pitch, panning, flags, true);
    }
    const zu_tglobalsound* g = zu_sound_getglobal();
    if (g->streamblocksize != 0) {
        if (zu_sound_pendingfind(name) >= 0) return -1;
        if (g->pendingcount < ZU_SOUND_PENDINGS && zu_sound_pendingappend(name, volume, pitch, panning, flags))
            return -1;
    }
    const int32_t index = freecell();
    if (index >= 0) {
        zu_tsound* sound = loadinto(index, name);
        return sound ? sound_play_voice(sound, volume, pitch, panning, flags, true) : -1;
    }
    // Every cell is in use and young: played uncached (the voice keeps the
    // sample by its reference once this one is dropped).
    zu_tsound* sound = zu_sound_loadall(name);
    if (!sound) return -1;
    const int32_t voice = sound_play_voice(sound, volume, pitch, panning, flags, true);
    zu_sound_free(sound);
    return voice;
}

int32_t zu_sound_play3d(const char* name, float lx, float ly, float lz, int32_t, int32_t a2, int32_t, float sx,
                        float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags)
{
    if (!enabled()) return -1;
    int32_t v = 0, p = 0;
    zu_sound_compute3d(lx, ly, lz, a2, sx, sy, sz, volume, range, &v, &p);
    return zu_sound_play2d(name, v, pitch, p, flags);
}

void zu_sound_pause(int32_t voice)
{
    if (enabled()) zu_driver_soundpause(voice);
}

void zu_sound_resume(int32_t voice)
{
    if (enabled()) zu_driver_soundresume(voice);
}

void zu_sound_pauseall()
{
    if (!enabled()) return;
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) zu_driver_soundpause(v);
}

void zu_sound_resumeall()
{
    if (!enabled()) return;
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) zu_driver_soundresume(v);
}

void zu_sound_stop(int32_t voice)
{
    if (enabled()) zu_driver_soundstop(voice);
}

void zu_sound_stopall()
{
    if (!enabled()) return;
    for (int32_t v = 0; v < ZU_SOUND_VOICES; ++v) zu_driver_soundstop(v);
}

void zu_sound_update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning)
{
    if (enabled()) zu_driver_soundupdate(voice, scaled(volume), pitch, panning);
}

void zu_sound_update3d(int32_t voice, float lx, float ly, float lz, int32_t, int32_t a2, int32_t, float sx, float sy,
                       float sz, int32_t volume, int32_t pitch, float range)
{
    if (!enabled()) return;
    int32_t v = 0, p = 0;
    zu_sound_compute3d(lx, ly, lz, a2, sx, sy, sz, volume, range, &v, &p);
    zu_driver_soundupdate(voice, scaled(v), pitch, p);
}

int32_t zu_sound_getstate(int32_t voice) { return enabled() ? zu_driver_soundgetstate(voice) : 0; }
int32_t zu_sound_getpos(int32_t voice) { return enabled() ? zu_driver_soundgetpos(voice) : 0; }
int32_t zu_sound_getvolume(int32_t voice) { return enabled() ? zu_driver_soundgetvolume(voice) : 0; }
int32_t zu_sound_getpitch(int32_t voice) { return enabled() ? zu_driver_soundgetpitch(voice) : 0; }
int32_t zu_sound_getpanning(int32_t voice) { return enabled() ? zu_driver_soundgetpanning(voice) : 0; }

void zu_sound_cache(const char* name)
{
    if (!enabled() || !name || !*name) return;
    const int32_t hit = ageandfind(name);
    if (hit >= 0) {
        cell(hit)->age = kFreshAge;
        return;
    }
    const int32_t index = freecell();
    if (index >= 0) loadinto(index, name);
}

void zu_sound_uncache(const char* name)
{
    if (!enabled() || !name || !*name) return;
    const int32_t pending = zu_sound_pendingfind(name);
    if (pending >= 0) zu_sound_pendingremove(pending);
    const int32_t hit = find(name);
    if (hit >= 0) clearcell(cell(hit));
}

void zu_sound_uncacheall()
{
    if (!enabled()) return;
    zu_tglobalsound* g = zu_sound_getglobal();
    if (g->pending) {
        while (g->pendingcount > 0) zu_sound_pendingremove(g->pendingcount - 1);
        std::memset(g->pending, 0, sizeof(zu_tsoundpending) * ZU_SOUND_PENDINGS);
    }
    const int32_t n = nbcell();
    for (int32_t i = 0; i < n; ++i) clearcell(cell(i));
}

void zu_sound_setcachesize(int32_t count)
{
    zu_txarray* cache = zu_sound_getglobal()->cache;
    if (!cache || count < 0) return;
    const int32_t n = zu_xarray_getnbcell(cache);
    if (count > n) zu_xarray_insertblockdebug(cache, n, count - n, "zu_sound", __LINE__);
    for (int32_t i = n - 1; i >= count; --i) {
        if (cell(i)->sound) zu_sound_free(cell(i)->sound);
        zu_xarray_deletecelldebug(cache, i, "zu_sound", __LINE__);
    }
}

int32_t zu_sound_getcachesize() { return nbcell(); }
