// The game's start-up, main loop and shut-down (QVMainLoop) as a call log,
// over the game's disc on 16 ms frames: every call the run makes goes
// through a test table whose rows log (with their arguments and the HOME
// permission at that moment) and forward to the program's rows, except the
// driver's stop, which only logs and returns. The log shows the steps'
// order: the HOME menu's options before the error screens, the eleven
// languages with their codes, sizes and voice flags, the loading screen's
// parts, the managers in order, the remote options; a QVException thrown in
// the second mini game from a timer, a widget or an animation callback ends
// the loop and leads to the shut-down order with every pointer null; a
// failed kernel install stops at once; the 640 x 528 request takes the
// closest mode of the television.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVAdvisedExercise.h"
#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVException.h"
#include "QVExerciseManager.h"
#include "QVMainLoop.h"
#include "QVMusicManager.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVStateFactory.h"
#include "WGApp.h"
#include "WGCursor.h"
#include "WGDebug.h"
#include "WGEffectManager.h"
#include "WGFont.h"
#include "WGEntity.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGSpriteSetManager.h"
#include "WGTimer.h"
#include "WGWidget.h"
#include "host/host_home.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "kestrune_fonts.h"
#include "kestrune_locales.h"
#include "qvtest_fixture.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_kestrune.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace qvmaintest {

// A stop of the test's own, thrown by a row to end a run early: the run's
// handler catches only QVException, so it leaves the run.
struct QVMainTestStop {};

// What one run did.
struct QVMainRun {
    std::vector<std::string> calls;
    // The HOME permission (driver option 67) when each call was made; -1
    // before the driver runs.
    std::vector<int32_t> home;
    // The frames presented when each call was made.
    std::vector<uint64_t> frames;
    // Replaces the kernel's install when set.
    std::function<int32_t()> kernelInstall;
    // Before the n-th mini game (1 = the first), inside its launch call.
    std::function<void(int32_t)> beforeLaunch;
    // After the screen mode is set.
    std::function<void()> afterScreen;
    // The start-up screens and movies only logged (they take seconds of
    // frames each).
    bool skipStartup = false;
    int32_t launches = 0;
    bool driverUp = false;
};

QVMainRun* s_run = nullptr;

const QVMainCalls& real() { return *QVMainLoop_GetDefaultCalls(); }

void note(const std::string& call)
{
    s_run->calls.push_back(call);
    s_run->home.push_back(s_run->driverUp ? zu_driver::extgetint(kQVOptionHomeAllowed) : -1);
    s_run->frames.push_back(host::sinkFrameCount());
}

