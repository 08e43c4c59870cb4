// Scene installation (see zu_scn3d_install.h).
#include "zu_scn3d_install.h"

#include <cstdio>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_sys.h"

namespace {

// Brings a scene onto the display driver and takes it off again. Installation first restores the
// lit colours and resets the per-object bits, then has the geometry classed, and only then hands
// it to the driver. An object keeps a static or dynamic geometry bit only while the scene holds
// the matching driver handle. Materials come last: they are loaded, renumbered, and the frames of
// animated ones are chained through nextframe. The geometry bits gathered here are dropped before
// every classing, so none survive from an earlier install.
constexpr uint32_t kScn3dInstallGeomBits = ZU_OBJ3D_STATICGEOM | ZU_OBJ3D_DYNAMICGEOM | ZU_OBJ3D_FASTGEOM;

bool linkedtexture(const zu_tscn3d* s, int32_t m)
{
    // An index outside the material list, such as -1, counts as not animated, so the array is
    // never read out of range.
    if (m < 0 || m >= s->nbmaterial) return false;
    const zu_tmaterial3d& t = s->material[m];
    return t.animtype == ZU_MATERIAL3D_ANIMTEXTURE && t.nextframe != -1;
}

bool usesanimation(const zu_tscn3d* s, const zu_tobj3d& o)
{
    for (int32_t f = 0; f < o.nbface && o.face; ++f) {
        const zu_tobj3dface& face = o.face[f];
        // At most four channels are looked at: a count of 6 still reads channels 0 to 3 only.
        const int32_t n = face.nbchannel > 4 ? 4 : face.nbchannel;
        for (int32_t ch = 0; ch < n; ++ch)
            if (linkedtexture(s, face.material[ch])) return true;
    }
    return false;
}

// Used whenever a kind of geometry has no driver handle, so that no object goes on claiming a
// buffer that does not exist.
void clearbits(zu_tscn3d* s, uint32_t bits)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].flag &= ~bits;
}

void prepareobjects(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        o.scene = s;
        // Must run before zu_scn3d_checkgeom, which classes the objects from a clean set of bits.
        o.flag &= ~(kScn3dInstallGeomBits | ZU_OBJ3D_TEXTUREANIM);
        if (usesanimation(s, o)) o.flag |= ZU_OBJ3D_TEXTUREANIM;
        for (int32_t n = 0; n < o.octree.nbnode && o.octree.node; ++n) o.octree.node[n].flag &= ~1;
    }
}

// The material's bitmap name, or null.
const char* scn3d_install_bitmapname(zu_tmaterial3d& m)
{
    return m.bitmap ? zu_bitmap_getname(m.bitmap) : nullptr;
}

// Links the frames of the texture animation that starts at material i.
void linkring(zu_tscn3d* s, int32_t i)
{
    const char* base = scn3d_install_bitmapname(s->material[i]);
    if (!base) return;
    // The cap keeps the name inside the buffer below: its 16 spare characters hold the longest
    // number, ten digits, and the terminator.
    const int32_t length = static_cast<int32_t>(strnlen(base, ZU_SCN3D_NAMESIZE - 1));
    // The end of the chain so far. With material 3 named fire, fire0 at 7 and fire1 at 9, the
    // links become 3 to 7, 7 to 9 and finally 9 back to 3.
    int32_t last = i;
    bool found = false;
    for (int32_t k = 0; k < s->nbmaterial; ++k) {
        char name[ZU_SCN3D_NAMESIZE + 16];
        std::snprintf(name, sizeof name, "%.*s%d", length, base, k);
        zu_tmaterial3d* frame = zu_scn3d_getnamedmaterial3d(s, name);
        if (!frame) break;
        const int32_t index = static_cast<int32_t>(frame - s->material);
        s->material[last].nextframe = index;
        last = index;
        found = true;
    }
    // Without a first frame nothing was linked, and closing the ring would make the material its
    // own next frame.
    if (found) s->material[last].nextframe = i;
}

}  // namespace

