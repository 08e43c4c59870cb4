// The registered table of zu_voxemimports.h.
#include "zu_voxemimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(voxem)
