// The automaton's message pump and simple messages (see zu_automat.h).
//
// Scripts command an automaton through its actor's message queue: only the
// messages queued under the module's key (word 30 of the handler table) are
// the automaton's. Each frame the pump hands the oldest of them to the
// handler of its kind (words 16-27); a handler answers 1 while its message
// keeps control (the state handler then does not run) and removes its
// message when it is done. Finishing a message removes it and leaves the
// automaton waiting.
//
// Message slots (the moves are in zu_automat_move.cpp):
//   sleep        0 mode (0 wake, 1 sleep, 2 toggle)
//   wait         0 duration (ms), 1 elapsed (written)
//   anim         0 group of the model, 1 repeat (-1 by time), 2 duration,
//                3 counter (written)
//   killlife     0 attacker (may be null), 1 damage, 2 hit
//   settarget    0 target automaton
//   turntoang    0 pitch, 1 heading, 2 roll, 3 speed (units per ms)
//   turntoactor  0 actor, 1 speed, 2 group (-1 automatic), 3 time-out (-1
//                none), 4 elapsed (written), 5 phase (written: 0 turning,
//                1 facing)
//   fire         0 group (-1 automatic), 1 duration, 2 elapsed (written)
//
// Decisions:
// - A message whose kind lies outside 0-11 has no handler: the pump removes
//   it with a console line and goes on with the next one.
// - A turntoactor message without its actor is removed with a console line
//   (the automaton's state is left as it is).
// - Elapsed times and counters add in wrap-around arithmetic.
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_numeric.h"
#include "zu_report.h"

namespace {

// The slots of the simple messages.
enum : int32_t {
    kSleepMode = 0,
    kWaitDuration = 0,
    kWaitElapsed = 1,
    kAnimGroup = 0,
    kAnimRepeat = 1,
    kAnimDuration = 2,
    kAnimCounter = 3,
    kAutomatMessageKillAttacker = 0,
    kAutomatMessageKillDamage = 1,
    kAutomatMessageKillHit = 2,
    kTargetTarget = 0,
    kTurnPitch = 0,
    kTurnHeading = 1,
    kTurnRoll = 2,
    kTurnSpeed = 3,
    kFaceActor = 0,
    kFaceSpeed = 1,
    kFaceGroup = 2,
    kFaceTimeout = 3,
    kFaceElapsed = 4,
    kFacePhase = 5,
    kFireGroup = 0,
    kFireDuration = 1,
    kFireElapsed = 2,
};

// Sleep message modes.
enum : int32_t { kWake = 0, kSleep = 1, kToggle = 2 };

// The actor's animation looped this frame.
constexpr uint32_t kAutomatMessageAnimLooped = 4;

int32_t automat_message_messagekey() { return zu_automat_getglobal()->messageid; }

bool automat_message_alive(const zu_tautomat* automat) { return automat->life > 0.0f; }

// Removes the message from the head of the actor's queue.
void automat_message_removemessage(zu_tautomat* automat)
{
    zu_actor_popmessage(automat->actor, automat_message_messagekey());
}

}  // namespace

void zu_automat_droppedmessage(zu_tautomat* automat, const char* why)
{
    automat_message_removemessage(automat);
    zu_report_printcolor(why, zu_color::kDarkRed);
}

int32_t zu_automat_finishmessage(zu_tautomat* automat)
{
    automat_message_removemessage(automat);
    automat->state = ZU_AUTOMAT_WAIT;
    return 0;
}

