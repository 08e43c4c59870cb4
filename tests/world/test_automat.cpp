// Behaviour automatons: the record and its defaults, the handler table, the
// group table with its fallbacks, binding and release (references, the
// family matrix kept, every reference to a released automaton cleared),
// the families, the armed test and the shared group rules; the frame step on
// a forced timer (inertia per millisecond, rests, the time bound, the fall
// and the landing, the push apart, the group update, the facing) and the
// movement states. The automatons drive the forge arena's actors, installed
// without their code (y grows downward; the floor's top is at kFloor).
#include <cstring>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_forge_arena.h"
#include "zu_lowmem.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_player.h"
#include "zu_scn3d.h"
#include "zu_sys.h"
#include "zu_testarena.h"
#include "zu_testfixture.h"
#include "zu_weapon.h"
#include "zu_world3d.h"

namespace automattest {
namespace {

constexpr float kFloor = 30.0f;  // where the arena's actors stand

// The per-millisecond recurrence of the ground states, plainly.
struct Plain {
    float velocity, distance;
};
Plain groundloop(float velocity, float acceleration, int32_t t)
{
    const float a = 0.01f * acceleration;
    float d = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        velocity = 99.0f * velocity / 100.0f + a;
        d += velocity;
    }
    return {velocity, d};
}

class Automat : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        // Without the level's code (only the tests drive the automatons),
        // the world's objects seen by every collision mask.
        level = zu_testarena_install("test_automat");
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(main_tbase, level);
        hero = zu_base_getnamedactor(level, "hero");
        guard1 = zu_base_getnamedactor(level, "guard1");
        guard2 = zu_base_getnamedactor(level, "guard2");
        ASSERT_TRUE(hero && guard1 && guard2);
        zu_sys_initrandom(57);
    }
    void TearDown() override
    {
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
        zu_sys_forcetimer(0.0f);
        ZuTest::TearDown();
    }
    // A new enabled automaton bound to the actor, standing on its ground
    // (its last collision test found the floor); the actor collides with
    // id 1. The arena's room is 62 high: the collision tests run at its
    // scale (test point 16 up, cylinder 3, sphere 8).
    static zu_tautomat* make(zu_tactor* actor)
    {
        zu_tautomat* m = zu_automat_new();
        zu_automat_setptractor(m, actor);
        m->flags |= ZU_AUTOMAT_ENABLED;
        m->colposition = -16.0f, m->colcylinder = 3.0f, m->colsphere = 8.0f;
        zu_actor_setcolcylinderid(actor, 1);
        zu_actor_resetpos(actor);
        zu_actor_testcol2d(actor, actor->colid, m->colposition, m->colcylinder, m->colsphere);
        EXPECT_EQ(actor->colpos[1], kFloor);
        return m;
    }
    // Gives the automaton a weapon of its test (taken back by unarm before
    // the automaton is released).
    void arm(zu_tautomat* m, int32_t projectiles)
    {
        weapon = zu_tweapon{};
        weapon.nbproj = projectiles;
        weapon.automat = m;
        weapons[0] = &weapon;
        m->weapon = weapons;
        m->nbweapon = 1;
        m->currentweapon = 0;
    }
    static void unarm(zu_tautomat* m)
    {
        m->weapon = nullptr;
        m->nbweapon = 0;
    }

    zu_tbase* level = nullptr;
    zu_tactor* hero = nullptr;
    zu_tactor* guard1 = nullptr;
    zu_tactor* guard2 = nullptr;
    zu_tweapon weapon{};
    zu_tweapon* weapons[1] = {};
};

// ---------------------------------------------------------------- record

