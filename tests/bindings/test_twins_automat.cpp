// Scripts calling the automaton twins: a null automaton (or a checked second
// object) breaks the script once with the module's name; every getter and
// setter reaches its own field; the flags; the checked state, group slots
// and weapon index; the weapon list; angles, transforms and jumps; the
// parameter operations behind the twins.
#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"
#include "zu_weapon.h"

namespace automattwinstest {

// The fixture gives each test an automaton tied to an actor, created in SetUp and released in
// TearDown. A test builds a script with zu_kosbuilder, binds it into k and runs one label at a
// time, the object of the run arriving in $a0. The script copies what the twins answer into its
// own variables, from $d0 for integers, $f0 for floats and $a0 for addresses, and the test then
// compares those variables with the fields of the C record. Since k and the automaton outlive a
// single run, later labels see what earlier ones left behind.
class AutomatTwins : public OwnedTwinTest {
protected:
    void SetUp() override
    {
        OwnedTwinTest::SetUp();
        actor = zu_actor_new();
        automat = zu_automat_new();
        // A failed fatal assertion here skips the test body, yet TearDown still runs; that is why
        // its loop checks automat before using it.
        ASSERT_NE(automat, nullptr);
        // The link matters to the tests of angles, groups and jumps, whose twins read or write the
        // actor through automat->actor.
        zu_automat_setptractor(automat, actor);
    }
    void TearDown() override
    {
        // The weapons go first: the record's release is not what is tested here.
        while (automat && automat->nbweapon > 0) zu_automat_deleteweapon(automat, 0);
        // The automaton is released before the actor it points to, so it never holds the address
        // of a freed actor.
        zu_automat_free(automat);
        zu_actor_free(actor);
        OwnedTwinTest::TearDown();
    }
    // The null test expects exactly 1 after each of its runs, so the count has to be that of the
    // latest run and not a running total.
    static int32_t errors() { return zu_test_scripterrorcount("zu_automat"); }
    // Loads the class and runs "go" with $a0 = the automaton.
    void go(const zu_kosbuilder& b)
    {
        // The bound script stays in k because the tests read its variables after the run has
        // ended.
        k = bind(b);
        ASSERT_NE(k, nullptr);
        runwith("go", automat);
        EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    }
    zu_tactor* actor = nullptr;
    zu_tautomat* automat = nullptr;
};

// Compares the table that the install function registers with the argument letters expected for a
// selection of twins. The letters follow the order of the call's operands: a is an address, i an
// integer, f a float and s a string, so killlife with "aafi" is called as a, other, 10.0, 0.
TEST_F(AutomatTwins, TheDeclaredArguments)
{
    std::map<std::string, std::string> params;
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_automat_ginstall);
    // The row count is pinned, so adding or removing a twin fails here until the number is changed
    // along with it.
    EXPECT_EQ(rows.size(), 159u);
    for (const zu_tkosbinding& r : rows) params[r.name] = r.params;
    const std::pair<const char*, const char*> declared[] = {
        {"zu_automat_getang", "aiii"},       {"zu_automat_setang", "aiii"},
        {"zu_automat_gettargetang", "aii"},  {"zu_automat_transformvector2d", "aff"},
        {"zu_automat_transformvector3d", "afff"}, {"zu_automat_interpolang", "aiiii"},
        {"zu_automat_setparentclass", "aaa"}, {"zu_automat_killlife", "aafi"},
        {"zu_automat_setgroupanim", "aii"},  {"zu_automat_project", "affi"},
        {"zu_automat_getnamedweapon", "as"}, {"zu_automat_setsoundfire", "as"},
        {"zu_automat_insertweapon", "as"},   {"zu_automat_getmessageid", ""},
        {"zu_automat_setfamilyflag", "iii"}, {"zu_automat_setspeedrun", "af"},
    };
    // A name absent from the rows yields an empty string from the map, so a twin that takes
    // arguments then fails with its name in the message.
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

// Argument 0 null, or the actor of setptractor, the weapon of
// getweaponindex, the attacker of killlife: one script error naming the
// module at the twin's own line, nothing called, 0, 0.0 or null.
TEST_F(AutomatTwins, NullObjectsBreakTheScriptOnce)
{
    // In args, "none" is an address variable that is never filled and "self" holds the real
    // automaton, which lets the last three rows pass a good first object and a null second one.
    // The address member picks the variable checked afterwards: got for twins that answer an
    // address, n for the others.
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
    } cases[] = {
        {"zu_automat_getparentclass", {"none"}, true},
        {"zu_automat_getptractor", {"none"}, true},
        {"zu_automat_gettarget", {"none"}, true},
        {"zu_automat_getindexedweapon", {"none", "0"}, true},
        {"zu_automat_insertweapon", {"none", "string::gun"}, true},
        {"zu_automat_checktarget", {"none"}, true},
        {"zu_automat_getstate", {"none"}, false},
        {"zu_automat_setstate", {"none", "3"}, false},
        {"zu_automat_free", {"none"}, false},
        {"zu_automat_sleep", {"none"}, false},
        {"zu_automat_getang", {"none", "ax", "ax", "ax"}, false},
        {"zu_automat_interpolang", {"none", "1", "2", "3", "4"}, false},
        {"zu_automat_getflagagressive", {"none"}, false},
        {"zu_automat_setgroupanim", {"none", "0", "0"}, false},
        {"zu_automat_setcurrentweapon", {"none", "0"}, false},
        {"zu_automat_setsoundhit", {"none", "string::ouch"}, false},
        {"zu_automat_ginstall", {"none"}, false},
        {"zu_automat_setptractor", {"self", "none"}, false},
        {"zu_automat_getweaponindex", {"self", "none"}, false},
        {"zu_automat_killlife", {"self", "none", "10.0", "1"}, false},
    };
    zu_kosbuilder b("Nulls");
    // ax begins at 9 and is handed to getang as its three outputs; it must still be 9 at the end,
    // which shows that the refused call wrote nothing through its arguments.
    b.dimvoid("none").dimvoid("self").dimvoid("got").dimint("n").dimint("ax", 9).dimfloat("f");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    // Float answers arrive in $f0 and need their own labels. Since f is set to 9.5 before the
    // call, finding 0.0 afterwards shows both that the move behind the refused call still ran and
    // that $f0 was zero.
    const char* floats[] = {"zu_automat_getlife", "zu_automat_getspeedrun", "zu_automat_getcolsphere",
                            "zu_automat_getsounddistance"};
    for (size_t i = 0; i < std::size(floats); ++i) {
        b.label("float" + std::to_string(i)).op("mov", {"f", "9.5"});
        b.op("callcfunction", {floats[i], "none"}).op("mov", {"f", "$f0"}).op("end", {"0"});
    }
    b.label("setself").op("mov", {"self", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // This must run before the cases: without it self would be null as well, and the rows with a
    // null second object would fail on their first argument instead.
    runwith("setself", automat);
    // A copy of the whole record, taken before any refused call, against which life and state are
    // compared at the end.
    const zu_tautomat before = *automat;
    // Each case starts with the address of marker in $a0. It is not null, so a twin that reports
    // an error but leaves the register alone would hand this address on in place of null.
    int marker = 0;
    std::set<int32_t> lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + cases[i].twin);
        runwith("case" + std::to_string(i), &marker);
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        // Each twin call stands on its own script line, so the reported lines must all differ. If
        // errors were reported at a shared place, the set would end up smaller than the table.
        lines.insert(zu_test_scripterrorline());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        runwith("float" + std::to_string(i), &marker);
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(floatof(k, "f"), 0.0f);
    }
    EXPECT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(intof(k, "ax"), 9);
    // The refused setptractor with a null actor must not have unlinked the present one, and the
    // refused killlife with 10.0 of damage must not have lowered the life.
    EXPECT_EQ(automat->actor, actor);
    EXPECT_EQ(automat->life, before.life);
    EXPECT_EQ(automat->state, before.state);
}

