// The registered table of zu_soundimports.h.
#include "zu_soundimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(sound)
