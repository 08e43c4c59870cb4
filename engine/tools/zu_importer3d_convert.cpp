// The import conversion (being built).
#include "zu_importer3d_internal.h"
#include "zu_scn3d_life.h"

zu_tscn3d* zu_importer3d_convert(zu_timporter3d* importer)
{
    if (!importer) return nullptr;
    return zu_scn3d_new();
}
