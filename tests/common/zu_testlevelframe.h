// One display frame of an installed level drawn into the recording back end
// (zu_testrecord3d.h): the frame opened as the level's start of display
// opens it (the world's camera from the level's, the world's display
// started, the display open), the recording cleared and the immediate
// channel 0 emptied, then the level's end of display.
#pragma once
#include <cstdint>

#include "zu_base.h"
#include "zu_render.h"
#include "zu_testrecord3d.h"
#include "zu_world3d_display.h"

inline void zu_testlevel_displayframe(zu_tbase* level)
{
    zu_world3d_setcamera(level->world, level->cameraang[0], level->cameraang[1], level->cameraang[2],
                         level->camerapos[0], level->camerapos[1], level->camerapos[2]);
    zu_world3d_startdisplay(level->world, level->timer);
    level->flag &= ~uint32_t(ZU_BASE_DISPLAYCLOSED);
    zu_testrecord3d_clear();
    ptr_trenderdirect.channel[0] = zu_trenderchannel{};
    zu_base_enddisplay(level);
}
