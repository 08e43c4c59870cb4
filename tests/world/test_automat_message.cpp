// The automaton's messages: the pump (the module's key, foreign messages
// holding the automaton, unknown kinds dropped, a dead automaton handling
// only priority 0), the simple messages (disable, sleep, wait, anim,
// killlife, settarget, turntoang, turntoactor, fire), the moves (arrival,
// time-out, the hold under the ground, the detour through a graph and the
// turn on it) and followpath, each frame run by the pump on a forced timer.
#include <cmath>
#include <string>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_driver.h"
#include "zu_lowmem.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"

namespace automatmessagetest {
namespace {

constexpr int32_t kKey = 7;        // the module's message key
constexpr int32_t kForeign = 99;   // another receiver's key
constexpr int32_t kUnset = -7;     // a next group no handler asks for
// Slot i of the group table holds group 100 + i.
constexpr int32_t group(int32_t slot) { return 100 + slot; }

int32_t linesof(const std::string& text)
{
    int32_t n = 0;
    for (const std::string& line : host::debugLines())
        if (line == text) ++n;
    return n;
}

class AutomatMessage : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(8 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_base_new();
        zu_testlevel_addmodel(level, "walker");
        zu_testlevel_addactor(level, "guard");
        zu_testlevel_addactor(level, "hero");
        zu_base_install(level);
        a = zu_base_getindexedactor(level, 0);
        b = zu_base_getindexedactor(level, 1);
        zu_actor_setpos(b, 100.0f, 0.0f, 0.0f);
        zu_actor_resetpos(b);
        zu_automat_getglobal()->messageid = kKey;
        zu_sys_initrandom(57);
        m = bind(a);
        other = bind(b);
        zu_sys_forcetimer(16.0f);
    }
    void TearDown() override
    {
        zu_sys_forcetimer(0.0f);
        if (main_tbase) zu_base_uninstall(main_tbase);
        zu_base_free(level);
        zu_pathfind_free(graph);
        zu_path_free(path);
        ZuTest::TearDown();
    }
    static zu_tautomat* bind(zu_tactor* actor)
    {
        zu_tautomat* automat = zu_automat_new();
        zu_automat_setptractor(automat, actor);
        for (int32_t i = 0; i < ZU_AUTOMAT_NBGROUP; ++i) automat->groupanim[i] = group(i);
        automat->flags |= ZU_AUTOMAT_ENABLED;
        automat->life = 255.0f;
        automat->nextgroup = kUnset;
        return automat;
    }
    zu_tactormessage* push(int32_t id, int32_t priority = 0, int32_t key = kKey)
    {
        zu_tactormessage* message = zu_actor_pushmessage(a, id, priority, key);
        EXPECT_NE(message, nullptr);
        for (int32_t i = 0; i < ZU_ACTOR_MESSAGESLOTS; ++i) zu_actor_writemessageint(message, i, 0);
        return message;
    }
    // One frame of the pump.
    int32_t frame()
    {
        m->nextgroup = kUnset;
        return zu_automat_managemessage(m);
    }
    int32_t queued() const { return zu_actor_getnbmessage(a); }
    static int32_t readi(zu_tactormessage* message, int32_t slot) { return zu_actor_readmessageint(message, slot); }
    static void seti(zu_tactormessage* message, int32_t slot, int32_t value)
    {
        zu_actor_writemessageint(message, slot, value);
    }
    static void setf(zu_tactormessage* message, int32_t slot, float value)
    {
        zu_actor_writemessagefloat(message, slot, value);
    }
    static void setp(zu_tactormessage* message, int32_t slot, void* value)
    {
        zu_actor_writemessagevoid(message, slot, value);
    }
    // Two nodes on the x axis, 980 apart, with their ways built.
    zu_tpathfind* twonodes()
    {
        graph = zu_pathfind_new();
        const float x[2] = {10.0f, 990.0f};
        for (int32_t n = 0; n < 2; ++n) {
            zu_pathfind_insertnode(graph);
            zu_pathfind_setnodepos(graph, n, x[n], 0.0f, 0.0f);
            zu_pathfind_setnoderadius(graph, n, 5.0f);
        }
        zu_pathfind_linknode(graph, 0, 1, 5.0f);
        zu_pathfind_linknode(graph, 1, 0, 5.0f);
        zu_pathfind_buildway(graph);
        return graph;
    }
    // Places the actor on a segment moved this frame.
    void sweep(float x0, float z0, float x1, float z1)
    {
        a->prevpos[0] = x0, a->prevpos[2] = z0;
        a->pos[0] = x1, a->pos[2] = z1;
        a->prevpos[1] = a->pos[1] = 0.0f;
    }

