// The registered table of zu_kosimports.h.
#include "zu_kosimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(kos)
