// The automaton's path finding on the forge arena's graph "arena": a 3 x 3
// grid of nodes of radius 7 at x -50, 0, 50 and z -48, 0, 48, 8 above the
// floor (nodes n0 .. n8 row by row from -z), in a level of the arena's own
// room (floor top at y 30, y grows downward; crate0 round (-24, -32)). The
// automatons' collision position (-8) lifts their search points to the
// graph's height; their eyes are 10 above their feet. The actors keep
// collision id 0, which meets every object of the world (whose objects carry
// no ids).
#include <string>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_forge_arena.h"
#include "zu_forge_scenes.h"
#include "zu_math.h"
#include "zu_pathfind.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"

namespace automatpathtest {

constexpr float kFloorY = 30.0f;
constexpr float kNodeY = kFloorY - kForgeGraphAbove;

class AutomatPath : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_sys_forcetimer(20.0f);
        zu_sys_initrandom(126);
        zu_tbase* arena = zu_forge_arena();
        ASSERT_NE(arena, nullptr);
        zu_tpathfind* copy = zu_pathfind_copy(zu_base_getnamedpathfind(arena, "arena"));
        zu_base_free(arena);
        ASSERT_NE(copy, nullptr);
        level = zu_base_new();
        zu_base_insertworld3d(level, zu_forge_arenaworld());
        zu_base_insertpathfind(level, copy);
        zu_testlevel_addmodel(level, "body");
        for (const char* name : {"m", "t"}) zu_testlevel_addactor(level, name, 0);
        zu_base_install(level);
        graph = zu_base_getindexedpathfind(level, 0);
        ASSERT_EQ(zu_pathfind_getnbnode(graph), kForgeArenaNodes);
        for (int32_t i = 0; i < 2; ++i) {
            zu_tactor* a = zu_base_getindexedactor(level, i);
            zu_tautomat* made = zu_automat_new();
            ASSERT_NE(made, nullptr);
            zu_automat_setptractor(made, a);
            made->flags |= ZU_AUTOMAT_ENABLED;
            made->colposition = -kForgeGraphAbove;
            made->headheight = -10.0f;
            made->distancetargetdetectmin = 0.0f;
            made->speedrun = made->speedwalk = 0.5f;
        }
        m = zu_base_getindexedactor(level, 0)->automat;
        t = zu_base_getindexedactor(level, 1)->automat;
        m->target = t;
        m->pathfind = graph;
        m->state = ZU_AUTOMAT_RUNPATHFIND;
        stand(m, -50.0f, 0.0f);
        stand(t, 50.0f, 0.0f);
    }
    void TearDown() override
    {
        zu_base_uninstall(level);
        zu_base_free(level);
        ZuTest::TearDown();
    }

    // On the floor at (x, z), tracked by m.
    void stand(zu_tautomat* automat, float x, float z)
    {
        zu_actor_setpos(automat->actor, x, kFloorY, z);
        zu_actor_resetpos(automat->actor);
        zu_automat_track(m);
    }
    // This frame's move: from (x0, y, z0) to (x1, y, z1), at the graph's
    // height.
    void moved(float x0, float z0, float x1, float z1, float y = kNodeY)
    {
        zu_tactor* a = m->actor;
        zu_actor_setpos(a, x0, y, z0);
        zu_actor_resetpos(a);
        zu_actor_setpos(a, x1, y, z1);
    }
    void node(int32_t n, float* x, float* z)
    {
        float y = 0.0f;
        zu_pathfind_getnodepos(graph, n, x, &y, z);
    }
    int32_t way(int32_t from, int32_t to)
    {
        int32_t next = -1;
        zu_pathfind_getnodeway(graph, from, to, &next, nullptr, nullptr);
        return next;
    }
    // The heading from m's actor towards node n.
    int32_t headingto(int32_t n)
    {
        float x = 0.0f, z = 0.0f;
        node(n, &x, &z);
        return zu_math_getargument(x - m->actor->pos[0], z - m->actor->pos[2]) + 2048;
    }
    // The state's plan towards t.
    int32_t plan()
    {
        zu_tactor* a = m->actor;
        zu_tactor* b = t->actor;
        return zu_automat_pathplan(m, graph, b->pos[0], b->pos[1] + t->colposition, b->pos[2], a->pos[0],
                                   a->pos[1] + m->colposition, a->pos[2], m->targetdistance);
    }

    zu_tbase* level = nullptr;
    zu_tpathfind* graph = nullptr;
    zu_tautomat *m = nullptr, *t = nullptr;
};

