#include "QVMenuStateChooseClothes.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateChooseClothes, ChangeSelectedOutfit)
