// The registered table of zu_world3dimports.h.
#include "zu_world3dimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(world3d)