    zu_tbase* level = nullptr;
    zu_tactor* a = nullptr;
    zu_tactor* b = nullptr;
    zu_tautomat* m = nullptr;
    zu_tautomat* other = nullptr;
    zu_tpathfind* graph = nullptr;
    zu_tpath* path = nullptr;
};

// ---- the pump ----

TEST_F(AutomatMessage, AForeignMessageAtTheHeadHoldsTheAutomaton)
{
    zu_tactormessage* foreign = push(ZU_AUTOMAT_MSGWAIT, 0, kForeign);
    zu_tactormessage* wait = push(ZU_AUTOMAT_MSGWAIT);
    seti(wait, 0, 100);
    m->state = ZU_AUTOMAT_WALK;
    EXPECT_EQ(frame(), 1);  // held: no handler runs, the state handler is skipped
    EXPECT_EQ(readi(wait, 1), 0);
    EXPECT_EQ(readi(foreign, 1), 0);
    EXPECT_EQ(m->nextgroup, kUnset);
    EXPECT_EQ(queued(), 2);

    ASSERT_EQ(zu_actor_popmessage(a, kForeign), 0);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(wait, 1), 16);

    // A foreign message behind a finished one hands the frame back to the
    // state handler.
    zu_actor_freemessage(a, -1);
    zu_tactormessage* target = push(ZU_AUTOMAT_MSGSETTARGET);
    setp(target, 0, other);
    push(ZU_AUTOMAT_MSGWAIT, 0, kForeign);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m->target, other);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
    EXPECT_EQ(queued(), 1);

    zu_actor_freemessage(a, -1);
    EXPECT_EQ(frame(), 0);  // an empty queue
}

TEST_F(AutomatMessage, AnUnknownKindIsDroppedWithAConsoleLine)
{
    const std::string line = "zu_automat_managemessage() error: unknown message dropped!";
    push(ZU_AUTOMAT_NBMESSAGE);
    push(-1);
    push(0x7fff);
    zu_tactormessage* wait = push(ZU_AUTOMAT_MSGWAIT);
    seti(wait, 0, 100);
    EXPECT_EQ(frame(), 1);  // the three dropped, the wait handled
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(readi(wait, 1), 16);
    EXPECT_EQ(linesof(line), 3);
}

// A killlife message that kills: later messages of priority 0 are still
// handled in the same frame, the others removed unhandled.
TEST_F(AutomatMessage, AKillingMessageLeavesOnlyPriorityZero)
{
    m->life = 5.0f;
    zu_tactormessage* kill = push(ZU_AUTOMAT_MSGKILLLIFE, 0);
    setp(kill, 0, nullptr);
    setf(kill, 1, 10.0f);
    seti(kill, 2, 1);
    seti(push(ZU_AUTOMAT_MSGWAIT, 2), 0, 100);
    setp(push(ZU_AUTOMAT_MSGSETTARGET, 1), 0, other);
    zu_tactormessage* last = push(ZU_AUTOMAT_MSGWAIT, 0);
    seti(last, 0, 100);

    EXPECT_EQ(frame(), 1);
    EXPECT_FLOAT_EQ(m->life, -1.0f);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEATH);
    EXPECT_EQ(m->target, nullptr);  // the settarget was not handled
    EXPECT_EQ(queued(), 1);
    int32_t id = -1, priority = -1, key = -1;
    EXPECT_EQ(zu_actor_getnextmessage(a, &id, &priority, &key), last);
    EXPECT_EQ(readi(last, 1), 16);
}

// ---- simple messages ----

