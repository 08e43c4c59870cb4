#include "QVDiscNames.h"

namespace {

const WGDiscName kWorkoutRows[] = {
    {WGDiscKind::KeyFile, "config/Menu/Menu.cfg", nullptr, 0},
};

}  // namespace

const WGDiscName* QVDiscNames_Workout(int32_t* count)
{
    *count = int32_t(sizeof kWorkoutRows / sizeof kWorkoutRows[0]);
    return kWorkoutRows;
}
