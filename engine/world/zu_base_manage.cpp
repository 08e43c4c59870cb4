// Levels: the frame.
//
// One frame of the installed level: start of management (clock, previous
// positions, event box sectors, the per-frame sound step, the "manage"
// passes, then, unless the level is locked, automatons, players and physics,
// actor animation and 3D sound, particles and light colours, and the start
// of display), end of management (the end of display) and flush.
//
// Decisions of this file:
// - Every frame step works on the current level only (main_tbase): with no
//   current level, or for a level that is not the current one, a step reports
//   its assertions and answers 0 without touching the level, since the
//   run-time lists it walks exist only between start and stop.
// - An actor or projectile is active when its auto-disable distance is 0 or
//   its camera distance (from the last display) is below it.
// - The plug-in callbacks are the handles install looked up (null when none
//   was registered); their arguments go through the registry's parameter
//   slots.
// - A 3D sound stopped because the camera left its range forgets its voice
//   (-1): the driver may hand that voice to another sound at once.
// - A projectile removed at its deletion request also drops its queued
//   messages, whose cells would otherwise outlive the projectile until the
//   level stops.
// - The camera sector the manage passes' sector test reads is the one the
//   world found where the display last placed the camera (both ends of a
//   frame's display place it): the frame before's, -1 before the first.
// - Light colour animation compares frequency x frame time with the random
//   draw in 64 bits; the pulse phase and the colour steps wrap in 32 bits.
#include "zu_base.h"
#include "zu_base_internal.h"

#include <cmath>
#include <cstdint>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_particle.h"
#include "zu_physic.h"
#include "zu_player.h"
#include "zu_plugin.h"
#include "zu_profile.h"
#include "zu_skin.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_world3d_display.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kBaseManageSource = "zu_base_manage";

// Manage passes at most per frame (pass 0 to 256).
constexpr int32_t kManagePasses = 257;
// Blend growth per millisecond (a full blend takes 333 ms).
constexpr float kBlendPerMs = 0.003f;

bool current(const zu_tbase* level) { return level && level == main_tbase; }


bool active(const zu_tactor* actor)
{
    return actor->autodisabledistance == 0.0f || actor->cameradistance < actor->autodisabledistance;
}

zu_tplugincallback* callback(void* handle) { return static_cast<zu_tplugincallback*>(handle); }

// A "manage" run of an actor or projectile: its snapshot restored, the pass
// pushed, the label run, the result kept and the snapshot saved again.
int32_t runmanage(zu_tactor* actor, int32_t pass)
{
    if (actor->clonedvar) zu_kos_restoreclonedvar(actor->kos, actor->clonedvar);
    zu_kos_pushint(pass);
    zu_kos_execute(actor->kos, actor->labelmanage, 0, nullptr, 0.0f);
    actor->kosresult = zu_kos_getvariabledresult();
    if (actor->clonedvar) zu_kos_clonevar(actor->kos, actor->clonedvar);
    return actor->kosresult;
}

bool hasmanage(const zu_tactor* actor) { return actor->kos && actor->labelmanage >= 0; }

// One pass of "manage" labels and the manage callback; callbackresult keeps
// the callback's last answer between passes.
int32_t managepass(zu_tbase* level, int32_t pass, int32_t* callbackresult)
{
    int32_t result = 0;
    if (level->kos && level->labelmanage >= 0 && (pass == 0 || level->kosresult != 0)) {
        zu_kos_pushint(pass);
        zu_kos_execute(level->kos, level->labelmanage, 0, nullptr, 0.0f);
        level->kosresult = zu_kos_getvariabledresult();
        result = level->kosresult;
    }
    if (pass == 0 || *callbackresult != 0) {
        *callbackresult = 0;
        if (zu_tplugincallback* c = callback(level->managecb)) {
            zu_plugin_callbacksetvoidparameter(0, level);
            zu_plugin_callbacksetintparameter(1, pass);
            *callbackresult = zu_plugin_callbackrunintfunction(c);
        }
        result |= *callbackresult;
    }
    if (level->flag & ZU_BASE_LOCKED) return result;
    // Scripts may add actors: the count is read again at every step.
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        if (!actor || !active(actor) || !hasmanage(actor)) continue;
        if (actor->autodisabledistance != 0.0f &&
            !zu_world3d_issectorlinked(level->world, actor->currentsector, level->camerasector))
            continue;
        if (pass != 0 && actor->kosresult == 0) continue;
        result |= runmanage(actor, pass);
    }
    zu_txarray* list = level->projectile;
    for (void* cell = zu_xarray_getcellfirst(list, 0); cell;) {
        void* next = zu_xarray_getnextcell(list, cell);
        auto* projectile = static_cast<zu_tactor*>(cell);
        if (active(projectile)) {
            if (hasmanage(projectile) && (pass == 0 || projectile->kosresult != 0))
                result |= runmanage(projectile, pass);
            if (projectile->flag & ZU_ACTOR_DELETE) {
                zu_actor_stopsound(projectile);
                zu_actor_freemessage(projectile, -1);
                zu_base_releaseprojectile(level, projectile);
            }
        }
        cell = next;
    }
    return result;
}

