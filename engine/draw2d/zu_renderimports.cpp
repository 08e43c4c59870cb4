// The registered table of zu_renderimports.h.
#include "zu_renderimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(render)
