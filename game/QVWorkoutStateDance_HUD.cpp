// The dance's screen: the widgets of "config/Workout/HudGymDance" the state
// keeps, the target circles and holograms that announce each movement, and
// the results screen.
//
// STAND-IN until the dance's display is built: the screen file is added and
// nothing else is fetched or shown.
#include "QVDiscNames.h"
#include "QVWorkoutStateDance.h"

int32_t QVWorkoutStateDance::CreateButtons()
{
    return 1;
}

int32_t QVWorkoutStateDance::CreateLogos()
{
    return AddWidgets(QVDisc::kScreenDanceHud) ? 1 : 0;
}

void QVWorkoutStateDance::UpdateSizeCircle() {}

int32_t QVWorkoutStateDance::DisplayHUDFinal()
{
    ShowEndHudGUI(1);
    return 1;
}

void QVWorkoutStateDance::ShowEndHudGUI(int32_t show)
{
    m_bEndHUD = show;
}

int32_t QVWorkoutStateDance::ButtonAFadeCallback(WGWidget*, void*)
{
    return 1;
}
