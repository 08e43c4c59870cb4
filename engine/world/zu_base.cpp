// Levels: the record, its release, check and flags, and the table handed
// down to the modules below. See zu_base.h.
#include "zu_base.h"

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_automat.h"
#include "zu_base_colimpl.h"
#include "zu_baseimports.h"
#include "zu_field.h"
#include "zu_localizer.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_physic.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"

// Creates, checks and releases levels, and hands the lower modules a table of functions through
// which they reach a level without calling this layer directly. A level owns its tables, its world
// and its script code, so the last release tears them down in a fixed order, and the installed
// flag blocks both that teardown and the check. The table's functions work on the level they are
// given, not on the installed one.
zu_tbase* main_tbase = nullptr;

namespace {
constexpr const char* kBaseSource = "zu_base";
}  // namespace

zu_tbase* zu_base_new()
{
    // The zeroed block is what makes a new level valid: every table starts as count 0 with a null
    // pointer, and the reference count starts at 0.
    auto* level = static_cast<zu_tbase*>(zu_mem_clearallocdebug(sizeof(zu_tbase), kBaseSource, __LINE__));
    if (!level) return nullptr;
    zu_base_insertworld3d(level, zu_world3d_createemptyworld3d());
    return level;
}

void zu_base_free(zu_tbase* level)
{
    if (!level) return;
    // The count starts at 0 and the level goes when it drops below that: a new level is freed by
    // its first release, while one addref makes the first release return here and the second free
    // it.
    if (!zu_owner_release(level)) return;
    // An installed level is still reached by the frame steps: the release
    // is reported and undone, and nothing is freed.
    if (zu_base_assertnotinstalled(level, kBaseSource, __LINE__)) {
        // Only the release that would free the level gets here, so the count is put back to what
        // it was before the call.
        zu_owner_addref(level);
        return;
    }
    if (level->koz) zu_mem_deallocdebug(level->koz, kBaseSource, __LINE__);
    level->koz = nullptr;
    level->kozsize = 0;
    zu_base_freeeventbox(level);
    zu_base_freepathfind(level);
    zu_base_freepath(level);
    zu_base_freebitmap(level);
    zu_base_freeshadow(level);
    zu_base_freebundle(level);
    zu_base_freelight(level);
    for (int32_t i = 0; i < level->nbactor; ++i) zu_actor_free(level->ptractor[i]);
    zu_base_actorgridforget(level);
    zu_array_freedebug(&level->nbactor, reinterpret_cast<void**>(&level->ptractor), kBaseSource, __LINE__);
    // Releasing a model needs the level's world, so the models must go before the world is freed
    // below.
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_model_free(level->ptrmodel[i], level->world);
    zu_array_freedebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), kBaseSource, __LINE__);
    zu_field_free(level->field);
    level->field = nullptr;
    if (level->world) zu_world3d_free(level->world);
    level->world = nullptr;
    // The owner's callback is stored in the record, so it has to run before the record's memory is
    // given back.
    zu_owner_notify(level);
    zu_mem_deallocdebug(level, kBaseSource, __LINE__);
}

int32_t zu_base_assertnotinstalled(zu_tbase* level, const char* file, int32_t line)
{
    // A null level also answers 0, so a 0 does not prove that there is a level to work on.
    if (!level || !(level->flag & ZU_BASE_INSTALLED)) return 0;
    zu_sys_assert("Error, base is allready installed!", file, line);
    return 1;
}

int32_t zu_base_assertinstalled(zu_tbase* level, const char* file, int32_t line)
{
    if (!level || (level->flag & ZU_BASE_INSTALLED)) return 0;
    zu_sys_assert("Error, base is not installed!", file, line);
    return 1;
}

// zu_base_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_base, zu_tbase, zu_tbasereleasecallback)

