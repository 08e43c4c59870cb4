// Host remotes: sampling on the clock, button masks, pointer glides,
// signals, attachments, probes, motor, camera and MotionPlus.
#include <cmath>
#include <vector>

#include "host/host_clock.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "zu_testfixture.h"

namespace {

class HostRemote : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::remoteInit();
    }

    std::vector<host::RemoteSample> read(int32_t channel)
    {
        std::vector<host::RemoteSample> out(host::kRemoteQueue);
        out.resize(size_t(host::remoteRead(channel, out.data(), host::kRemoteQueue)));
        return out;
    }

    // x follows the clock: one g per millisecond from now on.
    static void clockOnX(int32_t channel)
    {
        host::remoteSetSignal(channel, false, 0,
                              host::RemoteSignal{host::RemoteSignal::Kind::kRamp, 0.0f, 1.0e7f, 1.0e7f});
    }
};

TEST_F(HostRemote, SamplesFollowTheClockNewestFirst)
{
    clockOnX(0);
    auto s = read(0);  // the first sample is taken when the service is first seen up
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].accX, 0.0f);

    host::clockAdvance(12);  // samples at 5 and 10 ms
    s = read(0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].accX, 10.0f);
    EXPECT_EQ(s[1].accX, 5.0f);
    EXPECT_TRUE(read(0).empty());  // nothing new at the same time

    host::clockAdvance(1000);  // 200 samples: the newest 16 stay
    s = read(0);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0].accX, 1010.0f);
    EXPECT_EQ(s[15].accX, 935.0f);

    // A stall of hours takes only the last sample times.
    host::clockAdvance(3600u * 1000u);
    s = read(0);
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0].accX, s[1].accX + 5.0f);

    // The rest of a remote: gravity along -y.
    EXPECT_EQ(s[0].accY, -1.0f);
    EXPECT_EQ(s[0].accZ, 0.0f);
}

TEST_F(HostRemote, OnlyConnectedReadyChannelsDeliver)
{
    struct Case {
        const char* what;
        void (*setup)();
        int32_t probe;
        uint32_t type;
        bool samples;
    } cases[] = {
        {"channel 0 at start", [] {}, host::kProbeReady, host::kDeviceCore, true},
        {"with a Nunchuk", [] { host::remoteSetAttachment(0, host::Attachment::kNunchuk); }, host::kProbeReady,
         host::kDeviceNunchuk, true},
        {"with another device", [] { host::remoteSetAttachment(0, host::Attachment::kOther); }, host::kProbeReady,
         host::kDeviceOther, true},
        {"transfer fault", [] { host::remoteSetProbe(0, host::kProbeTransfer); }, host::kProbeTransfer,
         host::kDeviceCore, false},
        {"disconnected", [] { host::remoteDisconnect(0); }, host::kProbeNoController, host::kDeviceNone, false},
        {"service down", [] { host::remoteReset(); }, host::kProbeReady, host::kDeviceCore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_resetall();
        host::remoteInit();
        c.setup();
        host::clockAdvance(20);
        EXPECT_EQ(!read(0).empty(), c.samples);
        uint32_t type = 99;
        EXPECT_EQ(host::remoteProbe(0, &type), c.probe);
        EXPECT_EQ(type, c.type);
    }
    // Channels 1 to 3 start without a remote; channels out of range have none.
    for (int32_t ch : {1, 3, -1, 4}) {
        uint32_t type = 0;
        EXPECT_EQ(host::remoteProbe(ch, &type), host::kProbeNoController);
        EXPECT_EQ(type, host::kDeviceNone);
        EXPECT_TRUE(read(ch).empty());
    }
    EXPECT_EQ(host::remoteProbeCount(), 5u);  // the last case's probe and these four
    host::remoteInit();
    host::remoteConnect(2, host::Attachment::kNone);
    host::clockAdvance(5);
    EXPECT_EQ(read(2).size(), 1u);
}

TEST_F(HostRemote, ButtonMasksPerSampleAndPerRead)
{
    read(0);
    host::remoteHold(0, host::kButtonA);
    host::clockAdvance(10);  // samples at 5 and 10 both hold A
    auto s = read(0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].hold, host::kButtonA);
    EXPECT_EQ(s[1].trigger, host::kButtonA);  // against the sample before it
    EXPECT_EQ(s[0].trigger, host::kButtonA);  // the newest: against the last read
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].hold, host::kButtonA);
    EXPECT_EQ(s[0].trigger, 0u);

    host::remoteRelease(0, host::kButtonA);
    host::remotePress(0, host::kButtonB);
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].hold, host::kButtonB);
    EXPECT_EQ(s[0].trigger, host::kButtonB);
    EXPECT_EQ(s[0].release, host::kButtonA);
    // A press lasts until the read that got it.
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].hold, 0u);
    EXPECT_EQ(s[0].release, host::kButtonB);
    // A press that no read has seen yet is still held.
    host::remotePress(0, host::kButtonHome);
    EXPECT_TRUE(read(0).empty());
    host::clockAdvance(5);
    EXPECT_EQ(read(0)[0].trigger, host::kButtonHome);
}

