// The profile creation screens' tests: the menus' rig (qvmenu_rig.h: the
// game's disc, the application, the English and German texts, the menu scene
// with its coach and six trainees, opened at the set-up), a screen shown straight away (Show: the
// state queued in place of whatever is pending, then one frame), its widgets
// driven through their own events, and light frames: the scene's and the
// application's updates on 16 ms of the clock, without the level's drawing
// (Frame draws too).
#pragma once
#include <cstdint>
#include <string>

#include "QVCookieManager.h"
#include "QVMenu.h"
#include "QVTrainee.h"
#include "WGLocales.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "qvmenu_rig.h"
#include "zu_actor_facade.h"
#include "zu_screen.h"
#include "zu_singleton.h"

class QVMenuCreationRig : public QVMenuRig {
protected:
    // The menu scene opened before the test sets its named values (its start
    // may write some).
    void SetUp() override
    {
        QVMenuRig::SetUp();
        Open();
    }
    // The state made current (the menu opened again when the test closed
    // it), after one frame; returns it.
    template <class T>
    T* Show(T* state)
    {
        if (!menu) Open();
        Queue(state);
        Step();
        return state;
    }
    // The current state ended (a bare state shown in its place), so that
    // what it stores when it ends is written before the test sets values.
    void Leave() { Show(new QVState()); }
    // A frame of the scene's and the application's updates (timers, input,
    // the current screen), the clock moved on by one frame.
    void Step()
    {
        menu->Update();
        app->Update();
        zu_screen_flush();
    }
    void Steps(int32_t n)
    {
        for (int32_t i = 0; i < n; i++) Step();
    }

    // The widget's own handling of an event of A, as the screen manager
    // gives it (its pointer state set, then its callback); the callback's
    // answer.
    static int32_t Event(WGWidget* widget, WGEventType event)
    {
        return widget ? widget->OnEvent(event, WGInput::WII_BUTTON_A) : -1;
    }
    // A press and a release of A on the widget.
    static void Click(WGWidget* widget)
    {
        Event(widget, WGEVENT_BUTTON_PRESSED);
        Event(widget, WGEVENT_BUTTON_RELEASED);
    }
    static void GuiOn() { zu_singleton<WGScreenManager>::getinstance()->SetIsGUIInputEnabled(1); }

    static QVCookieManager* Cookies() { return zu_singleton<QVCookieManager>::getinstance(); }
    // The trainee of a type, and whether its actor is shown.
    QVTrainee* Trainee(eTraineeType type) const { return menu ? menu->GetTrainee(type) : nullptr; }
    static int32_t Shown(WGEntity* entity)
    {
        return entity && entity->m_pActor && entity->m_pActor->getdisplaystate() ? 1 : 0;
    }
    // The trainee types shown, as a string of digits ("4": the Asian woman
    // alone).
    std::string ShownTrainees() const
    {
        std::string shown;
        for (int32_t t = 0; t < TRAINEE_COUNT; t++)
            if (Shown(Trainee(eTraineeType(t)))) shown += char('0' + t);
        return shown;
    }
    static std::string Narrow(const char16_t* wide)
    {
        std::string s;
        for (; wide && *wide; ++wide) s += *wide < 128 ? char(*wide) : '?';
        return s;
    }
    static std::string Text(const char* id)
    {
        return Narrow(zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id));
    }

};
