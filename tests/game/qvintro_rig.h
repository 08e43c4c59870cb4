// The workout intro's tests: the framework's fixture (the game's disc, a
// started driver, 16 ms frames) with the game's row, an application, the
// English texts and voices, and a fitness workout in a chosen room whose
// state machine runs a new intro.
#pragma once
#include <cstdint>

#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateIntro.h"
#include "WGApp.h"
#include "WGLocales.h"
#include "kestrune_locales.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

class QVIntroApp : public WGApp {
public:
    void CreateMiniGame() override {}
};

class QVIntroRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        zu_font_install();  // as the kernel installs it for the game
        // English before the application, whose start takes the console's
        // language (English here).
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        app = new QVIntroApp();
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
    }
    void TearDown() override
    {
        Close();
        delete app;
        app = nullptr;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // A fitness workout in the room, loaded, installed and started, with a
    // new intro queued in place of what its start queued.
    void Open(int32_t room)
    {
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(room));
        workout = new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT);
        workout->Load();
        app->AfterGameLoad();
        workout->Install();
        workout->Start();
        intro = new QVWorkoutStateIntro();
        workout->ChangeState(intro);
    }
    // One frame of the application's loop; the game time it took (ms).
    void Frame()
    {
        workout->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
        ++frames;
    }
    // Frames until the condition holds (at most limit); the frames run.
    template <class F>
    int32_t FramesUntil(F done, int32_t limit = 3000)
    {
        int32_t n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    void Close()
    {
        if (!workout) return;
        workout->Uninstall();
        delete workout;
        workout = nullptr;
        intro = nullptr;
        app->AfterGameUninstall();
    }

    QVIntroApp* app = nullptr;
    QVWorkout* workout = nullptr;
    QVWorkoutStateIntro* intro = nullptr;  // owned by the workout's machine
    int32_t frames = 0;
};
