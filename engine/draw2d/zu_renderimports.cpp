// The registered table of zu_renderimports.h.
#include "zu_renderimports.h"

static const zu_trenderimports kEmptyrenderimports{};
static const zu_trenderimports* s_renderimports = &kEmptyrenderimports;
void zu_renderimports_set(const zu_trenderimports* t) { s_renderimports = t ? t : &kEmptyrenderimports; }
const zu_trenderimports* zu_renderimports_get() { return s_renderimports; }
