// Per-actor physics on actors of an installed level, with a forced frame
// timer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_testautomat.h"
#include "zu_base.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_physic.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_testfixture.h"

namespace {

constexpr float kFloor = 100.0f;

class PhysicTest : public ZuTest {
protected:
    zu_tbase* level = nullptr;

    void SetUp() override
    {
        ZuTest::SetUp();
        newlevel();
        zu_sys_forcetimer(20.0f);
    }
    void TearDown() override
    {
        freeall();  // before the actors go
        freelevel();
        zu_sys_forcetimer(0.0f);
        ZuTest::TearDown();
    }
    // An installed level over a floor at kFloor, which the actors' collision
    // test finds under them.
    void newlevel()
    {
        level = zu_base_new();
        zu_base_install(level);
        setworld({zu_testfloor(kFloor)});
    }
    // The level's world made of the boxes (its tables change only while it
    // is not installed: the flag is lifted meanwhile).
    void setworld(const std::vector<zu_testbox>& boxes)
    {
        const uint32_t flag = zu_base_getflag(level);
        zu_base_setflag(level, flag & ~uint32_t(ZU_BASE_INSTALLED));
        zu_base_insertworld3d(level, zu_testboxworld(boxes));
        zu_base_setflag(level, flag);
    }
    void freelevel()
    {
        zu_base_uninstall(main_tbase);
        zu_base_free(level);
        level = nullptr;
        for (zu_tactor* a : loose) zu_actor_free(a);
        loose.clear();
        automats.clear();
    }
    // An actor appended to the level (of a bare model), or in no level
    // (null), with an automaton of the test's when asked.
    zu_tactor* actor(zu_tbase* into, bool automat)
    {
        zu_tactor* a = nullptr;
        if (into) {
            // The level's tables change only while it is not installed: the
            // flag is lifted for the insert (installing again would restart
            // the actors placed so far).
            const uint32_t flag = zu_base_getflag(into);
            zu_base_setflag(into, flag & ~uint32_t(ZU_BASE_INSTALLED));
            if (!zu_base_getnbmodel(into)) zu_base_insertmodel(into, "body");
            a = zu_base_getindexedactor(into, zu_base_insertactor(into, "", 0, 0.0f, 0.0f, 0.0f, 0, 0, 0));
            zu_base_setflag(into, flag);
        } else {
            a = zu_actor_new();
            loose.push_back(a);
        }
        if (automat) {
            automats.push_back(std::make_unique<zu_tautomat>(zu_testautomat(0.0f)));
            a->automat = automats.back().get();
        }
        return a;
    }
    std::vector<zu_tactor*> loose;
    std::vector<std::unique_ptr<zu_tautomat>> automats;

    // A displayed actor without automaton standing at (x, y, z) over a floor
    // at kFloor, with a new physics object attached. (The push apart measures
    // with the engine's fast square root: the tests place actors at
    // distances it takes exactly, powers of 2.)
    zu_tphysic* body(float x, float y, float z, float pushradius = 10.0f)
    {
        zu_tactor* a = actor(level, false);
        a->flag = ZU_ACTOR_DISPLAYED;
        a->colid = 1;
        a->colradius = pushradius;
        zu_actor_setpos(a, x, y, z);
        zu_actor_setcolpos(a, x, kFloor, z);
        zu_tphysic* p = zu_physic_new();
        zu_physic_setactor(p, a);
        made.push_back(p);
        return p;
    }
    std::vector<zu_tphysic*> made;

