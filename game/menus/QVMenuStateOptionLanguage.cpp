#include "QVMenuStateOptionLanguage.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateOptionLanguage, SetLanguage)
