// The sound module's state: the one global record, init and reset, the small
// settings and the script voice records. The other sources of the module
// reach the record through zu_sound_getglobal.
#include <cstring>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_soundimports.h"
#include "zu_xarray.h"

using zu_soundinternal::kSource;

namespace {

zu_tglobalsound ptr_tglobalsound;

int32_t sound_state_clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

// The script voice record of an index, null outside 0-15.
zu_tsoundvoice* voice(int32_t index)
{
    if (index < 0 || index >= ZU_SOUND_VOICES) return nullptr;
    return &ptr_tglobalsound.voices[index];
}

// Releases every cached sound and frees the cache, then cancels every pending
// load (read finished, file closed, buffer freed) and frees the block: what
// reset takes down before the driver, and what a second init finds.
void releasecacheandpending()
{
    zu_tglobalsound& g = ptr_tglobalsound;
    if (g.cache) {
        const int32_t n = zu_xarray_getnbcell(g.cache);
        for (int32_t i = 0; i < n; ++i) {
            auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(g.cache, i, 0));
            if (cell && cell->sound) zu_sound_free(cell->sound);
            if (cell) cell->sound = nullptr;
        }
        zu_xarray_freedebug(g.cache, kSource, __LINE__);
        g.cache = nullptr;
    }
    if (g.pending) {
        while (g.pendingcount > 0) zu_sound_pendingremove(g.pendingcount - 1);
        zu_mem_deallocdebug(g.pending, kSource, __LINE__);
        g.pending = nullptr;
    }
    // A count without its block would send the searches into freed memory.
    g.pendingcount = 0;
}

}  // namespace

void zu_sound_init()
{
    zu_tglobalsound& g = ptr_tglobalsound;
    // A second init starts from a clean cache and queue: the old ones go first.
    releasecacheandpending();
    zu_driver_soundinit();
    g.cache = zu_xarray_newarraydebug(int32_t(sizeof(zu_tsoundcachecell)), kSource, __LINE__);
    if (g.cache) zu_xarray_insertblockdebug(g.cache, 0, ZU_SOUND_CACHECELLS, kSource, __LINE__);
    g.globalvolume = 256;
    g.streamblocksize = 0;
    g.pending = static_cast<zu_tsoundpending*>(
        zu_mem_clearallocdebug(uint32_t(sizeof(zu_tsoundpending) * ZU_SOUND_PENDINGS), kSource, __LINE__));
    g.pendingcount = 0;
    std::memset(g.voices, 0, sizeof g.voices);
}

void zu_sound_reset()
{
    releasecacheandpending();
    zu_driver_soundreset();
}

void zu_sound_setstreamblocksize(int32_t size) { ptr_tglobalsound.streamblocksize = size < 0 ? 0 : size; }
int32_t zu_sound_getstreamblocksize() { return ptr_tglobalsound.streamblocksize; }
int32_t zu_sound_getglobalvolume() { return ptr_tglobalsound.globalvolume; }
void zu_sound_setglobalvolume(int32_t volume) { ptr_tglobalsound.globalvolume = sound_state_clamp(volume, 0, 256); }

int32_t zu_sound_getfreevoice()
{
    for (int32_t i = 0; i < ZU_SOUND_VOICES; ++i)
        if (ptr_tglobalsound.voices[i].status == 0) return i;
    for (int32_t i = 0; i < ZU_SOUND_VOICES; ++i)
        if ((ptr_tglobalsound.voices[i].status & (ZU_SOUND_KEEP | ZU_SOUND_LOOP | ZU_SOUND_PROTECTED)) == 0) return i;
    return -1;
}

int32_t zu_sound_voicegetstatus(int32_t v) { return voice(v) ? voice(v)->status : 0; }
void zu_sound_voicesetstatus(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->status = value;
}
int32_t zu_sound_voicegetfrequency(int32_t v) { return voice(v) ? voice(v)->frequency : 0; }
void zu_sound_voicesetfrequency(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->frequency = value;
}
int32_t zu_sound_voicegetvolume(int32_t v) { return voice(v) ? voice(v)->volume : 0; }
void zu_sound_voicesetvolume(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->volume = sound_state_clamp(value, 0, 255);
}
int32_t zu_sound_voicegetpitch(int32_t v) { return voice(v) ? voice(v)->pitch : 0; }
void zu_sound_voicesetpitch(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->pitch = sound_state_clamp(value, 0, 8192);
}
int32_t zu_sound_voicegetpanning(int32_t v) { return voice(v) ? voice(v)->panning : 0; }
void zu_sound_voicesetpanning(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->panning = sound_state_clamp(value, -255, 255);
}
int32_t zu_sound_voicegetsize(int32_t v) { return voice(v) ? voice(v)->size : 0; }
void zu_sound_voicesetsize(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->size = value;
}
void* zu_sound_voicegetbuffer(int32_t v) { return voice(v) ? voice(v)->buffer : nullptr; }
void zu_sound_voicesetbuffer(int32_t v, void* value)
{
    if (voice(v)) voice(v)->buffer = value;
}
int32_t zu_sound_voicegetuservalue(int32_t v) { return voice(v) ? voice(v)->uservalue : 0; }
void zu_sound_voicesetuservalue(int32_t v, int32_t value)
{
    if (voice(v)) voice(v)->uservalue = value;
}
void* zu_sound_voicegetuserpointer(int32_t v) { return voice(v) ? voice(v)->userpointer : nullptr; }
void zu_sound_voicesetuserpointer(int32_t v, void* value)
{
    if (voice(v)) voice(v)->userpointer = value;
}

zu_tglobalsound* zu_sound_getglobal() { return &ptr_tglobalsound; }

namespace {
constexpr zu_tsoundimports kSoundImports = {.uncache = zu_sound_uncache};
}  // namespace

void zu_sound_link() { zu_soundimports_set(&kSoundImports); }
