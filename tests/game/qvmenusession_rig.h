// The custom sessions' screens under test: the framework's fixture (the
// game's disc, a started driver, 16 ms frames) with the game's row, the
// application, the English texts, the menu scene built, loaded, installed
// and started as the frame loop does, and a used player profile in slot 0
// with the sessions a test gives. A test opens a screen by queuing its state
// on the scene and running one frame; it then drives the screen's callbacks
// through the widgets the screen file names, as the input pass would.
//
// The catalogue is the test's own when it writes one (the work root is read
// before the disc): the groups of exactly 10 and 11 exercises live there.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVState.h"
#include "QVStateMachine.h"
#include "WGApp.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGWidget.h"
#include "kestrune_locales.h"
#include "qvtest_fixture.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

class QVSessionRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        WGLocales::AddLanguage(LANGUAGE_DE, "DE", const_cast<uint8_t*>(locales_DE), locales_DE_size, 0);
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
    }
    void TearDown() override
    {
        Close();
        WGTest::TearDown();
    }

    static QVApplication* App() { return zu_singleton<QVApplication>::getinstance(); }
    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    static QVProfile* Player() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }
    static QVExerciseManager* Catalogue() { return zu_singleton<QVExerciseManager>::getinstance(); }

    // The menu scene, built by the application as the frame loop does; the
    // player in slot 0 with no custom session.
    void Open()
    {
        QVApplication* app = App();
        app->m_iMode = QV_MODE_MENU;
        app->CreateMiniGame();
        ASSERT_NE(g_pMiniGame, nullptr);
        g_pMiniGame->Load();
        app->AfterGameLoad();
        g_pMiniGame->Install();
        app->AfterGameInstall();
        g_pMiniGame->Start();
        menu = dynamic_cast<QVMenu*>(g_pMiniGame);
        ASSERT_NE(menu, nullptr);
        MakePlayer();
    }
    void Close()
    {
        if (!menu) return;
        g_pMiniGame->Uninstall();
        App()->AfterGameUninstall();
        delete g_pMiniGame;
        menu = nullptr;
    }

    // A used player in slot 0, current, with no custom session.
    static void MakePlayer()
    {
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->SetCurrentProfile(0);
        QVProfile* player = profiles->GetCurrentProfile();
        player->SetIsUsed(1);
        player->SetLanguage(LANGUAGE_EN);
        zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_EN);
        while (player->GetCustomSessionCount() > 0) player->DeleteIndexedCustomSession(0);
    }
    // Appends a session of these ids and title to the player; its index.
    static int32_t AddSession(const char* title, const std::vector<int32_t>& ids)
    {
        QVCustomSession session;
        session.Init(Player()->GetCustomSessionCount());
        session.SetTitle(title);
        auto* list = new QVExerciseList();
        for (int32_t id : ids)
            if (QVExercise* e = Catalogue()->GetExerciseByIndex(id)) list->add(e);
        session.CreateSequence(list);
        list->free();
        return Player()->InsertCustomSession(session);
    }

    // Queues the state and makes it current; the state, or null.
    template <class T>
    T* Show(T* state)
    {
        menu->ChangeState(state);
        menu->QVStateMachine::Update();
        return dynamic_cast<T*>(menu->GetCurrentState());
    }
    // One pass of the frame loop.
    void Frame()
    {
        QVApplication* app = App();
        if (g_pMiniGame->m_bPaused == 0) g_pMiniGame->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
    }
    // The state queued next on the scene, as a T (null when none or other).
    template <class T>
    T* Pending()
    {
        return dynamic_cast<T*>(menu->GetPendingState());
    }

    // A widget's callback as the input pass calls it, with the widget's own
    // user data or the given text.
    static int32_t Fire(WGWidget* widget, WGEventType event, const char* user = nullptr)
    {
        if (!widget || !widget->m_pCallback) return -1;
        void* data = user ? const_cast<char*>(user) : widget->GetUserData();
        return widget->m_pCallback(widget, event, WGInput::WII_BUTTON_A, data);
    }
    static int32_t Release(WGWidget* widget, const char* user = nullptr)
    {
        return Fire(widget, WGEVENT_BUTTON_RELEASED, user);
    }
    // The text of a wide buffer as 8-bit text (tabs kept).
    static std::string Narrow(const char16_t* text)
    {
        std::string out;
        for (int32_t i = 0; text && text[i]; ++i) out += char(text[i] < 128 ? text[i] : '?');
        return out;
    }
    static std::string Localised(const char* id)
    {
        return Narrow(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id));
    }

    QVMenu* menu = nullptr;
};
