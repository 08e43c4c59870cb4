// The back end's remote step: buttons, D-pad, acceleration and Nunchuk
// sticks, the pointer with its smoothing, the channels read, the connection
// check with its debounce and the modal error pause.
#include <cstring>
#include <string>
#include <vector>

#include "host/host_home.h"
#include "host/host_remote.h"
#include "zu_inputrig.h"
#include "zu_keyboard.h"
#include "zu_sound.h"
#include "zu_testfiles.h"

namespace {

// Frames of the long-running tests: the debounce and the pauses run over
// seconds of the clock.
constexpr uint32_t kFrameMs = 40;

struct Reported {
    int32_t code;
    uint32_t ms;
    int32_t state3, state5;  // the voices while the screen shows
};
std::vector<Reported> g_reported;
int g_cleared = 0;
int g_hooks = 0;
bool g_clearSimulated = false;

// The framework's error screen: one frame per call.
void errorScreen(int32_t code)
{
    g_reported.push_back({code, host::clockMs(), zu_sound_getstate(3), zu_sound_getstate(5)});
    if (g_clearSimulated) zu_driver_extsetint(78, 0);
    host::clockAdvance(kFrameMs);
    zu_driver_screenflush3d();
}

void cleared() { ++g_cleared; }
void inputHook() { ++g_hooks; }

class RemoteStep : public InputRig {
protected:
    void SetUp() override
    {
        InputRig::SetUp();
        g_reported.clear();
        g_cleared = 0;
        g_hooks = 0;
        g_clearSimulated = false;
    }

    // The framework's error screen registered, faults of the first n channels shown.
    static void errorScreens(int32_t reported)
    {
        zu_driver_extsetvoid(52, reinterpret_cast<void*>(&errorScreen));
        zu_driver_extsetvoid(45, reinterpret_cast<void*>(&cleared));
        zu_driver_extsetint(48, reported);
    }

    static void accel(float x, float y, float z, bool nunchuk = false)
    {
        const float v[3] = {x, y, z};
        for (int32_t k = 0; k < 3; ++k)
            host::remoteSetSignal(0, nunchuk, k, host::RemoteSignal{host::RemoteSignal::Kind::kConstant, v[k], 0, 0});
    }
};

TEST_F(RemoteStep, ButtonsRunThroughTheirStatesFrameByFrame)
{
    boot();
    timeline(frameAt(1) + " hold 0 a\n" + frameAt(4) + " release 0 a\n" + frameAt(6) + " press 0 b\n" +
             frameAt(8) + " press 0 b\n" + frameAt(11) + " hold 0 up down left 1 2 plus minus c z\n");
    // Joystick states of A (button 0) and B (button 1) after each frame.
    const int32_t a[] = {1, 2, 2, 3, 0, 0, 0, 0, 0, 0};
    const int32_t b[] = {0, 0, 0, 0, 0, 1, 3, 2, 3, 0};  // pressed again right after its release: 3 -> 2
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(zu_joystick_getbutton(0, 0), a[i]) << "frame " << i + 1;
        EXPECT_EQ(zu_joystick_getbutton(0, 1), b[i]) << "frame " << i + 1;
    }
    frame();
    for (int32_t button = 2; button <= 8; ++button)
        EXPECT_EQ(zu_joystick_getbutton(0, button), button == 6 ? 0 : 1) << button;  // all but HOME
    // The D-pad is stick 0: up wins over down; left.
    EXPECT_EQ(zu_joystick_getdeltay(0, 0), -255);
    EXPECT_EQ(zu_joystick_getdeltax(0, 0), -255);
    EXPECT_EQ(zu_joystick_getbutton(0, 64), 255);  // up
    EXPECT_EQ(zu_joystick_getbutton(0, 66), 255);  // left
    EXPECT_EQ(zu_joystick_getbutton(0, 65), 0);
    // The joystick devices of the channels without a remote stay untouched.
    EXPECT_EQ(zu_joystick_getbutton(1, 0), 0);
}

