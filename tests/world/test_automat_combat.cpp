// The automaton's combat: damage and retaliation, target acquisition and
// loss, the line of fire and the shots, and the states fight, fire, protect,
// hit, death and dead. An installed level of a flat floor (top at y 0, y
// grows downward) and a wall across x at z = 1000, 1000 high; four actors
// with automatons: "m" the one under test, "t" and "u" of the same model,
// "v" of another. Every group slot holds 100 + its index, so that a next
// group names the slot it came from. A weapon's "weapon_fire" label (class
// "gun") counts its shots and keeps the angles it was given.
#include <cmath>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_automat_internal.h"
#include "zu_base.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_model.h"
#include "zu_player.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_testlevel.h"
#include "zu_weapon.h"

namespace automatcombattest {

constexpr float kWallZ = 1000.0f;
// The model flag of a collision cylinder that the level's tests see.
constexpr uint32_t kCylinderModel = 0x2;
// Slot 41 reads 141 and slot 63 reads 163, so a slot can't be mistaken for kBefore or for the
// negative markers of the tables.
constexpr int32_t kGroupBase = 100;
// Tables: the next group as it was before the handler ran (it is 7 then),
// the pace's directional group, the walk group.
constexpr int32_t kUnchanged = -1, kDirectional = -2, kWalk = -3;
// Lies below kGroupBase, so a handler that leaves nextgroup alone can be told from one that wrote
// a slot into it.
constexpr int32_t kBefore = 7;

// Builds the same level, script and four automatons anew for each test. The automatons start
// enabled, waiting, without a target and out of each other's reach; a test then places the ones it
// needs, sets families and weapons, and calls the engine functions directly.
class AutomatCombat : public TwinTest {
protected:
    void SetUp() override
    {
        TwinTest::SetUp();
        // A forced timer and a fixed random seed make the runs repeat, which matters where the
        // engine draws at random, as in the choice between two attackers.
        zu_sys_forcetimer(20.0f);
        zu_sys_initrandom(57);
        level = zu_base_new();
        // The wall's box is centred at y -500 with a half height of 500, so it reaches from the
        // floor at 0 up to -1000, well above eyes at -180.
        zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f, 8192.0f),
                                                      {"wall", 0.0f, -500.0f, kWallZ, 4096.0f, 500.0f, 10.0f}}));
        for (const char* name : {"body", "beast"}) {
            zu_tmodel* model = zu_testlevel_addmodel(level, name);
            zu_model_setcolcylinder(model, 200.0f, 20.0f);
            model->flag |= kCylinderModel;
        }
        // The order of insertion fixes the indices: m, t, u and v become actors 0 to 3, and the
        // automatons are fetched by these numbers at the end. It is also the order in which
        // acquisition goes through the candidates.
        for (const char* name : {"m", "t", "u"}) zu_testlevel_addactor(level, name, 0);
        zu_testlevel_addactor(level, "v", 1);
        zu_base_install(level);
        // The label takes its arguments off the stack last pushed first: roll, heading, pitch,
        // then z, y and x. Another order here would put the values under the wrong names without
        // any error.
        gun = zu_kosbuilder("gun")
                  .dimint("fired")
                  .dimint("pitch")
                  .dimint("heading")
                  .dimint("roll")
                  .dimfloat("x")
                  .dimfloat("y")
                  .dimfloat("z")
                  .label("weapon_fire")
                  .op("pop", {"roll"})
                  .op("pop", {"heading"})
                  .op("pop", {"pitch"})
                  .op("pop", {"z"})
                  .op("pop", {"y"})
                  .op("pop", {"x"})
                  .op("add", {"fired", "1"})
                  .op("end", {"0"})
                  .load();
        ASSERT_NE(gun, nullptr);
        for (int32_t i = 0; i < 4; ++i) {
            zu_tactor* a = zu_base_getindexedactor(level, i);
            // The line of fire test expects to find this id 1 again on both actors after the call.
            zu_actor_setcolcylinderid(a, 1);
            zu_tautomat* made = zu_automat_new();
            ASSERT_NE(made, nullptr);
            // Ties the two together: from here on the automaton is reached through its actor,
            // which automat() relies on, and place() through the automaton's actor.
            zu_automat_setptractor(made, a);
            for (int32_t s = 0; s < ZU_AUTOMAT_NBGROUP; ++s) made->groupanim[s] = kGroupBase + s;
            made->flags |= ZU_AUTOMAT_ENABLED;
            made->state = ZU_AUTOMAT_WAIT;
            // Neighbours stand 3000 apart, for example m at x 3000 and t at x 6000. That is more
            // than the 2100 at which the acquisition table already expects no target, so actors a
            // test doesn't move stay out of its way.
            place(made, 3000.0f * float(i + 1), 3000.0f, 0);  // far apart, out of sight
        }
        m = automat(0), t = automat(1), u = automat(2), v = automat(3);
    }
    void TearDown() override
    {
        // The script belongs to the fixture, which frees it below. The actors must let go of it
        // first, so that releasing the level doesn't meet it through them.
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) zu_base_getindexedactor(level, i)->kos = nullptr;
        zu_base_uninstall(level);
        zu_base_free(level);
        // gun is null when the script failed to load; TearDown runs even after a failed assertion
        // in SetUp.
        if (gun) zu_kos_free(gun);
        TwinTest::TearDown();
    }

    zu_tautomat* automat(int32_t i) { return zu_base_getindexedactor(level, i)->automat; }
    // Stands the automaton's actor on the floor at (x, z), automaton and
    // actor facing the heading.
    static void place(zu_tautomat* automat, float x, float z, int32_t heading)
    {
        // Sets the wanted heading along with the current one, so that no turn is left pending from
        // an earlier case. Pitch and roll go back to 0 in both automaton and actor, so a test that
        // wants a roll must set it after this call.
        zu_tactor* a = automat->actor;
        zu_actor_setpos(a, x, 0.0f, z);
        zu_actor_resetpos(a);
        zu_actor_setang(a, 0, heading, 0);
        automat->ang[0] = automat->ang[2] = 0;
        automat->ang[1] = heading;
        automat->wantedang[1] = heading;
    }
    // n families, every flag 0.
    static void families(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) zu_automat_insertfamily();
    }
    // One weapon on the automaton, its fire label that of "gun", with the
    // projectile count given (not 0: armed).
    zu_tweapon* arm(zu_tautomat* automat, int32_t projectiles = 5)
    {
        // Returns null when the weapon can't be inserted, so callers assert on the result. The new
        // weapon is the last one, hence the index nbweapon - 1 for the current weapon.
        zu_tweapon* w = zu_automat_insertweapon(automat, "gun");
        if (!w) return nullptr;
        w->actor = automat->actor;
        w->nbproj = projectiles;
        w->firelabel = zu_kos_getlabeladress(gun, "weapon_fire");
        automat->currentweapon = automat->nbweapon - 1;
        // The fire label is an address inside gun, so the actor has to carry that same script as
        // its class.
        zu_actor_setclass(automat->actor, gun);
        return w;
    }
    // The count runs on through a whole test; the tables compare it with its value before the
    // handler.
    int32_t fired() { return intof(gun, "fired"); }
    static int32_t slot(int32_t s) { return kGroupBase + s; }
    // The next group a table expects.
    static int32_t group(zu_tautomat* automat, int32_t expected)
    {
        // kDirectional and kWalk ask the engine for the group, so this has to be called after the
        // handler, when the automaton is in the state that the group depends on. kUnchanged gives
        // 7, and slot 41 gives 141.
        switch (expected) {
            case kUnchanged: return kBefore;
            case kDirectional: return zu_automat_directionalgroup(automat, zu_automat_running(automat));
            case kWalk: return zu_automat_walkgroup(automat);
            default: return slot(expected);
        }
    }

    // Owned by the fixture, as is gun. The four automaton pointers below are borrowed from the
    // level's actors and end with the level.
    zu_tbase* level = nullptr;
    zu_tkos* gun = nullptr;
    zu_tautomat *m = nullptr, *t = nullptr, *u = nullptr, *v = nullptr;
};

