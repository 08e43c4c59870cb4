/*
 * Hands out a static table whose count follows from its size, so callers must not free it.
 */
#include "WGDiscNames.h"

namespace {

// Filled from the framework's look-ups.
const WGDiscName kFrameworkRows[] = {
    {WGDiscKind::KeyFile, "config/WiiGame.cfg", nullptr, 0},
};

}  // namespace

const WGDiscName* WGDiscNames_Framework(int32_t* count)
{
    *count = int32_t(sizeof kFrameworkRows / sizeof kFrameworkRows[0]);
    return kFrameworkRows;
}
