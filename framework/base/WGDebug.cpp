/*
 * Discards whatever Print is given and answers 1 from Update.
 */
#include "WGDebug.h"

void WGDebug::Print(const char*, ...) {}

int32_t WGDebug::Update()
{
    return 1;
}
