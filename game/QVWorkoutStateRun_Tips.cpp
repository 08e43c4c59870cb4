// The exercise run's coaching: the tip bubble and the timer chains that
// decide what the coach says (QVWorkoutStateRun.h).
//
// STAND-IN until the coaching tips are built: the bubble shows nothing and
// every chain step ends the chain.
#include "QVWorkoutStateRun.h"

void QVWorkoutStateRun::DisplayTip(char*, eTipType) {}

void QVWorkoutStateRun::HideTipBubble() {}

void QVWorkoutStateRun::EndTimerAdviceExerciceCallback(WGTimer*, void*) {}

void QVWorkoutStateRun::EndTimerDidacExerciceCallback(WGTimer*, void*) {}

void QVWorkoutStateRun::EndTimerCorrectRythmExerciceCallback(WGTimer*, void*) {}

void QVWorkoutStateRun::EndTimerCorrectAmpliExerciceCallback(WGTimer*, void*) {}

void QVWorkoutStateRun::EndTimerConfortExerciceCallback(WGTimer*, void*) {}
