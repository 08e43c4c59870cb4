// Scripts calling the liquid twins: a liquid made, every field set and read
// back through results and by-reference arguments, its subdivisions taken
// and refused, references counted and the record freed; null liquids and
// levels breaking the script with the module's name.
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_base.h"
#include "zu_liquid.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"

namespace liquidtwinstest {

// Exercises the liquid bindings from scripts and compares what the script sees with the record
// itself. The main test uses three labels in a fixed order: one creates and fills the liquid, one
// reads it back, one drops its references. The liquid's address stays in a script variable between
// those runs, and C++ inspects the record only while it is alive. Another test passes null liquids
// and levels from a table of calls and checks that the script's variables and the live liquid stay
// unchanged.
class LiquidTwins : public OwnedTwinTest {
protected:
    // Only the test that needs a level creates one, so the pointer may still be null here.
    void TearDown() override
    {
        if (level) zu_base_free(level);
        OwnedTwinTest::TearDown();
    }
    static int32_t errors() { return zu_test_scripterrorcount("zu_liquid"); }
    zu_tbase* level = nullptr;
};

TEST_F(LiquidTwins, TwentySevenTwinsAndTheirArguments)
{
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_liquid_ginstall);
    // The count covers the whole installed list, while the parameter strings below are given for a
    // selection of it.
    ASSERT_EQ(rows.size(), 27u);
    // Arguments that a getter writes to carry the same letters as plain ones: getpos is "afff", an
    // address and three floats, although the floats are results.
    zu_test_expectparams(rows, {
        {"zu_liquid_new", ""},
        {"zu_liquid_setparentclass", "aaa"},
        {"zu_liquid_manage", "aa"},
        {"zu_liquid_getpos", "afff"},
        {"zu_liquid_setsubdiv", "aii"},
        {"zu_liquid_getdiffusecolor", "aiiii"},
        {"zu_liquid_setwavesize", "af"},
        {"zu_liquid_getscroll", "aii"},
    });
    zu_plugin_callbackfree();
}

