// "SelectProfile"
//
// STAND-IN until the menus issue that builds this screen: a bare QVState
// that builds and draws nothing, whose member callbacks record their
// call (QVCallbackRecord.h) and let the event go on.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "QVMenuCallback.h"

class QVMenuStateSelectProfile : public QVState {
public:
    static QVMenuCallback ProfilButtonEvent;
    static QVMenuCallback DeleteProfileCallback;
    static QVMenuCallback ConfirmDeleteProfile;
};
