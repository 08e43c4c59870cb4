// Skins: the SKIN chunk (see zu_skin.h).
#include "zu_skin.h"

// ---- STUB: replaced by the chunk reader and writer ----
zu_tskin* zu_skin_loadchunck(zu_tworld3d*, int32_t, int32_t, int32_t) { return nullptr; }
int32_t zu_skin_savechunck(zu_tskin*, int32_t) { return 0; }
zu_tskin* zu_skin_load(zu_tworld3d*, const char*) { return nullptr; }
int32_t zu_skin_save(zu_tskin*, const char*) { return 0; }
