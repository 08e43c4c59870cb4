// The dance's tests: the framework's fixture (the game's disc, a started
// driver, 16 ms frames) with the game's row in the module table, the
// application, a used player profile, and a dance workout built by the
// application in the Dance room as the choreography menu leaves it (the
// choreography, "NbPlayers", mode word 2), loaded, installed and started
// as the frame loop does; Frame runs one pass of that loop.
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
#include "WGApp.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "host/host_debug.h"
#include "host/host_remote.h"
#include "zu_driver.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

class QVDanceRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        host::remoteConnect(0, host::Attachment::kNone);
        host::remoteConnect(1, host::Attachment::kNone);
        MakePlayer(0);
    }
    void TearDown() override
    {
        Close();
        WGTest::TearDown();
    }

    static QVApplication* App() { return zu_singleton<QVApplication>::getinstance(); }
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
        QVApplication* app = App();
        app->m_iMode = QV_MODE_DANCE;
        app->CreateMiniGame();
        ASSERT_NE(g_pMiniGame, nullptr);
        g_pMiniGame->Load();
        app->AfterGameLoad();
        g_pMiniGame->Install();
        app->AfterGameInstall();
        g_pMiniGame->Start();
        opened = true;
        if (WGScreen* screen = zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen) screen->Display();
    }

    // One pass of the frame loop.
    void Frame()
    {
        WGMiniGame* game = g_pMiniGame;
        ASSERT_NE(game, nullptr);
        QVApplication* app = App();
        if (game->m_bPaused == 0) game->Update();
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
    // did not within the limit.
    bool FramesUntil(const std::function<bool()>& condition, int32_t limit)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (condition()) return true;
            Frame();
            if (HasFailure()) return false;
        }
        return condition();
    }

    void Close()
    {
        if (!opened) return;
        opened = false;
        if (WGMiniGame* game = g_pMiniGame) {
            game->Uninstall();
            delete game;
        }
        App()->AfterGameUninstall();
    }

    QVWorkout* Workout() const { return dynamic_cast<QVWorkout*>(g_pMiniGame); }
    QVWorkoutStateDance* State() const
    {
        QVWorkout* workout = Workout();
        return workout ? dynamic_cast<QVWorkoutStateDance*>(workout->GetCurrentState()) : nullptr;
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

    bool opened = false;
    int32_t frames = 0;
};
