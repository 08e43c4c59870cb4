// Levels: light tools.
#include "zu_base.h"

void zu_base_optimizelight(zu_tbase*, int32_t, float) {}
void zu_base_scalelight(zu_tbase*, float) {}
void zu_base_launchimmediatelight(zu_tbase*, zu_tlight*, int32_t, float, float, float, int32_t, int32_t, int32_t, float,
                                  uint32_t)
{
}
zu_txarray* zu_base_getimmediatelightxarray(zu_tbase*) { return nullptr; }