// ---- damage and retaliation ------------------------------------------------------------------

TEST_F(AutomatCombat, DamageAndRetaliation)
{
    enum Who { NOBODY, T, V, OTHERFAMILY };
    enum Target { NONE, ATTACKER, KEPT };
    // Each row is one call of zu_automat_killlife. A fatal blow leaves life at -1 and not at the
    // difference: 5 - 10 gives -1, while 255 - 10 gives 245. A hit flag with damage 0 is a
    // provocation: it never leads to the hit state, but may still set a target and start a run.
    const struct Case {
        const char* name;
        float life, damage;
        int32_t hit;
        Who attacker;
        int32_t flag;  // m's row towards the attacker's family
        float life2;
        int32_t state;
        Target target;
    } cases[] = {
        {"damage 10 on life 5 kills", 5.0f, 10.0f, 1, T, 1, -1.0f, ZU_AUTOMAT_DEATH, NONE},
        {"damage without the hit flag", 255.0f, 10.0f, 0, NOBODY, 0, 245.0f, ZU_AUTOMAT_WAIT, NONE},
        {"damage with the hit flag", 255.0f, 10.0f, 1, NOBODY, 0, 245.0f, ZU_AUTOMAT_HIT, NONE},
        {"a hit flag without damage", 255.0f, 0.0f, 1, NOBODY, 0, 255.0f, ZU_AUTOMAT_WAIT, NONE},
        {"provocation by a retaliating family", 255.0f, 0.0f, 1, T, 1, 255.0f, ZU_AUTOMAT_RUN, ATTACKER},
        {"hurt by a retaliating family", 255.0f, 10.0f, 1, T, 1, 245.0f, ZU_AUTOMAT_HIT, ATTACKER},
        {"provocation by a hostile-only family", 255.0f, 0.0f, 1, T, 2, 255.0f, ZU_AUTOMAT_WAIT, NONE},
        {"provocation by a family outside the matrix", 255.0f, 0.0f, 1, OTHERFAMILY, 1, 255.0f, ZU_AUTOMAT_WAIT,
         NONE},
        {"provocation within the family by another model", 255.0f, 0.0f, 1, V, 1, 255.0f, ZU_AUTOMAT_RUN, ATTACKER},
    };
    families(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->life = c.life;
        m->state = ZU_AUTOMAT_WAIT;
        m->target = nullptr;
        m->family = 0;
        t->family = 1;
        v->family = 0;  // m's own family, another model
        // With NOBODY the damage comes without an attacker, so there is no one to retaliate
        // against.
        zu_tautomat* attacker = c.attacker == T ? t : c.attacker == V ? v : c.attacker == OTHERFAMILY ? u : nullptr;
        u->family = 7;
        // The family matrix outlives a case, so all four flags are cleared before the one under
        // test is set.
        for (int32_t a = 0; a < 2; ++a)
            for (int32_t b = 0; b < 2; ++b) zu_automat_setfamilyflag(a, b, 0);
        // The matrix is 2 by 2 here. u's family 7 has no column in it, so for that row nothing is
        // set and the call must cope with the number by itself.
        if (attacker && attacker->family < 2) zu_automat_setfamilyflag(0, attacker->family, c.flag);
        zu_automat_killlife(m, attacker, c.hit, c.damage);
        EXPECT_EQ(m->life, c.life2);
        EXPECT_EQ(m->state, c.state);
        EXPECT_EQ(m->target, c.target == ATTACKER ? attacker : nullptr);
    }
}

