// The start-up reminder screen: black frames, fade-in, the pictures taking
// turns, the fade-out, a button press jumping to it, the pictures' names and
// the headless watchdog; its frames pinned by hash.
#include <string>
#include <vector>

#include "WGLaunchScreen.h"
#include "WGTimer.h"
#include "host/host_os.h"
#include "host/host_timeline.h"
#include "wgmedia_rig.h"
#include "zu_bitmap.h"
#include "zu_sys.h"

namespace wglaunchscreentest {
namespace {

class WGLaunchScreenTest : public wgmediarig::MediaTest {
protected:
    void TearDown() override
    {
        delete l;
        l = nullptr;
        wgmediarig::MediaTest::TearDown();
    }

    void make(int32_t twoPictures, const char* resolution = "640x480")
    {
        l = new WGLaunchScreen();
        l->LoadBackgrounds(resolution, twoPictures);
        EXPECT_EQ(l->CreateAndStartTimer(), 1);
        host::sinkKeepHashes(true);
    }

    // Frames until the launch timer's elapsed time reaches the time given.
    int32_t runTo(float seconds)
    {
        int32_t frames = 0;
        while (l->GetLaunchTimer()->GetElapsedTime() < seconds && !l->IsFinished()) {
            l->Update();
            ++frames;
        }
        return frames;
    }

