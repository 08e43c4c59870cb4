// Scenes. STAND-IN: the render batch set accessors (see zu_scn3d.h).
#include "zu_scn3d.h"

zu_tgeom* zu_scn3d_getgeom(zu_tscn3d* scene) { return scene ? scene->geom : nullptr; }

void zu_scn3d_setgeom(zu_tscn3d* scene, zu_tgeom* geom)
{
    if (scene) scene->geom = geom;
}