// Every setter stores into its own field and every getter reads it back: a
// distinct value for each, all set before any is read.
TEST_F(AutomatTwins, EachAccessorReachesItsOwnField)
{
    // The first member completes the twin names, zu_automat_set and zu_automat_get plus the name,
    // and the member pointer names the field the pair must reach. A new accessor needs just one
    // more row.
    const std::pair<const char*, float zu_tautomat::*> floats[] = {
        {"life", &zu_tautomat::life},
        {"headheight", &zu_tautomat::headheight},
        {"headstandardheight", &zu_tautomat::headstandardheight},
        {"headcrawlheight", &zu_tautomat::headcrawlheight},
        {"visibilityradius", &zu_tautomat::visibilityradius},
        {"speedwalk", &zu_tautomat::speedwalk},
        {"speedwalkdown", &zu_tautomat::speedwalkdown},
        {"speedwalkleft", &zu_tautomat::speedwalkleft},
        {"speedwalkright", &zu_tautomat::speedwalkright},
        {"speedrun", &zu_tautomat::speedrun},
        {"speedrundown", &zu_tautomat::speedrundown},
        {"speedrunleft", &zu_tautomat::speedrunleft},
        {"speedrunright", &zu_tautomat::speedrunright},
        {"speedcrawl", &zu_tautomat::speedcrawl},
        {"speedcrawldown", &zu_tautomat::speedcrawldown},
        {"speedcrawlleft", &zu_tautomat::speedcrawlleft},
        {"speedcrawlright", &zu_tautomat::speedcrawlright},
        {"speedswim", &zu_tautomat::speedswim},
        {"speedfly", &zu_tautomat::speedfly},
        {"runlimit", &zu_tautomat::runlimit},
        {"power", &zu_tautomat::power},
        {"colcylinder", &zu_tautomat::colcylinder},
        {"colsphere", &zu_tautomat::colsphere},
        {"colposition", &zu_tautomat::colposition},
        {"speedrot", &zu_tautomat::speedrot},
        {"jumpsize", &zu_tautomat::jumpsize},
        {"gravity", &zu_tautomat::gravity},
        {"distancetargetfight", &zu_tautomat::distancetargetfight},
        {"distancetargetdetectmin", &zu_tautomat::distancetargetdetectmin},
        {"distancetargetdetectmax", &zu_tautomat::distancetargetdetectmax},
        {"distancetargetlost", &zu_tautomat::distancetargetlost},
        {"sounddistance", &zu_tautomat::sounddistance},
    };
    // The name belongs to the twin and may differ from the field: nextgroupanim reads and writes
    // nextgroup.
    const std::pair<const char*, int32_t zu_tautomat::*> ints[] = {
        {"family", &zu_tautomat::family},
        {"visionanglemax", &zu_tautomat::visionanglemax},
        {"fireanglemax", &zu_tautomat::fireanglemax},
        {"soundpitch", &zu_tautomat::soundpitch},
        {"soundvolume", &zu_tautomat::soundvolume},
        {"nextgroupanim", &zu_tautomat::nextgroup},
    };
    zu_kosbuilder b("Fields");
    b.dimvoid("a").dimvoid("user").dimvoid("target").dimvoid("graph");
    // The start value of -1 equals none of the values stored below, so a getter whose answer never
    // arrived cannot pass by chance.
    for (const auto& f : floats) b.dimfloat(std::string("v") + f.first, -1.0f);
    for (const auto& i : ints) b.dimint(std::string("v") + i.first, -1);
    b.label("go").op("mov", {"a", "$a0"});
    // The value is the row number plus a half: life, row 0, gets 0.5 and speedrun, row 9, gets
    // 9.5. Halves of this size are exact in a float, so the checks can compare for equality. As
    // all setters run before the first getter, one that writes into a neighbour's field leaves a
    // wrong value in at least one place.
    for (size_t i = 0; i < std::size(floats); ++i)
        b.op("callcfunction", {std::string("zu_automat_set") + floats[i].first, "a", std::to_string(i) + ".5"});
    // Integers run from 100 for family up to 105 for nextgroupanim, which keeps them apart from
    // the float values; a sound volume of 104 must be kept as given.
    for (size_t i = 0; i < std::size(ints); ++i)
        b.op("callcfunction", {std::string("zu_automat_set") + ints[i].first, "a", std::to_string(100 + i)});
    for (const auto& f : floats)
        b.op("callcfunction", {std::string("zu_automat_get") + f.first, "a"}).op("mov", {std::string("v") + f.first, "$f0"});
    for (const auto& i : ints)
        b.op("callcfunction", {std::string("zu_automat_get") + i.first, "a"}).op("mov", {std::string("v") + i.first, "$d0"});
    // The automaton's own address serves for all three pointers, as only storing and reading back
    // is tested here.
    b.op("callcfunction", {"zu_automat_setuserpointer", "a", "a"});
    b.op("callcfunction", {"zu_automat_getuserpointer", "a"}).op("mov", {"user", "$a0"});
    b.op("callcfunction", {"zu_automat_settarget", "a", "a"});
    b.op("callcfunction", {"zu_automat_gettarget", "a"}).op("mov", {"target", "$a0"});
    b.op("callcfunction", {"zu_automat_setpathfind", "a", "a"});
    b.op("callcfunction", {"zu_automat_getpathfind", "a"}).op("mov", {"graph", "$a0"});
    b.op("end", {"0"});
    go(b);
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i].first);
        const float want = static_cast<float>(i) + 0.5f;
        EXPECT_EQ(automat->*floats[i].second, want);
        EXPECT_EQ(floatof(k, std::string("v") + floats[i].first), want);
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        SCOPED_TRACE(ints[i].first);
        EXPECT_EQ(automat->*ints[i].second, int32_t(100 + i));
        EXPECT_EQ(intof(k, std::string("v") + ints[i].first), int32_t(100 + i));
    }
    EXPECT_EQ(voidof(k, "user"), automat);
    EXPECT_EQ(voidof(k, "target"), automat);
    EXPECT_EQ(voidof(k, "graph"), automat);
    EXPECT_EQ(automat->userpointer, automat);
    // The target refers to the automaton itself and pathfind to something that is no path graph,
    // so both are cleared before TearDown releases the record.
    automat->target = nullptr;
    automat->pathfind = nullptr;
}