// The timeline's keyboard and wheel reach the engine: typed keys through the
// driver's key read, held keys into the key table when they change (a value
// the engine wrote stays until then), the wheel as the pointer's z movement
// for one step.
TEST_F(RemoteStep, TimelineKeysAndWheelReachTheKeyboardAndThePointer)
{
    boot();
    timeline(frameAt(1) + " key esc q\n" + frameAt(1) + " keydown 27 +\n" + frameAt(2) + " wheel 0 100\n" +
             frameAt(3) + " keyup 27\n" + frameAt(3) + " wheel 0 20\n");
    frame();
    EXPECT_EQ(zu_keyboard_inkey(), 27);
    EXPECT_EQ(zu_keyboard_getlastkey(), 27);
    EXPECT_EQ(zu_keyboard_inkey(), 'q');
    EXPECT_EQ(zu_keyboard_inkey(), 0);
    EXPECT_EQ(zu_keyboard_getkey(27), 1);
    EXPECT_EQ(zu_keyboard_getkey('+'), 1);
    EXPECT_EQ(zu_mouse_getdeltaz(0), 0);
    zu_keyboard_setkey(5, 1);  // the engine's own value
    frame();
    EXPECT_EQ(zu_mouse_getdeltaz(0), 100);
    EXPECT_EQ(zu_joystick_getdeltaz(0, 0), 100);
    EXPECT_EQ(zu_keyboard_getkey(5), 1);  // no change of the held set: untouched
    frame();
    EXPECT_EQ(zu_mouse_getdeltaz(0), 0);  // 20: within the dead zone
    EXPECT_EQ(zu_keyboard_getkey(27), 0);
    EXPECT_EQ(zu_keyboard_getkey('+'), 1);
    EXPECT_EQ(zu_keyboard_getkey(5), 0);  // the held set copied whole
    frame();
    EXPECT_EQ(zu_mouse_getdeltaz(0), 0);
    // Without a frame: the loops' input step reads them the same way.
    timeline("f0 key x\nf0 wheel 0 -300\n");
    zu_driver_readinput();
    EXPECT_EQ(zu_keyboard_inkey(), 'x');
    EXPECT_EQ(zu_mouse_getdeltaz(0), -255);
}

TEST_F(RemoteStep, PointerFollowsTheAimSmoothedAndClipped)
{
    boot(host::TvFormat::kNtsc);  // 640 x 480
    ASSERT_EQ(zu_screen_getsizey(), 480);
    frame();  // aim (0, 0): the centre, a jump taken whole
    EXPECT_EQ(zu_mouse_getposx(0), 320);
    EXPECT_EQ(zu_mouse_getposy(0), 240);
    EXPECT_EQ(zu_mouse_getdeltax(0), 320);

    struct Case {
        int32_t from;  // x before the frame
        float aim;     // x aim of the remote
        int32_t x;     // x after
    } cases[] = {
        {100, -0.59375f, 107},  // to 130: (130 x 64 + 100 x 192) >> 8, a quarter new
        {96, -0.5f, 160},       // to 160: a move of 64 is taken whole
        {160, -0.5f, 160},
        {200, -0.3125f, 205},   // to 220
        {250, -0.3125f, 242},
        {300, -0.3125f, 220},   // a move of -80: whole
        {0, 1.0f, 639},         // 640 before the clip box
    };
    for (const Case& c : cases) {
        zu_mouse_setposx(0, c.from);
        host::remotePointer(0, c.aim, 0.0f, 0);
        frame();
        EXPECT_EQ(zu_mouse_getposx(0), c.x) << c.from << " " << c.aim;
        EXPECT_EQ(zu_mouse_getdeltax(0), (c.x == 639 ? 640 : c.x) - c.from) << c.from << " " << c.aim;
    }
    host::remotePointer(0, 1.0f, 1.0f, 0);
    frame();
    EXPECT_EQ(zu_mouse_getposy(0), 479);

    zu_mouse_setclipping(100, 500, 10, 20, 0, 0);
    host::remotePointer(0, 0.0f, 0.0f, 0);
    frame();
    EXPECT_EQ(zu_mouse_getposx(0), 320);
    EXPECT_EQ(zu_mouse_getposy(0), 20);
}

