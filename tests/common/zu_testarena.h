// The forge's arena as the characters' tests use it, and the sounds they
// hear.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_forge_arena.h"
#include "zu_mem.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

// The arena built, its code taken out (only the test drives its characters)
// and installed, every object of its world seen by every collision mask;
// null when it could not be built.
inline zu_tbase* zu_testarena_install(const char* who)
{
    zu_tbase* level = zu_forge_arena();
    if (!level) return nullptr;
    zu_mem_deallocdebug(level->koz, who, __LINE__);
    level->koz = nullptr;
    level->kozsize = 0;
    zu_base_install(level);
    if (zu_tworld3d* w = zu_base_getworld3d(level)) {
        for (int32_t k = 0; k < w->nbsector; ++k) {
            zu_tscn3d* scene = w->sector[k].scn3d;
            for (int32_t o = 0; o < scene->nbobj3d; ++o) zu_obj3d_setcollisionid(&scene->obj3d[o], ~0u);
        }
    }
    return level;
}

// Puts the sample sine sound into the sound cache's cell under the name,
// aged as given; false when the sound could not be made.
inline bool zu_testarena_cachesound(int32_t index, const char* name, int32_t age)
{
    const std::vector<uint8_t> image = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
    zu_tsound* sound = zu_sound_create(name, 32000, 0, int32_t(image.size() + 1) / 2);
    if (!sound) return false;
    std::memcpy(zu_sound_getbuffer(sound), image.data(), image.size());
    auto* cell = static_cast<zu_tsoundcachecell*>(zu_xarray_getcell(zu_sound_getglobal()->cache, index, 0));
    std::strncpy(cell->name, name, sizeof cell->name - 1);
    cell->sound = sound;
    cell->age = age;
    return true;
}
