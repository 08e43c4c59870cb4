#include "QVMenuStateOptionChoice.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateOptionChoice, OptionsChoiceCallback)
