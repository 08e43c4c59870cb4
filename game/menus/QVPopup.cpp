#include "QVPopup.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVPopup, PopupEvent)
