// A state machine: the state that runs now, the one that ran before it and the
// one asked to run next, each owned by the machine (null when empty; the three
// are distinct objects). States switch only at the start of Update, so a state
// may queue its successor from its own update or from a widget callback
// without being deleted under its own feet.
//
// The machine is a second base of the menu scene, the workout scene and the
// characters, whose first base brings the allocation (WGAlloc); it has none of
// its own, so that `new` on those classes has one operator to choose.
//
// Callers keep to two rules: a state is never queued while it is current, and
// InitState never queues a state on its own machine. A state whose InitState
// throws stays the current state (the pending slot is empty by then), so the
// machine's destructor deletes it once.
#pragma once
#include <cstdint>

class QVState;

class QVStateMachine {
public:
    QVStateMachine();
    // Deletes the current, the previous and the pending state, in this order,
    // without calling EndState.
    virtual ~QVStateMachine();

    // Queues `next` (owned from here); a state already pending is deleted
    // first and never runs.
    void ChangeState(QVState* next);
    // Switches when a state is pending (the current one ends and becomes the
    // previous one, the one before is deleted, the pending one is initialised),
    // then runs the current state's update. Returns 1.
    int32_t Update();

    QVState* GetCurrentState() const { return m_pCurrentState; }
    QVState* GetPreviousState() const { return m_pPreviousState; }
    QVState* GetPendingState() const { return m_pPendingState; }

    // Fields, in declared order.
    QVState* m_pCurrentState;
    QVState* m_pPreviousState;
    QVState* m_pPendingState;
};
