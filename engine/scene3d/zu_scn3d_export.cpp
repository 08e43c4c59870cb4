// Exporting a scene's animation (see zu_scn3d_chunk.h).
#include "zu_scn3d_chunk.h"

int32_t zu_scn3d_exportanim(zu_tscn3d*, const char*) { return 0; }