TEST_F(HostRemote, PointerGlidesInAStraightLine)
{
    read(0);
    host::remotePointer(0, 1.0f, -1.0f, 100);
    host::clockAdvance(50);
    auto s = read(0);
    EXPECT_FLOAT_EQ(s[0].posX, 0.5f);
    EXPECT_FLOAT_EQ(s[0].posY, -0.5f);
    EXPECT_FLOAT_EQ(s[0].moveX, 0.05f);
    host::clockAdvance(100);
    s = read(0);
    EXPECT_EQ(s[0].posX, 1.0f);
    EXPECT_EQ(s[0].posY, -1.0f);
    EXPECT_EQ(s[0].moveX, 0.0f);
    host::remotePointer(0, 0.25f, 0.0f, 0);  // at once
    host::clockAdvance(5);
    EXPECT_EQ(read(0)[0].posX, 0.25f);
}

TEST_F(HostRemote, SignalGenerators)
{
    using K = host::RemoteSignal::Kind;
    struct Case {
        host::RemoteSignal signal;
        double ms;
        float value;
    } cases[] = {
        {{K::kConstant, 0.75f, 0, 0}, 1234.0, 0.75f},
        {{K::kSine, 2.0f, 400.0f, 0.5f}, 0.0, 0.5f},
        {{K::kSine, 2.0f, 400.0f, 0.5f}, 100.0, 2.5f},   // a quarter period
        {{K::kSine, 2.0f, 400.0f, 0.5f}, 300.0, -1.5f},
        {{K::kSquare, 1.0f, 200.0f, 0.0f}, 99.0, 1.0f},  // first half up
        {{K::kSquare, 1.0f, 200.0f, 0.0f}, 100.0, -1.0f},
        {{K::kSquare, 1.0f, 200.0f, 0.0f}, 250.0, 1.0f},
        {{K::kRamp, -1.0f, 1.0f, 200.0f}, 50.0, -0.5f},
        {{K::kRamp, -1.0f, 1.0f, 200.0f}, 500.0, 1.0f},  // holds the end
        {{K::kRamp, -1.0f, 1.0f, 0.0f}, 0.0, 1.0f},      // no duration: at once
        {{K::kSine, 2.0f, 0.0f, 0.25f}, 10.0, 0.25f},    // no period: the offset
    };
    for (const Case& c : cases) EXPECT_NEAR(c.signal.at(c.ms), c.value, 1e-5) << c.ms;
}

TEST_F(HostRemote, NunchukTraceAndMotionPlusFields)
{
    host::remoteSetStick(0, 0.5f, -0.25f);
    host::remoteSetSignal(0, true, 2, host::RemoteSignal{host::RemoteSignal::Kind::kConstant, 0.3f, 0, 0});
    host::clockAdvance(5);
    auto s = read(0);
    EXPECT_EQ(s[0].stickX, 0.0f);  // no Nunchuk: nothing of it
    EXPECT_EQ(s[0].nunAccZ, 0.0f);
    host::remoteSetAttachment(0, host::Attachment::kNunchuk);
    auto trace = std::make_shared<host::RemoteTrace>();
    trace->ms = {0, 10, 10, 40};
    trace->values = {{{0, 0, 1}}, {{1, 0, 0}}, {{2, 0, 0}}, {{3, 0, 0}}};
    host::remoteSetTrace(0, false, trace);
    host::clockAdvance(15);
    s = read(0);
    EXPECT_EQ(s[0].devType, host::kDeviceNunchuk);
    EXPECT_EQ(s[0].stickX, 0.5f);
    EXPECT_EQ(s[0].stickY, -0.25f);
    EXPECT_FLOAT_EQ(s[0].nunAccZ, 0.3f);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].accX, 2.0f);  // the last row at or before 15 ms
    EXPECT_EQ(s[1].accX, 2.0f);  // at 10 ms
    EXPECT_EQ(s[2].accZ, 1.0f);  // at 5 ms
    EXPECT_FLOAT_EQ(s[2].accValue, 1.0f);
    host::clockAdvance(100);
    EXPECT_EQ(read(0)[0].accX, 3.0f);  // after the last row, the last

    // MotionPlus: the work area first, then a present MotionPlus reports its mode.
    host::remoteSetMotionPlus(0, true);
    host::remoteEnableMotionPlus(0, 4);
    EXPECT_EQ(host::remoteMotionPlusStatus(0), 0);
    int work = 0;
    host::remoteSetMotionPlusWork(&work);
    host::remoteEnableMotionPlus(0, 4);
    EXPECT_EQ(host::remoteMotionPlusStatus(0), 4);
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].mplsDir[1][1], 1.0f);
    EXPECT_EQ(s[0].mplsAccX, s[0].accX);
    EXPECT_EQ(host::remoteWorkCalibration(0), -1.0f);
    host::remoteStartCalibration(0);
    EXPECT_FLOAT_EQ(host::remoteWorkCalibration(0), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(host::remoteWorkCalibration(0), 1.0f / 3.0f);
    EXPECT_EQ(host::remoteWorkCalibration(0), 0.0f);
    host::remoteStopCalibration(0);
    EXPECT_EQ(host::remoteWorkCalibration(0), -1.0f);
}