// The flag twins: getters answer 1 or 0 (getflagagressive the flag's 2);
// each pair changes its own bit only.
TEST_F(AutomatTwins, FlagsByTheirBits)
{
    // One row per flag: the twin that sets it, the one that clears it, the getter, the bit and the
    // getter's answer when the bit is set. Where a single setter does both by its argument, it
    // appears as on and as off.
    const struct {
        const char* on;
        const char* off;
        const char* get;
        uint32_t bit;
        int32_t answer;
    } cases[] = {
        {"zu_automat_enable", "zu_automat_disable", "zu_automat_isenabled", ZU_AUTOMAT_ENABLED, 1},
        {"zu_automat_setflagagressive", "zu_automat_resetflagagressive", "zu_automat_getflagagressive",
         ZU_AUTOMAT_AGRESSIVE, 2},
        {"zu_automat_looktarget", "zu_automat_dontlooktarget", "zu_automat_islookingtarget", ZU_AUTOMAT_LOOKTARGET, 1},
        {"zu_automat_firewhenrun", "zu_automat_dontfirewhenrun", "zu_automat_isfirewhenrun",
         ZU_AUTOMAT_FIREWHENRUN, 1},
        {"zu_automat_setcrawl", "zu_automat_setcrawl", "zu_automat_getcrawl", ZU_AUTOMAT_CRAWL, 1},
        {"zu_automat_setperpendicularangx", "zu_automat_setperpendicularangx", "zu_automat_getperpendicularangx",
         ZU_AUTOMAT_PERPENDICULARANGX, 1},
        {"zu_automat_setperpendicularangz", "zu_automat_setperpendicularangz", "zu_automat_getperpendicularangz",
         ZU_AUTOMAT_PERPENDICULARANGZ, 1},
    };
    zu_kosbuilder b("Flags");
    b.dimvoid("a").dimint("set", -1).dimint("cleared", -1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The setters that take an argument set with 7 and clear with 0.
        b.label("on" + std::to_string(i)).op("mov", {"a", "$a0"});
        // Passing 7 rather than 1 shows that a setter treats its argument as yes or no: setcrawl
        // with 7 must set the crawl bit alone and not copy three low bits into the flags.
        b.op("callcfunction", {cases[i].on, "a", "7"});
        b.op("callcfunction", {cases[i].get, "a"}).op("mov", {"set", "$d0"}).op("end", {"0"});
        b.label("off" + std::to_string(i)).op("mov", {"a", "$a0"});
        b.op("callcfunction", {cases[i].off, "a", "0"});
        b.op("callcfunction", {cases[i].get, "a"}).op("mov", {"cleared", "$d0"}).op("end", {"0"});
    }
    k = bind(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].get);
        // From no flags, switching on must leave exactly the one bit; from all flags, switching
        // off must leave all but that one. Together the two runs catch a twin that assigns the
        // whole word instead of changing its bit.
        automat->flags = 0;
        runwith("on" + std::to_string(i), automat);
        EXPECT_EQ(errors(), 0);
        EXPECT_EQ(automat->flags, cases[i].bit);
        EXPECT_EQ(intof(k, "set"), cases[i].answer);
        automat->flags = ~0u;
        runwith("off" + std::to_string(i), automat);
        EXPECT_EQ(automat->flags, ~cases[i].bit);
        EXPECT_EQ(intof(k, "cleared"), 0);
    }
}