int32_t zu_automat_managemessage(zu_tautomat* automat)
{
    if (!automat || !automat->actor) return 0;
    zu_tactor* actor = automat->actor;
    const zu_tglobalautomat* global = zu_automat_getglobal();
    int32_t id = 0, priority = 0, key = -1;
    zu_tactormessage* message = zu_actor_getnextmessage(actor, &id, &priority, &key);
    if (!message) return 0;
    // A message for another receiver at the head holds the automaton.
    if (key != global->messageid) return 1;
    while (message) {
        zu_tautomatmessagehandler handler =
            uint32_t(id) < uint32_t(ZU_AUTOMAT_NBMESSAGE) ? global->message[id] : nullptr;
        if (!handler) {
            zu_automat_droppedmessage(automat, "zu_automat_managemessage() error: unknown message dropped!");
        } else if (automat_message_alive(automat) || priority == 0) {
            if (handler(automat, message)) return 1;
        } else {
            automat_message_removemessage(automat);  // dead: only priority 0 is still handled
        }
        key = -1;
        message = zu_actor_getnextmessage(actor, &id, &priority, &key);
        if (message && key != global->messageid) return 0;
    }
    return 0;
}

int32_t zu_automat_managemessagedisable(zu_tautomat* automat, zu_tactormessage*)
{
    automat->flags &= ~uint32_t(ZU_AUTOMAT_ENABLED);
    automat_message_removemessage(automat);
    return 0;
}

int32_t zu_automat_managemessagesleep(zu_tautomat* automat, zu_tactormessage* message)
{
    const int32_t mode = zu_actor_readmessageint(message, kSleepMode);
    const bool asleep = automat->state == ZU_AUTOMAT_SLEEP;
    if (automat_message_alive(automat) && asleep && (mode == kWake || mode == kToggle)) {
        automat->state = ZU_AUTOMAT_WAIT;
    } else if (automat_message_alive(automat) && !asleep && (mode == kSleep || mode == kToggle)) {
        automat->state = ZU_AUTOMAT_SLEEP;
        automat->target = nullptr;
    }
    automat_message_removemessage(automat);
    return 0;
}

int32_t zu_automat_managemessagewait(zu_tautomat* automat, zu_tactormessage* message)
{
    zu_automat_setnextgroupanim(automat, zu_automat_idlegroup(automat));
    const int32_t elapsed = zu_wrapadd(zu_actor_readmessageint(message, kWaitElapsed), zu_automat_frametime());
    if (elapsed > zu_actor_readmessageint(message, kWaitDuration)) return zu_automat_finishmessage(automat);
    zu_actor_writemessageint(message, kWaitElapsed, elapsed);
    return 1;
}

int32_t zu_automat_managemessageanim(zu_tautomat* automat, zu_tactormessage* message)
{
    zu_automat_setnextgroupanim(automat, zu_actor_readmessageint(message, kAnimGroup));
    const int32_t repeat = zu_actor_readmessageint(message, kAnimRepeat);
    const int32_t duration = zu_actor_readmessageint(message, kAnimDuration);
    const int32_t counter = zu_actor_readmessageint(message, kAnimCounter);
    if (repeat == -1) {
        if (duration == 0) return 1;  // plays until somebody removes it
        if (counter < duration) {
            zu_actor_writemessageint(message, kAnimCounter, zu_wrapadd(counter, zu_automat_frametime()));
            return 1;
        }
    } else {
        if (!(zu_actor_getanimevent(automat->actor) & kAutomatMessageAnimLooped)) return 1;
        if (!(zu_wrapadd(counter, 1) > repeat)) {
            zu_actor_writemessageint(message, kAnimCounter, zu_wrapadd(counter, 1));
            return 1;
        }
    }
    zu_automat_finishmessage(automat);
    zu_automat_setnextgroupanim(automat, zu_automat_idlegroup(automat));
    zu_actor_resetanimevent(automat->actor);
    return 0;
}

int32_t zu_automat_managemessagekilllife(zu_tautomat* automat, zu_tactormessage* message)
{
    auto* attacker = static_cast<zu_tautomat*>(zu_actor_readmessagevoid(message, kAutomatMessageKillAttacker));
    const float damage = zu_actor_readmessagefloat(message, kAutomatMessageKillDamage);
    const int32_t hit = zu_actor_readmessageint(message, kAutomatMessageKillHit);
    automat_message_removemessage(automat);
    zu_automat_killlife(automat, attacker, hit, damage);
    return 0;
}

