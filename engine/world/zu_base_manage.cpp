// Levels: the frame.
#include "zu_base.h"

int32_t zu_base_startmanage(zu_tbase*) { return 0; }
void zu_base_endmanage(zu_tbase*) {}
int32_t zu_base_flush(zu_tbase*) { return -1; }
int32_t zu_base_manage(zu_tbase*) { return -1; }
int32_t zu_base_startdisplay(zu_tbase*) { return 0; }
void zu_base_forcemanageautomat(zu_tbase*) {}
void zu_base_manageactor(zu_tbase*, zu_tactor*) {}
void zu_base_managelight(zu_tbase*, zu_tlight*) {}
void zu_base_forcedisplay(zu_tbase*) {}
