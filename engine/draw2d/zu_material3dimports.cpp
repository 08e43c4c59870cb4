// The registered table of zu_material3dimports.h.
#include "zu_material3dimports.h"

static const zu_tmaterial3dimports kEmptymaterial3dimports{};
static const zu_tmaterial3dimports* s_material3dimports = &kEmptymaterial3dimports;
void zu_material3dimports_set(const zu_tmaterial3dimports* t)
{
    s_material3dimports = t ? t : &kEmptymaterial3dimports;
}
const zu_tmaterial3dimports* zu_material3dimports_get() { return s_material3dimports; }
