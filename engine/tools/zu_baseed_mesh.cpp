// Level editor: the whole-scene tools: scale, weld, face reduction,
// collision octrees, baked lighting, polygon conversion, render batches, the
// scene's textures and the status print.
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_material3d.h"
#include "zu_scn3d_access.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_radiosity.h"
#include "zu_scn3d_trianglify.h"
#include "zu_scn3d_weld.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace baseed_mesh {


// The scene's materials by their bitmaps' names, sorted; the material index
// picked, or -1.
int32_t choosetexture(zu_tscn3d* scene, const char* title)
{
    for (int32_t i = 0, n = zu_scn3d_getnbmaterial3d(scene); i < n; ++i) {
        // A material without a bitmap, or with an unnamed one, still gets an entry with empty
        // text. Each entry's id is the material index, so sorting the list by name does not
        // disturb the result.
        zu_tbitmap* b = zu_material3d_getbitmap(zu_scn3d_getindexedmaterial3d(scene, i));
        const char* name = b ? zu_bitmap_getname(b) : nullptr;
        zu_winbox_addselect(i, name ? name : "", 0);
    }
    const int32_t picked = zu_winbox_select(title, nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
    return picked >= 0 && picked < zu_scn3d_getnbmaterial3d(scene) ? picked : -1;
}

}  // namespace baseed_mesh

using namespace baseed_mesh;

void zu_baseed_scn3dscale(zu_tscn3d* scene)
{
    if (!scene) return;
    // The dialog works in whole percent and the scene takes a factor: 150 becomes 1.5. A value
    // left at 100 would change nothing, so the scene is not touched.
    int32_t percent = 100;
    zu_winbox_modify("Scale factor", &percent, 0, 400, -1, -1);
    if (percent != 100) zu_scn3d_scale(scene, float(percent) / 100.0f);
}

