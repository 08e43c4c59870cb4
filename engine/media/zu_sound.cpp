// STAND-IN of the sound module: see zu_sound.h.
#include "zu_sound.h"

#include <cstring>

#include "zu_driver.h"
#include "zu_localizer.h"

namespace {
constexpr int32_t kVoices = 16;

struct zu_tsoundglobal {
    std::vector<std::string> uncached;
};
zu_tsoundglobal ptr_tsound;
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

void zu_sound_pauseall()
{
    if (!zu_driver_issoundenabled()) return;
    for (int32_t v = 0; v < kVoices; ++v) zu_driver_soundpause(v);
}

void zu_sound_resume(int32_t voice) { zu_driver_soundresume(voice); }
int32_t zu_sound_getstate(int32_t voice) { return zu_driver_issoundenabled() ? zu_driver_soundgetstate(voice) : 0; }

void zu_sound_uncache(const char* name)
{
    if (!name || !*name) return;
    ptr_tsound.uncached.emplace_back(name);
}

void zu_sound_reset()
{
    ptr_tsound.uncached.clear();
    ptr_tsound.uncached.shrink_to_fit();
}

const std::vector<std::string>& zu_sound_standinuncached() { return ptr_tsound.uncached; }

void zu_sound_link() { zu_localizer_setuncache(zu_sound_uncache); }