TEST_F(AutomatCombat, ADeadAutomatTakesNoMoreDamage)
{
    m->life = 5.0f;
    zu_automat_killlife(m, nullptr, 1, 10.0f);
    EXPECT_EQ(m->life, -1.0f);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEATH);
    // Set by hand, in place of the frame steps that lead from death to dead. The second blow must
    // then change neither the life nor the state.
    m->state = ZU_AUTOMAT_DEAD;
    zu_automat_killlife(m, nullptr, 1, 10.0f);
    EXPECT_EQ(m->life, -1.0f);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEAD);
    zu_automat_killlife(nullptr, m, 1, 10.0f);  // no victim: nothing
}

TEST_F(AutomatCombat, BetweenOneFamilyAndOneModelAProvocationDoesNothing)
{
    families(1);
    zu_automat_setfamilyflag(0, 0, ZU_AUTOMAT_FAMILYRETALIATE);
    // m and t share both family and model, so even a family that retaliates against itself doesn't
    // answer here. The damage is 0, which leaves provocation as the only possible effect.
    zu_automat_killlife(m, t, 1, 0.0f);
    EXPECT_EQ(m->target, nullptr);
    EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
    // Without families nobody retaliates.
    zu_automat_freefamily();
    // v is of another model, which is enough for retaliation within one family when the flag is
    // set. The missing families are therefore what keeps m quiet here.
    zu_automat_killlife(m, v, 1, 0.0f);
    EXPECT_EQ(m->target, nullptr);
}

TEST_F(AutomatCombat, AHitPutsThePlayerInItsHitState)
{
    zu_tplayer* player = zu_player_new();
    ASSERT_NE(player, nullptr);
    m->player = player;
    zu_automat_killlife(m, nullptr, 1, 1.0f);
    EXPECT_EQ(player->state, 5);
    EXPECT_EQ(m->state, ZU_AUTOMAT_HIT);
}

