// Mesh objects. STAND-IN: the flag readers and the pose (see zu_obj3d.h).
#include "zu_obj3d.h"

namespace {

int32_t has(zu_tobj3d* o, uint32_t bit) { return (o && (o->flag & bit)) ? 1 : 0; }

}  // namespace

int32_t zu_obj3d_isstaticgeom(zu_tobj3d* o) { return has(o, ZU_OBJ3D_STATICGEOM); }
int32_t zu_obj3d_isdynamicgeom(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNAMICGEOM); }
int32_t zu_obj3d_ishided(zu_tobj3d* o) { return has(o, ZU_OBJ3D_HIDDEN); }
int32_t zu_obj3d_isdisplay(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DISPLAYED); }
int32_t zu_obj3d_isdynamiclightset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNLIGHTSET); }
int32_t zu_obj3d_isresetdynamiclightset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNLIGHTRESET); }
int32_t zu_obj3d_isdynamicuvset(zu_tobj3d* o) { return has(o, ZU_OBJ3D_DYNTEXCOORD); }
const zu_tmatrix* zu_obj3d_getmatrix(zu_tobj3d* o) { return o ? &o->matrix : nullptr; }

void zu_obj3d_getposdst(zu_tobj3d* o, float* x, float* y, float* z)
{
    if (x) *x = o ? o->destposx : 0.0f;
    if (y) *y = o ? o->destposy : 0.0f;
    if (z) *z = o ? o->destposz : 0.0f;
}
