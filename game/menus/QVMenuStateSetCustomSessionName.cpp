#include "QVMenuStateSetCustomSessionName.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSetCustomSessionName, KeyboardKeyEvent)
QV_CALLBACK_RECORDED(QVMenuStateSetCustomSessionName, SetNameCallback)