std::string num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// The logging table.
QVMainCalls loggingCalls()
{
    QVMainCalls c;
    c.driverStart = [](const char* line, uint32_t heap, void* plugin) {
        note(std::string("driverStart ") + (line ? line : "null") + " " + std::to_string(heap) +
             (plugin ? " plugin" : " null"));
        zu_texternplugin* table = real().driverStart(line, heap, plugin);
        s_run->driverUp = true;
        return table;
    };
    c.setExternPlugin = [](zu_texternplugin* t) {
        note(std::string("setExternPlugin") + (t ? "" : " null"));
        real().setExternPlugin(t);
    };
    c.getExternPlugin = []() {
        note("getExternPlugin");
        return real().getExternPlugin();
    };
    c.kernelInstall = [](int32_t mode) {
        note("kernelInstall " + std::to_string(mode));
        return s_run->kernelInstall ? s_run->kernelInstall() : real().kernelInstall(mode);
    };
    c.kernelUninstall = []() {
        note("kernelUninstall");
        real().kernelUninstall();
    };
    c.driverStop = [](zu_texternplugin* t) { note(std::string("driverStop") + (t ? "" : " null")); };
    c.enableReallocResize = [](int32_t on) {
        note("enableReallocResize " + std::to_string(on));
        real().enableReallocResize(on);
    };
    c.screenSetMode = [](int32_t w, int32_t h, int32_t depth, int32_t index, const char* driver) {
        note("screenSetMode " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(depth) + " " +
             std::to_string(index) + " \"" + (driver ? driver : "null") + "\"");
        real().screenSetMode(w, h, depth, index, driver);
        if (s_run->afterScreen) s_run->afterScreen();
    };
    c.addLanguage = [](eLanguage id, const char* code, void* table, int32_t size, int32_t voices) {
        note("addLanguage " + std::to_string(id) + " " + code + " " + std::to_string(size) + " " +
             std::to_string(voices));
        return real().addLanguage(id, code, table, size, voices);
    };
    c.setDefaultLanguage = []() {
        note("setDefaultLanguage");
        real().setDefaultLanguage();
    };
    c.setDefaultSoundLanguage = [](eLanguage id) {
        note("setDefaultSoundLanguage " + std::to_string(id));
        real().setDefaultSoundLanguage(id);
    };
    c.setOption = [](int32_t id, int32_t value) {
        note("option " + std::to_string(id) + " " + std::to_string(value));
        real().setOption(id, value);
    };
    c.makeErrorScreen = []() {
        note("makeErrorScreen");
        real().makeErrorScreen();
    };
    c.makeLoadingScreen = []() {
        note("makeLoadingScreen");
        real().makeLoadingScreen();
    };
    c.loadFont = [](const char* name, int32_t slot, int32_t spacing, void* bitmap, int32_t bitmapSize,
                    void* description, int32_t descriptionSize) {
        note(std::string("loadFont ") + name + " " + std::to_string(slot) + " " + std::to_string(spacing) + " " +
             std::to_string(bitmapSize) + " " + std::to_string(descriptionSize) +
             (bitmap == Font_Enigmatic && description == Font_Enigmatic_CFG ? " held" : " other"));
        return real().loadFont(name, slot, spacing, bitmap, bitmapSize, description, descriptionSize);
    };
    c.mountArchive = [](const char* name, int32_t offset) {
        note(std::string("mountArchive ") + name + " " + std::to_string(offset));
        real().mountArchive(name, offset);
    };
    c.loadErrorIcon = []() {
        note("loadErrorIcon");
        real().loadErrorIcon();
    };
    c.makeApplication = []() {
        note("makeApplication");
        real().makeApplication();
    };
    c.startupScreens = [](int32_t two) {
        note("startupScreens " + std::to_string(two));
        if (!s_run->skipStartup) real().startupScreens(two);
    };
    c.playVideos = []() {
        note("playVideos");
        if (!s_run->skipStartup) real().playVideos();
    };
    c.loadImages = [](const char* prefix, int32_t count) {
        note(std::string("loadImages ") + prefix + " " + std::to_string(count));
        return real().loadImages(prefix, count);
    };
    c.loadText = [](const char* id, float x, float y, Color color, int32_t wrap, int32_t option) {
        note(std::string("loadText ") + id + " " + num(x) + " " + num(y) + " " + std::to_string(color.red) + " " +
             std::to_string(color.green) + " " + std::to_string(color.blue) + " " + std::to_string(color.alpha) +
             " " + std::to_string(wrap) + " " + std::to_string(option));
        return real().loadText(id, x, y, color, wrap, option);
    };
    c.setImagePosition = [](int32_t x, int32_t y) {
        note("setImagePosition " + std::to_string(x) + " " + std::to_string(y));
        real().setImagePosition(x, y);
    };
    c.loadBackground = [](const char* file) {
        note(std::string("loadBackground ") + file);
        return real().loadBackground(file);
    };
    c.startLoading = []() {
        note("startLoading");
        return real().startLoading();
    };
    c.makeManager = [](int32_t manager) {
        note(std::string("make ") + QVMainLoop_GetManagerName(manager));
        real().makeManager(manager);
    };
    c.deleteManager = [](int32_t manager) {
        note(std::string("delete ") + QVMainLoop_GetManagerName(manager));
        real().deleteManager(manager);
    };
    c.launchMiniGame = []() {
        note("launchMiniGame");
        const int32_t n = ++s_run->launches;
        if (s_run->beforeLaunch) s_run->beforeLaunch(n);
        real().launchMiniGame();
    };
    return c;
}

