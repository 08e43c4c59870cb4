// Skins: weld tables and the weld step (see zu_skin.h).
#include "zu_skin.h"

// ---- STUB: replaced by the weld tables ----
void zu_skin_makeweld(zu_tskin*, int32_t, int32_t, int32_t) {}
void zu_skin_deleteweld(zu_tskin*, int32_t, int32_t) {}
int32_t zu_skin_getnbweld(zu_tskin* skin, int32_t level)
{
    return skin && level >= 0 && level < ZU_SKIN_NBLOD ? skin->nbweld[level] : 0;
}
int32_t zu_skin_weldgetsrcobj3d(zu_tskin*, int32_t, int32_t) { return 0; }
int32_t zu_skin_weldgetdstobj3d(zu_tskin*, int32_t, int32_t) { return 0; }
int32_t zu_skin_weldgetnbvertexlink(zu_tskin*, int32_t, int32_t) { return 0; }
int32_t zu_skin_weldgetsrcvertexlink(zu_tskin*, int32_t, int32_t, int32_t) { return 0; }
int32_t zu_skin_weldgetdstvertexlink(zu_tskin*, int32_t, int32_t, int32_t) { return 0; }
void zu_skin_applyweld(zu_tskin*, int32_t, int32_t) {}
