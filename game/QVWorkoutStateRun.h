// The exercise run: the workout state that plays the session's sequences,
// scores the player and ends with the session summary. Its pause menu's two
// buttons call back under the names "OnBackGameButtonCallBack" (back to the
// exercise) and "OnBackMenuButtonCallBack" (quit to the menu).
//
// STAND-IN until the run, its heads-up display and its pause menu are
// built: the two pause callbacks record their call (QVCallbackRecord.h) and
// return 1, and on its first update the state leaves as the run does when
// the player quits: the application's workout-done flag set, the named
// value "Memory" 0, the session's sequences deleted and the workout ended
// (QVWorkout::QuitWorkout). It never has the coach on the floor.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "WGInput.h"
#include "WGWidget.h"

class QVWorkoutStateRun : public QVState {
public:
    QVWorkoutStateRun();
    ~QVWorkoutStateRun() override;
    // The first update leaves the workout (see above).
    void UpdateState() override;
    // 1 while the coach and the trainee lie on the floor.
    uint8_t GetCoachOnFloor() const { return m_bCoachOnFloor; }

    static int32_t OnBackGameButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
    static int32_t OnBackMenuButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);

    // Fields, in declared order.
    uint8_t m_bCoachOnFloor;
    int32_t m_iUpdates;
};
