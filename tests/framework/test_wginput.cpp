// The framework's remote reader: the button states, the pointer, the
// acceleration means and the MotionPlus integration, remotes and ids out of
// range, the connection test and the remote library's settings.
#include <cmath>
#include <fstream>
#include <string>

#include "host/host_remote.h"
#include "wginput_rig.h"
#include "zu_joystick.h"

namespace {

class WGInputTest : public WGInputRig {
protected:
    static WGInput* input() { return zu_singleton<WGInput>::getinstance(); }
};

TEST_F(WGInputTest, ButtonTransitionsFromTheJoystickState)
{
    // The joystick's own state says whether the button is down: pressed (1)
    // and held (2) are down, up (0) and released (3) are not.
    struct Case {
        int from;
        int joystick;
        int to;
    } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {1, 3, 3}, {1, 2, 2},
        {2, 3, 3}, {2, 2, 2}, {3, 0, 0}, {3, 1, 1},
        {2, 0, 3}, {0, 3, 0},  // up in either form
    };
    WGInput* in = input();
    for (const Case& c : cases) {
        in->m_aInputStates[1].m_aButtonStates[0] = c.from;
        zu_joystick::setbutton(1, 0, c.joystick);
        in->UpdateButtons();
        EXPECT_EQ(in->GetButtonState(1, WGInput::WII_BUTTON_A), c.to) << c.from << " " << c.joystick;
        EXPECT_EQ(WGInput_NextButtonState(c.from, c.joystick == 1 || c.joystick == 2), c.to);
    }
}

TEST_F(WGInputTest, EachIdReadsItsJoystickInput)
{
    struct Case {
        int id;
        int button;      // joystick button, or -1
        int dx, dy;      // stick 0 deltas otherwise
    } cases[] = {
        {82, 0, 0, 0}, {83, 1, 0, 0}, {84, 5, 0, 0}, {85, 4, 0, 0}, {86, 6, 0, 0},
        {87, 2, 0, 0}, {88, 3, 0, 0}, {89, 7, 0, 0}, {90, 8, 0, 0},
        {91, -1, 0, -255}, {92, -1, 0, 255}, {93, -1, -255, 0}, {94, -1, 255, 0},
    };
    for (const Case& c : cases) {
        zu_joystick_reset();
        zu_singleton<WGInput>::deleteinstance();
        WGInput* in = input();
        if (c.button >= 0) zu_joystick::setbutton(2, c.button, 1);
        zu_joystick::setdeltax(2, 0, c.dx);
        zu_joystick::setdeltay(2, 0, c.dy);
        in->UpdateButtons();
        for (int id = 82; id <= 94; ++id)
            EXPECT_EQ(in->GetButtonState(2, id), id == c.id ? 1 : 0) << "input of " << c.id << ", id " << id;
        EXPECT_EQ(in->GetButtonState(c.id), 0) << c.id;  // remote 0 untouched
    }
    // A stick pushed less than all the way is no cross key; stick 2 is the Nunchuk's.
    zu_joystick_reset();
    zu_joystick::setdeltay(3, 0, -254);
    zu_joystick::setdeltax(3, 2, 100);
    zu_joystick::setdeltay(3, 2, -200);
    input()->UpdateButtons();
    EXPECT_EQ(input()->GetButtonState(3, WGInput::WII_BUTTON_UP), 0);
    EXPECT_EQ(input()->m_aInputStates[3].m_aNunchukStick[0], 100.0f);
    EXPECT_EQ(input()->m_aInputStates[3].m_aNunchukStick[1], -200.0f);
}