TEST_F(Automat, ANewAutomatonHasItsDefaultsAndStoresTheHandlers)
{
    zu_tglobalautomat* g = zu_automat_getglobal();
    EXPECT_EQ(g->state[0], nullptr);  // nothing before the first automaton
    g->messageid = 7;
    ASSERT_EQ(zu_automat_insertfamily(), 0);
    zu_automat_setfamilyflag(0, 0, 2);

    zu_tautomat* m = zu_automat_new();
    ASSERT_NE(m, nullptr);
    const struct {
        const char* name;
        float value, expected;
    } floats[] = {
        {"first life", m->firstlife, 255.0f},
        {"life", m->life, 255.0f},
        {"target distance", m->targetdistance, 1000.0f},
        {"target range", m->targetrange, 1000.0f},
        {"head height", m->headheight, -180.0f},
        {"head standard height", m->headstandardheight, 180.0f},
        {"head crawl height", m->headcrawlheight, 40.0f},
        {"visibility radius", m->visibilityradius, 1.0f},
        {"run limit", m->runlimit, 32768.0f},
        {"power", m->power, 10.0f},
        {"collision sphere", m->colsphere, 40.0f},
        {"collision cylinder", m->colcylinder, 10.0f},
        {"collision position", m->colposition, -80.0f},
        {"fight", m->distancetargetfight, 200.0f},
        {"detection min", m->distancetargetdetectmin, 200.0f},
        {"detection max", m->distancetargetdetectmax, 2000.0f},
        {"lost", m->distancetargetlost, 5000.0f},
        {"sound distance", m->sounddistance, 2000.0f},
        {"speed rot", m->speedrot, 0.0f},
        {"gravity", m->gravity, 0.0f},
    };
    for (const auto& f : floats) EXPECT_EQ(f.value, f.expected) << f.name;
    const float* speeds = &m->speedwalk;
    for (int32_t i = 0; i < 14; ++i) EXPECT_EQ(speeds[i], 0.0f) << "speed " << i;
    EXPECT_EQ(m->visionanglemax, 1536);
    EXPECT_EQ(m->fireanglemax, 256);
    EXPECT_EQ(m->soundvolume, 255);
    EXPECT_EQ(m->soundpitch, 256);
    EXPECT_EQ(m->flags, 0u);  // disabled
    EXPECT_EQ(m->state, ZU_AUTOMAT_SLEEP);
    EXPECT_EQ(m->actor, nullptr);
    EXPECT_EQ(m->currentweapon, 0);
    EXPECT_EQ(m->ref, 0);
    EXPECT_STREQ(m->sound[ZU_AUTOMAT_SOUNDDEAD], "");

    // The handler words, in state and kind order; the family words and the
    // message key are left alone.
    EXPECT_EQ(g->state[ZU_AUTOMAT_SLEEP], &zu_automat_managesleep);
    EXPECT_EQ(g->state[ZU_AUTOMAT_RUNPATHFIND], &zu_automat_managerunpathfind);
    EXPECT_EQ(g->state[ZU_AUTOMAT_SWIM], &zu_automat_manageswim);
    EXPECT_EQ(g->message[ZU_AUTOMAT_MSGDISABLE], &zu_automat_managemessagedisable);
    EXPECT_EQ(g->message[ZU_AUTOMAT_MSGFOLLOWPATH], &zu_automat_managemessagefollowpath);
    EXPECT_EQ(g->message[ZU_AUTOMAT_MSGFIRE], &zu_automat_managemessagefire);
    for (zu_tautomatstatehandler h : g->state) EXPECT_NE(h, nullptr);
    for (zu_tautomatmessagehandler h : g->message) EXPECT_NE(h, nullptr);
    EXPECT_EQ(g->messageid, 7);
    EXPECT_EQ(zu_automat_getfamilyflag(0, 0), 2);
    zu_automat_free(m);

    // The module's reset: the program-start state.
    zu_automat_reset();
    EXPECT_EQ(g->state[0], nullptr);
    EXPECT_EQ(g->messageid, 0);
    EXPECT_EQ(g->nbfamily, 0);
    EXPECT_EQ(g->family, nullptr);
}

