// Models: the MDEL chunk, loading and saving by file name (see zu_model.h).
#include "zu_model.h"

// ---- STUB: replaced by the chunk reader and writer ----
zu_tmodel* zu_model_load(zu_tbase*, const char*) { return nullptr; }
zu_tmodel* zu_model_loadchunck(zu_tbase*, int32_t, int32_t, int32_t) { return nullptr; }
void zu_model_save(zu_tmodel*, const char*) {}
int32_t zu_model_savechunck(zu_tmodel*, int32_t) { return 0; }
