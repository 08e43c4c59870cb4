// The automaton's frame step, its shared rules and the movement states (see
// zu_automat.h).
//
// Decisions:
// - The frame time is zu_sys_gettimer taken within 0 to 2,000 ms (the
//   physics step's bound): scripts can force the timer to any value, and
//   the inertia loops run once per millisecond.
// - The inertia loops are the per-millisecond recurrence itself, in single
//   precision (each product formed, then divided, then the impulse added),
//   so their result is the same on every compiler.
// - A state outside 0-15, or a handler word not stored yet, runs no handler
//   and no movement.
// - The push apart pushes only against the actors of enabled automatons, as
//   the physics step does.
// - A group outside the model's groups (a slot whose name the model lacks,
//   with no fallback) keeps the actor's animation.
// - An automaton without an actor is only cleared of its impulses by the
//   step; the handlers that read the actor do nothing without one.
// - The random draws are made in the order the rules name them and only
//   when a rule reaches them, so a seeded run repeats itself.
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_pathfind.h"
#include "zu_physic.h"
#include "zu_player.h"
#include "zu_sys.h"
#include "zu_world3d_test.h"

namespace {

// Looped animation event of the actor (zu_actor_getanimevent).
constexpr uint32_t kAutomatManageAnimLooped = 4;
// The ground state's damping (per millisecond: 99 / 100) and rest.
constexpr float kGroundKeep = 99.0f;
constexpr float kGroundRest = 0.001f;
// The jump state's damping (99.7 / 100) and rest.
constexpr float kJumpKeep = 99.7f;
constexpr float kJumpRest = 0.01f;
constexpr float kHundred = 100.0f;
constexpr float kImpulse = 0.01f;

bool agressive(const zu_tautomat* automat) { return (automat->flags & ZU_AUTOMAT_AGRESSIVE) != 0; }

// Slot of the pace's directional family by the heading difference d.
int32_t direction(int32_t d)
{
    if (d >= -512 && d <= 512) return 0;     // forward
    if (d >= 513 && d <= 1536) return 1;     // up and left
    if (d >= 1537 && d <= 2560) return 2;    // left
    if (d >= 2561 && d <= 3584) return 3;    // down and left
    return 4;                                // down
}

float rest(float v, float limit) { return v > -limit && v < limit ? 0.0f : v; }

// The heading towards the target, turned away (about half a turn) when the
// automaton is not agressive.
int32_t chaseheading(zu_tautomat* automat)
{
    int32_t h = automat->targetheading;
    if (!agressive(automat)) h = zu_wrapadd(h, zu_wrapadd(zu_sys_getsegmentrandom(-512, 512), 4096));
    return h;
}

// Step 3: the actor pushed apart from the actors of living automatons in a
// linked sector.
void pushapart(zu_tbase* level, zu_tactor* a)
{
    if (!level || !zu_actor_getdisplaystate(a)) return;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* b = level->ptractor[i];
        zu_tautomat* n = b ? b->automat : nullptr;
        if (b == a || !n || !(n->life > 0.0f) || !(n->flags & ZU_AUTOMAT_ENABLED)) continue;
        // (a pair too far apart to touch is passed over before its sectors)
        if (zu_actor_farapart2d(a, b)) continue;
        if (!zu_world3d_issectorlinked(level->world, a->currentsector, b->currentsector)) continue;
        if (zu_actor_recalecol2dactor(a, b)) {
            a->flag |= ZU_ACTOR_FORCECOLLISION;
            b->flag |= ZU_ACTOR_FORCECOLLISION;
        }
    }
}

// Step 10, the jump state: 0.3 % of the velocity lost per millisecond.
void jumpinertia(zu_tautomat* m, zu_tactor* a, int32_t t)
{
    float vx = m->velocity[0], vz = m->velocity[1];
    float dx = 0.0f, dz = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        vx = kJumpKeep * vx / kHundred;
        dx += vx;
        vz = kJumpKeep * vz / kHundred;
        dz += vz;
    }
    m->velocity[0] = rest(vx, kJumpRest);
    m->velocity[1] = rest(vz, kJumpRest);
    const float tf = static_cast<float>(t);
    dx += tf * (m->directspeed[0] * tf);
    dz += tf * (m->directspeed[1] * tf);
    zu_actor_move(a, dx, 0.0f, dz);
    zu_actor_testcol2d(a, a->colid, m->colposition, m->colcylinder, m->colsphere);
}