TEST_F(AutomatCombat, AHurtAutomatWithATargetSwitchesToTheAttackerOneTimeInTwo)
{
    families(2);
    t->family = 1;
    zu_automat_setfamilyflag(0, 1, ZU_AUTOMAT_FAMILYRETALIATE);
    // An even chance gives about 100 switches in 200 rounds, with a standard deviation of about 7.
    // The bounds of 60 and 140 lie more than five deviations away, so they catch a wrong ratio
    // without depending on the exact draws.
    int32_t switched = 0;
    for (int32_t i = 0; i < 200; ++i) {
        // Target and life are put back each round, so that every blow meets the same choice
        // between u and t and the damage doesn't add up.
        m->target = u;
        m->life = 255.0f;
        zu_automat_killlife(m, t, 1, 1.0f);
        ASSERT_TRUE(m->target == t || m->target == u);
        switched += m->target == t;
    }
    EXPECT_GT(switched, 60);
    EXPECT_LT(switched, 140);
}

// ---- acquisition and tracking ----------------------------------------------------------------

TEST_F(AutomatCombat, AcquisitionOfAHostileTarget)
{
    // The rows close in on the limits. Behind m, t is taken at 150 and refused at 500; in front it
    // is taken at 500 and refused at 2100. Inside the minimum neither view nor wall counts: 900 to
    // 1080 is only 180, so t is taken through the wall, while 700 to 1400 is not.
    const struct Case {
        const char* name;
        float mz, tz;      // m at (0, mz) facing heading, t at (0, tz)
        int32_t heading;   // 0 looks along -z, 4096 along +z
        int32_t flag;      // m's family row towards t's
        float tlife;
        int32_t tfamily;
        bool acquired;
    } cases[] = {
        {"in front, in the field of view", 0.0f, -500.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, true},
        {"behind, beyond the minimum", 0.0f, 500.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, false},
        {"behind, inside the minimum", 0.0f, 150.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, true},
        {"behind the wall, inside the minimum", 900.0f, 1080.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, true},
        {"in front behind the wall", 700.0f, 1400.0f, 4096, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, false},
        {"in front beyond the maximum", 0.0f, -2100.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 1, false},
        {"retaliating only", 0.0f, -500.0f, 0, ZU_AUTOMAT_FAMILYRETALIATE, 255.0f, 1, false},
        {"dead", 0.0f, -500.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 0.0f, 1, false},
        {"of a family outside the matrix", 0.0f, -500.0f, 0, ZU_AUTOMAT_FAMILYHOSTILE, 255.0f, 9, false},
    };
    families(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A target already held is kept without a look at the field of view, so one left over from
        // the row before would hide what this row checks.
        m->target = nullptr;
        m->family = 0;
        t->family = c.tfamily;
        t->life = c.tlife;
        // Only family 0 towards family 1 is set. A t of family 9 falls outside the matrix,
        // whatever the flag says.
        zu_automat_setfamilyflag(0, 1, c.flag);
        place(m, 0.0f, c.mz, c.heading);
        place(t, 0.0f, c.tz, 0);
        zu_tautomat* found = zu_automat_checktarget(m);
        EXPECT_EQ(found, c.acquired ? t : nullptr);
        EXPECT_EQ(m->target, found);
        if (found) {
            EXPECT_EQ(m->targetdistance, zu_actor_getactordistance2d(m->actor, t->actor));
        }
    }
}

