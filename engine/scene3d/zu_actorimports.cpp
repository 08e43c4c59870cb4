// The registered table of zu_actorimports.h.
#include "zu_actorimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(actor)
