#include "QVDiscNames.h"

namespace {

const WGDiscName kMenuARows[] = {
    {WGDiscKind::KeyFile, "config/Menu/Menu.cfg", nullptr, 0},
};

}  // namespace

const WGDiscName* QVDiscNames_MenuA(int32_t* count)
{
    *count = int32_t(sizeof kMenuARows / sizeof kMenuARows[0]);
    return kMenuARows;
}