TEST_F(WGInputTest, HeldThreeFramesThenPressedRightAfterARelease)
{
    boot();
    timeline(frameAt(1) + " hold 0 a\n" + frameAt(4) + " release 0 a\n" + frameAt(6) + " press 0 a\n" +
             frameAt(8) + " press 0 a\n");
    const int expected[] = {1, 2, 2, 3, 0, 1, 3, 1, 3, 0};
    for (int i = 0; i < 10; ++i) {
        frame();
        input()->Update();
        EXPECT_EQ(input()->GetButtonState(WGInput::WII_BUTTON_A), expected[i]) << "frame " << i + 1;
    }
}

TEST_F(WGInputTest, PointerMapsOntoTheGuiSpace)
{
    boot();
    struct Case {
        float x, y;
        float px, py;
    } cases[] = {
        {0.0f, 0.0f, 128.0f, 128.0f},
        {-1.0f, -1.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 256.0f, 256.0f},
        {0.5f, -0.25f, 192.0f, 96.0f},
    };
    for (const Case& c : cases) {
        host::remotePointer(0, c.x, c.y, 0);
        frame();
        frame();  // the aim has stood still for a whole frame
        input()->Update();
        const float* p = input()->GetPointerState(0);
        EXPECT_FLOAT_EQ(p[0], c.px) << c.x;
        EXPECT_FLOAT_EQ(p[1], c.py) << c.y;
        EXPECT_FLOAT_EQ(p[2], 128.0f);  // no motion
        EXPECT_FLOAT_EQ(p[3], 128.0f);
    }
    // A glide: the newest sample's motion is the change since the sample before.
    host::remotePointer(0, 1.0f, 0.0f, 100);  // 0.025 a sample of 5 ms, from 0.5
    frame(20);
    input()->Update();
    EXPECT_NEAR(input()->GetPointerState(0)[2], (0.025f + 1.0f) * 128.0f, 1e-3);
}

TEST_F(WGInputTest, AccelerationMeansOfTheFramesSamples)
{
    boot();
    // Sines of one period per 20 ms frame: the four samples of a frame
    // (every 5 ms) cancel the sine whatever its phase, leaving the offsets.
    timeline(frameAt(0) + " accel 0 y sine 0.5 20 -1\n" + frameAt(0) + " accel 0 v sine 0.25 20 0.5\n");
    frame(20);  // the sample clock settles on its period
    for (int i = 0; i < 3; ++i) {
        frame(20);
        input()->Update();
        const float* acc = input()->GetAccState(0);
        // |acc| = 1 - 0.5 sin: mean 1.
        EXPECT_NEAR(acc[WGInput::ACC_MEANVALUE], 1.0f, 1e-5) << i;
        // -1 + 0.981 x 0.5.
        EXPECT_NEAR(acc[WGInput::ACC_MEANVERTICAL], -1.0f + 0.981f * 0.5f, 1e-5) << i;
        EXPECT_EQ(input()->IsMoving(0), 0);
    }
    // One sample a frame: the sample itself.
    using K = host::RemoteSignal::Kind;
    host::remoteSetSignal(0, false, 1, host::RemoteSignal{K::kConstant, -1.5f, 0, 0});
    host::remoteSetSignal(0, false, host::kAxisVertical, host::RemoteSignal{K::kConstant, 0.0f, 0, 0});
    frame(5);
    input()->Update();
    EXPECT_FLOAT_EQ(input()->GetAccState(0)[WGInput::ACC_MEANVALUE], 1.5f);
    EXPECT_FLOAT_EQ(input()->GetAccState(0)[WGInput::ACC_MEANVERTICAL], -1.5f);
    EXPECT_EQ(input()->IsMoving(0), 1);
    // No samples this frame (no remote on channel 1, or none since the last
    // read): the means keep their values.
    input()->m_aInputStates[1].m_aAccState[WGInput::ACC_MEANVALUE] = 0.75f;
    input()->UpdateAcceleration();
    EXPECT_EQ(input()->GetAccState(1)[WGInput::ACC_MEANVALUE], 0.75f);
    EXPECT_FLOAT_EQ(input()->GetAccState(0)[WGInput::ACC_MEANVALUE], 1.5f);
    // Without the MotionPlus flag, elements 0 to 9 never move.
    for (int e = 0; e < WGInput::ACC_MEANVALUE; ++e) EXPECT_EQ(input()->GetAccState(0)[e], 0.0f) << e;
}

