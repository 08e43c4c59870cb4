// The player's eight state handlers (see zu_player.h): they turn the input
// words into the automaton's acceleration, heading, head pitch, jump height
// and next animation group, start jumps, fire the current weapon and strike
// in close combat. The frame step then integrates the acceleration and
// moves the actor.
//
// Decisions:
// - The animation names are the automaton's group slots (zu_automat.cpp
//   lists the name of each slot).
// - The turn products are formed in single precision in the order
//   turn x speedrot x t x 1/256 and truncated by zu_ftoi; the angles add in
//   wrap-around arithmetic. The head angle is brought into 0..8191 before
//   the limits apply; the heading is not wrapped.
// - The strike scans the installed level's actor table (none without an
//   installed level): the first actor other than the striker that has an
//   automaton, lies nearer than the fight distance and whose family the
//   striker's fights back against takes the hit, also when it is dead
//   already (the hit then does nothing), and the scan stops there.
#include <initializer_list>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_player.h"
#include "zu_player_internal.h"
#include "zu_weapon.h"

namespace {

// Animation events (zu_actor_getanimevent).
constexpr uint32_t kPlayerStatesEventKey = 2;   // an event key was passed
constexpr uint32_t kPlayerStatesEventLoop = 4;  // the animation looped

constexpr int32_t kPlayerStatesAngleMask = 8191;
constexpr int32_t kHalfTurn = 4096;
constexpr float kTurnScale = 0.00390625f;
constexpr float kLiftOff = 10.0f;

// The automaton's group slots.
enum : int32_t {
    kWait = 0,
    kWaitWeapon = 1,
    kWalk = 2,
    kWalkWeapon = 10,
    kJumpStart = 18,
    kJump = 19,
    kJumpEnd = 20,
    kPlayerStatesRun = 21,
    kRunWeapon = 29,
    kTurnLeft = 37,
    kTurnRight = 38,
    kTurnLeftWeapon = 39,
    kTurnRightWeapon = 40,
    kFight = 41,
    kHit = 43,
    kCrawl = 44,
    kCrawlWait = 52,
    kCrawlWeapon = 53,
    kCrawlWaitWeapon = 61,
    kDeath = 63,
    kDead = 64,
};
// Offsets within a movement family (walk, run, crawl, each with and without
// the weapon): "", "down", "left", "right", "upleft", "downleft", "upright",
// "downright".
enum : int32_t {
    kUp = 0,
    kPlayerStatesDown = 1,
    kLeft = 2,
    kRight = 3,
    kUpLeft = 4,
    kDownLeft = 5,
    kUpRight = 6,
    kDownRight = 7
};

// What a handler works on.
struct Ctx {
    zu_tplayer* p;
    zu_tautomat* m;
    zu_tactor* a;
    bool armed;
    int32_t key(int32_t k) const { return p->key[k]; }
    bool up() const { return key(ZU_PLAYER_KEYUP) != 0; }
    bool down() const { return key(ZU_PLAYER_KEYDOWN) != 0; }
    bool left() const { return key(ZU_PLAYER_KEYLEFT) != 0; }
    bool right() const { return key(ZU_PLAYER_KEYRIGHT) != 0; }
    bool direction() const { return up() || down() || left() || right(); }
    bool crawl() const { return key(ZU_PLAYER_KEYCRAWL) != 0; }
    bool run() const { return key(ZU_PLAYER_KEYRUN) != 0; }
    bool jump() const { return key(ZU_PLAYER_KEYJUMP) != 0; }
    bool fire() const { return key(ZU_PLAYER_KEYFIRE) != 0; }
    uint32_t events() const { return zu_actor_getanimevent(a); }
    void next(int32_t slot) const { zu_automat_setnextgroupanim(m, zu_automat_slotgroup(m, slot)); }
    // The movement family of the pace: crawl (where honoured), run, walk.
    int32_t family(bool crawlhonoured) const
    {
        if (crawlhonoured && crawl()) return armed ? kCrawlWeapon : kCrawl;
        if (run()) return armed ? kRunWeapon : kPlayerStatesRun;
        return armed ? kWalkWeapon : kWalk;
    }
};

bool context(zu_tplayer* player, Ctx* c)
{
    c->p = player;
    c->a = zu_player_driven(player, &c->m);
    if (!c->a) return false;
    c->armed = zu_automat_isarmed(c->m) != 0;
    return true;
}

void backtostandard(const Ctx& c)
{
    c.p->state = ZU_PLAYER_STANDARD;
    c.next(c.armed ? kWaitWeapon : kWait);
}

// The direction words as the automaton's acceleration, turned into the
// world by the actor's heading.
void accelerate(const Ctx& c, bool crawlhonoured)
{
    const zu_tautomat* m = c.m;
    struct Speeds {
        float forward, backward, left, right;
    } s{m->speedwalk, m->speedwalkdown, m->speedwalkleft, m->speedwalkright};
    if (crawlhonoured && c.crawl()) s = {m->speedcrawl, m->speedcrawldown, m->speedcrawlleft, m->speedcrawlright};
    else if (c.run()) s = {m->speedrun, m->speedrundown, m->speedrunleft, m->speedrunright};
    float x = 0.0f, z = 0.0f;
    if (c.up()) z += s.forward;
    if (c.down()) z -= s.backward;
    if (c.left()) x -= s.left;
    if (c.right()) x += s.right;
    zu_actor_transformvector2d(c.a, &x, &z);
    c.m->acceleration[0] = x;
    c.m->acceleration[1] = z;
}

int32_t turnamount(int32_t key, float speedrot, int32_t t)
{
    return zu_ftoi(static_cast<float>(key) * speedrot * static_cast<float>(t) * kTurnScale);
}

// The head pitch and the heading by the turn words.
void player_states_turn(const Ctx& c)
{
    const int32_t t = zu_automat_frametime();
    zu_tplayer* p = c.p;
    int32_t head = zu_wrapadd(c.a->headang[0], turnamount(c.key(ZU_PLAYER_KEYTURNX), c.m->speedrot, t));
    c.m->ang[1] = zu_wrapadd(c.m->ang[1], turnamount(c.key(ZU_PLAYER_KEYTURNY), c.m->speedrot, t));
    head &= kPlayerStatesAngleMask;
    if (head > kHalfTurn && head < p->headlimitlow) head = p->headlimitlow;
    else if (head <= kHalfTurn && head > p->headlimithigh) head = p->headlimithigh;
    c.a->headang[0] = head;
}

// The standard state's movement animation.
void moveanimation(const Ctx& c)
{
    int32_t offset = kUp;
    if (c.up()) offset = c.left() ? kUpLeft : c.right() ? kUpRight : kUp;
    else if (c.down()) offset = c.left() ? kDownLeft : c.right() ? kDownRight : kPlayerStatesDown;
    else if (c.left()) offset = kLeft;
    else offset = kRight;
    c.next(c.family(true) + offset);
}

zu_tweapon* player_states_currentweapon(zu_tautomat* m) { return m->weapon[m->currentweapon]; }

// The new height of a jump state, the clock advanced.
float jumpheight(const Ctx& c)
{
    zu_tautomat* m = c.m;
    return zu_math_getgravity(m->jumpstart, m->jumpspeed, &m->jumpclock, m->gravity, zu_automat_frametime());
}

// The close-combat strike of the fight state.
void strike(const Ctx& c)
{
    zu_player_playsound(c.m, c.a, ZU_AUTOMAT_SOUNDFIGHT);
    if (zu_automat_getglobal()->nbfamily == 0) return;
    zu_tbase* level = zu_automat_level();
    if (!level) return;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* b = level->ptractor[i];
        zu_tautomat* n = b ? b->automat : nullptr;
        if (b == c.a || !n) continue;
        if (!(zu_actor_getactordistance3d(c.a, b) < c.m->distancetargetfight)) continue;
        if (!(zu_automat_getfamilyflag(c.m->family, n->family) & ZU_AUTOMAT_FAMILYRETALIATE)) continue;
        zu_automat_killlife(n, c.m, 1, c.m->power);
        return;
    }
}

}  // namespace