// A state outside 0-15 is not stored (the frame step would call outside its
// table of handlers); sleep, unsleep and issleeping only for the living.
TEST_F(AutomatTwins, StatesWithinTheTable)
{
    // The kept column is 3 wherever the state is refused, because the loop puts 3 into the record
    // before each run. So 15 is stored, while 16 and -1, the nearest values outside, leave 3
    // behind.
    const struct {
        int32_t given;
        int32_t kept;
    } cases[] = {{15, 15}, {16, 3}, {-1, 3}, {INT_MAX, 3}, {INT_MIN, 3}, {0, 0}, {7, 7}};
    zu_kosbuilder b("States");
    b.dimvoid("a").dimint("state").dimint("asleep").dimint("awake");
    for (size_t i = 0; i < std::size(cases); ++i) {
        b.label("set" + std::to_string(i)).op("mov", {"a", "$a0"});
        b.op("callcfunction", {"zu_automat_setstate", "a", std::to_string(cases[i].given)});
        b.op("callcfunction", {"zu_automat_getstate", "a"}).op("mov", {"state", "$d0"}).op("end", {"0"});
    }
    b.label("sleep").op("mov", {"a", "$a0"}).op("callcfunction", {"zu_automat_sleep", "a"});
    b.op("callcfunction", {"zu_automat_issleeping", "a"}).op("mov", {"asleep", "$d0"}).op("end", {"0"});
    b.label("unsleep").op("mov", {"a", "$a0"}).op("callcfunction", {"zu_automat_unsleep", "a"});
    b.op("callcfunction", {"zu_automat_issleeping", "a"}).op("mov", {"awake", "$d0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].given);
        automat->state = 3;
        // The script reads the state back through getstate in the same run, so the field and the
        // getter are checked against the same expected value.
        runwith("set" + std::to_string(i), automat);
        EXPECT_EQ(errors(), 0);
        EXPECT_EQ(automat->state, cases[i].kept);
        EXPECT_EQ(intof(k, "state"), cases[i].kept);
    }
    // Living: sleep drops the target, unsleep wakes into wait.
    automat->life = 5.0f;
    automat->state = ZU_AUTOMAT_RUN;
    // A target must be present first, or its removal by sleep could not be seen. The address of
    // the automaton itself is enough for that.
    automat->target = automat;
    runwith("sleep", automat);
    EXPECT_EQ(automat->state, ZU_AUTOMAT_SLEEP);
    EXPECT_EQ(automat->target, nullptr);
    EXPECT_EQ(intof(k, "asleep"), 1);
    // This run depends on the one before it: the automaton is still in the sleep state and alive,
    // which is what unsleep needs to wake it.
    runwith("unsleep", automat);
    EXPECT_EQ(automat->state, ZU_AUTOMAT_WAIT);
    EXPECT_EQ(intof(k, "awake"), 0);
    // Dead: nothing changes and it is not sleeping.
    automat->life = 0.0f;
    automat->state = ZU_AUTOMAT_DEAD;
    // The same target as in the living case, but with a life of 0 sleep returns without touching
    // either the target or the state.
    automat->target = automat;
    runwith("sleep", automat);
    EXPECT_EQ(automat->state, ZU_AUTOMAT_DEAD);
    EXPECT_EQ(automat->target, automat);
    // The sleep state is forced onto a dead automaton. unsleep must leave it there, and issleeping
    // must still answer 0, since the life counts as well as the state.
    automat->state = ZU_AUTOMAT_SLEEP;
    runwith("unsleep", automat);
    EXPECT_EQ(automat->state, ZU_AUTOMAT_SLEEP);
    EXPECT_EQ(intof(k, "awake"), 0);
    // Drops the reference to itself before the fixture releases the automaton.
    automat->target = nullptr;
}

// Group slots 0-64 (compared unsigned) and groups -1 .. the model's count - 1.
TEST_F(AutomatTwins, GroupSlotsAndGroupsAreChecked)
{
    // With a count of 3, the groups allowed are -1, 0, 1 and 2.
    zu_tmodel model{};
    model.nbgroupanim = 3;  // only the count is read
    // The actor only borrows this local record. The pointer is set back to null further down,
    // before the record goes out of scope and TearDown releases the actor.
    actor->model = &model;
    // The rows sit on the edges: slot 64 is the last one and 65 the first refused; group 2 is the
    // last one and 3 equals the count. Slot -1 becomes 4294967295 when taken as unsigned, so one
    // comparison with 64 turns away negative slots too.
    const struct {
        int32_t slot;
        int32_t group;
        bool stored;
    } cases[] = {
        {64, -1, true}, {0, 2, true},   {0, 3, false},       {65, 0, false}, {-1, 0, false},
        {5, -2, false}, {7, 1, true},   {INT_MIN, 0, false}, {64, 0, true},
    };
    zu_kosbuilder b("Groups");
    b.dimvoid("a").dimint("got", 77);
    // Adds a label that sets one slot and reads the same slot back, so got shows what the getter
    // makes of a slot even when the setter refused it.
    auto setget = [&](const std::string& name, int32_t slot, int32_t group) {
        b.label(name).op("mov", {"a", "$a0"});
        b.op("callcfunction", {"zu_automat_setgroupanim", "a", std::to_string(slot), std::to_string(group)});
        b.op("callcfunction", {"zu_automat_getgroupanim", "a", std::to_string(slot)});
        b.op("mov", {"got", "$d0"}).op("end", {"0"});
    };
    for (size_t i = 0; i < std::size(cases); ++i) setget("case" + std::to_string(i), cases[i].slot, cases[i].group);
    setget("nomodel0", 4, 0);
    setget("nomodel1", 4, -1);
    k = bind(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.group));
        // 9 is not a valid group for this model, so a slot that no longer holds 9 has been
        // written. Counting those slots over the whole array also reveals a write to the wrong
        // slot.
        for (int32_t& g : automat->groupanim) g = 9;
        runwith("case" + std::to_string(i), automat);
        EXPECT_EQ(errors(), 0);
        int32_t changed = 0;
        for (int32_t g : automat->groupanim) changed += g != 9;
        EXPECT_EQ(changed, c.stored ? 1 : 0);
        // There are three outcomes for the getter: the new group if it was stored, 0 if the slot
        // itself is out of range, and the old 9 if only the group was refused.
        if (c.stored) EXPECT_EQ(intof(k, "got"), c.group);
        else if (uint32_t(c.slot) > 64u) EXPECT_EQ(intof(k, "got"), 0);
        else EXPECT_EQ(intof(k, "got"), 9);
    }
    // Without a model only -1 fits.
    actor->model = nullptr;
    // Without a model the limit behaves like a count of 0: group 0 is refused and slot 4 keeps 9,
    // while -1 is stored.
    for (int32_t& g : automat->groupanim) g = 9;
    runwith("nomodel0", automat);
    EXPECT_EQ(automat->groupanim[4], 9);
    runwith("nomodel1", automat);
    EXPECT_EQ(automat->groupanim[4], -1);
}

