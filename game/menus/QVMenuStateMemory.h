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
    // The button of the save-error pop-up.
    static QVMenuCallback SaveButtonCallback;
};