TEST_F(WGInputTest, AccelerationMeansOfARecordedSineTrace)
{
    boot();
    // A recorded trace with the vertical acceleration as its fifth column:
    // y = -1.2 + 0.6 sin, v = 0.8 + 0.1 sin, one period each 20 ms, a row a
    // millisecond. Each frame's four samples cancel the sines.
    std::string csv = "ms,x,y,z,v\n";
    for (int ms = 0; ms <= 400; ++ms) {
        const double a = 2.0 * 3.14159265358979323846 * ms / 20.0;
        csv += std::to_string(ms) + ",0," + std::to_string(-1.2 + 0.6 * std::sin(a)) + ",0," +
               std::to_string(0.8 + 0.1 * std::sin(a)) + "\n";
    }
    std::ofstream(zu_test_tmpdir() / "sine.csv", std::ios::binary) << csv;
    timeline(frameAt(0) + " accel 0 trace sine.csv\n");
    frame(20);
    for (int i = 0; i < 5; ++i) {
        frame(20);
        input()->Update();
        const float* acc = input()->GetAccState(0);
        EXPECT_NEAR(acc[WGInput::ACC_MEANVALUE], 1.2f, 1e-5) << i;  // |y| = 1.2 - 0.6 sin
        EXPECT_NEAR(acc[WGInput::ACC_MEANVERTICAL], -1.2f + 0.981f * 0.8f, 1e-5) << i;
        EXPECT_EQ(input()->IsMoving(0), 1);
    }
}

TEST_F(WGInputTest, IsMovingAboveOnePointZeroFive)
{
    struct Case {
        float mean;
        int moving;
    } cases[] = {{1.05f, 0}, {std::nextafter(1.05f, 2.0f), 1}, {1.0f, 0}, {2.0f, 1}, {-3.0f, 0}};
    for (const Case& c : cases) {
        input()->m_aInputStates[2].m_aAccState[WGInput::ACC_MEANVALUE] = c.mean;
        EXPECT_EQ(input()->IsMoving(2), c.moving) << c.mean;
    }
}

TEST_F(WGInputTest, RemotesAndIdsOutOfRangeReadIdle)
{
    WGInput* in = input();
    for (auto& st : in->m_aInputStates)
        for (int& b : st.m_aButtonStates) b = WGInput::BUTTON_HELD;
    in->m_aInputStates[0].m_aAccState[WGInput::ACC_MEANVALUE] = 5.0f;
    struct Case {
        int remote, id;
    } cases[] = {{-1, 82}, {4, 82}, {INT32_MIN, 82}, {INT32_MAX, 90}, {0, 81}, {0, 95}, {0, 0}, {0, -82}};
    for (const Case& c : cases) EXPECT_EQ(in->GetButtonState(c.remote, c.id), 0) << c.remote << " " << c.id;
    EXPECT_EQ(in->GetButtonState(95), 0);
    EXPECT_EQ(in->GetButtonState(94), WGInput::BUTTON_HELD);
    for (int remote : {-1, 4, 1000}) {
        const float* p = in->GetPointerState(remote);
        const float* a = in->GetAccState(remote);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(a, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], 0.0f);
        for (int i = 0; i < WGInput::ACC_COUNT; ++i) EXPECT_EQ(a[i], 0.0f);
        EXPECT_EQ(in->IsMoving(remote), 0);
        EXPECT_EQ(in->IsWiimoteConnected(remote), 0);
    }
}

