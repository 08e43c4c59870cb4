#include "QVMenuStateChooseChore.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateChooseChore, ValidateChore)
QV_CALLBACK_RECORDED(QVMenuStateChooseChore, SelectChore)
QV_CALLBACK_RECORDED(QVMenuStateChooseChore, SelectNbPlayers)