// The calls from the driver's start to the managers' creation, as every run
// that gets there makes them.
std::vector<std::string> startUpCalls()
{
    std::vector<std::string> calls = {
        "driverStart null 1048576 null",
        "setExternPlugin",
        "kernelInstall 2",
        "enableReallocResize 0",
        "screenSetMode 640 528 16 -1 \"\"",
    };
    const struct {
        const char* code;
        int32_t size;
        int32_t voices;
    } languages[] = {{"FR", locales_FR_size, 1}, {"EN", locales_EN_size, 1}, {"DE", locales_DE_size, 1},
                     {"ES", locales_ES_size, 1}, {"IT", locales_IT_size, 1}, {"DA", locales_DA_size, 0},
                     {"DU", locales_NL_size, 0}, {"NO", locales_NO_size, 0}, {"PT", locales_PT_size, 0},
                     {"SW", locales_SW_size, 0}, {"FN", locales_FN_size, 0}};
    for (int32_t id = 0; id < 11; ++id)
        calls.push_back("addLanguage " + std::to_string(id) + " " + languages[id].code + " " +
                        std::to_string(languages[id].size) + " " + std::to_string(languages[id].voices));
    const std::vector<std::string> rest = {
        "setDefaultLanguage",
        "setDefaultSoundLanguage 1",
        "option 67 0",
        "option 68 1",
        "option 50 0",
        "makeErrorScreen",
        "makeLoadingScreen",
        "loadFont Font_Enigmatic 0 2 " + std::to_string(Font_Enigmatic_size) + " " +
            std::to_string(Font_Enigmatic_CFG_size) + " held",
        "mountArchive Velvora2.dat 0",
        "loadErrorIcon",
        "makeApplication",
        "startupScreens 0",
        "playVideos",
        "loadImages Loading_ 8",
        "loadText LOADING_SCREEN 79 432 255 255 255 255 1000 0",
        "setImagePosition 0 386",
        "loadBackground bitmaps/Loading_Background.bpk",
        "startLoading",
        "option 69 1",
        "make QVProfileManager",
        "make QVSessionManager",
        "make QVMusicManager",
        "make WGSoundManager",
        "make QVAdvisedExercise",
        "make QVSportsRoomManager",
        "make QVDanceMusicManager",
        "make WGSpriteSetManager",
        "make QVCookieManager",
        "option 47 2",
        "option 48 1",
    };
    calls.insert(calls.end(), rest.begin(), rest.end());
    return calls;
}

// The shut-down's calls.
const std::vector<std::string> kShutDownCalls = {
    "delete QVCookieManager", "delete WGSpriteSetManager", "delete QVDanceMusicManager",
    "delete QVAdvisedExercise", "delete QVProfileManager",  "delete QVSessionManager",
    "delete QVApplication",    "delete QVSportsRoomManager", "delete QVMusicManager",
    "delete WGSoundManager",   "kernelUninstall",           "getExternPlugin",
    "driverStop",
};

// Every single instance the shut-down deletes, null.
int32_t liveManagers()
{
    return int32_t(zu_singleton<QVCookieManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<WGSpriteSetManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVDanceMusicManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVAdvisedExercise>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVProfileManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVSessionManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVApplication>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVSportsRoomManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<QVMusicManager>::getinstanceifexists() != nullptr) +
           (zu_singleton<WGSoundManager>::getinstanceifexists() != nullptr);
}

class QVMainTest : public QVDiscTest {
protected:
    void SetUp() override
    {
        QVDiscTest::SetUp();
        host::Config c = host::config();
        c.frameMs = 16;
        host::setConfig(c);
        s_run = &run;
    }
    void TearDown() override
    {
        s_run = nullptr;
        QVDiscTest::TearDown();
    }
    // The run through the logging table; a test stop thrown by a row ends it.
    void go()
    {
        const QVMainCalls calls = loggingCalls();
        try {
            QVMainLoop_Run(&calls);
        } catch (const QVMainTestStop&) {
        }
    }
    // The calls from the index on.
    std::vector<std::string> from(size_t index) const
    {
        if (index > run.calls.size()) return {};
        return std::vector<std::string>(run.calls.begin() + long(index), run.calls.end());
    }
    QVMainRun run;
};

// Ends the current mini game at the end of the frame after the next one's
// framework update: a timer of the application's list, deleted by its owner.
class QVMainQuitTimer {
public:
    explicit QVMainQuitTimer(bool quitApplication) : m_quit(quitApplication)
    {
        m_timer = new WGTimer();
        m_timer->Init(0.02f, 0, 0, "QuitTimer", 0, nullptr, nullptr, QVMainQuitTimer::end, this);
        m_timer->Start();
    }
    ~QVMainQuitTimer() { delete m_timer; }
    static void end(WGTimer*, void* self)
    {
        if (static_cast<QVMainQuitTimer*>(self)->m_quit)
            zu_singleton<QVApplication>::getinstance()->m_bQuit = 1;
        if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->setflagquit(1);
    }

private:
    WGTimer* m_timer;
    bool m_quit;
};

