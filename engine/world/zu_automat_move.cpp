// The automaton's move and follow-path messages (see zu_automat.h).
#include "zu_automat.h"
#include "zu_automat_internal.h"

int32_t zu_automat_managemessagemovetoactor(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagemovetopos(zu_tautomat*, zu_tactormessage*) { return 0; }
int32_t zu_automat_managemessagefollowpath(zu_tautomat*, zu_tactormessage*) { return 0; }
