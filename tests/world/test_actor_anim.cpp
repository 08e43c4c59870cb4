// Actor links (chains, unlinking, refused loops) and animation control on
// the forge arena's actors: the cube's skin plays 5-key animations, at
// quaternion speed 1 here, so animation n starts at counter (5 n) << 16.
#include <climits>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_forge_arena.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

// Checks how an actor clamps, restarts and randomises its animation counters, switches its flag
// bits, and joins or leaves chains of linked actors. The animation tests run on one actor of a
// built level and mostly write its fields directly, then call a function and compare the fields or
// getters. The link tests use six bare actors and a three-object scene instead, and turn the link
// pointers into short strings so that a whole forest is compared at once. In both fixtures the
// setup comes before the pointers the tests borrow, and the teardown frees what the setup built.
class ActorAnim : public ZuTest {
protected:
    // A failed ASSERT in here is fatal, so the test body is skipped; the tests therefore use
    // level, hero and skin without checking them again.
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_forge_arena();
        ASSERT_NE(level, nullptr);
        hero = zu_base_getnamedactor(level, "hero");
        ASSERT_NE(hero, nullptr);
        skin = zu_actor_getskin(hero);
        ASSERT_NE(skin, nullptr);
        // The counters' unit: one key is 1 << 16.
        ASSERT_NE(zu_skin_getscn3d(skin, 0), nullptr);
        // Counts are divided by the scene's speed, as the random count test shows. Speed 1 keeps
        // that division out of the expected values, which startcount() relies on.
        zu_scn3d_setquaternspeed(zu_skin_getscn3d(skin, 0), 1);
    }
    // Only the level is freed: hero and skin were looked up through it and are borrowed.
    void TearDown() override
    {
        zu_base_free(level);
        ZuTest::TearDown();
    }
    // The cube with one animation fewer: 5 of them.
    void fiveanims()
    {
        // Deleting the last index leaves 0 to 4 valid, so the highest allowed animation differs
        // from the one kForgeArenaAnims would give.
        zu_model_deleteanim(zu_actor_getmodel(hero), kForgeArenaAnims - 1);
        ASSERT_EQ(zu_actor_getnbanim(hero), 5);
    }
    // First key of an animation as a count, valid at speed 1 only: animation 3 starts at key 15,
    // so 15 << 16 = 983040.
    static int32_t startcount(int32_t anim) { return (anim * kForgeArenaAnimKeys) << 16; }

    // Owned by the fixture from SetUp to TearDown.
    zu_tbase* level = nullptr;
    zu_tactor* hero = nullptr;
    zu_tskin* skin = nullptr;
};

