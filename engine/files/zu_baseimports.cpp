// The registered table of zu_baseimports.h.
#include "zu_baseimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(base)