TEST_F(AutomatCombat, AcquisitionTakesTheFirstVisibleActorAndTracksIt)
{
    families(2);
    t->family = u->family = v->family = 1;
    zu_automat_setfamilyflag(0, 1, ZU_AUTOMAT_FAMILYHOSTILE);
    // u and v stand mirrored, both at a distance of 500 (300 aside, 400 ahead), so only their
    // order in the actor table can decide between them. t comes before both but is behind m and
    // beyond the minimum.
    place(m, 0.0f, 0.0f, 0);
    place(t, 0.0f, 500.0f, 0);      // behind
    place(u, 300.0f, -400.0f, 0);   // in front, to the right
    place(v, -300.0f, -400.0f, 0);  // in front, to the left, later in the table
    EXPECT_EQ(zu_automat_checktarget(m), u);
    EXPECT_EQ(m->targetdistance, zu_actor_getactordistance2d(m->actor, u->actor));
    EXPECT_EQ(m->targetrange, zu_actor_getactordistance3d(m->actor, u->actor));
    int32_t pitch = 0, pitchdelta = 0, heading = 0, headingdelta = 0;
    // The engine function gives signed deltas, while the automaton keeps their absolute values. u
    // stands off the axis, so the heading delta is not 0 and the comparison says something.
    zu_actor_getactorangdelta(m->actor, u->actor, &pitch, &pitchdelta, &heading, &headingdelta);
    EXPECT_EQ(m->targetheading, heading);
    EXPECT_EQ(m->targetheadingdelta, std::abs(headingdelta));
    EXPECT_GT(m->targetheadingdelta, 0);
    EXPECT_EQ(m->targetpitch, pitch);
    EXPECT_EQ(m->targetpitchdelta, std::abs(pitchdelta));
    // Held while it lives and stays in range, wherever it goes.
    place(u, 0.0f, 1500.0f, 0);
    EXPECT_EQ(zu_automat_checktarget(m), u);
    EXPECT_EQ(m->target, u);
    // An automaton never takes itself, and without families nobody is taken.
    m->target = nullptr;
    m->family = 1;
    // m's family is now hostile to itself, and m is at distance 0 from itself, inside the minimum
    // where view doesn't matter. The others are all behind it at 1500 or more, so a result other
    // than null would point to m itself.
    zu_automat_setfamilyflag(1, 1, ZU_AUTOMAT_FAMILYHOSTILE);
    place(t, 0.0f, 3000.0f, 0);
    place(v, 0.0f, 3000.0f, 0);
    EXPECT_EQ(zu_automat_checktarget(m), nullptr);
    zu_automat_freefamily();
    // u stands 100 in front of m, so neither distance nor view can be the reason for the null that
    // follows.
    place(u, 0.0f, -100.0f, 0);
    EXPECT_EQ(zu_automat_checktarget(m), nullptr);
    EXPECT_EQ(zu_automat_checktarget(nullptr), nullptr);
}

TEST_F(AutomatCombat, ATargetIsLostAtTheLostDistanceAndWhenItDies)
{
    // A place whose range comes out exactly 5000.0 (the engine's square
    // root is approximate).
    place(m, 0.0f, 0.0f, 0);
    // Tries x one float step at a time, about 3000 steps for each of up to 32 values of z, until
    // the engine reports exactly 5000. The search starts near 4917 because the approximate root
    // comes out nearly 2 percent too high there.
    bool found = false;
    for (int32_t dz = 0; dz < 32 && !found; ++dz)
        for (float x = 4917.0f; x < 4918.5f && !found; x = std::nextafter(x, 5000.0f)) {
            place(t, x, float(dz), 0);
            found = zu_actor_getactordistance3d(m->actor, t->actor) == 5000.0f;
        }
    ASSERT_TRUE(found);
    ASSERT_EQ(m->distancetargetlost, 5000.0f);
    m->target = t;
    // The bound is inclusive: a range equal to the lost distance already drops the target. The
    // range is still written, as the check below shows. This test inserts no families, so nobody
    // can be acquired in its place.
    EXPECT_EQ(zu_automat_checktarget(m), nullptr);
    EXPECT_EQ(m->target, nullptr);
    EXPECT_EQ(m->targetrange, 5000.0f);
    m->target = t;
    // One float step more makes the same range of 5000 smaller than the limit, and the target is
    // held. Together the two calls pin the comparison to the exact value.
    m->distancetargetlost = std::nextafter(5000.0f, 6000.0f);
    EXPECT_EQ(zu_automat_checktarget(m), t);
    EXPECT_EQ(m->target, t);
    t->life = 0.0f;
    EXPECT_EQ(zu_automat_checktarget(m), nullptr);
    EXPECT_EQ(m->target, nullptr);
}

// ---- line of fire and shots ------------------------------------------------------------------

TEST_F(AutomatCombat, TheLineOfFireIsBlockedByTheWorldAndByOthersButNotByTheTwo)
{
    // Both eyes (180 up, the default) lie inside the actors' own 200-high
    // cylinders.
    ASSERT_EQ(m->headheight, -180.0f);
    ASSERT_EQ(t->headheight, -180.0f);
    m->target = t;
    place(m, 0.0f, 0.0f, 0);
    place(t, 0.0f, -600.0f, 0);
    EXPECT_EQ(zu_automat_lineoffire(m), 1);
    // Both actors must have their collision ids back after the call; one left without its id would
    // drop out of later collision tests.
    EXPECT_EQ(m->actor->colid, 1u);
    EXPECT_EQ(t->actor->colid, 1u);
    place(u, 0.0f, -300.0f, 0);  // a third body in between
    EXPECT_EQ(zu_automat_lineoffire(m), 0);
    // Takes the third body away again, so that the wall at 1000 alone is what blocks the line from
    // 700 to 1300.
    place(u, 3000.0f, 3000.0f, 0);
    place(m, 0.0f, 700.0f, 4096);
    place(t, 0.0f, 1300.0f, 0);  // the wall in between
    EXPECT_EQ(zu_automat_lineoffire(m), 0);
    m->target = nullptr;
    EXPECT_EQ(zu_automat_lineoffire(m), 0);
}

