// Player states: the direction acceleration and the movement animations of
// the standard, fight and airborne states for the pressed pairs; the turn
// step (turning on the spot, the head angle's wrap and limits, the
// heading's wrap-around); jumps from the ground and while airborne; firing
// armed and unarmed; the strike on the first qualifying actor; the landing
// and loop transitions; death and coming back; the message pump (followpath
// and unknown kinds dropped, a foreign key stopping it, a dead player's
// messages). Each group slot holds its own index, so the next group names
// the slot; the hero faces heading 0, where the local (x, z) turns into the
// world's (-x, -z).
#include "player_fixture.h"
#include "zu_weapon.h"

namespace playerstatestest {
namespace {

// Slots of the automaton's group table.
enum : int32_t {
    kWait = 0, kWaitWeapon = 1, kWalk = 2, kWalkDown = 3, kWalkLeft = 4, kWalkRight = 5, kWalkUpLeft = 6,
    kWalkDownLeft = 7, kWalkUpRight = 8, kWalkDownRight = 9, kJumpStart = 18, kJump = 19, kJumpEnd = 20,
    kRunUpLeftWeapon = 33, kTurnLeft = 37, kTurnRight = 38, kTurnLeftWeapon = 39, kFight = 41, kHit = 43,
    kCrawl = 44, kCrawlWait = 52, kCrawlWeapon = 53, kDeath = 63, kDead = 64,
};

constexpr int32_t U = ZU_PLAYER_KEYUP, D = ZU_PLAYER_KEYDOWN, L = ZU_PLAYER_KEYLEFT, R = ZU_PLAYER_KEYRIGHT,
                  RUN = ZU_PLAYER_KEYRUN, CRAWL = ZU_PLAYER_KEYCRAWL;

class PlayerStates : public PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        // Each speed its own power of two.
        float* speeds[] = {&m->speedwalk,  &m->speedwalkdown,  &m->speedwalkleft,  &m->speedwalkright,
                           &m->speedrun,   &m->speedrundown,   &m->speedrunleft,   &m->speedrunright,
                           &m->speedcrawl, &m->speedcrawldown, &m->speedcrawlleft, &m->speedcrawlright};
        float s = 1.0f;
        for (float* f : speeds) *f = s, s *= 2.0f;
        gun = zu_kosbuilder("gun")
                  .dimint("fired").dimint("ax").dimint("ay").dimint("az")
                  .dimfloat("x").dimfloat("y").dimfloat("z")
                  .label("weapon_fire")
                  .op("pop", {"az"}).op("pop", {"ay"}).op("pop", {"ax"})
                  .op("pop", {"z"}).op("pop", {"y"}).op("pop", {"x"})
                  .op("add", {"fired", "1"}).op("end", {"0"})
                  .load();
        ASSERT_NE(gun, nullptr);
        heroclass = hero->kos;
    }
    void TearDown() override
    {
        if (hero) hero->kos = heroclass;
        if (gun) zu_kos_free(gun);
        PlayerFixture::TearDown();
    }
    // The hero's weapon with the projectile count (not 0: armed).
    zu_tweapon* arm(int32_t projectiles = 5)
    {
        zu_tweapon* w = zu_automat_insertweapon(m, "gun");
        if (!w) return nullptr;
        w->actor = hero;
        w->nbproj = projectiles;
        w->firelabel = zu_kos_getlabeladress(gun, "weapon_fire");
        m->currentweapon = m->nbweapon - 1;
        hero->kos = gun;
        return w;
    }
    void unarm()
    {
        while (m->nbweapon > 0) zu_automat_deleteweapon(m, 0);
        hero->kos = heroclass;
    }
    void keys(const std::vector<int32_t>& pressed)
    {
        std::memset(p->key, 0, sizeof p->key);
        for (int32_t k : pressed) p->key[k] = 1;
    }
    // Stands the hero on the floor, at rest, events cleared.
    void stand()
    {
        hero->pos[1] = kPlayerFloor;
        hero->animevent = 0;
        hero->flag &= ~uint32_t(ZU_ACTOR_HIT);
        m->velocity[0] = m->velocity[1] = 0.0f;
        m->nextgroup = -1;
    }
    // One frame of the level's automaton pass: the automaton's step (which
    // clears its impulses), then the player's.
    void frame()
    {
        zu_automat_manage(m);
        zu_player_manage(p);
    }
    zu_tkos* gun = nullptr;
    zu_tkos* heroclass = nullptr;
};