void zu_baseed_scn3dweld(zu_tscn3d* scene)
{
    if (!scene) return;
    // The normals are computed from the welded geometry, so they come after the weld, and the
    // repair comes last to work on the finished result.
    zu_scn3d_weld(scene);
    zu_scn3d_rebuildnormal(scene);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3doptimizeface(zu_tscn3d* scene)
{
    if (!scene) return;
    int32_t faces = 1000;
    zu_winbox_modify("Number of faces", &faces, 1, 2147483647, -1, -1);
    zu_scn3d_optimizeface(scene, faces);
}

void zu_baseed_scn3dinsertoctree(zu_tscn3d* scene)
{
    if (scene) zu_scn3d_insertoctree(scene);
}

void zu_baseed_scn3ddeleteoctree(zu_tscn3d* scene)
{
    if (scene) zu_scn3d_deleteoctree(scene);
}

void zu_baseed_scn3daddambient(zu_tscn3d* scene)
{
    if (!scene) return;
    // The colour dialog edits four channels, but only red, green and blue are used here; alpha is
    // ignored.
    int32_t a = 256, r = 256, g = 256, b = 256;
    zu_winbox_selectcolor(&a, &r, &g, &b);
    zu_scn3d_addambient(scene, r, g, b);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dmulambient(zu_tscn3d* scene)
{
    if (!scene) return;
    int32_t a = 256, r = 256, g = 256, b = 256;
    zu_winbox_selectcolor(&a, &r, &g, &b);
    // Each channel becomes a factor by dividing by 255: a chosen 255 gives 1.0 and leaves the
    // channel as it is, 51 gives 0.2.
    zu_scn3d_mulambient(scene, float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3daddomni(zu_tscn3d* scene)
{
    if (!scene) return;
    int32_t range = 4096;
    zu_winbox_modify("Light range", &range, 1, 655350, -1, -1);
    int32_t a = 255, r = 255, g = 255, b = 255;
    zu_winbox_selectcolor(&a, &r, &g, &b);
    zu_scn3d_setcameracount(scene, 0);
    zu_scn3d_setquaterncount(scene, 0);
    zu_scn3d_setmorphcount(scene, 0);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The light is placed where the camera stands. The position must be read before the next call
    // zeroes the camera, or the light would land at the origin.
    zu_scn3d_getcamera(scene, &x, &y, &z);
    zu_scn3d_setcamera(scene, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(scene);
    // The option picks between the ray traced light, which is smoothed afterwards, and the plain
    // one, which is not.
    if (zu_baseed_option("importer_lightraytracing", 0) != 0) {
        zu_scn3d_addomniraytrace(scene, r, g, b, x, y, z, float(range));
        zu_scn3d_smoothlight(scene);
    } else {
        zu_scn3d_addomni(scene, r, g, b, x, y, z, float(range));
    }
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dsmoothlight(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_scn3d_smoothlight(scene);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dclearlight(zu_tscn3d* scene)
{
    if (scene) zu_scn3d_clearlight(scene);
}

void zu_baseed_scn3dtrianglify(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_scn3d_trianglify(scene);
    zu_scn3d_rebuildnormal(scene);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dngonify(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_scn3d_ngonify(scene, 2);
    zu_scn3d_rebuildnormal(scene);
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dgenerategeom(zu_tscn3d* scene)
{
    if (!scene) return;
    // The kind is asked first, so a cancelled or out of range choice leaves the present geom in
    // place.
    const int32_t kind = zu_baseed_selectgeomkind();
    if (kind < 0 || kind > 4) return;
    if (zu_tgeom* old = zu_scn3d_getgeom(scene)) zu_geom_free(old);
    // The pointer is cleared right after the free, so that neither the check nor the building of
    // the new geom can reach the old one through the scene.
    zu_scn3d_setgeom(scene, nullptr);
    zu_scn3d_checkgeom(scene);
    zu_scn3d_setgeom(scene, zu_geom_new(scene, kind));
}

void zu_baseed_scn3dprintstatus(zu_tscn3d* scene)
{
    if (!scene) return;
    zu_scn3d_printstatus(scene);
    zu_winbox_consol(-1, -1);
}

// ---- textures ----

void zu_baseed_scn3dtextureproperty(zu_tscn3d* scene)
{
    if (!scene) return;
    const int32_t index = choosetexture(scene, "Select material");
    if (index >= 0) zu_material3d_edit(zu_scn3d_getindexedmaterial3d(scene, index));
}

void zu_baseed_scn3dtextureinsert(zu_tscn3d* scene)
{
    if (!scene) return;
    // Pictures are taken one after another until the loader returns null.
    while (zu_tbitmap* picture = zu_voxem_load()) {
        zu_bitmap_crunch(picture, 0);
        zu_scn3d_insertmaterial3d(scene, picture, 1);
    }
}

void zu_baseed_scn3dtexturedelete(zu_tscn3d* scene)
{
    if (!scene) return;
    // The list is built anew each round, because a delete changes which materials the indices
    // name. The loop ends on a cancel or with the last material, and the repair then runs once for
    // all the deletes.
    while (zu_scn3d_getnbmaterial3d(scene) > 0) {
        const int32_t index = choosetexture(scene, "Select texture to delete");
        if (index < 0) break;
        zu_scn3d_deletematerial3d(scene, index);
    }
    zu_baseed_scn3drepair(scene);
}

void zu_baseed_scn3dtexturereplace(zu_tscn3d* scene)
{
    if (!scene) return;
    while (zu_tbitmap* picture = zu_voxem_load()) {
        // Without materials there is nothing to replace, so the loaded picture is freed here and
        // the tool ends.
        if (zu_scn3d_getnbmaterial3d(scene) == 0) {
            zu_bitmap_free(picture);
            break;
        }
        const int32_t index = choosetexture(scene, "Select texture to replace");
        // The picture goes either to the scene or back to the bitmap code. A cancelled choice
        // drops only this picture; the loop goes on to the next load.
        if (index >= 0) zu_scn3d_replacematerial3d(scene, picture, index);
        else zu_bitmap_free(picture);
    }
}
