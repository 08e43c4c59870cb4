// The automaton's frame step, its shared rules and the movement states (see
// zu_automat.h).
#include "zu_automat.h"
#include "zu_automat_internal.h"

void zu_automat_updategroupanim(zu_tautomat*) {}
void zu_automat_setnextgroupanim(zu_tautomat* automat, int32_t group)
{
    if (automat) automat->nextgroup = group;
}
void zu_automat_managesleep(zu_tautomat*) {}
void zu_automat_managewait(zu_tautomat*) {}
void zu_automat_managewalk(zu_tautomat*) {}
void zu_automat_manageturnwalk(zu_tautomat*) {}
void zu_automat_managejump(zu_tautomat*) {}
void zu_automat_managerun(zu_tautomat*) {}
void zu_automat_manageturnrun(zu_tautomat*) {}
void zu_automat_manageswim(zu_tautomat*) {}

int32_t zu_automat_frametime() { return 0; }
int32_t zu_automat_rnd() { return 0; }
zu_tbase* zu_automat_level() { return nullptr; }
int32_t zu_automat_idlegroup(zu_tautomat*) { return -1; }
int32_t zu_automat_walkgroup(zu_tautomat*) { return -1; }
int32_t zu_automat_directionalgroup(zu_tautomat*, int32_t) { return -1; }
int32_t zu_automat_running(zu_tautomat*) { return 0; }
float zu_automat_pacespeed(zu_tautomat*) { return 0.0f; }
void zu_automat_forward(zu_tautomat*, float) {}
int32_t zu_automat_turnstep(zu_tautomat*) { return 0; }
void zu_automat_playsound(zu_tautomat*, int32_t) {}
void zu_automat_targetrule(zu_tautomat*) {}
int32_t zu_automat_headingto(zu_tautomat*, float, float) { return 0; }
int32_t zu_automat_slotgroup(zu_tautomat*, int32_t) { return -1; }