// The direction acceleration and the animation chosen for the pressed
// words, by state: standard and fight honour crawl, the airborne states use
// the run (or walk) speeds; the standard state animates the first word's
// row with its diagonal, fight the last word pressed.
TEST_F(PlayerStates, PressedPairsByState)
{
    const struct {
        const char* name;
        int32_t state;
        std::vector<int32_t> keys;
        bool armed;
        float x, z;  // local
        int32_t slot;
    } cases[] = {
        {"up", ZU_PLAYER_STANDARD, {U}, false, 0.0f, 1.0f, kWalk},
        {"up and down", ZU_PLAYER_STANDARD, {U, D}, false, 0.0f, 1.0f - 2.0f, kWalk},
        {"left and right", ZU_PLAYER_STANDARD, {L, R}, false, 8.0f - 4.0f, 0.0f, kWalkLeft},
        {"up and left", ZU_PLAYER_STANDARD, {U, L}, false, -4.0f, 1.0f, kWalkUpLeft},
        {"up, left and right", ZU_PLAYER_STANDARD, {U, L, R}, false, 4.0f, 1.0f, kWalkUpLeft},
        {"up and right", ZU_PLAYER_STANDARD, {U, R}, false, 8.0f, 1.0f, kWalkUpRight},
        {"down", ZU_PLAYER_STANDARD, {D}, false, 0.0f, -2.0f, kWalkDown},
        {"down and left", ZU_PLAYER_STANDARD, {D, L}, false, -4.0f, -2.0f, kWalkDownLeft},
        {"down and right", ZU_PLAYER_STANDARD, {D, R}, false, 8.0f, -2.0f, kWalkDownRight},
        {"right", ZU_PLAYER_STANDARD, {R}, false, 8.0f, 0.0f, kWalkRight},
        {"run, up and left, armed", ZU_PLAYER_STANDARD, {RUN, U, L}, true, -64.0f, 16.0f, kRunUpLeftWeapon},
        {"crawl and run", ZU_PLAYER_STANDARD, {CRAWL, RUN, U}, false, 0.0f, 256.0f, kCrawl},
        {"crawl and run, armed", ZU_PLAYER_STANDARD, {CRAWL, RUN, U}, true, 0.0f, 256.0f, kCrawlWeapon},
        {"fight: nothing", ZU_PLAYER_FIGHT, {}, false, 0.0f, 0.0f, kFight},
        {"fight: up and down", ZU_PLAYER_FIGHT, {U, D}, false, 0.0f, -1.0f, kWalkDown},
        {"fight: left and right", ZU_PLAYER_FIGHT, {L, R}, false, 4.0f, 0.0f, kWalkRight},
        {"fight: up and left", ZU_PLAYER_FIGHT, {U, L}, false, -4.0f, 1.0f, kWalkLeft},
        // Crawl ends the fight after its speeds applied.
        {"fight: crawl, run and down, armed", ZU_PLAYER_FIGHT, {CRAWL, RUN, D}, true, 0.0f, -512.0f, kWaitWeapon},
        {"jumpstart: crawl and run", ZU_PLAYER_JUMPSTART, {CRAWL, RUN, U}, false, 0.0f, 16.0f, kJumpStart},
        {"jumpstart: crawl", ZU_PLAYER_JUMPSTART, {CRAWL, U, L}, false, -4.0f, 1.0f, kJumpStart},
        {"jump: crawl and run", ZU_PLAYER_JUMP, {CRAWL, RUN, R}, false, 128.0f, 0.0f, kJump},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand();
        if (c.armed) arm();
        // The airborne states well above the floor.
        if (c.state == ZU_PLAYER_JUMPSTART || c.state == ZU_PLAYER_JUMP) {
            hero->pos[1] = m->jumpstart = kPlayerFloor - 50.0f;
            m->jumpspeed = 0.0f;
            m->jumpclock = 0;
        }
        p->state = c.state;
        p->flags = 0;
        keys(c.keys);
        zu_player_getglobal()->state[c.state](p);
        EXPECT_EQ(m->acceleration[0], -c.x);
        EXPECT_EQ(m->acceleration[1], -c.z);
        EXPECT_EQ(m->nextgroup, c.slot);
        EXPECT_EQ(p->state, !c.keys.empty() && c.keys[0] == CRAWL && c.state == ZU_PLAYER_FIGHT ? ZU_PLAYER_STANDARD : c.state);
        unarm();
    }
}

