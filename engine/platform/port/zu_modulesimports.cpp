// The registered table of zu_modulesimports.h.
#include "zu_modulesimports.h"

static const zu_tmodulesimports kEmptymodulesimports{};
static const zu_tmodulesimports* s_modulesimports = &kEmptymodulesimports;
void zu_modulesimports_set(const zu_tmodulesimports* t) { s_modulesimports = t ? t : &kEmptymodulesimports; }
const zu_tmodulesimports* zu_modulesimports_get() { return s_modulesimports; }
