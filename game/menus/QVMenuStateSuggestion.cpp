#include "QVMenuStateSuggestion.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSuggestion, ChangeGoal)
