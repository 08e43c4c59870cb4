// Background loads and the per-frame sound step.
//
// A play request for a sound that is not cached, made while a block size is
// set, starts an asynchronous read of the whole file and answers -1. The
// step advances the first pending read only; once it is complete the bytes
// become a named memory file for as long as the cache loads the sound from
// it, and a one-shot request is then played. Loads thus complete one after
// another, in request order, at most one per step.
#include <cstring>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_sound.h"
#include "zu_sound_internal.h"
#include "zu_str.h"

using zu_soundinternal::kSource;

namespace {

bool sound_background_samename(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (zu_str_foldname(*a) != zu_str_foldname(*b)) return false;
        if (!*a) return true;
    }
}

}  // namespace

bool zu_sound_pendingappend(const char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags)
{
    zu_tglobalsound* g = zu_sound_getglobal();
    if (!g->pending || !name || g->pendingcount < 0 || g->pendingcount >= ZU_SOUND_PENDINGS) return false;
    // A name the file layer does not find (or an empty file) starts no read:
    // the caller loads at once, which fails, so no record waits for nothing.
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return false;
    void* buffer = zu_mem_allocdebug(uint32_t(size), kSource, __LINE__);
    if (!buffer) {
        zu_file_close(file);
        return false;
    }
    zu_tsoundpending& p = g->pending[g->pendingcount];
    p = zu_tsoundpending{};
    std::strncpy(p.name, name, ZU_SOUND_NAMESIZE - 1);
    p.file = file;
    p.buffer = buffer;
    p.size = size;
    p.read = zu_file_asyncstart(file, size, buffer, g->streamblocksize);
    p.volume = volume;
    p.pitch = pitch;
    p.panning = panning;
    p.flags = flags;
    ++g->pendingcount;
    return true;
}

int32_t zu_sound_pendingfind(const char* name)
{
    const zu_tglobalsound* g = zu_sound_getglobal();
    if (!g->pending || !name) return -1;
    for (int32_t i = 0; i < g->pendingcount; ++i)
        if (g->pending[i].buffer && sound_background_samename(g->pending[i].name, name)) return i;
    return -1;
}

void zu_sound_pendingremove(int32_t index)
{
    zu_tglobalsound* g = zu_sound_getglobal();
    if (!g->pending || index < 0 || index >= g->pendingcount) return;
    zu_tsoundpending& p = g->pending[index];
    if (p.read) zu_file_asyncstop(p.read);
    if (p.file >= 0) zu_file_close(p.file);
    if (p.buffer) zu_mem_deallocdebug(p.buffer, kSource, __LINE__);
    for (int32_t i = index; i + 1 < ZU_SOUND_PENDINGS; ++i) g->pending[i] = g->pending[i + 1];
    g->pending[ZU_SOUND_PENDINGS - 1] = zu_tsoundpending{};
    --g->pendingcount;
}

void zu_sound_mixer()
{
    if (!zu_driver_issoundenabled()) return;
    zu_tglobalsound* g = zu_sound_getglobal();
    if (g->pending && g->pendingcount > 0 && zu_file_asyncread(g->pending[0].read) == 0) {
        zu_tsoundpending& p = g->pending[0];
        zu_file_asyncstop(p.read);
        p.read = nullptr;
        zu_file_close(p.file);
        p.file = -1;
        // The cache finds the bytes under the name among the memory files.
        char name[ZU_SOUND_NAMESIZE];
        std::memcpy(name, p.name, sizeof name);
        zu_filememory_directinstall(name, p.buffer, p.size);
        zu_sound_cache(name);
        zu_filememory_uninstall(name);
        // The buffer stays until the record goes: a load that found no cell
        // is still pending for the play below, which then answers -1.
        if ((p.flags & (ZU_SOUND_KEEP | ZU_SOUND_LOOP)) == 0) zu_sound_play2d(name, p.volume, p.pitch, p.panning, p.flags);
        zu_sound_pendingremove(0);
    }
    zu_driver_soundmixer();
}
