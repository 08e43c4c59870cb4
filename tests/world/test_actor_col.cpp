// Actor collision: the horizontal move test with its ground probes, the
// swept 3D test, the push apart by mass, the move-against-actor test, the
// skin event test and the switches, in an installed level whose world is a
// few boxes (y grows downward):
//   floor  top at kFloor, x and z within +-1024, 100 deep;
//   wall   x 200 .. 220, from the floor up to 300 above it;
//   ledge  x -428 .. -172, 30 high;
//   beam   x 100 .. 120, z 400 .. 600, from 120.5 to 300 above the floor: a
//          walker's own test point (80 up) and its sphere (40 round it) pass
//          under it, a head more than 160 up does not.
#include <cmath>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_eventbox.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"
#include "zu_testboxworld.h"
#include "zu_testfixture.h"

namespace {

constexpr float kFloor = 50.0f;
// The automaton's defaults: test point 80 up, cylinder 10, sphere 40.
constexpr float kH = -80.0f, kR = 10.0f, kS = 40.0f;
constexpr float kNear = 0.01f;
// The world's tests resolve to the precision of the engine's fast square
// root.
constexpr float kWorld = 0.5f;
// Where the probes meet no edge of the floor's or the ledge's top faces.
constexpr float kZ = -500.0f;
// The model flag of a collision cylinder that other actors' tests see.
constexpr uint32_t kCylinderModel = 0x2;

class ActorCol : public ZuTest {
protected:
    zu_tbase* level = nullptr;
    std::vector<zu_tactor*> loose;

    void SetUp() override
    {
        ZuTest::SetUp();
        level = zu_base_new();
        zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(kFloor, 1024.0f),
                                                      {"wall", 210.0f, kFloor - 150.0f, 0.0f, 10.0f, 150.0f, 1000.0f},
                                                      {"ledge", -300.0f, kFloor - 15.0f, 0.0f, 128.0f, 15.0f, 1024.0f},
                                                      {"beam", 110.0f, kFloor - 210.25f, 500.0f, 10.0f, 89.75f,
                                                       100.0f}}));
        zu_base_insertmodel(level, "body");
        zu_base_install(level);
    }
    void TearDown() override
    {
        for (zu_tactor* a : loose) zu_actor_free(a);
        zu_base_uninstall(main_tbase);
        zu_base_free(level);
        ZuTest::TearDown();
    }
    // An actor in no level standing at (x, y, z) where its last test left it:
    // a cylinder 100 high of radius 4, collision id 1.
    zu_tactor* walker(float x, float y, float z, float height = 100.0f)
    {
        zu_tactor* a = zu_actor_new();
        loose.push_back(a);
        zu_actor_setcolcylinder(a, height, 4.0f);
        zu_actor_setcolcylinderid(a, 1);
        zu_actor_setpos(a, x, y, z);
        zu_actor_resetpos(a);
        a->blendfactor = 1.0f;
        return a;
    }
    static int32_t step(zu_tactor* a, float s = kS) { return zu_actor_testcol2d(a, a->colid, kH, kR, s); }
};

void expect3(const float* v, float x, float y, float z, float near = kWorld)
{
    EXPECT_NEAR(v[0], x, near);
    EXPECT_NEAR(v[1], y, near);
    EXPECT_NEAR(v[2], z, near);
}