void zu_scn3d_install(zu_tscn3d* s)
{
    if (!s) return;
    zu_scn3d_setenvlightcolor(s, 255.0f, 255.0f, 255.0f);
    // zu_scn3d_resetlightuv skips objects without this bit, so it is raised on all of them to have
    // every baked colour copied.
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].flag |= ZU_OBJ3D_DYNLIGHTSET;
    zu_scn3d_resetlightuv(s);
    prepareobjects(s);
    zu_scn3d_checkgeom(s);

    const uint32_t renderer = ptr_teng3d.flag;
    if (s->staticgeom) zu_driver_render3dunloadstaticgeom(s->staticgeom);
    s->staticgeom = nullptr;
    if ((renderer & ZU_ENG3D_STATICGEOM) && !(renderer & ZU_ENG3D_WIREFRAME) && !(s->flag & ZU_SCN3D_NOSTATICGEOM)) {
        zu_sys_launchprogressbar("Uploading static geom...");
        s->staticgeom = zu_driver_render3dloadstaticgeom(s);
    }
    if (!s->staticgeom) clearbits(s, ZU_OBJ3D_STATICGEOM);
    if (s->dynamicgeom) zu_driver_render3dunloaddynamicgeom(s->dynamicgeom);
    s->dynamicgeom = nullptr;
    if ((renderer & ZU_ENG3D_DYNAMICGEOM) && !(renderer & ZU_ENG3D_WIREFRAME) &&
        !(s->flag & ZU_SCN3D_NODYNAMICGEOM)) {
        zu_sys_launchprogressbar("Uploading dynamic geom...");
        s->dynamicgeom = zu_driver_render3dloaddynamicgeom(s);
    }
    if (!s->dynamicgeom) clearbits(s, ZU_OBJ3D_DYNAMICGEOM);

    if (!(s->flag & ZU_SCN3D_KEEPMATERIAL)) zu_material3d_render3dloadmaterial(s->nbmaterial, s->material);
    // A pass of its own: linkring writes nextframe on other materials too, and a reset in the same
    // loop would wipe links already made.
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        s->material[i].handle3dindex = i;
        s->material[i].nextframe = -1;
    }
    // A material already linked as a frame of an earlier ring no longer has -1 here, so it does
    // not start a ring of its own.
    for (int32_t i = 0; i < s->nbmaterial; ++i)
        if (s->material[i].nextframe == -1 && s->material[i].animtype == ZU_MATERIAL3D_ANIMTEXTURE) linkring(s, i);
}

void zu_scn3d_uninstall(zu_tscn3d* s)
{
    if (!s) return;
    if (!(s->flag & ZU_SCN3D_KEEPMATERIAL)) zu_material3d_render3dunloadmaterial(s->nbmaterial, s->material);
    const uint32_t renderer = ptr_teng3d.flag;
    // Wireframe is not tested here, unlike at installation, so a handle made before a switch to
    // wireframe is still released.
    if ((renderer & ZU_ENG3D_STATICGEOM) && !(s->flag & ZU_SCN3D_NOSTATICGEOM)) {
        if (s->staticgeom) zu_driver_render3dunloadstaticgeom(s->staticgeom);
        s->staticgeom = nullptr;
        clearbits(s, ZU_OBJ3D_STATICGEOM);
    }
    if ((renderer & ZU_ENG3D_DYNAMICGEOM) && !(s->flag & ZU_SCN3D_NODYNAMICGEOM)) {
        if (s->dynamicgeom) zu_driver_render3dunloaddynamicgeom(s->dynamicgeom);
        s->dynamicgeom = nullptr;
        clearbits(s, ZU_OBJ3D_DYNAMICGEOM);
    }
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        s->obj3d[i].flag &= ~ZU_OBJ3D_FASTGEOM;
        zu_obj3d_deletecustommatrix(&s->obj3d[i]);
    }
}
