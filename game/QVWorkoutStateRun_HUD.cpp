// The exercise run's heads-up display, pause menu and session summary
// (QVWorkoutStateRun.h).
//
// STAND-IN until the display, the pause menu and the summary are built: the
// screen gets no widgets, the summary only marks itself shown, and the two
// pause callbacks record their call (QVCallbackRecord.h) and return 1.
#include "QVWorkoutStateRun.h"

#include "QVCallbackRecord.h"

int32_t QVWorkoutStateRun::CreateLogos()
{
    return 1;
}

int32_t QVWorkoutStateRun::SetExerciseIcon(int32_t, QVExercise*)
{
    return 1;
}

int32_t QVWorkoutStateRun::DisplayImageBubbleCalory(int32_t)
{
    return 1;
}

void QVWorkoutStateRun::HideImageBubbleCalory(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = static_cast<QVWorkoutStateRun*>(userData);
    state->m_fBubbleCaloryRise = 0.0f;
    state->m_bBubbleCaloryShown = 0;
}

void QVWorkoutStateRun::DisplayPause() {}

int32_t QVWorkoutStateRun::OnBackGameButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackGameButtonCallBack", event, button, user);
}

int32_t QVWorkoutStateRun::OnBackMenuButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button, void* user)
{
    return QVCallbackRecord_Add("QVWorkoutStateRun::OnBackMenuButtonCallBack", event, button, user);
}

int32_t QVWorkoutStateRun::DisplayEndHUD()
{
    m_bSummaryShown = 1;
    return 1;
}
