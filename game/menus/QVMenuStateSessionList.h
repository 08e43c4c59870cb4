// "SessionList"
//
// STAND-IN until the menus issue that builds this screen: a bare QVState
// that builds and draws nothing, whose member callbacks record their
// call (QVCallbackRecord.h) and let the event go on.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "QVMenuCallback.h"

class QVMenuStateSessionList : public QVState {
public:
    static QVMenuCallback SelectSession;
    static QVMenuCallback EditSupprSession;
    static QVMenuCallback ChangePage;
    static QVMenuCallback NewSession;
    static QVMenuCallback ValidateSessionList;
    static QVMenuCallback ConfirmCallback;
};
