// Levels: install, start, stop, uninstall and restart.
//
// INTERIM (replaced by the full install in this change series): makes the
// level current, resets the run-time values and makes the run-time lists;
// no script code, callbacks, renderer installation or install passes yet.
#include "zu_base.h"

#include "zu_actor.h"
#include "zu_light.h"
#include "zu_localizer.h"
#include "zu_particle.h"
#include "zu_physic.h"
#include "zu_xarray.h"

namespace {
constexpr const char* kSource = "zu_base_install";
}  // namespace

void zu_base_install(zu_tbase* level)
{
    if (!level) return;
    main_tbase = level;
    zu_localizer_setlevel(level);
    zu_physic_install(level);
    zu_base_start(level);
    level->flag |= ZU_BASE_INSTALLED;
}

void zu_base_uninstall(zu_tbase* level)
{
    if (!level) return;
    level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    zu_base_stop(level);
    zu_physic_uninstall();
    zu_localizer_setlevel(nullptr);
    main_tbase = nullptr;
}

void zu_base_start(zu_tbase* level)
{
    level->flag = 0;
    level->timer = 0;
    level->camerasector = -1;
    level->distancelod1 = ZU_BASE_DISTANCELOD1;
    level->distancelod2 = ZU_BASE_DISTANCELOD2;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* a = level->ptractor[i];
        a->flag = 0x5;
        a->timefactor = 256;
        a->blendfactor = 1.0f;
        a->currentsector = -1;
        for (int32_t k = 0; k < 3; ++k) {
            a->pos[k] = a->prevpos[k] = a->colpos[k] = a->firstpos[k];
            a->ang[k] = a->firstang[k];
        }
        a->groundnormal[0] = 0.0f;
        a->groundnormal[1] = -1.0f;
        a->groundnormal[2] = 0.0f;
    }
    level->message = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tactormessage)), kSource, __LINE__);
    level->projectile = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tactor)), kSource, __LINE__);
    level->projectilevar = zu_xarray_newfreelistdebug(0, kSource, __LINE__);
    zu_particle_install();
    level->immediatelight = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tlight)), kSource, __LINE__);
}

void zu_base_stop(zu_tbase* level)
{
    zu_txarray** lists[] = {&level->message, &level->projectile, &level->projectilevar};
    for (zu_txarray** list : lists) {
        if (*list) zu_xarray_freedebug(*list, kSource, __LINE__);
        *list = nullptr;
    }
    zu_particle_uninstall();
    if (level->immediatelight) zu_xarray_freedebug(level->immediatelight, kSource, __LINE__);
    level->immediatelight = nullptr;
}

void zu_base_restart(zu_tbase*) {}
