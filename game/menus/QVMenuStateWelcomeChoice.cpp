#include "QVMenuStateWelcomeChoice.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateWelcomeChoice, FocusOnChoice)
