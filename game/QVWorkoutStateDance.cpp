#include "QVWorkoutStateDance.h"

#include "QVApplication.h"
#include "QVCallbackRecord.h"
#include "QVCookieManager.h"
#include "QVWorkout.h"
#include "zu_driver.h"
#include "zu_singleton.h"

int32_t QVWorkoutStateDance::OnBackPauseButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button,
                                                       void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateDance::OnBackPauseButtonCallBack", event, button, user);
}

QVWorkoutStateDance::QVWorkoutStateDance() : m_iUpdates(0) {}

QVWorkoutStateDance::~QVWorkoutStateDance() {}

void QVWorkoutStateDance::UpdateState()
{
    if (m_iUpdates++ != 0) return;
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_bWorkoutDone = 1;
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 0);
    if (QVWorkout* workout = dynamic_cast<QVWorkout*>(GetMachine())) workout->QuitWorkout();
    zu_driver::extsetint(kQVOptionRequiredRemotes, 1);
}
