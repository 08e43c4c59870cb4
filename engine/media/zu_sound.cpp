// STAND-IN of the sound module: see zu_sound.h.
#include "zu_sound.h"

#include "zu_localizer.h"

namespace {
struct zu_tsoundglobal {
    std::vector<std::string> uncached;
};
zu_tsoundglobal ptr_tsound;
}  // namespace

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
