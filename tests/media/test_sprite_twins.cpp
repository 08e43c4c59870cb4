// Scripts calling the animated sprite twins: the 32 registrations and their
// result kinds; a sprite built, stepped and read back from a script; null
// sprites breaking the script with the module's name and the failure value.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"
#include "zu_sys.h"

namespace spritetest {

// Runs small kos scripts against the sprite functions, which scripts reach by name. A test
// describes its script with a builder, load turns it into k and installs the sprite bindings
// there, and runwith then enters it at a label with one address as argument. Results travel back
// through script variables, which the test reads with intof and voidof. Loading must come before
// any run, and the forced timer is state shared with other tests, so it is put back at teardown.
class SpriteTwins : public OwnedTwinTest {
protected:
    void load(const zu_kosbuilder& b)
    {
        // The bindings go in only when a script was built; a null k is left for the test's own
        // ASSERT_NE to report.
        k = b.load();
        if (k) zu_animatedsprite_ginstall(k);
    }
    void TearDown() override
    {
        // The timer goes back to 0 before the base class cleans up, or the 5.0 forced by the
        // stepping test would still be in force for later tests.
        zu_sys_forcetimer(0.0f);
        OwnedTwinTest::TearDown();
    }
};


TEST_F(SpriteTwins, ThirtyTwoBindingsInOrderWithTheirKinds)
{
    const std::vector<zu_tkosbinding> s_spriterows = zu_test_ginstallrows(&zu_animatedsprite_ginstall);
    // A wrong count stops the test here, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(s_spriterows.size(), 32u);
    EXPECT_STREQ(s_spriterows.front().name, "zu_animatedsprite_ginstall");
    EXPECT_STREQ(s_spriterows.back().name, "zu_animatedsprite_getnamedbitmap");
    // These ten return an address and are expected as ZU_KOS_RETURN_VOID; the other 22 rows must
    // be ZU_KOS_RETURN_INT. A new binding that returns a pointer has to be added here too.
    const std::set<std::string> addresses = {
        "zu_animatedsprite_getparentclass", "zu_animatedsprite_new",           "zu_animatedsprite_load",
        "zu_animatedsprite_loadchunck",     "zu_animatedsprite_loadvid",       "zu_animatedsprite_copy",
        "zu_animatedsprite_getname",        "zu_animatedsprite_getcurrentbitmap", "zu_animatedsprite_getindexedbitmap",
        "zu_animatedsprite_getnamedbitmap"};
    std::map<std::string, std::string> params;
    for (const zu_tkosbinding& r : s_spriterows) {
        params[r.name] = r.params;
        EXPECT_EQ(r.result, addresses.count(r.name) ? ZU_KOS_RETURN_VOID : ZU_KOS_RETURN_INT) << r.name;
    }
    // One letter stands for each argument, in order: insertbitmap is "aai" and the script below
    // calls it with two addresses and an integer.
    const std::pair<const char*, const char*> declared[] = {
        {"zu_animatedsprite_loadchunck", "iii"},   {"zu_animatedsprite_setparentclass", "aaa"},
        {"zu_animatedsprite_save", "as"},          {"zu_animatedsprite_insertbitmap", "aai"},
        {"zu_animatedsprite_getnamedbitmap", "as"}, {"zu_animatedsprite_new", ""},
        {"zu_animatedsprite_loadvid", "s"},
    };
    for (const auto& [name, letters] : declared) EXPECT_EQ(params[name], letters) << name;
    zu_plugin_callbackfree();
}

TEST_F(SpriteTwins, AScriptBuildsStepsAndReadsASprite)
{
    zu_kosbuilder b("Walker");
    b.dimvoid("s").dimvoid("frame").dimvoid("current").dimvoid("named").dimint("at").dimint("freq").dimint("n");
    b.dimint("index").dimint("looped").dimint("packed").dimint("refused");
    // The picture handed to runwith arrives in $a0. It is saved first because the next call leaves
    // its own address result in that register.
    b.label("go").op("mov", {"frame", "$a0"});
    b.op("callcfunction", {"zu_animatedsprite_new"}).op("mov", {"s", "$a0"});
    // Position -1 appends, so the first picture lands at index 0. Integer results are read from
    // $d0, addresses from $a0.
    b.op("callcfunction", {"zu_animatedsprite_insertbitmap", "s", "frame", "-1"}).op("mov", {"at", "$d0"});
    // Position 5 lies outside a sprite of one picture: the answer is -1 and the count read later
    // is still 1.
    b.op("callcfunction", {"zu_animatedsprite_insertbitmap", "s", "frame", "5"}).op("mov", {"refused", "$d0"});
    // A frequency below 1 is raised to 1, which the step after it relies on.
    b.op("callcfunction", {"zu_animatedsprite_setfreq", "s", "-3"});
    b.op("callcfunction", {"zu_animatedsprite_getfreq", "s"}).op("mov", {"freq", "$d0"});
    b.op("callcfunction", {"zu_animatedsprite_getnbbitmap", "s"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_animatedsprite_manage", "s"});
    b.op("callcfunction", {"zu_animatedsprite_getcurrentindex", "s"}).op("mov", {"index", "$d0"});
    b.op("callcfunction", {"zu_animatedsprite_islooped", "s"}).op("mov", {"looped", "$d0"});
    b.op("callcfunction", {"zu_animatedsprite_iscompressed", "s"}).op("mov", {"packed", "$d0"});
    b.op("callcfunction", {"zu_animatedsprite_getcurrentbitmap", "s"}).op("mov", {"current", "$a0"});
    // The picture was created as "hero", so finding it as HERO shows that the lookup ignores case.
    b.op("callcfunction", {"zu_animatedsprite_getnamedbitmap", "s", "string::HERO"}).op("mov", {"named", "$a0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tbitmap* frame = zu_bitmap_create("hero", 4, 4, 16);
    // The timer is set before the run since manage steps by it: 5 units at frequency 1 make five
    // steps.
    zu_sys_forcetimer(5.0f);
    runwith("go", frame);
    EXPECT_FALSE(refused("zu_animatedsprite")) << ::testing::PrintToString(host::debugLines());
    auto* s = static_cast<zu_tanimatedsprite*>(voidof(k, "s"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(intof(k, "at"), 0);
    EXPECT_EQ(intof(k, "refused"), -1);
    EXPECT_EQ(intof(k, "freq"), 1);
    EXPECT_EQ(intof(k, "n"), 1);
    EXPECT_EQ(intof(k, "index"), 0);  // five frames of one: back to 0
    EXPECT_EQ(intof(k, "looped"), 1);
    EXPECT_EQ(intof(k, "packed"), 1);
    // The current picture is the sprite's own work bitmap, while the lookup by name gives back the
    // very bitmap that was inserted.
    EXPECT_EQ(voidof(k, "current"), static_cast<void*>(s->bitmap));
    EXPECT_EQ(voidof(k, "named"), static_cast<void*>(frame));
    zu_animatedsprite_free(s);
}

TEST_F(SpriteTwins, NullSpritesBreakTheScript)
{
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        // Tells which script variable holds the answer: got for an address, n for an integer
        // compared with result.
        bool address;
        int32_t result;
    } cases[] = {
        {"zu_animatedsprite_getfreq", {"none"}, false, 0},
        {"zu_animatedsprite_manage", {"none"}, false, 0},
        {"zu_animatedsprite_getname", {"none"}, true, 0},
        {"zu_animatedsprite_copy", {"none"}, true, 0},
        {"zu_animatedsprite_free", {"none"}, false, 0},
        {"zu_animatedsprite_insertbitmap", {"none", "none", "0"}, false, -1},
        {"zu_animatedsprite_getcurrentbitmap", {"none"}, true, 0},
        {"zu_animatedsprite_savechunck", {"none", "0"}, false, 0},
    };
    zu_kosbuilder b("Nulls");
    // No instruction writes to none, so it stays null and serves as the null sprite in each case.
    b.dimvoid("none").dimvoid("got").dimint("n");
    // Each case gets its own label, so a script broken by one call can still be entered at the
    // next.
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    load(b);
    ASSERT_NE(k, nullptr);
    // A non-null address goes in with each run, so that a null answer has to come from the call
    // and not from the argument.
    int marker = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].twin);
        runwith("case" + std::to_string(i), &marker);
        EXPECT_TRUE(refused("zu_animatedsprite")) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) {
            EXPECT_EQ(voidof(k, "got"), nullptr);
        } else {
            EXPECT_EQ(intof(k, "n"), cases[i].result);
        }
    }
}

}  // namespace spritetest