// The weapon list from a script: names found without regard to case, the
// index of a weapon not held is 0, the current index only within the list
// and brought back below the count by a deletion.
TEST_F(AutomatTwins, TheWeaponList)
{
    // The script is one long sequence in which each step relies on the list left by the previous
    // ones; moving a line changes the expected indices.
    zu_kosbuilder b("Weapons");
    b.dimvoid("a").dimvoid("pistol").dimvoid("rifle").dimvoid("cannon").dimvoid("found").dimvoid("none");
    b.dimvoid("outside").dimvoid("before").dimint("nb").dimint("ri").dimint("ci").dimint("stranger", 77);
    b.dimint("cur1").dimint("cur2").dimint("cur3").dimint("cur4").dimint("cur5");
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_automat_insertweapon", "a", "string::Pistol"}).op("mov", {"pistol", "$a0"});
    b.op("callcfunction", {"zu_automat_insertweapon", "a", "string::Rifle"}).op("mov", {"rifle", "$a0"});
    b.op("callcfunction", {"zu_automat_insertweapon", "a", "string::Cannon"}).op("mov", {"cannon", "$a0"});
    b.op("callcfunction", {"zu_automat_getnbweapon", "a"}).op("mov", {"nb", "$d0"});
    b.op("callcfunction", {"zu_automat_getnamedweapon", "a", "string::rIFLE"}).op("mov", {"found", "$a0"});
    b.op("callcfunction", {"zu_automat_getnamedweapon", "a", "string::sword"}).op("mov", {"none", "$a0"});
    // With three weapons the valid indices are 0 to 2, so 3 and -1 are the nearest ones outside
    // and both must answer null.
    b.op("callcfunction", {"zu_automat_getindexedweapon", "a", "3"}).op("mov", {"outside", "$a0"});
    b.op("callcfunction", {"zu_automat_getindexedweapon", "a", "-1"}).op("mov", {"before", "$a0"});
    b.op("callcfunction", {"zu_automat_getweaponindex", "a", "rifle"}).op("mov", {"ri", "$d0"});
    b.op("callcfunction", {"zu_automat_getweaponindex", "a", "cannon"}).op("mov", {"ci", "$d0"});
    // The automaton's address is passed as a weapon that is not in the list. The variable starts
    // at 77, so a 0 really comes from the twin. Pistol also has index 0, so a caller cannot tell a
    // missing weapon from the first one by this answer.
    b.op("callcfunction", {"zu_automat_getweaponindex", "a", "a"}).op("mov", {"stranger", "$d0"});
    // Only the 2 is accepted; 3 equals the count and -1 lies below the list, so cur1 must still be
    // 2.
    b.op("callcfunction", {"zu_automat_setcurrentweapon", "a", "2"});
    b.op("callcfunction", {"zu_automat_setcurrentweapon", "a", "3"});
    b.op("callcfunction", {"zu_automat_setcurrentweapon", "a", "-1"});
    b.op("callcfunction", {"zu_automat_getcurrentweapon", "a"}).op("mov", {"cur1", "$d0"});
    // Removes Cannon, the current weapon at index 2. Two weapons remain, so the current index
    // drops to 1.
    b.op("callcfunction", {"zu_automat_deleteweapon", "a", "2"});
    b.op("callcfunction", {"zu_automat_getcurrentweapon", "a"}).op("mov", {"cur2", "$d0"});
    // 5 and -1 name no weapon and must delete nothing. The deletion at 0 then removes Pistol and
    // leaves Rifle alone, which takes the current index from 1 to 0.
    b.op("callcfunction", {"zu_automat_deleteweapon", "a", "5"});
    b.op("callcfunction", {"zu_automat_deleteweapon", "a", "-1"});
    b.op("callcfunction", {"zu_automat_deleteweapon", "a", "0"});
    b.op("callcfunction", {"zu_automat_getcurrentweapon", "a"}).op("mov", {"cur3", "$d0"});
    b.op("callcfunction", {"zu_automat_deleteweapon", "a", "0"});
    b.op("callcfunction", {"zu_automat_getcurrentweapon", "a"}).op("mov", {"cur4", "$d0"});
    // The list is empty by now, so even index 0 is outside it; the call must change nothing.
    b.op("callcfunction", {"zu_automat_setcurrentweapon", "a", "0"});
    b.op("callcfunction", {"zu_automat_getcurrentweapon", "a"}).op("mov", {"cur5", "$d0"});
    b.op("end", {"0"});
    // Gives the current index a known start, so that cur1 can only come from the calls in the
    // script.
    automat->currentweapon = 0;
    go(b);
    EXPECT_EQ(intof(k, "nb"), 3);
    // (The weapons are gone: only their addresses are compared.)
    ASSERT_NE(voidof(k, "rifle"), nullptr);
    EXPECT_EQ(voidof(k, "found"), voidof(k, "rifle"));
    EXPECT_EQ(voidof(k, "none"), nullptr);
    EXPECT_EQ(voidof(k, "outside"), nullptr);
    EXPECT_EQ(voidof(k, "before"), nullptr);
    EXPECT_EQ(intof(k, "ri"), 1);
    EXPECT_EQ(intof(k, "ci"), 2);
    EXPECT_EQ(intof(k, "stranger"), 0);
    EXPECT_EQ(intof(k, "cur1"), 2);
    EXPECT_EQ(intof(k, "cur2"), 1);  // brought below the count of 2
    EXPECT_EQ(intof(k, "cur3"), 0);
    EXPECT_EQ(intof(k, "cur4"), 0);  // none left
    EXPECT_EQ(intof(k, "cur5"), 0);  // nothing to choose: unchanged
    EXPECT_EQ(automat->nbweapon, 0);
    // Emptying the list also resets the array pointer to null and does not leave an address behind
    // with a count of 0.
    EXPECT_EQ(automat->weapon, nullptr);
}