TEST_F(AutomatCombat, AnAimedShotNeedsAWeaponTheAngleAndAClearLine)
{
    m->target = t;
    place(m, 0.0f, 0.0f, 0);
    place(t, 0.0f, -600.0f, 0);
    // Differs from the 12 passed to the shot, so the check on the roll shows that the argument is
    // used and not the actor's own roll.
    m->actor->ang[2] = 33;
    // The shot reads heading, pitch and deltas as tracking left them in the automaton, so tracking
    // has to come first.
    zu_automat_track(m);
    zu_automat_aimshot(m, 12, 4);
    EXPECT_EQ(fired(), 0);  // unarmed
    zu_tweapon* w = arm(m);
    ASSERT_NE(w, nullptr);
    zu_automat_aimshot(m, 12, 4);
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(intof(gun, "roll"), 12);
    EXPECT_EQ(intof(gun, "heading"), m->targetheading);
    EXPECT_EQ(intof(gun, "pitch"), m->targetpitch);
    EXPECT_EQ(floatof(gun, "z"), 0.0f);
    w->nbproj = 0;  // disarmed
    zu_automat_aimshot(m, 12, 4);
    EXPECT_EQ(fired(), 1);
    w->nbproj = 1;
    // Written over the tracked value to test the limit itself. The comparison is strict: a delta
    // equal to fireanglemax holds the fire, and one less lets the shot go.
    m->targetheadingdelta = m->fireanglemax;  // at the fire angle: no shot
    zu_automat_aimshot(m, 12, 2);
    EXPECT_EQ(fired(), 1);
    m->targetheadingdelta = m->fireanglemax - 1;
    zu_automat_aimshot(m, 12, 2);
    EXPECT_EQ(fired(), 2);
}

// ---- states --------------------------------------------------------------------------------------

TEST_F(AutomatCombat, FightTable)
{
    // Event 2 is the animation's event key, on which the bare-handed blow lands and takes 10 off
    // t's life (255 to 245); event 4 is the end of a loop. The fight distance lies between the 100
    // and 300 used here. Within it an armed automaton fights by hand too, and beyond it the weapon
    // fires if the angle allows.
    const struct Case {
        const char* name;
        bool armed, agressive, target;
        float distance;  // t straight ahead of m, or at 30 degrees off when offangle
        bool offangle;
        uint32_t event;
        int32_t state;
        int32_t group;  // a slot, kUnchanged or kDirectional
        int32_t shots;
        float tlife;
    } cases[] = {
        {"unarmed beyond the fight distance", false, true, true, 300.0f, false, 0, ZU_AUTOMAT_FIGHT, 41, 0, 255.0f},
        {"unarmed near, an event key", false, true, true, 100.0f, false, 2, ZU_AUTOMAT_FIGHT, 41, 0, 245.0f},
        {"unarmed near, no event key", false, true, true, 100.0f, false, 0, ZU_AUTOMAT_FIGHT, 41, 0, 255.0f},
        {"armed beyond, in the fire angle", true, true, true, 300.0f, false, 0, ZU_AUTOMAT_FIGHT, 1, 1, 255.0f},
        {"armed beyond, outside the fire angle", true, true, true, 300.0f, true, 0, ZU_AUTOMAT_FIGHT, kUnchanged, 0,
         255.0f},
        {"armed near fights hand to hand", true, true, true, 100.0f, false, 2, ZU_AUTOMAT_FIGHT, 41, 0, 245.0f},
        {"looped beyond the fight distance", false, true, true, 300.0f, false, 4, ZU_AUTOMAT_RUN, kDirectional, 0,
         255.0f},
        {"looped near", false, true, true, 100.0f, false, 4, ZU_AUTOMAT_FIGHT, 41, 0, 255.0f},
        {"not agressive", true, false, true, 300.0f, false, 0, ZU_AUTOMAT_WAIT, kUnchanged, 0, 255.0f},
        {"no target", true, true, false, 300.0f, false, 0, ZU_AUTOMAT_WAIT, kUnchanged, 0, 255.0f},
    };
    zu_tweapon* w = arm(m);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = fired();
        w->nbproj = c.armed ? 5 : 0;
        m->flags = ZU_AUTOMAT_ENABLED | (c.agressive ? ZU_AUTOMAT_AGRESSIVE : 0u);
        m->target = c.target ? t : nullptr;
        m->state = ZU_AUTOMAT_FIGHT;
        m->nextgroup = kBefore;
        t->life = 255.0f;
        place(m, 0.0f, 0.0f, 0);
        // off is the sine of the angle, so the distance stays the same: for 300 it gives x 150 and
        // z about -260, which is again 300 from m.
        const float off = c.offangle ? 0.5f : 0.0f;  // about 30 degrees
        place(t, c.distance * off, -c.distance * std::sqrt(1.0f - off * off), 0);
        // The placement has just changed, and the handler works from the tracked values, so they
        // must be refreshed before it runs.
        zu_automat_track(m);
        m->actor->animevent = c.event;
        zu_automat_managefight(m);
        EXPECT_EQ(m->state, c.state);
        EXPECT_EQ(m->nextgroup, group(m, c.group));
        EXPECT_EQ(fired() - before, c.shots);
        EXPECT_EQ(t->life, c.tlife);
        // Firing turns the automaton to the target at once; otherwise a fight only sets the wanted
        // heading, as the next check shows. That also holds for the row outside the fire angle,
        // where m keeps turning towards t without a shot.
        if (c.shots) {
            EXPECT_EQ(m->ang[1], m->targetheading);
        }
        if (c.state == ZU_AUTOMAT_FIGHT) {
            EXPECT_EQ(m->wantedang[1], m->targetheading);
        }
    }
}

