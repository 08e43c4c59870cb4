// The debug-text printer. Its printing is dropped in this system: the frame
// rate line, the timers' and the workout's diagnostic lines come here and
// leave no trace.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_singleton.h"

class WGDebug : public zu_singleton<WGDebug>, public WGAlloc {
public:
    WGDebug() = default;
    virtual ~WGDebug() = default;

    // Takes a format and its arguments as the standard formatted print does,
    // and does nothing with them.
    void Print(const char* format, ...);
    // 1, nothing else.
    int32_t Update();
};
