#include "QVMenuStateSessionList.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSessionList, SelectSession)
QV_CALLBACK_RECORDED(QVMenuStateSessionList, EditSupprSession)
QV_CALLBACK_RECORDED(QVMenuStateSessionList, ChangePage)
QV_CALLBACK_RECORDED(QVMenuStateSessionList, NewSession)
QV_CALLBACK_RECORDED(QVMenuStateSessionList, ValidateSessionList)
QV_CALLBACK_RECORDED(QVMenuStateSessionList, ConfirmCallback)
