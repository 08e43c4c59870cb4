#include "QVMenuCallbacks.h"

#include <cstring>

#include "QVApplication.h"
#include "QVCallbackRecord.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVSportsRoomManager.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "zu_base_facade.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVMenuCallbacksSource = "QVMenu";
constexpr const char* kQVMenuCallbacksNotAMiniGame = "Not a valid mini game !";

// The machine a widget's screen change goes to: its screen's, when the
// screen is a state that a machine runs, else the current mini game's.
QVStateMachine* qvMenuCallbacksMachine(WGWidget* widget)
{
    if (widget)
        if (QVState* state = dynamic_cast<QVState*>(widget->GetScreen()); state && state->GetMachine())
            return state->GetMachine();
    return dynamic_cast<QVStateMachine*>(g_pMiniGame);
}

}  // namespace

int32_t ChangeMenuScreen(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVStateFactory* factory = zu_singleton<QVStateFactory>::getinstanceifexists();
    QVState* next = factory ? factory->GetState(static_cast<const char*>(user)) : nullptr;
    if (!next) return 0;
    if (QVStateMachine* machine = qvMenuCallbacksMachine(widget)) machine->ChangeState(next);
    else delete next;
    return 1;
}

int32_t LaunchMinigame(WGWidget*, WGEventType event, WGInput::eButtons, void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    const char* name = user ? static_cast<const char*>(user) : "";
    int32_t mode = -1;
    if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_MENU]) == 0) {
        mode = QV_MODE_MENU;
    } else if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_FITNESS]) == 0) {
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_BEACH);
        mode = QV_MODE_FITNESS;
    } else if (std::strcmp(name, QVDisc::kMiniGames[QV_MODE_DANCE]) == 0) {
        mode = QV_MODE_DANCE;
    } else {
        throw QVException(kQVMenuCallbacksNotAMiniGame, kQVMenuCallbacksSource, __LINE__);
    }
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_iMode = mode;
    if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->setflagquit(0);
    return 1;
}

int32_t ReturnFromSelectProfileCallback(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("ReturnFromSelectProfileCallback", event, button, user);
}

int32_t LaunchPopup(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("LaunchPopup", event, button, user);
}

int32_t EditBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("EditBack", event, button, user);
}

int32_t EditNext(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("EditNext", event, button, user);
}
