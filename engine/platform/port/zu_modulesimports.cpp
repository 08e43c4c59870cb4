// The registered table of zu_modulesimports.h.
#include "zu_modulesimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(modules)
