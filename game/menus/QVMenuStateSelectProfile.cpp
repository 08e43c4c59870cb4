#include "QVMenuStateSelectProfile.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateSelectProfile, ProfilButtonEvent)
QV_CALLBACK_RECORDED(QVMenuStateSelectProfile, DeleteProfileCallback)
QV_CALLBACK_RECORDED(QVMenuStateSelectProfile, ConfirmDeleteProfile)
