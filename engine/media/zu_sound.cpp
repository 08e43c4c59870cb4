// Sound samples: the record, copies, references and accessors, SOUN files and
// loading and saving by extension.
#include "zu_sound.h"

#include <cstring>

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_sound_internal.h"

using zu_soundinternal::kSource;

namespace zu_soundinternal {

void freebuffer(zu_tsound* s)
{
    if (!s->buffer) return;
    if (s->crunch == 0) {
        int32_t count = s->size;
        zu_array_freedebug(&count, &s->buffer, kSource, __LINE__);
    } else {
        zu_mem_deallocdebug(s->buffer, kSource, __LINE__);
    }
    s->buffer = nullptr;
}

bool newsamples(zu_tsound* s, int32_t size)
{
    if (size < 0 || size > ZU_SOUND_MAXSIZE) return false;
    void* data = nullptr;
    int32_t count = 0;
    if (size > 0 && !zu_array_createdebug(&count, &data, 1, size, kSource, __LINE__)) return false;
    freebuffer(s);
    adoptsamples(s, data, size);
    return true;
}

void adoptsamples(zu_tsound* s, void* samples, int32_t size)
{
    s->buffer = samples;
    s->size = samples ? size : 0;
    s->crunchsize = s->size;
    s->crunch = 0;
}

zu_tsound* newrecord(const char* name)
{
    auto* s = static_cast<zu_tsound*>(zu_mem_clearallocdebug(sizeof(zu_tsound), kSource, __LINE__));
    if (s && name) {
        std::strncpy(s->name, name, ZU_SOUND_NAMESIZE - 1);
        s->name[ZU_SOUND_NAMESIZE - 1] = 0;
    }
    return s;
}

}  // namespace zu_soundinternal

zu_tsound* zu_sound_create(const char* name, int32_t frequency, int32_t stereo, int32_t samples)
{
    zu_tsound* s = zu_soundinternal::newrecord(name);
    if (!s) return nullptr;
    s->frequency = frequency < 1 ? 1 : frequency;
    s->stereo = stereo < 0 ? 0 : (stereo > 1 ? 1 : stereo);
    const int64_t bytes = samples > 0 ? (int64_t(samples) * 2) << s->stereo : 0;
    if (bytes > ZU_SOUND_MAXSIZE || !zu_soundinternal::newsamples(s, int32_t(bytes))) {
        zu_mem_deallocdebug(s, kSource, __LINE__);
        return nullptr;
    }
    return s;
}

zu_tsound* zu_sound_copy(zu_tsound* sound)
{
    if (!sound) return nullptr;
    zu_tsound* s = zu_soundinternal::newrecord(nullptr);
    if (!s) return nullptr;
    std::memcpy(s, sound, sizeof(zu_tsound));
    s->owner = nullptr;
    s->release = nullptr;
    s->refcount = 0;
    s->buffer = nullptr;
    if (sound->buffer) {
        if (sound->crunch == 0) {
            int32_t count = 0;
            if (sound->size > 0 &&
                !zu_array_copydebug(&count, &s->buffer, 1, sound->size, sound->buffer, kSource, __LINE__)) {
                zu_mem_deallocdebug(s, kSource, __LINE__);
                return nullptr;
            }
        } else if (sound->crunchsize > 0) {
            s->buffer = zu_mem_copyallocdebug(sound->buffer, uint32_t(sound->crunchsize), kSource, __LINE__);
            if (!s->buffer) {
                zu_mem_deallocdebug(s, kSource, __LINE__);
                return nullptr;
            }
        }
    }
    return s;
}

void zu_sound_free(zu_tsound* sound)
{
    if (!sound) return;
    if (--sound->refcount >= 0) return;
    zu_soundinternal::freebuffer(sound);
    if (sound->owner && sound->release) sound->release(sound->owner);
    zu_mem_deallocdebug(sound, kSource, __LINE__);
}

int32_t zu_sound_addref(zu_tsound* sound)
{
    if (sound) ++sound->refcount;
    return 0;
}

int32_t zu_sound_getsize(zu_tsound* sound) { return sound ? sound->size : 0; }
void* zu_sound_getbuffer(zu_tsound* sound) { return sound ? sound->buffer : nullptr; }
int32_t zu_sound_getfreq(zu_tsound* sound) { return sound ? sound->frequency : 0; }
int32_t zu_sound_getstereo(zu_tsound* sound) { return sound ? sound->stereo : 0; }
int32_t zu_sound_getnbsample(zu_tsound* sound) { return sound ? sound->size >> (sound->stereo + 1) : 0; }
char* zu_sound_getname(zu_tsound* sound) { return sound ? sound->name : nullptr; }

void zu_sound_setname(zu_tsound* sound, const char* name)
{
    if (!sound) return;
    std::strncpy(sound->name, name ? name : "", ZU_SOUND_NAMESIZE - 1);
    sound->name[ZU_SOUND_NAMESIZE - 1] = 0;
}

void zu_sound_setfreq(zu_tsound* sound, int32_t frequency)
{
    if (sound) sound->frequency = frequency < 1 ? 1 : frequency;
}

int32_t zu_sound_getcrunch(zu_tsound* sound) { return sound ? sound->crunch : 0; }
int32_t zu_sound_getcrunchsize(zu_tsound* sound) { return sound ? sound->crunchsize : 0; }
void* zu_sound_getparentclass(zu_tsound* sound) { return sound ? sound->owner : nullptr; }

void zu_sound_setparentclass(zu_tsound* sound, void* owner, void (*release)(void* owner))
{
    if (!sound) return;
    sound->owner = owner;
    sound->release = release;
}

// ---- SOUN files and loading by extension: STUB until the file half lands ----
zu_tsound* zu_sound_loadchunck(int32_t, int32_t, int32_t) { return nullptr; }
zu_tsound* zu_sound_load(const char*) { return nullptr; }
int32_t zu_sound_savechunck(zu_tsound*, int32_t) { return -1; }
void zu_sound_save(zu_tsound*, const char*) {}
zu_tsound* zu_sound_loadall(const char*) { return nullptr; }
void zu_sound_saveall(zu_tsound*, const char*) {}
