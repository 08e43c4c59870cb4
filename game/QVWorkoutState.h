// A phase of a workout: the intro, the exercise run and the dance. Each phase
// is at once a screen of the game (QVMenuScreen: the phase's labels, icons
// and speech bubbles, drawn over the 3D room) and a state that the workout's
// state machine runs (QVState): InitState when the phase begins, where the
// phase builds its screen with Create; UpdateState once per frame;
// EndState when the next phase replaces it. The next phase's screen then
// becomes the current one.
//
// A phase reaches its scene through its machine: the workout (QVWorkout) is
// the object that contains the state machine running it, so the scene, its
// characters and its camera are touched from InitState on, never in a
// constructor (GetWorkout is null before the phase first becomes current).
//
// The speech-bubble hooks do nothing at this level: the phases that show the
// coach's bubble lay it out themselves.
//
// Decisions of this module:
// - UpdateState keeps the state's signature (no result): the machine reads
//   none. A derived phase calls QVWorkoutState::UpdateState first in its own.
// - Both bases allocate through WGAlloc; a phase takes the screen part's
//   operators, so that new and delete of a phase have one operator each.
#pragma once
#include <cstdint>

#include "QVMenuScreen.h"
#include "QVState.h"
#include "zu_vector.h"

class QVWorkout;
class WGLabel;

class QVWorkoutState : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The screen part, then the state part; the tip label null; this
    // becomes pWorkoutState.
    QVWorkoutState();
    // The state part, then the screen part. pWorkoutState is left as it is.
    ~QVWorkoutState() override;

    // Creates nothing; 1. QVMenuScreen::Create calls it: a phase that
    // overrides it builds its widgets there.
    int32_t CreateButtons() override;

    // The state's operations: nothing here.
    void InitState() override;
    void UpdateState() override;
    void EndState() override;

    // Speech-bubble hooks: nothing here.
    virtual void CreateLabels();
    virtual void CreateBubble();
    virtual void ResizeAndReplaceBubbleUsingALabel(WGLabel* label);
    virtual void UpdateBubblePos();
    virtual void SetBubbleWidth(float width);
    virtual void SetBubbleHeight(float height);
    virtual void ChooseGoodBubble();
    // (0.0, 0.0) wherever the coach stands.
    virtual zu_vector2d Get2DCoachHeadPosition();

    // The workout whose machine runs this phase; null while no machine runs
    // it, or when the machine is not a workout's.
    QVWorkout* GetWorkout() const;

    // The workout state constructed last: set by every constructor, not
    // cleared by destruction.
    static QVWorkoutState* pWorkoutState;

    // Fields, in declared order: the intro's tip label (null after
    // construction; the screen's widget list owns it).
    WGLabel* m_pTipLabel;
};

// Puts the workout states' statics back to program start (pWorkoutState
// null).
void QVWorkoutState_ResetStatics();
