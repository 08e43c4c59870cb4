// The registered table of zu_fontimports.h.
#include "zu_fontimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(font)
