// Actor positions and angles: placing, moving, the teleport reset, turns
// (the stepwise one the short way round) and the two camera placings.
#include <climits>
#include <cmath>

#include "zu_actor.h"
#include "zu_math.h"
#include "zu_testfixture.h"

namespace {

using ActorPos = ZuTest;

// The actor keeps two places. Setting the first place writes both, which is why the plain getter
// answers 1, 2, 3 straight after it, while setting and moving touch only the current one. The
// angles are checked the same way in the second half.
TEST_F(ActorPos, PlacingMovesTheActorAndSettingLeavesThePlace)
{
    zu_tactor actor{};
    zu_actor_setfirstpos(&actor, 1.0f, 2.0f, 3.0f);
    float x = 0, y = 0, z = 0;
    zu_actor_getpos(&actor, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    // The setter replaces the place and the move adds to it: 4 + 0.5, 5 - 1 and 6 + 2. These
    // values are exact in binary floats, so the checks can ask for equality.
    zu_actor_setpos(&actor, 4.0f, 5.0f, 6.0f);
    zu_actor_move(&actor, 0.5f, -1.0f, 2.0f);
    zu_actor_getpos(&actor, &x, &y, &z);
    EXPECT_EQ(x, 4.5f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 8.0f);
    zu_actor_getfirstpos(&actor, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);

    zu_actor_setfirstang(&actor, 10, -20, 9000);
    int32_t ax = 0, ay = 0, az = 0;
    zu_actor_getang(&actor, &ax, &ay, &az);
    EXPECT_EQ(ax, 10);
    EXPECT_EQ(ay, -20);
    EXPECT_EQ(az, 9000);  // never wrapped by the setters
    // Different current angles are stored before the first ones are read, so a setter that
    // overwrote both would show up here.
    zu_actor_setang(&actor, 1, 2, 3);
    zu_actor_getfirstang(&actor, &ax, &ay, &az);
    EXPECT_EQ(ax, 10);
    EXPECT_EQ(ay, -20);
    EXPECT_EQ(az, 9000);
    // Turns wrap around in 32 bits.
    zu_actor_setang(&actor, INT_MAX, INT_MIN, 8191);
    // The first two axes step over the ends of the 32-bit range in opposite directions. The third
    // goes from 8191 to 8192, a whole turn, and must stay 8192 rather than become 0.
    zu_actor_addang(&actor, 1, -1, 1);
    zu_actor_getang(&actor, &ax, &ay, &az);
    EXPECT_EQ(ax, INT_MIN);
    EXPECT_EQ(ay, INT_MAX);
    EXPECT_EQ(az, 8192);
    zu_actor_setheadang(&actor, -5, 6, 7);
    zu_actor_getheadang(&actor, &ax, &ay, &az);
    EXPECT_EQ(ax, -5);
    EXPECT_EQ(ay, 6);
    EXPECT_EQ(az, 7);
}

TEST_F(ActorPos, ResetAfterATeleportDropsThePendingCollision)
{
    zu_tactor actor{};
    // Bit 0x8 is the one the reset has to clear. The bits of 0x5 and 0x100 are set around it to
    // show that the others survive: 0x10d becomes 0x105.
    actor.flag = 0x5 | 0x8 | 0x100;
    const float elsewhere[3] = {-1.0f, -2.0f, -3.0f};
    // Both remembered places start away from the new one, so they can only match it below if the
    // calls copy it there.
    for (int32_t i = 0; i < 3; ++i) actor.prevpos[i] = actor.colpos[i] = elsewhere[i];
    actor.groundnormal[0] = 0.6f;
    actor.groundnormal[1] = -0.8f;
    zu_actor_setpos(&actor, 100.0f, 200.0f, 300.0f);
    zu_actor_resetpos(&actor);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(actor.prevpos[i], actor.pos[i]);
        EXPECT_EQ(actor.colpos[i], actor.pos[i]);
    }
    EXPECT_EQ(actor.groundnormal[0], 0.0f);
    // The normal goes back to straight up, which is -1 because y grows downwards.
    EXPECT_EQ(actor.groundnormal[1], -1.0f);
    EXPECT_EQ(actor.groundnormal[2], 0.0f);
    EXPECT_EQ(actor.flag, 0x5u | 0x100u);
}

// A whole turn is 8192 units and each axis turns on its own. From 100 to 8100 the plain difference
// is 8000, more than half a turn, so the start counts as 8292 and a step of 50 down gives 8242.
// The stored angle may therefore lie outside one turn until the target is taken.
TEST_F(ActorPos, InterpolationTurnsTheShortWay)
{
    struct Case {
        const char* what;
        // The last field is the call's answer, 1 only when all three axes have arrived; in the
        // mixed case two have and the answer is still 0.
        int32_t from[3], to[3], step;
        int32_t after[3], reached;
    } cases[] = {
        {"down through 0", {100, 0, 0}, {8100, 0, 0}, 50, {8242, 0, 0}, 0},
        {"up through 0", {8100, 0, 0}, {100, 0, 0}, 50, {8150, 0, 0}, 0},
        {"y by 64", {0, 8000, 0}, {0, 100, 0}, 64, {0, 8064, 0}, 0},
        // Half a turn exactly is not adjusted: it goes up.
        {"half a turn", {0, 0, 0}, {4096, 4096, 4096}, 10, {10, 10, 10}, 0},
        {"half a turn down", {4096, 0, 0}, {0, 0, 0}, 10, {4086, 0, 0}, 0},
        // Equal within a turn: reached at once, even with a step of 0, and
        // the targets are stored as given.
        {"equal", {8292, -8092, 16484}, {100, 100, 100}, 0, {100, 100, 100}, 1},
        {"equal unreduced", {100, 100, 100}, {8292, -8092, 100}, 0, {8292, -8092, 100}, 1},
        // Within the step: the target as given, not reduced.
        {"within the step", {0, 90, 0}, {16390, 100, 5}, 10, {16390, 100, 5}, 1},
        // One axis there, one not: the one there takes its target.
        {"mixed", {0, 0, 3000}, {5, 1000, 3000}, 10, {5, 10, 3000}, 0},
        {"step 0 short", {0, 0, 0}, {1, 0, 0}, 0, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_tactor actor{};
        zu_actor_setang(&actor, c.from[0], c.from[1], c.from[2]);
        EXPECT_EQ(zu_actor_interpolang(&actor, c.to[0], c.to[1], c.to[2], c.step), c.reached);
        EXPECT_EQ(actor.ang[0], c.after[0]);
        EXPECT_EQ(actor.ang[1], c.after[1]);
        EXPECT_EQ(actor.ang[2], c.after[2]);
    }
    // A null actor counts as arrived, so a loop that waits for the answer 1 ends.
    EXPECT_EQ(zu_actor_interpolang(nullptr, 1, 2, 3, 0), 1);
}

TEST_F(ActorPos, RepeatedStepsArriveOnTheTarget)
{
    zu_tactor actor{};
    zu_actor_setang(&actor, 100, 0, 4000);
    // 192 units down through 0 and 200 up, at 50 a step: the third step
    // ends within the step of both.
    int32_t calls = 1;
    while (!zu_actor_interpolang(&actor, 8100, 0, 4200, 50) && calls < 100) ++calls;
    // The counter starts at 1 and grows only after a call that answered 0, so it equals the calls
    // made. What is left goes 142 and 150, then 92 and 100, then 42 and 50, and the third call
    // takes both targets. The bound of 100 makes a turn that never arrives fail here instead of
    // hanging.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(actor.ang[0], 8100);
    EXPECT_EQ(actor.ang[2], 4200);
}

TEST_F(ActorPos, CameraPlacings)
{
    // Looking at the target: the angles' direction is the way to it.
    struct Target {
        // These are offsets from the camera's place, not points in the world; the call below adds
        // them to 1, 2, 3.
        float tx, ty, tz;
    } targets[] = {{0, 0, -10}, {10, 0, 0}, {0, -10, -10}, {3, 4, 12}, {-5, 0, 5}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.tx * 100 + t.ty * 10 + t.tz);
        zu_tactor actor{};
        zu_actor_setcameratarget(&actor, 1.0f, 2.0f, 3.0f, 1.0f + t.tx, 2.0f + t.ty, 3.0f + t.tz, 77);
        EXPECT_EQ(actor.pos[0], 1.0f);
        EXPECT_EQ(actor.pos[1], 2.0f);
        EXPECT_EQ(actor.pos[2], 3.0f);
        EXPECT_EQ(actor.ang[2], 77);
        float dx = 0, dy = 0, dz = 0;
        // The angles are turned back into a direction instead of being compared as numbers, so any
        // pair of angles pointing the same way passes. For the offset 3, 4, 12 the length is 13
        // and the direction about 0.23, 0.31, 0.92.
        zu_math_getangletovector(actor.ang[0], actor.ang[1], &dx, &dy, &dz);
        const float length = std::sqrt(t.tx * t.tx + t.ty * t.ty + t.tz * t.tz);
        EXPECT_NEAR(dx, t.tx / length, 0.01f);
        EXPECT_NEAR(dy, t.ty / length, 0.01f);
        EXPECT_NEAR(dz, t.tz / length, 0.01f);
    }

    // Following: on the sphere of the distance round the point, raised by
    // the height (y grows down).
    struct Follow {
        // With the point at 10, 20, 30, height 5 and distance 100, angles of 0 give y = 20 + 5 and
        // z = 30 - 100. A pitch of 2048, a quarter turn, moves the whole distance into y: 25 + 100
        // = 125.
        int32_t ax, ay;
        float x, y, z;
    } follows[] = {
        {0, 0, 10.0f, 25.0f, -70.0f},
        {0, 2048, -90.0f, 25.0f, 30.0f},
        {2048, 0, 10.0f, 125.0f, 30.0f},
        {1024, 0, 10.0f, 25.0f + 70.7107f, 30.0f - 70.7107f},
        {0, 4096, 10.0f, 25.0f, 130.0f},
    };
    for (const Follow& f : follows) {
        SCOPED_TRACE(f.ax * 10000 + f.ay);
        zu_tactor actor{};
        zu_actor_setcamerafollow(&actor, 10.0f, 20.0f, 30.0f, f.ax, f.ay, 9, 5.0f, 100.0f);
        EXPECT_NEAR(actor.pos[0], f.x, 0.01f);
        EXPECT_NEAR(actor.pos[1], f.y, 0.01f);
        EXPECT_NEAR(actor.pos[2], f.z, 0.01f);
        EXPECT_EQ(actor.ang[0], f.ax);
        EXPECT_EQ(actor.ang[1], f.ay);
        EXPECT_EQ(actor.ang[2], 9);
    }
}

TEST_F(ActorPos, NullActorWritesZerosAndIsIgnored)
{
    // The 7s are there to be overwritten: an output the getter skipped would keep its 7. They are
    // put back before the next getter for the same reason.
    float f[3] = {7, 7, 7};
    zu_actor_getfirstpos(nullptr, &f[0], &f[1], &f[2]);
    for (float v : f) EXPECT_EQ(v, 0.0f);
    f[0] = f[1] = f[2] = 7;
    zu_actor_getpos(nullptr, &f[0], &f[1], &f[2]);
    for (float v : f) EXPECT_EQ(v, 0.0f);
    using AngGetter = void (*)(zu_tactor*, int32_t*, int32_t*, int32_t*);
    for (AngGetter get : {AngGetter(zu_actor_getfirstang), AngGetter(zu_actor_getang), AngGetter(zu_actor_getheadang)}) {
        int32_t a[3] = {7, 7, 7};
        get(nullptr, &a[0], &a[1], &a[2]);
        for (int32_t v : a) EXPECT_EQ(v, 0);
    }
    // Missing outputs are skipped.
    zu_tactor actor{};
    actor.pos[1] = 4.0f;
    zu_actor_getpos(&actor, nullptr, &f[1], nullptr);
    EXPECT_EQ(f[1], 4.0f);
    // Nothing can be read back from here on; the calls pass by returning.
    zu_actor_setfirstpos(nullptr, 1, 2, 3);
    zu_actor_setpos(nullptr, 1, 2, 3);
    zu_actor_move(nullptr, 1, 2, 3);
    zu_actor_resetpos(nullptr);
    zu_actor_setfirstang(nullptr, 1, 2, 3);
    zu_actor_setang(nullptr, 1, 2, 3);
    zu_actor_addang(nullptr, 1, 2, 3);
    zu_actor_setheadang(nullptr, 1, 2, 3);
    zu_actor_setcameratarget(nullptr, 0, 0, 0, 1, 1, 1, 0);
    zu_actor_setcamerafollow(nullptr, 0, 0, 0, 0, 0, 0, 1, 1);
}

}  // namespace
