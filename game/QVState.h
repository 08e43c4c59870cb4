// A game state: the menus' screens, the workout's phases and the characters'
// behaviours. A state machine (QVStateMachine.h) makes a state current with
// InitState, runs its UpdateState once per frame and ends it with EndState
// when another replaces it; the ended state then stays in the machine as the
// previous one until the next switch deletes it.
#pragma once
#include "WGAlloc.h"

class QVStateMachine;

class QVState : public WGAlloc {
public:
    QVState();
    virtual ~QVState();
    // Once when the state becomes current, before its first update. It must
    // not queue a state on its own machine: the pending slot still holds this
    // state while it runs.
    virtual void InitState() {}
    // Once per frame while the state is current, the first frame included.
    virtual void UpdateState() {}
    // Once when another state replaces it.
    virtual void EndState() {}

    // The machine running it (not owned); null until it first becomes current.
    QVStateMachine* GetMachine() const { return m_pMachine; }

    // Fields, in declared order.
    QVStateMachine* m_pMachine;
};
