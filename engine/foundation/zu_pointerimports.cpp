// The registered table of zu_pointerimports.h.
#include "zu_pointerimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(pointer)
