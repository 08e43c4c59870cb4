// Class facade of the particle module (see zu_particle_facade.h).
#include "zu_particle_facade.h"

#include "zu_particle.h"

void zu_particle::setflag(int32_t, int32_t, float) {}
void zu_particle::setinstance(zu_model*, int32_t, zu_bitmap*, int32_t, float, float, float, float) {}
void zu_particle::setpos(float, float, float, int32_t) {}
void zu_particle::setang(float, float, float) {}
void zu_particle::setemitersize(float, float, float) {}
void zu_particle::setvector(float, float, float) {}
void zu_particle::setrotation(float, float, float) {}
void zu_particle::setglobalcolor(int32_t, int32_t, int32_t) {}
void zu_particle::setstartcolor(int32_t, int32_t) {}
void zu_particle::setcolor(float, float, float, float, float, float, float, float) {}
void zu_particle::setscale(float, float) {}
void zu_particle::setgravity(float, float, float) {}
int32_t zu_particle::launch(zu_base*, int32_t) { return -1; }
