// The tests of the history, nutrition, options, language, camera, button
// help and credits screens: the framework's fixture (the game's disc, a
// started driver, 16 ms frames) with the game's row, the application (its
// callbacks and states registered), the English, German and Spanish texts,
// and a scene over the menu level (its sprite sets and fonts) whose state
// machine runs the screen under test. "Now" is set on the calendar before a
// screen is made, since screens take today's date when they are built.
#pragma once
#include <cstdint>
#include <string>

#include "QVApplication.h"
#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "host/host_calendar.h"
#include "kestrune_locales.h"
#include "zu_font.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_wgfixture.h"

// The menu level with a plain state machine: no coach, no pop-up.
class QVMenuHistScene : public WGMiniGame, public QVStateMachine {
public:
    QVMenuHistScene() : WGMiniGame(PLAYER_CONF_DEFAULT), QVStateMachine() { m_sConfigFile = QVDisc::kMenuConfig; }
    int32_t Update() override
    {
        QVStateMachine::Update();
        return 1;
    }
};

class QVMenuHistRig : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        zu_font_install();
        WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
        WGLocales::AddLanguage(LANGUAGE_DE, "DE", const_cast<uint8_t*>(locales_DE), locales_DE_size, 1);
        WGLocales::AddLanguage(LANGUAGE_ES, "ES", const_cast<uint8_t*>(locales_ES), locales_ES_size, 1);
        zu_singleton<QVApplication>::getinstance();
        WGLocales* locales = zu_singleton<WGLocales>::getinstance();
        locales->SetLanguage(LANGUAGE_EN);
        locales->SetDefaultSoundLanguage(LANGUAGE_EN);
        zu_sys_forcetimer(16.0f);
        SetNow(2024, 6, 10);
    }
    void TearDown() override
    {
        Close();
        zu_sys_forcetimer(0.0f);
        zu_singleton<QVApplication>::deleteinstance();
        zu_font_uninstall();
        WGTest::TearDown();
    }

    // Local time (the zone is 0) moves to noon of that day.
    static void SetNow(int year, int month, int day, int hour = 12)
    {
        host::CalendarTime t{};
        t.year = year;
        t.month = month - 1;
        t.day = day;
        t.hour = hour;
        ASSERT_TRUE(host::calendarSetNow(t));
    }

    static QVProfileManager* Profiles() { return zu_singleton<QVProfileManager>::getinstance(); }
    // Slot 0 made current and in use from now (its plan started), or the
    // guest (slot 3, not in use).
    static QVProfile* UseProfile(int goal = 0)
    {
        Profiles()->SetCurrentProfile(0);
        QVProfile* p = Profiles()->GetCurrentProfile();
        p->Init();
        p->SetIsUsed(1);
        p->m_iGoal = goal;
        return p;
    }
    static QVProfile* UseGuest()
    {
        Profiles()->SetCurrentProfile(3);
        QVProfile* p = Profiles()->GetCurrentProfile();
        p->Init();
        return p;
    }

    // The menu level loaded, installed and started, with `state` queued and
    // made current.
    template <class T>
    T* Open(T* state)
    {
        if (!scene) {
            scene = new QVMenuHistScene();
            scene->Load();
            zu_singleton<QVApplication>::getinstance()->AfterGameLoad();
            scene->Install();
            scene->Start();
        }
        scene->ChangeState(state);
        scene->QVStateMachine::Update();
        return state;
    }
    // One machine step (the switch to a queued state, then the current
    // state's update).
    void Step() { scene->QVStateMachine::Update(); }
    void Close()
    {
        if (!scene) return;
        scene->Uninstall();
        delete scene;
        scene = nullptr;
        zu_singleton<QVApplication>::getinstance()->AfterGameUninstall();
    }

    template <class T = WGWidget>
    static T* Find(WGScreen* screen, const std::string& name)
    {
        return dynamic_cast<T*>(screen->GetWidgetByName(name.c_str(), nullptr));
    }
    // A label's text as 8-bit text (tabs kept), "" for none.
    static std::string Text(const char16_t* wide)
    {
        std::string s;
        for (; wide && *wide; ++wide) s += char(*wide);
        return s;
    }
    static std::string Text(WGLabel* label) { return label ? Text(label->GetText()) : std::string("<none>"); }
    static std::string English(const char* id) { return Text(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id)); }

    QVMenuHistScene* scene = nullptr;
};