TEST_F(AutomatCombat, FireStateTable)
{
    // The wall stands at 1000: t at 900 is on m's side of it with a clear line, and t at 1300 is
    // behind it.
    const struct Case {
        const char* name;
        bool armed, agressive, target;
        float tz;  // t at (0, tz), m at (0, 700) facing +z
        int32_t shots;
    } cases[] = {
        {"no target", true, true, false, 1300.0f, 0},
        {"not agressive turns away", true, false, true, 900.0f, 0},
        {"the line of fire blocked", true, true, true, 1300.0f, 0},
        {"a clear line", true, true, true, 900.0f, 1},
        {"unarmed", false, true, true, 900.0f, 0},
    };
    zu_tweapon* w = arm(m);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = fired();
        w->nbproj = c.armed ? 5 : 0;
        m->flags = ZU_AUTOMAT_ENABLED | (c.agressive ? ZU_AUTOMAT_AGRESSIVE : 0u);
        m->target = c.target ? t : nullptr;
        m->state = ZU_AUTOMAT_FIRE;
        m->nextgroup = kBefore;
        place(m, 0.0f, 700.0f, 4096);
        // Actor and automaton get different rolls, after place() has set both to 0, so that the
        // roll received by the script tells which one the shot took.
        m->actor->ang[2] = 77;  // the actor's roll
        m->ang[2] = 5;
        place(t, 0.0f, c.tz, 0);
        zu_automat_track(m);
        zu_automat_managefire(m);
        EXPECT_EQ(fired() - before, c.shots);
        if (c.shots) {
            EXPECT_EQ(intof(gun, "roll"), 77);
        }
        // Without a target the handler only goes back to waiting and picks no group, so the checks
        // below don't apply.
        if (!c.target) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_WAIT);
            EXPECT_EQ(m->nextgroup, kBefore);
            continue;
        }
        EXPECT_EQ(m->nextgroup, zu_automat_idlegroup(m));
        if (!c.agressive) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
            // What is left after taking off the target's heading and half a turn (4096) is the
            // spread, at most 512 either way. The difference is not wrapped: a target heading of
            // 4096 allows wanted headings from 7680 to 8704.
            const int32_t away = m->wantedang[1] - m->targetheading - 4096;
            EXPECT_GE(away, -512);
            // Blocked by the wall, an agressive automaton gives up firing and runs instead.
            EXPECT_LE(away, 512);
        } else if (c.tz > kWallZ) {
            EXPECT_EQ(m->state, ZU_AUTOMAT_RUN);
        } else {
            // Covers the clear line and the unarmed row, for which either state is accepted; the
            // shot count above tells these two rows apart.
            EXPECT_TRUE(m->state == ZU_AUTOMAT_FIRE || m->state == ZU_AUTOMAT_TURNRUN) << m->state;
        }
    }
}