int32_t zu_automat_managemessagesettarget(zu_tautomat* automat, zu_tactormessage* message)
{
    auto* target = static_cast<zu_tautomat*>(zu_actor_readmessagevoid(message, kTargetTarget));
    automat_message_removemessage(automat);
    automat->target = target;
    automat->state = ZU_AUTOMAT_RUN;
    return 0;
}

int32_t zu_automat_managemessageturntoang(zu_tautomat* automat, zu_tactormessage* message)
{
    const int32_t step = zu_ftoi(zu_actor_readmessagefloat(message, kTurnSpeed) * float(zu_automat_frametime()));
    if (zu_automat_interpolang(automat, zu_actor_readmessageint(message, kTurnPitch),
                               zu_actor_readmessageint(message, kTurnHeading),
                               zu_actor_readmessageint(message, kTurnRoll), step))
        return zu_automat_finishmessage(automat);
    zu_automat_setnextgroupanim(automat, zu_automat_walkgroup(automat));
    return 1;
}

int32_t zu_automat_managemessageturntoactor(zu_tautomat* automat, zu_tactormessage* message)
{
    auto* other = static_cast<zu_tactor*>(zu_actor_readmessagevoid(message, kFaceActor));
    if (!other) {
        zu_automat_droppedmessage(automat, "zu_automat_managemessageturntoactor() error: no actor, message dropped!");
        return 0;
    }
    const int32_t t = zu_automat_frametime();
    const int32_t group = zu_actor_readmessageint(message, kFaceGroup);
    int32_t pitch = 0, pitchdelta = 0, heading = 0, headingdelta = 0;
    zu_actor_getactorangdelta(automat->actor, other, &pitch, &pitchdelta, &heading, &headingdelta);
    if (zu_actor_readmessageint(message, kFacePhase) == 0) {
        automat->wantedang[1] = heading;
        const int32_t step = zu_ftoi(zu_actor_readmessagefloat(message, kFaceSpeed) * float(t));
        if (zu_automat_interpolang(automat, automat->wantedang[0], automat->wantedang[1], automat->wantedang[2],
                                   step) == 1)
            zu_actor_writemessageint(message, kFacePhase, 1);
        else
            zu_automat_setnextgroupanim(automat, group != -1 ? group : zu_automat_walkgroup(automat));
        return 1;
    }
    automat->ang[1] = heading;
    int32_t elapsed = zu_actor_readmessageint(message, kFaceElapsed);
    const int32_t timeout = zu_actor_readmessageint(message, kFaceTimeout);
    if (timeout != -1) {
        elapsed = zu_wrapadd(elapsed, t);
        if (elapsed > timeout) return zu_automat_finishmessage(automat);
    }
    zu_automat_setnextgroupanim(automat, group != -1 ? group : zu_automat_idlegroup(automat));
    zu_actor_writemessageint(message, kFaceElapsed, elapsed);
    return 1;
}

int32_t zu_automat_managemessagefire(zu_tautomat* automat, zu_tactormessage* message)
{
    int32_t group = zu_actor_readmessageint(message, kFireGroup);
    if (group == -1) {
        const bool crawl = automat->flags & ZU_AUTOMAT_CRAWL;
        const bool armed = zu_automat_isarmed(automat);
        const int32_t slot = crawl && armed ? 61 : crawl ? 52 : armed ? 1 : 41;
        group = zu_automat_slotgroup(automat, slot);
    }
    zu_automat_setnextgroupanim(automat, group);
    if (automat->target) {
        automat->ang[1] = automat->targetheading;
        if (zu_automat_isarmed(automat))
            zu_automat_aimshot(automat, automat->ang[2], 2);
        else
            zu_automat_closehit(automat);
    }
    const int32_t elapsed = zu_wrapadd(zu_actor_readmessageint(message, kFireElapsed), zu_automat_frametime());
    if (elapsed > zu_actor_readmessageint(message, kFireDuration)) return zu_automat_finishmessage(automat);
    zu_actor_writemessageint(message, kFireElapsed, elapsed);
    return 1;
}