// The whole start-up on the game's disc, the start-up screens skipped by A
// and a HOME press refused while they show; the menu scene then runs until
// the application's quit flag is set and its level quits.
TEST_F(QVMainTest, StartUpRunsItsStepsInOrder)
{
    std::string error;
    // The HOME button during the start-up screen; A (taken after 1.5 s)
    // ends it.
    ASSERT_TRUE(host::timelineLoad("f0 connect 0\nf30 press 0 home\nf120 press 0 a\n", ".", &error)) << error;
    std::unique_ptr<QVMainQuitTimer> quit;
    run.beforeLaunch = [&](int32_t) { quit = std::make_unique<QVMainQuitTimer>(true); };
    go();
    quit.reset();

    std::vector<std::string> expected = startUpCalls();
    expected.push_back("launchMiniGame");
    expected.insert(expected.end(), kShutDownCalls.begin(), kShutDownCalls.end());
    EXPECT_EQ(run.calls, expected);
    EXPECT_EQ(run.launches, 1);
    EXPECT_EQ(liveManagers(), 0);
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(g_pMiniGame, nullptr);

    // The HOME menu is forbidden from its option on until the start-up
    // screens end: every call between them saw 0, and the press made while
    // they showed opened nothing. The start-up screens allow it again.
    size_t forbid = 0, startup = 0;
    for (size_t i = 0; i < run.calls.size(); ++i) {
        if (run.calls[i] == "option 67 0") forbid = i;
        if (run.calls[i] == "startupScreens 0") startup = i;
    }
    ASSERT_GT(startup, forbid);
    for (size_t i = forbid + 1; i <= startup; ++i) EXPECT_EQ(run.home[i], 0) << run.calls[i];
    EXPECT_LT(run.frames[startup], 30u);
    EXPECT_GT(run.frames[startup + 1], 30u);
    EXPECT_EQ(host::homeOpenCount(), 0u);
    EXPECT_EQ(run.home[startup + 1], 1);
}

// A failed kernel install removes the kernel and stops the driver at once:
// nothing of the game is made.
TEST_F(QVMainTest, AFailedKernelInstallStopsAtOnce)
{
    run.kernelInstall = [] { return 0; };
    go();
    const std::vector<std::string> expected = {"driverStart null 1048576 null", "setExternPlugin", "kernelInstall 2",
                                               "kernelUninstall", "getExternPlugin", "driverStop"};
    EXPECT_EQ(run.calls, expected);
    EXPECT_EQ(zu_singleton<QVApplication>::getinstanceifexists(), nullptr);
    EXPECT_EQ(zu_singleton<WGLocales>::getinstanceifexists(), nullptr);
}

// The screen is asked as 640 x 528 by size: a 528-line television has it,
// a 480-line one gives its closest mode.
TEST_F(QVMainTest, TheScreenRequestTakesTheClosestMode)
{
    const struct {
        host::TvFormat tv;
        int32_t height;
    } cases[] = {{host::TvFormat::kPal, 528}, {host::TvFormat::kNtsc, 480}, {host::TvFormat::kMpal, 480}};
    for (const auto& tc : cases) {
        zu_test_resetall();
        QVMainTest::SetUp();
        host::videoSetTvFormat(tc.tv);
        int32_t w = 0, h = 0;
        run = QVMainRun();
        s_run = &run;
        run.afterScreen = [&] {
            w = zu_screen_getsizex();
            h = zu_screen_getsizey();
            throw QVMainTestStop();
        };
        go();
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, tc.height);
        zu_kestrune_uninstall();
    }
}

// ---- a QVException in the second mini game ----

void qvMainThrowFromTimer(WGTimer* timer, void*)
{
    delete timer;  // a timer's callback may delete it
    throw QVException("thrown by a timer", "QVMainTest", __LINE__);
}

int32_t qvMainThrowFromWidget(WGWidget*, WGEventType, WGInput::eButtons, void*)
{
    throw QVException("thrown by a widget", "QVMainTest", __LINE__);
}

void qvMainThrowFromAnimation(WGEntity* entity, char*, void*)
{
    delete entity;  // leaves the mini game's list
    throw QVException("thrown by an animation", "QVMainTest", __LINE__);
}

// Arms one of the three throws in the mini game now started.
using QVMainArm = void (*)();

void qvMainArmTimer()
{
    auto* timer = new WGTimer();
    timer->Init(0.02f, 0, 0, "Thrower", 0, nullptr, nullptr, qvMainThrowFromTimer, nullptr);
    timer->Start();
}

void qvMainArmWidget()
{
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    auto* screen = new WGScreen();
    WGScreenDesc desc;
    desc.m_sName = "Thrower";
    screen->Create(&desc);
    auto* widget = new WGWidget();
    WGWidget::Desc w;
    w.name = "Thrower";
    w.x = 0.0f;
    w.y = 0.0f;
    w.width = 256.0f;
    w.height = 256.0f;
    widget->Create(&w);
    widget->SetWidgetCallBack(qvMainThrowFromWidget, nullptr);
    screen->AddWidget(widget);
    screens->SetIsGUIInputEnabled(1);
    screens->m_pCurrentScreen = screen;
    // The next input pass sees the pointer move onto the widget.
    screens->m_vPreviousCursorPosition = zu_vector2d(-1.0f, -1.0f);
}

