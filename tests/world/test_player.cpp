// Player controllers: the record, the shared table and the release; the
// frame step on a forced timer (the flags from the input words, the ground
// contact and the fall, the per-millisecond inertia with its rest and its
// time bound, a disabled player frozen, the step without an actor or an
// automaton); the killlife and disable messages; the head pitch limits.
#include "player_fixture.h"

namespace playertest {
namespace {

// The per-millisecond recurrence, plainly.
struct Plain {
    float velocity, distance;
};
Plain plainloop(float velocity, float acceleration, int32_t t)
{
    const float a = 0.01f * acceleration;
    float d = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        velocity = 99.0f * velocity / 100.0f + a;
        d += velocity;
    }
    if (velocity > -0.001f && velocity < 0.001f) velocity = 0.0f;
    return {velocity, d};
}

int32_t g_released = 0;
void* g_owner = nullptr;
void release(void* owner)
{
    ++g_released;
    g_owner = owner;
}

class Player : public PlayerFixture {};

TEST_F(Player, TheRecordTheTableAndTheRelease)
{
    zu_player_reset();
    zu_tglobalplayer* g = zu_player_getglobal();
    EXPECT_EQ(g->state[0], nullptr);
    zu_tplayer* q = zu_player_new();
    ASSERT_NE(q, nullptr);
    const zu_tplayer zero{};
    EXPECT_EQ(std::memcmp(q, &zero, sizeof zero), 0);
    const zu_tplayerstatehandler states[] = {
        zu_player_managestandard, zu_player_managejumpstart, zu_player_managejump, zu_player_managejumpend,
        zu_player_managefight,    zu_player_managehit,       zu_player_managedeath, zu_player_managedead,
    };
    for (int32_t i = 0; i < ZU_PLAYER_NBSTATE; ++i) EXPECT_EQ(g->state[i], states[i]) << i;
    const zu_tplayermessagehandler messages[] = {
        zu_player_managemessagedisable,      zu_automat_managemessagesleep,
        zu_automat_managemessagewait,        zu_automat_managemessageanim,
        zu_player_managemessagekilllife,     zu_automat_managemessagesettarget,
        zu_automat_managemessagemovetoactor, zu_automat_managemessagemovetopos,
        nullptr,                             zu_automat_managemessageturntoang,
        zu_automat_managemessageturntoactor, zu_automat_managemessagefire,
    };
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(g->message[i], messages[i]) << i;
    EXPECT_EQ(g->current, nullptr);

    // Releases: the callback once with its owner, at the release below 0.
    g_released = 0;
    q->parentclass = &g_released;
    q->parentclasscb = release;
    q->ref = 1;
    zu_player_free(q);
    EXPECT_EQ(g_released, 0);
    zu_player_free(q);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_owner, &g_released);
    zu_player_free(nullptr);

    // An actor without an automaton is not taken.
    zu_tplayer* r = zu_player_new();
    zu_player_setactor(r, guard1);
    EXPECT_EQ(r->actor, nullptr);
    EXPECT_EQ(zu_player_getflag(r), 0u);
    EXPECT_EQ(zu_player_getflag(nullptr), 0u);
    zu_player_free(r);

    zu_player_reset();
    EXPECT_EQ(g->state[0], nullptr);
    EXPECT_EQ(g->message[0], nullptr);
}

