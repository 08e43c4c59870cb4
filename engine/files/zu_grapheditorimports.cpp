// The registered table of zu_grapheditorimports.h.
#include "zu_grapheditorimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(grapheditor)
