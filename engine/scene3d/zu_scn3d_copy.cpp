// The deep copy of a scene (see zu_scn3d_copy.h).
#include "zu_scn3d_copy.h"

#include <cstring>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_octree_edit.h"
#include "zu_scn3d_life.h"

namespace {

constexpr const char* kScn3dCopySource = "zu_scn3d";
constexpr int32_t kScn3dCopyVec = 3 * static_cast<int32_t>(sizeof(float));

// Replaces a (count, data) pair that still names the source's list with a
// copy of its own; false when memory ran out.
// size: the byte size of one cell (three floats for the point lists).
template <typename T>
bool scn3d_copy_duplicate(int32_t& count, T*& data, int32_t size = static_cast<int32_t>(sizeof(T)))
{
    const int32_t n = count;
    const T* source = data;
    count = 0;
    data = nullptr;
    if (n <= 0 || !source) return true;
    void* copy = nullptr;
    if (!zu_array_copydebug(&count, &copy, size, n, source, kScn3dCopySource, __LINE__)) return false;
    data = static_cast<T*>(copy);
    return true;
}

}  // namespace

bool zu_obj3d_copylists(zu_tobj3d* row, zu_tscn3d* scene)
{
    zu_tobj3d& o = *row;
    const zu_toctree tree = o.octree;
    const zu_tmatrix* custom = o.custommatrix;
    zu_tfield* field = o.field;
    std::memset(static_cast<void*>(&o.octree), 0, sizeof o.octree);
    o.custommatrix = nullptr;
    zu_owner_setparentclass(&o, nullptr, nullptr);
    o.destpoint = nullptr;
    o.projpoint = nullptr;
    o.destnormal = nullptr;
    o.scene = scene;
    o.field = zu_field_copy(field);
    bool ok = (field == nullptr) == (o.field == nullptr);
    ok = scn3d_copy_duplicate(o.nbchild, o.child) && ok;
    ok = scn3d_copy_duplicate(o.nbpoint, o.point, kScn3dCopyVec) && ok;
    ok = scn3d_copy_duplicate(o.nbnormal, o.normal, kScn3dCopyVec) && ok;
    ok = scn3d_copy_duplicate(o.nbface, o.face) && ok;
    ok = scn3d_copy_duplicate(o.nbcorner, o.corner) && ok;
    ok = scn3d_copy_duplicate(o.nbquaternkey, o.quaternkey) && ok;
    o.quaternkeyborrowed = 0;  // the copy owns its keys
    ok = scn3d_copy_duplicate(o.nbmorphpoint, o.morphpoint, kScn3dCopyVec) && ok;
    ok = scn3d_copy_duplicate(o.nbmorphnormal, o.morphnormal, kScn3dCopyVec) && ok;
    if (custom) {
        o.custommatrix =
            static_cast<zu_tmatrix*>(zu_mem_copyallocdebug(custom, sizeof(zu_tmatrix), kScn3dCopySource, __LINE__));
        ok = ok && o.custommatrix;
    }
    zu_toctree source = tree;
    zu_toctree* copy = zu_octree_copy(&source);
    if (copy) {
        o.octree = *copy;  // the record's lists now belong to the row
        zu_mem_deallocdebug(copy, kScn3dCopySource, __LINE__);
    } else {
        ok = false;
    }
    if (ok) zu_obj3d_makepointer(&o, scene);
    return ok;
}

zu_tscn3d* zu_scn3d_copy(zu_tscn3d* s)
{
    if (!s) return nullptr;
    zu_tscn3d* c = zu_scn3d_new();
    if (!c) return nullptr;
    std::memcpy(static_cast<void*>(c), s, sizeof *c);
    zu_owner_resetcopy(c);
    c->geom = nullptr;
    c->staticgeom = nullptr;
    c->dynamicgeom = nullptr;
    // Every list is detached first, so that a failure below frees only the
    // copy's own storage.
    zu_tfield* field = c->field;
    c->field = nullptr;
    const int32_t nbmaterial = c->nbmaterial, nbobj3d = c->nbobj3d;
    zu_tmaterial3d* material = c->material;
    zu_tobj3d* object = c->obj3d;
    c->nbmaterial = 0, c->material = nullptr;
    c->nbobj3d = 0, c->obj3d = nullptr;
    bool ok = scn3d_copy_duplicate(c->nbroot, c->root);
    ok = scn3d_copy_duplicate(c->nbcamerakey, c->camerakey) && ok;
    c->field = zu_field_copy(field);
    ok = ok && (field == nullptr) == (c->field == nullptr);

    c->nbmaterial = nbmaterial, c->material = material;
    if (!scn3d_copy_duplicate(c->nbmaterial, c->material)) ok = false;
    for (int32_t i = 0; i < c->nbmaterial; ++i) {
        zu_tmaterial3d& m = c->material[i];
        zu_owner_setparentclass(&m, nullptr, nullptr);
        zu_tbitmap* bitmap = m.bitmap;
        m.bitmap = zu_bitmap_copy(bitmap);
        ok = ok && (bitmap == nullptr) == (m.bitmap == nullptr);
    }

    // Object rows: the byte copies first, each then given its own lists.
    c->nbobj3d = nbobj3d, c->obj3d = object;
    if (!scn3d_copy_duplicate(c->nbobj3d, c->obj3d)) ok = false;
    for (int32_t i = 0; i < c->nbobj3d; ++i) ok = zu_obj3d_copylists(&c->obj3d[i], c) && ok;

    if (!ok) {
        zu_scn3d_free(c);
        return nullptr;
    }
    return c;
}