TEST_F(AutomatPath, ThePlanTable)
{
    const struct Case {
        const char* name;
        float mx, mz, tx, tz;
        int32_t result, node, goal;
    } cases[] = {
        // The detour through n0 .. n8 (about 10 + 10) is far shorter than the
        // straight 139 units.
        {"across the room", -55.0f, -55.0f, 55.0f, 55.0f, 1, 0, 8},
        {"the target at the automaton's own node", -50.0f, -48.0f, -45.0f, -40.0f, 0, 0, 0},
        // Nearest nodes n0 and n1, 22 away each, for a target 6 away.
        {"a detour longer than the straight way", -28.0f, -48.0f, -22.0f, -48.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->pathnode = m->pathgoalnode = 99;
        stand(m, c.mx, c.mz);
        stand(t, c.tx, c.tz);
        EXPECT_EQ(plan(), c.result);
        EXPECT_EQ(m->pathnode, c.node);
        EXPECT_EQ(m->pathgoalnode, c.goal);
    }
    // Bounded by the distance given.
    stand(m, -55.0f, -55.0f);
    stand(t, 55.0f, 55.0f);
    ASSERT_EQ(plan(), 1);
    m->targetdistance = 17.0f;  // the detour: twice the root of 5 * 5 + 7 * 7
    EXPECT_EQ(plan(), 0);
    EXPECT_EQ(zu_automat_pathplan(m, nullptr, 0, 0, 0, 0, 0, 0, 1000.0f), 0);
}

TEST_F(AutomatPath, TheWaypoint)
{
    m->pathnode = 0;
    m->pathgoalnode = 8;
    float radius = -1.0f;
    m->flags |= ZU_AUTOMAT_PATHSTART;  // heading for the first node
    EXPECT_EQ(zu_automat_waypoint(m, graph, &radius), 0);
    EXPECT_EQ(radius, kForgeGraphRadius);
    m->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
    const int32_t next = way(0, 8);
    ASSERT_GE(next, 0);
    EXPECT_EQ(zu_automat_nextnode(m, graph), next);
    EXPECT_EQ(zu_automat_waypoint(m, graph, &radius), next);
    zu_pathfind_setnoderadius(graph, next, 3.0f);
    EXPECT_EQ(zu_automat_waypoint(m, graph, &radius), next);
    EXPECT_EQ(radius, 3.0f);  // the waypoint's own radius
    // A graph without ways: waypoint -1, radius 0.0, at the origin.
    zu_pathfind_deleteway(graph);
    EXPECT_EQ(zu_automat_waypoint(m, graph, &radius), -1);
    EXPECT_EQ(radius, 0.0f);
    moved(-5.0f, 0.0f, 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(zu_automat_reached(m, graph, -1, 0.0f), 1);
}

TEST_F(AutomatPath, TheReachTestTakesTheWholeSegmentOfTheFrame)
{
    float x = 0.0f, z = 0.0f;
    node(4, &x, &z);
    const struct Case {
        const char* name;
        float x0, z0, x1, z1;
        float radius;
        int32_t reached;
    } cases[] = {
        {"standing on the node", x, z, x, z, 7.0f, 1},
        {"passing the node within one frame", x - 40.0f, z, x + 40.0f, z + 2.0f, 7.0f, 1},
        {"stopping short of the node", x - 40.0f, z, x - 8.0f, z, 7.0f, 0},
        {"ending at the radius", x - 40.0f, z, x - 4.0f, z, 4.0f, 1},
        {"passing beside the node", x - 40.0f, z + 8.0f, x + 40.0f, z + 8.0f, 7.0f, 0},
        {"radius 0, through the node", x - 40.0f, z, x + 40.0f, z, 0.0f, 1},
        {"radius 0, a hair beside", x - 40.0f, z + 0.01f, x + 40.0f, z + 0.01f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moved(c.x0, c.z0, c.x1, c.z1);
        EXPECT_EQ(zu_automat_reached(m, graph, 4, c.radius), c.reached);
    }
}

// Turnrunpathfind makes no random draw: the reach of a waypoint shows as it
// is. Without the sight test (detection maximum 0) and without turning
// (turning speed 0).
TEST_F(AutomatPath, ReachingAWaypointHeadsForTheNextNode)
{
    m->distancetargetdetectmax = 0.0f;
    m->speedrot = 0.0f;
    m->state = ZU_AUTOMAT_TURNRUNPATHFIND;
    m->pathnode = 0;
    m->pathgoalnode = 8;
    const int32_t first = way(0, 8);
    ASSERT_GE(first, 0);
    ASSERT_NE(first, 8);
    float x = 0.0f, z = 0.0f;
    node(first, &x, &z);
    // A fast actor passes the waypoint within the frame.
    moved(x - 30.0f, z - 1.0f, x + 30.0f, z + 1.0f);
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_TURNRUNPATHFIND);
    EXPECT_EQ(m->pathnode, first);
    EXPECT_EQ(m->wantedang[1], headingto(way(first, 8)));
    // Not reached: nothing changes.
    m->pathnode = 0;
    m->wantedang[1] = 1234;
    moved(x - 30.0f, z + 20.0f, x + 30.0f, z + 20.0f);
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->pathnode, 0);
    EXPECT_EQ(m->wantedang[1], 1234);
    // The first node reached clears the path start flag and keeps the node.
    m->flags |= ZU_AUTOMAT_PATHSTART;
    node(0, &x, &z);
    moved(x - 3.0f, z, x + 3.0f, z);
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->flags & ZU_AUTOMAT_PATHSTART, 0u);
    EXPECT_EQ(m->pathnode, 0);
    EXPECT_EQ(m->wantedang[1], headingto(first));
    // The goal node reached: back to plain running.
    for (int32_t n = 0; n < kForgeArenaNodes; ++n)
        if (way(n, 8) == 8) m->pathnode = n;
    node(8, &x, &z);
    moved(x - 3.0f, z, x + 3.0f, z);
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
}