// Inserted weapons know their holder and keep 511 characters of their
// name; a weapon that another reference keeps alive loses its holder when
// it is deleted from the list.
TEST_F(AutomatTwins, InsertedWeaponsAndTheirHolder)
{
    // 600 characters exceed what a weapon's name can keep, which is 511 and the closing zero.
    const std::string longname(600, 'w');
    zu_tweapon* first = zu_automat_insertweapon(automat, longname.c_str());
    // A null name is accepted and becomes an empty name, while a null automaton, further down,
    // yields no weapon at all.
    zu_tweapon* second = zu_automat_insertweapon(automat, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::strlen(first->name), 511u);
    EXPECT_STREQ(second->name, "");
    EXPECT_EQ(first->automat, automat);
    EXPECT_EQ(first->firelabel, -1);
    ASSERT_EQ(automat->nbweapon, 2);
    EXPECT_EQ(automat->weapon[0], first);
    EXPECT_EQ(automat->weapon[1], second);
    EXPECT_EQ(zu_automat_insertweapon(nullptr, "x"), nullptr);
    // A count of 1 stands for another reference. The deletion then takes one off and leaves the
    // weapon in memory, which is what makes it valid to read first in the checks that follow.
    first->ref = 1;
    zu_automat_deleteweapon(automat, 0);
    EXPECT_EQ(first->ref, 0);
    EXPECT_EQ(first->automat, nullptr);
    // The remaining weapon moves down: second was at index 1 and is now at 0.
    ASSERT_EQ(automat->nbweapon, 1);
    EXPECT_EQ(automat->weapon[0], second);
    // The first weapon is no longer in any list, so TearDown would not find it and the test has to
    // release it itself. The second is left to TearDown.
    zu_weapon_free(first);
}

