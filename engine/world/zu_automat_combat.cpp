// The automaton's targets, damage and combat states (see zu_automat.h).
//
// Decisions:
// - A family outside 0..count - 1 has no flags towards any other (the
//   family matrix is read through zu_automat_getfamilyflag, which answers 0
//   outside the matrix): such an automaton neither acquires nor retaliates.
// - The line of fire runs from the shooter's eye to the target's eye through
//   the installed level (world, actor cylinders and skins); the shooter's and
//   the target's own actors are left out of it (their collision ids are
//   cleared while it runs, as the actors' own tests do), so that neither
//   body blocks the shot: only a third character or the world does.
// - A handler meeting a target without an actor treats it as out of reach:
//   tracking leaves the figures as they were and nothing is fired at it.
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_numeric.h"
#include "zu_player.h"
#include "zu_sys.h"
#include "zu_weapon.h"
#include "zu_world3d_test.h"

namespace {

// The player controller's hit state.
constexpr int32_t kPlayerHit = 5;
// Animation events (zu_actor_getanimevent).
constexpr uint32_t kAutomatCombatEventKey = 2;   // an event key was passed this frame
constexpr uint32_t kAutomatCombatEventLoop = 4;  // the animation looped

// Negation goes through the wrapping helper because the lowest 32-bit value has no positive
// counterpart.
int32_t absolute(int32_t v) { return v < 0 ? zu_wrapsub(0, v) : v; }

uint32_t animevent(zu_tautomat* automat) { return zu_actor_getanimevent(automat->actor); }

// One chance in odds (a fresh draw).
bool automat_combat_chance(int32_t odds) { return odds <= 1 || zu_automat_rnd() % odds == 0; }

zu_tactor* targetactor(zu_tautomat* automat) { return automat->target ? automat->target->actor : nullptr; }

// The current weapon when the index names one.
zu_tweapon* automat_combat_currentweapon(zu_tautomat* automat)
{
    const int32_t i = automat->currentweapon;
    // An index of -1, which stands for no current weapon, is caught here along with one past the
    // end.
    if (!automat->weapon || i < 0 || i >= automat->nbweapon) return nullptr;
    return automat->weapon[i];
}

// The current weapon fires at the target with the roll; soundfire one
// chance in soundodds.
void shoot(zu_tautomat* automat, int32_t roll, int32_t soundodds)
{
    // The actor is read without a test: callers come here only after zu_automat_lineoffire
    // answered 1, which needs both actors.
    zu_tactor* a = automat->actor;
    zu_weapon_fire(automat_combat_currentweapon(automat), automat->targetpitch, automat->targetheading, roll, a->pos[0],
                   a->pos[1], a->pos[2]);
    // Odds of 1 or less play the sound without using up a draw.
    if (automat_combat_chance(soundodds)) zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDFIRE);
}

// The directional group of the pace becomes the next group.
void directional(zu_tautomat* automat)
{
    automat->nextgroup = zu_automat_directionalgroup(automat, zu_automat_running(automat));
}

}  // namespace

// ---- tracking, acquisition, damage ----

void zu_automat_track(zu_tautomat* automat)
{
    if (!automat) return;
    zu_tactor* a = automat->actor;
    zu_tactor* b = targetactor(automat);
    if (!a || !b) return;
    automat->targetdistance = zu_actor_getactordistance2d(a, b);
    automat->targetrange = zu_actor_getactordistance3d(a, b);
    zu_actor_getactorangdelta(a, b, &automat->targetpitch, &automat->targetpitchdelta, &automat->targetheading,
                              &automat->targetheadingdelta);
    // The deltas lose their sign so that one comparison with the fire angle covers both sides:
    // -300 and 300 both pass a limit of 400.
    automat->targetpitchdelta = absolute(automat->targetpitchdelta);
    automat->targetheadingdelta = absolute(automat->targetheadingdelta);
}

