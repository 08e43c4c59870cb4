#include "QVMenuStateSummaryProfile.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSummaryProfile, CreateProfile)