// The cube's groups are wait, walk, fight, hit, death, dead (0 to 5); each
// slot takes its name's group or its fallback's, slot 19 before slot 18.
TEST_F(Automat, BindingFillsTheGroupTableWithItsFallbacks)
{
    zu_tmodel* cube = zu_actor_getmodel(guard1);
    ASSERT_EQ(zu_model_getnbgroupanim(cube), kForgeArenaAnims);
    zu_tautomat* m = zu_automat_new();
    m->state = ZU_AUTOMAT_RUN;
    zu_automat_setptractor(m, guard1);
    EXPECT_EQ(m->actor, guard1);
    EXPECT_EQ(guard1->automat, m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_SLEEP);
    EXPECT_EQ(m->ang[1], 2048);  // the guard's heading
    EXPECT_EQ(m->wantedang[1], 2048);
    const struct {
        int32_t slot, group;
    } cases[] = {
        {0, 0},  {1, 0},  {2, 1},  {3, 1},  {7, 1},  // walkdownleft -> walkdown -> walk
        {11, 1}, {15, 1}, {17, 1}, {18, 0}, {19, 0}, {20, 0}, {21, 1}, {26, 1}, {30, 1}, {36, 1},
        {37, 1}, {38, 1}, {39, 1}, {40, 1}, {41, 2}, {42, 0}, {43, 3}, {44, 0}, {49, 0}, {53, 0},
        {60, 0}, {61, 0}, {62, 0}, {63, 4}, {64, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(m->groupanim[c.slot], c.group) << "slot " << c.slot;
    EXPECT_EQ(m->nextgroup, 0);  // the idle group

    // Turning right has a name of its own; "jump" is found before
    // "jumpstart" falls back to it.
    zu_model_insertgroupanim(cube, "turnright", 3);
    zu_model_insertgroupanim(cube, "jump", 2);
    const int32_t turnright = zu_model_getnamedgroupanim(cube, "turnright");
    const int32_t jump = zu_model_getnamedgroupanim(cube, "jump");
    ASSERT_GE(turnright, kForgeArenaAnims);
    zu_automat_setptractor(m, guard2);
    EXPECT_EQ(guard1->automat, nullptr);  // left behind
    EXPECT_EQ(guard2->automat, m);
    EXPECT_EQ(m->ang[1], 6144);
    EXPECT_EQ(m->groupanim[38], turnright);
    EXPECT_EQ(m->groupanim[37], 1);
    EXPECT_EQ(m->groupanim[40], 1);  // turnrightweapon -> walkweapon -> walk
    EXPECT_EQ(m->groupanim[19], jump);
    EXPECT_EQ(m->groupanim[18], jump);
    EXPECT_EQ(m->groupanim[20], jump);

    // A model without a "wait" group leaves slot 0 and its followers at -1.
    zu_tactor bare{};
    zu_automat_setptractor(m, &bare);
    for (int32_t slot : {0, 1, 2, 7, 44, 64}) EXPECT_EQ(m->groupanim[slot], -1) << slot;
    EXPECT_EQ(m->nextgroup, -1);
    // A null automaton or actor is ignored.
    zu_automat_setptractor(m, nullptr);
    EXPECT_EQ(m->actor, &bare);
    zu_automat_setptractor(nullptr, hero);
    EXPECT_EQ(hero->automat, nullptr);
    zu_automat_free(m);
    EXPECT_EQ(bare.automat, nullptr);
}

// Binding onto an actor that holds another automaton releases the actor's
// reference to the old one: freed when nobody else holds it (the leak
// report stays clean under the sanitizer), kept unbound when a script added
// a reference.
TEST_F(Automat, BindingOverAnotherAutomatonReleasesTheActorsReference)
{
    zu_tautomat* first = zu_automat_new();
    zu_tautomat* second = zu_automat_new();
    zu_automat_setptractor(first, guard1);
    ++first->ref;  // as the script twin "zu_automat_addref" does
    zu_automat_setptractor(second, guard1);
    EXPECT_EQ(guard1->automat, second);
    EXPECT_EQ(first->actor, nullptr);
    EXPECT_EQ(first->ref, 0);
    // The same automaton bound again keeps its one reference.
    zu_automat_setptractor(second, guard1);
    EXPECT_EQ(guard1->automat, second);
    EXPECT_EQ(second->ref, 0);
    zu_automat_free(first);  // the script's reference: now freed
    zu_tautomat* third = zu_automat_new();
    zu_automat_setptractor(third, guard1);  // frees the second
    EXPECT_EQ(guard1->automat, third);
    zu_automat_free(third);
    EXPECT_EQ(guard1->automat, nullptr);
}

TEST_F(Automat, FamiliesGrowAsASquareMatrixOfFlags)
{
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(zu_automat_insertfamily(), i);
    zu_tglobalautomat* g = zu_automat_getglobal();
    ASSERT_EQ(g->nbfamily, 3);
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = 0; b < 3; ++b) EXPECT_EQ(g->family[a][b], 0);
    zu_automat_setfamilyflag(1, 2, ZU_AUTOMAT_FAMILYHOSTILE);
    zu_automat_setfamilyflag(2, 0, ZU_AUTOMAT_FAMILYRETALIATE);
    // Outside 0..count - 1: no flags, nothing stored.
    const struct {
        int32_t a, b, flags;
    } cases[] = {{1, 2, 2}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(zu_automat_getfamilyflag(c.a, c.b), c.flags) << c.a << "," << c.b;
    zu_automat_setfamilyflag(3, 0, 2);
    zu_automat_setfamilyflag(0, -1, 2);
    // A fourth family keeps the flags; its row and column are zero.
    EXPECT_EQ(zu_automat_insertfamily(), 3);
    EXPECT_EQ(zu_automat_getfamilyflag(1, 2), 2);
    EXPECT_EQ(zu_automat_getfamilyflag(2, 0), 1);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zu_automat_getfamilyflag(3, i), 0);
        EXPECT_EQ(zu_automat_getfamilyflag(i, 3), 0);
    }
    zu_automat_freefamily();
    EXPECT_EQ(g->nbfamily, 0);
    EXPECT_EQ(zu_automat_getfamilyflag(1, 2), 0);
    EXPECT_EQ(zu_automat_insertfamily(), 0);
}

