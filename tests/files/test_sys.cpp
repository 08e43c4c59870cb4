#include "host/host_debug.h"
#include "zu_driver.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class SysTest : public ZuTest {};

TEST_F(SysTest, CrcOfAbcWithUninvertedRegister)
{
    uint32_t crc = 0;
    for (char c : std::string("abc")) crc = zu_sys_getcrc(crc, static_cast<uint8_t>(c));
    EXPECT_EQ(crc, 0xCA6598D0u);
    // With the all-ones start and final complement it is the standard check value.
    crc = 0xFFFFFFFFu;
    for (char c : std::string("123456789")) crc = zu_sys_getcrc(crc, static_cast<uint8_t>(c));
    EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST_F(SysTest, SegmentRandomStaysInRange)
{
    zu_sys_initrandom(1234);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = zu_sys_getsegmentrandom(10, 3);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 10);
    }
    EXPECT_EQ(zu_sys_getsegmentrandom(5, 5), 5);
    // The full range does not trap.
    (void)zu_sys_getsegmentrandom(INT32_MIN, INT32_MAX);
}

TEST_F(SysTest, ConsoleLinesReachTheDebugRing)
{
    zu_driver_printconsol("100% %s done");
    auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "100% %s done");
}