    WGLaunchScreen* l = nullptr;
};

TEST_F(WGLaunchScreenTest, PicturesByTheConsoleLanguage)
{
    const struct {
        int32_t language;
        const char* code;
    } cases[] = {{0, "jp"}, {1, "en"}, {2, "ge"}, {3, "fr"},  {4, "sp"}, {5, "it"},
                 {6, "du"}, {7, "cn"}, {8, "tw"}, {9, "kr"}, {10, "en"}, {-1, "en"}};
    for (const auto& c : cases) EXPECT_STREQ(WGLaunchScreen::GetLanguageCode(c.language), c.code) << c.language;
    make(1);
    ASSERT_NE(l->GetPictureA(), nullptr);
    ASSERT_NE(l->GetPictureB(), nullptr);
    EXPECT_EQ(l->GetPictureA()->getsizex(), zu_screen::getsizex());
    EXPECT_EQ(l->GetPictureA()->getsizey(), zu_screen::getsizey());
}

// One picture (the application's case): three black frames, the fade-in,
// picture A set again by every turn, the fade-out and the end after 21 s.
TEST_F(WGLaunchScreenTest, OnePictureFromBlackToTheEnd)
{
    make(0);
    EXPECT_EQ(l->GetPictureB(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l->Update(), 0);
    EXPECT_EQ(l->GetLaunchTimer()->GetElapsedTime(), 0.0f);
    const uint64_t black = host::sinkLastHash();
    runTo(0.25f);
    const uint64_t half = host::sinkLastHash();
    EXPECT_NE(half, black);
    EXPECT_EQ(l->GetShownPicture(), l->GetPictureA());
    runTo(1.0f);
    const uint64_t full = host::sinkLastHash();
    EXPECT_TRUE(l->GetChangeScreenTimer()->IsRunning());
    // The turns keep picture A.
    for (float t : {5.6f, 10.7f, 15.8f}) {
        runTo(t);
        EXPECT_EQ(l->GetShownPicture(), l->GetPictureA()) << t;
        EXPECT_EQ(l->IsShowingA(), 1) << t;
        EXPECT_EQ(host::sinkLastHash(), full) << t;
    }
    runTo(20.75f);
    EXPECT_FALSE(l->GetChangeScreenTimer()->IsRunning());
    const uint64_t fading = host::sinkLastHash();
    int32_t frames = 0;
    while (!l->Update()) ASSERT_LT(++frames, 100);
    EXPECT_EQ(l->IsFinished(), 1);
    EXPECT_EQ(host::sinkLastHash(), black);

    // The frames of the screen, pinned.
    const uint64_t golden[] = {0xe8eeed63058b8325ull, 0x2d918fb8f700ef1dull, 0x5a0f5d75843dc911ull, 0x0c02d812525074d1ull};
    const uint64_t got[] = {black, half, full, fading};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], golden[i]) << i << ": 0x" << std::hex << got[i];
}

// A press at 10 s jumps to the fade-out, which starts from full brightness
// and ends the screen half a second later.
TEST_F(WGLaunchScreenTest, ButtonPressJumpsToTheFadeOut)
{
    make(0);
    runTo(10.0f);
    const uint64_t full = host::sinkLastHash();
    ASSERT_TRUE(l->GetChangeScreenTimer()->IsRunning());
    l->ButtonPressed();
    EXPECT_FLOAT_EQ(l->GetLaunchTimer()->GetRemainingTime(), 0.5f);
    EXPECT_FLOAT_EQ(l->GetLaunchTimer()->GetElapsedTime(), 20.5f);
    EXPECT_FALSE(l->GetChangeScreenTimer()->IsRunning());
    // The first fade-out frame: 0.484 s left, brightness 246 of 255.
    EXPECT_EQ(l->Update(), 0);
    EXPECT_NE(host::sinkLastHash(), full);
    int32_t frames = 1;
    while (!l->Update()) ASSERT_LT(++frames, 100);
    // 32 frames in all: 0.5 s at 16 ms a frame.
    EXPECT_EQ(frames + 1, 32);
}

// Two pictures take turns every 5.01 s while the screen shows.
TEST_F(WGLaunchScreenTest, TwoPicturesTakeTurns)
{
    make(1);
    runTo(1.0f);
    EXPECT_EQ(l->GetShownPicture(), l->GetPictureA());
    const uint64_t a = host::sinkLastHash();
    runTo(0.5f + 5.01f + 0.1f);
    EXPECT_EQ(l->GetShownPicture(), l->GetPictureB());
    EXPECT_EQ(l->IsShowingA(), 0);
    EXPECT_NE(host::sinkLastHash(), a);
    runTo(0.5f + 2 * 5.01f + 0.1f);
    EXPECT_EQ(l->GetShownPicture(), l->GetPictureA());
    EXPECT_EQ(host::sinkLastHash(), a);
}

// Without its pictures the screen still waits its time.
TEST_F(WGLaunchScreenTest, MissingPicturesStillWait)
{
    make(1, "320x200");
    EXPECT_EQ(l->GetPictureA(), nullptr);
    EXPECT_EQ(l->GetPictureB(), nullptr);
    int32_t frames = 0;
    while (!l->Update()) ASSERT_LT(++frames, 2000);
    EXPECT_NEAR(frames, 3 + 21000 / wgmediarig::kFrameMs, 2);
}

// Headless, a screen whose time does not move ends through the watchdog
// instead of hanging.
TEST_F(WGLaunchScreenTest, FrozenTimeEndsThroughTheWatchdog)
{
    host::Config c = host::config();
    c.watchdogRounds = 200;
    host::setConfig(c);
    make(0);
    for (int i = 0; i < 3; ++i) l->Update();
    l->GetLaunchTimer()->SetPaused(1);
    int code = -1;
    try {
        for (int i = 0; i < 1000; ++i) l->Update();
    } catch (const host::HaltError& e) {
        code = e.code;
    }
    EXPECT_EQ(code, host::kHaltWatchdog);
}

// The application's reminder loop takes a press only while the launch
// timer's elapsed time lies strictly between 1.5 s and 20.5 s; quarter-second
// frames make those instants exact. A press taken ends the screen half a
// second later; one ignored leaves it its whole 21 s.
TEST_F(WGLaunchScreenTest, TheReminderLoopTakesPressesOnlyBetweenItsTwoInstants)
{
    constexpr int32_t kQuarterMs = 250;
    // Frames the loop presents when A is let go once n frames are presented
    // (read by the next frame, at elapsed (n - 3) x 0.25 s: the three black
    // frames come before the timer runs); n < 0: no press.
    auto run = [&](int32_t n) {
        zu_sys::forcetimer(float(kQuarterMs));
        const uint64_t base = host::sinkFrameCount();
        std::string text;
        if (n >= 0)
            text = "f" + std::to_string(base + uint64_t(n) - 1) + " hold 0 a\nf" + std::to_string(base + uint64_t(n)) +
                   " release 0 a\n";
        std::string error;
        EXPECT_TRUE(host::timelineLoad(text, zu_test_tmpdir(), &error)) << error;
        app->NintendoRecommandations(0);
        return int64_t(host::sinkFrameCount() - base);
    };
    const int64_t whole = run(-1);
    const struct {
        int32_t n;
        float seconds;
        bool taken;
    } cases[] = {{9, 1.5f, false}, {10, 1.75f, true}, {43, 10.0f, true}, {84, 20.25f, true}, {85, 20.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const int64_t frames = run(c.n);
        if (c.taken)
            EXPECT_EQ(frames, c.n + 500 / kQuarterMs);
        else
            EXPECT_EQ(frames, whole);
    }
    EXPECT_GT(whole, 80);
}

}  // namespace
}  // namespace wglaunchscreentest