TEST_F(AutomatMessage, SleepWakesSleepsAndToggles)
{
    const struct {
        const char* name;
        int32_t mode, state;
        float life;
        int32_t after;
        bool keepstarget;
    } cases[] = {
        {"wake a sleeper", 0, ZU_AUTOMAT_SLEEP, 255.0f, ZU_AUTOMAT_WAIT, true},
        {"wake the awake", 0, ZU_AUTOMAT_RUN, 255.0f, ZU_AUTOMAT_RUN, true},
        {"sleep the awake", 1, ZU_AUTOMAT_RUN, 255.0f, ZU_AUTOMAT_SLEEP, false},
        {"sleep a sleeper", 1, ZU_AUTOMAT_SLEEP, 255.0f, ZU_AUTOMAT_SLEEP, true},
        {"toggle a sleeper", 2, ZU_AUTOMAT_SLEEP, 255.0f, ZU_AUTOMAT_WAIT, true},
        {"toggle the awake", 2, ZU_AUTOMAT_WAIT, 255.0f, ZU_AUTOMAT_SLEEP, false},
        {"toggle the dead", 2, ZU_AUTOMAT_DEAD, 0.0f, ZU_AUTOMAT_DEAD, true},
        {"wake the dead", 0, ZU_AUTOMAT_SLEEP, -1.0f, ZU_AUTOMAT_SLEEP, true},
        {"another mode", 3, ZU_AUTOMAT_WAIT, 255.0f, ZU_AUTOMAT_WAIT, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->state = c.state;
        m->life = c.life;
        m->target = other;
        seti(push(ZU_AUTOMAT_MSGSLEEP), 0, c.mode);
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(m->state, c.after);
        EXPECT_EQ(m->target, c.keepstarget ? other : nullptr);
        EXPECT_EQ(queued(), 0);
    }
}

TEST_F(AutomatMessage, DisableSettargetAndKilllifeFinishAtOnce)
{
    push(ZU_AUTOMAT_MSGDISABLE);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m->flags & ZU_AUTOMAT_ENABLED, 0u);
    EXPECT_EQ(queued(), 0);

    setp(push(ZU_AUTOMAT_MSGSETTARGET), 0, other);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m->target, other);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);

    // Damage with the hit flag from an attacker of no family.
    m->life = 100.0f;
    zu_tactormessage* kill = push(ZU_AUTOMAT_MSGKILLLIFE);
    setp(kill, 0, other);
    setf(kill, 1, 10.0f);
    seti(kill, 2, 1);
    EXPECT_EQ(frame(), 0);
    EXPECT_FLOAT_EQ(m->life, 90.0f);
    EXPECT_EQ(m->state, ZU_AUTOMAT_HIT);
    EXPECT_EQ(queued(), 0);
}

// Frames of 16 ms (or the time given) until the message finishes: the frame
// count, or -1 when it still holds after the limit.
TEST_F(AutomatMessage, WaitCountsItsDurationAbove)
{
    const struct {
        int32_t duration;
        float t;
        int32_t frames;
    } cases[] = {
        {0, 16.0f, 1},    // ends in the first frame
        {0, -1.0f, -1},   // with t = 0 (a forced -1 ms is taken as 0) it keeps control
        {32, 16.0f, 3},   // 16, 32 (not above), 48
        {40, 16.0f, 3},
        {-5, -1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        zu_sys_forcetimer(c.t);
        m->state = ZU_AUTOMAT_WALK;
        zu_tactormessage* wait = push(ZU_AUTOMAT_MSGWAIT);
        seti(wait, 0, c.duration);
        int32_t frames = -1;
        for (int32_t f = 1; f <= 8 && frames < 0; ++f) {
            if (frame() == 0) {
                frames = f;
            } else {
                EXPECT_EQ(m->nextgroup, group(0)) << "the idle group";
            }
        }
        EXPECT_EQ(frames, c.frames);
        if (frames > 0) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
            EXPECT_EQ(queued(), 0);
        }
        zu_actor_freemessage(a, -1);
    }
}

