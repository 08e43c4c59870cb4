#include "QVMenuStateChooseExercise.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateChooseExercise, PlusMinusCallback)
QV_CALLBACK_RECORDED(QVMenuStateChooseExercise, RecomButtonCallback2)
QV_CALLBACK_RECORDED(QVMenuStateChooseExercise, ValidateExos)