// Step 10, the other states: the move on the ground, then the ground tilt
// as the wanted angles.
void groundinertia(zu_tautomat* m, zu_tactor* a, int32_t t)
{
    int32_t pitch = 0, roll = 0;
    zu_automat_groundmove(m, a, t, &pitch, &roll);
    m->wantedang[0] = pitch;
    m->wantedang[2] = roll;
}

// Steps 1 to 4 of the run state (the turnrun state's too): 1 when the
// handler goes on.
bool chase(zu_tautomat* m, int32_t roll)
{
    if (!m->target) {
        m->state = ZU_AUTOMAT_WAIT;
        return false;
    }
    m->nextgroup = zu_automat_directionalgroup(m, zu_automat_running(m));
    if (agressive(m)) {
        const bool near = m->targetdistance < m->distancetargetfight;
        if (near) m->state = ZU_AUTOMAT_FIGHT;
        if ((m->flags & ZU_AUTOMAT_FIREWHENRUN) || near) zu_automat_aimshot(m, roll, 4);
    }
    zu_automat_forward(m, zu_automat_pacespeed(m));
    return true;
}

// The run state blocked by a wall, whose random draw r passed: the path
// plan towards the target when the target is out of sight.
void detour(zu_tautomat* m, zu_tactor* a)
{
    zu_tautomat* target = m->target;
    zu_tactor* b = target->actor;
    if (!m->pathfind || !b) return;
    if (!zu_automat_pathplan(m, m->pathfind, b->pos[0], b->pos[1] + target->colposition, b->pos[2], a->pos[0],
                             a->pos[1] + m->colposition, a->pos[2], m->targetdistance))
        return;
    if (m->targetdistance < m->distancetargetdetectmax &&
        zu_actor_checkactorvisible(a, b, 0, a->colid, 2, m->distancetargetdetectmin, m->distancetargetdetectmax,
                                   m->headheight, target->headheight, m->visibilityradius))
        return;
    m->state = ZU_AUTOMAT_TURNRUNPATHFIND;
    m->flags |= ZU_AUTOMAT_PATHSTART;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_pathfind_getnodepos(m->pathfind, m->pathnode, &x, &y, &z);
    m->wantedang[1] = zu_automat_headingto(m, x, z);
}

}  // namespace

// ---------------------------------------------------------------- shared rules

int32_t zu_automat_frametime()
{
    const int32_t t = zu_sys_gettimer();
    if (t < 0) return 0;
    return t > ZU_PHYSIC_MAXFRAMEMS ? ZU_PHYSIC_MAXFRAMEMS : t;
}

int32_t zu_automat_rnd() { return static_cast<int32_t>(static_cast<uint32_t>(zu_sys_getrandom()) & 0x7FFFFFFFu); }

zu_tbase* zu_automat_level() { return main_tbase; }

int32_t zu_automat_slotgroup(zu_tautomat* automat, int32_t slot)
{
    if (!automat || slot < 0 || slot >= ZU_AUTOMAT_NBGROUP) return -1;
    return automat->groupanim[slot];
}

void zu_automat_groundmove(zu_tautomat* m, zu_tactor* a, int32_t t, int32_t* pitch, int32_t* roll)
{
    const float ax = kImpulse * m->acceleration[0], az = kImpulse * m->acceleration[1];
    float vx = m->velocity[0], vz = m->velocity[1];
    float dx = 0.0f, dz = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        vx = kGroundKeep * vx / kHundred + ax;
        dx += vx;
        vz = kGroundKeep * vz / kHundred + az;
        dz += vz;
    }
    m->velocity[0] = rest(vx, kGroundRest);
    m->velocity[1] = rest(vz, kGroundRest);
    const float tf = static_cast<float>(t);
    dx += m->directspeed[0] * tf;
    dz += m->directspeed[1] * tf;
    zu_actor_move(a, dx, 0.0f, dz);
    zu_actor_testcol2d(a, a->colid, m->colposition, m->colcylinder, m->colsphere);
    int32_t p = 0, r = 0;
    if (m->flags & (ZU_AUTOMAT_PERPENDICULARANGX | ZU_AUTOMAT_PERPENDICULARANGZ))
        zu_math_normaltoangle(a->groundnormal[0], a->groundnormal[1], a->groundnormal[2], &p, m->ang[1], &r);
    *pitch = (m->flags & ZU_AUTOMAT_PERPENDICULARANGX) ? p : 0;
    *roll = (m->flags & ZU_AUTOMAT_PERPENDICULARANGZ) ? r : 0;
}

