// Levels: preparing a level outside play.
// SKELETON: bodies come with the level tools.
#include "zu_base.h"

void zu_base_merge(zu_tbase*, zu_tbase*) {}
void zu_base_insertworld3d(zu_tbase* level, zu_tworld3d* world) { zu_base_setworld(level, world); }
void zu_base_purgeworld3d(zu_tbase*) {}
void zu_base_getkoz(zu_tbase* level, int32_t* size, void** code)
{
    if (!level) return;
    if (size) *size = level->kozsize;
    if (code) *code = level->koz;
}
void zu_base_setkoz(zu_tbase* level, int32_t size, void* code)
{
    if (!level) return;
    level->kozsize = size;
    level->koz = code;
}
void zu_base_importtexture(zu_tbase*, const char*) {}
void zu_base_optimizeanim(zu_tbase*, int32_t) {}
void zu_base_optimizetexture(zu_tbase*, int32_t, int32_t) {}
void zu_base_generategeom(zu_tbase*, int32_t) {}
void zu_base_loadsequence(zu_tbase*, void*) {}
void zu_base_savesequence(zu_tbase*, void*) {}