// Releasing an automaton keeps the families the others fight by; the
// level's stop frees them.
TEST_F(Automat, TheFamilyMatrixOutlivesOneReleaseAndGoesWithTheLevel)
{
    zu_automat_insertfamily();
    zu_automat_insertfamily();
    zu_automat_setfamilyflag(0, 1, ZU_AUTOMAT_FAMILYHOSTILE);
    zu_tautomat* first = make(guard1);
    make(guard2);
    zu_automat_free(first);
    EXPECT_EQ(guard1->automat, nullptr);
    EXPECT_EQ(zu_automat_getglobal()->nbfamily, 2);
    EXPECT_EQ(zu_automat_getfamilyflag(0, 1), ZU_AUTOMAT_FAMILYHOSTILE);
    zu_base_uninstall(level);
    EXPECT_EQ(guard2->automat, nullptr);
    EXPECT_EQ(zu_automat_getglobal()->nbfamily, 0);
    EXPECT_EQ(zu_automat_getglobal()->family, nullptr);
}

TEST_F(Automat, TheLastReferenceReleasesAndClearsWhatPointedAtIt)
{
    static std::vector<void*> released;
    released.clear();
    int owner = 0;
    zu_tautomat* chaser = make(hero);
    zu_tautomat* prey = make(guard1);
    zu_tautomat* other = make(guard2);
    chaser->target = prey;
    other->target = prey;
    arm(chaser, 1);
    weapon.automat = prey;  // a weapon a script handed to the prey
    prey->parentclass = &owner;
    prey->parentclasscb = [](void* o) { released.push_back(o); };
    prey->ref = 1;

    zu_automat_free(prey);  // 1 -> 0: kept
    EXPECT_EQ(prey->ref, 0);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(chaser->target, prey);
    zu_automat_free(prey);  // released
    EXPECT_EQ(released, std::vector<void*>{&owner});
    EXPECT_EQ(guard1->automat, nullptr);
    EXPECT_EQ(chaser->target, nullptr);
    EXPECT_EQ(other->target, nullptr);
    EXPECT_EQ(weapon.automat, nullptr);
    unarm(chaser);
    zu_automat_free(nullptr);
}

TEST_F(Automat, ArmedNeedsACurrentWeaponWithProjectiles)
{
    zu_tautomat* m = make(hero);
    EXPECT_EQ(zu_automat_isarmed(m), 0);  // no weapon
    const struct {
        int32_t projectiles, current, armed;
    } cases[] = {{3, 0, 1}, {0, 0, 0}, {3, -1, 0}, {3, 1, 0}, {3, -2, 0}, {-1, 0, 1}};
    for (const auto& c : cases) {
        arm(m, c.projectiles);
        m->currentweapon = c.current;
        EXPECT_EQ(zu_automat_isarmed(m), c.armed) << c.projectiles << " " << c.current;
    }
    unarm(m);
    EXPECT_EQ(zu_automat_isarmed(nullptr), 0);
}

// ---------------------------------------------------------------- group rules

TEST_F(Automat, IdleWalkAndDirectionalGroupsFollowCrawlArmsAndHeading)
{
    zu_tautomat* m = make(hero);
    for (int32_t i = 0; i < ZU_AUTOMAT_NBGROUP; ++i) m->groupanim[i] = 100 + i;  // group = 100 + slot
    const struct {
        bool crawl, armed;
        int32_t idle, walk;
    } plain[] = {{false, false, 0, 2}, {false, true, 1, 10}, {true, false, 52, 44}, {true, true, 61, 53}};
    for (const auto& c : plain) {
        m->flags = ZU_AUTOMAT_ENABLED | (c.crawl ? ZU_AUTOMAT_CRAWL : 0u);
        if (c.armed) arm(m, 1);
        else unarm(m);
        EXPECT_EQ(zu_automat_idlegroup(m), 100 + c.idle) << c.crawl << c.armed;
        EXPECT_EQ(zu_automat_walkgroup(m), 100 + c.walk) << c.crawl << c.armed;
    }

    // d = the automaton's heading minus the actor's, the short way.
    const struct {
        int32_t mine, its;
        bool running, crawl, armed;
        int32_t slot;
    } cases[] = {
        {600, 0, false, false, false, 6},     {-600, 0, false, false, false, 3},
        {512, 0, false, false, false, 2},     {513, 0, false, false, false, 6},
        {1536, 0, false, false, false, 6},    {1537, 0, false, false, false, 4},
        {2560, 0, false, false, false, 4},    {2561, 0, false, false, false, 7},
        {3584, 0, false, false, false, 7},    {3585, 0, false, false, false, 3},
        {-512, 0, false, false, false, 2},    {-513, 0, false, false, false, 3},
        {4096, 0, false, false, false, 3},    {100, 8000, false, false, false, 2},   // 100 - 8000: 292
        {8000, 100, false, false, false, 2},  {2048 + 8192, 0, false, false, false, 4},
        {0, 0, false, true, false, 44},       {700, 0, false, true, true, 57},
        {2000, 0, false, false, true, 12},    {3000, 0, false, true, false, 49},
        {0, 0, true, true, false, 21},        {-1000, 0, true, false, false, 22},
        {1000, 0, true, true, true, 33},      {3000, 0, true, false, true, 34},
    };
    for (const auto& c : cases) {
        m->flags = ZU_AUTOMAT_ENABLED | (c.crawl ? ZU_AUTOMAT_CRAWL : 0u);
        if (c.armed) arm(m, 1);
        else unarm(m);
        m->ang[1] = c.mine;
        hero->ang[1] = c.its;
        EXPECT_EQ(zu_automat_directionalgroup(m, c.running ? 1 : 0), 100 + c.slot)
            << c.mine << " " << c.its << " running " << c.running << " crawl " << c.crawl << " armed " << c.armed;
    }
    unarm(m);

    // The pace: running from the run limit on.
    m->speedwalk = 1.0f, m->speedrun = 3.0f;
    for (float range : {32767.0f, 32768.0f}) {
        m->targetrange = range;
        EXPECT_EQ(zu_automat_pacespeed(m), range < 32768.0f ? 1.0f : 3.0f) << range;
    }
}

