// The software voice mixer: STUB until the mixer source lands.
#include "zu_soundmixer.h"

namespace {
zu_tsoundmixer ptr_tsoundmixer;
}  // namespace

void zu_soundmixer_install() {}
void zu_soundmixer_uninstall() {}
int32_t* zu_soundmixer_init(int32_t, int32_t, int32_t) { return nullptr; }
void zu_soundmixer_reset() {}
void zu_soundmixer_update() {}
void zu_soundmixer_updateestimation() {}
void* zu_soundmixer_allocvoice(int32_t, int32_t, int32_t) { return nullptr; }
void zu_soundmixer_freevoice(int32_t) {}
int32_t zu_soundmixer_findfreevoice() { return -1; }
void zu_soundmixer_playvoice(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void zu_soundmixer_stopvoice(int32_t) {}
void zu_soundmixer_pausevoice(int32_t) {}
void zu_soundmixer_resumevoice(int32_t) {}
void zu_soundmixer_getvoicestate(int32_t, int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t* e, int32_t* f)
{
    *a = *b = *c = *d = *e = *f = 0;
}
void zu_soundmixer_changevoicestate(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
int32_t zu_soundmixer_getvoicedbuffersize() { return 0; }
void zu_soundmixer_setvoicebuffersize(int32_t) {}
const zu_tsoundmixer* zu_soundmixer_getglobal() { return &ptr_tsoundmixer; }
void zu_soundmixer_ginstall(zu_tkos*) {}