// The remembered 3D sound of an actor, heard from the level's camera.
void managesound(zu_tbase* level, zu_tactor* actor)
{
    if (actor->soundstate != 1 && actor->soundstate != 2) return;
    const float dx = actor->pos[0] - level->camerapos[0];
    const float dy = actor->pos[1] - level->camerapos[1];
    const float dz = actor->pos[2] - level->camerapos[2];
    const bool inrange = dx * dx + dy * dy + dz * dz < actor->soundrange * actor->soundrange;
    const float* c = level->camerapos;
    const int32_t* a = level->cameraang;
    const float* p = actor->pos;
    if (actor->soundstate == 1) {
        if (!inrange) return;
        actor->soundvoice =
            zu_sound_play3d(actor->soundname, c[0], c[1], c[2], a[0], a[1], a[2], p[0], p[1], p[2], actor->soundvolume,
                            actor->soundpitch, actor->soundrange, static_cast<int32_t>(actor->soundflag));
        if (actor->soundvoice != -1) actor->soundstate = 2;
        return;
    }
    if (inrange) {
        zu_sound_update3d(actor->soundvoice, c[0], c[1], c[2], a[0], a[1], a[2], p[0], p[1], p[2], actor->soundvolume,
                          actor->soundpitch, actor->soundrange);
        return;
    }
    zu_sound_stop(actor->soundvoice);
    actor->soundvoice = -1;
    actor->soundstate = (actor->soundflag & ZU_SOUND_LOOP) ? 1 : 0;
}

// One colour component between the low and the high colour, k of 256.
int32_t between(int32_t low, int32_t high, int32_t k)
{
    return zu_wrapadd(low, zu_sar(zu_wrapmul(zu_wrapsub(high, low), k), 8));
}

void setbetween(zu_tlight* light, int32_t k)
{
    light->red = between(light->lowred, light->highred, k);
    light->green = between(light->lowgreen, light->highgreen, k);
    light->blue = between(light->lowblue, light->highblue, k);
}

// The random chance of a light colour switch in this frame.
bool base_manage_chance(const zu_tlight* light, int32_t t)
{
    const int32_t r = static_cast<int32_t>((static_cast<uint32_t>(zu_sys_getrandom()) & 0x7FFFFFFFu) >> 20);
    return int64_t(light->frequency) * int64_t(t) > int64_t(r);
}

}  // namespace

int32_t zu_base_startmanage(zu_tbase* level)
{
    if (!level) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_BASE);
    zu_base_assertinstalled(level, kBaseManageSource, __LINE__);
    if (level->flag & ZU_BASE_MANAGING) zu_sys_assert("Error, base is allready managing!", kBaseManageSource, __LINE__);
    if (!current(level)) {
        zu_profile_endelementtime(ZU_PROFILE_BASE);
        return 0;
    }
    level->flag = (level->flag & ~uint32_t(ZU_BASE_AUTOMATMANAGED)) | ZU_BASE_MANAGING;
    level->timer += static_cast<uint32_t>(zu_sys_gettimer());

    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        for (int32_t k = 0; k < 3; ++k) actor->prevpos[k] = actor->pos[k];
    }
    for (void* cell = zu_xarray_getcellfirst(level->projectile, 0); cell;
         cell = zu_xarray_getnextcell(level->projectile, cell)) {
        auto* projectile = static_cast<zu_tactor*>(cell);
        for (int32_t k = 0; k < 3; ++k) projectile->prevpos[k] = projectile->pos[k];
    }
    for (int32_t i = zu_base_getnbeventbox(level) - 1; i >= 0; --i) {
        zu_teventbox* box = zu_base_getindexedeventbox(level, i);
        if (box)
            box->currentsector =
                zu_world3d_testsector(level->world, box->currentsector, box->pos[0], box->pos[1], box->pos[2]);
    }
    zu_sound_mixer();

    int32_t result = 1;
    int32_t callbackresult = 0;
    for (int32_t pass = 0; pass < kManagePasses && result != 0; ++pass)
        result = managepass(level, pass, &callbackresult);
    if (result != 0) zu_kostools_error(kBaseManageSource, __LINE__);

    if (!(level->flag & ZU_BASE_LOCKED)) {
        zu_base_forcemanageautomat(level);
        for (int32_t i = 0; i < level->nbactor; ++i) zu_base_manageactor(level, level->ptractor[i]);
        for (void* cell = zu_xarray_getcellfirst(level->projectile, 0); cell;
             cell = zu_xarray_getnextcell(level->projectile, cell))
            zu_base_manageactor(level, static_cast<zu_tactor*>(cell));
        zu_particle_manage(level);
        for (int32_t i = 0; i < level->nblight; ++i) zu_base_managelight(level, level->ptrlight[i]);
    }
    zu_profile_endelementtime(ZU_PROFILE_BASE);
    return zu_base_startdisplay(level);
}

