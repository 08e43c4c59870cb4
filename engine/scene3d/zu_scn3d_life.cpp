// Scene creation and release (see zu_scn3d_life.h).
#include "zu_scn3d_life.h"

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_geom.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"

namespace {

// Allocates the scene record and, once its last reference is given up, takes it apart from the
// inside out. Whatever an array's rows own is released before the array, and the record itself
// goes last.
constexpr const char* kScn3dLifeSource = "zu_scn3d";

}  // namespace

zu_tscn3d* zu_scn3d_new()
{
    return static_cast<zu_tscn3d*>(zu_mem_clearallocdebug(sizeof(zu_tscn3d), kScn3dLifeSource, __LINE__));
}

zu_tscn3d* zu_scn3d_free(zu_tscn3d* s)
{
    if (!s) return s;
    // While references remain the scene is left untouched and handed back.
    if (!zu_owner_release(s)) return s;
    zu_array_freedebug(&s->nbroot, reinterpret_cast<void**>(&s->root), kScn3dLifeSource, __LINE__);
    // The bitmaps are reachable only through these rows, so they are released before the material
    // array.
    for (int32_t i = 0; i < s->nbmaterial && s->material; ++i) {
        zu_tmaterial3d& m = s->material[i];
        zu_owner_detach(&m);
        zu_bitmap_free(m.bitmap);
        m.bitmap = nullptr;
    }
    zu_array_freedebug(&s->nbmaterial, reinterpret_cast<void**>(&s->material), kScn3dLifeSource, __LINE__);
    // Frees what each object owns but not the object, which is a row of the array freed next.
    for (int32_t i = 0; i < s->nbobj3d && s->obj3d; ++i) zu_obj3d_freecontents(&s->obj3d[i]);
    zu_array_freedebug(&s->nbobj3d, reinterpret_cast<void**>(&s->obj3d), kScn3dLifeSource, __LINE__);
    zu_array_freedebug(&s->nbcamerakey, reinterpret_cast<void**>(&s->camerakey), kScn3dLifeSource, __LINE__);
    zu_field_free(s->field);
    s->field = nullptr;
    zu_geom_free(s->geom);
    s->geom = nullptr;
    // Comes before the deallocation, while the record can still be read.
    zu_owner_notify(s);
    zu_mem_deallocdebug(s, kScn3dLifeSource, __LINE__);
    return s;
}
