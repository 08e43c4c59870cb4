// Host error loops: one frame of a modal error screen on demand, through the
// frame the driver's back end lends; the count of frames run and the reset.
#include <vector>

#include "host/host.h"
#include "host/host_errorloop.h"
#include "zu_testfixture.h"

namespace {

struct Frame {
    host::ErrorLoopKind kind;
    int32_t code;
};
std::vector<Frame> g_frames;

// A back end whose remote loop has no callback registered.
bool lend(host::ErrorLoopKind kind, int32_t code)
{
    if (kind == host::kErrorLoopRemote) return false;
    g_frames.push_back({kind, code});
    return true;
}

class HostErrorLoop : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        g_frames.clear();
    }
};

TEST_F(HostErrorLoop, RunsOneFrameOfTheLentLoop)
{
    // No back end: nothing runs.
    EXPECT_FALSE(host::errorLoopRunFrame(host::kErrorLoopDisc, 4));
    EXPECT_EQ(host::errorLoopFrames(), 0u);

    host::errorLoopSetHook(lend);
    EXPECT_TRUE(host::errorLoopRunFrame(host::kErrorLoopDisc, 2));
    EXPECT_TRUE(host::errorLoopRunFrame(host::kErrorLoopFlash, -64));
    // A kind without a callback is not a frame.
    EXPECT_FALSE(host::errorLoopRunFrame(host::kErrorLoopRemote, -1));
    EXPECT_EQ(host::errorLoopFrames(), 2u);
    ASSERT_EQ(g_frames.size(), 2u);
    EXPECT_EQ(g_frames[0].kind, host::kErrorLoopDisc);
    EXPECT_EQ(g_frames[0].code, 2);
    EXPECT_EQ(g_frames[1].kind, host::kErrorLoopFlash);
    EXPECT_EQ(g_frames[1].code, -64);

    // The reset drops the hook and the count.
    host::resetAll();
    EXPECT_EQ(host::errorLoopHook(), nullptr);
    EXPECT_EQ(host::errorLoopFrames(), 0u);
    EXPECT_FALSE(host::errorLoopRunFrame(host::kErrorLoopDisc, 2));
}

}  // namespace