// Turning: on the spot only at rest and with turny set; the amounts are
// truncated toward zero; the heading wraps around in 32 bits unwrapped to a
// turn; the head angle is brought into 0..8191 before its limits, 4096
// counting with the upper one.
TEST_F(PlayerStates, TheTurnStep)
{
    const struct {
        const char* name;
        float timer, speedrot, velocity;
        int32_t turnx, turny;
        bool crawl, armed;
        int32_t heading, head, low, high;
        int32_t wantheading, wanthead, slot;
    } cases[] = {
        {"turny 0", 20.0f, 10.0f, 0.0f, 0, 0, false, false, 100, 0, 0, 0, 100, 0, kWait},
        {"turny 1, speedrot 0", 20.0f, 0.0f, 0.0f, 0, 1, false, false, 100, 0, 0, 0, 100, 0, kTurnRight},
        {"turny -1, armed", 20.0f, 0.0f, 0.0f, 0, -1, false, true, 100, 0, 0, 0, 100, 0, kTurnLeftWeapon},
        {"turny -1", 20.0f, 0.0f, 0.0f, 0, -1, false, false, 100, 0, 0, 0, 100, 0, kTurnLeft},
        {"turny while crawling", 20.0f, 0.0f, 0.0f, 0, 5, true, false, 100, 0, 0, 0, 100, 0, kCrawl},
        {"turny while moving", 20.0f, 0.0f, 0.5f, 0, 5, false, false, 100, 0, 0, 0, 100, 0, kWait},
        {"truncated", 20.0f, 2.0f, 0.0f, 0, 100, false, false, 0, 0, 0, 0, 15, 0, kTurnRight},
        {"truncated below 0", 20.0f, 2.0f, 0.0f, 0, -100, false, false, 0, 0, 0, 0, -15, 0, kTurnLeft},
        {"below 1: nothing", 20.0f, 2.0f, 0.0f, 0, 3, false, false, 7, 0, 0, 0, 7, 0, kTurnRight},
        {"heading wraps", 20.0f, 2.0f, 0.0f, 0, 100, false, false, INT32_MAX, 0, 0, 0, INT32_MIN + 14, 0,
         kTurnRight},
        {"head through 8191, limits 0", 1.0f, 256.0f, 0.0f, 3, 0, false, false, 0, 8190, 0, 0, 0, 0, kWait},
        {"head through 8191", 1.0f, 256.0f, 0.0f, 3, 0, false, false, 0, 8190, 0, 4096, 0, 1, kWait},
        {"head down through 0", 1.0f, 256.0f, 0.0f, -3, 0, false, false, 0, 2, 0, 0, 0, 8191, kWait},
        {"head to 4096, upper 4000", 1.0f, 256.0f, 0.0f, 6, 0, false, false, 0, 4090, 5000, 4000, 0, 4000, kWait},
        {"head to 4096, upper 4096", 1.0f, 256.0f, 0.0f, 6, 0, false, false, 0, 4090, 5000, 4096, 0, 4096, kWait},
        {"head to 4097, lower 5000", 1.0f, 256.0f, 0.0f, 7, 0, false, false, 0, 4090, 5000, 4096, 0, 5000, kWait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand();
        if (c.armed) arm();
        zu_sys_forcetimer(c.timer);
        m->speedrot = c.speedrot;
        m->velocity[0] = c.velocity;
        m->ang[1] = c.heading;
        hero->headang[0] = c.head;
        p->headlimitlow = c.low;
        p->headlimithigh = c.high;
        p->state = ZU_PLAYER_STANDARD;
        std::memset(p->key, 0, sizeof p->key);
        p->key[ZU_PLAYER_KEYTURNX] = c.turnx;
        p->key[ZU_PLAYER_KEYTURNY] = c.turny;
        p->key[ZU_PLAYER_KEYCRAWL] = c.crawl;
        zu_player_managestandard(p);
        EXPECT_EQ(m->ang[1], c.wantheading);
        EXPECT_EQ(hero->headang[0], c.wanthead);
        EXPECT_EQ(m->nextgroup, c.crawl && c.slot == kWait ? kCrawlWait : c.slot);
        unarm();
    }
}

// The idle animation waits for a turn or a hit to pass its event key or
// loop; crawling sets the crawl head height.
TEST_F(PlayerStates, TheIdleAnimation)
{
    const struct {
        const char* name;
        int32_t current;
        uint32_t events;
        bool crawl;
        int32_t slot;
        float head;
    } cases[] = {
        {"after a walk", kWalk, 0, false, kWait, 180.0f},
        {"crawling", kWalk, 0, true, kCrawlWait, 40.0f},
        {"a turn plays on", kTurnLeft, 0, false, -1, -180.0f},
        {"a hit plays on", kHit, 1, true, -1, -180.0f},
        {"a turn passed its key", kTurnRight, 2, false, kWait, 180.0f},
        {"a hit looped", kHit, 4, false, kWait, 180.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand();
        m->currentgroup = c.current;
        m->headheight = -180.0f;
        hero->animevent = c.events;
        keys(c.crawl ? std::vector<int32_t>{CRAWL} : std::vector<int32_t>{});
        zu_player_managestandard(p);
        EXPECT_EQ(m->nextgroup, c.slot);
        EXPECT_EQ(m->headheight, c.head);
    }
}

// A jump from the ground lifts off 10 above it; pressed while airborne it
// does nothing.
TEST_F(PlayerStates, Jumps)
{
    m->jumpsize = 0.5f;
    m->gravity = 0.01f;
    stand();
    hero->animevent = 4;
    keys({ZU_PLAYER_KEYJUMP});
    zu_player_managestandard(p);
    EXPECT_EQ(p->state, ZU_PLAYER_JUMPSTART);
    EXPECT_EQ(p->flags, uint32_t(ZU_PLAYER_JUMPING));
    EXPECT_EQ(m->nextgroup, kJumpStart);
    EXPECT_EQ(hero->animevent, 0u);
    EXPECT_EQ(hero->pos[1], kPlayerFloor);
    EXPECT_EQ(m->jumpstart, kPlayerFloor - 10.0f);
    EXPECT_EQ(m->jumpspeed, 0.5f);
    EXPECT_EQ(m->jumpclock, 20);

    // The next frames rise from 10 above the ground.
    zu_player_manage(p);
    EXPECT_EQ(p->state, ZU_PLAYER_JUMPSTART);
    EXPECT_EQ(hero->pos[1], (kPlayerFloor - 10.0f) + 20.0f * (0.01f * 20.0f - 0.5f));
    EXPECT_EQ(m->jumpclock, 40);
    // The take-off loops: the jump state, a jump pressed again changes nothing.
    hero->animevent = 4;
    zu_player_manage(p);
    EXPECT_EQ(p->state, ZU_PLAYER_JUMP);
    EXPECT_EQ(m->currentgroup, kJump);
    hero->animevent = 0;
    const float before = hero->pos[1];
    zu_player_manage(p);
    EXPECT_EQ(p->state, ZU_PLAYER_JUMP);
    EXPECT_NE(hero->pos[1], before);

    // Standing too high (in the standard state): no jump.
    stand();
    p->state = ZU_PLAYER_STANDARD;
    p->flags = 0;
    hero->pos[1] = kPlayerFloor - 20.0f;
    zu_player_managestandard(p);
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    EXPECT_EQ(p->flags, 0u);
    EXPECT_EQ(hero->pos[1], kPlayerFloor - 20.0f);
}

// Landings and the loops of the jump states.
TEST_F(PlayerStates, LandingsAndLoops)
{
    const struct {
        const char* name;
        int32_t state;
        float start, speed;
        uint32_t events;
        bool collided;
        int32_t after, slot;
        float y;
    } cases[] = {
        {"jumpstart rising", ZU_PLAYER_JUMPSTART, 0.0f, 0.0f, 0, false, ZU_PLAYER_JUMPSTART, kJumpStart, 0.0f},
        {"jumpstart at the ground", ZU_PLAYER_JUMPSTART, kPlayerFloor, 0.0f, 0, false, ZU_PLAYER_JUMPEND,
         kJumpStart, kPlayerFloor},
        {"jumpstart collided", ZU_PLAYER_JUMPSTART, 0.0f, 0.0f, 0, true, ZU_PLAYER_JUMPEND, kJumpStart,
         kPlayerFloor},
        {"jumpstart looped wins", ZU_PLAYER_JUMPSTART, kPlayerFloor, 0.0f, 4, false, ZU_PLAYER_JUMP, kJump,
         kPlayerFloor},
        {"jump in the air", ZU_PLAYER_JUMP, 0.0f, 0.0f, 0, false, ZU_PLAYER_JUMP, kJump, 0.0f},
        {"jump below the ground lands", ZU_PLAYER_JUMP, kPlayerFloor + 5.0f, 0.0f, 0, false, ZU_PLAYER_JUMPEND,
         kJumpEnd, kPlayerFloor},
        {"jump under a ceiling falls", ZU_PLAYER_JUMP, 0.0f, 0.0f, 0, true, ZU_PLAYER_JUMP, kJump, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand();
        hero->animevent = c.events;
        if (c.collided) hero->flag |= ZU_ACTOR_HIT;
        m->jumpstart = c.start;
        m->jumpspeed = c.speed;
        m->jumpclock = 0;
        p->state = c.state;
        p->flags = 0;
        keys({});
        zu_player_getglobal()->state[c.state](p);
        EXPECT_EQ(p->state, c.after);
        EXPECT_EQ(m->nextgroup, c.slot);
        EXPECT_EQ(hero->pos[1], c.y);
        EXPECT_EQ(p->flags, uint32_t(ZU_PLAYER_JUMPING));
        if (c.after == ZU_PLAYER_JUMPEND && c.state == ZU_PLAYER_JUMP) {
            EXPECT_EQ(m->lastjumplevel, 5.0f);
            EXPECT_EQ(hero->animevent, 0u);
        }
        if (c.collided && c.state == ZU_PLAYER_JUMP) {
            EXPECT_EQ(m->jumpstart, 20.0f);
            EXPECT_EQ(m->jumpspeed, 0.0f);
            EXPECT_EQ(m->jumpclock, 20);
        }
    }
}

// Back to standard: jumpend, fight and hit leave on their loop or on the
// words given; fight stays while fire is held.
TEST_F(PlayerStates, BackToStandard)
{
    const struct {
        const char* name;
        int32_t state;
        std::vector<int32_t> keys;
        uint32_t flags, events;
        bool armed;
        int32_t after, slot;
    } cases[] = {
        {"jumpend plays", ZU_PLAYER_JUMPEND, {}, 0, 0, false, ZU_PLAYER_JUMPEND, kJumpEnd},
        {"jumpend looped", ZU_PLAYER_JUMPEND, {}, 0, 4, false, ZU_PLAYER_STANDARD, kWait},
        {"jumpend moving", ZU_PLAYER_JUMPEND, {}, ZU_PLAYER_MOVING, 0, true, ZU_PLAYER_STANDARD, kWaitWeapon},
        {"jumpend fire", ZU_PLAYER_JUMPEND, {ZU_PLAYER_KEYFIRE}, 0, 0, false, ZU_PLAYER_STANDARD, kWait},
        {"jumpend crawl", ZU_PLAYER_JUMPEND, {CRAWL}, 0, 0, false, ZU_PLAYER_STANDARD, kWait},
        {"jumpend run", ZU_PLAYER_JUMPEND, {RUN}, 0, 0, false, ZU_PLAYER_JUMPEND, kJumpEnd},
        {"fight plays", ZU_PLAYER_FIGHT, {}, 0, 0, false, ZU_PLAYER_FIGHT, kFight},
        {"fight looped", ZU_PLAYER_FIGHT, {}, 0, 4, false, ZU_PLAYER_STANDARD, kWait},
        {"fight held by fire", ZU_PLAYER_FIGHT, {ZU_PLAYER_KEYFIRE, ZU_PLAYER_KEYJUMP}, ZU_PLAYER_MOVING, 4, false,
         ZU_PLAYER_FIGHT, kFight},
        {"fight jump", ZU_PLAYER_FIGHT, {ZU_PLAYER_KEYJUMP}, 0, 0, false, ZU_PLAYER_STANDARD, kWait},
        {"hit plays", ZU_PLAYER_HIT, {RUN}, 0, 0, false, ZU_PLAYER_HIT, kHit},
        {"hit looped", ZU_PLAYER_HIT, {}, 0, 4, false, ZU_PLAYER_STANDARD, kWait},
        {"hit fire", ZU_PLAYER_HIT, {ZU_PLAYER_KEYFIRE}, 0, 0, false, ZU_PLAYER_STANDARD, kWait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand();
        if (c.armed) arm();
        hero->animevent = c.events;
        p->state = c.state;
        p->flags = c.flags;
        keys(c.keys);
        zu_player_getglobal()->state[c.state](p);
        EXPECT_EQ(p->state, c.after);
        EXPECT_EQ(m->nextgroup, c.slot);
        unarm();
    }
}

// Fire: armed, the current weapon shoots from the actor with the head's
// pitch and the automaton's heading and roll, and the state stays; unarmed
// and still, the fight starts; unarmed and moving, nothing.
TEST_F(PlayerStates, FiringArmedAndUnarmed)
{
    stand();
    arm();
    zu_actor_setpos(hero, 5.0f, kPlayerFloor, 7.0f);
    hero->headang[0] = 4100;
    m->ang[1] = 300;
    m->ang[2] = 12;
    p->headlimitlow = 4097;
    keys({ZU_PLAYER_KEYFIRE});
    zu_player_managestandard(p);
    EXPECT_EQ(intof(gun, "fired"), 1);
    EXPECT_EQ(intof(gun, "ax"), 4100);
    EXPECT_EQ(intof(gun, "ay"), 300);
    EXPECT_EQ(intof(gun, "az"), 12);
    EXPECT_EQ(floatof(gun, "x"), 5.0f);
    EXPECT_EQ(floatof(gun, "y"), kPlayerFloor);
    EXPECT_EQ(floatof(gun, "z"), 7.0f);
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    EXPECT_EQ(m->nextgroup, kWaitWeapon);

    // An empty weapon is no weapon.
    m->weapon[0]->nbproj = 0;
    keys({ZU_PLAYER_KEYFIRE, ZU_PLAYER_KEYUP});
    zu_player_managestandard(p);
    EXPECT_EQ(intof(gun, "fired"), 1);
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    EXPECT_EQ(m->nextgroup, kWalk);
    keys({ZU_PLAYER_KEYFIRE});
    zu_player_managestandard(p);
    EXPECT_EQ(intof(gun, "fired"), 1);
    EXPECT_EQ(p->state, ZU_PLAYER_FIGHT);
    EXPECT_EQ(m->nextgroup, kFight);
    unarm();
}

// The strike on an event key: the fight sound, then the first actor of the
// table other than the striker with an automaton, nearer than the fight
// distance and of a family the striker's fights back against; none without
// families.
TEST_F(PlayerStates, TheStrikeChoosesTheFirstQualifyingActor)
{
    zu_tautomat* g1 = automaton(guard1);
    zu_tautomat* g2 = automaton(guard2);
    const struct {
        const char* name;
        int32_t families;
        int32_t family1, family2;
        float distance1, distance2;
        uint32_t events;
        float life1, life2;
        std::set<std::string> sounds;
    } cases[] = {
        {"both qualify: the first", 2, 1, 1, 50.0f, 50.0f, 2, 245.0f, 255.0f, {"fight"}},
        {"the first too far", 2, 1, 1, 250.0f, 50.0f, 2, 255.0f, 245.0f, {"fight"}},
        {"the first at the distance", 2, 1, 1, 200.0f, 50.0f, 2, 255.0f, 245.0f, {"fight"}},
        {"the first a friend", 2, 0, 1, 50.0f, 50.0f, 2, 255.0f, 245.0f, {"fight"}},
        {"no family", 0, 1, 1, 50.0f, 50.0f, 2, 255.0f, 255.0f, {"fight"}},
        {"no event key", 2, 1, 1, 50.0f, 50.0f, 1, 255.0f, 255.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_automat_freefamily();
        for (int32_t i = 0; i < c.families; ++i) zu_automat_insertfamily();
        zu_automat_setfamilyflag(0, 1, ZU_AUTOMAT_FAMILYRETALIATE);
        zu_automat_setfamilyflag(0, 0, ZU_AUTOMAT_FAMILYHOSTILE);
        m->family = 0;
        m->power = 10.0f;
        g1->family = c.family1, g2->family = c.family2;
        g1->life = g2->life = 255.0f;
        g1->state = g2->state = ZU_AUTOMAT_WAIT;
        zu_actor_setpos(hero, 0.0f, kPlayerFloor, 0.0f);
        zu_actor_setpos(guard1, c.distance1, kPlayerFloor, 0.0f);
        zu_actor_setpos(guard2, 0.0f, kPlayerFloor, c.distance2);
        stand();
        hero->animevent = c.events;
        p->state = ZU_PLAYER_FIGHT;
        keys({ZU_PLAYER_KEYFIRE});
        rearm();
        zu_player_managefight(p);
        EXPECT_EQ(g1->life, c.life1);
        EXPECT_EQ(g2->life, c.life2);
        EXPECT_EQ(played(), c.sounds);
        EXPECT_EQ(p->state, ZU_PLAYER_FIGHT);
    }
    zu_automat_freefamily();
}

// Death: the death animation until it loops, then dead with the messages
// of every priority gone; dead until life rises again. A player killed
// while running keeps no acceleration, only its decaying velocity.
TEST_F(PlayerStates, DeathAndComingBack)
{
    m->speedrun = 1.0f;
    keys({ZU_PLAYER_KEYUP, RUN});
    frame();
    const float velocity = m->velocity[1];
    ASSERT_LT(velocity, 0.0f);
    m->life = 0.0f;
    hero->animevent = 0;
    push(ZU_AUTOMAT_MSGWAIT, 5);
    frame();
    EXPECT_EQ(p->state, ZU_PLAYER_DEATH);
    EXPECT_EQ(m->acceleration[1], 0.0f);
    float v = velocity;
    for (int32_t i = 0; i < 20; ++i) v = 99.0f * v / 100.0f;
    EXPECT_EQ(m->velocity[1], v);
    EXPECT_EQ(m->currentgroup, kDeath);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);  // the pump dropped it (priority 5)

    push(ZU_AUTOMAT_MSGWAIT, 0, 99);
    hero->animevent = 4;
    frame();
    EXPECT_EQ(p->state, ZU_PLAYER_DEAD);
    EXPECT_EQ(m->currentgroup, kDead);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
    EXPECT_EQ(m->life, 0.0f);
    frame();
    EXPECT_EQ(m->life, -1.0f);
    EXPECT_EQ(p->state, ZU_PLAYER_DEAD);

    m->life = 20.0f;
    frame();
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
}

// The pump: a followpath message (or a kind without a handler) is removed
// with a console line and the pump goes on; a message under another key at
// the head stops it and the state handler runs; a dead player's messages of
// nonzero priority are dropped, those of priority 0 handled.
TEST_F(PlayerStates, TheMessagePump)
{
    const char* line = "zu_player_managemessage() error: message without handler dropped!";
    push(ZU_AUTOMAT_MSGFOLLOWPATH);
    push(40);
    push(-2);
    zu_actor_writemessageint(push(ZU_AUTOMAT_MSGWAIT), 0, 1000);
    host::debugClear();
    EXPECT_EQ(zu_player_managemessage(p), 1);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 1);
    int32_t dropped = 0;
    for (const std::string& l : host::debugLines()) dropped += l == line;
    EXPECT_EQ(dropped, 3) << ::testing::PrintToString(host::debugLines());
    zu_actor_freemessage(hero, -1);

    // A foreign key at the head: the pump answers 0 and the standard state
    // runs (the up word moves).
    push(ZU_AUTOMAT_MSGWAIT, 0, 99);
    push(ZU_AUTOMAT_MSGWAIT);
    keys({ZU_PLAYER_KEYUP});
    m->speedwalk = 4.0f;
    EXPECT_EQ(zu_player_managemessage(p), 0);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 2);
    zu_player_manage(p);
    EXPECT_EQ(m->acceleration[1], -4.0f);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 2);
    zu_actor_freemessage(hero, -1);

    // Dead: priority 3 dropped unhandled, priority 0 handled.
    m->life = -1.0f;
    killlife(5.0f, 1, 3);
    killlife(2.0f, 0, 0);
    rearm();
    EXPECT_EQ(zu_player_managemessage(p), 0);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
    EXPECT_EQ(m->life, -1.0f);
    EXPECT_EQ(played(), std::set<std::string>{"dead"});  // once, by the priority-0 message
    EXPECT_EQ(zu_player_getglobal()->current, nullptr);
}

}  // namespace
}  // namespace playerstatestest
