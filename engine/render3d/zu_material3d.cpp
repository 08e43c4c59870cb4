// Materials: STAND-IN, see zu_material3d.h. The two array operations are the
// real ones.
#include "zu_material3d.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_render.h"

int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    ptr_teng3d.nbmaterial = count;
    ptr_teng3d.material = materials;
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) {
        zu_driver_render3dloadmaterial(count, materials);
        return 0;
    }
    return zu_render_loadmaterial(count, materials);
}

int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    int32_t result = 0;
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) zu_driver_render3dunloadmaterial(count, materials);
    else result = zu_render_unloadmaterial(count, materials);
    ptr_teng3d.nbmaterial = 0;
    ptr_teng3d.material = nullptr;
    return result;
}