TEST_F(WGInputTest, ConnectionFollowsTheNewestSamplesError)
{
    boot();
    frame();
    EXPECT_EQ(input()->IsWiimoteConnected(0), 1);
    // Channel 1 has no remote: the driver's check lets the fault stand once
    // it has lasted, and the sample then carries it.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(input()->IsWiimoteConnected(1), 0);
    EXPECT_EQ(input()->IsWiimoteConnected(0), 1);
    host::remoteSetProbe(0, host::kProbeTransfer);
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_EQ(input()->IsWiimoteConnected(0), 0);
    host::remoteSetProbe(0, host::kProbeBusy);  // -2: not a lost remote
    frame();
    EXPECT_EQ(input()->IsWiimoteConnected(0), 1);
}

TEST_F(WGInputTest, MotionPlusIntegration)
{
    boot();
    host::remoteSetMotionPlus(0, true);
    zu_driver::extsetint(76, 1);  // MotionPlus on for channel 0
    WGInput* in = input();
    in->m_aInputStates[0].m_iMotionPlus = 1;
    // At rest the ring's vectors are (0, -1 + 0.981, 0): too small, so the
    // filtered acceleration is 0 and the remote counts as still.
    for (int i = 0; i < 10; ++i) {
        frame(20);
        in->Update();
    }
    EXPECT_EQ(in->m_iRingCount, WGInput::kRingSize);
    const float* acc = in->GetAccState(0);
    for (int e = 0; e < 9; ++e) EXPECT_EQ(acc[e], 0.0f) << e;
    EXPECT_GT(acc[WGInput::ACC_STILLTIME], 0.1f);
    // Pushed along x: every ring vector is (0, -0.019, -1); the weights of
    // twenty of them add up to 1.05.
    host::remoteSetSignal(0, false, 0, host::RemoteSignal{host::RemoteSignal::Kind::kConstant, 1.0f, 0, 0});
    for (int i = 0; i < 5; ++i) {
        frame(20);
        in->Update();
    }
    EXPECT_NEAR(acc[0], 0.0f, 1e-5);
    EXPECT_NEAR(acc[1], -0.019f * 1.05f, 1e-4);
    EXPECT_NEAR(acc[2], -1.05f, 1e-4);
    EXPECT_EQ(acc[WGInput::ACC_STILLTIME], 0.0f);
    EXPECT_LT(acc[5], 0.0f);  // the velocity grows along the acceleration
    float disp = std::sqrt(acc[6] * acc[6] + acc[7] * acc[7] + acc[8] * acc[8]);
    EXPECT_GT(disp, 0.0f);
    for (int i = 0; i < 100; ++i) {
        frame(20);
        in->Update();
    }
    disp = std::sqrt(acc[6] * acc[6] + acc[7] * acc[7] + acc[8] * acc[8]);
    EXPECT_NEAR(disp, 1.0f, 1e-5);  // kept within length 1
    // A frame too violent is scaled down to length 1.
    host::remoteSetSignal(0, false, 0, host::RemoteSignal{host::RemoteSignal::Kind::kConstant, 10.0f, 0, 0});
    for (int i = 0; i < 5; ++i) {
        frame(20);
        in->Update();
    }
    EXPECT_NEAR(std::sqrt(acc[0] * acc[0] + acc[1] * acc[1] + acc[2] * acc[2]), 1.0f, 1e-5);
    // Channel 1's record is untouched by channel 0's integration.
    for (int e = 0; e < 10; ++e) EXPECT_EQ(in->GetAccState(1)[e], 0.0f);
}

TEST_F(WGInputTest, MakesTheRemoteLibrarysSettings)
{
    input();
    for (int ch = 0; ch < 4; ++ch) {
        float play = 0.0f, sensitivity = 0.0f;
        host::remotePosParam(ch, &play, &sensitivity);
        EXPECT_EQ(host::remoteAccPlayMode(ch), 1) << ch;
        EXPECT_EQ(play, 0.05f) << ch;
        EXPECT_EQ(sensitivity, 1.0f) << ch;
    }
}

}  // namespace
