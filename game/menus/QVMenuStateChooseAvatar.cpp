#include "QVMenuStateChooseAvatar.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateChooseAvatar, ChangeSelectedFace)
