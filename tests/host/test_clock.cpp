/*
 * Drives the host's clocks through their public calls and checks the exact times they give. The
 * tests share one host state: host::setConfig installs a configuration, and the clock, the frame
 * clock and seedOr then answer from it. They count on starting with a virtual clock at 0, so
 * expected values are running totals and the order of calls matters. The option tests parse
 * arguments into a separate result, which reaches the clocks only if it is installed.
 */
#include "host/host_clock.h"
#include "host/host_config.h"

#include <string>
#include <vector>
#include "zu_testfixture.h"

namespace {

using HostClock = ZuTest;

TEST_F(HostClock, VirtualClockMovesOnlyWhenTold)
{
    // An ASSERT, since the exact times below mean nothing on a clock that runs by itself.
    ASSERT_TRUE(host::clockIsVirtual());
    EXPECT_EQ(host::clockMs(), 0u);
    EXPECT_EQ(host::clockMs(), 0u);
    host::clockAdvance(40);
    EXPECT_EQ(host::clockMs(), 40u);
    EXPECT_EQ(host::clockTicks(), 40 * host::kTicksPerMs);
    // Half a millisecond is kept in ticks but cut from clockMs: 40.5 ms reads as 40. The half
    // survives the sleep, giving 43.5 ms in ticks at the end.
    host::clockAdvanceTicks(host::kTicksPerMs / 2);
    EXPECT_EQ(host::clockMs(), 40u);
    host::sleepMs(3);  // a sleep advances the virtual time instead of waiting
    EXPECT_EQ(host::clockMs(), 43u);
    EXPECT_EQ(host::clockTicks(), 43 * host::kTicksPerMs + host::kTicksPerMs / 2);
}

TEST_F(HostClock, MillisecondsWrapAt32Bits)
{
    host::clockSetMs(0xFFFFFFFFull);
    EXPECT_EQ(host::clockMs(), 0xFFFFFFFFu);
    // 0xFFFFFFFF + 2 is 0x100000001, whose low 32 bits are 1.
    host::clockAdvance(2);
    EXPECT_EQ(host::clockMs(), 1u);
}

TEST_F(HostClock, ResetFollowsTheConfiguration)
{
    host::clockAdvance(100);
    host::Config c = host::config();
    c.virtualClock = false;
    host::setConfig(c);
    EXPECT_FALSE(host::clockIsVirtual());
    host::clockAdvance(100000);  // ignored by the real clock
    // Real time runs on, so only an upper bound can be checked; a counted advance would read at
    // least 100000.
    EXPECT_LT(host::clockMs(), 100000u);
    c.virtualClock = true;
    host::setConfig(c);
    EXPECT_EQ(host::clockMs(), 0u);
}

}  // namespace

namespace {

const char* noEnv(const char*) { return nullptr; }

// The frame clock: the scripted steps first, then the fixed step; the test
// controls replace the configuration's until the reset; the real clock and a
// step of 0 leave the time alone.
TEST_F(HostClock, FrameClockTakesTheScriptedStepsThenTheFixedStep)
{
    EXPECT_EQ(host::frameClockTick(), 0u);  // no step by default
    EXPECT_EQ(host::clockMs(), 0u);

    host::Config c = host::config();
    c.frameMs = 16;
    c.frameSteps = {5, 40};
    host::setConfig(c);
    // ms is the running total: 5, 5 + 40 = 45, 45 + 16 = 61, 61 + 16 = 77.
    struct Step {
        uint32_t step;
        uint32_t ms;
    } const steps[] = {{5, 5}, {40, 45}, {16, 61}, {16, 77}};
    for (const Step& s : steps) {
        EXPECT_EQ(host::frameClockTick(), s.step);
        EXPECT_EQ(host::clockMs(), s.ms);
    }
    // Five ticks were made, but the one before setConfig, with its step of 0, is not in the count.
    EXPECT_EQ(host::frameClockCount(), 4u);

    host::frameClockSetSteps({1, 2});
    EXPECT_EQ(host::frameClockTick(), 1u);
    EXPECT_EQ(host::frameClockTick(), 2u);
    EXPECT_EQ(host::frameClockTick(), 16u);  // the configuration's fixed step stays
    host::frameClockSetStep(33);
    EXPECT_EQ(host::frameClockTick(), 33u);
    host::frameClockReset();
    EXPECT_EQ(host::frameClockCount(), 0u);
    EXPECT_EQ(host::frameClockTick(), 5u);  // the configuration's list again

    // c still holds the steps 5 and 40 and the fixed 16, so the 0 below comes from the real clock.
    c.virtualClock = false;
    host::setConfig(c);
    EXPECT_EQ(host::frameClockTick(), 0u);
}

// --frame-ms, --frame-steps and --seed with their environment variables:
// the values taken and those refused.
TEST_F(HostClock, FrameClockAndSeedOptions)
{
    struct Case {
        const char* arg;
        bool taken;
    } const cases[] = {
        {"--frame-ms=16", true},     {"--frame-ms=2000", true},    {"--frame-ms=2001", false},
        {"--frame-ms=-1", false},    {"--frame-steps=16", true},   {"--frame-steps=16,33,0", true},
        {"--frame-steps=16,", false}, {"--frame-steps=,16", false}, {"--frame-steps=3000", false},
        {"--frame-steps=1;2", false}, {"--seed=0", true},          {"--seed=2147483647", true},
        {"--seed=2147483648", false}, {"--seed=-5", false},         {"--seed=12a", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.arg);
        const char* argv[] = {"prog", k.arg};
        const host::ParseResult r = host::parseConfig(2, argv, noEnv);
        EXPECT_EQ(r.errors.empty(), k.taken);
    }
    const char* argv[] = {"prog", "--frame-steps=16,33,0", "--seed=1234", "--frame-ms=20"};
    const host::ParseResult r = host::parseConfig(4, argv, noEnv);
    EXPECT_EQ(r.config.frameSteps, (std::vector<uint32_t>{16, 33, 0}));
    EXPECT_EQ(r.config.frameMs, 20u);
    EXPECT_EQ(r.config.seed, 1234);

    // A count of 1 hides the options still in argv, so both values can come only from the lookup.
    const host::ParseResult none = host::parseConfig(1, argv, [](const char* name) -> const char* {
        const std::string n = name;
        return n == "ZU_SEED" ? "77" : n == "ZU_FRAME_MS" ? "16" : nullptr;
    });
    EXPECT_EQ(none.config.seed, 77);
    EXPECT_EQ(none.config.frameMs, 16u);

    EXPECT_EQ(host::seedOr(99), 99);
    host::Config c = host::config();
    c.seed = 5;
    // seedOr reads the installed configuration, so changing c alone would leave the fallback 99 in
    // force.
    host::setConfig(c);
    EXPECT_EQ(host::seedOr(99), 5);
}

}  // namespace
