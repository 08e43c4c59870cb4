// The exercise run: the workout state that plays the session's sequences,
// scores the player and ends with the session summary. Its pause menu's two
// buttons call back under the names "OnBackGameButtonCallBack" (back to the
// exercise) and "OnBackMenuButtonCallBack" (quit to the menu).
//
// STAND-IN until the run, its heads-up display and its pause menu are
// built: the two pause callbacks record their call (QVCallbackRecord.h) and
// return 1.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "WGInput.h"
#include "WGWidget.h"

class QVWorkoutStateRun : public QVState {
public:
    static int32_t OnBackGameButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
    static int32_t OnBackMenuButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
};
