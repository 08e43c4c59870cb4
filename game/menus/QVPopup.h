// The modal pop-up of a menu screen.
//
// STAND-IN until the menus issue that builds it: its callback records its
// call (QVCallbackRecord.h) and lets the event go on.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"

class QVPopup {
public:
    // Closes the pop-up on release.
    static QVMenuCallback PopupEvent;
};
