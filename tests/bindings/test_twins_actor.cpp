// Scripts calling the actor twins: null first arguments (and the checked
// second objects) break the script once with the module's name and answer
// 0, -1 or null; getters answer through their by-reference arguments; the
// twins whose arguments differ from their operation's; the automaton and
// player made for an actor once.
#include <set>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_player.h"
#include "zu_sound.h"
#include "zu_testautomat.h"
#include "zu_testlevel.h"
#include "zu_testscripterror.h"

namespace actortwinstest {

class ActorTwins : public OwnedTwinTest {
protected:
    // How many script errors named the module since the last run.
    static int32_t errors() { return zu_test_scripterrorcount("zu_actor"); }
};

// An installed level of one model and two actors, for the messages (their
// cells are the installed level's) and the sounds (heard from its camera).
class ActorTwinsInLevel : public ActorTwins {
protected:
    void SetUp() override
    {
        ActorTwins::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_base_new();
        zu_testlevel_addmodel(level, "walker");
        zu_testlevel_addactor(level, "runner");
        zu_testlevel_addactor(level, "target");
        zu_base_install(level);
        actor = zu_base_getindexedactor(level, 0);
        other = zu_base_getindexedactor(level, 1);
    }
    void TearDown() override
    {
        if (k) zu_kos_free(k);
        k = nullptr;
        if (main_tbase) zu_base_uninstall(main_tbase);
        zu_base_free(level);
        ActorTwins::TearDown();
    }
    zu_tbase* level = nullptr;
    zu_tactor* actor = nullptr;
    zu_tactor* other = nullptr;
};

// Argument 0 null (or a checked second object null): one script error naming
// the module at the twin's own line, nothing called, and 0 (null for the
// address twins), or -1 for the five that answer -1.
TEST_F(ActorTwins, NullObjectsBreakTheScriptOnce)
{
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
        int32_t result;
    } cases[] = {
        {"zu_actor_getname", {"none"}, true, 0},
        {"zu_actor_getparentclass", {"none"}, true, 0},
        {"zu_actor_createautomat", {"none"}, true, 0},
        {"zu_actor_createplayer", {"none"}, true, 0},
        {"zu_actor_pushmessage", {"none", "1", "2", "3"}, true, 0},
        {"zu_actor_readmessagevoid", {"none", "0"}, true, 0},
        {"zu_actor_getnextmessage", {"none", "ax", "ax", "ax"}, true, 0},
        {"zu_actor_getmodelname", {"self", "none"}, true, 0},  // the actor of a level
        {"zu_actor_free", {"none"}, false, 0},
        {"zu_actor_getref", {"none"}, false, 0},
        {"zu_actor_setname", {"none", "string::x"}, false, 0},
        {"zu_actor_getcurrentanim", {"none"}, false, 0},
        {"zu_actor_getcolcylinderid", {"none"}, false, 0},
        {"zu_actor_readmessageint", {"none", "0"}, false, 0},
        {"zu_actor_readmessagelong", {"none", "0"}, false, 0},
        {"zu_actor_ginstall", {"none"}, false, 0},
        {"zu_actor_playsound", {"none", "self", "string::s", "1", "2", "3.0", "4"}, false, 0},
        {"zu_actor_computevisibility", {"none", "self"}, false, 0},
        {"zu_actor_testevent", {"none", "self", "0.0", "0.0", "0.0", "1.0", "1.0", "1.0", "4", "1"}, false, 0},
        {"zu_actor_checkactorvisible",
         {"none", "self", "1.0", "2.0", "3", "4.0", "5.0", "6.0", "7", "3"}, false, 0},
        {"zu_actor_getfirstpos", {"none", "fx", "fx", "fx"}, false, 0},
        {"zu_actor_getang", {"none", "ax", "ax", "ax"}, false, 0},
        {"zu_actor_setmodelindex", {"self", "none", "0"}, false, 0},
        {"zu_actor_setmodelname", {"self", "none", "string::x"}, false, 0},
        {"zu_actor_link", {"self", "none", "self", "0", "0"}, false, 0},  // the parent
        {"zu_actor_link", {"self", "self", "none", "0", "0"}, false, 0},  // object 0
        {"zu_actor_recalecol2dactor", {"self", "none"}, false, 0},
        {"zu_actor_testcol2dactor", {"self", "none"}, false, 0},
        {"zu_actor_testeventbox", {"self", "none", "0.0", "4"}, false, 0},
        {"zu_actor_getactorangdelta", {"self", "none", "ax", "ax", "ax", "ax"}, false, 0},
        {"zu_actor_getnbmessage", {"none"}, false, -1},
        {"zu_actor_popmessage", {"none", "-1"}, false, -1},
        {"zu_actor_freemessage", {"none", "0"}, false, -1},
        {"zu_actor_stopsound", {"none"}, false, -1},
        {"zu_actor_getsoundstate", {"none"}, false, -1},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("none").dimvoid("self").dimvoid("got").dimint("n").dimfloat("fx", 4.0f).dimint("ax", 9);
    b.dimfloat("f");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    // The float twins answer 0.0.
    const char* floats[] = {"zu_actor_getautodisabledistance", "zu_actor_getblendanimfactor",
                            "zu_actor_readmessagefloat", "zu_actor_getactordistance2d"};
    for (size_t i = 0; i < std::size(floats); ++i) {
        b.label("float" + std::to_string(i)).op("mov", {"f", "9.5"});
        if (i == 3) b.op("callcfunction", {floats[i], "self", "none"});  // the second actor
        else if (i == 2) b.op("callcfunction", {floats[i], "none", "0"});
        else b.op("callcfunction", {floats[i], "none"});
        b.op("mov", {"f", "$f0"}).op("end", {"0"});
    }
    b.label("setself").op("mov", {"self", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tactor* actor = zu_actor_new();
    runwith("setself", actor);
    ASSERT_EQ(voidof(k, "self"), actor);
    const zu_tactor before = *actor;
    int marker = 0;
    std::set<int32_t> lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + cases[i].twin);
        runwith("case" + std::to_string(i), &marker);
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        lines.insert(zu_test_scripterrorline());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), cases[i].result);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        runwith("float" + std::to_string(i), &marker);
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(floatof(k, "f"), 0.0f);
    }
    // Each twin refuses at its own line (link twice: one twin); nothing was
    // written back and the actor passed beside the null one is untouched.
    EXPECT_EQ(lines.size(), std::size(cases) - 1);
    EXPECT_EQ(floatof(k, "fx"), 4.0f);
    EXPECT_EQ(intof(k, "ax"), 9);
    EXPECT_EQ(actor->linkparent, nullptr);
    EXPECT_EQ(actor->automat, nullptr);
    EXPECT_EQ(actor->flag, before.flag);
    EXPECT_EQ(actor->pos[0], before.pos[0]);
    zu_actor_free(actor);
}

