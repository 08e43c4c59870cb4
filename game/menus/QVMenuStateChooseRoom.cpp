#include "QVMenuStateChooseRoom.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateChooseRoom, RoomCallback)
QV_CALLBACK_RECORDED(QVMenuStateChooseRoom, ChooseRoomPrevious)
