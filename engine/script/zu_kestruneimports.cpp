// The registered table of zu_kestruneimports.h.
#include "zu_kestruneimports.h"

static const zu_tkestruneimports kEmptykestruneimports{};
static const zu_tkestruneimports* s_kestruneimports = &kEmptykestruneimports;
void zu_kestruneimports_set(const zu_tkestruneimports* t) { s_kestruneimports = t ? t : &kEmptykestruneimports; }
const zu_tkestruneimports* zu_kestruneimports_get() { return s_kestruneimports; }