// The flags come from the input words at each step: up and down together,
// left and right together still move.
TEST_F(Player, TheFlagsFollowTheInputWords)
{
    const struct {
        const char* name;
        std::vector<int32_t> keys;
        uint32_t flags;
    } cases[] = {
        {"nothing", {}, 0},
        {"up and down", {ZU_PLAYER_KEYUP, ZU_PLAYER_KEYDOWN}, ZU_PLAYER_MOVING},
        {"left and right", {ZU_PLAYER_KEYLEFT, ZU_PLAYER_KEYRIGHT}, ZU_PLAYER_MOVING},
        {"down", {ZU_PLAYER_KEYDOWN}, ZU_PLAYER_MOVING},
        {"run alone", {ZU_PLAYER_KEYRUN}, ZU_PLAYER_RUNNING},
        {"crawl alone", {ZU_PLAYER_KEYCRAWL}, ZU_PLAYER_CRAWLING},
        {"right, run and crawl", {ZU_PLAYER_KEYRIGHT, ZU_PLAYER_KEYRUN, ZU_PLAYER_KEYCRAWL},
         ZU_PLAYER_MOVING | ZU_PLAYER_RUNNING | ZU_PLAYER_CRAWLING},
        {"turns", {ZU_PLAYER_KEYTURNX, ZU_PLAYER_KEYTURNY}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p->flags = ZU_PLAYER_JUMPING | ZU_PLAYER_RUNNING;
        p->state = ZU_PLAYER_STANDARD;
        std::memset(p->key, 0, sizeof p->key);
        for (int32_t k : c.keys) p->key[k] = -7;  // any nonzero value counts
        zu_player_manage(p);
        EXPECT_EQ(p->flags, c.flags);
        EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    }
}

// The inertia: the per-millisecond recurrence exactly, velocities inside
// (-0.001, 0.001) at rest, t taken within 0 to 2,000 (a timer forced to 0
// is not forced: the frame time 0 comes from a negative one).
TEST_F(Player, InertiaOnAForcedTimer)
{
    m->speedwalkright = 2.0f;  // right: local x 2, world -2 at heading 0
    const struct {
        const char* name;
        float timer;
        int32_t t;  // the milliseconds integrated
        float velocity;
        bool right;
    } cases[] = {
        {"t 0, inside the rest", -1.0f, 0, 0.0005f, false},
        {"t 0, outside the rest", -1.0f, 0, 0.5f, false},
        {"t 0, just outside", -1.0f, 0, -0.001f, false},
        {"t below 0 as 0", -30.0f, 0, 0.5f, false},
        {"t 1", 1.0f, 1, 1.0f, false},
        {"t 20, accelerating", 20.0f, 20, 0.0f, true},
        {"t 20, braking against the velocity", 20.0f, 20, 0.3f, true},
        {"t 2000", 2000.0f, 2000, 0.01f, false},
        {"t 5000 as 2000", 5000.0f, 2000, 0.01f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_actor_setpos(hero, 0.0f, kPlayerFloor, 0.0f);
        zu_actor_resetpos(hero);
        zu_actor_testcol2d(hero, hero->colid, m->colposition, m->colcylinder, m->colsphere);
        m->velocity[0] = c.velocity;
        m->velocity[1] = 0.0f;
        keys(c.right ? std::initializer_list<int32_t>{ZU_PLAYER_KEYRIGHT} : std::initializer_list<int32_t>{});
        zu_sys_forcetimer(c.timer);
        const float x = hero->pos[0];
        zu_player_manage(p);
        const Plain want = plainloop(c.velocity, c.right ? -2.0f : 0.0f, c.t);
        EXPECT_EQ(m->velocity[0], want.velocity);
        EXPECT_EQ(m->velocity[1], 0.0f);
        EXPECT_EQ(hero->pos[0], x + want.distance);
        EXPECT_EQ(hero->pos[1], kPlayerFloor);
    }
    // t = 1 from velocity 1.0 moves by 0.99 and leaves 0.99.
    EXPECT_EQ(plainloop(1.0f, 0.0f, 1).velocity, 0.99f);
    EXPECT_EQ(plainloop(1.0f, 0.0f, 1).distance, 0.99f);
}

// The ground contact: standing within the step-down tolerance snaps to the
// ground; higher starts a fall in the jump state, which alone moves the
// actor vertically from then on.
TEST_F(Player, TheGroundContactAndTheFall)
{
    const struct {
        const char* name;
        float above;  // over the floor
        int32_t state;
        float y;
    } cases[] = {
        {"on the floor", 0.0f, ZU_PLAYER_STANDARD, kPlayerFloor},
        {"within the tolerance", 16.0f, ZU_PLAYER_STANDARD, kPlayerFloor},
        {"below the floor", -3.0f, ZU_PLAYER_STANDARD, kPlayerFloor},
        {"just above it", 16.5f, ZU_PLAYER_JUMP, kPlayerFloor - 16.5f},
    };
    m->gravity = 0.001f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p->state = ZU_PLAYER_STANDARD;
        hero->pos[1] = kPlayerFloor - c.above;
        zu_player_manage(p);
        EXPECT_EQ(p->state, c.state);
        EXPECT_EQ(hero->pos[1], c.y);
        if (c.state == ZU_PLAYER_JUMP) {
            EXPECT_EQ(m->jumpstart, c.y);
            EXPECT_EQ(m->jumpspeed, 0.0f);
            EXPECT_EQ(m->jumpclock, 20);  // advanced by the jump state
            EXPECT_NE(p->flags & ZU_PLAYER_JUMPING, 0u);
        }
    }
    // Falling: the jump state's height, never the snap, until it lands.
    const float start = m->jumpstart;
    zu_player_manage(p);
    EXPECT_EQ(p->state, ZU_PLAYER_JUMP);
    EXPECT_EQ(hero->pos[1], start + 20.0f * (0.001f * 20.0f - 0.0f));
    int32_t frames = 0;
    while (p->state == ZU_PLAYER_JUMP && frames < 100) {
        zu_player_manage(p);
        ++frames;
    }
    EXPECT_EQ(p->state, ZU_PLAYER_JUMPEND);
    EXPECT_EQ(hero->pos[1], kPlayerFloor);
    EXPECT_EQ(m->lastjumplevel, start - kPlayerFloor);
}

TEST_F(Player, ADisabledPlayerIsFrozen)
{
    p->flags = ZU_PLAYER_DISABLED | ZU_PLAYER_MOVING | ZU_PLAYER_JUMPING;
    p->state = ZU_PLAYER_FIGHT;
    keys({ZU_PLAYER_KEYRUN, ZU_PLAYER_KEYTURNY});
    m->velocity[0] = 1.0f;
    hero->pos[1] = kPlayerFloor - 40.0f;
    const float x = hero->pos[0];
    push(ZU_AUTOMAT_MSGSLEEP);
    for (int32_t i = 0; i < 3; ++i) zu_player_manage(p);
    EXPECT_EQ(p->flags, uint32_t(ZU_PLAYER_DISABLED | ZU_PLAYER_MOVING | ZU_PLAYER_JUMPING));
    EXPECT_EQ(p->state, ZU_PLAYER_FIGHT);
    EXPECT_EQ(m->velocity[0], 1.0f);
    EXPECT_EQ(hero->pos[0], x);
    EXPECT_EQ(hero->pos[1], kPlayerFloor - 40.0f);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 1);
}

