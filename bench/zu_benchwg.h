// The framework benchmarks' engine: the game's disc, 16 ms frames on the
// virtual clock, a 64 MB first arena, the driver started and a 640 x 528
// screen; once for the whole program (later calls do nothing).
#pragma once
#include <cstdint>

#include "host/host_config.h"
#include "zu_driver.h"
#include "zu_screen.h"

inline void zu_bench_wgstartengine()
{
    static bool started = false;
    if (started) return;
    started = true;
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.discRoot = ZU_DISC_DIR;
    c.frameMs = 16;
    c.arena1Size = uint64_t(64) << 20;
    host::setConfig(c);
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
    zu_screen_setmode(640, 528, 16, -1, "");
}
