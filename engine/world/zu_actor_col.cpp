// Actors: collision and event tests.
// SKELETON: bodies come with the actors' collision tests.
#include "zu_actor.h"
#include "zu_base_colimpl.h"

void zu_actor_getcolcylinder(zu_tactor*, float*, float*) {}
void zu_actor_setcolcylinder(zu_tactor*, float, float) {}
uint32_t zu_actor_getcolcylinderid(zu_tactor*) { return 0; }
void zu_actor_setcolcylinderid(zu_tactor*, uint32_t) {}
void zu_actor_forcecollision(zu_tactor*) {}
void zu_actor_enablecollision2d(zu_tactor*) {}
void zu_actor_disablecollision2d(zu_tactor*) {}
int32_t zu_actor_iscollision2d(zu_tactor*) { return 0; }
void zu_actor_enablecollision3d(zu_tactor*) {}
void zu_actor_disablecollision3d(zu_tactor*) {}
int32_t zu_actor_iscollision3d(zu_tactor*) { return 0; }
void zu_actor_enablecollisionactor(zu_tactor*) {}
void zu_actor_disablecollisionactor(zu_tactor*) {}
int32_t zu_actor_iscollisionactor(zu_tactor*) { return 0; }
int32_t zu_actor_getlastcollision(zu_tactor*) { return 0; }
void zu_actor_getcolpos(zu_tactor*, float*, float*, float*) {}
void zu_actor_setcolpos(zu_tactor*, float, float, float) {}
void zu_actor_getcolnorm(zu_tactor*, float*, float*, float*) {}
void zu_actor_setcolnorm(zu_tactor*, float, float, float) {}
void zu_actor_getcol3dnorm(zu_tactor*, float*, float*, float*) {}
int32_t zu_actor_testcol3d(zu_tactor*, uint32_t, float) { return 0; }
int32_t zu_actor_testcol2dactor(zu_tactor*, zu_tactor*) { return 0; }
int32_t zu_actor_testevent(zu_tbase*, zu_tactor*, int32_t, uint32_t, float, float, float, float, float, float)
{
    return 0;
}
int32_t zu_actor_testeventbox(zu_tactor*, zu_teventbox*, float, int32_t) { return 0; }

template <bool Reject>
int32_t zu_actor_testcol2dt(zu_tactor* actor, uint32_t mask, float h, float r, float s)
{
    return zu_actor_testcol2d(actor, mask, h, r, s);
}
template int32_t zu_actor_testcol2dt<true>(zu_tactor*, uint32_t, float, float, float);
template int32_t zu_actor_testcol2dt<false>(zu_tactor*, uint32_t, float, float, float);