TEST_F(HostRemote, VerticalAccelerationIsAFourthAxis)
{
    using K = host::RemoteSignal::Kind;
    host::clockAdvance(5);
    EXPECT_EQ(read(0)[0].accVertical, 1.0f);  // level at rest
    host::remoteSetSignal(0, false, host::kAxisVertical, host::RemoteSignal{K::kConstant, 0.5f, 0, 0});
    host::remoteSetSignal(0, true, host::kAxisVertical, host::RemoteSignal{K::kConstant, 9.0f, 0, 0});  // none
    host::clockAdvance(5);
    auto s = read(0);
    EXPECT_EQ(s[0].accVertical, 0.5f);
    EXPECT_EQ(s[0].accY, -1.0f);
    EXPECT_FLOAT_EQ(s[0].accValue, 1.0f);  // not part of the magnitude

    // A trace with the column replaces the vertical; leaving it holds where it was.
    auto trace = std::make_shared<host::RemoteTrace>();
    trace->ms = {0};
    trace->values = {{{0, -1, 0}}};
    trace->vertical = {0.25f};
    host::remoteSetTrace(0, false, trace);
    host::clockAdvance(5);
    EXPECT_EQ(read(0)[0].accVertical, 0.25f);
    host::remoteSetSignal(0, false, 0, host::RemoteSignal{K::kConstant, 0.1f, 0, 0});
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].accX, 0.1f);
    EXPECT_EQ(s[0].accVertical, 0.25f);

    // A trace without it keeps the vertical's signal, which may change under it.
    trace = std::make_shared<host::RemoteTrace>();
    trace->ms = {0};
    trace->values = {{{0, -0.5f, 0}}};
    host::remoteSetTrace(0, false, trace);
    host::remoteSetSignal(0, false, host::kAxisVertical, host::RemoteSignal{K::kConstant, 0.75f, 0, 0});
    host::clockAdvance(5);
    s = read(0);
    EXPECT_EQ(s[0].accY, -0.5f);  // still the trace
    EXPECT_EQ(s[0].accVertical, 0.75f);

    host::remoteStateReset();
    host::remoteInit();
    host::clockAdvance(5);
    EXPECT_EQ(read(0)[0].accVertical, 1.0f);
}

TEST_F(HostRemote, LibrarySettingsAreRecorded)
{
    float play = -1.0f, sensitivity = -1.0f;
    EXPECT_EQ(host::remoteAccPlayMode(2), 0);
    host::remotePosParam(2, &play, &sensitivity);
    EXPECT_EQ(play, 0.0f);
    EXPECT_EQ(sensitivity, 1.0f);
    host::remoteSetAccPlayMode(2, 1);
    host::remoteSetPosParam(2, 0.05f, 0.5f);
    host::remoteSetAccPlayMode(4, 1);  // no such channel
    EXPECT_EQ(host::remoteAccPlayMode(2), 1);
    host::remotePosParam(2, &play, &sensitivity);
    EXPECT_EQ(play, 0.05f);
    EXPECT_EQ(sensitivity, 0.5f);
    EXPECT_EQ(host::remoteSettingCalls(2), 2u);
    EXPECT_EQ(host::remoteSettingCalls(0), 0u);
    EXPECT_EQ(host::remoteAccPlayMode(-1), -1);
    EXPECT_EQ(host::remoteSettingCalls(4), 0u);
    host::remoteStateReset();
    EXPECT_EQ(host::remoteAccPlayMode(2), 0);
    EXPECT_EQ(host::remoteSettingCalls(2), 0u);
}

TEST_F(HostRemote, MotorAndCameraAreRecorded)
{
    host::remoteControlMotor(1, true);
    EXPECT_FALSE(host::remoteMotor(1));  // rumble not enabled
    host::remoteEnableMotor(true);
    EXPECT_TRUE(host::remoteMotor(1));
    host::clockAdvance(40);
    host::remoteControlMotor(1, false);
    host::remoteControlMotor(7, true);  // no such channel
    const auto& h = host::remoteMotorHistory(1);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(h[0].on);
    EXPECT_EQ(h[0].ms, 0u);
    EXPECT_FALSE(h[1].on);
    EXPECT_EQ(h[1].ms, 40u);
    EXPECT_TRUE(host::remoteMotorHistory(7).empty());

    EXPECT_TRUE(host::remotePointerEnabled(2));
    host::remoteEnablePointer(2, false);
    EXPECT_FALSE(host::remotePointerEnabled(2));
    EXPECT_EQ(host::remotePointerSwitches(2), 1u);
}

}  // namespace
