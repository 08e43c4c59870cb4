#include "QVMenuStateSetIMC.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSetIMC, WeightButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetIMC, WeightButtonPlusMinusCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetIMC, HeightButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetIMC, HeightButtonPlusMinusCallback)
