#include "QVMenuStateHistory.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateHistory, ChangeCalendarMonth)
QV_CALLBACK_RECORDED(QVMenuStateHistory, WeekButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateHistory, ChangeListPage)
