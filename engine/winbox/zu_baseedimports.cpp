// The registered table of zu_baseedimports.h.
#include "zu_baseedimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(baseed)