TEST_F(AutomatCombat, ProtectHitDeathAndDead)
{
    // Event 4, the end of a loop, is what moves a state on; with another event the handler stays
    // and asks for its own group again. A looped death becomes dead and asks for slot 64 within
    // the same call.
    const struct Case {
        const char* name;
        int32_t state;
        bool target;
        uint32_t event;
        float life;
        int32_t state2;
        int32_t group;  // a slot, kUnchanged, kDirectional or kWalk
    } cases[] = {
        {"protect without a target", ZU_AUTOMAT_PROTECT, false, 0, 255.0f, ZU_AUTOMAT_WAIT, 42},
        {"protect", ZU_AUTOMAT_PROTECT, true, 0, 255.0f, ZU_AUTOMAT_PROTECT, 42},
        {"protect looped", ZU_AUTOMAT_PROTECT, true, 4, 255.0f, ZU_AUTOMAT_RUN, kDirectional},
        {"hit", ZU_AUTOMAT_HIT, true, 2, 255.0f, ZU_AUTOMAT_HIT, 43},
        {"hit looped without a target", ZU_AUTOMAT_HIT, false, 4, 255.0f, ZU_AUTOMAT_WALK, kWalk},
        {"hit looped with a target", ZU_AUTOMAT_HIT, true, 4, 255.0f, ZU_AUTOMAT_RUN, kDirectional},
        {"death", ZU_AUTOMAT_DEATH, true, 1, -1.0f, ZU_AUTOMAT_DEATH, 63},
        {"death looped", ZU_AUTOMAT_DEATH, true, 4, -1.0f, ZU_AUTOMAT_DEAD, 64},
        {"dead", ZU_AUTOMAT_DEAD, true, 4, -1.0f, ZU_AUTOMAT_DEAD, 64},
        {"dead given life again", ZU_AUTOMAT_DEAD, true, 0, 50.0f, ZU_AUTOMAT_WAIT, kUnchanged},
    };
    // Protect is entry 0, and the others are found by their distance from the hit state: hit 1,
    // death 2, dead 3. This needs the three state constants to stay consecutive in that order.
    void (*const handler[])(zu_tautomat*) = {
        zu_automat_manageprotect, zu_automat_managehit, zu_automat_managedeath, zu_automat_managedead};
    place(m, 0.0f, 0.0f, 0);
    place(t, 0.0f, -600.0f, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->state = c.state;
        m->target = c.target ? t : nullptr;
        m->life = c.life;
        m->nextgroup = kBefore;
        zu_automat_track(m);
        m->actor->animevent = c.event;
        handler[c.state == ZU_AUTOMAT_PROTECT ? 0 : c.state - ZU_AUTOMAT_HIT + 1](m);
        EXPECT_EQ(m->state, c.state2);
        EXPECT_EQ(m->nextgroup, group(m, c.group));
        // The row given 50 life is left out: there the handler returns to waiting and doesn't
        // touch nextgroup.
        if (c.state == ZU_AUTOMAT_DEAD && c.life <= 0.0f) {
            EXPECT_EQ(m->life, 0.0f);  // -1.0 becomes 0.0
            EXPECT_EQ(m->target, nullptr);
        }
    }
}

// The frame step kills, shows the death group, then the dead group, and an
// automaton given its life back by a script waits again.
TEST_F(AutomatCombat, AKilledAutomatDiesThroughItsFrameSteps)
{
    zu_automat_killlife(m, nullptr, 1, 500.0f);
    ASSERT_EQ(m->state, ZU_AUTOMAT_DEATH);
    // Unlike the tables, this goes through the whole frame step, so the group is checked in
    // currentgroup and not in nextgroup.
    zu_automat_manage(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEATH);
    EXPECT_EQ(m->currentgroup, slot(63));
    // Stands in for the end of the death animation, without which the state would stay at death.
    m->actor->animevent = 4;
    zu_automat_manage(m);
    EXPECT_EQ(m->state, ZU_AUTOMAT_DEAD);
    EXPECT_EQ(m->currentgroup, slot(64));
    // The life is still -1 when the dead state is entered; it takes this further step for the dead
    // handler to bring it to 0.
    zu_automat_manage(m);
    EXPECT_EQ(m->life, 0.0f);
    m->life = 10.0f;
    zu_automat_manage(m);
    // Asks only that the dead state has been left, not which state the full step ends in.
    EXPECT_NE(m->state, ZU_AUTOMAT_DEAD);
}

}  // namespace automatcombattest
