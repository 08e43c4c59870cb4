#include "QVMenuStateMusicRoom.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateMusicRoom, MusicItemCallback)
QV_CALLBACK_RECORDED(QVMenuStateMusicRoom, MusicPlayerCallback)
QV_CALLBACK_RECORDED(QVMenuStateMusicRoom, MusicNextPrevCallback)