TEST_F(ActorAnim, NextAnimIsClampedToTheSkinAndSeenAtOnce)
{
    // With five animations a request for 5 is the first one past the end and must come back as 4.
    fiveanims();
    zu_tactor bare{};  // no model, so no skin and no animations
    // The expected values are the request clamped to 0 .. count - 1. Without a skin the count is
    // 0, and the result is 0 rather than -1.
    struct Case {
        int32_t asked, withskin, withoutskin;
    } cases[] = {{7, 4, 0}, {-3, 0, 0}, {5, 4, 0}, {4, 4, 0}, {2, 2, 0}, {0, 0, 0}, {INT_MAX, 4, 0}, {INT_MIN, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // The request goes to nextanim and the getter reports it straight away, while the
        // currentanim field still holds the animation being played.
        zu_actor_setnextanim(hero, c.asked);
        EXPECT_EQ(zu_actor_getcurrentanim(hero), c.withskin);
        EXPECT_EQ(hero->nextanim, c.withskin);
        // Played from the next frame on only.
        EXPECT_EQ(hero->currentanim, 0);
        zu_actor_setnextanim(&bare, c.asked);
        EXPECT_EQ(zu_actor_getcurrentanim(&bare), c.withoutskin);
    }
    EXPECT_EQ(zu_actor_getnbanim(&bare), 0);
}

TEST_F(ActorAnim, ResetPlaysTheRequestedAnimationAtOnce)
{
    zu_actor_setnextanim(hero, 3);
    // These three values differ from what the reset must leave, so a field it failed to write
    // would show.
    hero->blendfactor = 0.25f;
    hero->animcount = 12345;
    hero->lastcount = 678;
    zu_actor_resetanimcount(hero);
    // The reset moves the request into currentanim, sets both counters to that animation's first
    // key and ends any blend with a factor of 1.
    EXPECT_EQ(hero->currentanim, 3);
    EXPECT_EQ(zu_actor_getlastcount(hero), startcount(3));
    EXPECT_EQ(zu_actor_getanimcount(hero), startcount(3));
    EXPECT_EQ(zu_actor_getblendanimfactor(hero), 1.0f);
    // The counter itself is not checked.
    zu_actor_setanimcount(hero, -7);
    EXPECT_EQ(zu_actor_getanimcount(hero), -7);
}

TEST_F(ActorAnim, RandomCountLandsOnAKeyOfThePlayedAnimation)
{
    zu_tscn3d* scene = zu_skin_getscn3d(skin, 0);
    ASSERT_NE(scene, nullptr);
    // Animation 2 covers keys 10 to 14 of the skin, which is where the 2 * kForgeArenaAnimKeys
    // below comes from.
    hero->currentanim = 2;
    // The divisor is the larger of the two speeds. At speeds 8 and 4, key 10 gives (10 << 16) / 8
    // = 81920.
    struct Case {
        int32_t quaternspeed, morphspeed, divisor;  // divisor 0: the count stays
    } cases[] = {{1, 0, 1}, {0, 4, 4}, {8, 4, 8}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quaternspeed * 100 + c.morphspeed);
        zu_scn3d_setquaternspeed(scene, c.quaternspeed);
        zu_scn3d_setmorphspeed(scene, c.morphspeed);
        // Reseeding for each case makes its draws repeatable and independent of the cases before
        // it.
        zu_sys_initrandom(17);
        // One mark per key of the animation; 64 draws over 5 keys are enough to expect them all to
        // turn up.
        std::vector<bool> seen(kForgeArenaAnimKeys, false);
        for (int32_t draw = 0; draw < 64; ++draw) {
            // Reset before each draw, so that a draw that writes nothing cannot pass on the result
            // of the previous one.
            hero->lastcount = 999;
            hero->animcount = 5;
            hero->blendfactor = 0.5f;
            zu_actor_randomanimcount(hero);
            EXPECT_EQ(hero->animcount, hero->lastcount);
            EXPECT_EQ(hero->blendfactor, 1.0f);
            // With both speeds 0 there is nothing to divide by: lastcount keeps 999, yet it is
            // still copied to animcount and the blend factor still becomes 1.
            if (c.divisor == 0) {
                EXPECT_EQ(hero->lastcount, 999);
                continue;
            }
            bool onkey = false;
            for (int32_t k = 0; k < kForgeArenaAnimKeys; ++k)
                if (hero->lastcount == ((2 * kForgeArenaAnimKeys + k) << 16) / c.divisor) onkey = seen[size_t(k)] = true;
            EXPECT_TRUE(onkey) << hero->lastcount;
        }
        // Landing on a key is not enough; the draws must also reach the first and the last key, so
        // a range one too short fails here.
        if (c.divisor != 0) {
            EXPECT_EQ(seen, std::vector<bool>(kForgeArenaAnimKeys, true));
        }
    }
    // No played animation of the skin, or no scene: nothing moves.
    zu_scn3d_setquaternspeed(scene, 1);
    // The indexes just outside both ends. Unlike the case of zero speeds, animcount and the blend
    // factor stay untouched too.
    for (int32_t anim : {-1, kForgeArenaAnims}) {
        hero->currentanim = anim;
        hero->lastcount = 999;
        hero->animcount = 5;
        hero->blendfactor = 0.5f;
        zu_actor_randomanimcount(hero);
        EXPECT_EQ(hero->lastcount, 999);
        EXPECT_EQ(hero->animcount, 5);
        EXPECT_EQ(hero->blendfactor, 0.5f);
    }
    // Its currentanim is 0, a valid index elsewhere, so here it is the absent model that stops the
    // draw.
    zu_tactor bare{};
    bare.lastcount = 3;
    zu_actor_randomanimcount(&bare);
    EXPECT_EQ(bare.lastcount, 3);
    EXPECT_EQ(bare.animcount, 0);
}

TEST_F(ActorAnim, TimeFactorIsClamped)
{
    // The accepted range is 0 to 65536 with both ends included, so 65537 is stored as 65536 and -5
    // as 0. The first std::pair fixes the element type that the plain braces convert to.
    for (auto [asked, stored] : {std::pair{128, 128}, {100000, 65536}, {-5, 0}, {65536, 65536}, {65537, 65536},
                                 {0, 0}, {INT_MIN, 0}, {INT_MAX, 65536}}) {
        SCOPED_TRACE(asked);
        zu_actor_settimefactor(hero, asked);
        EXPECT_EQ(zu_actor_gettimefactor(hero), stored);
    }
}

