/*
 * Starts a state without a machine; QVStateMachine::Update sets it before InitState.
 */
#include "QVState.h"

QVState::QVState() : m_pMachine(nullptr) {}

QVState::~QVState() = default;
