#include "QVStateMachine.h"

#include "QVState.h"

QVStateMachine::QVStateMachine() : m_pCurrentState(nullptr), m_pPreviousState(nullptr), m_pPendingState(nullptr) {}

QVStateMachine::~QVStateMachine()
{
    delete m_pCurrentState;
    delete m_pPreviousState;
    delete m_pPendingState;
    m_pCurrentState = m_pPreviousState = m_pPendingState = nullptr;
}

void QVStateMachine::ChangeState(QVState* next)
{
    if (m_pPendingState && m_pPendingState != next) delete m_pPendingState;
    m_pPendingState = next;
}

int32_t QVStateMachine::Update()
{
    if (m_pPendingState) {
        if (m_pCurrentState) {
            // The state queued again from the previous slot is kept.
            if (m_pPreviousState && m_pPreviousState != m_pPendingState) delete m_pPreviousState;
            m_pCurrentState->EndState();
            m_pPreviousState = m_pCurrentState;
        }
        m_pCurrentState = m_pPendingState;
        // Out of the pending slot before it starts: a state whose InitState
        // throws is then owned once, by the current slot.
        m_pPendingState = nullptr;
        m_pCurrentState->m_pMachine = this;
        m_pCurrentState->InitState();
    }
    if (m_pCurrentState) m_pCurrentState->UpdateState();
    return 1;
}