// While a target is held nobody else is looked for; a call that drops a target answers null, and
// the search for another starts with the next call.
zu_tautomat* zu_automat_checktarget(zu_tautomat* automat)
{
    if (!automat) return nullptr;
    if (zu_tautomat* target = automat->target) {
        // Tracking comes first so that the range test below uses this frame's positions.
        zu_automat_track(automat);
        if (target->life <= 0.0f) {
            automat->target = nullptr;
            if ((zu_automat_rnd() & 3) == 0) zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDHAPPY);
            return nullptr;
        }
        if (automat->targetrange >= automat->distancetargetlost) {
            automat->target = nullptr;
            return nullptr;
        }
        return target;
    }
    if (zu_automat_getglobal()->nbfamily == 0) return nullptr;
    zu_tbase* level = zu_automat_level();
    zu_tactor* a = automat->actor;
    if (!level || !a) return nullptr;
    // The first actor in level order that passes every test is taken, not the nearest; the sight
    // test comes last, after the cheaper ones.
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* b = level->ptractor[i];
        zu_tautomat* other = b ? b->automat : nullptr;
        if (!other || other == automat || other->life <= 0.0f) continue;
        // The matrix is read from this automaton's row, so hostility can run one way only.
        if (!(zu_automat_getfamilyflag(automat->family, other->family) & ZU_AUTOMAT_FAMILYHOSTILE)) continue;
        if (!zu_world3d_issectorlinked(level->world, a->currentsector, b->currentsector)) continue;
        if (zu_actor_checkactorvisible(a, b, automat->visionanglemax, a->colid, 3, automat->distancetargetdetectmin,
                                       automat->distancetargetdetectmax, automat->headheight, other->headheight,
                                       automat->visibilityradius) != 1)
            continue;
        automat->target = other;
        zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDSURPRISE);
        // The figures are filled at once because the state handler may run later in the same frame
        // and would otherwise read those of an earlier target.
        zu_automat_track(automat);
        return other;
    }
    return nullptr;
}

void zu_automat_killlife(zu_tautomat* victim, zu_tautomat* attacker, int32_t hit, float damage)
{
    // A victim already dead is left alone, so one death plays one sound and cannot restart the
    // death state.
    if (!victim || victim->life <= 0.0f) return;
    victim->life -= damage;
    if (victim->life <= 0.0f) {
        // Whatever the excess, life ends at -1: 10 less 25 gives -15, stored as -1. The return
        // below also keeps a dying victim from retaliating.
        victim->life = -1.0f;
        zu_automat_playsound(victim, ZU_AUTOMAT_SOUNDDEAD);
        victim->state = ZU_AUTOMAT_DEATH;
        return;
    }
    if (damage != 0.0f && hit != 0) {
        victim->state = ZU_AUTOMAT_HIT;
        // The frame step returns before the state handlers while an enabled player drives the
        // actor, so the controller has to be told of the hit itself.
        if (victim->player) victim->player->state = kPlayerHit;
        zu_automat_playsound(victim, ZU_AUTOMAT_SOUNDHIT);
    }
    if (!attacker || zu_automat_getglobal()->nbfamily == 0) return;
    if (!(zu_automat_getfamilyflag(victim->family, attacker->family) & ZU_AUTOMAT_FAMILYRETALIATE)) return;
    // Members of one family sharing a model do not turn on each other, even with the retaliate
    // flag set; without both actors this exemption does not apply.
    if (victim->family == attacker->family && victim->actor && attacker->actor &&
        victim->actor->modelindex == attacker->actor->modelindex)
        return;
    if (victim->target) {
        // A victim already busy with a target switches to the attacker only half the time.
        if ((zu_automat_rnd() & 1) == 0) victim->target = attacker;
    } else {
        victim->target = attacker;
    }
    // Without damage no hit state was set, so the victim goes straight to running, even when the
    // draw above kept its old target. After a damaging hit, the hit state leads to the run once
    // its animation loops.
    if (damage == 0.0f) victim->state = ZU_AUTOMAT_RUN;
}

