#include "QVMenuStateSetAge.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSetAge, AgeButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetAge, SexButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetAge, AgeButtonPlusMinusCallback)
QV_CALLBACK_RECORDED(QVMenuStateSetAge, SexButtonUpDownCallback)