void zu_player_managestandard(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    zu_tautomat* m = c.m;
    zu_tactor* a = c.a;
    // 1. Idle, unless a turn or a hit plays on.
    const int32_t current = m->currentgroup;
    bool playing = false;
    for (int32_t slot : {kTurnLeft, kTurnRight, kTurnLeftWeapon, kTurnRightWeapon, kHit})
        playing = playing || current == zu_automat_slotgroup(m, slot);
    if (!playing || (c.events() & (kPlayerStatesEventKey | kPlayerStatesEventLoop))) {
        if (c.crawl()) {
            c.next(c.armed ? kCrawlWaitWeapon : kCrawlWait);
            m->headheight = m->headcrawlheight;
        } else {
            c.next(c.armed ? kWaitWeapon : kWait);
            m->headheight = m->headstandardheight;
        }
    }
    // 2. Disabled by a message earlier in this frame.
    if (player->flags & ZU_PLAYER_DISABLED) return;
    // 3, 4.
    accelerate(c, true);
    if (c.direction()) moveanimation(c);
    // 5.
    player_states_turn(c);
    // 6. Turning on the spot.
    const int32_t turny = c.key(ZU_PLAYER_KEYTURNY);
    if (m->velocity[0] == 0.0f && m->velocity[1] == 0.0f && turny != 0) {
        if (c.crawl()) c.next(c.armed ? kCrawlWeapon : kCrawl);
        else if (turny < 0) c.next(c.armed ? kTurnLeftWeapon : kTurnLeft);
        else c.next(c.armed ? kTurnRightWeapon : kTurnRight);
    }
    // 7. A jump from the ground.
    if (c.jump() && a->pos[1] >= a->colpos[1] + m->colposition) {
        player->state = ZU_PLAYER_JUMPSTART;
        player->flags |= ZU_PLAYER_JUMPING;
        c.next(kJumpStart);
        zu_actor_resetanimevent(a);
        a->pos[1] = a->colpos[1];
        m->jumpstart = a->colpos[1] - kLiftOff;
        m->jumpspeed = m->jumpsize;
        m->jumpclock = zu_automat_frametime();
    }
    // 8. Fire, or close combat.
    if (c.fire()) {
        if (c.armed) {
            zu_weapon_fire(player_states_currentweapon(m), a->headang[0], m->ang[1], m->ang[2], a->pos[0], a->pos[1],
                           a->pos[2]);
        } else if (!c.direction()) {
            player->state = ZU_PLAYER_FIGHT;
            c.next(kFight);
        }
    }
}

