#include "QVMenuStateSports.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSports, SportsCheckBoxEvent)
QV_CALLBACK_RECORDED(QVMenuStateSports, SetAnswerCallback)
