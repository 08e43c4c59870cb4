// The dance's move scoring: the rating of each move for both players, the
// combo squares and point labels, the calories of each pass.
//
// STAND-IN until the dance's scoring is built: nothing is rated, counted or
// shown.
#include "QVWorkoutStateDance.h"

int32_t QVWorkoutStateDance::CheckMovements()
{
    m_aDetectors[kCoachDetector].ReInit();
    m_aDetectors[0].ReInit();
    return 1;
}

int32_t QVWorkoutStateDance::UpdateCarrePoints()
{
    return 1;
}

void QVWorkoutStateDance::AddCalories(float, int32_t) {}

void QVWorkoutStateDance::AddPassCalories() {}

float QVWorkoutStateDance::GetMoveScore(int32_t, int32_t, int32_t, int32_t)
{
    return 0.0f;
}

QVWorkoutStateDance::eRating QVWorkoutStateDance::RateScore(float)
{
    return RATING_BAD;
}
