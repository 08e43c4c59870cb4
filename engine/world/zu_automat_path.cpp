// The automaton's path-finding states and steps (see zu_automat.h).
#include "zu_automat.h"
#include "zu_automat_internal.h"

void zu_automat_managerunpathfind(zu_tautomat*) {}
void zu_automat_manageturnrunpathfind(zu_tautomat*) {}
int32_t zu_automat_pathplan(zu_tautomat*, zu_tpathfind*, float, float, float, float, float, float, float) { return 0; }
int32_t zu_automat_waypoint(zu_tautomat*, zu_tpathfind*, float* radius)
{
    *radius = 0.0f;
    return -1;
}
int32_t zu_automat_reached(zu_tautomat*, zu_tpathfind*, int32_t, float) { return 0; }
int32_t zu_automat_nextnode(zu_tautomat*, zu_tpathfind*) { return -1; }