// ---------------------------------------------------------------- frame step

// One step from the given state, velocity along x and timer: the move and
// the velocity left. The walk state's own impulse is 0 (speed 0.0).
TEST_F(Automat, InertiaRunsOncePerMillisecondOfTheBoundedFrame)
{
    const struct {
        const char* name;
        int32_t state;
        float timer, velocity;
        float dx, left;
    } cases[] = {
        {"walk, 1 ms", ZU_AUTOMAT_WALK, 1.0f, 1.0f, 0.99f, 0.99f},
        {"jump, 1 ms", ZU_AUTOMAT_JUMP, 1.0f, 1.0f, 0.997f, 0.997f},
        // 0.005 is left: below the jump's rest, above the ground's
        {"jump rest", ZU_AUTOMAT_JUMP, 1.0f, 0.005f / 0.997f, 0.005f, 0.0f},
        {"ground rest", ZU_AUTOMAT_SWIM, 1.0f, 0.005f / 0.99f, 0.005f, 0.005f},
        {"ground rest 0.001", ZU_AUTOMAT_SWIM, 1.0f, 0.0009f / 0.99f, 0.0009f, 0.0f},
        {"no time", ZU_AUTOMAT_SWIM, -3.0f, 1.0f, 0.0f, 1.0f},
        {"three ms", ZU_AUTOMAT_SWIM, 3.0f, 1.0f, 0.99f + 0.9801f + 0.970299f, 0.970299f},
    };
    zu_tautomat* m = make(hero);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_actor_setpos(hero, 0.0f, kFloor, 24.0f);
        zu_actor_resetpos(hero);
        m->state = c.state;
        m->jumpstart = kFloor - 10.0f;  // in the air, without gravity
        m->jumpclock = 0;
        m->ang[1] = 0;
        m->velocity[0] = c.velocity;
        m->velocity[1] = 0.0f;
        zu_sys_forcetimer(c.timer);
        zu_automat_manage(m);
        EXPECT_NEAR(hero->pos[0], c.dx, 1e-6f);
        EXPECT_NEAR(m->velocity[0], c.left, 1e-6f);
        if (c.left == 0.0f) {
            EXPECT_EQ(m->velocity[0], 0.0f);
        }
        EXPECT_EQ(hero->pos[2], 24.0f);
    }

    // A frame forced to 5,000 ms moves as one of 2,000, bit for bit.
    for (float timer : {2000.0f, 5000.0f}) {
        SCOPED_TRACE(timer);
        zu_actor_setpos(hero, -20.0f, kFloor, 24.0f);
        zu_actor_resetpos(hero);
        m->state = ZU_AUTOMAT_WALK;
        m->ang[1] = 2048;  // along +x
        m->speedwalk = 0.01f;
        m->velocity[0] = m->velocity[1] = 0.0f;
        zu_sys_forcetimer(timer);
        zu_automat_manage(m);
        const Plain p = groundloop(0.0f, 0.01f * zu_math_getfsin(2048), 2000);
        EXPECT_EQ(m->velocity[0], p.velocity);
        EXPECT_FLOAT_EQ(hero->pos[0], -20.0f + p.distance);
    }
}