// ---- shots ----

int32_t zu_automat_lineoffire(zu_tautomat* automat)
{
    if (!automat || !automat->actor || !targetactor(automat)) return 0;
    zu_tactor* a = automat->actor;
    zu_tactor* b = automat->target->actor;
    // The mask is copied before the ids are cleared, since the test still needs the shooter's own
    // value.
    const uint32_t mask = a->colid, keepa = a->colid, keepb = b->colid;
    a->colid = 0;
    b->colid = 0;
    // Local copies are passed by address, so the test cannot alter the target's position. As y
    // grows downwards, an eye above the position needs a negative head height.
    float x = b->pos[0], y = b->pos[1] + automat->target->headheight, z = b->pos[2];
    const int32_t hit = zu_base_testcol3dcylinder(zu_automat_level(), mask, a->pos[0], a->pos[1] + automat->headheight,
                                                  a->pos[2], automat->visibilityradius, &x, &y, &z, nullptr, nullptr,
                                                  nullptr, -1);
    // Both ids must be restored on every way out; a return added above this point would leave the
    // two actors with id 0.
    a->colid = keepa;
    b->colid = keepb;
    return hit ? 0 : 1;
}

void zu_automat_aimshot(zu_tautomat* automat, int32_t roll, int32_t soundodds)
{
    if (!automat || !zu_automat_isarmed(automat)) return;
    // A delta equal to the limit does not fire. The angle is tested before the line of fire, which
    // costs a collision test through the level.
    if (automat->targetheadingdelta >= automat->fireanglemax) return;
    if (zu_automat_lineoffire(automat)) shoot(automat, roll, soundodds);
}

void zu_automat_closehit(zu_tautomat* automat)
{
    if (!automat || !automat->target) return;
    // The event key ties damage to a moment of the animation instead of every frame in reach.
    if (!(animevent(automat) & kAutomatCombatEventKey) || !(automat->targetdistance < automat->distancetargetfight))
        return;
    // Passing itself as attacker lets the victim retaliate. A target killed here stays set until
    // the next zu_automat_checktarget drops it.
    zu_automat_killlife(automat->target, automat, 1, automat->power);
    if ((zu_automat_rnd() & 1) == 0) zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDFIGHT);
}

// ---- states ----

void zu_automat_managefight(zu_tautomat* automat)
{
    if (!(automat->flags & ZU_AUTOMAT_AGRESSIVE) || !automat->target) {
        automat->state = ZU_AUTOMAT_WAIT;
        return;
    }
    automat->wantedang[1] = automat->targetheading;
    const bool armed = zu_automat_isarmed(automat) != 0;
    // An unarmed automaton takes the close-combat branch at any distance, where
    // zu_automat_closehit still refuses a blow out of reach. An armed one outside the fire angle
    // only turns.
    if (automat->targetdistance > automat->distancetargetfight && armed) {
        if (automat->targetheadingdelta < automat->fireanglemax) {
            automat->nextgroup = zu_automat_slotgroup(automat, 1);
            if (zu_automat_lineoffire(automat)) {
                // The heading snaps to the target so that the automaton faces along the shot
                // instead of turning there by steps.
                automat->ang[1] = automat->targetheading;
                shoot(automat, automat->ang[2], 4);
            }
        }
    } else {
        automat->nextgroup = zu_automat_slotgroup(automat, 41);
        if (zu_actor_checkactorvisible(automat->actor, automat->target->actor, automat->visionanglemax, 0, 1,
                                       automat->distancetargetfight, automat->distancetargetdetectmax, 0.0f, 0.0f,
                                       0.0f) == 1)
            zu_automat_closehit(automat);
    }
    // The fight is left only when the animation loops. At exactly the fight distance, say 100
    // against 100, no blow lands and the loop leads to the run.
    if ((animevent(automat) & kAutomatCombatEventLoop) && automat->targetdistance >= automat->distancetargetfight) {
        automat->state = ZU_AUTOMAT_RUN;
        directional(automat);
    }
    zu_automat_turnstep(automat);
}

