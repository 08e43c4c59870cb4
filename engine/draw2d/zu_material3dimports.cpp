// The registered table of zu_material3dimports.h.
#include "zu_material3dimports.h"
#include "zu_importtable.h"

ZU_IMPORTS_DEFINE(material3d)