// The second objects that are not checked go to the operation, which
// ignores them: no error.
TEST_F(ActorTwins, OpenSecondObjectsAreNoError)
{
    zu_kosbuilder b("Open");
    b.dimvoid("self").dimvoid("none").dimvoid("got").dimint("n");
    b.label("go").op("mov", {"self", "$a0"});
    b.op("callcfunction", {"zu_actor_setclass", "self", "none"});
    b.op("callcfunction", {"zu_actor_setfield", "self", "none"});
    b.op("callcfunction", {"zu_actor_link", "self", "self", "self", "none", "none"});  // a loop: refused, no error
    b.op("callcfunction", {"zu_actor_checkactorvisible", "self", "none", "1.0", "2.0", "3", "4.0", "5.0", "6.0",
                           "7", "3"});
    b.op("mov", {"n", "$d0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tactor* actor = zu_actor_new();
    runwith("go", actor);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_EQ(actor->linkparent, nullptr);
    zu_actor_free(actor);
}

// The getters write their values into the by-reference arguments: three
// floats, three ints, four bounding values, four ints from argument 2 on;
// the transforms read theirs and write them back.
TEST_F(ActorTwins, GettersAnswerThroughTheirArguments)
{
    zu_kosbuilder b("Getters");
    b.dimvoid("a").dimvoid("other");
    for (const char* v : {"px", "py", "pz", "b0", "b1", "b2", "b3", "tx", "tz", "ux", "uy", "uz"}) b.dimfloat(v, 9.0f);
    for (const char* v : {"ax", "ay", "az", "pitch", "pitchdelta", "yaw", "yawdelta"}) b.dimint(v, 9);
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_actor_new"}).op("mov", {"other", "$a0"});
    b.op("callcfunction", {"zu_actor_setpos", "a", "1.5", "-2.5", "3.25"});
    b.op("callcfunction", {"zu_actor_getpos", "a", "px", "py", "pz"});
    b.op("callcfunction", {"zu_actor_setang", "a", "100", "-200", "9000"});
    b.op("callcfunction", {"zu_actor_getang", "a", "ax", "ay", "az"});
    b.op("callcfunction", {"zu_actor_setboundingsize", "a", "1.0", "2.0", "3.0", "4.0"});
    b.op("callcfunction", {"zu_actor_getboundingsize", "a", "b0", "b1", "b2", "b3"});
    // b straight ahead of a along +z, a turned to 0: yaw 2048 + the argument.
    b.op("callcfunction", {"zu_actor_setang", "a", "0", "0", "0"});
    b.op("callcfunction", {"zu_actor_setpos", "other", "1.5", "-2.5", "103.25"});
    b.op("callcfunction", {"zu_actor_getactorangdelta", "a", "other", "pitch", "pitchdelta", "yaw", "yawdelta"});
    b.op("mov", {"tx", "1.0"}).op("mov", {"tz", "0.0"});
    b.op("callcfunction", {"zu_actor_transformvector2d", "a", "tx", "tz"});
    b.op("mov", {"ux", "1.0"}).op("mov", {"uy", "2.0"}).op("mov", {"uz", "3.0"});
    b.op("callcfunction", {"zu_actor_transformvector3d", "a", "ux", "uy", "uz"});
    b.op("callcfunction", {"zu_actor_free", "other"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tactor* actor = zu_actor_new();
    runwith("go", actor);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(floatof(k, "px"), 1.5f);
    EXPECT_EQ(floatof(k, "py"), -2.5f);
    EXPECT_EQ(floatof(k, "pz"), 3.25f);
    EXPECT_EQ(intof(k, "ax"), 100);
    EXPECT_EQ(intof(k, "ay"), -200);
    EXPECT_EQ(intof(k, "az"), 9000);
    EXPECT_EQ(floatof(k, "b0") + 10 * floatof(k, "b1") + 100 * floatof(k, "b2") + 1000 * floatof(k, "b3"), 4321.0f);
    // The same values the operation hands back.
    zu_tactor* b2 = zu_actor_new();
    zu_actor_setpos(b2, 1.5f, -2.5f, 103.25f);
    int32_t want[4] = {};
    zu_actor_getactorangdelta(actor, b2, &want[0], &want[1], &want[2], &want[3]);
    EXPECT_EQ(intof(k, "pitch"), want[0]);
    EXPECT_EQ(intof(k, "pitchdelta"), want[1]);
    EXPECT_EQ(intof(k, "yaw"), want[2]);
    EXPECT_EQ(intof(k, "yawdelta"), want[3]);
    EXPECT_NE(want[2], 9);
    zu_actor_free(b2);
    // At angle 0, (1, 0) becomes (-1, 0) and (x, y, z) becomes (-x, y, -z).
    EXPECT_FLOAT_EQ(floatof(k, "tx"), -1.0f);
    EXPECT_NEAR(floatof(k, "tz"), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(floatof(k, "ux"), -1.0f);
    EXPECT_FLOAT_EQ(floatof(k, "uy"), 2.0f);
    EXPECT_FLOAT_EQ(floatof(k, "uz"), -3.0f);
    zu_actor_free(actor);
}

// The model name of an index outside the model table is an empty name; a
// script reading it gets no error.
TEST_F(ActorTwinsInLevel, ModelNameOutsideTheTableIsEmpty)
{
    zu_kosbuilder b("Models");
    b.dimvoid("level").dimvoid("a").dimvoid("name").dimvoid("outname");
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_actor_getmodelname", "level", "a"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_actor_setmodelindex", "level", "a", "5"});
    b.op("end", {"0"});
    b.label("outside");
    b.op("callcfunction", {"zu_actor_getmodelname", "level", "a"}).op("mov", {"outname", "$a0"});
    b.op("end", {"0"});
    b.label("setlevel").op("mov", {"level", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("setlevel", level);
    runwith("go", actor);
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "name")), "walker");
    EXPECT_EQ(zu_actor_getmodelindex(actor), 0);  // 5 is outside: unchanged
    actor->modelindex = 5;                        // as a damaged file leaves it
    runwith("outside", actor);
    EXPECT_EQ(errors(), 0);
    ASSERT_NE(voidof(k, "outname"), nullptr);
    EXPECT_STREQ(static_cast<const char*>(voidof(k, "outname")), "");
    actor->modelindex = 0;
}

// getnextmessage with key -1 answers the oldest message and writes its id,
// priority and key into arguments 1 to 3; with a key not queued it answers
// null and leaves the arguments as they were.
TEST_F(ActorTwinsInLevel, GetNextMessageFillsItsThreeArguments)
{
    zu_kosbuilder b("Messages");
    b.dimvoid("a").dimvoid("m").dimvoid("none").dimint("id", 1).dimint("priority", 1).dimint("key", -1);
    b.dimint("nid", 55).dimint("npriority", 66).dimint("nkey", 7).dimint("nb").dimint("value").dimint("popped");
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_actor_getnextmessage", "a", "id", "priority", "key"}).op("mov", {"m", "$a0"});
    b.op("callcfunction", {"zu_actor_getnextmessage", "a", "nid", "npriority", "nkey"}).op("mov", {"none", "$a0"});
    b.op("callcfunction", {"zu_actor_readmessageint", "m", "3"}).op("mov", {"value", "$d0"});
    b.op("callcfunction", {"zu_actor_getnbmessage", "a"}).op("mov", {"nb", "$d0"});
    b.op("callcfunction", {"zu_actor_popmessage", "a", "-1"}).op("mov", {"popped", "$d0"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tactormessage* pushed = zu_actor_pushmessage(actor, 11, 22, 33);
    ASSERT_NE(pushed, nullptr);
    zu_actor_writemessageint(pushed, 3, 4242);
    runwith("go", actor);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "m"), pushed);
    EXPECT_EQ(intof(k, "id"), 11);
    EXPECT_EQ(intof(k, "priority"), 22);
    EXPECT_EQ(intof(k, "key"), 33);
    EXPECT_EQ(voidof(k, "none"), nullptr);
    EXPECT_EQ(intof(k, "nid"), 55);
    EXPECT_EQ(intof(k, "npriority"), 66);
    EXPECT_EQ(intof(k, "nkey"), 7);
    EXPECT_EQ(intof(k, "value"), 4242);
    EXPECT_EQ(intof(k, "nb"), 1);
    EXPECT_EQ(intof(k, "popped"), 0);
    EXPECT_EQ(zu_actor_getnbmessage(actor), 0);
}

// playsound takes the range before the flags: a looping sound out of the
// camera's range is remembered with the script's volume, pitch, range and
// flags, waiting to start; the twin answers 0.
TEST_F(ActorTwinsInLevel, PlaySoundTakesTheRangeBeforeTheFlags)
{
    zu_kosbuilder b("Sounds");
    b.dimvoid("level").dimvoid("a").dimint("n", 77).dimint("state");
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_actor_setpos", "a", "1000.0", "0.0", "0.0"});
    b.op("callcfunction", {"zu_actor_playsound", "level", "a", "string::step", "200", "300", "50.0",
                           std::to_string(ZU_SOUND_LOOP).c_str()});
    b.op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_actor_getsoundstate", "a"}).op("mov", {"state", "$d0"});
    b.op("end", {"0"});
    b.label("setlevel").op("mov", {"level", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("setlevel", level);
    runwith("go", actor);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "n"), 0);
    EXPECT_STREQ(actor->soundname, "step");
    EXPECT_EQ(actor->soundvolume, 200);
    EXPECT_EQ(actor->soundpitch, 300);
    EXPECT_EQ(actor->soundrange, 50.0f);
    EXPECT_EQ(actor->soundflag, uint32_t(ZU_SOUND_LOOP));
    EXPECT_EQ(intof(k, "state"), 1);
}

// createautomat twice gives one automaton, bound both ways; createplayer
// puts one player on it, also when asked twice; the level's stop releases
// them with the automaton.
TEST_F(ActorTwinsInLevel, OneAutomatonAndOnePlayerPerActor)
{
    zu_kosbuilder b("Brains");
    b.dimvoid("a").dimvoid("first").dimvoid("second").dimvoid("ptr").dimvoid("p1").dimvoid("p2").dimvoid("p3");
    b.dimvoid("o");
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_actor_createautomat", "a"}).op("mov", {"first", "$a0"});
    b.op("callcfunction", {"zu_actor_createautomat", "a"}).op("mov", {"second", "$a0"});
    b.op("callcfunction", {"zu_actor_getptrautomat", "a"}).op("mov", {"ptr", "$a0"});
    b.op("callcfunction", {"zu_actor_createplayer", "a"}).op("mov", {"p1", "$a0"});
    b.op("callcfunction", {"zu_actor_createplayer", "a"}).op("mov", {"p2", "$a0"});
    b.op("end", {"0"});
    // An actor with no automaton yet gets both at once.
    b.label("player").op("mov", {"o", "$a0"});
    b.op("callcfunction", {"zu_actor_createplayer", "o"}).op("mov", {"p3", "$a0"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("go", actor);
    runwith("player", other);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    auto* automat = static_cast<zu_tautomat*>(voidof(k, "first"));
    ASSERT_NE(automat, nullptr);
    EXPECT_EQ(voidof(k, "second"), automat);
    EXPECT_EQ(voidof(k, "ptr"), automat);
    EXPECT_EQ(actor->automat, automat);
    EXPECT_EQ(automat->actor, actor);
    EXPECT_EQ(automat->flags & ZU_AUTOMAT_ENABLED, 0u);  // made disabled
    auto* player = static_cast<zu_tplayer*>(voidof(k, "p1"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(voidof(k, "p2"), player);
    EXPECT_EQ(automat->player, player);
    EXPECT_EQ(player->actor, actor);
    auto* otherplayer = static_cast<zu_tplayer*>(voidof(k, "p3"));
    ASSERT_NE(otherplayer, nullptr);
    ASSERT_NE(other->automat, nullptr);
    EXPECT_NE(other->automat, automat);
    EXPECT_EQ(other->automat->player, otherplayer);
    EXPECT_EQ(otherplayer->actor, other);
    // The level's stop releases every actor's automaton, and with it its
    // player (AnAutomatonReleasesItsPlayer shows the release): each calls
    // its owner's release once.
    static std::vector<void*> g_released;
    g_released.clear();
    int owners[2] = {};
    automat->parentclass = &owners[0];
    other->automat->parentclass = &owners[1];
    automat->parentclasscb = other->automat->parentclasscb = [](void* owner) { g_released.push_back(owner); };
    zu_base_uninstall(level);
    EXPECT_EQ(actor->automat, nullptr);
    EXPECT_EQ(other->automat, nullptr);
    EXPECT_EQ(std::set<void*>(g_released.begin(), g_released.end()), (std::set<void*>{&owners[0], &owners[1]}));
    EXPECT_EQ(g_released.size(), 2u);
}

// An automaton and a player made outside a level are released by the
// automaton's last release (the player with it); a second release of an
// automaton still referenced only lowers its count.
TEST_F(ActorTwins, AnAutomatonReleasesItsPlayer)
{
    zu_tactor* actor = zu_actor_new();
    zu_tplayer* player = zu_actor_createplayer(actor);
    ASSERT_NE(player, nullptr);
    zu_tautomat* automat = actor->automat;
    ASSERT_NE(automat, nullptr);
    automat->ref = 1;
    zu_automat_free(automat);
    EXPECT_EQ(actor->automat, automat);
    EXPECT_EQ(automat->player, player);
    zu_automat_free(automat);
    EXPECT_EQ(actor->automat, nullptr);
    zu_actor_free(actor);
    // A record whose holder keeps references only loses one.
    zu_tautomat held = zu_testautomat(100.0f);
    zu_automat_free(&held);
    EXPECT_EQ(held.ref, kTestAutomatRefs - 1);
    EXPECT_EQ(held.sounddistance, 100.0f);
}

}  // namespace actortwinstest
