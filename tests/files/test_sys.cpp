/*
 * Exercises the system module through its global calls, comparing CRC steps with fixed values,
 * random draws with their bounds, and converted buffers with expected bytes. Console text is
 * followed from the driver's print call into the host's debug ring, which must then hold just that
 * one line. The module keeps state between calls: the random tests seed it before drawing, and the
 * debug mode test expects it to be off at the start and again after a reset.
 */
#include "host/host_debug.h"
#include "zu_driver.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

#include <string>
#include <vector>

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
    // The upper bound comes first in the draws below, and both ends may occur, so equal bounds
    // leave one possible answer.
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
    // The percent signs must come out unchanged: text used as a printf format would have "%s"
    // replaced.
    zu_driver_printconsol("100% %s done");
    auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "100% %s done");
}

TEST_F(SysTest, ByteOrderConversion)
{
    struct C {
        std::vector<uint8_t> in, forced;
    };
    const C cases[] = {
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{1, 2}, {2, 1}},
        {{9}, {9}},
    };
    for (const auto& c : cases) {
        // Data files are little-endian like this host: the conversion keeps the bytes.
        std::vector<uint8_t> v = c.in;
        zu_sys_invertdata(v.data(), static_cast<int32_t>(v.size()));
        EXPECT_EQ(v, c.in);
        zu_sys_forceinvertdata(v.data(), static_cast<int32_t>(v.size()));
        EXPECT_EQ(v, c.forced);
    }
    uint8_t b[2] = {1, 2};
    zu_sys_forceinvertdata(b, 0);
    zu_sys_forceinvertdata(b, -4);
    zu_sys_forceinvertdata(nullptr, 4);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 2);
}

TEST_F(SysTest, CrcTableIsTheReflectedIeeeTable)
{
    EXPECT_EQ(zu_sys_crctable[0], 0u);
    EXPECT_EQ(zu_sys_crctable[1], 0x77073096u);
    // Entry 128 equals the reflected polynomial itself, because the only set bit leaves on the
    // last of the eight shifts.
    EXPECT_EQ(zu_sys_crctable[128], 0xEDB88320u);
    EXPECT_EQ(zu_sys_crctable[255], 0x2D02EF8Du);
    // One step from 0 over a byte is that byte's entry.
    EXPECT_EQ(zu_sys_getcrc(0, 0x80), 0xEDB88320u);
}

TEST_F(SysTest, DebugModeStartsOffAndIsReset)
{
    EXPECT_EQ(zu_sys_getdebugmode(), 0);
    zu_sys_setdebugmode(2);
    EXPECT_EQ(zu_sys_getdebugmode(), 2);
    zu_sys_reset();
    EXPECT_EQ(zu_sys_getdebugmode(), 0);
}
