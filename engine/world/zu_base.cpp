// Levels: the record, its release, check and flags, and the table handed
// down to the modules below. See zu_base.h.
#include "zu_base.h"

#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_automat.h"
#include "zu_baseimports.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_physic.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

zu_tbase* main_tbase = nullptr;

namespace {
constexpr const char* kSource = "zu_base";

struct zu_tbaseglobal {
    // STAND-IN: levels and actors made by the stand-in helpers, freed by
    // zu_base_reset.
    std::vector<zu_tbase*> levels;
    std::vector<zu_tactor*> actors;
    std::vector<zu_tautomat*> automats;
};
zu_tbaseglobal ptr_tbase;
}  // namespace

zu_tbase* zu_base_new()
{
    auto* level = static_cast<zu_tbase*>(zu_mem_clearallocdebug(sizeof(zu_tbase), kSource, __LINE__));
    level->world = zu_world3d_createemptyworld3d();
    return level;
}

void zu_base_free(zu_tbase* level)
{
    if (!level) return;
    if (--level->ref >= 0) return;
    if (zu_base_assertnotinstalled(level, kSource, __LINE__)) {
        level->ref = 0;
        return;
    }
    zu_base_freeshadow(level);
    zu_base_freebundle(level);
    for (int32_t i = 0; i < level->nbactor; ++i) zu_actor_free(level->ptractor[i]);
    zu_array_freedebug(&level->nbactor, reinterpret_cast<void**>(&level->ptractor), kSource, __LINE__);
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_model_free(level->ptrmodel[i], level->world);
    zu_array_freedebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), kSource, __LINE__);
    if (level->world) zu_world3d_free(level->world);
    if (level->parentclass && level->parentclasscb) level->parentclasscb(level->parentclass);
    zu_mem_deallocdebug(level, kSource, __LINE__);
}

int32_t zu_base_assertnotinstalled(zu_tbase* level, const char* file, int32_t line)
{
    if (!level || !(level->flag & ZU_BASE_INSTALLED)) return 0;
    zu_sys_assert("Error, base is allready installed!", file, line);
    return 1;
}

int32_t zu_base_addref(zu_tbase* level) { return level ? ++level->ref : 0; }
int32_t zu_base_getref(zu_tbase* level) { return level ? level->ref : 0; }
void zu_base_setparentclass(zu_tbase* level, void* object, zu_tbasereleasecallback callback)
{
    level->parentclass = object;
    level->parentclasscb = callback;
}
void* zu_base_getparentclass(zu_tbase* level) { return level ? level->parentclass : nullptr; }
void zu_base_check(zu_tbase*) {}

int32_t zu_base_isinstalled(zu_tbase* level) { return level && (level->flag & ZU_BASE_INSTALLED) ? 1 : 0; }
int32_t zu_base_ismanaging(zu_tbase* level) { return level && (level->flag & ZU_BASE_MANAGING) ? 1 : 0; }
zu_tbase* zu_base_getinstalledbase() { return main_tbase; }
uint32_t zu_base_getflag(zu_tbase* level) { return level ? level->flag : 0; }
void zu_base_setflag(zu_tbase* level, uint32_t flag)
{
    if (level) level->flag = flag;
}

namespace {

void playvoice(zu_tbase* level, zu_tactor* actor, const char* sound)
{
    zu_tautomat* automat = zu_actor_getptrautomat(actor);
    const float distance = automat ? zu_automat_getsounddistance(automat) : 2000.0f;
    zu_actor_playsound(level, actor, sound, 255, 256, 2, distance);
}

void stopvoices(zu_tbase* level)
{
    const int32_t n = zu_base_getnbactor(level);
    for (int32_t i = 0; i < n; ++i) {
        zu_tactor* actor = zu_base_getindexedactor(level, i);
        if (zu_actor_getptrautomat(actor)) zu_actor_stopsound(actor);
    }
}

zu_tworld3d* getworld(zu_tbase* level) { return level->world; }

int32_t insertmodel(zu_tbase* level, zu_tmodel* model)
{
    auto* cell = static_cast<zu_tmodel**>(zu_array_insertcelldebug(
        &level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), sizeof(zu_tmodel*), level->nbmodel, kSource,
        __LINE__));
    if (!cell) return 0;
    *cell = model;
    return 1;
}

void removemodel(zu_tbase* level, zu_tmodel* model)
{
    for (int32_t i = 0; i < level->nbmodel; ++i)
        if (level->ptrmodel[i] == model) {
            zu_array_deletecelldebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), sizeof(zu_tmodel*),
                                     i, kSource, __LINE__);
            return;
        }
}

zu_tactor* const* getactors(zu_tbase* level, int32_t* count)
{
    *count = level->nbactor;
    return level->ptractor;
}

constexpr zu_tbaseimports kBaseImports = {.playvoice = playvoice,
                                          .stopvoices = stopvoices,
                                          .getflag = zu_base_getflag,
                                          .getworld = getworld,
                                          .insertmodel = insertmodel,
                                          .removemodel = removemodel,
                                          .getactors = getactors};

}  // namespace

void zu_base_link() { zu_baseimports_set(&kBaseImports); }

void zu_base_standininstall(zu_tbase* level)
{
    main_tbase = level;
    if (level) level->flag |= ZU_BASE_INSTALLED;
    zu_localizer_setlevel(level);
    zu_physic_install(level);
}

void zu_base_standinuninstall()
{
    zu_physic_uninstall();
    zu_localizer_setlevel(nullptr);
    if (main_tbase) main_tbase->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    main_tbase = nullptr;
}

void zu_base_reset()
{
    if (main_tbase) main_tbase->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    main_tbase = nullptr;
    for (zu_tbase* level : ptr_tbase.levels) {
        level->ref = 0;
        level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(level);
    }
    ptr_tbase.levels.clear();
    for (zu_tactor* actor : ptr_tbase.actors) {
        actor->ref = 0;
        zu_actor_free(actor);
    }
    ptr_tbase.actors.clear();
    for (zu_tautomat* automat : ptr_tbase.automats) delete automat;
    ptr_tbase.automats.clear();
}

// ---- STAND-IN helpers (tests) ----

zu_tbase* zu_base_standinnew()
{
    // A bare level: tests give it the world they need.
    zu_tbase* level = zu_base_new();
    zu_base_setworld(level, nullptr);
    ptr_tbase.levels.push_back(level);
    return level;
}

void zu_base_standinfree(zu_tbase* level)
{
    if (!level) return;
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_model_free(level->ptrmodel[i], level->world);
    zu_array_freedebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), kSource, __LINE__);
    if (level->world) zu_world3d_free(level->world);
    level->world = nullptr;
}

void zu_base_setworld(zu_tbase* level, zu_tworld3d* world)
{
    if (!level || level->world == world) return;
    if (level->world) zu_world3d_free(level->world);
    level->world = world;
}

zu_tworld3d* zu_base_getworld(zu_tbase* level) { return level ? level->world : nullptr; }

zu_tactor* zu_base_standinaddactor(zu_tbase* level, int32_t hasautomat, float sounddistance)
{
    zu_tactor* a = zu_actor_new();
    if (hasautomat) {
        ptr_tbase.automats.push_back(new zu_tautomat{sounddistance});
        a->automat = ptr_tbase.automats.back();
    }
    if (level) {
        auto* cell = static_cast<zu_tactor**>(zu_array_insertcelldebug(
            &level->nbactor, reinterpret_cast<void**>(&level->ptractor), sizeof(zu_tactor*), level->nbactor, kSource,
            __LINE__));
        *cell = a;
    } else {
        ptr_tbase.actors.push_back(a);
    }
    return a;
}
