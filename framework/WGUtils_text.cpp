// WGUtils: the menus' text formatting.
#include "WGUtils.h"

void WGUtils::SetAgeString(char16_t* out, int32_t age)
{
    // A null buffer is accepted; another one needs room for the terminator.
    if (out) out[0] = 0;
}

void WGUtils::SetWeightString(char16_t* out, int32_t kilograms)
{
    if (out) out[0] = 0;
}

void WGUtils::SetHeightString(char16_t* out, int32_t centimetres)
{
    if (out) out[0] = 0;
}

void WGUtils::SetTimeString(char16_t* out, int32_t seconds, const char16_t* separator)
{
    // The separator is not read on this path.
    if (out) out[0] = 0;
}