TEST_F(AutomatMessage, AnimEndsOnLoopsOrOnTime)
{
    const struct {
        const char* name;
        int32_t repeat, duration;
        uint32_t event;  // the actor's animation event every frame
        int32_t frames;  // the frame that finishes, -1 none within 8
    } cases[] = {
        {"repeat 0, no loop", 0, 0, 0, -1},
        {"repeat 0, event key only", 0, 0, 2, -1},
        {"repeat 0, looped", 0, 0, 4, 1},
        {"repeat 2, looped", 2, 0, 4, 3},
        {"by time 40 ms", -1, 40, 0, 4},  // counter 0, 16, 32, 48
        {"by time, forever", -1, 0, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->state = ZU_AUTOMAT_RUN;
        zu_tactormessage* anim = push(ZU_AUTOMAT_MSGANIM);
        seti(anim, 0, 3);
        seti(anim, 1, c.repeat);
        seti(anim, 2, c.duration);
        int32_t frames = -1;
        for (int32_t f = 1; f <= 8 && frames < 0; ++f) {
            a->animevent = c.event;
            if (frame() == 0) {
                frames = f;
            } else {
                EXPECT_EQ(m->nextgroup, 3) << "the model's own group";
                EXPECT_EQ(a->animevent, c.event);
            }
        }
        EXPECT_EQ(frames, c.frames);
        if (frames > 0) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
            EXPECT_EQ(m->nextgroup, group(0));
            EXPECT_EQ(a->animevent, 0u);
            EXPECT_EQ(queued(), 0);
        }
        zu_actor_freemessage(a, -1);
    }
}

TEST_F(AutomatMessage, TurnToAngleTurnsThenFinishes)
{
    zu_tactormessage* turn = push(ZU_AUTOMAT_MSGTURNTOANG);
    seti(turn, 0, 0);
    seti(turn, 1, 20);
    seti(turn, 2, 0);
    setf(turn, 3, 0.5f);  // 8 units a frame of 16 ms
    m->ang[0] = m->ang[1] = m->ang[2] = 0;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(m->ang[1], 8);
    EXPECT_EQ(m->nextgroup, group(2)) << "the walk group";
    EXPECT_EQ(frame(), 0);  // 16, within a step of 20: there
    EXPECT_EQ(m->ang[1], 20);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
}

TEST_F(AutomatMessage, TurnToActorTurnsFacesAndTimesOut)
{
    int32_t pitch = 0, pitchdelta = 0, heading = 0, headingdelta = 0;
    zu_actor_getactorangdelta(a, b, &pitch, &pitchdelta, &heading, &headingdelta);
    ASSERT_NE(heading, 0);
    m->ang[0] = m->ang[1] = m->ang[2] = 0;
    m->wantedang[0] = m->wantedang[1] = m->wantedang[2] = 0;

    // Slowly: still turning, in the message's group.
    zu_tactormessage* slow = push(ZU_AUTOMAT_MSGTURNTOACTOR);
    setp(slow, 0, b);
    setf(slow, 1, 0.0625f);
    seti(slow, 2, 5);
    seti(slow, 3, -1);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(m->wantedang[1], heading);
    EXPECT_EQ(readi(slow, 5), 0);
    EXPECT_EQ(m->nextgroup, 5);
    zu_actor_freemessage(a, -1);

    // At once: facing from the first frame, then the time-out of 32 ms
    // finishes above it.
    m->ang[1] = 0;
    zu_tactormessage* fast = push(ZU_AUTOMAT_MSGTURNTOACTOR);
    setp(fast, 0, b);
    setf(fast, 1, 1000.0f);
    seti(fast, 2, -1);
    seti(fast, 3, 32);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(fast, 5), 1);
    EXPECT_EQ(m->ang[1], heading);
    EXPECT_EQ(m->nextgroup, kUnset);
    m->ang[1] = 0;  // faced again at once every frame
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(m->ang[1], heading);
    EXPECT_EQ(readi(fast, 4), 16);
    EXPECT_EQ(m->nextgroup, group(0)) << "the idle group";
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(fast, 4), 32);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);

    // Without its actor: dropped with a console line, the state left alone.
    m->state = ZU_AUTOMAT_RUN;
    setp(push(ZU_AUTOMAT_MSGTURNTOACTOR), 0, nullptr);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
    EXPECT_EQ(linesof("zu_automat_managemessageturntoactor() error: no actor, message dropped!"), 1);
}

