// Class facade of the particle module: static members only, each forwarding
// to the module operation of the same name. Model, bitmap and level are
// facade objects whose records are passed (null stays null); the facade does
// no checking of its own.
#pragma once
#include <cstdint>

class zu_base;
class zu_bitmap;
class zu_model;

class zu_particle {
public:
    zu_particle() = delete;

    static void setflag(int32_t flags, int32_t life, float maxspeed);
    static void setinstance(zu_model* model, int32_t material, zu_bitmap* bitmap, int32_t render, float mapu,
                            float mapv, float sizemap, float size);
    // x, y, z, then the sector (the module takes the sector first).
    static void setpos(float x, float y, float z, int32_t sector);
    static void setang(float x, float y, float z);
    static void setemitersize(float x, float y, float z);
    static void setvector(float x, float y, float z);
    static void setrotation(float x, float y, float z);
    static void setglobalcolor(int32_t red, int32_t green, int32_t blue);
    static void setstartcolor(int32_t alphatime, int32_t colortime);
    static void setcolor(float starta, float startr, float startg, float startb, float enda, float endr, float endg,
                         float endb);
    static void setscale(float start, float end);
    static void setgravity(float speed, float factor, float ground);
    // The level must not be null.
    static int32_t launch(zu_base* level, int32_t count);
};
