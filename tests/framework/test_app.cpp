// The application's frame loop end to end, over the menu level of the
// game's disc on 16 ms frames: two mini games back to back (their load steps
// and loading texts in order, the HOME permission, the services made for
// each), the pause toggle, the game speed's frame time, the early return
// without a mini game.
#include <string>
#include <vector>

#include "WGCursor.h"
#include "WGDebug.h"
#include "WGEffectManager.h"
#include "WGFont.h"
#include "WGInput.h"
#include "WGLoadingScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGTimer.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_timeline.h"
#include "wgtestapp.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

namespace {

using WGAppTest = WGTest;

// The loading texts of one mini game over the menu level, in order.
const std::vector<std::string> kMenuLoadingTexts = {
    "Loading level \"levels/Menu.wld\"",
    "Loading SpriteSets...",
    "Loading Fonts...",
    "Loading Bitmaps...",
    "Loading Scripts...",
    "Loading Sound...",
    "Loading particles...",
    "Loading shadow...",
    "Base install...",
};

template <class T>
bool exists()
{
    return zu_singleton<T>::getinstanceifexists() != nullptr;
}

// Whether the services kept for one mini game are all there (or all gone).
int32_t perGameServices()
{
    return int32_t(exists<WGFont>()) + exists<WGDebug>() + exists<WGCursor>() + exists<WGSoundManager>() +
           exists<WGEffectManager>() + exists<WGSoundVoice>();
}

TEST_F(WGAppTest, TwoMiniGamesBackToBack)
{
    WGTestLog log;
    log.attach();
    auto* app = new WGTestApp();
    EXPECT_EQ(g_pApp, app);
    EXPECT_EQ(perGameServices(), 0);
    std::vector<int32_t> servicesDuringFrames;
    app->setUp = [&](WGTestMiniGame& game) {
        game.quitAfter = 5;
        game.onUpdate = [&](WGTestMiniGame&) { servicesDuringFrames.push_back(perGameServices()); };
    };

    app->LaunchMiniGame();
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(g_iMinigameCount, -1);
    EXPECT_EQ(perGameServices(), 0);  // deleted after the uninstall
    app->LaunchMiniGame();

    ASSERT_EQ(app->records.size(), 2u);
    for (const WGTestRecord& r : app->records) {
        EXPECT_EQ(r.nesting, 0);
        EXPECT_EQ(r.updates, 5);
        EXPECT_EQ(r.homeAfterLoad, 0);   // the HOME menu is forbidden while loading
        EXPECT_EQ(r.homeAfterStart, 1);  // and allowed from the start on
        EXPECT_EQ(r.homeInFrames, 1);
        for (const WGTestFrame& f : r.frames) EXPECT_EQ(f.timer, int32_t(kWGTestFrameMs));
    }
    EXPECT_EQ(app->uninstalled, 2);
    EXPECT_EQ(servicesDuringFrames, std::vector<int32_t>(10, 6));  // made afresh for each mini game

    delete app;
    EXPECT_EQ(g_pApp, nullptr);
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not read: the loading texts cannot be checked";
    std::vector<std::string> expected = kMenuLoadingTexts;
    expected.insert(expected.end(), kMenuLoadingTexts.begin(), kMenuLoadingTexts.end());
    EXPECT_EQ(log.of("loading"), expected);
}

// The plus button of the first remote pauses and resumes: while paused the
// mini game's update is skipped, the game speed is 0.0 and the level is
// locked; a finished game does not pause.
TEST_F(WGAppTest, PlusTogglesThePauseButNotOnceFinished)
{
    for (int32_t finished : {0, 1}) {
        SCOPED_TRACE(finished);
        zu_test_resetall();
        SetUp();
        std::string error;
        ASSERT_TRUE(host::timelineLoad("f0 connect 0\n", ".", &error)) << error;
        auto* app = new WGTestApp();
        app->setUp = [&](WGTestMiniGame& game) {
            game.quitAfter = 10;
            game.finished = finished;
        };
        // Plus pressed after the framework's update of frames 3 and 8: the
        // next update reads it, the frame after toggles.
        app->onFrame = [](int32_t frame) {
            if (frame == 3 || frame == 8) host::remotePress(0, host::kButtonPlus);
        };
        app->LaunchMiniGame();
        ASSERT_EQ(app->records.size(), 1u);
        EXPECT_EQ(app->records[0].updates, 10);
        int32_t pausedFrames = 0;
        for (size_t i = 0; i < app->frames.size(); ++i) {
            const auto& f = app->frames[i];
            SCOPED_TRACE(i);
            if (f.paused) {
                ++pausedFrames;
                EXPECT_EQ(f.speed, 0.0f);
                EXPECT_EQ(f.locked, 1);
                if (i > 0 && app->frames[i - 1].paused) {
                    EXPECT_EQ(f.updates, app->frames[i - 1].updates);  // the mini game's update skipped
                }
            } else {
                EXPECT_EQ(f.speed, 1.0f);
                EXPECT_EQ(f.locked, 0);
            }
        }
        EXPECT_EQ(pausedFrames, finished ? 0 : 5);  // from the first press to the second
        EXPECT_EQ(app->frames.size(), size_t(10 + pausedFrames));
        delete app;
    }
}

// At game speed 2.0 the level, the screens and the next mini game update see
// 32 ms frames; back at 1.0 nothing is forced (the driver's 16 ms).
TEST_F(WGAppTest, GameSpeedScalesTheFrameTime)
{
    auto* app = new WGTestApp();
    app->setUp = [&](WGTestMiniGame& game) {
        game.quitAfter = 8;
        game.onUpdate = [](WGTestMiniGame& g) {
            if (g.rec->updates == 3) g_pApp->ChangeSpeed(2.0f);
            if (g.rec->updates == 6) g_pApp->ChangeSpeed(1.0f);
        };
    };
    app->LaunchMiniGame();
    const WGTestRecord& r = app->records.at(0);
    std::vector<int32_t> seen;
    for (const WGTestFrame& f : r.frames) seen.push_back(f.timer);
    EXPECT_EQ(seen, (std::vector<int32_t>{16, 16, 16, 32, 32, 32, 16, 16}));
    std::vector<int32_t> level;
    for (const auto& f : app->frames) level.push_back(f.timer);
    EXPECT_EQ(level, (std::vector<int32_t>{16, 16, 32, 32, 32, 16, 16, 16}));
    delete app;
}

// The frame clock's scripted steps reach the framework: each frame's update
// clears the forced time, so the level sees each step as it comes.
TEST_F(WGAppTest, TheFrameClockGivesEachFrameItsStep)
{
    auto* app = new WGTestApp();
    app->setUp = [](WGTestMiniGame& game) {
        game.quitAfter = 6;
        // From the first frame's flush on (the loading screen's frames took
        // the fixed step).
        game.onUpdate = [](WGTestMiniGame& g) {
            if (g.rec->updates == 1) host::frameClockSetSteps({20, 33, 7, 16, 50});
        };
    };
    app->LaunchMiniGame();
    std::vector<int32_t> level;
    for (const auto& f : app->frames) level.push_back(f.timer);
    // Each frame's update reports the frame before it.
    EXPECT_EQ(level, (std::vector<int32_t>{16, 20, 33, 7, 16, 50}));
    delete app;
}

// An application deleted through the framework's base runs its own
// destructor too (its members released) and leaves no current application.
TEST_F(WGAppTest, DeletedThroughTheBase)
{
    struct Counted : WGTestApp {
        explicit Counted(int32_t* count) : destroyed(count) {}
        ~Counted() override { ++*destroyed; }
        int32_t* destroyed;
    };
    int32_t destroyed = 0;
    WGApp* app = new Counted(&destroyed);
    static_cast<Counted*>(app)->records.emplace_back();  // a member that holds memory
    EXPECT_EQ(g_pApp, app);
    delete app;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(g_pApp, nullptr);
}

// The application seeds the random generator with the driver's fast timer,
// which the virtual clock makes the same on every run; --seed replaces it.
TEST_F(WGAppTest, TheSetUpSeed)
{
    auto draws = [] {
        std::vector<int32_t> d;
        for (int i = 0; i < 8; ++i) d.push_back(zu_sys::getsegmentrandom(0, 1000000));
        return d;
    };
    auto* app = new WGTestApp();
    const std::vector<int32_t> first = draws();
    delete app;
    zu_test_resetall();
    SetUp();
    app = new WGTestApp();
    EXPECT_EQ(draws(), first);  // the same fast timer, the same draws
    delete app;

    host::Config c = host::config();
    c.seed = 1234;
    host::setConfig(c);
    app = new WGTestApp();
    const std::vector<int32_t> seeded = draws();
    zu_sys::initrandom(1234);
    EXPECT_EQ(draws(), seeded);
    delete app;
}

// A mini game that is not made, or that goes in its install, starts and
// runs nothing, and the loading screen stops all the same.
TEST_F(WGAppTest, NoMiniGameReturnsAtOnceAndStopsTheLoadingScreen)
{
    auto* app = new WGTestApp();
    app->makeNone = true;
    app->LaunchMiniGame();
    EXPECT_EQ(app->frames.size(), 0u);
    EXPECT_EQ(app->uninstalled, 0);
    EXPECT_EQ(zu_singleton<WGLoadingScreen>::getinstance()->IsRunning(), 0);

    struct Vanishing : WGTestMiniGame {
        using WGTestMiniGame::WGTestMiniGame;
        // Goes instead of installing its (loaded) level.
        void Install() override { delete this; }
    };
    app->makeNone = false;
    app->setUp = nullptr;
    struct VanishingApp : WGTestApp {
        void CreateMiniGame() override
        {
            records.emplace_back();
            new Vanishing(&records.back());
        }
    };
    delete app;
    auto* vanishing = new VanishingApp();
    vanishing->LaunchMiniGame();
    EXPECT_EQ(g_pMiniGame, nullptr);
    EXPECT_EQ(vanishing->frames.size(), 0u);
    EXPECT_EQ(vanishing->records.at(0).homeAfterStart, -1);
    EXPECT_EQ(zu_singleton<WGLoadingScreen>::getinstance()->IsRunning(), 0);
    delete vanishing;
}

// A named sound asked for with a delay of 500 ms starts in the sound
// manager's 33rd update on 16 ms frames (the delay is tested before it is
// decreased); the frame clock is what the application's update reads.
TEST_F(WGAppTest, ADelayedSoundStartsOnThe33rdUpdate)
{
    auto* app = new WGTestApp();
    int32_t startedAt = 0;
    app->setUp = [&](WGTestMiniGame& game) {
        game.quitAfter = 40;
        game.onUpdate = [&](WGTestMiniGame& g) {
            WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
            if (g.rec->updates == 1) sounds->PlaySound("Welcome", 0, 0, 1.0f, nullptr, 500.0f);
        };
    };
    bool listed = false;
    int32_t delayOutAt = 0;
    app->onFrame = [&](int32_t frame) {
        WGSoundData* s = zu_singleton<WGSoundManager>::getinstance()->GetSoundData("Welcome");
        listed |= s != nullptr;
        if (!delayOutAt && s && s->m_fDelay <= 0.0f) delayOutAt = frame;
        if (!startedAt && s && s->m_iVoice != -1) startedAt = frame;
    };
    app->LaunchMiniGame();
    delete app;
    ASSERT_TRUE(listed) << "the level's sound list is not read";
    EXPECT_EQ(delayOutAt, 32);  // 500 - 32 x 16 < 0
    // The 33rd update asks for the voice; the sound module may take one more
    // frame to bring a file it has not cached.
    EXPECT_GE(startedAt, 33);
    EXPECT_LE(startedAt, 34);
}

}  // namespace
