#include "QVMenuStateNutrition.h"

#include "QVCallbackRecord.h"

QV_CALLBACK_RECORDED(QVMenuStateNutrition, NutriCallback0)
QV_CALLBACK_RECORDED(QVMenuStateNutrition, NutriCallback1)
QV_CALLBACK_RECORDED(QVMenuStateNutrition, NutriCallback2)
QV_CALLBACK_RECORDED(QVMenuStateNutrition, NutriCallback3)
QV_CALLBACK_RECORDED(QVMenuStateNutrition, NutriCallback4)