void zu_automat_managefire(zu_tautomat* automat)
{
    if (!automat->target) {
        automat->state = ZU_AUTOMAT_WAIT;
        return;
    }
    automat->wantedang[1] = automat->targetheading;
    automat->nextgroup = zu_automat_idlegroup(automat);
    if (!(automat->flags & ZU_AUTOMAT_AGRESSIVE)) {
        // Half a turn is 4096, so the wanted heading points roughly away from the target: heading
        // 1000 with a draw of 200 gives 5296.
        automat->wantedang[1] =
            zu_wrapadd(automat->wantedang[1], zu_wrapadd(zu_sys_getsegmentrandom(-512, 512), 4096));
        automat->state = ZU_AUTOMAT_RUN;
        return;
    }
    if (zu_automat_isarmed(automat) && automat->targetheadingdelta < automat->fireanglemax) {
        // A blocked line ends the state at once, before the turn and the draws below; being
        // unarmed or outside the angle does not.
        if (!zu_automat_lineoffire(automat)) {
            automat->state = ZU_AUTOMAT_RUN;
            return;
        }
        shoot(automat, automat->actor->ang[2], 4);
    }
    const int32_t t = zu_automat_frametime();
    // The shifted draw lies within 0 to 16383, so a 16 ms frame has about one chance in 1024.
    // Comparing with the frame time keeps the rate per second nearly independent of the frame
    // rate.
    if (t > (zu_automat_rnd() >> 17)) zu_automat_playsound(automat, ZU_AUTOMAT_SOUNDRUNTALK);
    zu_automat_turnstep(automat);
    // Here the draw lies within 0 to 2047: one chance in 128 for a 16 ms frame, or about two
    // seconds in the state on average.
    if (t > (zu_automat_rnd() >> 20)) automat->state = ZU_AUTOMAT_TURNRUN;
}

void zu_automat_manageprotect(zu_tautomat* automat)
{
    automat->nextgroup = zu_automat_slotgroup(automat, 42);
    if (!automat->target) {
        automat->state = ZU_AUTOMAT_WAIT;
        return;
    }
    if (animevent(automat) & kAutomatCombatEventLoop) {
        automat->state = ZU_AUTOMAT_RUN;
        directional(automat);
    }
}

void zu_automat_managehit(zu_tautomat* automat)
{
    automat->nextgroup = zu_automat_slotgroup(automat, 43);
    // The reaction plays to its loop before anything else is decided, even if the target is gone.
    if (!(animevent(automat) & kAutomatCombatEventLoop)) return;
    if (!automat->target) {
        automat->state = ZU_AUTOMAT_WALK;
        automat->nextgroup = zu_automat_walkgroup(automat);
    } else {
        automat->state = ZU_AUTOMAT_RUN;
        directional(automat);
    }
}

void zu_automat_managedeath(zu_tautomat* automat)
{
    automat->nextgroup = zu_automat_slotgroup(automat, 63);
    if (animevent(automat) & kAutomatCombatEventLoop) {
        // The frame step forces a lifeless automaton into the death state unless it is already in
        // this one, so this change is what stops the death animation from starting over.
        automat->state = ZU_AUTOMAT_DEAD;
        automat->nextgroup = zu_automat_slotgroup(automat, 64);
    }
}

void zu_automat_managedead(zu_tautomat* automat)
{
    // Life given back from elsewhere revives the automaton through the wait state.
    if (automat->life > 0.0f) {
        automat->state = ZU_AUTOMAT_WAIT;
        return;
    }
    // The -1 left by zu_automat_killlife becomes 0, which still counts as dead in the tests on
    // life.
    automat->life = 0.0f;
    automat->target = nullptr;
    automat->nextgroup = zu_automat_slotgroup(automat, 64);
}
