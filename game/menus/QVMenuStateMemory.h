// The memory state: loads or saves the profiles and reports the flash's
// errors (not registered: the menu scene makes it).
//
// STAND-IN until the menus issue that builds this screen: a bare QVState
// that builds and draws nothing, whose member callbacks record their
// call (QVCallbackRecord.h) and let the event go on.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "QVMenuCallback.h"

class QVMenuStateMemory : public QVState {
public:
    QVMenuStateMemory() : m_iMode(0), m_bSaveFirst(0) {}

    // The button of the save-error pop-up.
    static QVMenuCallback SaveButtonCallback;

    // Set by the creator before it queues the state: the mode (1 loading,
    // 2 saving) and the save-first flag (1 when the work is a save).
    int32_t m_iMode;
    int32_t m_bSaveFirst;
};