TEST_F(AutomatMessage, FireWithoutATargetOnlyCountsDown)
{
    const struct {
        const char* name;
        int32_t groupslot;
        uint32_t flags;
        int32_t group;
    } cases[] = {
        {"automatic", -1, 0, group(41)},
        {"automatic, crawling", -1, ZU_AUTOMAT_CRAWL, group(52)},
        {"the model's group", 9, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->flags = ZU_AUTOMAT_ENABLED | c.flags;
        m->target = nullptr;
        m->ang[1] = 77;
        m->targetheading = 1234;
        zu_tactormessage* fire = push(ZU_AUTOMAT_MSGFIRE);
        seti(fire, 0, c.groupslot);
        seti(fire, 1, 40);
        a->animevent = 2;
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(m->nextgroup, c.group);
        EXPECT_EQ(readi(fire, 2), 16);
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(frame(), 0);  // 48 > 40
        EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
        EXPECT_EQ(m->ang[1], 77);
        EXPECT_FLOAT_EQ(other->life, 255.0f);
    }
}

// Unarmed with a target within the fight distance: it faces the target and
// hits when the animation passes its event key, without the view angle.
TEST_F(AutomatMessage, FireUnarmedHitsTheTargetOnTheEventKey)
{
    m->target = other;
    m->targetdistance = 50.0f;
    m->targetheading = 1234;
    m->power = 10.0f;
    m->distancetargetfight = 200.0f;
    zu_tactormessage* fire = push(ZU_AUTOMAT_MSGFIRE);
    seti(fire, 0, -1);
    seti(fire, 1, 100);
    a->animevent = 0;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(m->ang[1], 1234);
    EXPECT_FLOAT_EQ(other->life, 255.0f);
    a->animevent = 2;
    EXPECT_EQ(frame(), 1);
    EXPECT_FLOAT_EQ(other->life, 245.0f);
}

// ---- moves ----

TEST_F(AutomatMessage, AMoveAlreadyThereFinishesWithoutMoving)
{
    // The distance as the driver's square root gives it (about 5.1).
    const float d = zu_driver_sqrt(25.0f);
    const struct {
        float arrival;
        bool arrived;
    } cases[] = {{d, true}, {d + 1.0f, true}, {std::nextafter(d, 0.0f), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrival);
        zu_actor_setpos(a, 10.0f, 0.0f, 10.0f);
        zu_actor_resetpos(a);
        m->state = ZU_AUTOMAT_RUN;
        m->speedwalk = 0.5f;
        m->acceleration[0] = m->acceleration[1] = 0.0f;
        m->ang[1] = 0;
        zu_tactormessage* move = push(ZU_AUTOMAT_MSGMOVETOPOS);
        setf(move, 0, 13.0f);  // 5 away: 3 in x, 4 in z
        setf(move, 1, 0.0f);
        setf(move, 2, 14.0f);
        setf(move, 3, c.arrival);
        seti(move, 4, -1);
        setp(move, 5, nullptr);
        EXPECT_EQ(frame(), c.arrived ? 0 : 1);
        if (c.arrived) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
            EXPECT_EQ(queued(), 0);
            EXPECT_EQ(m->acceleration[0], 0.0f);
            EXPECT_EQ(m->acceleration[1], 0.0f);
        } else {
            EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
            EXPECT_EQ(m->nextgroup, group(2)) << "walking forward";
            EXPECT_FLOAT_EQ(m->acceleration[1], -0.5f) << "the forward impulse at heading 0";
        }
        EXPECT_EQ(a->pos[0], 10.0f);
        EXPECT_EQ(a->pos[2], 10.0f);
        zu_actor_freemessage(a, -1);
    }
}