TEST_F(RemoteStep, AccelerationSticksCarryTheChangeWithDeadZoneAndClamp)
{
    boot();
    frame();
    // The first frame carries the whole acceleration once, gravity included.
    EXPECT_EQ(zu_joystick_getdeltax(0, 1), -127);
    frame();
    EXPECT_EQ(zu_joystick_getdeltax(0, 1), 0);
    struct Case {
        float x, y, z;           // acceleration this frame
        int32_t sx, sy, sz;      // stick 1 x (from y), y (from x), z
    } cases[] = {
        {0.2f, -1.0f, 0.0f, 0, 0, 0},      // a change of 0.2 gives 25: inside the dead zone
        {0.5f, -1.0f, 0.0f, 0, 38, 0},     // 0.3 gives 38
        {1.0f, -1.0f, 0.0f, 0, 63, 0},     // 0.5 gives 63
        {1.0f, -1.0f, 0.0f, 0, 0, 0},
        {-3.0f, 1.5f, 2.0f, 255, -255, 255},  // clamped
        {-3.0f, 1.25f, 2.0f, 0, 0, 0},  // -0.25 gives -31: dead zone
    };
    for (const Case& c : cases) {
        accel(c.x, c.y, c.z);
        frame();
        EXPECT_EQ(zu_joystick_getdeltax(0, 1), c.sx) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(zu_joystick_getdeltay(0, 1), c.sy) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(zu_joystick_getdeltaz(0, 1), c.sz) << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(RemoteStep, NunchukSticks)
{
    boot();
    host::remoteSetStick(0, 0.5f, -0.5f);
    accel(0.4f, 0.0f, 0.0f, true);
    frame();
    EXPECT_EQ(zu_joystick_getdeltax(0, 2), 0);  // no Nunchuk: nothing of it
    host::remoteSetAttachment(0, host::Attachment::kNunchuk);
    frame();
    EXPECT_EQ(zu_joystick_getdeltax(0, 2), 127);  // 255 x 0.5
    EXPECT_EQ(zu_joystick_getdeltay(0, 2), 127);  // 255 x -(-0.5)
    EXPECT_EQ(zu_joystick_getdeltay(0, 3), 51);   // 127.5 x 0.4: x crossed onto y
    frame();
    EXPECT_EQ(zu_joystick_getdeltay(0, 3), 0);
    host::remoteSetStick(0, 1.0f, 1.0f);
    frame();
    EXPECT_EQ(zu_joystick_getdeltax(0, 2), 255);
    EXPECT_EQ(zu_joystick_getdeltay(0, 2), -255);
    EXPECT_EQ(zu_joystick_getbutton(0, 64 + 12 + 0), 255);  // stick 2 pushed up
    // Taken off: sticks 2 and 3 go to 0 and its previous acceleration too.
    host::remoteSetAttachment(0, host::Attachment::kNone);
    frame();
    EXPECT_EQ(zu_joystick_getdeltax(0, 2), 0);
    EXPECT_EQ(driver().previousacc[0][1][0], 0.0f);
    host::remoteSetAttachment(0, host::Attachment::kNunchuk);
    frame();
    EXPECT_EQ(zu_joystick_getdeltay(0, 3), 51);
}

TEST_F(RemoteStep, WhichChannelsAreRead)
{
    boot();
    host::remoteConnect(2, host::Attachment::kNone);
    host::remoteHold(2, host::kButtonA);
    frames(2);
    EXPECT_EQ(zu_joystick_getbutton(2, 0), 2);
    zu_sys_extsetvarint(0, 2);
    EXPECT_GT(zu_driver_extgetint(40), 0);

    // Only the active remotes: channels 2 and 3 are zeroed and keep their joystick state.
    zu_driver_extsetint(49, 1);
    zu_driver_extsetint(47, 2);
    EXPECT_FALSE(host::remoteConnected(2));
    EXPECT_TRUE(host::remoteConnected(1) == false && host::remoteConnected(0));
    host::remoteConnect(2, host::Attachment::kNone);
    host::remoteRelease(2, host::kButtonA);
    frames(2);
    EXPECT_EQ(zu_joystick_getbutton(2, 0), 2);
    const auto* samples = static_cast<const uint8_t*>(zu_driver_extgetvoid(40));
    ASSERT_NE(samples, nullptr);
    for (size_t i = 0; i < sizeof(host::RemoteSample) * ZU_REMOTE_SAMPLES; ++i) ASSERT_EQ(samples[i], 0) << i;

    // A channel out of range is never read.
    EXPECT_EQ(zu_driver_checkpaderror(4, driver().samples[0]), 0);
    EXPECT_EQ(zu_driver_checkpaderror(-1, driver().samples[0]), 0);

    // No remote at all: nothing is probed.
    zu_driver_extsetint(47, -1);
    const uint64_t probes = host::remoteProbeCount();
    frames(3);
    EXPECT_EQ(host::remoteProbeCount(), probes);
    EXPECT_FALSE(host::remoteConnected(0));

    // An input hook replaces the whole step.
    zu_driver_extsetint(47, 4);
    zu_driver_extsetvoid(51, reinterpret_cast<void*>(&inputHook));
    frames(3);
    EXPECT_EQ(g_hooks, 3);
    EXPECT_EQ(host::remoteProbeCount(), probes);
}

TEST_F(RemoteStep, ALostRemoteIsShownAfterTwoSecondsAndPausesUntilItIsBack)
{
    boot();
    errorScreens(1);
    // Voice 3 playing, 5 paused: looping samples on the driver's voices.
    zu_sound_init();
    const std::vector<uint8_t> image = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
    zu_tsound* sine = zu_sound_create("sine", 32000, 0, int32_t(image.size() + 1) / 2);
    ASSERT_NE(sine, nullptr);
    std::memcpy(zu_sound_getbuffer(sine), image.data(), image.size());
    for (int32_t v = 0; v < 6; ++v) ASSERT_EQ(zu_sound_playvoice2d(sine, 200, 256, 0, ZU_SOUND_LOOP), v);
    for (int32_t v : {0, 1, 2, 4}) zu_sound_stop(v);
    zu_sound_pause(5);
    host::remoteControlMotor(0, true);
    // Lost for 1.9 s: nothing.
    timeline("t1000 disconnect 0\nt2900 connect 0\n"
             "t4000 disconnect 0\nt7000 connect 0\n");
    while (host::clockMs() < 3500) frame(kFrameMs);
    EXPECT_TRUE(g_reported.empty());

    // Lost for longer: the callback gets -1 once per failing check, each
    // drawing one frame, until the remote is back.
    while (host::clockMs() < 8000) frame(kFrameMs);
    // The frame that saw the loss counts whole, so it shows within a frame of 2 s.
    ASSERT_FALSE(g_reported.empty());
    EXPECT_GE(g_reported.front().ms, 6000u - kFrameMs);
    EXPECT_LE(g_reported.front().ms, 6000u + kFrameMs);
    for (const Reported& r : g_reported) EXPECT_EQ(r.code, -1);
    EXPECT_GE(g_reported.back().ms, 7000u - 2 * kFrameMs);
    EXPECT_LE(g_reported.back().ms, 7000u + kFrameMs);
    EXPECT_EQ(g_reported.size(), (g_reported.back().ms - g_reported.front().ms) / kFrameMs + 1);
    EXPECT_EQ(g_cleared, 1);
    // The check that finds the fault draws the first screen; the pause that
    // follows holds every voice, and only the one that played resumes.
    EXPECT_EQ(g_reported.front().state3, ZU_SOUND_PLAYING);
    for (size_t i = 1; i < g_reported.size(); ++i) {
        EXPECT_EQ(g_reported[i].state3, ZU_SOUND_PAUSED) << i;
        EXPECT_EQ(g_reported[i].state5, ZU_SOUND_PAUSED) << i;
    }
    EXPECT_EQ(zu_sound_getstate(3), ZU_SOUND_PLAYING);
    EXPECT_EQ(zu_sound_getstate(5), ZU_SOUND_PAUSED);
    EXPECT_EQ(zu_sound_getvolume(3), 200);
    zu_sound_free(sine);
    EXPECT_FALSE(host::remoteMotor(0));  // rumble stopped
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_FALSE(host::remoteMotorHistory(ch).empty()) << ch;
}

TEST_F(RemoteStep, FaultsOfChannelsNotReportedAreNeverShown)
{
    boot();
    errorScreens(1);
    host::remoteConnect(1, host::Attachment::kNone);
    timeline("t100 disconnect 1\n");
    while (host::clockMs() < 3000) frame(kFrameMs);
    EXPECT_TRUE(g_reported.empty());
    EXPECT_EQ(driver().faultms[1], 2000);  // recorded and held
}

TEST_F(RemoteStep, HomePressedDuringAnotherRemotesErrorPauseOpensTheMenu)
{
    boot();
    errorScreens(2);  // channel 1 has no remote: shown after 2 s
    timeline("t2500 press 0 home\nt2600 home game\nt4000 connect 1\n");
    while (host::clockMs() < 4500) frame(kFrameMs);
    ASSERT_FALSE(g_reported.empty());
    EXPECT_EQ(host::homeOpenCount(), 1u);  // opened by the nested step inside the error screen's frame
    EXPECT_EQ(g_cleared, 1);
    EXPECT_EQ(driver().homemenustate, 0);
}

TEST_F(RemoteStep, SimulatedErrorsAndTheMissingNunchuk)
{
    struct Case {
        int32_t simulated;
        int32_t nunchuks;   // channels that must have one
        int32_t code;       // what the callback gets
        bool debounced;     // after 2 s, or at once
    } cases[] = {
        {5, 0, -1, true}, {6, 0, -3, true}, {7, 0, -4, false}, {8, 0, -7, false}, {9, 1, -16, true}, {0, 1, -16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simulated);
        zu_test_resetall();
        g_reported.clear();
        boot();
        errorScreens(1);
        if (c.simulated == 9) host::remoteSetAttachment(0, host::Attachment::kNunchuk);
        zu_driver_extsetint(50, c.nunchuks);
        zu_driver_extsetint(78, c.simulated);
        g_clearSimulated = true;
        if (c.simulated == 0) timeline("t3000 attach 0 nunchuk\n");
        const uint32_t start = host::clockMs();
        while (g_reported.empty() && host::clockMs() < start + 5000) frame(kFrameMs);
        ASSERT_FALSE(g_reported.empty());
        EXPECT_EQ(g_reported.front().code, c.code);
        const uint32_t after = g_reported.front().ms - start;
        if (c.debounced) {
            EXPECT_GE(after, 2000u);
            EXPECT_LT(after, 2000u + 2 * kFrameMs);
        } else {
            EXPECT_LE(after, kFrameMs);
        }
        while (g_cleared == 0 && host::clockMs() < start + 4000) frame(kFrameMs);
        EXPECT_EQ(g_cleared, 1);
        g_cleared = 0;
    }
}

TEST_F(RemoteStep, PauseWithoutAnErrorScreenEndsWithTheRemoteOrTheWatchdog)
{
    setWatchdog(200);
    boot();
    zu_driver_extsetint(48, 1);
    zu_driver_extsetvoid(45, reinterpret_cast<void*>(&cleared));
    host::remoteDisconnect(0);
    while (driver().faultms[0] + int32_t(kFrameMs) < 2000) frame(kFrameMs);
    // No screen draws a frame: the remote comes back after probes.
    timeline("p" + std::to_string(host::remoteProbeCount() + 40) + " connect 0\n");
    frame(kFrameMs);
    EXPECT_EQ(g_cleared, 1);
    EXPECT_TRUE(host::remoteConnected(0));

    host::remoteDisconnect(0);
    while (driver().faultms[0] + int32_t(kFrameMs) < 2000) frame(kFrameMs);
    EXPECT_EQ(haltCode([] { frame(kFrameMs); }), host::kHaltWatchdog);
}

}  // namespace
