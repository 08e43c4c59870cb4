#include "QVMenuStateProfileManager.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateProfileManager, ProfileManagerCallback)