void zu_base_endmanage(zu_tbase* level)
{
    if (!level) return;
    zu_base_assertinstalled(level, kBaseManageSource, __LINE__);
    if (!(level->flag & ZU_BASE_MANAGING)) zu_sys_assert("Error, base is not managing!", kBaseManageSource, __LINE__);
    if (!current(level)) return;
    zu_base_enddisplay(level);
    level->flag &= ~uint32_t(ZU_BASE_MANAGING);
}

int32_t zu_base_flush(zu_tbase* level)
{
    if (!level) return 0;
    zu_base_assertinstalled(level, kBaseManageSource, __LINE__);
    if (!current(level)) return 0;
    zu_eng3d_flush();
    zu_eng3d_clearscreen();
    if (level->flag & ZU_BASE_QUIT) {
        level->flag &= ~uint32_t(ZU_BASE_QUIT);
        return level->quitvalue;
    }
    return -1;
}

int32_t zu_base_manage(zu_tbase* level)
{
    if (!level) return 0;
    zu_base_startmanage(level);
    zu_base_endmanage(level);
    return zu_base_flush(level);
}

int32_t zu_base_startdisplay(zu_tbase* level)
{
    if (!level) return 0;
    zu_base_assertinstalled(level, kBaseManageSource, __LINE__);
    if (!current(level)) return 0;
    level->flag &= ~uint32_t(ZU_BASE_DISPLAYCLOSED);
    if (!(level->flag & ZU_BASE_DISPLAYLOCKED))
        for (int32_t i = 0; i < level->nblight; ++i)
            zu_base_launchimmediatelight(level, level->ptrlight[i], 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0.0f, 0);
    zu_base_placecamera(level);
    zu_world3d_startdisplay(level->world, level->timer);
    if (zu_tplugincallback* c = callback(level->display3dbegincb)) {
        zu_plugin_callbacksetvoidparameter(0, level);
        return zu_plugin_callbackrunintfunction(c);
    }
    return 0;
}

void zu_base_forcemanageautomat(zu_tbase* level)
{
    if (!level) return;
    zu_base_assertinstalled(level, kBaseManageSource, __LINE__);
    if (!current(level)) return;
    if (level->flag & (ZU_BASE_AUTOMATMANAGED | ZU_BASE_LOCKED)) return;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        if (!actor || !active(actor)) continue;
        if (actor->physic) zu_physic_manage(actor->physic);
        if (actor->automat) zu_automat_manage(actor->automat);
        if (actor->automat && actor->automat->player) zu_player_manage(actor->automat->player);
    }
    level->flag |= ZU_BASE_AUTOMATMANAGED;
}

