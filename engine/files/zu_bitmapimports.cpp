// The registered table of zu_bitmapimports.h.
#include "zu_bitmapimports.h"

static const zu_tbitmapimports kEmptybitmapimports{};
static const zu_tbitmapimports* s_bitmapimports = &kEmptybitmapimports;
void zu_bitmapimports_set(const zu_tbitmapimports* t) { s_bitmapimports = t ? t : &kEmptybitmapimports; }
const zu_tbitmapimports* zu_bitmapimports_get() { return s_bitmapimports; }