// Without an actor, an automaton on it, or with an automaton that drives
// another actor, the step and the handlers do nothing.
TEST_F(Player, NoActorOrNoAutomatonDoesNothing)
{
    keys({ZU_PLAYER_KEYUP});
    p->actor = nullptr;
    zu_player_manage(p);
    EXPECT_EQ(p->flags, 0u);
    EXPECT_EQ(zu_player_managemessage(p), 0);
    for (zu_tplayerstatehandler h : zu_player_getglobal()->state) h(p);
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);

    p->actor = guard1;  // no automaton
    zu_player_manage(p);
    EXPECT_EQ(p->flags, 0u);

    zu_tautomat* other = automaton(guard1);
    other->actor = guard2;  // drives another actor
    zu_player_manage(p);
    EXPECT_EQ(p->flags, 0u);
    other->actor = guard1;
    zu_player_manage(p);
    EXPECT_EQ(p->flags, uint32_t(ZU_PLAYER_MOVING));
    zu_player_manage(nullptr);
}

// A state outside 0-7 runs no handler; the actor still moves.
TEST_F(Player, AStateOutsideTheTableRunsNoHandler)
{
    keys({ZU_PLAYER_KEYFIRE});
    m->velocity[0] = 0.1f;
    for (int32_t state : {8, -1, 1000}) {
        p->state = state;
        const float x = hero->pos[0];
        zu_player_manage(p);
        EXPECT_EQ(p->state, state);
        EXPECT_LT(hero->pos[0], x + 20.0f);
        EXPECT_GT(hero->pos[0], x);
    }
}

