// The automaton's parameter operations: angles, transforms, jumps, weapons
// (see zu_automat.h).
#include "zu_automat.h"

int32_t zu_automat_interpolang(zu_tautomat*, int32_t, int32_t, int32_t, int32_t) { return 0; }
void zu_automat_transformvector2d(zu_tautomat*, float*, float*) {}
void zu_automat_transformvector3d(zu_tautomat*, float* x, float* y, float* z) { *x = *y = *z = 0.0f; }
void zu_automat_project(zu_tautomat*, float, float, int32_t) {}
void zu_automat_resetinertiapos(zu_tautomat*) {}
void zu_automat_resetjump(zu_tautomat*) {}
zu_tweapon* zu_automat_insertweapon(zu_tautomat*, const char*) { return nullptr; }
void zu_automat_deleteweapon(zu_tautomat*, int32_t) {}
