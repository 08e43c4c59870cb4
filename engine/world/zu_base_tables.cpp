// STUB: the level's element tables (see zu_base.h); the counts and indexed
// getters of models and actors are final.
#include "zu_base.h"

int32_t zu_base_insertmodel(zu_tbase*, const char*) { return -1; }
void zu_base_deletemodel(zu_tbase*, int32_t) {}
int32_t zu_base_getnbmodel(zu_tbase* level) { return level ? level->nbmodel : 0; }
zu_tmodel* zu_base_getindexedmodel(zu_tbase* level, int32_t index)
{
    return level && index >= 0 && index < level->nbmodel ? level->ptrmodel[index] : nullptr;
}
zu_tmodel* zu_base_getnamedmodel(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getmodelindex(zu_tbase*, zu_tmodel*) { return 0; }

int32_t zu_base_insertactor(zu_tbase*, const char*, int32_t, float, float, float, int32_t, int32_t, int32_t)
{
    return -1;
}
void zu_base_deleteactor(zu_tbase*, int32_t) {}
void zu_base_copyactor(zu_tbase*, int32_t) {}
int32_t zu_base_getnbactor(zu_tbase* level) { return level ? level->nbactor : 0; }
zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index)
{
    return level && index >= 0 && index < level->nbactor ? level->ptractor[index] : nullptr;
}
zu_tactor* zu_base_getnamedactor(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getactorindex(zu_tbase*, zu_tactor*) { return -1; }
zu_txarray* zu_base_getprojectilexarray(zu_tbase* level) { return level ? level->projectile : nullptr; }

int32_t zu_base_insertlight(zu_tbase*, const char*) { return -1; }
void zu_base_deletelight(zu_tbase*, int32_t) {}
void zu_base_freelight(zu_tbase*) {}
int32_t zu_base_getnblight(zu_tbase*) { return 0; }
zu_tlight* zu_base_getindexedlight(zu_tbase*, int32_t) { return nullptr; }
zu_tlight* zu_base_getnamedlight(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getlightindex(zu_tbase*, zu_tlight*) { return 0; }

int32_t zu_base_insertbitmap(zu_tbase*, zu_tbitmap*) { return -1; }
void zu_base_deletebitmap(zu_tbase*, int32_t) {}
void zu_base_freebitmap(zu_tbase*) {}
int32_t zu_base_getnbbitmap(zu_tbase*) { return 0; }
zu_tbitmap* zu_base_getindexedbitmap(zu_tbase*, int32_t) { return nullptr; }
zu_tbitmap* zu_base_getnamedbitmap(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getbitmapindex(zu_tbase*, zu_tbitmap*) { return 0; }
zu_tmaterial3d* zu_base_getindexedbitmapmaterial3d(zu_tbase*, int32_t) { return nullptr; }
zu_tmaterial3d* zu_base_getnamedbitmapmaterial3d(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getbitmapmaterial3dindex(zu_tbase*, zu_tmaterial3d*) { return 0; }

int32_t zu_base_insertpath(zu_tbase*, zu_tpath*) { return -1; }
void zu_base_deletepath(zu_tbase*, int32_t) {}
void zu_base_copypath(zu_tbase*, int32_t) {}
void zu_base_freepath(zu_tbase*) {}
int32_t zu_base_getnbpath(zu_tbase*) { return 0; }
zu_tpath* zu_base_getindexedpath(zu_tbase*, int32_t) { return nullptr; }
zu_tpath* zu_base_getnamedpath(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getpathindex(zu_tbase*, zu_tpath*) { return 0; }

int32_t zu_base_insertpathfind(zu_tbase*, zu_tpathfind*) { return -1; }
void zu_base_deletepathfind(zu_tbase*, int32_t) {}
void zu_base_freepathfind(zu_tbase*) {}
int32_t zu_base_getnbpathfind(zu_tbase*) { return 0; }
zu_tpathfind* zu_base_getindexedpathfind(zu_tbase*, int32_t) { return nullptr; }
zu_tpathfind* zu_base_getnamedpathfind(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_getpathfindindex(zu_tbase*, zu_tpathfind*) { return 0; }

int32_t zu_base_inserteventbox(zu_tbase*, zu_teventbox*) { return -1; }
void zu_base_deleteeventbox(zu_tbase*, int32_t) {}
void zu_base_freeeventbox(zu_tbase*) {}
int32_t zu_base_getnbeventbox(zu_tbase*) { return 0; }
zu_teventbox* zu_base_getindexedeventbox(zu_tbase*, int32_t) { return nullptr; }
zu_teventbox* zu_base_getnamedeventbox(zu_tbase*, const char*) { return nullptr; }
int32_t zu_base_geteventboxindex(zu_tbase*, zu_teventbox*) { return 0; }
