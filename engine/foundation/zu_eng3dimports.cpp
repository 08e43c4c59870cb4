// The registered table of zu_eng3dimports.h.
#include "zu_eng3dimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(eng3d)
