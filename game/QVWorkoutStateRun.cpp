#include "QVWorkoutStateRun.h"

#include "QVApplication.h"
#include "QVCallbackRecord.h"
#include "QVCookieManager.h"
#include "QVSessionManager.h"
#include "QVWorkout.h"
#include "zu_singleton.h"

int32_t QVWorkoutStateRun::OnBackGameButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackGameButtonCallBack", event, button, user);
}

int32_t QVWorkoutStateRun::OnBackMenuButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackMenuButtonCallBack", event, button, user);
}

QVWorkoutStateRun::QVWorkoutStateRun() : m_bCoachOnFloor(0), m_iUpdates(0) {}

QVWorkoutStateRun::~QVWorkoutStateRun() {}

void QVWorkoutStateRun::UpdateState()
{
    if (m_iUpdates++ != 0) return;
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_bWorkoutDone = 1;
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 0);
    zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
    if (QVWorkout* workout = dynamic_cast<QVWorkout*>(GetMachine())) workout->QuitWorkout();
}
