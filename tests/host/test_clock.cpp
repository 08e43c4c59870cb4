#include "host/host_clock.h"
#include "host/host_config.h"
#include "zu_testfixture.h"

namespace {

using HostClock = ZuTest;

TEST_F(HostClock, VirtualClockMovesOnlyWhenTold)
{
    ASSERT_TRUE(host::clockIsVirtual());
    EXPECT_EQ(host::clockMs(), 0u);
    EXPECT_EQ(host::clockMs(), 0u);
    host::clockAdvance(40);
    EXPECT_EQ(host::clockMs(), 40u);
    EXPECT_EQ(host::clockTicks(), 40 * host::kTicksPerMs);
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
    EXPECT_LT(host::clockMs(), 100000u);
    c.virtualClock = true;
    host::setConfig(c);
    EXPECT_EQ(host::clockMs(), 0u);
}

}  // namespace
