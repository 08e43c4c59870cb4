#include "QVMenuStateOptionCamera.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateOptionCamera, OnCameraButtonCallBack)
QV_CALLBACK_RECORDED(QVMenuStateOptionCamera, OnReturnCamButtonCallBack)