int32_t zu_automat_idlegroup(zu_tautomat* automat)
{
    if (!automat) return -1;
    const bool crawl = (automat->flags & ZU_AUTOMAT_CRAWL) != 0, armed = zu_automat_isarmed(automat) != 0;
    return zu_automat_slotgroup(automat, crawl ? (armed ? 61 : 52) : (armed ? 1 : 0));
}

int32_t zu_automat_walkgroup(zu_tautomat* automat)
{
    if (!automat) return -1;
    const bool crawl = (automat->flags & ZU_AUTOMAT_CRAWL) != 0, armed = zu_automat_isarmed(automat) != 0;
    return zu_automat_slotgroup(automat, crawl ? (armed ? 53 : 44) : (armed ? 10 : 2));
}

int32_t zu_automat_directionalgroup(zu_tautomat* automat, int32_t running)
{
    if (!automat) return -1;
    // Forward, up and left, left, down and left, down.
    static constexpr int32_t kFamilies[6][5] = {
        {53, 57, 55, 58, 54},  // walking, crawling and armed
        {44, 48, 46, 49, 45},  // walking, crawling
        {10, 14, 12, 15, 11},  // walking, armed
        {2, 6, 4, 7, 3},       // walking
        {29, 33, 31, 34, 30},  // running, armed (crawling or not)
        {21, 25, 23, 26, 22},  // running
    };
    const bool crawl = (automat->flags & ZU_AUTOMAT_CRAWL) != 0, armed = zu_automat_isarmed(automat) != 0;
    const int32_t family = running ? (armed ? 4 : 5) : crawl ? (armed ? 0 : 1) : (armed ? 2 : 3);
    int32_t mine = automat->ang[1], its = automat->actor ? automat->actor->ang[1] : 0;
    zu_math_prepinterpolang(&mine, &its);
    return zu_automat_slotgroup(automat, kFamilies[family][direction(mine - its)]);
}

int32_t zu_automat_running(zu_tautomat* automat)
{
    return automat && !(automat->targetrange < automat->runlimit) ? 1 : 0;
}

float zu_automat_pacespeed(zu_tautomat* automat)
{
    if (!automat) return 0.0f;
    return zu_automat_running(automat) ? automat->speedrun : automat->speedwalk;
}

void zu_automat_forward(zu_tautomat* automat, float speed)
{
    if (!automat) return;
    const int32_t h = automat->ang[1];
    automat->acceleration[0] = speed * zu_math_getfsin(h);
    automat->acceleration[1] = -speed * zu_math_getfcos(h);
}

int32_t zu_automat_turnstep(zu_tautomat* automat)
{
    if (!automat) return 0;
    const int32_t step = zu_ftoi(automat->speedrot * static_cast<float>(zu_automat_frametime()));
    return zu_automat_interpolang(automat, automat->wantedang[0], automat->wantedang[1], automat->wantedang[2], step);
}

void zu_automat_playsound(zu_tautomat* automat, int32_t sound)
{
    if (!automat || sound < 0 || sound >= ZU_AUTOMAT_NBSOUND) return;
    zu_actor_playsound(zu_automat_level(), automat->actor, automat->sound[sound], automat->soundvolume,
                       automat->soundpitch, 0, automat->sounddistance);
}

void zu_automat_targetrule(zu_tautomat* automat)
{
    if (!automat) return;
    automat->state = automat->targetdistance <= automat->distancetargetfight && agressive(automat)
                         ? ZU_AUTOMAT_FIGHT
                         : ZU_AUTOMAT_RUN;
}