TEST_F(ActorAnim, FlagSwitchesTouchOnlyTheirBit)
{
    struct Case {
        const char* name;
        void (*on)(zu_tactor*);
        void (*off)(zu_tactor*);
        int32_t (*is)(zu_tactor*);
        uint32_t bit;
    } cases[] = {
        {"pause", zu_actor_pauseanim, zu_actor_resumeanim, zu_actor_isanimpaused, 0x400},
        {"blend", zu_actor_enableblendanim, zu_actor_disableblendanim, zu_actor_isblendanim, 0x4},
        {"shadow", zu_actor_enableshadow, zu_actor_disableshadow, zu_actor_isshadowenabled, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All other bits clear, then all set: the first catches a switch that sets too much, the
        // second one that clears too much.
        for (uint32_t others : {0x0u, 0xFFFFFFFFu}) {
            hero->flag = others & ~c.bit;
            // Asking changes nothing.
            EXPECT_EQ(c.is(hero), 0);
            EXPECT_EQ(hero->flag, others & ~c.bit);
            c.on(hero);
            EXPECT_EQ(hero->flag, others | c.bit);
            // The query answers exactly 1, not the masked bit, which for pause would be 0x400.
            EXPECT_EQ(c.is(hero), 1);
            EXPECT_EQ(hero->flag, others | c.bit);
            c.off(hero);
            EXPECT_EQ(hero->flag, others & ~c.bit);
        }
        // The three functions accept null: the switches do nothing and the query reads as off.
        c.on(nullptr);
        c.off(nullptr);
        EXPECT_EQ(c.is(nullptr), 0);
    }
}

TEST_F(ActorAnim, CountersAndEventsReadBack)
{
    // A different value in each field, so that a getter reading its neighbour's field is caught.
    hero->lastcount = 11;
    hero->animcount = 22;
    hero->blendanimcount = 33;
    hero->blendanimnumber = 4;
    hero->blendfactor = 0.75f;
    hero->animevent = 6;
    EXPECT_EQ(zu_actor_getlastcount(hero), 11);
    EXPECT_EQ(zu_actor_getanimcount(hero), 22);
    EXPECT_EQ(zu_actor_getblendanimcount(hero), 33);
    EXPECT_EQ(zu_actor_getblendanimnumber(hero), 4);
    EXPECT_EQ(zu_actor_getblendanimfactor(hero), 0.75f);
    EXPECT_EQ(zu_actor_getanimevent(hero), 6u);
    zu_actor_resetanimevent(hero);
    EXPECT_EQ(zu_actor_getanimevent(hero), 0u);
    EXPECT_EQ(zu_actor_getnbanim(hero), kForgeArenaAnims);
}

TEST_F(ActorAnim, NullActorReadsZeroAndIsIgnored)
{
    EXPECT_EQ(zu_actor_getnbanim(nullptr), 0);
    EXPECT_EQ(zu_actor_getcurrentanim(nullptr), 0);
    EXPECT_EQ(zu_actor_getanimcount(nullptr), 0);
    EXPECT_EQ(zu_actor_getlastcount(nullptr), 0);
    EXPECT_EQ(zu_actor_getblendanimcount(nullptr), 0);
    EXPECT_EQ(zu_actor_getblendanimnumber(nullptr), 0);
    EXPECT_EQ(zu_actor_getblendanimfactor(nullptr), 0.0f);
    EXPECT_EQ(zu_actor_gettimefactor(nullptr), 0);
    EXPECT_EQ(zu_actor_getanimevent(nullptr), 0u);
    zu_actor_setanimcount(nullptr, 1);
    zu_actor_settimefactor(nullptr, 1);
    zu_actor_resetanimevent(nullptr);
    zu_actor_setnextanim(nullptr, 1);
    zu_actor_resetanimcount(nullptr);
    zu_actor_randomanimcount(nullptr);
    // The parent and the object are valid here, so only the null actor can cause the refusal;
    // hero's chain must stay empty.
    zu_actor_link(nullptr, hero, &zu_skin_getscn3d(skin, 0)->obj3d[0], nullptr, nullptr);
    zu_actor_unlink(nullptr);
    EXPECT_EQ(hero->linknext, nullptr);
}

// ---- links ----

class ActorLink : public ZuTest {
protected:
    // No level is built: linking needs only actors and object addresses, and the scene exists to
    // supply three of those.
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        scene = zu_scn3d_new();
        for (const char* name : {"hand", "head", "back"}) zu_scn3d_insertobj3d(scene, name, 0, 0, 0);
        ASSERT_EQ(scene->nbobj3d, 3);
        for (int32_t i = 0; i < kActors; ++i) {
            actors[i] = zu_actor_new();
            zu_actor_setname(actors[i], std::string(1, kNames[i]).c_str());
        }
    }
    void TearDown() override
    {
        // The actors go before the scene because their linkobj pointers refer to its objects.
        for (zu_tactor* a : actors) zu_actor_free(a);
        zu_scn3d_free(scene);
        ZuTest::TearDown();
    }

    // The name must be one of the letters in kNames, as its position there is the index; 'C' gives
    // actors[3].
    zu_tactor* actor(char name) { return actors[std::string(kNames).find(name)]; }
    zu_tobj3d* object(int32_t i) { return &scene->obj3d[i]; }
    // "PA" links A to P at the hand.
    void link(const char* pair) { zu_actor_link(actor(pair[1]), actor(pair[0]), object(0), object(1), nullptr); }
    // Every root's chain, in actor order, as "P:AB Q:" (roots only; an actor
    // in a chain is named by its name).
    std::string chains()
    {
        std::string out;
        for (zu_tactor* root : actors) {
            if (root->linkparent) continue;
            if (!out.empty()) out += ' ';
            out += root->name;
            out += ':';
            // Bounds the walk at 12 steps, twice the number of actors, so a chain that loops gives
            // an overlong string and a failed comparison instead of a hang.
            int32_t guard = 0;
            for (zu_tactor* p = root->linknext; p && guard < 2 * kActors; p = p->linknext, ++guard) out += p->name;
        }
        return out;
    }
    // Each actor's parent, '-' for none.
    std::string parents()
    {
        std::string out;
        for (zu_tactor* a : actors) out += a->linkparent ? a->linkparent->name[0] : '-';
        return out;
    }

    // Must equal the length of kNames, since SetUp takes one letter per actor.
    static constexpr int32_t kActors = 6;
    // This order is also the order of the roots in chains() and of the letters in parents().
    static constexpr const char* kNames = "PABCDQ";
    zu_tactor* actors[kActors] = {};
    zu_tscn3d* scene = nullptr;
};

