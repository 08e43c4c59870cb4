/*
 * Hands out a constant table of one row, the menu configuration, and its length.
 */
#include "QVDiscNames.h"

namespace {

const WGDiscName kMenuBRows[] = {
    {WGDiscKind::KeyFile, "config/Menu/Menu.cfg", nullptr, 0},
};

}  // namespace

const WGDiscName* QVDiscNames_MenuB(int32_t* count)
{
    *count = int32_t(sizeof kMenuBRows / sizeof kMenuBRows[0]);
    return kMenuBRows;
}