TEST_F(LiquidTwins, ALiquidMadeSetAndReadBackFromAScript)
{
    level = zu_base_new();
    ASSERT_NE(level, nullptr);
    zu_kosbuilder b("Pool");
    b.dimvoid("lq").dimvoid("level").dimvoid("owner");
    // The variables start at 9.0 and 99, values that no check below expects, so a getter that
    // fails to write its argument is noticed.
    for (const char* v : {"px", "py", "pz", "sx", "sz", "wave"}) b.dimfloat(v, 9.0f);
    for (const char* v : {"dx", "dz", "da", "dr", "dg", "db", "sa", "sr", "sg", "sb", "dm", "sm", "su", "sv",
                          "took", "refused", "ref", "got"})
        b.dimint(v, 99);
    // The level comes in through $a0, which the next call overwrites with the new liquid, so it is
    // saved first.
    b.label("make").op("mov", {"level", "$a0"});
    b.op("callcfunction", {"zu_liquid_new"}).op("mov", {"lq", "$a0"});
    b.op("callcfunction", {"zu_liquid_setpos", "lq", "1.5", "-2.0", "300.0"});
    b.op("callcfunction", {"zu_liquid_setsize", "lq", "4.0", "8.0"});
    b.op("callcfunction", {"zu_liquid_setsubdiv", "lq", "3", "2"}).op("mov", {"took", "$d0"});
    // The negative count comes after the accepted call, so the checks can show that a refused pair
    // leaves the earlier 3 and 2 in place.
    b.op("callcfunction", {"zu_liquid_setsubdiv", "lq", "-1", "2"}).op("mov", {"refused", "$d0"});
    b.op("callcfunction", {"zu_liquid_setdiffusecolor", "lq", "128", "10", "20", "30"});
    b.op("callcfunction", {"zu_liquid_setspecularcolor", "lq", "64", "40", "50", "60"});
    b.op("callcfunction", {"zu_liquid_setdiffusematerial", "lq", "3"});
    b.op("callcfunction", {"zu_liquid_setspecularmaterial", "lq", "4"});
    b.op("callcfunction", {"zu_liquid_setwavesize", "lq", "0.75"});
    b.op("callcfunction", {"zu_liquid_setscroll", "lq", "256", "-12"});
    // The owner variable has not been filled yet, so the level is stored with a null callback. The
    // read label later reuses the same variable to receive the parent.
    b.op("callcfunction", {"zu_liquid_setparentclass", "lq", "level", "owner"});
    b.op("callcfunction", {"zu_liquid_manage", "lq", "level"});
    b.op("end", {"0"});
    b.label("read");
    b.op("callcfunction", {"zu_liquid_getpos", "lq", "px", "py", "pz"});
    b.op("callcfunction", {"zu_liquid_getsize", "lq", "sx", "sz"});
    b.op("callcfunction", {"zu_liquid_getsubdiv", "lq", "dx", "dz"});
    b.op("callcfunction", {"zu_liquid_getdiffusecolor", "lq", "da", "dr", "dg", "db"});
    b.op("callcfunction", {"zu_liquid_getspecularcolor", "lq", "sa", "sr", "sg", "sb"});
    b.op("callcfunction", {"zu_liquid_getdiffusematerial", "lq"}).op("mov", {"dm", "$d0"});
    b.op("callcfunction", {"zu_liquid_getspecularmaterial", "lq"}).op("mov", {"sm", "$d0"});
    b.op("callcfunction", {"zu_liquid_getwavesize", "lq"}).op("mov", {"wave", "$f0"});
    b.op("callcfunction", {"zu_liquid_getscroll", "lq", "su", "sv"});
    b.op("callcfunction", {"zu_liquid_getparentclass", "lq"}).op("mov", {"owner", "$a0"});
    // A new liquid counts 0 extra references, so getref must answer 1 after this call.
    b.op("callcfunction", {"zu_liquid_addref", "lq"});
    b.op("callcfunction", {"zu_liquid_getref", "lq"}).op("mov", {"ref", "$d0"});
    b.op("end", {"0"});
    b.label("drop");
    // The first free only takes back the added reference, so getref can still read the liquid and
    // answers 0. The second free releases the record, and lq must not be used after it.
    b.op("callcfunction", {"zu_liquid_free", "lq"});
    b.op("callcfunction", {"zu_liquid_getref", "lq"}).op("mov", {"got", "$d0"});
    b.op("callcfunction", {"zu_liquid_free", "lq"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("make", level);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    auto* lq = static_cast<zu_tliquid*>(voidof(k, "lq"));
    ASSERT_NE(lq, nullptr);
    EXPECT_EQ(intof(k, "took"), 1);
    EXPECT_EQ(intof(k, "refused"), 0);
    // Each direction has twice its subdivisions plus one points: 2 * 3 + 1 = 7 and 2 * 2 + 1 = 5,
    // so 35 in total.
    EXPECT_EQ(zu_liquid_getnbpoint(lq), 7 * 5);
    EXPECT_EQ(lq->parentclass, level);
    EXPECT_EQ(lq->parentclasscb, nullptr);

    // No argument is needed, because lq still holds the liquid from the make run.
    run(k, "read");
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    const std::pair<const char*, float> floats[] = {{"px", 1.5f}, {"py", -2.0f}, {"pz", 300.0f},
                                                    {"sx", 4.0f}, {"sz", 8.0f},  {"wave", 0.75f}};
    for (const auto& [name, value] : floats) EXPECT_EQ(floatof(k, name), value) << name;
    const std::pair<const char*, int32_t> ints[] = {
        {"dx", 3},  {"dz", 2},  {"da", 128}, {"dr", 10}, {"dg", 20}, {"db", 30}, {"sa", 64}, {"sr", 40},
        {"sg", 50}, {"sb", 60}, {"dm", 3},   {"sm", 4},  {"su", 256}, {"sv", -12}, {"ref", 1}};
    for (const auto& [name, value] : ints) EXPECT_EQ(intof(k, name), value) << name;
    EXPECT_EQ(voidof(k, "owner"), level);

    run(k, "drop");  // one reference left, then none: freed (ASan watches)
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(intof(k, "got"), 0);
}

// A null liquid (or level) breaks the script once, naming the module, and
// the twin answers 0 (null, 0.0) with nothing written back.
TEST_F(LiquidTwins, NullObjectsBreakTheScriptOnce)
{
    // The arguments name script variables: none is null, self is a live liquid, and fx and ix
    // receive results. For manage and display either position can be the null one. Where self
    // stands in the level's place it is merely an address that is not null, and the null liquid
    // must be refused before that address is used.
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
    } cases[] = {
        {"zu_liquid_ginstall", {"none"}, false},
        {"zu_liquid_getparentclass", {"none"}, true},
        {"zu_liquid_setparentclass", {"none", "self", "none"}, false},
        {"zu_liquid_free", {"none"}, false},
        {"zu_liquid_addref", {"none"}, false},
        {"zu_liquid_getref", {"none"}, false},
        {"zu_liquid_manage", {"none", "self"}, false},
        {"zu_liquid_display", {"none", "self"}, false},
        {"zu_liquid_manage", {"self", "none"}, false},
        {"zu_liquid_display", {"self", "none"}, false},
        {"zu_liquid_getpos", {"none", "fx", "fx", "fx"}, false},
        {"zu_liquid_setpos", {"none", "1.0", "2.0", "3.0"}, false},
        {"zu_liquid_getsize", {"none", "fx", "fx"}, false},
        {"zu_liquid_setsize", {"none", "1.0", "2.0"}, false},
        {"zu_liquid_getsubdiv", {"none", "ix", "ix"}, false},
        {"zu_liquid_setsubdiv", {"none", "1", "1"}, false},
        {"zu_liquid_getdiffusecolor", {"none", "ix", "ix", "ix", "ix"}, false},
        {"zu_liquid_setdiffusecolor", {"none", "1", "2", "3", "4"}, false},
        {"zu_liquid_getdiffusematerial", {"none"}, false},
        {"zu_liquid_setdiffusematerial", {"none", "1"}, false},
        {"zu_liquid_getspecularcolor", {"none", "ix", "ix", "ix", "ix"}, false},
        {"zu_liquid_setspecularcolor", {"none", "1", "2", "3", "4"}, false},
        {"zu_liquid_getspecularmaterial", {"none"}, false},
        {"zu_liquid_setspecularmaterial", {"none", "1"}, false},
        {"zu_liquid_setwavesize", {"none", "1.0"}, false},
        {"zu_liquid_getscroll", {"none", "ix", "ix"}, false},
        {"zu_liquid_setscroll", {"none", "1", "1"}, false},
    };
    zu_kosbuilder b("Nulls");
    // The getters in the table share fx and ix. Their start values 4.0 and 9 are checked once
    // after the last run, so a write by any of these calls would show.
    b.dimvoid("none").dimvoid("self").dimvoid("got").dimint("n").dimfloat("fx", 4.0f).dimint("ix", 9);
    b.dimfloat("f");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    // This getter answers in $f0, while the table's cases are checked as addresses or whole
    // numbers, so it has its own label. Starting f at 9.5 makes the final 0.0 proof that the
    // refused call's answer was stored.
    b.label("wave").op("mov", {"f", "9.5"});
    b.op("callcfunction", {"zu_liquid_getwavesize", "none"}).op("mov", {"f", "$f0"}).op("end", {"0"});
    b.label("take").op("mov", {"self", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tliquid* liquid = zu_liquid_new();
    liquid->flags = ZU_LIQUID_VISIBLE;
    // Must run before the cases, since those that pass self need the live liquid in it.
    runwith("take", liquid);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].twin) + " " + std::to_string(i));
        runwith("case" + std::to_string(i), liquid);
        // One error is expected per run, although the label still goes on to store the answer
        // after the refused call.
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    run(k, "wave");
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(floatof(k, "f"), 0.0f);
    EXPECT_EQ(floatof(k, "fx"), 4.0f);
    EXPECT_EQ(intof(k, "ix"), 9);
    EXPECT_EQ(liquid->flags, uint32_t(ZU_LIQUID_VISIBLE));  // manage with a null level did not run
    // The free in the table got the null liquid, so this one is still alive and is released here.
    zu_liquid_free(liquid);
}

}  // namespace liquidtwinstest
