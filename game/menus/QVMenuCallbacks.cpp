/*
 * Turns the release of a button on a menu widget into a new state, a new mini game or a popup.
 * Screen changes go from the widget to its screen, then to the state machine running it, and queue
 * a state that the factory or the callback itself makes. The edit steps read a screen name from a
 * cookie and send it down the same path. The mini game launch queues no state: it writes the
 * application's mode and asks the running level to quit.
 */
#include "QVMenuCallbacks.h"

#include <cstring>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenuScreen.h"
#include "QVMenuStateBeginChoice.h"
#include "QVMenuStateProfileManager.h"
#include "QVSportsRoomManager.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "zu_base_facade.h"
#include "zu_singleton.h"

namespace {

// The machine running the widget's screen: the screen must be a state (a
// run-time check across the two bases of a menu state) that has become
// current once; null otherwise.
QVStateMachine* qvMenuCallbacksMachine(WGWidget* widget)
{
    // dynamic_cast passes a null screen through as null, so the single test below covers no
    // widget, no screen and a screen that is no state.
    QVState* state = widget ? dynamic_cast<QVState*>(widget->GetScreen()) : nullptr;
    return state ? state->GetMachine() : nullptr;
}

// Queues a new state of the registered name on the widget's machine; 1, or
// 0 when there is no machine or no state of that name.
int32_t qvMenuCallbacksQueue(WGWidget* widget, const char* name)
{
    QVStateMachine* machine = qvMenuCallbacksMachine(widget);
    QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstanceifexists();
    // All checks come before GetState, because a state made without a machine to take it would be
    // left with no owner.
    if (!machine || !factory || !name || !*name) return 0;
    QVState* next = factory->GetState(name);
    if (!next) return 0;
    machine->ChangeState(next);
    return 1;
}

}  // namespace

int32_t ChangeMenuScreen(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    return qvMenuCallbacksQueue(widget, static_cast<const char*>(user));
}

int32_t ReturnFromSelectProfileCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    // The previous state is read before ChangeState, while the machine still holds the history of
    // the screen being left.
    QVStateMachine* machine = qvMenuCallbacksMachine(widget);
    if (!machine) return 0;
    QVState* next = nullptr;
    if (dynamic_cast<QVMenuStateProfileManager*>(machine->GetPreviousState()))
        next = new QVMenuStateProfileManager();
    else
        next = new QVMenuStateBeginChoice();
    machine->ChangeState(next);
    return 1;
}

int32_t LaunchMinigame(WGWidget*, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    const char* name = static_cast<const char*>(user);
    if (!name) return 0;
    int32_t mode = -1;
    // The table of names is indexed by mode, so its order must follow the QV_MODE values.
    if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_MENU]) == 0) {
        mode = QV_MODE_MENU;
    } else if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_FITNESS]) == 0) {
        // The room is selected before anything else changes: when that fails, the mode and the
        // running level stay as they were.
        if (zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_BEACH) == 0) return 0;
        mode = QV_MODE_FITNESS;
    } else if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_DANCE]) == 0) {
        mode = QV_MODE_DANCE;
    } else {
        return 0;
    }
    // The mode is written before the quit request, so that it is in place when the next mini game
    // is chosen.
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_iMode = mode;
    if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->setflagquit(0);
    return 1;
}

int32_t LaunchPopup(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    auto* screen = widget ? dynamic_cast<QVMenuScreen*>(widget->GetScreen()) : nullptr;
    if (!screen) return 0;
    return screen->DisplayPopup(user ? static_cast<const char*>(user) : "");
}

int32_t EditBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    // The local string keeps the name's characters alive until the nested call has returned.
    zu_string name = zu_singleton<QVCookieManager>::getinstance()->GetPropertyString(kQVCookieBeforeEdit);
    return ChangeMenuScreen(widget, event, button, const_cast<char*>(name.getstrbuffer()));
}

int32_t EditNext(WGWidget* widget, WGEventType event, WGInput::eButtons button, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    zu_string name = zu_singleton<QVCookieManager>::getinstance()->GetPropertyString(kQVCookieAfterEdit);
    return ChangeMenuScreen(widget, event, button, const_cast<char*>(name.getstrbuffer()));
}
