// The dance: the workout state of the dance mode, in which one or two
// players copy the coach's choreography. The two buttons of its pause menu
// call back under the name "OnBackPauseButtonCallBack" (the user data, read
// as a number: 0 resume, any other quit).
//
// STAND-IN until the dance, its heads-up display and its pause menu are
// built: the pause callback records its call (QVCallbackRecord.h) and
// returns 1, and on its first update the state leaves as the dance does
// when the player quits: the application's workout-done flag set, the named
// value "Memory" 0, the workout ended (QVWorkout::QuitWorkout) and driver
// option 48 (remotes required) back to 1.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "WGInput.h"
#include "WGWidget.h"

class QVWorkoutStateDance : public QVState {
public:
    QVWorkoutStateDance();
    ~QVWorkoutStateDance() override;
    // The first update leaves the workout (see above).
    void UpdateState() override;

    static int32_t OnBackPauseButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);

    // Fields, in declared order.
    int32_t m_iUpdates;
};
