// Geometry classing (see zu_scn3d_checkgeom.h).
#include "zu_scn3d_checkgeom.h"

#include "zu_material3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_material.h"

namespace {

bool scn3d_checkgeom_animated(zu_tscn3d* s, int32_t material)
{
    return zu_material3d_isanimationenabled(zu_scn3d_getindexedmaterial3d(s, material)) != 0;
}

bool qualifies(zu_tscn3d* s, const zu_tobj3dface& f)
{
    if (f.flag & (ZU_OBJ3DFACE_TWOSIDED | ZU_OBJ3DFACE_SORTED)) return false;
    // A face has four channel slots, so a count of 6 tests channels 0 to 3; a count of 0 tests
    // none and passes.
    const int32_t n = f.nbchannel > 4 ? 4 : f.nbchannel;
    for (int32_t ch = 0; ch < n; ++ch)
        if (f.render[ch] < 2 || f.render[ch] > 25 || scn3d_checkgeom_animated(s, f.material[ch])) return false;
    return true;
}

// Stops at the first failing face; an object without faces passes.
bool allqualify(zu_tscn3d* s, const zu_tobj3d& o)
{
    for (int32_t i = 0; i < o.nbface; ++i)
        if (!qualifies(s, o.face[i])) return false;
    return true;
}

// Unlike qualifies, this accepts two-sided faces and modes 0 and 1, and tests channel 0 even when
// the channel count is 0.
bool fast(zu_tscn3d* s, const zu_tobj3d& o)
{
    for (int32_t i = 0; i < o.nbface; ++i) {
        const zu_tobj3dface& f = o.face[i];
        if ((f.flag & ZU_OBJ3DFACE_SORTED) || f.nbchannel > 1 || f.render[0] > 25 ||
            scn3d_checkgeom_animated(s, f.material[0]))
            return false;
    }
    return true;
}

// These bits bar static geometry only; such an object can still become dynamic.
constexpr uint32_t kNotStatic = ZU_OBJ3D_SPRITE | ZU_OBJ3D_ENVLIGHT | ZU_OBJ3D_ENVMAP | ZU_OBJ3D_REFLECTIONMAP |
                                ZU_OBJ3D_ABSOLUTEMAP | ZU_OBJ3D_EMBOSS | ZU_OBJ3D_DYNAMIC;
constexpr uint32_t kScn3dCheckgeomGeomBits = ZU_OBJ3D_STATICGEOM | ZU_OBJ3D_DYNAMICGEOM | ZU_OBJ3D_FASTGEOM;

}  // namespace

int32_t zu_scn3d_checkgeom(zu_tscn3d* s)
{
    if (!s) return 0;
    // Old class bits must go first, since the dynamic test below reads the static bit.
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].flag &= ~kScn3dCheckgeomGeomBits;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        const bool whole = allqualify(s, o);
        if (!(s->flag & ZU_SCN3D_NOSTATICGEOM) && !(o.flag & kNotStatic) && o.nbmorph <= 0 && whole)
            o.flag |= ZU_OBJ3D_STATICGEOM;
        // The two classes exclude each other: a qualifying object with nbmorph 2 fails the static
        // test and lands here.
        if (!(s->flag & ZU_SCN3D_NODYNAMICGEOM) && !(o.flag & ZU_OBJ3D_STATICGEOM) && whole)
            o.flag |= ZU_OBJ3D_DYNAMICGEOM;
        // Independent of both classes, so this bit may accompany either or stand alone.
        if (fast(s, o)) o.flag |= ZU_OBJ3D_FASTGEOM;
    }
    return s->nbobj3d;
}