TEST_F(ActorLink, ChainsAndUnlinking)
{
    // A chain is one flat list through linknext of everything below a root, new arrivals at its
    // end; linkparent alone tells who hangs from whom. Unlinking must therefore pick out the
    // actor's own descendants: in P:ABDC, B takes D along, and A and C close up to P:AC.
    struct Case {
        std::vector<const char*> links;  // "PA": A linked to P
        std::string chained, unlinked;   // each root's chain before and after
        char unlink;
        std::string parentsafter;  // of P A B C D Q
    } cases[] = {
        // B hangs from A: it leaves with A.
        {{"PA", "AB"}, "P:AB C: D: Q:", "P: A:B C: D: Q:", 'A', "--A---"},
        // B hangs from P: it stays, A leaves alone with no next.
        {{"PA", "PB"}, "P:AB C: D: Q:", "P:B A: C: D: Q:", 'A', "--P---"},
        {{"PA", "PC", "AB"}, "P:ACB D: Q:", "P:C A:B D: Q:", 'A', "--AP--"},
        {{"PA", "AB", "BD", "PC"}, "P:ABDC Q:", "P:AC B:D Q:", 'B', "-P-PB-"},
        // Linking to a linked actor lands in its root's chain; a root comes
        // with its own chain.
        {{"AB", "PC", "PA"}, "P:CAB D: Q:", "P:C A:B D: Q:", 'A', "--AP--"},
        {{"PA", "QD", "AB", "QC"}, "P:AB Q:DC", "P:A B: Q:DC", 'B', "-P-QQ-"},
        // The last of a chain.
        {{"PA", "PB"}, "P:AB C: D: Q:", "P:A B: C: D: Q:", 'B', "-P----"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* l : c.links) trace += std::string(l) + " ";
        SCOPED_TRACE(trace + "unlink " + c.unlink);
        // The cases share the six actors, so the links of the previous one are undone first.
        // Clearing linknext as well makes the start independent of how well unlinking did.
        for (zu_tactor* a : actors) zu_actor_unlink(a);
        for (zu_tactor* a : actors) a->linknext = nullptr;
        for (const char* l : c.links) link(l);
        EXPECT_EQ(chains(), c.chained);
        zu_actor_unlink(actor(c.unlink));
        EXPECT_EQ(chains(), c.unlinked);
        EXPECT_EQ(parents(), c.parentsafter);
        EXPECT_EQ(actor(c.unlink)->linkparent, nullptr);
        // All three object slots must be emptied, though link() fills only the first two.
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(actor(c.unlink)->linkobj[i], nullptr);
        // Unlinked again, it is free to go elsewhere.
        link((std::string("Q") + c.unlink).c_str());
        EXPECT_EQ(actor(c.unlink)->linkparent, actor('Q'));
    }
}