void zu_player_managejumpstart(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    zu_tactor* a = c.a;
    c.next(kJumpStart);
    player->flags |= ZU_PLAYER_JUMPING;
    accelerate(c, false);
    player_states_turn(c);
    const float y = jumpheight(c);
    if (y >= a->colpos[1] || zu_actor_getlastcollision(a)) {
        a->pos[1] = a->colpos[1];
        player->state = ZU_PLAYER_JUMPEND;
    } else {
        a->pos[1] = y;
    }
    // The take-off animation looped: this wins over a landing.
    if (c.events() & kPlayerStatesEventLoop) {
        player->state = ZU_PLAYER_JUMP;
        c.next(kJump);
    }
}

void zu_player_managejump(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    zu_tautomat* m = c.m;
    zu_tactor* a = c.a;
    c.next(kJump);
    player->flags |= ZU_PLAYER_JUMPING;
    accelerate(c, false);
    player_states_turn(c);
    const float y = jumpheight(c);
    if (y >= a->colpos[1]) {
        m->lastjumplevel = m->jumpstart - a->colpos[1];
        a->pos[1] = a->colpos[1];
        player->state = ZU_PLAYER_JUMPEND;
        c.next(kJumpEnd);
        zu_actor_resetanimevent(a);
    } else if (zu_actor_getlastcollision(a)) {
        // A ceiling or a wall in flight: a fall from there.
        const int32_t t = zu_automat_frametime();
        a->pos[1] = y + static_cast<float>(t);
        m->jumpstart = a->pos[1];
        m->jumpspeed = 0.0f;
        m->jumpclock = t;
    } else {
        a->pos[1] = y;
    }
}

void zu_player_managejumpend(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    c.next(kJumpEnd);
    player->flags |= ZU_PLAYER_JUMPING;
    if (c.events() & kPlayerStatesEventLoop) backtostandard(c);
    player_states_turn(c);
    if ((player->flags & ZU_PLAYER_MOVING) || c.jump() || c.fire() || c.crawl()) backtostandard(c);
}

void zu_player_managefight(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    c.next(kFight);
    accelerate(c, true);
    const int32_t family = c.family(true);
    if (c.up()) c.next(family + kUp);
    if (c.down()) c.next(family + kPlayerStatesDown);
    if (c.left()) c.next(family + kLeft);
    if (c.right()) c.next(family + kRight);
    player_states_turn(c);
    if (c.events() & kPlayerStatesEventKey) strike(c);
    if (c.fire()) return;
    if (c.events() & kPlayerStatesEventLoop) backtostandard(c);
    if ((player->flags & ZU_PLAYER_MOVING) || c.jump() || c.crawl()) backtostandard(c);
}

void zu_player_managehit(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    c.next(kHit);
    if (c.events() & kPlayerStatesEventLoop) backtostandard(c);
    if ((player->flags & ZU_PLAYER_MOVING) || c.jump() || c.fire() || c.crawl()) backtostandard(c);
}

void zu_player_managedeath(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    c.next(kDeath);
    if (c.events() & kPlayerStatesEventLoop) {
        player->state = ZU_PLAYER_DEAD;
        c.next(kDead);
        zu_actor_freemessage(c.a, 0);
    }
}

void zu_player_managedead(zu_tplayer* player)
{
    Ctx c{};
    if (!context(player, &c)) return;
    if (c.m->life > 0.0f) {
        player->state = ZU_PLAYER_STANDARD;
        return;
    }
    c.next(kDead);
    zu_actor_freemessage(c.a, 0);
    c.m->life = -1.0f;
}
