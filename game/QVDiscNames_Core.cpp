#include "QVDiscNames.h"

namespace {

const WGDiscName kCoreRows[] = {
    {WGDiscKind::KeyFile, "config/Menu/Menu.cfg", nullptr, 0},
};

}  // namespace

const WGDiscName* QVDiscNames_Core(int32_t* count)
{
    *count = int32_t(sizeof kCoreRows / sizeof kCoreRows[0]);
    return kCoreRows;
}
