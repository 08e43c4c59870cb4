// The double-buffered sound stream: refused as on the console, and the test
// control that makes it take buffers, two halves played on the clock.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_clock.h"
#include "ktx3_wii.h"
#include "zu_driver.h"
#include "zu_testfixture.h"

namespace voicestream {

class VoiceStream : public ZuTest {
protected:
    std::vector<uint8_t> half = std::vector<uint8_t>(16384, 1);

    void SetUp() override
    {
        ZuTest::SetUp();
        zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_EQ(zu_driver_soundinit(), 0);
    }
    void TearDown() override
    {
        zu_driver_soundreset();
        ZuTest::TearDown();
    }
};

TEST_F(VoiceStream, RefusedWithoutTheControl)
{
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 22050, 1, 32768, 255, 0), -1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 255, 0), -1);
    zu_driver_soundresetdoublebuffer();
    // Turned on, a stream that was never opened still takes nothing.
    zu_cppdriver::soundacceptdoublebuffer_for_test(1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 255, 0), -1);
    // Bad openings.
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(nullptr, 22050, 1, 32768, 255, 0), -1);
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 0, 1, 32768, 255, 0), -1);
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 22050, 2, 32768, 255, 0), -1);
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 22050, 1, 6, 255, 0), -1);
    zu_driver_soundreset();
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 22050, 1, 32768, 255, 0), -1);  // sound off
}

TEST_F(VoiceStream, TwoHalvesPlayOnTheClock)
{
    zu_cppdriver::soundacceptdoublebuffer_for_test(1);
    // 32,768 bytes of 16-bit stereo at 8,192 Hz: a half is 4,096 frames, 500 ms.
    ASSERT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 8192, 1, 32768, 300, 7), 0);
    EXPECT_EQ(ptr_tcppdriverglobal.streamvolume, 255);
    EXPECT_EQ(ptr_tcppdriverglobal.streamlast, 7);
    // The open filled one half; the other takes a buffer at once, then both are full.
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 1);
    EXPECT_EQ(ptr_tcppdriverglobal.streamvolume, 100);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 0);
    host::clockAdvance(499);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 0);
    host::clockAdvance(1);
    EXPECT_EQ(zu_cppdriver::soundplayedhalves(), 1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 0);
    // Run dry: the next buffer starts the stream again, one half free after it.
    host::clockAdvance(5000);
    EXPECT_EQ(zu_cppdriver::soundplayedhalves(), 3);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), 0);
    // The reset closes the stream; the control stays until the back end's reset.
    zu_driver_soundresetdoublebuffer();
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(half.data(), 100, 0), -1);
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(half.data(), 8192, 0, 32768, 255, 0), 0);
    zu_driver_soundreset();  // the voices' reset closes it too
    EXPECT_EQ(ptr_tcppdriverglobal.streamopen, 0);
    ASSERT_EQ(zu_driver_soundinit(), 0);
    zu_test_resetall();
    EXPECT_EQ(ptr_tcppdriverglobal.streamaccept, 0);
}

}  // namespace voicestream
