// Skins: playback arithmetic and per-frame processing (see zu_skin.h).
#include "zu_skin.h"

// ---- STUB: replaced by playback and processing ----
uint32_t zu_skin_initanim(zu_tskin*, int32_t) { return 0; }
int32_t zu_skin_updateanim(zu_tskin*, int32_t, uint32_t, uint32_t*) { return 0; }
float zu_skin_initanimblend(zu_tskin*, int32_t, int32_t) { return 0.0f; }
int32_t zu_skin_initanimblendanim(zu_tskin*, int32_t, int32_t next) { return next; }
void zu_skin_process(zu_tskin*, zu_tbase*, int32_t, float, float, float, int32_t, int32_t, int32_t, zu_tmatrix*,
                     zu_tskin*, int32_t, zu_tobj3d*, uint32_t, uint32_t, float, int32_t)
{
}