void zu_base_check(zu_tbase* level)
{
    if (!level) return;
    // Deleting on an installed level changes nothing, so the actor walk
    // would not end: the check stops at the assertion.
    if (zu_base_assertnotinstalled(level, kBaseSource, __LINE__)) return;
    zu_world3d_check(level->world);
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tmodel* model = level->ptrmodel[i];
        if (!model) continue;
        zu_skin_check(zu_model_getskin(model));
        if (!model->name[0]) zu_model_setname(model, "Null_model");
    }
    // An actor without a model of the table goes; the one that moves into
    // its place is examined next. A negative index stays (signed compare).
    int32_t i = 0;
    while (i < level->nbactor) {
        zu_tactor* actor = level->ptractor[i];
        // With 3 models, index 3 is deleted while 2 and -1 stay.
        if (actor && actor->modelindex >= level->nbmodel) {
            const int32_t count = level->nbactor;
            zu_base_deleteactor(level, i);
            // The index stands still only when the table really shrank; otherwise the walk moves
            // on, so a refused deletion cannot loop forever.
            if (level->nbactor < count) continue;
        } else if (actor && !actor->name[0]) {
            zu_actor_setname(actor, "Null_actor");
        }
        ++i;
    }
}

int32_t zu_base_isinstalled(zu_tbase* level) { return level && (level->flag & ZU_BASE_INSTALLED) ? 1 : 0; }
int32_t zu_base_ismanaging(zu_tbase* level) { return level && (level->flag & ZU_BASE_MANAGING) ? 1 : 0; }
zu_tbase* zu_base_getinstalledbase() { return main_tbase; }
uint32_t zu_base_getflag(zu_tbase* level) { return level ? level->flag : 0; }
void zu_base_setflag(zu_tbase* level, uint32_t flag)
{
    // Replaces the whole word, the installed and managing bits included: to change one bit, start
    // from zu_base_getflag.
    if (level) level->flag = flag;
}

namespace {

void playvoice(zu_tbase* level, zu_tactor* actor, const char* sound)
{
    zu_tautomat* automat = zu_actor_getptrautomat(actor);
    // An actor without an automaton is heard with the fixed distance of 2000.
    const float distance = automat ? zu_automat_getsounddistance(automat) : 2000.0f;
    zu_actor_playsound(level, actor, sound, 255, 256, 2, distance);
}

void stopvoices(zu_tbase* level)
{
    const int32_t n = zu_base_getnbactor(level);
    for (int32_t i = 0; i < n; ++i) {
        zu_tactor* actor = zu_base_getindexedactor(level, i);
        // Actors without an automaton are skipped, so a sound playvoice started on one of them
        // goes on.
        if (zu_actor_getptrautomat(actor)) zu_actor_stopsound(actor);
    }
}

zu_tworld3d* getworld(zu_tbase* level) { return level->world; }

int32_t insertmodel(zu_tbase* level, zu_tmodel* model)
{
    // Inserting at index nbmodel appends. The array call gets the addresses of the count and the
    // pointer because it updates both.
    auto* cell = static_cast<zu_tmodel**>(zu_array_insertcelldebug(
        &level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), sizeof(zu_tmodel*), level->nbmodel, kBaseSource,
        __LINE__));
    if (!cell) return 0;
    *cell = model;
    return 1;
}

// Takes out the first entry holding this pointer and leaves the model itself alive; from then on
// zu_base_free no longer reaches it through that entry.
void removemodel(zu_tbase* level, zu_tmodel* model)
{
    for (int32_t i = 0; i < level->nbmodel; ++i)
        if (level->ptrmodel[i] == model) {
            zu_array_deletecelldebug(&level->nbmodel, reinterpret_cast<void**>(&level->ptrmodel), sizeof(zu_tmodel*),
                                     i, kBaseSource, __LINE__);
            return;
        }
}

// Lends the level's own array, not a copy: inserting or deleting an actor can make the pointer and
// the count stale.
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

// The table has static storage, so the pointer handed down stays valid for the whole run.
void zu_base_link() { zu_baseimports_set(&kBaseImports); }

// Levels belong to their makers: the reset forgets the installed one and
// frees only what its install and start made (zu_base.h).
void zu_base_reset() { zu_base_releaseinstalled(); }