// setfirstlife sets both lives, setlife the life; the sound names keep 511
// characters; the message key is the module's.
TEST_F(AutomatTwins, LivesSoundsAndTheMessageKey)
{
    // A text of 600 characters, held by an address variable.
    std::string longname(600, 's');
    zu_kosbuilder b("Lives");
    b.dimvoid("a").dimint("key").dimvoid("longname");
    // Stores the address of the text in a script variable, which setsounddead then takes in place
    // of a string written in the script.
    b.label("setlong").op("mov", {"longname", "$a0"}).op("end", {"0"});
    b.label("go").op("mov", {"a", "$a0"});
    // The order counts: setfirstlife puts 100 into both lives, and setlife then lowers just the
    // current one to 40. The other way round both would end at 100.
    b.op("callcfunction", {"zu_automat_setfirstlife", "a", "100.0"});
    b.op("callcfunction", {"zu_automat_setlife", "a", "40.0"});
    b.op("callcfunction", {"zu_automat_setsoundsurprise", "a", "string::oh"});
    b.op("callcfunction", {"zu_automat_setsounddead", "a", "longname"});
    // These two twins take no automaton, as the key is kept once for the module; the last check
    // finds it in the global record.
    b.op("callcfunction", {"zu_automat_setmessageid", "4242"});
    b.op("callcfunction", {"zu_automat_getmessageid"}).op("mov", {"key", "$d0"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // The script keeps only the address, so longname has to stay alive and unchanged until "go"
    // has run.
    runwith("setlong", longname.data());
    runwith("go", automat);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(automat->firstlife, 100.0f);
    EXPECT_EQ(automat->life, 40.0f);
    EXPECT_STREQ(automat->sound[ZU_AUTOMAT_SOUNDSURPRISE], "oh");
    EXPECT_EQ(std::strlen(automat->sound[ZU_AUTOMAT_SOUNDDEAD]), 511u);
    // A sound that was never named stays empty, so the two names set here did not spill into
    // another entry.
    EXPECT_STREQ(automat->sound[ZU_AUTOMAT_SOUNDFIGHT], "");
    EXPECT_EQ(intof(k, "key"), 4242);
    EXPECT_EQ(zu_automat_getglobal()->messageid, 4242);
}

// Angles: setang reaches the automaton, its wanted angles and its actor;
// getang and the target angles answer through their arguments; the look
// delta is taken the short way.
TEST_F(AutomatTwins, AnglesThroughTheirArguments)
{
    zu_kosbuilder b("Angles");
    b.dimvoid("a");
    // All outputs start at 9, a value that none of the expected answers has, so an argument that
    // was not written shows up.
    for (const char* v : {"x", "y", "z", "tp", "th", "dp", "dh", "look"}) b.dimint(v, 9);
    b.label("go").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_automat_setang", "a", "10", "100", "-30"});
    b.op("callcfunction", {"zu_automat_getang", "a", "x", "y", "z"});
    b.op("callcfunction", {"zu_automat_gettargetang", "a", "tp", "th"});
    b.op("callcfunction", {"zu_automat_gettargetdeltaang", "a", "dp", "dh"});
    b.op("end", {"0"});
    b.label("delta").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_automat_getdeltaanglook", "a"}).op("mov", {"look", "$d0"}).op("end", {"0"});
    // Four different values, written straight into the record, make swapped outputs or a mix-up of
    // the angles with their deltas visible.
    automat->targetpitch = 1;
    automat->targetheading = 2;
    automat->targetpitchdelta = 3;
    automat->targetheadingdelta = 4;
    go(b);
    // One call to setang must update three places alike. Were wantedang left at its old value, the
    // automaton's present and wanted angles would disagree.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(automat->wantedang[i], automat->ang[i]);
        EXPECT_EQ(actor->ang[i], automat->ang[i]);
    }
    EXPECT_EQ(automat->ang[1], 100);
    EXPECT_EQ(intof(k, "x"), 10);
    EXPECT_EQ(intof(k, "y"), 100);
    EXPECT_EQ(intof(k, "z"), -30);
    EXPECT_EQ(intof(k, "tp"), 1);
    EXPECT_EQ(intof(k, "th"), 2);
    EXPECT_EQ(intof(k, "dp"), 3);
    EXPECT_EQ(intof(k, "dh"), 4);
    const struct {
        // The delta is the automaton's heading minus the actor's, with a full turn of 8192 added
        // or taken off when that is shorter. 100 - 8000 gives -7900, and adding 8192 gives 292. At
        // exactly half a turn both ways are equally long and the result stays -4096.
        int32_t mine, actors, delta;
    } looks[] = {{100, 8000, 292}, {8000, 100, -292}, {0, 4096, -4096}, {300, 100, 200}};
    for (const auto& l : looks) {
        // The headings are written directly because setang would copy the automaton's angle to the
        // actor and leave no difference to measure.
        automat->ang[1] = l.mine;
        actor->ang[1] = l.actors;
        runwith("delta", automat);
        EXPECT_EQ(intof(k, "look"), l.delta) << l.mine << " " << l.actors;
    }
}

// interpolang goes the short way and lands exactly on the wanted angle; a
// step of 0 only answers whether the angles are there.
TEST_F(AutomatTwins, InterpolangTheShortWay)
{
    automat->ang[0] = automat->ang[1] = automat->ang[2] = 0;
    automat->ang[1] = 8100;
    // From 8100 the wanted 100 lies 192 ahead across the full turn, not 8000 back, so a step of 50
    // goes up to 8150. The answer stays 0 until all three angles have arrived.
    EXPECT_EQ(zu_automat_interpolang(automat, 0, 100, 0, 50), 0);
    EXPECT_EQ(automat->ang[1], 8150);
    EXPECT_EQ(zu_automat_interpolang(automat, 0, 100, 0, 50), 0);
    EXPECT_EQ(automat->ang[1], 8200);  // kept unwrapped
    // At 8200 there are 92 left, and a step of 50 would leave 42, less than another step; the
    // angle is therefore set to the wanted 100 at once, which also ends the unwrapped count.
    EXPECT_EQ(zu_automat_interpolang(automat, 0, 100, 0, 50), 1);
    EXPECT_EQ(automat->ang[1], 100);
    // Downwards, on all three axes at once; the wanted values are kept as given.
    automat->ang[0] = 400, automat->ang[1] = 0, automat->ang[2] = -8192;
    // Three distances for a step of 64: the first axis has 200 to go and takes one step to 336.
    // The second is 60 away. The third seems 16424 away, but two full turns of 8192 leave just 40,
    // so it arrives at once.
    EXPECT_EQ(zu_automat_interpolang(automat, 200, -60, 8192 + 40, 64), 0);
    EXPECT_EQ(automat->ang[0], 336);
    EXPECT_EQ(automat->ang[1], -60);  // within the step: set exactly
    EXPECT_EQ(automat->ang[2], 8192 + 40);
    // Two axes are already there, but the first, now at 272, still keeps the answer at 0. The next
    // call sets it to 200 and answers 1.
    EXPECT_EQ(zu_automat_interpolang(automat, 200, -60, 8192 + 40, 64), 0);
    EXPECT_EQ(automat->ang[0], 272);
    EXPECT_EQ(zu_automat_interpolang(automat, 200, -60, 8192 + 40, 64), 1);
    EXPECT_EQ(automat->ang[0], 200);
    // Step 0.
    EXPECT_EQ(zu_automat_interpolang(automat, 200, -60, 8192 + 40, 0), 1);
    // One unit of difference on a single axis is enough for 0. The step gives no tolerance here.
    EXPECT_EQ(zu_automat_interpolang(automat, 201, -60, 8192 + 40, 0), 0);
    // A null automaton called from C gives the same 0 as angles that have not arrived yet.
    EXPECT_EQ(zu_automat_interpolang(nullptr, 0, 0, 0, 10), 0);
}

// The transforms from a script: heading 0 turns (0, 10) into (0, -10),
// heading 2048 into (10, 0); the 3D transform without pitch and roll is the
// 2D one with y negated.
TEST_F(AutomatTwins, Transforms)
{
    zu_kosbuilder b("Turns");
    b.dimvoid("a");
    for (const char* v : {"x", "z", "ux", "uy", "uz"}) b.dimfloat(v);
    b.label("go").op("mov", {"a", "$a0"});
    b.op("mov", {"x", "0.0"}).op("mov", {"z", "10.0"});
    // The variables are both input and output: the twin reads the vector from them and writes the
    // turned one back, so they are filled again on every run.
    b.op("callcfunction", {"zu_automat_transformvector2d", "a", "x", "z"});
    b.op("mov", {"ux", "3.0"}).op("mov", {"uy", "5.0"}).op("mov", {"uz", "7.0"});
    b.op("callcfunction", {"zu_automat_transformvector3d", "a", "ux", "uy", "uz"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    const struct {
        // The four headings are quarter turns of 8192. For a heading h the vector (0, 10) becomes
        // (10 sin h, -10 cos h): 4096 gives (0, 10) and 6144 gives (-10, 0).
        int32_t heading;
        float x, z;
    } cases[] = {{0, 0.0f, -10.0f}, {2048, 10.0f, 0.0f}, {4096, 0.0f, 10.0f}, {6144, -10.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        automat->ang[0] = automat->ang[2] = 0;
        automat->ang[1] = c.heading;
        runwith("go", automat);
        // A tolerance is needed, as sine and cosine in floating point may miss zero by a little at
        // quarter turns.
        EXPECT_NEAR(floatof(k, "x"), c.x, 1e-5f);
        EXPECT_NEAR(floatof(k, "z"), c.z, 1e-5f);
        // The expected 3D result is derived from the 2D transform with the same x and z, so the
        // two functions are held together at each heading; y goes from 5 to -5.
        float x = 3.0f, z = 7.0f;
        zu_automat_transformvector2d(automat, &x, &z);
        EXPECT_FLOAT_EQ(floatof(k, "ux"), x);
        EXPECT_FLOAT_EQ(floatof(k, "uy"), -5.0f);
        EXPECT_FLOAT_EQ(floatof(k, "uz"), z);
    }
    // With a pitch of a quarter turn y goes into z.
    automat->ang[0] = 2048, automat->ang[1] = 0, automat->ang[2] = 0;
    float x = 0.0f, y = 1.0f, z = 0.0f;
    zu_automat_transformvector3d(automat, &x, &y, &z);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
    EXPECT_NEAR(z, 1.0f, 1e-6f);
    // A null automaton clears the vector instead of leaving the caller's 4.0 in place.
    x = y = z = 4.0f;
    zu_automat_transformvector3d(nullptr, &x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
}

// project starts a jump from the actor's height plus the collision position
// with the velocity along the heading, and changes nothing while jumping;
// resetjump starts again from the actor's height; resetinertiapos stops.
TEST_F(AutomatTwins, ProjectAndResets)
{
    zu_kosbuilder b("Jumps");
    b.dimvoid("a");
    b.label("go").op("mov", {"a", "$a0"});
    // The operands are the speed along the heading, the jump speed and the heading. A speed of 2.0
    // at heading 2048 goes entirely into x, velocity[0], and leaves z, velocity[1], at zero.
    b.op("callcfunction", {"zu_automat_project", "a", "2.0", "0.5", "2048"});
    b.op("end", {"0"});
    b.label("again").op("mov", {"a", "$a0"});
    // All three values differ from those of the first jump, so any of them taken over during the
    // jump would show.
    b.op("callcfunction", {"zu_automat_project", "a", "9.0", "9.0", "0"});
    b.op("end", {"0"});
    b.label("reset").op("mov", {"a", "$a0"});
    b.op("callcfunction", {"zu_automat_resetjump", "a"});
    b.op("callcfunction", {"zu_automat_resetinertiapos", "a"});
    b.op("end", {"0"});
    actor->pos[1] = -50.0f;
    automat->colposition = -80.0f;
    automat->state = ZU_AUTOMAT_RUN;
    // The clock starts at 33 so that its reset to 0 by project can be seen.
    automat->jumpclock = 33;
    go(b);
    EXPECT_EQ(automat->state, ZU_AUTOMAT_JUMP);
    EXPECT_FLOAT_EQ(automat->velocity[0], 2.0f);
    EXPECT_NEAR(automat->velocity[1], 0.0f, 1e-6f);
    // The start height is the sum of both: -50 for the actor and -80 for the collision position.
    EXPECT_EQ(automat->jumpstart, -130.0f);
    EXPECT_EQ(automat->jumpspeed, 0.5f);
    EXPECT_EQ(automat->jumpclock, 0);
    const zu_tautomat jumping = *automat;
    // A jump started anew would put the clock back to 0, so the 12 must survive the second
    // project.
    automat->jumpclock = 12;
    runwith("again", automat);
    EXPECT_EQ(automat->velocity[0], jumping.velocity[0]);
    EXPECT_EQ(automat->jumpstart, jumping.jumpstart);
    EXPECT_EQ(automat->jumpspeed, jumping.jumpspeed);
    EXPECT_EQ(automat->jumpclock, 12);
    // The actor has moved, so the reset must read its height again. The result is -20 and not
    // -100: unlike project, resetjump leaves out the collision position.
    actor->pos[1] = -20.0f;
    runwith("reset", automat);
    EXPECT_EQ(automat->jumpstart, -20.0f);
    EXPECT_EQ(automat->jumpspeed, 0.0f);
    EXPECT_EQ(automat->jumpclock, 0);
    EXPECT_EQ(automat->velocity[0], 0.0f);
    EXPECT_EQ(automat->velocity[1], 0.0f);
    // Heading 0 throws along -z.
    automat->state = ZU_AUTOMAT_WAIT;
    // The state was taken out of the jump just before, since project would otherwise ignore the
    // call and the velocity would stay at zero.
    zu_automat_project(automat, 3.0f, 0.0f, 0);
    EXPECT_NEAR(automat->velocity[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(automat->velocity[1], -3.0f);
    // Without an actor there is no height to start from: nothing changes.
    zu_tautomat loose{};
    // The zeroed record has a null actor. It lives on the stack and is never handed to
    // zu_automat_free.
    loose.state = ZU_AUTOMAT_WAIT;
    zu_automat_project(&loose, 3.0f, 1.0f, 0);
    zu_automat_resetjump(&loose);
    EXPECT_EQ(loose.state, ZU_AUTOMAT_WAIT);
    EXPECT_EQ(loose.velocity[1], 0.0f);
}

// Twins that pass straight on to the other helpers' operations: the
// families from a script, killlife with the damage before the hit flag.
TEST_F(AutomatTwins, FamiliesAndDamageFromAScript)
{
    // The attacker belongs to this test alone; the fixture does not know it, so it is released at
    // the end.
    zu_tautomat* attacker = zu_automat_new();
    ASSERT_NE(attacker, nullptr);
    zu_kosbuilder b("Families");
    b.dimvoid("a").dimvoid("other").dimint("f0", -1).dimint("f1", -1).dimint("flag").dimint("outside", 7);
    b.label("go").op("mov", {"a", "$a0"});
    // Families are numbered in the order of insertion, so the two calls answer 0 and 1. They must
    // come before the flag between them is set.
    b.op("callcfunction", {"zu_automat_insertfamily"}).op("mov", {"f0", "$d0"});
    b.op("callcfunction", {"zu_automat_insertfamily"}).op("mov", {"f1", "$d0"});
    b.op("callcfunction", {"zu_automat_setfamilyflag", "0", "1", "3"});
    b.op("callcfunction", {"zu_automat_getfamilyflag", "0", "1"}).op("mov", {"flag", "$d0"});
    // With two families, 2 is the first index outside the table. The variable starts at 7, so the
    // 0 is the twin's own answer.
    b.op("callcfunction", {"zu_automat_getfamilyflag", "2", "0"}).op("mov", {"outside", "$d0"});
    b.op("callcfunction", {"zu_automat_killlife", "a", "other", "10.0", "0"});
    // The families are shared by the whole module and not held by an automaton, so they are
    // released after killlife, their last use, and nothing remains for the next test.
    b.op("callcfunction", {"zu_automat_freefamily"});
    b.op("end", {"0"});
    b.label("setother").op("mov", {"other", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // The attacker has to be in the variable before "go" runs; a null one would break the script
    // at killlife.
    runwith("setother", attacker);
    automat->life = 50.0f;
    automat->family = 0;
    attacker->family = 1;
    runwith("go", automat);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "f0"), 0);
    EXPECT_EQ(intof(k, "f1"), 1);
    EXPECT_EQ(intof(k, "flag"), 3);
    EXPECT_EQ(intof(k, "outside"), 0);
    // 50 less the damage of 10.0 gives 40, which fits the third operand being the damage and the
    // fourth the hit flag.
    EXPECT_EQ(automat->life, 40.0f);
    EXPECT_EQ(zu_automat_getglobal()->nbfamily, 0);
    // Makes sure that the automaton does not still point to the attacker when that is released,
    // because the fixture frees the automaton later.
    automat->target = nullptr;
    zu_automat_free(attacker);
}

}  // namespace automattwinstest
