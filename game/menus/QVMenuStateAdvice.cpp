#include "QVMenuStateAdvice.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateAdvice, NextButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateAdvice, TypeSeanceCallback)