// Killlife: the damage, -1.0 at 0 or below with only the dead sound, a hit
// puts the player in its hit state (not out of fight) with the hit sound.
TEST_F(Player, KilllifeMessages)
{
    const struct {
        const char* name;
        int32_t state;
        float damage;
        int32_t hit;
        float life;
        int32_t after;
        std::set<std::string> sounds;
    } cases[] = {
        {"to exactly 0", ZU_PLAYER_STANDARD, 10.0f, 1, -1.0f, ZU_PLAYER_STANDARD, {"dead"}},
        {"below 0", ZU_PLAYER_HIT, 30.0f, 0, -1.0f, ZU_PLAYER_HIT, {"dead"}},
        {"a hit", ZU_PLAYER_STANDARD, 4.0f, 1, 6.0f, ZU_PLAYER_HIT, {"hit"}},
        {"a hit during fight", ZU_PLAYER_FIGHT, 4.0f, 2, 6.0f, ZU_PLAYER_FIGHT, {"hit"}},
        {"no hit", ZU_PLAYER_STANDARD, 4.0f, 0, 6.0f, ZU_PLAYER_STANDARD, {}},
        {"a healing", ZU_PLAYER_JUMPEND, -5.0f, 0, 15.0f, ZU_PLAYER_JUMPEND, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->life = 10.0f;
        p->state = c.state;
        killlife(c.damage, c.hit, 3);
        rearm();
        // The message alone, outside a frame: the hit's group comes with the
        // state.
        EXPECT_EQ(zu_player_managemessage(p), 0);
        EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
        EXPECT_EQ(m->life, c.life);
        EXPECT_EQ(p->state, c.after);
        if (c.after == ZU_PLAYER_HIT && c.state != ZU_PLAYER_HIT) {
            EXPECT_EQ(m->nextgroup, 43);
        }
        EXPECT_EQ(played(), c.sounds);
    }
    // Dead: the next step forces the death state.
    m->life = 1.0f;
    p->state = ZU_PLAYER_STANDARD;
    killlife(1.0f, 1);
    zu_player_manage(p);
    EXPECT_EQ(m->life, -1.0f);
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    zu_player_manage(p);
    EXPECT_EQ(p->state, ZU_PLAYER_DEATH);
}

// The disable message disables the player and its automaton and is
// removed; the standard state then stops after its idle animation.
TEST_F(Player, TheDisableMessage)
{
    keys({ZU_PLAYER_KEYUP, ZU_PLAYER_KEYFIRE});
    m->speedwalk = 1.0f;
    push(ZU_AUTOMAT_MSGDISABLE);
    zu_player_manage(p);
    EXPECT_NE(p->flags & ZU_PLAYER_DISABLED, 0u);
    EXPECT_EQ(m->flags & ZU_AUTOMAT_ENABLED, 0u);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
    EXPECT_EQ(m->acceleration[1], 0.0f);  // no direction acceleration
    EXPECT_EQ(m->currentgroup, 0);        // idle
    EXPECT_EQ(p->state, ZU_PLAYER_STANDARD);
    EXPECT_EQ(zu_player_getglobal()->current, nullptr);
    // Called outside a pump, the handler leaves every player alone.
    p->flags = 0;
    zu_tactormessage* message = push(ZU_AUTOMAT_MSGDISABLE);
    EXPECT_EQ(zu_player_managemessagedisable(m, message), 0);
    EXPECT_EQ(p->flags, 0u);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
}

// With both limits 0 (after creation) a head angle from 1 to 4096 is held
// at 0 and one from 4097 to 8191 passes; with limits the two ranges clamp
// to their own limit.
TEST_F(Player, HeadPitchLimits)
{
    const struct {
        int32_t low, high, head, want;
    } cases[] = {
        {0, 0, 0, 0},       {0, 0, 1, 0},          {0, 0, 2048, 0},       {0, 0, 4096, 0},
        {0, 0, 4097, 4097}, {0, 0, 8191, 8191},    {0, 0, 8192, 0},       {0, 0, -1, 8191},
        {7000, 1000, 500, 500}, {7000, 1000, 1001, 1000}, {7000, 1000, 4096, 1000},
        {7000, 1000, 4097, 7000}, {7000, 1000, 6999, 7000}, {7000, 1000, 7000, 7000},
        {7000, 1000, 7001, 7001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high) + " " + std::to_string(c.head));
        p->headlimitlow = c.low;
        p->headlimithigh = c.high;
        p->state = ZU_PLAYER_STANDARD;
        hero->headang[0] = c.head;
        zu_player_manage(p);
        EXPECT_EQ(hero->headang[0], c.want);
    }
}

}  // namespace
}  // namespace playertest