TEST_F(AutomatPath, TheTurnDoneGoesBackToRunpathfind)
{
    m->distancetargetdetectmax = 0.0f;
    m->state = ZU_AUTOMAT_TURNRUNPATHFIND;
    m->pathnode = 0;
    m->pathgoalnode = 8;
    moved(-20.0f, 30.0f, -20.0f, 31.0f);  // nowhere near a waypoint
    m->ang[1] = 100;
    m->wantedang[1] = 150;
    m->speedrot = 1.0f;  // 20 a frame
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_TURNRUNPATHFIND);
    EXPECT_EQ(m->ang[1], 120);
    zu_automat_manageturnrunpathfind(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUNPATHFIND);
    EXPECT_EQ(m->ang[1], 150);
}

TEST_F(AutomatPath, PathFindingEndsWhenTheTargetComesInSight)
{
    constexpr float kAtTheDistance = -1.0f;  // the target distance itself
    const struct Case {
        const char* name;
        float mx, mz, tx, tz;  // on the floor
        float detectmax;
        bool run;
    } cases[] = {
        {"in sight across the room", -50.0f, 0.0f, 50.0f, 0.0f, 2000.0f, true},
        {"in sight at the detection maximum", -50.0f, 0.0f, 50.0f, 0.0f, kAtTheDistance, false},
        {"in sight beyond the detection maximum", -50.0f, 0.0f, 50.0f, 0.0f, 80.0f, false},
        {"behind the crate", -24.0f, -55.0f, -24.0f, -10.0f, 2000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->state = ZU_AUTOMAT_RUNPATHFIND;
        m->pathnode = 0;
        m->pathgoalnode = 8;
        stand(t, c.tx, c.tz);
        stand(m, c.mx, c.mz);
        m->distancetargetdetectmax = c.detectmax == kAtTheDistance ? m->targetdistance : c.detectmax;
        m->actor->flag &= ~uint32_t(ZU_ACTOR_HIT);
        zu_automat_managerunpathfind(m);
        if (c.run)
            EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
        else
            EXPECT_TRUE(m->state == ZU_AUTOMAT_RUNPATHFIND || m->state == ZU_AUTOMAT_TURNRUNPATHFIND) << m->state;
    }
}

TEST_F(AutomatPath, WithoutAGraphOrATargetPathFindingStops)
{
    for (int32_t state : {ZU_AUTOMAT_RUNPATHFIND, ZU_AUTOMAT_TURNRUNPATHFIND}) {
        void (*const handler)(zu_tautomat*) =
            state == ZU_AUTOMAT_RUNPATHFIND ? zu_automat_managerunpathfind : zu_automat_manageturnrunpathfind;
        m->state = state;
        m->pathfind = nullptr;
        handler(m);
        EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
        m->state = state;
        m->pathfind = graph;
        m->target = nullptr;
        handler(m);
        EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
        m->target = t;
    }
}

// Blocked runpathfind re-plans, turns at random or re-aims at the waypoint;
// over many frames every outcome heads somewhere through turnrunpathfind.
TEST_F(AutomatPath, ABlockedAutomatReplans)
{
    m->distancetargetdetectmax = 0.0f;
    stand(m, -55.0f, -55.0f);
    stand(t, 55.0f, 55.0f);
    int32_t replanned = 0, turned = 0;
    for (int32_t frame = 0; frame < 400; ++frame) {
        m->state = ZU_AUTOMAT_RUNPATHFIND;
        m->flags &= ~uint32_t(ZU_AUTOMAT_PATHSTART);
        m->pathnode = 4;
        m->pathgoalnode = 5;
        m->actor->flag |= ZU_ACTOR_HIT;
        zu_sys_forcetimer(2000.0f);
        zu_automat_managerunpathfind(m);
        if (m->state != ZU_AUTOMAT_TURNRUNPATHFIND) continue;
        ++turned;
        if (m->pathnode == 0 && m->pathgoalnode == 8 && (m->flags & ZU_AUTOMAT_PATHSTART)) {
            ++replanned;
            EXPECT_EQ(m->wantedang[1], headingto(0));
        }
    }
    EXPECT_GT(replanned, 0);
    EXPECT_GT(turned, replanned);
}

}  // namespace automatpathtest
