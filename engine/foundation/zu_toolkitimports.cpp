// The registered table of zu_toolkitimports.h.
#include "zu_toolkitimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(toolkit)
