// The registered table of zu_kestruneimports.h.
#include "zu_kestruneimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(kestrune)
