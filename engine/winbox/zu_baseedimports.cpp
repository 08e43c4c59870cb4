// The registered table of zu_baseedimports.h.
#include "zu_baseedimports.h"

static const zu_tbaseedimports kEmptybaseedimports{};
static const zu_tbaseedimports* s_baseedimports = &kEmptybaseedimports;
void zu_baseedimports_set(const zu_tbaseedimports* t) { s_baseedimports = t ? t : &kEmptybaseedimports; }
const zu_tbaseedimports* zu_baseedimports_get() { return s_baseedimports; }
