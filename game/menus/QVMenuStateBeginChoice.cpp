#include "QVMenuStateBeginChoice.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateBeginChoice, BeginChoiceCallback)
