/*
 * Exercises the flat zu_sys_ functions and the zu_sys facade over one shared record that holds the
 * command line, debug mode, sixteen variables, progress targets, log switch, forced timer and
 * system field. zu_sys_install resets that record but keeps the command line, while the random
 * state and the temporary-name counter lie outside it and carry on. Tests that draw random numbers
 * therefore seed the generator first. Where a service reads through to something else, such as the
 * driver's timer or a field, the test compares both sides.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_kosimports.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class SysServicesTest : public ZuTest {};

TEST_F(SysServicesTest, InstallKeepsTheCommandLineAndClearsTheRest)
{
    EXPECT_EQ(zu_sys_getdebugmode(), 0);
    zu_sys_setcommandline("-level intro -nosound");
    zu_sys_setdebugmode(2);
    zu_sys_extsetvarint(4, 99);
    zu_sys_setprogressbarsequence(7);
    zu_sys_enablelog();
    zu_sys_forcetimer(20.0f);
    zu_sys_initrandom(77);

    zu_sys_install();
    EXPECT_STREQ(zu_sys_getcommandline(), "-level intro -nosound");
    // Installation does not zero everything: debug mode comes back as 1, not the 0 it had before
    // the test changed it.
    EXPECT_EQ(zu_sys_getdebugmode(), 1);
    EXPECT_EQ(zu_sys_extgetvarint(4), 0);
    EXPECT_EQ(zu_sys_getprogressbarsequence(), 0);
    EXPECT_EQ(zu_sys_islogenabled(), 0);
    // Equality with the driver shows that the 20 ms forced above is gone.
    EXPECT_EQ(zu_sys_gettimer(), zu_driver_gettimer());
    // The random state lives outside the record.
    zu_sys_initrandom(77);
    // This is the first output after seed 77. The same seed followed by an install must give it
    // again, which fails if installation touches the generator.
    const int32_t expected = zu_sys_getrandom();
    zu_sys_initrandom(77);
    zu_sys_install();
    EXPECT_EQ(zu_sys_getrandom(), expected);

    zu_sys_install();
    zu_sys_uninstall();
    EXPECT_STREQ(zu_sys_getcommandline(), "-level intro -nosound");
}

TEST_F(SysServicesTest, CommandLineKeepsAtMost511Characters)
{
    const std::string longline(700, 'c');
    zu_sys_setcommandline(longline.c_str());
    // The 700 characters are cut to 511, and a null pointer then stores an empty string instead of
    // keeping the old text.
    EXPECT_EQ(std::strlen(zu_sys_getcommandline()), 511u);
    zu_sys_setcommandline(nullptr);
    EXPECT_STREQ(zu_sys_getcommandline(), "");
}

TEST_F(SysServicesTest, RandomStepFollowsTheTableFormula)
{
    // One step by hand from a state that touches all four tables.
    const uint32_t r = 0x89ABCDEFu;
    // Each byte's table value lands one byte higher, and the top byte's wraps round to the bottom
    // with 1 added: 0xEF is shifted by 8, 0xCD by 16, 0xAB by 24, 0x89 not at all. Unsigned
    // arithmetic lets the sum wrap modulo 2^32.
    const uint32_t want = r + zu_sys_randomtable0[0x89] + 1u + (zu_sys_randomtable1[0xEF] << 8) +
                          (zu_sys_randomtable2[0xCD] << 16) + (zu_sys_randomtable3[0xAB] << 24);
    zu_sys_initrandom(static_cast<int32_t>(r));
    EXPECT_EQ(static_cast<uint32_t>(zu_sys_getrandom()), want);
    // The next step starts from the returned value.
    const uint32_t want2 = want + zu_sys_randomtable0[want >> 24] + 1u + (zu_sys_randomtable1[want & 255] << 8) +
                           (zu_sys_randomtable2[(want >> 8) & 255] << 16) +
                           (zu_sys_randomtable3[(want >> 16) & 255] << 24);
    EXPECT_EQ(static_cast<uint32_t>(zu_sys_getrandom()), want2);
}

TEST_F(SysServicesTest, SegmentRandomCoversItsRangeAndStepsOnce)
{
    struct C {
        int32_t a, b;
    };
    // The bounds are inclusive and may come in either order. INT32_MIN to INT32_MAX holds 2^32
    // values, a count that wraps to 0 in 32 bits, and -2000000000 to 2000000000 holds 4000000001,
    // too many for a signed count.
    const C cases[] = {{10, 3}, {3, 10}, {-5, 5}, {5, 5}, {INT32_MIN, INT32_MAX}, {INT32_MAX - 1, INT32_MAX},
                       {INT32_MIN, INT32_MIN + 2}, {-2000000000, 2000000000}};
    for (const C& c : cases) {
        const int32_t lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        zu_sys_initrandom(c.a ^ c.b);
        for (int i = 0; i < 200; ++i) {
            // Each call takes exactly one generator step, whatever the range.
            zu_sys_initrandom(i * 7919);
            const int32_t v = zu_sys_getsegmentrandom(c.a, c.b);
            // If the call above took one step, this is the second output after the seed.
            // Reseeding, discarding one output and drawing again must match it, even for {5, 5},
            // where only one result is possible.
            const int32_t step = zu_sys_getrandom();
            zu_sys_initrandom(i * 7919);
            (void)zu_sys_getrandom();
            EXPECT_EQ(zu_sys_getrandom(), step);
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
        }
    }
    // A small range reaches every value.
    zu_sys_initrandom(1);
    // The range 3 to 10 has eight values, so subtracting 3 gives indexes 0 to 7. The indexing
    // relies on results staying inside the bounds.
    bool seen[8] = {};
    for (int i = 0; i < 400; ++i) seen[zu_sys_getsegmentrandom(10, 3) - 3] = true;
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(SysServicesTest, SegmentRandomIsTheMaskedStepModuloTheSpan)
{
    zu_sys_initrandom(12345);
    // Clearing the sign bit keeps the remainder non-negative. With 201 values from -100 to 100,
    // remainder 0 gives -100 and remainder 200 gives 100.
    const uint32_t r = static_cast<uint32_t>(zu_sys_getrandom()) & 0x7FFFFFFFu;
    zu_sys_initrandom(12345);
    EXPECT_EQ(zu_sys_getsegmentrandom(-100, 100), -100 + static_cast<int32_t>(r % 201u));
}

TEST_F(SysServicesTest, ForcedTimerTruncatesAndEnds)
{
    host::clockAdvance(5);
    zu_driver_readinput();
    const int32_t driver = zu_driver_gettimer();
    // If the driver itself stood at 16, the first case would pass even with forcing broken.
    ASSERT_NE(driver, 16);
    struct C {
        float ms;
        int32_t forced;  // 0: the driver's timer reads through
    };
    // Conversion drops the fraction toward zero, so -3.5 gives -3. Both 0.5 and -0.9 become 0,
    // which means no forcing, and since 0.5 follows 16.7 it also shows that an earlier forced
    // value ends.
    const C cases[] = {{16.7f, 16}, {0.5f, 0}, {33.0f, 33}, {-0.9f, 0}, {-3.5f, -3}, {0.0f, 0}};
    for (const C& c : cases) {
        zu_sys_forcetimer(c.ms);
        EXPECT_EQ(zu_sys_gettimer(), c.forced != 0 ? c.forced : driver) << c.ms;
    }
    // A NaN or a huge value never traps.
    zu_sys_forcetimer(std::numeric_limits<float>::quiet_NaN());
    // NaN counts as no forcing, while 1e20 is clamped to INT32_MAX. A plain C++ cast of either to
    // int32_t would be undefined.
    EXPECT_EQ(zu_sys_gettimer(), driver);
    zu_sys_forcetimer(1e20f);
    EXPECT_EQ(zu_sys_gettimer(), INT32_MAX);
}

TEST_F(SysServicesTest, TemporaryNamesShareOneCounter)
{
    char a[512], b[512], c[512];
    zu_sys_getfiletmp(a);
    zu_sys_getnametmp(b);
    zu_sys_getfiletmp(nullptr);  // no buffer: nothing written, no step
    zu_sys_getnametmp(nullptr);
    zu_sys_install();  // the counter is outside the record
    zu_sys_getfiletmp(c);
    // The two name forms draw on one number: f takes 0, n takes 1, and the next f takes 2 because
    // the null calls and the install in between used none. The counter must stand at 0 when the
    // test starts.
    EXPECT_STREQ(a, "f0.tmp");
    EXPECT_STREQ(b, "n1");
    EXPECT_STREQ(c, "f2.tmp");
}

TEST_F(SysServicesTest, ExternalVariablesRangeAndViews)
{
    for (int32_t i = 0; i < 16; ++i) zu_sys_extsetvarint(i, 100 + i);
    // Only indexes 0 to 15 exist. Writes outside them are dropped without disturbing a neighbour,
    // and reads outside them give zero or null in every view.
    zu_sys_extsetvarint(16, 1);
    zu_sys_extsetvarint(-1, 1);
    zu_sys_extsetvarfloat(16, 1.0f);
    zu_sys_extsetvarvoid(-1, this);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_sys_extgetvarint(i), 100 + i);
    for (int32_t i : {-1, 16, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(zu_sys_extgetvarint(i), 0);
        EXPECT_EQ(zu_sys_extgetvarlong(i), 0);
        EXPECT_EQ(zu_sys_extgetvarfloat(i), 0.0f);
        EXPECT_EQ(zu_sys_extgetvarvoid(i), nullptr);
    }
    zu_sys_extsetvarfloat(3, 1.5f);
    // The float and integer views share the same bits without conversion: 1.5f is stored as
    // 0x3FC00000.
    EXPECT_EQ(zu_sys_extgetvarint(3), 0x3FC00000);
    EXPECT_EQ(zu_sys_extgetvarfloat(3), 1.5f);
    zu_sys_extsetvarlong(5, -7);
    EXPECT_EQ(zu_sys_extgetvarint(5), -7);
    // A whole native address survives the pointer view.
    int local = 0;
    zu_sys_extsetvarvoid(6, &local);
    EXPECT_EQ(zu_sys_extgetvarvoid(6), &local);
    EXPECT_EQ(zu_sys::extgetvarvoid(6), &local);
    zu_sys::extsetvarint(6, 1);
    EXPECT_EQ(zu_sys::extgetvarint(6), 1);
}

namespace {
std::vector<std::string> s_progresslog;
void nativeprogress(const char* text) { s_progresslog.push_back(std::string("native:") + text); }
// kosclass must point to an int here; logging its value shows that the pointer arrives unchanged.
void scriptprogress(void* kosclass, int32_t label, const char* text)
{
    s_progresslog.push_back("script:" + std::to_string(*static_cast<int*>(kosclass)) + ":" +
                            std::to_string(label) + ":" + text);
}
}  // namespace

TEST_F(SysServicesTest, ProgressReportRunsScriptThenNative)
{
    s_progresslog.clear();
    int scriptclass = 42;
    zu_sys_launchprogressbar("nothing set");  // no target: nothing happens
    // Static storage keeps the table's address valid after the test body returns.
    static const zu_tkosimports machine = {.progressrunner = scriptprogress};
    zu_kosimports_set(&machine);
    zu_sys_setprogressbar(&scriptclass, 17, nativeprogress);
    zu_sys::launchprogressbar("Loading base...");
    zu_sys::setprogressbar(nullptr, 0, nativeprogress);
    zu_sys_launchprogressbar("Base install finished...");
    zu_sys_setprogressbar(&scriptclass, 3, nullptr);
    zu_sys_launchprogressbar("x");
    // Three reports give four entries: the first reaches both targets, script before native, the
    // second skips the script for its null class, and the third has no native function.
    const std::vector<std::string> want = {"script:42:17:Loading base...", "native:Loading base...",
                                           "native:Base install finished...", "script:42:3:x"};
    EXPECT_EQ(s_progresslog, want);

    zu_sys_setprogressbarsequence(4);
    EXPECT_EQ(zu_sys_getprogressbarsequence(), 4);
    zu_sys_install();  // installation clears the targets
    s_progresslog.clear();
    zu_sys_launchprogressbar("after install");
    EXPECT_TRUE(s_progresslog.empty());
}

TEST_F(SysServicesTest, LogSwitch)
{
    EXPECT_EQ(zu_sys_islogenabled(), 0);
    // No system field: the switch still turns on and off.
    zu_sys_enablelog();
    EXPECT_EQ(zu_sys_islogenabled(), 1);
    zu_sys_disablelog();
    EXPECT_EQ(zu_sys_islogenabled(), 0);

    // With the key, the switch is kept in the system field too.
    zu_tfield* field = zu_field_new();
    // The key is inserted before the switch is used, so that enabling and disabling have an entry
    // to rewrite as 1 and 0.
    zu_field_insertkey(field, "kestrune_logfile", "0", "");
    zu_sys_setfield(field);
    zu_sys_enablelog();
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "kestrune_logfile"), "1");
    zu_sys_disablelog();
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "kestrune_logfile"), "0");
    // Installation starts without a system field.
    zu_sys_install();
    EXPECT_EQ(zu_sys_getfield(), nullptr);
    // Installation only lets go of the field; the caller still owns it and frees it here.
    zu_field_free(field);
}

// The class facade's getfield: the system field's owner object, made once as
// a zu_field handle, which goes with the field.
TEST_F(SysServicesTest, FacadeGetfieldWrapsTheSystemFieldOnce)
{
    EXPECT_EQ(zu_sys::getfield(), nullptr);
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "kestrune_pack", "3", "");
    zu_sys_setfield(field);
    zu_field* handle = zu_sys::getfield();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->field, field);
    EXPECT_EQ(zu_field_getparentclass(field), handle);
    EXPECT_EQ(zu_sys::getfield(), handle);
    EXPECT_EQ(handle->getnamedkeyint("kestrune_pack", -1), 3);
    // The system field is unset before the free so that the record does not keep a dangling
    // pointer.
    zu_sys_setfield(nullptr);
    zu_field_free(field);  // the handle goes with it
}
