/*
 * Supplies the empty defaults a workout phase inherits, so that a derived phase writes just the
 * steps it has; the only code with an effect is the constructor recording the object in
 * pWorkoutState, the reset clearing that pointer, and the cast in GetWorkout.
 */
#include "QVWorkoutState.h"

#include "QVWorkout.h"

QVWorkoutState* QVWorkoutState::pWorkoutState = nullptr;

void QVWorkoutState_ResetStatics() { QVWorkoutState::pWorkoutState = nullptr; }

QVWorkoutState::QVWorkoutState() : QVMenuScreen(), QVState(), m_pTipLabel(nullptr) { pWorkoutState = this; }

QVWorkoutState::~QVWorkoutState() {}

int32_t QVWorkoutState::CreateButtons() { return 1; }

void QVWorkoutState::InitState() {}

void QVWorkoutState::UpdateState() {}

void QVWorkoutState::EndState() {}

void QVWorkoutState::CreateLabels() {}

void QVWorkoutState::CreateBubble() {}

void QVWorkoutState::ResizeAndReplaceBubbleUsingALabel(WGLabel*) {}

void QVWorkoutState::UpdateBubblePos() {}

void QVWorkoutState::SetBubbleWidth(float) {}

void QVWorkoutState::SetBubbleHeight(float) {}

void QVWorkoutState::ChooseGoodBubble() {}

zu_vector2d QVWorkoutState::Get2DCoachHeadPosition() { return zu_vector2d(0.0f, 0.0f); }

// The state machine is a base of QVWorkout, so this casts from base to derived.
QVWorkout* QVWorkoutState::GetWorkout() const { return dynamic_cast<QVWorkout*>(m_pMachine); }
