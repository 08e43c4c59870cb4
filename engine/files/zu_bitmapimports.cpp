// The registered table of zu_bitmapimports.h.
#include "zu_bitmapimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(bitmap)
