// The registered table of zu_grapheditorimports.h.
#include "zu_grapheditorimports.h"

static const zu_tgrapheditorimports kEmptygrapheditorimports{};
static const zu_tgrapheditorimports* s_grapheditorimports = &kEmptygrapheditorimports;
void zu_grapheditorimports_set(const zu_tgrapheditorimports* t)
{
    s_grapheditorimports = t ? t : &kEmptygrapheditorimports;
}
const zu_tgrapheditorimports* zu_grapheditorimports_get() { return s_grapheditorimports; }
