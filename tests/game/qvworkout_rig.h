// The workout's tests: the framework's fixture (the game's disc, a started
// driver, 16 ms frames) with the game's row in the module table and the
// kernel's option defaults, an application, and a mini game loaded,
// installed and started as the frame loop does; Frame runs one pass of the
// application's loop over it and Close leaves it as the application does.
//
// QVWorkoutRig is that set-up: the intro's tests (QVIntroRig), the run's
// tests (test_qvrun.cpp) and the dance's tests (QVDanceRig) build on it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVGame.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSportsRoom.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateIntro.h"
#include "WGApp.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "host/host_debug.h"
#include "host/host_remote.h"
#include "kestrune_locales.h"
#include "zu_driver.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

class QVWorkoutRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
    }
    void TearDown() override
    {
        Close();
        WGTest::TearDown();
    }

    static QVApplication* App() { return zu_singleton<QVApplication>::getinstance(); }

    // The mini game the frames run: the test's own workout unless a rig
    // follows the application's current mini game.
    virtual WGMiniGame* Game() const { return workout; }

    // A fitness workout of the test's own in the room (the room manager's
    // current room), loaded, installed and started.
    void OpenWorkout(int32_t room)
    {
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(room));
        workout = new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT);
        opened = true;  // closed even when its load or start stops half-way
        Start(workout, false);
    }
    // Loads, installs and starts the mini game, telling the application
    // after its load and, when it made the mini game itself, after its
    // install.
    void Start(WGMiniGame* game, bool madeByApp)
    {
        game->Load();
        app->AfterGameLoad();
        game->Install();
        if (madeByApp) app->AfterGameInstall();
        game->Start();
        opened = true;
    }

    // One pass of the frame loop: the mini game's update (not while it is
    // paused, unless updatePaused), then the application's.
    void Frame()
    {
        WGMiniGame* game = Game();
        ASSERT_NE(game, nullptr);
        if (updatePaused || game->m_bPaused == 0) game->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
        ++frames;
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n && !HasFailure(); ++i) Frame();
    }
    // Frames until the condition holds (checked before each); false when it
    // did not within the limit or a frame failed.
    bool FramesUntil(const std::function<bool()>& condition, int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (condition()) return true;
            Frame();
            if (HasFailure()) return false;
        }
        return condition();
    }
    // Frames until the condition holds (at most limit); the frames run.
    int32_t CountFramesUntil(const std::function<bool()>& condition, int32_t limit = 3000)
    {
        int32_t n = 0;
        while (!condition() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    // Uninstalls and deletes the mini game, then tells the application.
    virtual void Close()
    {
        if (!opened) return;
        opened = false;
        if (WGMiniGame* game = Game()) {
            game->Uninstall();
            delete game;
        }
        workout = nullptr;
        app->AfterGameUninstall();
    }

    WGApp* app = nullptr;             // whose loop the frames run (set by the test's set-up)
    QVWorkout* workout = nullptr;     // the test's own workout (OpenWorkout)
    bool opened = false;
    bool updatePaused = false;
    int32_t frames = 0;
};

// The intro's tests: an application of their own with the English texts and
// voices, and a fitness workout in a chosen room whose state machine runs a
// new intro. The workout's update runs on every frame, as the intro's
// tests always had it.
class QVIntroApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class QVIntroRig : public QVWorkoutRig {
protected:
    void SetUp() override
    {
        QVWorkoutRig::SetUp();
        zu_font_install();  // as the kernel installs it for the game
        // English before the application, whose start takes the console's
        // language (English here).
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        app = new QVIntroApp();
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
        updatePaused = true;
    }
    void TearDown() override
    {
        Close();
        delete app;
        app = nullptr;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // The workout in the room, loaded, installed and started, with a new
    // intro queued in place of what its start queued.
    void Open(int32_t room)
    {
        OpenWorkout(room);
        intro = new QVWorkoutStateIntro();
        workout->ChangeState(intro);
    }
    void Close() override
    {
        QVWorkoutRig::Close();
        intro = nullptr;
    }

    QVWorkoutStateIntro* intro = nullptr;  // owned by the workout's machine
};

// The dance's tests: the remotes connected, a used player profile, and a
// dance workout built by the application in the Dance room as the
// choreography menu leaves it (the choreography, "NbPlayers", mode word 2);
// the frames run the application's current mini game.
class QVDanceRig : public QVWorkoutRig {
protected:
    void SetUp() override
    {
        QVWorkoutRig::SetUp();
        host::remoteConnect(0, host::Attachment::kNone);
        host::remoteConnect(1, host::Attachment::kNone);
        MakePlayer(0);
    }

    WGMiniGame* Game() const override { return g_pMiniGame; }

    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    static QVDanceMusicManager* Chores() { return zu_singleton<QVDanceMusicManager>::getinstance(); }
    static WGSoundManager* Sounds() { return zu_singleton<WGSoundManager>::getinstance(); }

    // A used profile in slot 0, current, of the sex given (0 man, 1 woman).
    static void MakePlayer(int32_t sex)
    {
        QVCookieManager* cookies = Cookies();
        cookies->SetPropertyUnicode("Name", u"ANNA");
        cookies->SetPropertyInt("Sex", sex);
        cookies->SetPropertyInt("Age", 30);
        cookies->SetPropertyInt("Height", 170);
        cookies->SetPropertyInt("Weight", 60);
        cookies->SetPropertyInt("Sports", 0);
        cookies->SetPropertyInt("Avatar", 0);
        cookies->SetPropertyInt("Clothes", 1);
        cookies->SetPropertyInt("Goal", 0);
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->SetCurrentProfile(0);
        QVProfile* player = profiles->GetCurrentProfile();
        player->LoadFromCookie();
        player->SetIsUsed(1);
    }

    // Builds, loads, installs and starts the dance of the choreography for
    // one or two players; the state becomes current at the first frame.
    void Open(int32_t players, int32_t chore = 0, int32_t sexGuest = 0)
    {
        Chores()->SetCurrentChore(chore);
        Cookies()->SetPropertyInt("NbPlayers", players);
        Cookies()->SetPropertyInt("SexGuest", sexGuest);
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_DANCE);
        if (players == 2) zu_driver::extsetint(kQVOptionRequiredRemotes, 2);
        QVApplication* application = App();
        app = application;
        application->m_iMode = QV_MODE_DANCE;
        application->CreateMiniGame();
        ASSERT_NE(g_pMiniGame, nullptr);
        Start(g_pMiniGame, true);
        if (WGScreen* screen = zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen) screen->Display();
    }

    QVWorkout* Workout() const { return dynamic_cast<QVWorkout*>(g_pMiniGame); }
    QVWorkoutStateDance* State() const
    {
        QVWorkout* dance = Workout();
        return dance ? dynamic_cast<QVWorkoutStateDance*>(dance->GetCurrentState()) : nullptr;
    }
    QVCoach* Coach() const { return Workout() ? Workout()->GetCoach() : nullptr; }
    QVTrainee* Trainee() const { return Workout() ? Workout()->GetTrainee() : nullptr; }
    QVTrainee* Guest() const { return Workout() ? Workout()->Get2ndTrainee() : nullptr; }

    // The first frame (the state current, its InitState run), then frames
    // until the dancers' background loads are done.
    void Begin()
    {
        Frame();
        ASSERT_NE(State(), nullptr);
        ASSERT_TRUE(FramesUntil(
            [this] {
                return !Coach()->HasAsyncLoads() && !Trainee()->HasAsyncLoads() && !Guest()->HasAsyncLoads();
            },
            600));
    }

    // The animation an entity plays now ("" for none).
    static std::string Playing(WGEntity* entity)
    {
        return entity && entity->m_pCurrentAnimName ? entity->m_pCurrentAnimName : "";
    }

    // Console lines holding the text.
    static int32_t ConsoleCount(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : host::debugLines()) n += line.find(text) != std::string::npos;
        return n;
    }
};
