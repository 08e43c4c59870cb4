// The SCEN reader (see zu_scn3d_chunk.h).
#include "zu_scn3d_chunk.h"

zu_tscn3d* zu_scn3d_load(const char*) { return nullptr; }
zu_tscn3d* zu_scn3d_loadchunck(int32_t, int32_t, int32_t) { return nullptr; }