TEST_F(AutomatMessage, MoveToActorTimesOutWhenElapsedReachesIt)
{
    zu_sys_forcetimer(200.0f);
    zu_tactormessage* move = push(ZU_AUTOMAT_MSGMOVETOACTOR);
    setp(move, 0, b);
    setf(move, 1, 10.0f);
    seti(move, 2, -1);
    setp(move, 3, nullptr);
    seti(move, 4, 1000);
    seti(move, 5, 1);  // running
    for (int32_t f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(readi(move, 8), 200 * f);
        EXPECT_EQ(m->nextgroup, group(21)) << "running forward";
    }
    EXPECT_EQ(frame(), 0);  // 1,000 >= 1,000
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
    EXPECT_EQ(queued(), 0);

    // Without its actor: dropped with a console line.
    m->state = ZU_AUTOMAT_RUN;
    setp(push(ZU_AUTOMAT_MSGMOVETOACTOR), 0, nullptr);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
    EXPECT_EQ(
        linesof("zu_automat_managemessagemovetoactor() error: no destination actor, message dropped!"), 1);
}

// The actor is held 0.1 below its ground in phases 0, 1 and 3; without a
// graph a phase above 1 goes back to going straight.
TEST_F(AutomatMessage, AMoveHoldsTheActorUnderItsGround)
{
    const struct {
        const char* name;
        int32_t phase;
        bool graph;
    } cases[] = {
        {"straight", 0, false},
        {"turning", 1, false},
        {"graph walk without a graph", 2, false},
        {"graph turn without a graph", 3, false},
        {"graph turn", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->pathnode = 0;
        m->pathgoalnode = 1;
        m->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
        m->pathfind = c.graph ? (graph ? graph : twonodes()) : nullptr;
        zu_actor_setpos(a, 500.0f, -20.0f, 300.0f);
        zu_actor_resetpos(a);
        a->colpos[1] = 50.0f;
        zu_tactormessage* move = push(ZU_AUTOMAT_MSGMOVETOPOS);
        setf(move, 0, 500.0f);
        setf(move, 1, 0.0f);
        setf(move, 2, -2000.0f);
        setf(move, 3, 1.0f);
        seti(move, 4, -1);
        setp(move, 5, nullptr);
        seti(move, 8, c.phase);
        seti(move, 9, 1);  // planned
        EXPECT_EQ(frame(), 1);
        EXPECT_FLOAT_EQ(a->pos[1], 50.1f);
        if (!c.graph) {
            EXPECT_LE(readi(move, 8), 1);
        }
        zu_actor_freemessage(a, -1);
    }
}

// In its first frame a move with a graph plans once: a detour shorter than
// the straight distance turns it towards the first node (phase 3).
TEST_F(AutomatMessage, TheFirstFramePlansADetourThroughTheGraph)
{
    twonodes();
    m->speedrot = 0.0f;  // the turn never ends
    const struct {
        const char* name;
        float x;  // the destination on the x axis
        int32_t phase;
    } cases[] = {
        {"far: through the graph", 1000.0f, 3},
        {"one node nearest both ends", 15.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_actor_setpos(a, 0.0f, 0.0f, 0.0f);
        zu_actor_resetpos(a);
        m->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
        m->ang[1] = 5000;
        zu_tactormessage* move = push(ZU_AUTOMAT_MSGMOVETOPOS);
        setf(move, 0, c.x);
        setf(move, 1, 0.0f);
        setf(move, 2, 0.0f);
        setf(move, 3, 1.0f);
        seti(move, 4, -1);
        setp(move, 5, graph);
        zu_sys_forcetimer(1.0f);  // random turns all but never
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(readi(move, 9), 1) << "planned";
        if (c.phase != 3) {
            EXPECT_LE(readi(move, 8), 1);  // straight, or a rare random re-aim
        }
        if (c.phase == 3) {
            EXPECT_EQ(readi(move, 8), 3);
            EXPECT_EQ(m->pathnode, 0);
            EXPECT_EQ(m->pathgoalnode, 1);
            EXPECT_NE(m->flags & ZU_AUTOMAT_PATHSTART, 0u);
            EXPECT_EQ(m->wantedang[1], zu_math_getargument(10.0f, 0.0f) + 2048);
            m->pathnode = 1;  // planned once only: a plan would make it 0 again
            EXPECT_EQ(frame(), 1);
            EXPECT_EQ(m->pathnode, 1);
        }
        zu_actor_freemessage(a, -1);
    }
}

// Phase 3 reaching the goal node keeps its phase without turning; once the
// turn is done phase 2 reaches the goal node again and goes straight.
TEST_F(AutomatMessage, ThePhaseThreeTurnAtTheGoalNode)
{
    twonodes();
    m->pathfind = graph;
    m->pathnode = 0;
    m->pathgoalnode = 1;
    m->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
    m->ang[0] = m->ang[1] = m->ang[2] = 0;
    m->wantedang[0] = m->wantedang[2] = 0;
    m->wantedang[1] = 4000;
    m->speedrot = 1.0f;  // 16 units a frame
    zu_tactormessage* move = push(ZU_AUTOMAT_MSGMOVETOPOS);
    setf(move, 0, 5000.0f);
    setf(move, 1, 0.0f);
    setf(move, 2, 0.0f);
    setf(move, 3, 1.0f);
    seti(move, 4, -1);
    setp(move, 5, nullptr);
    seti(move, 8, 3);
    seti(move, 9, 1);

    sweep(980.0f, 0.0f, 1000.0f, 0.0f);  // passes through the goal node
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(move, 8), 3);
    EXPECT_EQ(m->ang[1], 0) << "no turn while at the goal";

    sweep(990.0f, 300.0f, 990.0f, 310.0f);  // away from both nodes
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(move, 8), 3);
    EXPECT_EQ(m->ang[1], 16);

    m->speedrot = 1000.0f;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(move, 8), 2);
    EXPECT_EQ(m->ang[1], 4000);

    sweep(980.0f, 0.0f, 1000.0f, 0.0f);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(readi(move, 8), 0) << "the goal reached: straight on";
}