// The coach of the animation case: made while the second mini game loads
// (before its install, as the game makes its entities), its actor set up
// by the mini game's start; its animation is played once armed.
WGEntity* s_qvMainCoach = nullptr;

void qvMainMakeCoach(const char* kind, const char* text, void*)
{
    if (std::string(kind) != "loading" || std::string(text) != "Base install..." || s_qvMainCoach) return;
    WGEntity::m_pClassName = const_cast<char*>("QVMainTest");
    s_qvMainCoach = new WGEntity(const_cast<char*>("config/Menu/Coach.cfg"), nullptr, -1);
    WGEntity::m_pClassName = nullptr;
    s_qvMainCoach->InsertAnimation(const_cast<char*>("animations/FEMALE_ABS_CRUNCH_IN.anm"),
                                   const_cast<char*>("pose"));
}

void qvMainArmAnimation()
{
    WGEntity* coach = s_qvMainCoach;
    ASSERT_NE(coach, nullptr);
    ASSERT_NE(coach->m_pActor, nullptr);
    coach->SetDuringAnimCallback(const_cast<char*>("pose"), qvMainThrowFromAnimation, nullptr);
    coach->SetEndAnimCallback(const_cast<char*>("pose"), qvMainThrowFromAnimation, nullptr);
    coach->PlayAnim(const_cast<char*>("pose"), nullptr);
}

// The first mini game (the menu) ends after a frame; the second (the menu
// again) throws from one of the framework's walks. The loop ends, the
// shut-down runs in its order and leaves every pointer null.
class QVMainThrowTest : public QVMainTest {
protected:
    void throwIn(QVMainArm arm)
    {
        run.skipStartup = true;
        std::string error;
        ASSERT_TRUE(host::timelineLoad("f0 connect 0\nf0 pointer 0 0 0\n", ".", &error)) << error;
        std::unique_ptr<QVMainQuitTimer> quit;
        s_arm = arm;
        run.beforeLaunch = [&](int32_t n) {
            if (n == 1) {
                quit = std::make_unique<QVMainQuitTimer>(false);
                return;
            }
            quit.reset();
            s_qvMainCoach = nullptr;
            if (s_arm == qvMainArmAnimation) WGFramework_setlog(qvMainMakeCoach, nullptr);
            // Armed once the mini game has started: at its first frame's
            // framework update (the timers run first there).
            auto* armer = new WGTimer();
            armer->Init(0.001f, 0, 0, "Armer", 0, nullptr, nullptr, QVMainThrowTest::armNow, nullptr);
            armer->Start();
        };
        go();

        ASSERT_GE(run.calls.size(), kShutDownCalls.size() + 1);
        EXPECT_EQ(run.launches, 2);
        EXPECT_EQ(from(run.calls.size() - kShutDownCalls.size()), kShutDownCalls);
        EXPECT_EQ(run.calls[run.calls.size() - kShutDownCalls.size() - 1], "launchMiniGame");
        EXPECT_EQ(liveManagers(), 0);
        EXPECT_EQ(g_pApp, nullptr);
        EXPECT_EQ(g_pMiniGame, nullptr);
        EXPECT_EQ(zu_singleton<QVStateFactory>::getinstanceifexists(), nullptr);
        // The mini game left by the throw went as at its end: its catalogue
        // and the services made for it are gone, nothing is left installed.
        EXPECT_EQ(zu_singleton<QVExerciseManager>::getinstanceifexists(), nullptr);
        EXPECT_EQ(zu_singleton<WGFont>::getinstanceifexists(), nullptr);
        EXPECT_EQ(zu_singleton<WGCursor>::getinstanceifexists(), nullptr);
        EXPECT_EQ(zu_singleton<WGDebug>::getinstanceifexists(), nullptr);
        EXPECT_EQ(zu_singleton<WGEffectManager>::getinstanceifexists(), nullptr);
        EXPECT_EQ(zu_base_getinstalledbase(), nullptr);
    }
    static void armNow(WGTimer* timer, void*)
    {
        delete timer;
        s_arm();
    }
    static inline QVMainArm s_arm = nullptr;
};

TEST_F(QVMainThrowTest, FromATimer) { throwIn(qvMainArmTimer); }
TEST_F(QVMainThrowTest, FromAWidget) { throwIn(qvMainArmWidget); }
TEST_F(QVMainThrowTest, FromAnAnimation) { throwIn(qvMainArmAnimation); }

}  // namespace qvmaintest
