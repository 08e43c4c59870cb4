// STUB: the level's name, world, field, quit, blend, locks and camera (see zu_base.h).
#include "zu_base.h"

const char* zu_base_getname(zu_tbase*) { return nullptr; }
void zu_base_setname(zu_tbase*, const char*) {}
zu_tworld3d* zu_base_getworld3d(zu_tbase*) { return nullptr; }
zu_tfield* zu_base_getfield(zu_tbase*) { return nullptr; }
void zu_base_setfield(zu_tbase*, zu_tfield*) {}
void zu_base_setflagquit(zu_tbase*, int32_t) {}
void zu_base_setblendmode(zu_tbase*, int32_t) {}
int32_t zu_base_getblendmode(zu_tbase*) { return 0; }
void zu_base_lock(zu_tbase*) {}
void zu_base_unlock(zu_tbase*) {}
int32_t zu_base_getlock(zu_tbase*) { return 0; }
void zu_base_lockdisplay(zu_tbase*) {}
void zu_base_unlockdisplay(zu_tbase*) {}
int32_t zu_base_getlockdisplay(zu_tbase*) { return 0; }
void zu_base_getcamerapos(zu_tbase*, float*, float*, float*) {}
void zu_base_setcamerapos(zu_tbase*, float, float, float) {}
void zu_base_getcameraang(zu_tbase*, int32_t*, int32_t*, int32_t*) {}
void zu_base_setcameraang(zu_tbase*, int32_t, int32_t, int32_t) {}
int32_t zu_base_getcamerasector(zu_tbase*) { return 0; }
void zu_base_movecamera(zu_tbase*, float, float, float) {}
void zu_base_setcameratarget(zu_tbase*, float, float, float, float, float, float, int32_t*, int32_t*, int32_t) {}
void zu_base_setcamerafollow(zu_tbase*, float*, float*, float*, int32_t, int32_t, int32_t, float, float) {}
