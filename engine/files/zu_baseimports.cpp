// The registered table of zu_baseimports.h.
#include "zu_baseimports.h"

static const zu_tbaseimports kEmptybaseimports{};
static const zu_tbaseimports* s_baseimports = &kEmptybaseimports;
void zu_baseimports_set(const zu_tbaseimports* t) { s_baseimports = t ? t : &kEmptybaseimports; }
const zu_tbaseimports* zu_baseimports_get() { return s_baseimports; }
