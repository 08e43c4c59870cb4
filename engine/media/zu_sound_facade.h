// Class facade of the sound module: no data, every member static, each
// forwarding its arguments unchanged to one flat operation and answering its
// result. Of the three listener angles only the second (the heading) counts.
#pragma once
#include <cstdint>

#include "zu_sound.h"

class zu_sound {
public:
    static void init();
    static void reset();
    static void setstreamblocksize(int32_t size);
    static int32_t play2d(char* name, int32_t volume, int32_t pitch, int32_t panning, int32_t flags);
    static int32_t play3d(char* name, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                          float sy, float sz, int32_t volume, int32_t pitch, float range, int32_t flags);
    static void pause(int32_t voice);
    static void resume(int32_t voice);
    static void pauseall();
    static void setcachesize(int32_t count);
    static void uncacheall();
    static void stop(int32_t voice);
    static void stopall();
    static void update2d(int32_t voice, int32_t volume, int32_t pitch, int32_t panning);
    static void update3d(int32_t voice, float lx, float ly, float lz, int32_t a1, int32_t a2, int32_t a3, float sx,
                         float sy, float sz, int32_t volume, int32_t pitch, float range);
    static int32_t getstate(int32_t voice);
    static int32_t getpos(int32_t voice);
    static int32_t getvolume(int32_t voice);
    static int32_t getpitch(int32_t voice);
    static int32_t getpanning(int32_t voice);
    // Background loads: the record of a name (-1 when none) and its cancel.
    static int32_t pendingfind(const char* name);
    static void pendingremove(int32_t index);
};