    void freeall()
    {
        for (zu_tphysic* p : made) zu_physic_free(p);
        made.clear();
    }
};

TEST_F(PhysicTest, ANewObjectHasItsDefaultsAndLinksBothWays)
{
    zu_tphysic* p = body(0, kFloor, 0);
    EXPECT_EQ(p->flag, ZU_PHYSIC_ENABLED);
    EXPECT_EQ(p->cylinderradius, 10.0f);
    EXPECT_EQ(p->sphereradius, 40.0f);
    EXPECT_EQ(p->coloffset, -80.0f);
    EXPECT_EQ(p->gravity, 0.002f);
    EXPECT_EQ(p->velx, 0.0f);
    zu_tactor* a = p->actor;
    EXPECT_EQ(a->physic, p);
    // Moving to another actor detaches the first; null detaches.
    zu_tactor* b = actor(level, false);
    zu_physic_setactor(p, b);
    EXPECT_EQ(a->physic, nullptr);
    EXPECT_EQ(b->physic, p);
    zu_physic_setactor(p, nullptr);
    EXPECT_EQ(b->physic, nullptr);
    EXPECT_EQ(zu_physic_getactor(p), nullptr);
}

TEST_F(PhysicTest, StandingOnTheFloorKeepsTheFloorHeight)
{
    zu_tphysic* p = body(0, kFloor, 0);
    for (int32_t frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(zu_physic_manage(p), 0);
        EXPECT_EQ(p->actor->pos[1], kFloor);
        EXPECT_EQ(p->flag & ZU_PHYSIC_FALLING, 0u);
    }
}

TEST_F(PhysicTest, MoreThanTheOffsetAboveTheFloorFallsElseSnaps)
{
    const struct {
        const char* name;
        float above;
        bool falls;
    } cases[] = {{"81 above", 81.0f, true}, {"80 above", 80.0f, false}, {"5 above", 5.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tphysic* p = body(0, kFloor - c.above, 0);
        zu_physic_manage(p);
        if (c.falls) {
            EXPECT_EQ(p->flag & ZU_PHYSIC_FALLING, ZU_PHYSIC_FALLING);
            EXPECT_EQ(p->fallstart, kFloor - c.above);
            EXPECT_EQ(p->falltime, 0);
            EXPECT_EQ(p->actor->pos[1], kFloor - c.above);
        } else {
            EXPECT_EQ(p->flag & ZU_PHYSIC_FALLING, 0u);
            EXPECT_EQ(p->actor->pos[1], kFloor);
        }
    }
}

TEST_F(PhysicTest, AFallStartsAtItsStartAndLandsOnTheFloor)
{
    zu_tphysic* p = body(0, kFloor - 81.0f, 0);
    zu_physic_manage(p);  // starts the fall
    zu_physic_manage(p);  // the first falling step: fall time 0
    EXPECT_EQ(p->actor->pos[1], kFloor - 81.0f);
    EXPECT_EQ(p->falltime, 20);
    zu_physic_manage(p);  // 19 + 20 x (0.002 x 20 - 0)
    EXPECT_FLOAT_EQ(p->actor->pos[1], kFloor - 81.0f + 0.8f);
    EXPECT_EQ(p->falltime, 40);
    int32_t frames = 0;
    while ((p->flag & ZU_PHYSIC_FALLING) && frames < 100) {
        zu_physic_manage(p);
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(p->actor->pos[1], kFloor);
    EXPECT_EQ(p->fallheight, -81.0f);  // fall start minus the landing height
    zu_physic_manage(p);
    EXPECT_EQ(p->flag & ZU_PHYSIC_FALLING, 0u);
    EXPECT_EQ(p->actor->pos[1], kFloor);
}

TEST_F(PhysicTest, SmallVelocitiesDecayOnTheGroundAndStopAtOnceInTheAir)
{
    zu_tphysic* ground = body(0, kFloor, 0);
    ground->velx = 0.005f;
    // 0.005 x 0.99^20 per frame: above 0.001 for 8 frames of 20 ms, then 0.
    float v = 0.005f;
    for (int32_t frame = 0; frame < 12; ++frame) {
        const float x0 = ground->actor->pos[0];
        zu_physic_manage(ground);
        const float expected = v * std::pow(0.99f, 20.0f);
        if (expected >= 0.001f) {
            EXPECT_NEAR(ground->velx, expected, 1e-6f) << frame;
            EXPECT_GT(ground->actor->pos[0], x0) << frame;
            v = ground->velx;
        } else {
            EXPECT_EQ(ground->velx, 0.0f) << frame;
            v = 0.0f;
        }
    }
    EXPECT_EQ(ground->velx, 0.0f);

    zu_tphysic* air = body(50, kFloor - 500.0f, 0);
    air->flag |= ZU_PHYSIC_FALLING;
    air->fallstart = kFloor - 500.0f;
    air->velz = -0.005f;
    zu_physic_manage(air);
    EXPECT_EQ(air->velz, 0.0f);
    EXPECT_LT(air->actor->pos[2], 0.0f);  // it still moved by the damped velocity
}

TEST_F(PhysicTest, DriftIsTimesTheFrameOnTheGroundAndItsSquareInTheAir)
{
    const struct {
        const char* name;
        bool falling;
        float velx, moved;
    } cases[] = {
        {"ground", false, 0.0f, 20.0f},
        {"air", true, 0.0f, 400.0f},
        // plus the damped velocity: v x 0.99 x (1 - 0.99^20) / 0.01
        {"ground with velocity", false, 1.0f, 20.0f + 99.0f * (1.0f - std::pow(0.99f, 20.0f))},
        {"air with velocity", true, 1.0f, 400.0f + 332.33f * (1.0f - std::pow(0.997f, 20.0f))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float x0 = 1000.0f * static_cast<float>(made.size());
        zu_tphysic* p = body(x0, c.falling ? kFloor - 1000.0f : kFloor, 0);
        if (c.falling) {
            p->flag |= ZU_PHYSIC_FALLING;
            p->fallstart = kFloor - 1000.0f;
        }
        p->driftx = 1.0f;
        p->velx = c.velx;
        zu_physic_manage(p);
        EXPECT_NEAR(p->actor->pos[0] - x0, c.moved, 0.01f);
        EXPECT_EQ(p->actor->pos[1], c.falling ? kFloor - 1000.0f : kFloor);
    }
}

TEST_F(PhysicTest, TheFrameIsTakenWithinTheDriversClamp)
{
    const struct {
        const char* name;
        float forced;
        float moved;
    } cases[] = {{"a long forced frame", 100000.0f, 2000.0f}, {"a negative one", -30.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_sys_forcetimer(c.forced);
        const float x0 = 10000.0f * static_cast<float>(made.size());
        zu_tphysic* p = body(x0, kFloor, 0);
        p->driftx = 1.0f;
        p->velx = 0.5f;
        zu_physic_manage(p);
        EXPECT_NEAR(p->actor->pos[0] - x0, c.moved + (c.moved > 0 ? 49.5f : 0.0f), 0.01f);
    }
}

TEST_F(PhysicTest, OverlappingActorsAreBothMarkedCollided)
{
    zu_tphysic* a = body(0, kFloor, 0);
    zu_tphysic* b = body(16, kFloor, 0);  // radii 10 + 10: 4 of overlap
    zu_tphysic* far = body(100, kFloor, 0);
    // A's forced collision is consumed by its own collision test, which
    // counts it as a hit.
    EXPECT_EQ(zu_physic_manage(a), 1);
    EXPECT_EQ(a->actor->flag & ZU_ACTOR_FORCECOLLISION, 0u);
    EXPECT_EQ(b->actor->flag & ZU_ACTOR_FORCECOLLISION, ZU_ACTOR_FORCECOLLISION);
    EXPECT_EQ(far->actor->flag & ZU_ACTOR_FORCECOLLISION, 0u);
    EXPECT_FLOAT_EQ(a->actor->pos[0], -2.0f);
    EXPECT_FLOAT_EQ(b->actor->pos[0], 18.0f);
    EXPECT_EQ(zu_physic_manage(b), 1);
    EXPECT_EQ(b->actor->flag & ZU_ACTOR_FORCECOLLISION, 0u);
    EXPECT_EQ(zu_physic_manage(far), 0);
}

TEST_F(PhysicTest, OnlyDisplayedEnabledNeighboursArePushed)
{
    const struct {
        const char* name;
        void (*change)(zu_tphysic* other);
        bool pushed;
    } cases[] = {
        {"neighbour hidden", [](zu_tphysic* o) { o->actor->flag &= ~ZU_ACTOR_DISPLAYED; }, false},
        {"neighbour's physics disabled", [](zu_tphysic* o) { o->flag &= ~ZU_PHYSIC_ENABLED; }, false},
        {"no common mask bit", [](zu_tphysic* o) { o->actor->colid = 2; }, false},
        {"neighbour's pushing off", [](zu_tphysic* o) { o->actor->flag |= ZU_ACTOR_NOCOLLISIONACTOR; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        freelevel();
        newlevel();
        zu_tphysic* a = body(0, kFloor, 0);
        zu_tphysic* o = body(4, kFloor, 0);
        c.change(o);
        zu_physic_manage(a);
        EXPECT_EQ((o->actor->flag & ZU_ACTOR_FORCECOLLISION) != 0, c.pushed);
        if (c.pushed) {
            EXPECT_EQ(o->actor->pos[0], 4.0f);  // it stays, the other takes the whole push
            EXPECT_FLOAT_EQ(a->actor->pos[0], -16.0f);
        }
        for (zu_tphysic* p : {a, o}) zu_physic_free(p);
    }
    made.clear();
}

TEST_F(PhysicTest, AnActorWithAnEnabledAutomatonIsPushedInTheFirstPass)
{
    zu_tphysic* a = body(0, kFloor, 0);
    zu_tactor* npc = actor(level, true);  // automaton, no physics
    npc->flag = ZU_ACTOR_DISPLAYED;
    npc->colid = 1;
    npc->colradius = 10.0f;
    zu_actor_setpos(npc, 0, kFloor, 16);
    zu_physic_manage(a);
    EXPECT_EQ(npc->flag & ZU_ACTOR_FORCECOLLISION, ZU_ACTOR_FORCECOLLISION);
    EXPECT_FLOAT_EQ(npc->pos[2], 18.0f);
    npc->flag &= ~ZU_ACTOR_FORCECOLLISION;
    npc->automat->flags = 0;  // disabled
    zu_actor_setpos(npc, 0, kFloor, 0);
    zu_physic_manage(a);
    EXPECT_EQ(npc->flag & ZU_ACTOR_FORCECOLLISION, 0u);
}

TEST_F(PhysicTest, NothingIsDoneWithoutADisplayedActorOrWhenDisabled)
{
    zu_tphysic* p = body(0, kFloor - 5.0f, 0);
    p->driftx = 1.0f;
    p->flag = 0;
    EXPECT_EQ(zu_physic_manage(p), 0);
    p->flag = ZU_PHYSIC_ENABLED;
    p->actor->flag = 0;
    EXPECT_EQ(zu_physic_manage(p), 0);
    EXPECT_EQ(p->actor->pos[0], 0.0f);
    EXPECT_EQ(p->actor->pos[1], kFloor - 5.0f);
    EXPECT_EQ(zu_physic_manage(nullptr), 0);
}

TEST_F(PhysicTest, UninstallForgetsTheLevel)
{
    zu_tphysic* a = body(0, kFloor, 0);
    zu_tphysic* b = body(5, kFloor, 0);
    EXPECT_EQ(zu_physic_getlevel(), level);
    // The level's stop releases its actors' physics objects: a reference
    // each keeps them for the test.
    zu_physic_addref(a);
    zu_physic_addref(b);
    zu_base_uninstall(main_tbase);
    EXPECT_EQ(zu_physic_getlevel(), nullptr);
    zu_physic_manage(a);  // no level: nobody to push
    EXPECT_EQ(b->actor->flag & ZU_ACTOR_FORCECOLLISION, 0u);
    EXPECT_EQ(b->actor->pos[0], 5.0f);
}

int32_t deleted = 0;
void countdelete(void*) { ++deleted; }

TEST_F(PhysicTest, TheLastReleaseDetachesAndCallsTheDeleteCallback)
{
    deleted = 0;
    zu_tphysic* p = body(0, kFloor, 0);
    made.clear();
    zu_tactor* a = p->actor;
    int32_t facade = 0;
    zu_physic_setparentclass(p, &facade, countdelete);
    EXPECT_EQ(zu_physic_addref(p), 1);
    zu_physic_free(p);  // one reference left
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(a->physic, p);
    EXPECT_EQ(zu_physic_getref(p), 0);
    zu_physic_free(p);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(a->physic, nullptr);
}

// The step one pair and one actor at a time, as written out for the level's
// actors: every neighbour's fields read where they lie, in both passes. The
// module takes the lists of neighbours once per step through the actor's
// table; both must leave the same actors, bit for bit.
int32_t onebyone(const std::vector<zu_tactor*>& actors, zu_tphysic* p, int32_t timer)
{
    zu_tactor* a = p->actor;
    if (!(p->flag & ZU_PHYSIC_ENABLED) || !(a->flag & ZU_ACTOR_DISPLAYED)) return 0;
    for (zu_tactor* b : actors) {
        if (!b->automat || !(b->automat->flags & ZU_AUTOMAT_ENABLED) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_FORCECOLLISION, b->flag |= ZU_ACTOR_FORCECOLLISION;
    }
    for (zu_tactor* b : actors) {
        if (!b->physic || !(b->physic->flag & ZU_PHYSIC_ENABLED) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_FORCECOLLISION, b->flag |= ZU_ACTOR_FORCECOLLISION;
    }
    const int32_t t = timer < 0 ? 0 : timer > ZU_PHYSIC_MAXFRAMEMS ? ZU_PHYSIC_MAXFRAMEMS : timer;
    const float tf = static_cast<float>(t);
    float vx = p->velx, vz = p->velz, dx = 0.0f, dz = 0.0f;
    if (p->flag & ZU_PHYSIC_FALLING) {
        const float y = zu_math_getgravity(p->fallstart, p->startvelocity, &p->falltime, p->gravity, t);
        if (y >= a->colpos[1]) {
            a->pos[1] = a->colpos[1];
            p->fallheight = p->fallstart - a->pos[1];
            p->flag &= ~ZU_PHYSIC_FALLING;
        } else {
            a->pos[1] = y;
        }
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.7f * vx / 100.0f, vz = 99.7f * vz / 100.0f;
            dx += vx, dz += vz;
        }
        p->velx = vx > -0.01f && vx < 0.01f ? 0.0f : vx;
        p->velz = vz > -0.01f && vz < 0.01f ? 0.0f : vz;
        zu_actor_move(a, dx + p->driftx * tf * tf, 0.0f, dz + p->driftz * tf * tf);
    } else {
        if (a->pos[1] < a->colpos[1] + p->coloffset) {
            p->flag |= ZU_PHYSIC_FALLING;
            p->fallstart = a->pos[1], p->startvelocity = 0.0f, p->falltime = 0;
        } else {
            a->pos[1] = a->colpos[1];
        }
        const float ax = 0.01f * p->pushx, az = 0.01f * p->pushz;
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.0f * vx / 100.0f + ax, vz = 99.0f * vz / 100.0f + az;
            dx += vx, dz += vz;
        }
        p->velx = vx > -0.001f && vx < 0.001f ? 0.0f : vx;
        p->velz = vz > -0.001f && vz < 0.001f ? 0.0f : vz;
        zu_actor_move(a, dx + p->driftx * tf, 0.0f, dz + p->driftz * tf);
    }
    return zu_actor_testcol2d(a, a->colid, p->coloffset, p->cylinderradius, p->sphereradius);
}

uint32_t bits(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

TEST_F(PhysicTest, TheStepMatchesTheOneActorAtATimeFormOnRandomActors)
{
    // Two copies of 60 random actors, the first in the installed level: some
    // hidden, some with an automaton (enabled or not), most with physics
    // (enabled or not, standing, high above the floor or falling), crowded
    // so that pushes happen, with non-pushing, masked and collision-off ones
    // and models of several masses.
    constexpr int32_t kActors = 60;
    uint32_t seed = 4811;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const auto uniform = [&next](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next(1u << 16)) / 65536.0f;
    };
    // Models of masses 0, 1 and 3, the last with a mirrored cylinder.
    const uint32_t flag = zu_base_getflag(level);
    zu_base_setflag(level, flag & ~uint32_t(ZU_BASE_INSTALLED));
    for (const char* name : {"body", "light", "heavy"}) zu_base_insertmodel(level, name);
    zu_base_setflag(level, flag);
    zu_model_setmass(zu_base_getindexedmodel(level, 1), 1);
    zu_model_setmass(zu_base_getindexedmodel(level, 2), 3);
    zu_model_setflagmirrorcolcylinder(zu_base_getindexedmodel(level, 2));
    std::vector<zu_tactor*> ours, theirs;
    std::vector<zu_tphysic*> oursp, theirsp;  // in the level's order, null without physics
    for (int32_t i = 0; i < kActors; ++i) {
        const bool automat = next(3) == 0, physic = next(5) != 0;
        zu_tactor* a = actor(level, automat);
        zu_tactor* b = actor(nullptr, automat);
        a->flag = (next(7) ? ZU_ACTOR_DISPLAYED : 0u) | (next(6) ? 0u : ZU_ACTOR_NOCOLLISION3D) |
                  (next(8) ? 0u : ZU_ACTOR_NOCOLLISIONACTOR);
        if (automat && next(3) == 0) a->automat->flags = 0;
        a->colid = next(6) ? 1u : 2u + next(2);
        a->colradius = uniform(4.0f, 14.0f);
        a->colheight = uniform(0.0f, 120.0f);
        zu_actor_setmodelindex(level, a, static_cast<int32_t>(next(3)));
        const float y = next(2) ? kFloor - uniform(0.0f, 200.0f) : kFloor;
        const float x = uniform(0.0f, 120.0f), z = uniform(0.0f, 120.0f);
        zu_actor_setpos(a, x, y, z);
        zu_actor_setcolpos(a, x, kFloor, z);
        zu_tphysic* p = nullptr;
        zu_tphysic* q = nullptr;
        if (physic) {
            p = zu_physic_new();
            zu_physic_setactor(p, a);
            made.push_back(p);
            if (next(7) == 0) p->flag &= ~ZU_PHYSIC_ENABLED;
            if (next(3) == 0) p->flag |= ZU_PHYSIC_FALLING, p->fallstart = y, p->startvelocity = uniform(-0.5f, 0.5f);
            p->velx = next(4) ? uniform(-1.0f, 1.0f) : 0.005f;
            p->velz = uniform(-1.0f, 1.0f);
            p->pushx = uniform(-0.05f, 0.05f), p->pushz = uniform(-0.05f, 0.05f);
            p->driftx = next(2) ? uniform(-0.01f, 0.01f) : 0.0f, p->driftz = uniform(-0.01f, 0.01f);
            p->gravity = uniform(0.001f, 0.004f);
            q = zu_physic_new();
            made.push_back(q);
        }
        // The copy: the same actor and the same physics record.
        zu_tautomat* bautomat = b->automat;
        std::memcpy(static_cast<void*>(b), a, sizeof *b);
        // The position and radius written again, as the level hears of it.
        b->pos.set(b->pos[0], b->pos[1], b->pos[2]);
        b->colradius = float(b->colradius);
        b->automat = bautomat;
        if (automat) *bautomat = *a->automat;
        if (q) {
            *q = *p;
            q->actor = nullptr;
            zu_physic_setactor(q, b);
        } else {
            b->physic = nullptr;
        }
        ours.push_back(a), theirs.push_back(b);
        oursp.push_back(p), theirsp.push_back(q);
    }
    const int32_t frames[] = {16, 1, 33, 20, -5, 2500, 16, 7, 16, 40, 16, 16};
    for (const int32_t timer : frames) {
        SCOPED_TRACE(timer);
        zu_sys_forcetimer(static_cast<float>(timer));
        for (int32_t i = 0; i < kActors; ++i) {
            if (!oursp[i]) continue;
            ASSERT_EQ(zu_physic_manage(oursp[i]), onebyone(theirs, theirsp[i], timer)) << i;
        }
        for (int32_t i = 0; i < kActors; ++i) {
            SCOPED_TRACE(i);
            const zu_tactor *a = ours[i], *b = theirs[i];
            ASSERT_EQ(a->flag, b->flag);
            ASSERT_EQ(bits(a->pos[0]), bits(b->pos[0]));
            ASSERT_EQ(bits(a->pos[1]), bits(b->pos[1]));
            ASSERT_EQ(bits(a->pos[2]), bits(b->pos[2]));
            if (!oursp[i]) continue;
            const zu_tphysic *p = oursp[i], *q = theirsp[i];
            ASSERT_EQ(p->flag, q->flag);
            ASSERT_EQ(p->falltime, q->falltime);
            for (const auto f : {&zu_tphysic::velx, &zu_tphysic::velz, &zu_tphysic::fallstart, &zu_tphysic::fallheight})
                ASSERT_EQ(bits(p->*f), bits(q->*f));
        }
    }
}

// The step through the actor's collision test in a world of a floor, a wall
// (x 300 .. 332) and a ledge 30 high (x -428 .. -172): drifting into the
// wall the actor stops two cylinder radii short of it (the test point is
// moved out by the radius, then once more by the actor's test) and reports
// the hit every frame; drifting onto the ledge it passes over the step, finds
// the ledge's top as its floor and stands on it from the next frame.
TEST_F(PhysicTest, TheStepStopsAtAWallAndStepsOntoALedge)
{
    setworld({zu_testfloor(kFloor), {"wall", 316.0f, kFloor - 256.0f, 0.0f, 16.0f, 256.0f, 1024.0f},
              {"ledge", -300.0f, kFloor - 15.0f, 0.0f, 128.0f, 15.0f, 1024.0f}});
    zu_tphysic* towall = body(245.0f, kFloor, 0.0f);
    towall->driftx = 1.0f;        // 20 a frame
    towall->sphereradius = 0.0f;  // the sphere of the actor's own radius
    const int32_t hits[] = {0, 0, 1, 1, 1};
    const float xs[] = {265.0f, 285.0f, 280.0f, 280.0f, 280.0f};
    for (int32_t frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(zu_physic_manage(towall), hits[frame]);
        EXPECT_NEAR(towall->actor->pos[0], xs[frame], 0.01f);
        EXPECT_EQ(towall->actor->pos[1], kFloor);
    }
    zu_tphysic* toledge = body(-126.0f, kFloor, 0.0f);
    toledge->driftx = -1.5f;  // 30 a frame
    EXPECT_EQ(zu_physic_manage(toledge), 0);
    EXPECT_NEAR(toledge->actor->colpos[1], kFloor, 0.01f);
    EXPECT_EQ(zu_physic_manage(toledge), 0);
    EXPECT_NEAR(toledge->actor->pos[0], -186.0f, 0.01f);
    EXPECT_EQ(toledge->actor->pos[1], kFloor);  // still where it stood
    EXPECT_NEAR(toledge->actor->colpos[1], kFloor - 30.0f, 0.01f);
    EXPECT_EQ(zu_physic_manage(toledge), 0);
    EXPECT_NEAR(toledge->actor->pos[1], kFloor - 30.0f, 0.01f);
    EXPECT_EQ(toledge->flag & ZU_PHYSIC_FALLING, 0u);
}

}  // namespace