TEST_F(ActorCol, AnUnmovedActorOnlyProbesItsGround)
{
    const struct {
        const char* name;
        float x, y;
        float ground;
    } cases[] = {
        {"on the floor", 30.0f, kFloor, kFloor},
        {"on the ledge", -300.0f, kFloor - 30.0f, kFloor - 30.0f},
        // the probe down starts inside the floor: the floor's top is found
        // from above
        {"sunk under the floor", 30.0f, kFloor + 150.0f, kFloor},
        // closer to the wall than the sphere: no horizontal test pushes it
        {"against the wall", 185.0f, kFloor, kFloor},
        {"beyond the floor", 5000.0f, kFloor, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tactor* a = walker(c.x, c.y, kZ);
        a->flag |= ZU_ACTOR_HIT;
        zu_actor_setcolnorm(a, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(step(a), 0);
        EXPECT_EQ(zu_actor_getlastcollision(a), 0);
        expect3(a->pos, c.x, c.y, kZ);
        expect3(a->colpos, c.x, c.ground, kZ);
        expect3(a->groundnormal, 0.0f, -1.0f, 0.0f);
    }
}

TEST_F(ActorCol, AForcedCollisionIsReportedOnce)
{
    int32_t (*const tests[])(zu_tactor*) = {[](zu_tactor* a) { return step(a); },
                                             [](zu_tactor* a) { return zu_actor_testcol3d(a, a->colid, kR); }};
    for (auto test : tests) {
        zu_tactor* a = walker(30.0f, kFloor - 50.0f, kZ);  // in the air
        zu_actor_forcecollision(a);
        EXPECT_EQ(test(a), 1);
        EXPECT_EQ(zu_actor_getlastcollision(a), 1);
        EXPECT_EQ(a->flag & ZU_ACTOR_FORCECOLLISION, 0u);
        EXPECT_EQ(test(a), 0);
        EXPECT_EQ(zu_actor_getlastcollision(a), 0);
    }
}

TEST_F(ActorCol, CollisionOffStopsOnlyTheHorizontalTest)
{
    zu_tactor* a = walker(150.0f, kFloor - 50.0f, 0.0f);
    zu_actor_setcolnorm(a, 1.0f, 0.0f, 0.0f);
    zu_actor_disablecollision3d(a);
    EXPECT_EQ(zu_actor_iscollision3d(a), 0);
    zu_actor_forcecollision(a);
    zu_actor_move(a, 100.0f, 0.0f, 0.0f);  // through the wall
    EXPECT_EQ(step(a), 0);
    EXPECT_EQ(a->flag & ZU_ACTOR_FORCECOLLISION, 0u);
    expect3(a->pos, 250.0f, kFloor - 50.0f, 0.0f);
    expect3(a->colpos, 250.0f, kFloor - 50.0f, 0.0f);  // the position, y included
    expect3(a->groundnormal, 1.0f, 0.0f, 0.0f);

    // The swept test does not read the bit: stopped by the radius before
    // the wall, the wall's normal kept.
    zu_actor_setpos(a, 150.0f, kFloor - 50.0f, 0.0f);
    zu_actor_resetpos(a);
    zu_actor_move(a, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(zu_actor_testcol3d(a, a->colid, 5.0f), 1);
    expect3(a->pos, 195.0f, kFloor - 50.0f, 0.0f);
    expect3(a->colpos, 195.0f, kFloor - 50.0f, 0.0f);
    float nx = 0, ny = 0, nz = 0;
    zu_actor_getcol3dnorm(a, &nx, &ny, &nz);
    EXPECT_NEAR(nx, -1.0f, kNear);
    EXPECT_NEAR(ny, 0.0f, kNear);
    // A free move: no hit, the normal of the last hit stays.
    zu_actor_move(a, -100.0f, -20.0f, 30.0f);
    EXPECT_EQ(zu_actor_testcol3d(a, a->colid, 5.0f), 0);
    expect3(a->colpos, 95.0f, kFloor - 70.0f, 30.0f);
    EXPECT_NEAR(a->col3dnormal[0], -1.0f, kNear);

    zu_actor_enablecollision3d(a);
    EXPECT_EQ(zu_actor_iscollision3d(a), 1);
}

// The horizontal tests with the sphere of the actor's own radius (s 0), which
// reaches no box: the cylinder stops the test point at the wall, the test
// then moves it out by the radius once more.
TEST_F(ActorCol, AWallStopsTheMoveAndTheActorSlidesAlongIt)
{
    const struct {
        const char* name;
        float from[2], to[2];
        int32_t hit;
        float at[2];
    } cases[] = {
        {"straight into the wall", {150.0f, 0.0f}, {250.0f, 0.0f}, 1, {180.0f, 0.0f}},
        {"across into the wall", {150.0f, 0.0f}, {250.0f, 60.0f}, 1, {180.0f, 30.0f}},
        {"along the wall after a stop", {180.0f, 30.0f}, {185.0f, 130.0f}, 0, {185.0f, 130.0f}},
        {"away from the wall", {180.0f, 30.0f}, {100.0f, 30.0f}, 0, {100.0f, 30.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tactor* a = walker(c.from[0], kFloor, c.from[1]);
        zu_actor_setpos(a, c.to[0], kFloor, c.to[1]);
        EXPECT_EQ(step(a, 0.0f), c.hit);
        EXPECT_EQ(zu_actor_getlastcollision(a), c.hit);
        expect3(a->pos, c.at[0], kFloor, c.at[1]);
        expect3(a->colpos, c.at[0], kFloor, c.at[1]);
    }
    // The horizontal tests switched off: through the wall, onto the floor.
    zu_tactor* a = walker(150.0f, kFloor, 0.0f);
    zu_actor_disablecollision2d(a);
    EXPECT_EQ(zu_actor_iscollision2d(a), 0);
    zu_actor_setpos(a, 250.0f, kFloor, 0.0f);
    EXPECT_EQ(step(a, 0.0f), 0);
    expect3(a->colpos, 250.0f, kFloor, 0.0f);
    zu_actor_enablecollision2d(a);
    EXPECT_EQ(zu_actor_iscollision2d(a), 1);
}

// With the default sphere (40) the sphere has the last word: pushed out of
// the wall it holds the actor 40 from it, also while it slides along it.
TEST_F(ActorCol, WithTheDefaultsTheSphereHoldsTheActorOffTheWall)
{
    float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0;
    ASSERT_EQ(zu_base_testcol3dsphere(level, 1, 190.0f, kFloor - 80.0f, 0.0f, kS, &px, &py, &pz, &nx, &ny, &nz, -1), 1);
    const struct {
        const char* name;
        float from[2], to[2];
        float at[2];
    } cases[] = {
        {"straight into the wall", {150.0f, 0.0f}, {250.0f, 0.0f}, {160.0f, 0.0f}},
        {"across into the wall", {150.0f, 0.0f}, {250.0f, 60.0f}, {160.0f, 30.0f}},
        {"sliding along the wall", {150.0f, 30.0f}, {175.0f, 130.0f}, {160.0f, 130.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tactor* a = walker(c.from[0], kFloor, c.from[1]);
        zu_actor_setpos(a, c.to[0], kFloor, c.to[1]);
        EXPECT_EQ(step(a), 1);
        expect3(a->pos, c.at[0], kFloor, c.at[1], 1.0f);
    }
}

TEST_F(ActorCol, AStepOntoTheLedgeFindsItsTop)
{
    // The test point, 80 up, passes over the 30 of the ledge.
    zu_tactor* a = walker(-150.0f, kFloor, 0.0f);
    zu_actor_move(a, -100.0f, 0.0f, 0.0f);
    EXPECT_EQ(step(a), 0);
    expect3(a->pos, -250.0f, kFloor, 0.0f);  // y is the caller's
    expect3(a->colpos, -250.0f, kFloor - 30.0f, 0.0f);
    expect3(a->groundnormal, 0.0f, -1.0f, 0.0f);
    // Off it again: the floor.
    zu_actor_setpos(a, -250.0f, kFloor - 30.0f, 0.0f);
    zu_actor_move(a, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(step(a), 0);
    expect3(a->colpos, -150.0f, kFloor, 0.0f);
}

TEST_F(ActorCol, OnlyAHeadAbove160IsTestedOnItsOwn)
{
    const struct {
        float height;
        int32_t hit;
    } cases[] = {{100.0f, 0}, {160.0f, 0}, {161.0f, 1}, {250.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        zu_tactor* a = walker(50.0f, kFloor, 500.0f, c.height);
        zu_actor_move(a, 100.0f, 0.0f, 0.0f);  // under the beam
        EXPECT_EQ(step(a), c.hit);
        if (c.hit) {
            // the head stopped before the beam (x 100), less two radii
            EXPECT_LE(a->pos[0], 80.0f + kWorld);
            EXPECT_GE(a->pos[0], 50.0f);
        } else {
            EXPECT_NEAR(a->pos[0], 150.0f, kNear);
        }
        EXPECT_NEAR(a->colpos[1], kFloor, kWorld);
    }
}

// The actor's own collision id is cleared during its tests (so that its own
// cylinder, which the level's tests see, never stops it) and put back.
TEST_F(ActorCol, AnActorNeverHitsItself)
{
    zu_tmodel* body = zu_base_getindexedmodel(level, 0);
    body->flag |= kCylinderModel;
    zu_base_setflag(level, zu_base_getflag(level) & ~uint32_t(ZU_BASE_INSTALLED));
    zu_tactor* a = zu_base_getindexedactor(level, zu_base_insertactor(level, "self", 0, 0, kFloor, 0, 0, 0, 0));
    zu_base_setflag(level, zu_base_getflag(level) | ZU_BASE_INSTALLED);
    ASSERT_NE(a, nullptr);
    // In the air, so that only its own cylinder lies on its way.
    zu_actor_setcolcylinder(a, 100.0f, 20.0f);
    zu_actor_setcolcylinderid(a, 5);
    zu_actor_setpos(a, 0.0f, kFloor - 50.0f, 0.0f);
    zu_actor_resetpos(a);
    zu_actor_move(a, 40.0f, 0.0f, -10.0f);
    EXPECT_EQ(step(a), 0);
    expect3(a->pos, 40.0f, kFloor - 50.0f, -10.0f);
    EXPECT_EQ(zu_actor_getcolcylinderid(a), 5u);
    zu_actor_resetpos(a);
    zu_actor_move(a, 10.0f, 0.0f, 0.0f);
    EXPECT_EQ(zu_actor_testcol3d(a, a->colid, 5.0f), 0);
    expect3(a->pos, 50.0f, kFloor - 50.0f, -10.0f);
    EXPECT_EQ(zu_actor_getcolcylinderid(a), 5u);
    body->flag &= ~kCylinderModel;
}

TEST_F(ActorCol, WithoutAnInstalledLevelNothingChanges)
{
    zu_tactor* a = walker(0.0f, kFloor, 0.0f);
    zu_actor_forcecollision(a);
    zu_actor_move(a, 10.0f, 0.0f, 0.0f);
    zu_base_uninstall(main_tbase);
    ASSERT_EQ(main_tbase, nullptr);
    EXPECT_EQ(step(a), 0);
    EXPECT_EQ(zu_actor_testcol3d(a, 1, kR), 0);
    expect3(a->colpos, 0.0f, kFloor, 0.0f);
    expect3(a->pos, 10.0f, kFloor, 0.0f);
    EXPECT_EQ(a->flag & ZU_ACTOR_FORCECOLLISION, ZU_ACTOR_FORCECOLLISION);
    EXPECT_EQ(zu_actor_testcol2d(nullptr, 1, kH, kR, kS), 0);
    zu_base_install(level);
}

TEST_F(ActorCol, ThePushApartSharesTheOverlapByMass)
{
    // a at the origin, b 16 along x unless moved: radii 12 each, 8 of overlap
    // (16, a power of 4, is exact in the engine's fast square root).
    const struct {
        const char* name;
        int32_t ma, mb;
        uint32_t aflag, bflag, bid;
        float bx, by;
        float aheight, bheight;
        bool mirroredb;
        int32_t result;
        float ax2, bx2;  // x after
    } cases[] = {
        {"masses 3 and 1", 3, 1, 0, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, -6.0f, 18.0f},
        {"equal masses", 2, 2, 0, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, -4.0f, 20.0f},
        {"both of mass 0", 0, 0, 0, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, -4.0f, 20.0f},
        {"a of mass 0 stays", 0, 2, 0, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, 0.0f, 24.0f},
        {"b of mass 0 stays", 2, 0, 0, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, -8.0f, 16.0f},
        {"b's pushing off", 1, 3, 0, ZU_ACTOR_NOCOLLISIONACTOR, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 1, -8.0f,
         16.0f},
        {"a's pushing off", 1, 1, ZU_ACTOR_NOCOLLISIONACTOR, 0, 1, 16.0f, 0.0f, 100.0f, 100.0f, false, 0, 0.0f,
         16.0f},
        {"no common id bit", 1, 1, 0, 0, 2, 16.0f, 0.0f, 100.0f, 100.0f, false, 0, 0.0f, 16.0f},
        {"apart", 1, 1, 0, 0, 1, 32.0f, 0.0f, 100.0f, 100.0f, false, 0, 0.0f, 32.0f},
        {"one axis, overlapping in height", 1, 3, 0, 0, 1, 0.0f, -50.0f, 100.0f, 100.0f, false, 1, 0.0f, 0.0f},
        // b's feet 50 below a's: within b's 60, beyond b's 40
        {"b below within its height", 1, 1, 0, 0, 1, 16.0f, 50.0f, 10.0f, 60.0f, false, 1, -4.0f, 20.0f},
        {"b below beyond its height", 1, 1, 0, 0, 1, 16.0f, 50.0f, 100.0f, 40.0f, false, 0, 0.0f, 16.0f},
        {"b below, mirrored", 1, 1, 0, 0, 1, 16.0f, 50.0f, 10.0f, 40.0f, true, 1, -4.0f, 20.0f},
        // b's feet 50 above a's: a's height counts
        {"b above beyond a's height", 1, 1, 0, 0, 1, 16.0f, -50.0f, 40.0f, 100.0f, false, 0, 0.0f, 16.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tmodel ma{}, mb{};
        ma.mass = c.ma;
        mb.mass = c.mb;
        if (c.mirroredb) mb.flag = ZU_MODEL_MIRRORCOLCYLINDER;
        zu_tactor a{}, b{};
        a.model = &ma, b.model = &mb;
        a.flag = c.aflag, b.flag = c.bflag;
        a.colid = 1, b.colid = c.bid;
        zu_actor_setcolcylinder(&a, c.aheight, 12.0f);
        zu_actor_setcolcylinder(&b, c.bheight, 12.0f);
        zu_actor_setpos(&b, c.bx, c.by, 0.0f);
        EXPECT_EQ(zu_actor_recalecol2dactor(&a, &b), c.result);
        EXPECT_NEAR(a.pos[0], c.ax2, kNear);
        EXPECT_NEAR(b.pos[0], c.bx2, kNear);
        EXPECT_EQ(a.pos[1], 0.0f);  // only x and z move
        EXPECT_EQ(b.pos[1], c.by);
        EXPECT_EQ(a.pos[2], 0.0f);
        EXPECT_EQ(b.pos[2], 0.0f);
    }
    zu_tactor a{};
    EXPECT_EQ(zu_actor_recalecol2dactor(&a, &a), 0);
    EXPECT_EQ(zu_actor_recalecol2dactor(&a, nullptr), 0);
}

TEST_F(ActorCol, AMovePassingAnotherActorTouchesIt)
{
    zu_tactor* obstacle = walker(0.0f, kFloor, 0.0f);  // radius 4, 100 high
    const struct {
        const char* name;
        float z;  // the mover passes along x at this z, at the axis' middle
        uint32_t flag, id;
        int32_t result;
    } cases[] = {
        {"within both radii", 6.0f, 0, 1, 1},
        {"beyond them", 10.0f, 0, 1, 0},
        {"the mover's pushing off", 0.0f, ZU_ACTOR_NOCOLLISIONACTOR, 1, 0},
        {"no common id bit", 0.0f, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tactor* mover = walker(-50.0f, kFloor - 50.0f, c.z);
        mover->flag |= c.flag;
        zu_actor_setcolcylinderid(mover, c.id);
        zu_actor_setpos(mover, 50.0f, kFloor - 50.0f, c.z);
        EXPECT_EQ(zu_actor_testcol2dactor(mover, obstacle), c.result);
    }
    EXPECT_EQ(zu_actor_testcol2dactor(nullptr, obstacle), 0);
    EXPECT_EQ(zu_actor_testcol2dactor(obstacle, nullptr), 0);
    EXPECT_EQ(zu_actor_testeventbox(nullptr, nullptr, 0.0f, 0), 0);
    EXPECT_EQ(zu_actor_testeventbox(obstacle, nullptr, 0.0f, 0), 0);
}

// A skin of two boxes: "body" (collision id 1) round the actor's middle and
// "shield" (id 2, hidden) beside it.
TEST_F(ActorCol, TheEventTestPosesTheSkinAndRestoresItsObjects)
{
    zu_tskin* skin = zu_skin_new();
    zu_tscn3d* scene = skin->scn3d[0] = zu_scn3d_new();
    zu_scn3d_createbox(scene, "body", 0, 2, 0, 255, 255, 255, 0.0f, -20.0f, 0.0f, 5.0f, 20.0f, 5.0f);
    zu_scn3d_createbox(scene, "shield", 0, 2, 0, 255, 255, 255, 0.0f, -20.0f, 12.0f, 5.0f, 20.0f, 2.0f);
    zu_obj3d_setcollisionid(&scene->obj3d[0], 1);
    zu_obj3d_setcollisionid(&scene->obj3d[1], 2);
    zu_obj3d_hide(&scene->obj3d[1]);
    zu_tmodel model{};
    model.skin = skin;
    model.flag = ZU_MODEL_DYNAMICCOLLISION;
    zu_tactor* a = walker(100.0f, kFloor, 0.0f);
    a->model = &model;
    zu_actor_setcolcylinder(a, 40.0f, 20.0f);
    // A short segment in the body's middle, one in the shield's, one beside
    // both (within the radius of the axis).
    const float body[6] = {99.0f, kFloor - 20.0f, -1.0f, 101.0f, kFloor - 22.0f, 1.0f};
    const float shield[6] = {96.0f, kFloor - 20.0f, 12.0f, 104.0f, kFloor - 20.0f, 12.0f};
    const float beside[6] = {112.0f, kFloor - 20.0f, -2.0f, 112.0f, kFloor - 20.0f, 2.0f};
    const auto test = [&](const float* s, uint32_t mask) {
        return zu_actor_testevent(level, a, 0, mask, s[0], s[1], s[2], s[3], s[4], s[5]);
    };
    EXPECT_EQ(test(body, 1), 1);
    EXPECT_EQ(test(body, 2), 0);
    EXPECT_EQ(test(shield, 2), 1);  // hidden, yet of the mask
    EXPECT_EQ(test(shield, 1), 0);
    EXPECT_EQ(test(beside, 3), 0);
    EXPECT_EQ(zu_obj3d_ishided(&scene->obj3d[0]), 0);
    EXPECT_EQ(zu_obj3d_ishided(&scene->obj3d[1]), 1);
    // Far from the axis, without the dynamic collision flag or a level:
    // nothing is tested.
    a->pos[0] = 200.0f;
    EXPECT_EQ(test(body, 1), 0);
    a->pos[0] = 100.0f;
    model.flag = 0;
    EXPECT_EQ(test(body, 1), 0);
    model.flag = ZU_MODEL_DYNAMICCOLLISION;
    EXPECT_EQ(zu_actor_testevent(nullptr, a, 0, 1, body[0], body[1], body[2], body[3], body[4], body[5]), 0);
    a->model = nullptr;
    EXPECT_EQ(test(body, 1), 0);
    zu_skin_free(nullptr, skin);
}

TEST_F(ActorCol, TheAccessorsReadAndWriteTheRecord)
{
    zu_tactor* a = walker(0.0f, 0.0f, 0.0f);
    zu_actor_setcolcylinder(a, 12.0f, 3.0f);
    float h = 0, r = 0;
    zu_actor_getcolcylinder(a, &h, &r);
    EXPECT_EQ(h, 12.0f);
    EXPECT_EQ(r, 3.0f);
    zu_actor_setcolpos(a, 1.0f, 2.0f, 3.0f);
    zu_actor_setcolnorm(a, 0.0f, 1.0f, 0.0f);
    float x = 0, y = 0, z = 0;
    zu_actor_getcolpos(a, &x, &y, &z);
    EXPECT_EQ(x + y + z, 6.0f);
    zu_actor_getcolnorm(a, &x, &y, &z);
    EXPECT_EQ(y, 1.0f);
    zu_actor_disablecollisionactor(a);
    EXPECT_EQ(zu_actor_iscollisionactor(a), 0);
    EXPECT_EQ(a->flag & ZU_ACTOR_NOCOLLISIONACTOR, ZU_ACTOR_NOCOLLISIONACTOR);
    zu_actor_enablecollisionactor(a);
    EXPECT_EQ(zu_actor_iscollisionactor(a), 1);
    // A null actor writes nothing and reads as collision off.
    h = r = x = -1.0f;
    zu_actor_getcolcylinder(nullptr, &h, &r);
    zu_actor_getcolpos(nullptr, &x, nullptr, nullptr);
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(zu_actor_iscollision2d(nullptr), 0);
    EXPECT_EQ(zu_actor_getlastcollision(nullptr), 0);
}

}  // namespace
