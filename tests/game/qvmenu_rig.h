// The menus' tests: the framework's fixture (the game's disc, a started
// driver, 16 ms frames) with the game's row, the application (its menus'
// table registered), the English and German texts with English current,
// remote 0 connected, and the menu scene loaded, installed and started as
// the frame loop does it (Open). A test queues its own state on the scene
// (Queue), runs frames (Frame, FramesUntil) and plays the remote in GUI
// units (PointAt, Press, Hold, Release).
#pragma once
#include <cstdint>

#include "QVApplication.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVState.h"
#include "WGLocales.h"
#include "WGScreenManager.h"
#include "host/host_remote.h"
#include "kestrune_locales.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

class QVMenuRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        zu_font_install();  // as the kernel installs it for the game
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        WGLocales::AddLanguage(LANGUAGE_DE, "DE", const_cast<uint8_t*>(locales_DE), locales_DE_size, 1);
        app = zu_singleton<QVApplication>::getinstance();
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
        host::remoteConnect(0, host::Attachment::kNone);
    }
    void TearDown() override
    {
        Close();
        zu_singleton<QVApplication>::deleteinstance();
        app = nullptr;
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // The menu scene as the frame loop makes it: load, install, start, the
    // current screen displayed.
    void Open()
    {
        app->m_iMode = 0;
        menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
        menu->Load();
        app->AfterGameLoad();
        menu->Install();
        menu->Start();
    }
    // A state queued on the scene in place of anything pending (owned by it
    // from here); it becomes current at the next frame.
    template <class T>
    T* Queue(T* state)
    {
        menu->ChangeState(state);
        return state;
    }
    // One frame of the application's loop.
    void Frame()
    {
        menu->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
        ++frames;
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) Frame();
    }
    // Frames until the condition holds (at most limit); the frames run.
    template <class F>
    int32_t FramesUntil(F done, int32_t limit = 1000)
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
        if (!menu) return;
        menu->Uninstall();
        delete menu;
        menu = nullptr;
        app->AfterGameUninstall();
    }

    // Remote 0's aim at a point of the GUI (0 to 256 on both axes); it is
    // the pointer's from the next frame on.
    static void PointAt(float x, float y) { host::remotePointer(0, x / 128.0f - 1.0f, y / 128.0f - 1.0f, 0); }
    static void Hold(uint32_t buttons) { host::remoteHold(0, buttons); }
    static void Release(uint32_t buttons) { host::remoteRelease(0, buttons); }
    static WGScreenManager* Screens() { return zu_singleton<WGScreenManager>::getinstance(); }

    QVApplication* app = nullptr;
    QVMenu* menu = nullptr;
    int32_t frames = 0;
};