TEST_F(ActorLink, LinkStoresTheObjectsAndRelinkingKeepsChainsApart)
{
    zu_actor_link(actor('A'), actor('P'), object(0), object(1), object(2));
    EXPECT_EQ(actor('A')->linkobj[0], object(0));
    EXPECT_EQ(actor('A')->linkobj[1], object(1));
    EXPECT_EQ(actor('A')->linkobj[2], object(2));
    // The second and third objects are optional and are stored as null.
    zu_actor_link(actor('B'), actor('A'), object(2), nullptr, nullptr);
    EXPECT_EQ(actor('B')->linkobj[0], object(2));
    EXPECT_EQ(actor('B')->linkobj[1], nullptr);
    EXPECT_EQ(chains(), "P:AB C: D: Q:");
    // A with B goes over to Q, then P joins at the end of Q's chain.
    zu_actor_unlink(actor('A'));
    link("QA");
    EXPECT_EQ(chains(), "P: C: D: Q:AB");
    link("BP");
    EXPECT_EQ(chains(), "C: D: Q:ABP");
    // P now hangs from B, B from A and A from Q, so P is no root any more and drops out of the
    // list of chains.
    EXPECT_EQ(parents(), "BQA---");
    // Unlinking and linking back and forth never grows a loop.
    for (int32_t round = 0; round < 3; ++round) {
        // A takes P along although P is two levels below it: descent is followed through B, not
        // just to direct children.
        zu_actor_unlink(actor('A'));
        EXPECT_EQ(chains(), "A:BP C: D: Q:");
        link("QA");
        EXPECT_EQ(chains(), "C: D: Q:ABP");
    }
}

TEST_F(ActorLink, LoopsAndRepeatsAreRefused)
{
    link("PA");
    link("AB");
    link("BD");
    const std::string chained = "P:ABD C: Q:", linked = "-PA-B-";
    // Everything below compares against this state, so a wrong start ends the test.
    ASSERT_EQ(chains(), chained);
    ASSERT_EQ(parents(), linked);
    // Each row has one reason to be refused. In the first three P is an unlinked root, so only the
    // loop can be that reason; C is free, so only the missing object or parent can.
    struct Case {
        const char* what;
        zu_tactor* actor;
        zu_tactor* parent;
        zu_tobj3d* object0;
    } cases[] = {
        {"itself", actor('P'), actor('P'), object(0)},
        {"its child", actor('P'), actor('A'), object(0)},
        {"the end of its chain", actor('P'), actor('D'), object(0)},
        {"already linked", actor('A'), actor('Q'), object(0)},
        {"already linked to the same", actor('B'), actor('A'), object(1)},
        {"no object", actor('C'), actor('P'), nullptr},
        {"no parent", actor('C'), nullptr, object(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_actor_link(c.actor, c.parent, c.object0, object(1), object(2));
        EXPECT_EQ(chains(), chained);
        EXPECT_EQ(parents(), linked);
    }
    // The refused repeat asked for object 1; a refusal must not overwrite the object stored by the
    // first link.
    EXPECT_EQ(actor('B')->linkobj[0], object(0));
    // A unlinked with its B and D: linking it under its own B or D is a
    // loop too, and under P it comes back whole.
    zu_actor_unlink(actor('A'));
    EXPECT_EQ(chains(), "P: A:BD C: Q:");
    // A is free at this point, so being already linked does not explain the refusal; B and D are
    // in A's own chain.
    link("BA");
    link("DA");
    EXPECT_EQ(chains(), "P: A:BD C: Q:");
    link("PA");
    EXPECT_EQ(chains(), chained);
    // Unlinking an actor that is not linked changes nothing.
    zu_actor_unlink(actor('P'));
    zu_actor_unlink(actor('C'));
    EXPECT_EQ(chains(), chained);
    EXPECT_EQ(parents(), linked);
}

}  // namespace
