// The registered table of zu_eng3dimports.h.
#include "zu_eng3dimports.h"

static const zu_teng3dimports kEmptyeng3dimports{};
static const zu_teng3dimports* s_eng3dimports = &kEmptyeng3dimports;
void zu_eng3dimports_set(const zu_teng3dimports* t) { s_eng3dimports = t ? t : &kEmptyeng3dimports; }
const zu_teng3dimports* zu_eng3dimports_get() { return s_eng3dimports; }