// Beyond the arena's floor the ground probe finds nothing: the ground
// height there is 0.0.
TEST_F(Automat, AnActorHighAboveItsGroundFallsUntilItLands)
{
    zu_tautomat* m = make(hero);
    m->colposition = -80.0f;
    zu_sys_forcetimer(20.0f);
    auto place = [&](float y) {
        zu_actor_setpos(hero, 5000.0f, y, 24.0f);
        zu_actor_resetpos(hero);
        zu_actor_setcolpos(hero, 5000.0f, 0.0f, 24.0f);
    };
    // 79 above: put back on the ground; 81 above: falling.
    place(-79.0f);
    zu_automat_manage(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_SLEEP);
    EXPECT_EQ(hero->pos[1], 0.0f);

    place(-81.0f);
    m->jumpspeed = 5.0f, m->jumpclock = 77;
    zu_automat_manage(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_JUMP);
    EXPECT_EQ(m->jumpstart, -81.0f);
    EXPECT_EQ(m->jumpspeed, 0.0f);
    EXPECT_EQ(m->jumpclock, 20);  // the jump handler ran in the same frame
    EXPECT_EQ(hero->pos[1], -81.0f);
    EXPECT_EQ(hero->colpos[1], 0.0f);

    // Without gravity a fall never lands.
    for (int32_t i = 0; i < 10; ++i) zu_automat_manage(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_JUMP);
    EXPECT_EQ(hero->pos[1], -81.0f);

    // With it: start + k (0.01 k) reaches 50 below the start at k = 80, the
    // fifth frame's clock.
    place(-50.0f);
    m->jumpstart = -50.0f, m->jumpclock = 0, m->gravity = 0.01f;
    for (int32_t frame = 1; frame <= 5; ++frame) {
        zu_automat_manage(m);
        EXPECT_EQ(m->state, frame < 5 ? ZU_AUTOMAT_JUMP : ZU_AUTOMAT_WAIT) << frame;
    }
    EXPECT_EQ(hero->pos[1], 0.0f);
    EXPECT_EQ(m->lastjumplevel, -50.0f);
}

TEST_F(Automat, WhatTheStepLeavesAloneAndWhatItAlwaysDoes)
{
    zu_tautomat* m = make(hero);
    zu_sys_forcetimer(20.0f);
    const float x = hero->pos[0];

    // Disabled: only the impulses are cleared.
    m->flags = 0;
    m->acceleration[0] = m->directspeed[1] = 3.0f;
    m->velocity[0] = 1.0f;
    m->state = ZU_AUTOMAT_SWIM;
    zu_automat_manage(m);
    EXPECT_EQ(m->acceleration[0], 0.0f);
    EXPECT_EQ(m->directspeed[1], 0.0f);
    EXPECT_EQ(m->velocity[0], 1.0f);
    EXPECT_EQ(hero->pos[0], x);

    // A state outside 0-15 runs no handler and no movement.
    m->flags = ZU_AUTOMAT_ENABLED;
    for (int32_t state : {16, -1, 1000}) {
        m->state = state;
        zu_automat_manage(m);
        EXPECT_EQ(m->state, state);
        EXPECT_EQ(m->velocity[0], 1.0f);
        EXPECT_EQ(hero->pos[0], x);
    }

    // A driving player leaves the actor to the player's step; a disabled
    // one leaves the automaton its own states.
    zu_tplayer* player = zu_player_new();
    zu_player_setactor(player, hero);
    ASSERT_EQ(m->player, player);
    m->state = ZU_AUTOMAT_SWIM;
    zu_automat_manage(m);
    EXPECT_EQ(hero->pos[0], x);
    EXPECT_EQ(m->velocity[0], 1.0f);
    player->flags |= ZU_PLAYER_DISABLED;
    zu_automat_manage(m);
    EXPECT_GT(hero->pos[0], x);

    // A dead automaton keeps no message and dies.
    ASSERT_NE(zu_actor_pushmessage(hero, 2, 0, 0), nullptr);
    ASSERT_NE(zu_actor_pushmessage(hero, 5, 3, 9), nullptr);
    m->life = 0.0f;
    m->state = ZU_AUTOMAT_WALK;
    zu_automat_manage(m);
    EXPECT_EQ(zu_actor_getnbmessage(hero), 0);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEATH);
    EXPECT_EQ(hero->pos[1], kFloor);

    zu_automat_manage(nullptr);
}