int32_t zu_automat_headingto(zu_tautomat* automat, float x, float z)
{
    zu_tactor* a = automat ? automat->actor : nullptr;
    if (!a) return 0;
    return zu_wrapadd(zu_math_getargument(x - a->pos[0], z - a->pos[2]), 2048);
}

// ---------------------------------------------------------------- frame step

void zu_automat_updategroupanim(zu_tautomat* automat)
{
    if (!automat) return;
    zu_tactor* a = automat->actor;
    zu_tmodel* model = a ? a->model : nullptr;
    auto play = [&](int32_t group) {
        if (group >= 0 && group < zu_model_getnbgroupanim(model))
            zu_actor_setnextanim(a, zu_model_getrandomgroupanim(model, group));
    };
    if (automat->currentgroup != automat->nextgroup) {
        automat->currentgroup = automat->nextgroup;
        play(automat->currentgroup);
    } else if (a && (zu_actor_getanimevent(a) & kAutomatManageAnimLooped) && (zu_sys_getrandom() & 3) == 0) {
        play(automat->currentgroup);
    }
}

void zu_automat_setnextgroupanim(zu_tautomat* automat, int32_t group)
{
    if (automat) automat->nextgroup = group;
}

void zu_automat_manage(zu_tautomat* m)
{
    if (!m) return;
    // 1. This frame's impulses start from nothing.
    m->directspeed[0] = m->directspeed[1] = 0.0f;
    m->acceleration[0] = m->acceleration[1] = 0.0f;
    // 2.
    if (!(m->flags & ZU_AUTOMAT_ENABLED)) return;
    zu_tactor* a = m->actor;
    if (!a) return;
    zu_tbase* level = zu_automat_level();
    const int32_t t = zu_automat_frametime();
    // 3.
    pushapart(level, a);
    // 4. An enabled player drives the actor.
    if (m->player && !(zu_player_getflag(m->player) & ZU_PLAYER_DISABLED)) return;
    const bool alive = m->life > 0.0f;
    // 5. Ground or fall.
    if (alive && m->state != ZU_AUTOMAT_JUMP) {
        if (a->pos[1] < a->colpos[1] + m->colposition) {
            m->state = ZU_AUTOMAT_JUMP;
            m->jumpstart = a->pos[1];
            m->jumpspeed = 0.0f;
            m->jumpclock = 0;
        } else {
            a->pos[1] = a->colpos[1];
        }
    } else if (!alive) {
        a->pos[1] = a->colpos[1];
    }
    // 6. Target and messages.
    bool handled = false;
    if (alive) {
        zu_automat_checktarget(m);
        if (m->state != ZU_AUTOMAT_JUMP) handled = zu_automat_managemessage(m) != 0;
    } else {
        zu_actor_freemessage(a, -1);
    }
    // 7. The state's handler.
    if (!handled) {
        if (!(m->life > 0.0f) && m->state != ZU_AUTOMAT_DEAD) m->state = ZU_AUTOMAT_DEATH;
        if (m->state >= 0 && m->state < ZU_AUTOMAT_NBSTATE) {
            zu_tautomatstatehandler handler = zu_automat_getglobal()->state[m->state];
            if (handler) handler(m);
        }
    }
    // 8.
    zu_automat_updategroupanim(m);
    // 9. Facing: the direction of movement, or the target.
    if (!m->target || !(m->flags & ZU_AUTOMAT_LOOKTARGET)) {
        zu_actor_interpolang(a, m->ang[0], m->ang[1], m->ang[2], 8 * t);
        for (int32_t i = 0; i < 3; ++i) a->ang[i] = m->ang[i];
    } else if (m->life > 0.0f) {
        zu_actor_interpolang(a, m->ang[0], m->targetheading, m->ang[2], 8 * t);
    }
    // 10. Movement with inertia.
    const int32_t state = m->state;
    if (state < 0 || state >= ZU_AUTOMAT_NBSTATE || !zu_automat_getglobal()->state[state]) return;
    if (state == ZU_AUTOMAT_SLEEP || state == ZU_AUTOMAT_DEAD) return;
    if (state == ZU_AUTOMAT_JUMP) jumpinertia(m, a, t);
    else groundinertia(m, a, t);
}

// ---------------------------------------------------------------- movement states

void zu_automat_managesleep(zu_tautomat* m)
{
    m->nextgroup = zu_automat_idlegroup(m);
    if (m->target) m->state = ZU_AUTOMAT_WAIT;
}

