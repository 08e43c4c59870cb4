// Path-finding graphs: the PATH chunk (see zu_pathfind.h).
#include "zu_pathfind.h"

// ---- STUB: replaced by the chunk reader and writer ----
zu_tpathfind* zu_pathfind_load(const char*) { return nullptr; }
zu_tpathfind* zu_pathfind_loadchunck(int32_t, int32_t, int32_t) { return nullptr; }
void zu_pathfind_save(zu_tpathfind*, const char*) {}
int32_t zu_pathfind_savechunck(zu_tpathfind*, int32_t) { return 0; }
