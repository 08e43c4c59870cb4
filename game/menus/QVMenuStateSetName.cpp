#include "QVMenuStateSetName.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSetName, KeyboardKeyEvent)
QV_CALLBACK_RECORDED(QVMenuStateSetName, SetNameValidate)
QV_CALLBACK_RECORDED(QVMenuStateSetName, SetNamePrevious)
