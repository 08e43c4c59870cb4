// Scripts calling the player twins: the declared arguments; a null player
// (or the actor of setactor) breaks the script once with the module's name;
// each input word, the state with its range, the enable flag, the head
// limits' 13 bits, the owner and the references; ressurect; new and free,
// which takes a freed player off its automaton.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_player.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"

namespace playertwinstest {

// A live player, joined to an actor and its automaton, is handed to script classes through $a0,
// and the tests compare what the scripts stored with the fields of the C++ player. The fixture
// builds these three objects before each test and releases them afterwards, so a test that changes
// the player's owner, references or lifetime must leave a state the teardown can still free. This
// counter is shared by the tests of the file and is set to zero before it is used.
int32_t g_released = 0;
// The argument is ignored, so whichever pointer is registered as owner, only the number of calls
// matters.
void release(void*) { ++g_released; }

// The bound class is kept in k, inherited from OwnedTwinTest, and the tests here leave its release
// to that base.
class PlayerTwins : public OwnedTwinTest {
protected:
    void SetUp() override
    {
        OwnedTwinTest::SetUp();
        actor = zu_actor_new();
        automat = zu_automat_new();
        // This link has to exist before zu_player_setactor runs: that call is given only the
        // actor, and through it must reach the automaton that will hold the player.
        zu_automat_setptractor(automat, actor);
        player = zu_player_new();
        ASSERT_NE(player, nullptr);
        zu_player_setactor(player, actor);
        // Teardown frees the player through the automaton, so the fixture insists on this link
        // before any test starts.
        ASSERT_EQ(automat->player, player);
    }
    void TearDown() override
    {
        // The player must not be freed again after this. A test that has already released it
        // relies on the automaton's pointer having been cleared.
        zu_automat_free(automat);  // and its player
        zu_actor_free(actor);
        OwnedTwinTest::TearDown();
    }
    static int32_t errors() { return zu_test_scripterrorcount("zu_player"); }
    // Loads the class and runs "go" with $a0 = the player.
    void go(const zu_kosbuilder& b)
    {
        k = bind(b);
        ASSERT_NE(k, nullptr);
        runwith("go", player);
        // Tests that start through this helper have the absence of script errors checked here and
        // need not repeat it.
        EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    }
    zu_tactor* actor = nullptr;
    zu_tautomat* automat = nullptr;
    // Once SetUp has run, the automaton owns this player.
    zu_tplayer* player = nullptr;
};

TEST_F(PlayerTwins, TheDeclaredArguments)
{
    std::map<std::string, std::string> params;
    // The rows are the twins the module registers when its install function is run, so the test
    // reads the real table and not a copy of it.
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_player_ginstall);
    // The exact count catches a twin added or dropped without this test being adapted, which the
    // short list of names below would not notice.
    EXPECT_EQ(rows.size(), 37u);
    for (const zu_tkosbinding& r : rows) params[r.name] = r.params;
    // One letter stands for each argument in order: a for an address, i for an integer, f for a
    // float. For example, "af" for ressurect is the player and then the life, as in the call with
    // 42.5 further down.
    const std::pair<const char*, const char*> declared[] = {
        {"zu_player_ginstall", "a"},         {"zu_player_new", ""},
        {"zu_player_setparentclass", "aaa"}, {"zu_player_setactor", "aa"},
        {"zu_player_setstate", "ai"},        {"zu_player_setheadangxlimit", "aii"},
        {"zu_player_setkeyturnx", "ai"},     {"zu_player_getkeycrawl", "a"},
        {"zu_player_ressurect", "af"},       {"zu_player_free", "a"},
    };
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

TEST_F(PlayerTwins, NullObjectsBreakTheScriptOnce)
{
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        // Tells where the answer is looked for: an address in got, a number in n.
        bool address;
    } cases[] = {
        {"zu_player_getparentclass", {"none"}, true},
        {"zu_player_getactor", {"none"}, true},
        {"zu_player_ginstall", {"none"}, false},
        {"zu_player_setparentclass", {"none", "none", "none"}, false},
        {"zu_player_free", {"none"}, false},
        {"zu_player_addref", {"none"}, false},
        {"zu_player_getref", {"none"}, false},
        {"zu_player_setactor", {"none", "self"}, false},
        {"zu_player_setactor", {"self", "none"}, false},
        {"zu_player_getflag", {"none"}, false},
        {"zu_player_getstate", {"none"}, false},
        {"zu_player_setstate", {"none", "2"}, false},
        {"zu_player_enable", {"none"}, false},
        {"zu_player_disable", {"none"}, false},
        {"zu_player_isenabled", {"none"}, false},
        {"zu_player_setheadangxlimit", {"none", "1", "2"}, false},
        {"zu_player_getkeyup", {"none"}, false},
        {"zu_player_setkeyfire", {"none", "1"}, false},
        {"zu_player_ressurect", {"none", "10.0"}, false},
    };
    // The two setactor rows each have one null and one valid argument, so either argument alone
    // must be enough to break the script.
    zu_kosbuilder b("Nulls");
    b.dimvoid("none").dimvoid("self").dimvoid("got").dimint("n");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    // The variable keeps its value from one run to the next. Storing the player once therefore
    // serves the later cases, whose own $a0 carries something else.
    b.label("setself").op("mov", {"self", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("setself", player);
    // A copy of the whole player is taken before the refused calls. Comparing all its bytes at the
    // end shows that none of them altered it, including the one that received the player with a
    // null actor.
    const zu_tplayer before = *player;
    int marker = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + cases[i].twin);
        // The address of marker makes $a0 non-null on entry, so a null found in got cannot simply
        // be what the register held before the call.
        runwith("case" + std::to_string(i), &marker);
        // Exactly one is expected again for every row, so errors of earlier cases must not add up
        // and a twin must not report the same null twice.
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    EXPECT_EQ(std::memcmp(&before, player, sizeof before), 0);
}

// Every input word its own value, set before any is read; the state only
// within 0-7; the enable flag beside the other flags; the limits' low 13
// bits; owner, references and actor.
TEST_F(PlayerTwins, EachAccessorReachesItsOwnField)
{
    // The order must be that of the player's key array, because position i here is compared with
    // key[i] below.
    const char* names[ZU_PLAYER_NBKEY] = {"up", "down", "left", "right", "turnx", "turny", "run", "jump", "fire", "crawl"};
    zu_kosbuilder b("Fields");
    b.dimvoid("p").dimvoid("none").dimvoid("owner").dimvoid("who").dimint("ref").dimint("flag").dimint("on").dimint("off");
    b.dimint("s1").dimint("s2").dimint("s3").dimint("s4");
    // None of the values written below is -1, so a getter whose answer never arrived would show.
    for (const char* n : names) b.dimint(std::string("k") + n, -1);
    b.label("go").op("mov", {"p", "$a0"});
    // The values run from 0 * 10 - 30 = -30 for "up" to 9 * 10 - 30 = 60 for "crawl". They are all
    // different, so two twins sharing a word would be found out, and they include negative numbers
    // and zero.
    for (int32_t i = 0; i < ZU_PLAYER_NBKEY; ++i)
        b.op("callcfunction", {std::string("zu_player_setkey") + names[i], "p", std::to_string(i * 10 - 30)});
    for (const char* n : names)
        b.op("callcfunction", {std::string("zu_player_getkey") + n, "p"}).op("mov", {std::string("k") + n, "$d0"});
    b.op("callcfunction", {"zu_player_setstate", "p", "7"});
    b.op("callcfunction", {"zu_player_getstate", "p"}).op("mov", {"s1", "$d0"});
    // Both 8 and -1 lie just outside the range. They must be ignored without a script error, so s2
    // still reads the 7 stored before.
    b.op("callcfunction", {"zu_player_setstate", "p", "8"});
    b.op("callcfunction", {"zu_player_setstate", "p", "-1"});
    b.op("callcfunction", {"zu_player_getstate", "p"}).op("mov", {"s2", "$d0"});
    // Zero is the lower end of the range and has to be accepted, unlike the -1 tried just before.
    b.op("callcfunction", {"zu_player_setstate", "p", "0"});
    b.op("callcfunction", {"zu_player_getstate", "p"}).op("mov", {"s3", "$d0"});
    b.op("callcfunction", {"zu_player_disable", "p"});
    b.op("callcfunction", {"zu_player_isenabled", "p"}).op("mov", {"off", "$d0"});
    // The flags are read while the player is disabled, the only moment when the script can see the
    // running and disabled flags together.
    b.op("callcfunction", {"zu_player_getflag", "p"}).op("mov", {"flag", "$d0"});
    b.op("callcfunction", {"zu_player_enable", "p"});
    b.op("callcfunction", {"zu_player_isenabled", "p"}).op("mov", {"on", "$d0"});
    // Only 13 bits are kept of each limit: 9000 - 8192 leaves 808, and -1, with all its bits set,
    // becomes 8191.
    b.op("callcfunction", {"zu_player_setheadangxlimit", "p", "9000", "-1"});
    b.op("callcfunction", {"zu_player_addref", "p"});
    b.op("callcfunction", {"zu_player_addref", "p"});
    b.op("callcfunction", {"zu_player_getref", "p"}).op("mov", {"ref", "$d0"});
    // The player serves as its own owner, simply a non-null address that is easy to recognise, and
    // the null callback means there is nothing to call for it.
    b.op("callcfunction", {"zu_player_setparentclass", "p", "p", "none"});
    b.op("callcfunction", {"zu_player_getparentclass", "p"}).op("mov", {"owner", "$a0"});
    b.op("callcfunction", {"zu_player_getactor", "p"}).op("mov", {"who", "$a0"});
    b.op("end", {"0"});
    // Set before the run so that disable and enable have another flag to leave alone.
    player->flags = ZU_PLAYER_RUNNING;
    go(b);
    for (int32_t i = 0; i < ZU_PLAYER_NBKEY; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(player->key[i], i * 10 - 30);
        EXPECT_EQ(intof(k, std::string("k") + names[i]), i * 10 - 30);
    }
    EXPECT_EQ(intof(k, "s1"), 7);
    EXPECT_EQ(intof(k, "s2"), 7);
    EXPECT_EQ(intof(k, "s3"), 0);
    EXPECT_EQ(intof(k, "off"), 0);
    EXPECT_EQ(intof(k, "flag"), int32_t(ZU_PLAYER_RUNNING | ZU_PLAYER_DISABLED));
    EXPECT_EQ(intof(k, "on"), 1);
    EXPECT_EQ(player->flags, uint32_t(ZU_PLAYER_RUNNING));
    EXPECT_EQ(player->headlimitlow, 9000 & 8191);
    EXPECT_EQ(player->headlimithigh, 8191);
    EXPECT_EQ(intof(k, "ref"), 2);
    EXPECT_EQ(voidof(k, "owner"), player);
    EXPECT_EQ(player->parentclass, player);
    EXPECT_EQ(voidof(k, "who"), actor);
    // Owner and references are put back for the teardown. With two references still counted,
    // freeing the automaton would not be the last release of the player.
    player->parentclass = nullptr;
    player->ref = 0;
}

// Ressurect: life and the standard state through the actor's automaton;
// a player without an actor is left as it is.
TEST_F(PlayerTwins, Ressurect)
{
    zu_kosbuilder b("Back");
    b.label("go").op("callcfunction", {"zu_player_ressurect", "$a0", "42.5"}).op("end", {"0"});
    // Both life and state start away from the expected result, so each must really be changed by
    // the call.
    automat->life = -1.0f;
    player->state = ZU_PLAYER_DEAD;
    go(b);
    EXPECT_EQ(automat->life, 42.5f);
    EXPECT_EQ(player->state, ZU_PLAYER_STANDARD);

    // Without an actor there is no path to an automaton. The twin must then leave the state at
    // dead and not set it halfway.
    zu_tplayer* alone = zu_player_new();
    alone->state = ZU_PLAYER_DEAD;
    runwith("go", alone);
    EXPECT_EQ(alone->state, ZU_PLAYER_DEAD);
    // No automaton holds this player, so the test frees it itself.
    zu_player_free(alone);
}

// new gives a zero-filled player; free of the last reference calls the
// owner's release and takes the player off the automaton that holds it.
TEST_F(PlayerTwins, NewAndFree)
{
    zu_kosbuilder b("Life");
    b.dimvoid("made").dimvoid("cb");
    b.label("new").op("callcfunction", {"zu_player_new"}).op("mov", {"made", "$a0"}).op("end", {"0"});
    b.label("free").op("callcfunction", {"zu_player_free", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // The null in $a0 on entry means that the address found in made can only come from
    // zu_player_new.
    runwith("new", nullptr);
    auto* made = static_cast<zu_tplayer*>(voidof(k, "made"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->state, 0);
    EXPECT_EQ(made->flags, 0u);
    // This player has no owner and no counted reference, so one free is enough.
    runwith("free", made);

    g_released = 0;
    player->parentclass = player;
    player->parentclasscb = release;
    // With one counted reference two frees are needed: the first takes the count from 1 to 0, the
    // second finds none left and releases the player.
    player->ref = 1;
    runwith("free", player);
    EXPECT_EQ(automat->player, player);  // one reference left
    runwith("free", player);
    EXPECT_EQ(g_released, 1);
    // The cleared pointer also matters to the teardown, which frees the automaton and would
    // otherwise reach a player that no longer exists.
    EXPECT_EQ(automat->player, nullptr);
    EXPECT_EQ(errors(), 0);
}

}  // namespace playertwinstest
