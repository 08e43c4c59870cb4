// Class facade of the particle module (see zu_particle_facade.h).
#include "zu_particle_facade.h"

#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_model_facade.h"
#include "zu_particle.h"

// Call this before setcolor and setscale: the module turns their end values into rates using the
// life set here.
void zu_particle::setflag(int32_t flags, int32_t life, float maxspeed) { zu_particle_setflag(flags, life, maxspeed); }

void zu_particle::setinstance(zu_model* model, int32_t material, zu_bitmap* bitmap, int32_t render, float mapu,
                              float mapv, float sizemap, float size)
{
    // The null tests come first because getbaseclass is a member call and needs an object.
    zu_particle_setinstance(model ? model->getbaseclass() : nullptr, material,
                            bitmap ? bitmap->getbaseclass() : nullptr, render, mapu, mapv, sizemap, size);
}

// setpos(1, 2, 3, 7) reaches the module as (7, 1, 2, 3). Int and float convert silently, so a
// wrong order would still compile.
void zu_particle::setpos(float x, float y, float z, int32_t sector) { zu_particle_setpos(sector, x, y, z); }
void zu_particle::setang(float x, float y, float z) { zu_particle_setang(x, y, z); }
void zu_particle::setemitersize(float x, float y, float z) { zu_particle_setemitersize(x, y, z); }
void zu_particle::setvector(float x, float y, float z) { zu_particle_setvector(x, y, z); }
void zu_particle::setrotation(float x, float y, float z) { zu_particle_setrotation(x, y, z); }
void zu_particle::setglobalcolor(int32_t red, int32_t green, int32_t blue)
{
    zu_particle_setglobalcolor(red, green, blue);
}
// Alpha time goes first, while an emitter's startcolortime holds the colour time at index 0.
void zu_particle::setstartcolor(int32_t alphatime, int32_t colortime)
{
    zu_particle_setstartcolor(alphatime, colortime);
}
// Alpha leads each group of four, start values before end values.
void zu_particle::setcolor(float starta, float startr, float startg, float startb, float enda, float endr, float endg,
                           float endb)
{
    zu_particle_setcolor(starta, startr, startg, startb, enda, endr, endg, endb);
}
void zu_particle::setscale(float start, float end) { zu_particle_setscale(start, end); }
void zu_particle::setgravity(float speed, float factor, float ground) { zu_particle_setgravity(speed, factor, ground); }
// The setters above fill shared launch parameters, so they must run before this call.
int32_t zu_particle::launch(zu_base* level, int32_t count) { return zu_particle_launch(level->getbaseclass(), count); }