void zu_base_manageactor(zu_tbase* level, zu_tactor* actor)
{
    if (!actor || !current(level) || !active(actor)) return;
    const int32_t t = zu_sys_gettimer();
    const bool paused = (actor->flag & ZU_ACTOR_PAUSEANIM) != 0;
    zu_tmodel* model = actor->model;
    zu_tskin* skin = model ? model->skin : nullptr;

    // Counters.
    const int32_t previousanim = actor->currentanim;
    const int32_t previouslast = actor->lastcount;
    actor->lastcount = actor->animcount;
    if (!paused) actor->animcount = zu_wrapadd(actor->animcount, zu_sar(zu_wrapmul(actor->timefactor, t), 8));

    // A requested animation starts.
    actor->animevent = 0;
    const bool changed = actor->nextanim != actor->currentanim;
    if (changed) {
        actor->currentanim = actor->nextanim;
        actor->animevent = 1;
        actor->lastcount = actor->animcount = zu_base_startcount(level, model, actor->currentanim);
    }

    // Blending.
    if (actor->flag & ZU_ACTOR_BLENDANIM) {
        if (actor->blendfactor >= 1.0f)
            actor->blendfactor = 1.0f;
        else if (!paused)
            actor->blendfactor += kBlendPerMs * static_cast<float>(t);
        if (changed) {
            const int32_t blend = zu_skin_initanimblendanim(skin, previousanim, actor->currentanim);
            actor->blendanimnumber = blend;
            if (blend == actor->currentanim) {
                actor->blendfactor = 1.0f;
            } else {
                actor->blendanimcount =
                    blend == previousanim ? previouslast : static_cast<int32_t>(zu_skin_initanim(skin, blend));
                actor->blendfactor = zu_skin_initanimblend(skin, blend, actor->currentanim);
            }
        }
    } else {
        actor->blendfactor = 1.0f;
    }

    // The counter moves inside the animation.
    zu_tplugincallback* update = callback(level->skinupdateanimcb);
    if (model && model->customskin && update) {
        zu_plugin_callbacksetvoidparameter(0, actor);
        zu_plugin_callbacksetintparameter(1, actor->currentanim);
        zu_plugin_callbacksetintparameter(2, actor->lastcount);
        zu_plugin_callbacksetvoidparameter(3, &actor->animcount);
        actor->animevent |= static_cast<uint32_t>(zu_plugin_callbackrunintfunction(update));
    } else {
        // The counters are kept signed; the skin counts them unsigned.
        uint32_t count = static_cast<uint32_t>(actor->animcount);
        actor->animevent |= static_cast<uint32_t>(
            zu_skin_updateanim(skin, actor->currentanim, static_cast<uint32_t>(actor->lastcount), &count));
        actor->animcount = static_cast<int32_t>(count);
    }

    managesound(level, actor);
}

void zu_base_managelight(zu_tbase* level, zu_tlight* light)
{
    if (!light || !current(level) || (light->flags & ZU_LIGHT_DISABLED)) return;
    const int32_t t = zu_driver_gettimer();
    switch (light->animtype) {
    case 1:  // flicker
        if (!base_manage_chance(light, t)) return;
        if (light->animstate != 0) {
            light->red = light->lowred, light->green = light->lowgreen, light->blue = light->lowblue;
            light->animstate = 0;
        } else {
            light->red = light->highred, light->green = light->highgreen, light->blue = light->highblue;
            light->animstate = 1;
        }
        return;
    case 2:  // random
        if (base_manage_chance(light, t)) setbetween(light, zu_sys_getsegmentrandom(0, 256));
        return;
    case 3: {  // pulse
        light->animstate = zu_wrapadd(light->animstate, t) & 0xFFFFFF;
        const int32_t angle = zu_sar(zu_wrapmul(light->animstate, light->frequency), 8);
        setbetween(light, zu_ftoi(256.0f * std::fabs(zu_math_getfcos(angle))));
        return;
    }
    default: return;
    }
}

void zu_base_forcedisplay(zu_tbase* level)
{
    if (!level) return;
    zu_base_enddisplay(level);
    level->flag |= ZU_BASE_DISPLAYCLOSED;
}

int32_t zu_base_startcount(zu_tbase* level, zu_tmodel* model, int32_t anim)
{
    zu_tplugincallback* c = callback(level->skininitanimcb);
    if (model && model->customskin && c) {
        zu_plugin_callbacksetvoidparameter(0, model);
        zu_plugin_callbacksetintparameter(1, anim);
        return zu_plugin_callbackrunintfunction(c);
    }
    return static_cast<int32_t>(zu_skin_initanim(model ? model->skin : nullptr, anim));
}

void zu_base_placecamera(zu_tbase* level)
{
    zu_world3d_setcamera(level->world, level->cameraang[0], level->cameraang[1], level->cameraang[2],
                         level->camerapos[0], level->camerapos[1], level->camerapos[2]);
    if (level->world) level->camerasector = zu_world3d_getcurrentsector(level->world);
}

void zu_base_releaseprojectile(zu_tbase* level, zu_tactor* projectile)
{
    zu_owner_detach(projectile);
    if (projectile->clonedvar && level->projectilevar)
        zu_xarray_deletecurrentcelldebug(level->projectilevar, projectile->clonedvar, kBaseManageSource, __LINE__);
    projectile->clonedvar = nullptr;
    zu_xarray_deletecurrentcelldebug(level->projectile, projectile, kBaseManageSource, __LINE__);
}
