// The registered table of zu_soundimports.h.
#include "zu_soundimports.h"

static const zu_tsoundimports kEmptysoundimports{};
static const zu_tsoundimports* s_soundimports = &kEmptysoundimports;
void zu_soundimports_set(const zu_tsoundimports* t) { s_soundimports = t ? t : &kEmptysoundimports; }
const zu_tsoundimports* zu_soundimports_get() { return s_soundimports; }