TEST_F(AutomatMessage, FollowPathPlacesTheActorUntilThePathEnds)
{
    path = zu_path_new();
    zu_path_insertkey(path, 0);
    zu_path_insertkey(path, 1);
    zu_path_setkey(path, 0, 0.0f, -10.0f, 0.0f, 0, 0, 0);
    zu_path_setkey(path, 1, 1000.0f, -10.0f, 500.0f, 0, 0, 0);
    zu_path_setanimationspeed(path, 131);
    ASSERT_EQ(zu_path_getmaxcount(path, 0), 500);
    m->speedrot = 0.0f;
    m->state = ZU_AUTOMAT_RUN;
    zu_actor_setang(a, 11, 22, 33);
    zu_tactormessage* follow = push(ZU_AUTOMAT_MSGFOLLOWPATH);
    setp(follow, 0, path);
    seti(follow, 1, -1);
    seti(follow, 2, 0);
    seti(follow, 3, 0);

    float x = 0.0f, y = 0.0f, z = 0.0f, px = 0.0f, py = 0.0f, pz = 0.0f;
    int32_t ax = 0, ay = 0, az = 0, pitch = 0, heading = 0;
    for (int32_t f = 1; f <= 31; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(frame(), 1);
        EXPECT_EQ(readi(follow, 3), 16 * f);
        px = x, py = y, pz = z;
        zu_path_setcount(path, 16 * f);
        zu_path_getcurrentkey(path, &x, &y, &z, &ax, &ay, &az);
        EXPECT_EQ(a->pos[0], x);
        EXPECT_EQ(a->pos[1], y);
        EXPECT_EQ(a->pos[2], z);
        EXPECT_EQ(a->prevpos[0], x);  // placed, not moved
        EXPECT_EQ(m->nextgroup, group(2));
    }
    zu_math_vectortoangle(px, py, pz, x, y, z, &pitch, &heading);  // the last step's direction
    EXPECT_EQ(m->wantedang[0], 11);
    EXPECT_EQ(m->wantedang[1], heading);
    EXPECT_EQ(m->wantedang[2], 33);
    EXPECT_EQ(frame(), 0);  // 512 > 500
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
    EXPECT_EQ(a->pos[0], x);
    EXPECT_EQ(queued(), 0);

    setp(push(ZU_AUTOMAT_MSGFOLLOWPATH), 0, nullptr);  // no path: finished at once
    m->state = ZU_AUTOMAT_RUN;
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
}

}  // namespace
}  // namespace automatmessagetest