TEST_F(Automat, TheActorsOfLivingEnabledAutomatonsArePushedApart)
{
    zu_tautomat* m = make(hero);
    zu_tautomat* n = make(guard1);
    zu_sys_forcetimer(1.0f);
    m->state = n->state = ZU_AUTOMAT_SWIM;
    const struct {
        const char* name;
        bool enabled;
        float life;
        bool pushed;
    } cases[] = {
        {"enabled", true, 255.0f, true},
        {"disabled", false, 255.0f, false},
        {"dead", true, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n->flags = c.enabled ? ZU_AUTOMAT_ENABLED : 0u;
        n->life = c.life;
        zu_actor_setpos(guard1, 2.0f, kFloor, 24.0f);  // within the hero's cylinder
        zu_actor_setpos(hero, 0.0f, kFloor, 24.0f);
        zu_actor_resetpos(guard1);
        zu_actor_resetpos(hero);
        zu_automat_manage(m);
        // The hero's own test took its forced collision; the guard keeps its.
        EXPECT_EQ(zu_actor_getlastcollision(hero), c.pushed ? 1 : 0);
        EXPECT_EQ((guard1->flag & ZU_ACTOR_FORCECOLLISION) != 0, c.pushed);
        EXPECT_EQ(hero->pos[0] < 0.0f, c.pushed);
    }
}

TEST_F(Automat, TheWantedGroupIsPlayedAndTheActorFacesTheMovement)
{
    zu_tautomat* m = make(hero);
    zu_sys_forcetimer(20.0f);
    m->state = ZU_AUTOMAT_SWIM;  // a handler that leaves the groups alone
    hero->nextanim = 0;
    const struct {
        int32_t next, anim;
    } cases[] = {{3, 3}, {5, 5}, {-1, 5}, {kForgeArenaAnims, 5}, {1, 1}};
    for (const auto& c : cases) {
        zu_automat_setnextgroupanim(m, c.next);
        zu_automat_manage(m);
        EXPECT_EQ(m->currentgroup, c.next);
        EXPECT_EQ(hero->nextanim, c.anim) << c.next;  // group g plays animation g
    }

    // The actor ends the frame with the automaton's angles; without a
    // tilt flag the wanted pitch and roll become 0.
    m->ang[0] = 10, m->ang[1] = 3000, m->ang[2] = -20;
    m->wantedang[0] = 5, m->wantedang[1] = 7, m->wantedang[2] = 9;
    zu_automat_manage(m);
    EXPECT_EQ(hero->ang[0], 10);
    EXPECT_EQ(hero->ang[1], 3000);
    EXPECT_EQ(hero->ang[2], -20);
    EXPECT_EQ(m->wantedang[0], 0);
    EXPECT_EQ(m->wantedang[1], 7);
    EXPECT_EQ(m->wantedang[2], 0);
}

// Looking at a target, the actor turns towards it by 8 units a millisecond
// while the automaton keeps its heading.
TEST_F(Automat, LookingAtTheTargetTurnsTheActorBy8PerMillisecond)
{
    zu_tautomat* m = make(hero);
    zu_tautomat* target = make(guard1);
    zu_sys_forcetimer(10.0f);
    zu_actor_setpos(guard1, 40.0f, kFloor, 24.0f);  // along +x: heading about 2048
    m->state = ZU_AUTOMAT_SWIM;
    m->target = target;
    m->flags |= ZU_AUTOMAT_LOOKTARGET;
    m->ang[1] = 1000;
    hero->ang[1] = 1000;
    m->targetheading = 2000;
    zu_automat_manage(m);
    const int32_t wanted = m->targetheading;  // as the frame's tracking left it
    ASSERT_GT(wanted - 1000, 80);
    EXPECT_EQ(hero->ang[1], 1080);
    EXPECT_EQ(m->ang[1], 1000);
}

// ---------------------------------------------------------------- movement states

TEST_F(Automat, WithATargetTheStatesFightNearOrRun)
{
    zu_tautomat* m = make(hero);
    zu_tautomat* target = make(guard1);
    zu_sys_forcetimer(20.0f);
    const struct {
        float distance;
        bool agressive;
        int32_t state;
    } cases[] = {
        {150.0f, true, ZU_AUTOMAT_FIGHT},
        {200.0f, true, ZU_AUTOMAT_FIGHT},
        {200.5f, true, ZU_AUTOMAT_RUN},
        {150.0f, false, ZU_AUTOMAT_RUN},
    };
    void (*const handlers[])(zu_tautomat*) = {zu_automat_managewait, zu_automat_managewalk,
                                             zu_automat_manageturnwalk};
    for (auto handler : handlers)
        for (const auto& c : cases) {
            m->target = target;
            m->targetdistance = c.distance;
            m->flags = ZU_AUTOMAT_ENABLED | (c.agressive ? ZU_AUTOMAT_AGRESSIVE : 0u);
            m->state = -1;
            handler(m);
            EXPECT_EQ(m->state, c.state) << c.distance << " " << c.agressive;
        }
    // Sleep wakes to wait with a target, sleeps on without.
    m->state = ZU_AUTOMAT_SLEEP;
    m->target = nullptr;
    zu_automat_managesleep(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_SLEEP);
    m->target = target;
    zu_automat_managesleep(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
    EXPECT_EQ(m->nextgroup, m->groupanim[0]);
    // Run and turnrun without a target wait.
    m->target = nullptr;
    for (auto handler : {zu_automat_managerun, zu_automat_manageturnrun}) {
        m->state = ZU_AUTOMAT_RUN;
        handler(m);
        EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
    }
}

// The run state pushes forward at the pace's speed along the automaton's
// heading and, when agressive, fights inside the fight distance.
TEST_F(Automat, RunningPushesForwardAtThePace)
{
    zu_tautomat* m = make(hero);
    zu_tautomat* target = make(guard1);
    zu_sys_forcetimer(1.0f);
    m->target = target;
    m->speedwalk = 2.0f, m->speedrun = 5.0f;
    m->ang[1] = hero->ang[1] = 2048;  // along +x, facing the movement
    for (int32_t i = 0; i < ZU_AUTOMAT_NBGROUP; ++i) m->groupanim[i] = 100 + i;
    const struct {
        float range, distance;
        bool agressive;
        float speed;
        int32_t state;
    } cases[] = {
        {1000.0f, 1000.0f, false, 2.0f, ZU_AUTOMAT_RUN},
        {40000.0f, 1000.0f, false, 5.0f, ZU_AUTOMAT_RUN},
        {100.0f, 100.0f, true, 2.0f, ZU_AUTOMAT_FIGHT},
        {100.0f, 100.0f, false, 2.0f, ZU_AUTOMAT_RUN},
    };
    for (const auto& c : cases) {
        zu_sys_initrandom(3);  // no chance taken at 1 ms in these draws
        m->targetrange = c.range, m->targetdistance = c.distance;
        m->flags = ZU_AUTOMAT_ENABLED | (c.agressive ? ZU_AUTOMAT_AGRESSIVE : 0u);
        m->state = ZU_AUTOMAT_RUN;
        hero->flag &= ~uint32_t(ZU_ACTOR_HIT);
        zu_automat_managerun(m);
        EXPECT_EQ(m->state, c.state);
        EXPECT_FLOAT_EQ(m->acceleration[0], c.speed);
        EXPECT_NEAR(m->acceleration[1], 0.0f, 1e-6f);
        EXPECT_EQ(m->nextgroup, c.range < 32768.0f ? 102 : 121);
    }
}

// The waiting, walking and blocked running chances draw in the order of the
// rules: with the same seed the step's choice is the one the draws predict.
TEST_F(Automat, ChancesCompareTheFrameTimeWithShiftedDraws)
{
    zu_tautomat* m = make(hero);
    const int32_t t = 1024;  // walking 1 in 8, turning 1 in 2
    zu_sys_forcetimer(float(t));
    int32_t walked = 0, turned = 0;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        // Wait: the talk draw (>> 17), then the walk draw (>> 18).
        zu_sys_initrandom(seed);
        zu_automat_rnd();
        const bool walks = t > zu_automat_rnd() >> 18;
        zu_sys_initrandom(seed);
        m->target = nullptr;
        m->state = ZU_AUTOMAT_WAIT;
        zu_automat_managewait(m);
        EXPECT_EQ(m->state, walks ? ZU_AUTOMAT_WALK : ZU_AUTOMAT_WAIT) << seed;
        walked += walks;

        // Walk blocked: the turn draw (>> 20), then the heading draw.
        zu_sys_initrandom(seed);
        const bool turns = t > zu_automat_rnd() >> 20;
        const int32_t heading = zu_sys_getrandom() & 8191;
        zu_sys_initrandom(seed);
        m->state = ZU_AUTOMAT_WALK;
        m->wantedang[1] = -1;
        hero->flag |= ZU_ACTOR_HIT;
        zu_automat_managewalk(m);
        EXPECT_EQ(m->state, turns ? ZU_AUTOMAT_TURNWALK : ZU_AUTOMAT_WALK) << seed;
        EXPECT_EQ(m->wantedang[1], turns ? heading : -1) << seed;
        turned += turns;
    }
    // Both outcomes were seen.
    EXPECT_GT(walked, 0);
    EXPECT_LT(walked, 40);
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 40);
}

// The turning states go back to walking or running once the wanted angles
// are reached (the turn step: zu_automat_interpolang by speedrot x t).
TEST_F(Automat, TurningStatesEndWhenTheWantedHeadingIsReached)
{
    zu_tautomat* m = make(hero);
    zu_tautomat* target = make(guard1);
    zu_sys_forcetimer(10.0f);
    m->speedrot = 10.0f;  // 100 a frame
    m->ang[1] = 0;
    m->wantedang[1] = 250;
    m->state = ZU_AUTOMAT_TURNWALK;
    zu_automat_manageturnwalk(m);
    EXPECT_EQ(m->ang[1], 100);
    EXPECT_EQ(m->state, ZU_AUTOMAT_TURNWALK);
    zu_automat_manageturnwalk(m);  // 200, within a step: there
    EXPECT_EQ(m->ang[1], 250);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WALK);

    m->target = target;
    m->targetdistance = 1000.0f;
    m->wantedang[1] = 150;
    m->state = ZU_AUTOMAT_TURNRUN;
    zu_automat_manageturnrun(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
    EXPECT_EQ(m->ang[1], 150);
}

}  // namespace
}  // namespace automattest
