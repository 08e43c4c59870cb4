// The automaton's targets, damage and combat states (see zu_automat.h).
#include "zu_automat.h"
#include "zu_automat_internal.h"

zu_tautomat* zu_automat_checktarget(zu_tautomat*) { return nullptr; }
void zu_automat_killlife(zu_tautomat*, zu_tautomat*, int32_t, float) {}
void zu_automat_managefight(zu_tautomat*) {}
void zu_automat_managefire(zu_tautomat*) {}
void zu_automat_manageprotect(zu_tautomat*) {}
void zu_automat_managehit(zu_tautomat*) {}
void zu_automat_managedeath(zu_tautomat*) {}
void zu_automat_managedead(zu_tautomat*) {}
void zu_automat_track(zu_tautomat*) {}
int32_t zu_automat_lineoffire(zu_tautomat*) { return 0; }
void zu_automat_aimshot(zu_tautomat*, int32_t, int32_t) {}
void zu_automat_closehit(zu_tautomat*) {}
