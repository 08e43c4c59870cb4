// The registered table of zu_world3dimports.h.
#include "zu_world3dimports.h"

static const zu_tworld3dimports kEmptyworld3dimports{};
static const zu_tworld3dimports* s_world3dimports = &kEmptyworld3dimports;
void zu_world3dimports_set(const zu_tworld3dimports* t) { s_world3dimports = t ? t : &kEmptyworld3dimports; }
const zu_tworld3dimports* zu_world3dimports_get() { return s_world3dimports; }
