// The SCEN writer (see zu_scn3d_chunk.h).
#include "zu_scn3d_chunk.h"

int32_t zu_scn3d_save(zu_tscn3d*, const char*) { return 0; }
int32_t zu_scn3d_savechunck(zu_tscn3d*, int32_t) { return 0; }
