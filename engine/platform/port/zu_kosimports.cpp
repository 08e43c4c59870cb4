// The registered table of zu_kosimports.h.
#include "zu_kosimports.h"

static const zu_tkosimports kEmptykosimports{};
static const zu_tkosimports* s_kosimports = &kEmptykosimports;
void zu_kosimports_set(const zu_tkosimports* t) { s_kosimports = t ? t : &kEmptykosimports; }
const zu_tkosimports* zu_kosimports_get() { return s_kosimports; }
