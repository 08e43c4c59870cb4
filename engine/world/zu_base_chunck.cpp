// STUB: the BASE chunk and levels by name (see zu_base.h).
#include "zu_base.h"

int32_t zu_base_loadchunck(zu_tworld3d*, int32_t, int32_t, int32_t) { return 0; }
int32_t zu_base_savechunck(zu_tworld3d*, int32_t) { return 0; }
zu_tbase* zu_base_load(const char*) { return nullptr; }
void zu_base_save(zu_tbase*, const char*) {}
