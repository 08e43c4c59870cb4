// The automaton's message pump and simple messages (see zu_automat.h).
#include "zu_automat.h"
#include "zu_automat_internal.h"

int32_t zu_automat_managemessage(zu_tautomat*) { return 0; }
int32_t zu_automat_managemessagedisable(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagesleep(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagewait(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessageanim(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagekilllife(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagesettarget(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessageturntoang(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessageturntoactor(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagefire(zu_tautomat*, zu_tactormessage*) { return 0; }
