// Exporting a scene's animation (see zu_scn3d_chunk.h).
//
// The copy keeps each object's name, flags, pivot, hierarchy, quaternion
// track and field tree, the camera track and the key speeds; each object's
// mesh becomes the small tetrahedron that keeps it visible in an editor, and
// the materials go (the save's check gives the file its placeholder
// texture). The file is written through the file layer's replace mode, so a
// save that fails keeps the old file.
#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_life.h"

namespace {

constexpr const char* kScn3dExportSource = "zu_scn3d";

void tetrahedron(zu_tobj3d& o, zu_tscn3d* scene)
{
    zu_obj3d_freeoctree(&o);
    zu_array_freedebug(&o.nbcorner, reinterpret_cast<void**>(&o.corner), kScn3dExportSource, __LINE__);
    zu_array_freedebug(&o.nbface, reinterpret_cast<void**>(&o.face), kScn3dExportSource, __LINE__);
    zu_array_freedebug(&o.nbmorphpoint, reinterpret_cast<void**>(&o.morphpoint), kScn3dExportSource, __LINE__);
    zu_array_freedebug(&o.nbmorphnormal, reinterpret_cast<void**>(&o.morphnormal), kScn3dExportSource, __LINE__);
    o.nbmorph = 0;
    zu_array_freedebug(&o.nbnormal, reinterpret_cast<void**>(&o.normal), kScn3dExportSource, __LINE__);
    zu_array_freedebug(&o.nbpoint, reinterpret_cast<void**>(&o.point), kScn3dExportSource, __LINE__);
    // Rebinding with no points releases the working buffers.
    zu_obj3d_makepointer(&o, scene);
    zu_obj3d_insertpoint(&o, 0.0f, 0.0f, 0.0f);
    zu_obj3d_insertpoint(&o, 1.0f, 0.0f, 0.0f);
    zu_obj3d_insertpoint(&o, 1.0f, 0.0f, 1.0f);
    zu_obj3d_insertpoint(&o, 0.5f, 1.0f, 0.5f);
    zu_obj3d_insertface(&o, 0, 1, 2);
    zu_obj3d_insertface(&o, 0, 3, 1);
    zu_obj3d_insertface(&o, 1, 3, 2);
    zu_obj3d_insertface(&o, 0, 2, 3);
    zu_obj3d_makepointer(&o, scene);
}

}  // namespace

int32_t zu_scn3d_exportanim(zu_tscn3d* scene, const char* name)
{
    if (!scene || !name) return 0;
    zu_tscn3d* copy = zu_scn3d_copy(scene);
    if (!copy) return 0;
    for (int32_t i = 0; i < copy->nbobj3d; ++i) tetrahedron(copy->obj3d[i], copy);
    for (int32_t m = 0; m < copy->nbmaterial; ++m) {
        zu_bitmap_free(copy->material[m].bitmap);
        copy->material[m].bitmap = nullptr;
    }
    zu_array_freedebug(&copy->nbmaterial, reinterpret_cast<void**>(&copy->material), kScn3dExportSource, __LINE__);
    zu_scn3d_save(copy, name);
    zu_scn3d_free(copy);
    return 0;
}
