#include "QVMenuStateMemory.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateMemory, SaveButtonCallback)
