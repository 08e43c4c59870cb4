// "WelcomeScreen"
//
// STAND-IN until the menus issue that builds this screen: a bare QVState
// that builds and draws nothing.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "QVMenuCallback.h"

class QVMenuStateWelcome : public QVState {};
