#include "QVWorkoutStateDance.h"

#include "QVCallbackRecord.h"

int32_t QVWorkoutStateDance::OnBackPauseButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button,
                                                       void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateDance::OnBackPauseButtonCallBack", event, button, user);
}
