#include "QVWorkoutStateRun.h"

#include "QVCallbackRecord.h"

int32_t QVWorkoutStateRun::OnBackGameButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackGameButtonCallBack", event, button, user);
}

int32_t QVWorkoutStateRun::OnBackMenuButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackMenuButtonCallBack", event, button, user);
}