void zu_automat_managewait(zu_tautomat* m)
{
    m->nextgroup = zu_automat_idlegroup(m);
    if (m->target) {
        zu_automat_targetrule(m);
        return;
    }
    const int32_t t = zu_automat_frametime();
    if (t > zu_automat_rnd() >> 17) zu_automat_playsound(m, ZU_AUTOMAT_SOUNDRUNTALK);
    if (t > zu_automat_rnd() >> 18) m->state = ZU_AUTOMAT_WALK;
}

void zu_automat_managewalk(zu_tautomat* m)
{
    if (!m->actor) return;
    m->nextgroup = zu_automat_walkgroup(m);
    if (m->target) {
        zu_automat_targetrule(m);
        return;
    }
    const int32_t t = zu_automat_frametime();
    zu_automat_forward(m, m->speedwalk);
    if (zu_actor_getlastcollision(m->actor)) {
        if (t > zu_automat_rnd() >> 20) {
            m->wantedang[1] = zu_sys_getrandom() & 8191;
            m->state = ZU_AUTOMAT_TURNWALK;
        }
    } else if (t > zu_automat_rnd() >> 20) {
        m->state = ZU_AUTOMAT_WAIT;
    }
}

void zu_automat_manageturnwalk(zu_tautomat* m)
{
    m->nextgroup = zu_automat_walkgroup(m);
    if (m->target) {
        zu_automat_targetrule(m);
        return;
    }
    zu_automat_forward(m, m->speedwalk);
    if (zu_automat_turnstep(m) == 1) m->state = ZU_AUTOMAT_WALK;
}

void zu_automat_managejump(zu_tautomat* m)
{
    zu_tactor* a = m->actor;
    if (!a) return;
    m->nextgroup = zu_automat_slotgroup(m, 19);
    const float y = zu_math_getgravity(m->jumpstart, m->jumpspeed, &m->jumpclock, m->gravity, zu_automat_frametime());
    if (y >= a->colpos[1]) {
        a->pos[1] = a->colpos[1];
        m->lastjumplevel = m->jumpstart - a->pos[1];
        m->state = m->target ? ZU_AUTOMAT_RUN : ZU_AUTOMAT_WAIT;
    } else {
        a->pos[1] = y;
    }
}

void zu_automat_managerun(zu_tautomat* m)
{
    zu_tactor* a = m->actor;
    if (!a || !chase(m, a->ang[2])) return;
    const int32_t t = zu_automat_frametime();
    int32_t r = 0;
    if (zu_actor_getlastcollision(a)) {
        if (t > zu_automat_rnd() >> 20) {
            detour(m, a);
            return;
        }
        if (t > zu_automat_rnd() >> 20) {
            m->wantedang[1] = chaseheading(m);
            m->state = ZU_AUTOMAT_TURNRUN;
            return;
        }
        r = zu_automat_rnd();
        if (t > r >> 20) {
            m->wantedang[1] = r;
            m->state = ZU_AUTOMAT_TURNRUN;
        }
        return;
    }
    if (t > zu_automat_rnd() >> 17) zu_automat_playsound(m, ZU_AUTOMAT_SOUNDRUNTALK);
    r = zu_automat_rnd();
    if (t > r >> 20) {
        const float turn = m->speedrot * static_cast<float>((r & 1) ? -t : t);
        zu_actor_addang(a, 0, zu_ftoi(turn), 0);
        return;
    }
    if (agressive(m) && zu_automat_isarmed(m)) {
        r = zu_automat_rnd();
        if (t > r >> 21) {
            m->wantedang[1] = m->targetheading;
            m->state = ZU_AUTOMAT_FIRE;
            return;
        }
    }
    if (t > r >> 23) {
        m->wantedang[1] = chaseheading(m);
        m->state = ZU_AUTOMAT_TURNRUN;
    }
}

void zu_automat_manageturnrun(zu_tautomat* m)
{
    if (!m->actor || !chase(m, m->ang[2])) return;
    if (zu_automat_turnstep(m)) m->state = ZU_AUTOMAT_RUN;
}

void zu_automat_manageswim(zu_tautomat*) {}
