// STUB: shadow rows, bundles and the level-wide settings (see zu_base.h).
#include "zu_base.h"

int32_t zu_base_insertshadow(zu_tbase*, const char*, const char*) { return 0; }
void zu_base_deleteshadow(zu_tbase*, int32_t) {}
void zu_base_freeshadow(zu_tbase*) {}
int32_t zu_base_getnbshadow(zu_tbase*) { return 0; }
void zu_base_getshadowname(zu_tbase*, int32_t, char*, char*) {}
void zu_base_setshadowname(zu_tbase*, int32_t, const char*, const char*) {}
int32_t zu_base_getshadowindex(zu_tbase*, const char*, const char*) { return 0; }
const char* zu_base_getshadowmaterialname(zu_tbase*, int32_t) { return nullptr; }
void zu_base_setshadowmaterialname(zu_tbase*, int32_t, const char*) {}
int32_t zu_base_getshadowrender(zu_tbase*, int32_t) { return 0; }
void zu_base_setshadowrender(zu_tbase*, int32_t, int32_t) {}
void zu_base_getshadowpos(zu_tbase*, int32_t, float*, float*, float*) {}
void zu_base_setshadowpos(zu_tbase*, int32_t, float, float, float) {}
void zu_base_getshadowang(zu_tbase*, int32_t, int32_t*, int32_t*, int32_t*) {}
void zu_base_setshadowang(zu_tbase*, int32_t, int32_t, int32_t, int32_t) {}
void zu_base_getshadowcolor(zu_tbase*, int32_t, int32_t*, int32_t*, int32_t*, int32_t*) {}
void zu_base_setshadowcolor(zu_tbase*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
float zu_base_getshadowdistance(zu_tbase*, int32_t) { return 0.0f; }
void zu_base_setshadowdistance(zu_tbase*, int32_t, float) {}
int32_t zu_base_insertbundle(zu_tbase*, const char*) { return 0; }
void zu_base_deletebundle(zu_tbase*, int32_t) {}
void zu_base_freebundle(zu_tbase*) {}
int32_t zu_base_getnbbundle(zu_tbase*) { return 0; }
const char* zu_base_getbundlename(zu_tbase*, int32_t) { return nullptr; }
void zu_base_setbundlename(zu_tbase*, int32_t, const char*) {}
const char* zu_base_getbundletype(zu_tbase*, int32_t) { return nullptr; }
void zu_base_setbundletype(zu_tbase*, int32_t, const char*) {}
int32_t zu_base_getbundlesize(zu_tbase*, int32_t) { return 0; }
void zu_base_setbundledata(zu_tbase*, int32_t, void*, int32_t) {}
void* zu_base_getbundlepointer(zu_tbase*, int32_t) { return nullptr; }
int32_t zu_base_getbundlecrunch(zu_tbase*, int32_t) { return 0; }
void zu_base_crunchbundle(zu_tbase*, int32_t, int32_t) {}
float zu_base_getdistancelod1(zu_tbase*) { return 0.0f; }
void zu_base_setdistancelod1(zu_tbase*, float) {}
float zu_base_getdistancelod2(zu_tbase*) { return 0.0f; }
void zu_base_setdistancelod2(zu_tbase*, float) {}
void zu_base_getglobalshadowcolor(zu_tbase*, int32_t*, int32_t*, int32_t*, int32_t*) {}
void zu_base_setglobalshadowcolor(zu_tbase*, int32_t, int32_t, int32_t, int32_t) {}
int32_t zu_base_getglobalshadowrender(zu_tbase*) { return 0; }
void zu_base_setglobalshadowrender(zu_tbase*, int32_t) {}
int32_t zu_base_getglobalshadowmaterial(zu_tbase*) { return 0; }
void zu_base_setglobalshadowmaterial(zu_tbase*, int32_t) {}
uint32_t zu_base_getglobalshadowcollisionid(zu_tbase*) { return 0; }
void zu_base_setglobalshadowcollisionid(zu_tbase*, uint32_t) {}
float zu_base_getglobalshadowprecision(zu_tbase*) { return 0.0f; }
void zu_base_setglobalshadowprecision(zu_tbase*, float) {}
float zu_base_getglobalshadowdistance(zu_tbase*) { return 0.0f; }
void zu_base_setglobalshadowdistance(zu_tbase*, float) {}
