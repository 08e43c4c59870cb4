// "Nutrition"
//
// STAND-IN until the menus issue that builds this screen: a bare QVState
// that builds and draws nothing, whose member callbacks record their
// call (QVCallbackRecord.h) and let the event go on.
#pragma once
#include <cstdint>

#include "QVState.h"
#include "QVMenuCallback.h"

class QVMenuStateNutrition : public QVState {
public:
    static QVMenuCallback NutriCallback0;
    static QVMenuCallback NutriCallback1;
    static QVMenuCallback NutriCallback2;
    static QVMenuCallback NutriCallback3;
    static QVMenuCallback NutriCallback4;
};
