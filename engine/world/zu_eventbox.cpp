// STUB: event boxes (see zu_eventbox.h).
#include "zu_eventbox.h"

zu_teventbox* zu_eventbox_new() { return nullptr; }
void zu_eventbox_free(zu_teventbox*) {}
int32_t zu_eventbox_addref(zu_teventbox*) { return 0; }
int32_t zu_eventbox_getref(zu_teventbox*) { return 0; }
zu_teventbox* zu_eventbox_copy(zu_teventbox*) { return nullptr; }
void zu_eventbox_setparentclass(zu_teventbox*, void*, zu_teventboxreleasecallback) {}
void* zu_eventbox_getparentclass(zu_teventbox*) { return nullptr; }
const char* zu_eventbox_getname(zu_teventbox*) { return nullptr; }
void zu_eventbox_setname(zu_teventbox*, const char*) {}
zu_tfield* zu_eventbox_getfield(zu_teventbox*) { return nullptr; }
void zu_eventbox_setfield(zu_teventbox*, zu_tfield*) {}
void zu_eventbox_enable(zu_teventbox*) {}
void zu_eventbox_disable(zu_teventbox*) {}
int32_t zu_eventbox_isenabled(zu_teventbox*) { return 0; }
int32_t zu_eventbox_gettype(zu_teventbox*) { return 0; }
void zu_eventbox_settype(zu_teventbox*, int32_t) {}
uint32_t zu_eventbox_getcollisionid(zu_teventbox*) { return 0; }
void zu_eventbox_setcollisionid(zu_teventbox*, uint32_t) {}
int32_t zu_eventbox_getcurrentsector(zu_teventbox*) { return 0; }
void zu_eventbox_getfirstpos(zu_teventbox*, float*, float*, float*) {}
void zu_eventbox_setfirstpos(zu_teventbox*, float, float, float) {}
void zu_eventbox_getpos(zu_teventbox*, float*, float*, float*) {}
void zu_eventbox_setpos(zu_teventbox*, float, float, float) {}
void zu_eventbox_getsize(zu_teventbox*, float*, float*, float*) {}
void zu_eventbox_setsize(zu_teventbox*, float, float, float) {}
float zu_eventbox_getradius(zu_teventbox*) { return 0.0f; }
void zu_eventbox_setradius(zu_teventbox*, float) {}
void zu_eventbox_getang(zu_teventbox*, int32_t*, int32_t*, int32_t*) {}
void zu_eventbox_setang(zu_teventbox*, int32_t, int32_t, int32_t) {}
zu_teventbox* zu_eventbox_loadchunck(int32_t, int32_t, int32_t) { return nullptr; }
int32_t zu_eventbox_savechunck(zu_teventbox*, int32_t) { return 0; }
zu_teventbox* zu_eventbox_load(const char*) { return nullptr; }
void zu_eventbox_save(zu_teventbox*, const char*) {}
void zu_eventbox_ginstall(zu_tkos*) {}
