// A scene's material list (see zu_scn3d_material.h).
#include "zu_scn3d_material.h"

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_str.h"

namespace {

// Keeps the scene's material rows, the bitmaps they own and the row numbers stored in faces and
// animation links in step. Inserting and deleting first drop the facades and then change the row
// array, which may move it, so a row pointer from a lookup holds only until the next insert or
// delete. Deleting one row and purging share one removal step that also renumbers every reference.
// Replacing a bitmap leaves the row where it is, so no index changes.
constexpr const char* kScn3dMaterialSource = "zu_scn3d";

void scn3d_material_dropfacades(zu_tscn3d* s) { zu_material3d_arrayreleaseowners(s->nbmaterial, s->material); }

// Facades already dropped.
void deleterow(zu_tscn3d* s, int32_t n)
{
    // The array call below is given only the cell size, so the bitmap the row owns has to be
    // released here.
    zu_bitmap_free(s->material[n].bitmap);
    s->material[n].bitmap = nullptr;
    zu_array_deletecelldebug(&s->nbmaterial, reinterpret_cast<void**>(&s->material), sizeof(zu_tmaterial3d), n,
                             kScn3dMaterialSource, __LINE__);
    // With n = 2, links 1, 2 and 5 become 1, -1 and 4.
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        int32_t& next = s->material[i].nextframe;
        if (next == n)
            next = -1;
        else if (next > n)
            --next;
    }
    for (int32_t o = 0; o < s->nbobj3d && s->obj3d; ++o) {
        zu_tobj3d& obj = s->obj3d[o];
        for (int32_t f = 0; f < obj.nbface && obj.face; ++f)
            for (int32_t& m : obj.face[f].material)
                if (m >= n) {
                    // A face naming the deleted row moves to the row before it: with n = 2, index
                    // 2 becomes 1 and 3 becomes 2. With n = 0, index 0 would become -1 and is put
                    // back to 0.
                    --m;
                    if (m < 0) m = 0;
                }
    }
}

bool inuse(const zu_tscn3d* s, int32_t n)
{
    // A row of this type counts as used before any face is looked at, so purging keeps it even
    // when no face names it.
    if (s->material[n].animtype == ZU_MATERIAL3D_ANIMTEXTURE) return true;
    for (int32_t o = 0; o < s->nbobj3d && s->obj3d; ++o) {
        const zu_tobj3d& obj = s->obj3d[o];
        for (int32_t f = 0; f < obj.nbface && obj.face; ++f)
            for (int32_t m : obj.face[f].material)
                if (m == n) return true;
    }
    return false;
}

const char* scn3d_material_bitmapname(const zu_tmaterial3d& m) { return m.bitmap ? m.bitmap->name : nullptr; }

}  // namespace

// Returns the material's row. A null scene, a null bitmap or a failed insertion gives 0, which is
// also the index of the first row.
int32_t zu_scn3d_insertmaterial3d(zu_tscn3d* s, zu_tbitmap* bitmap, int32_t compression)
{
    if (!s) {
        zu_bitmap_free(bitmap);
        return 0;
    }
    if (!bitmap) return 0;
    scn3d_material_dropfacades(s);
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        const char* name = scn3d_material_bitmapname(s->material[i]);
        if (name && zu_str_cmpcase(name, bitmap->name) == 0) {
            // The caller may hand back the very bitmap the row already holds; freeing it then
            // would destroy the one about to be set.
            if (s->material[i].bitmap != bitmap) zu_bitmap_free(s->material[i].bitmap);
            // Cleared so that the two calls below don't find a pointer that may just have been
            // freed.
            s->material[i].bitmap = nullptr;
            zu_material3d_setcompression(&s->material[i], compression != 0);
            zu_material3d_setbitmap(&s->material[i], bitmap);
            return i;
        }
    }
    const int32_t n = s->nbmaterial;
    auto* m = static_cast<zu_tmaterial3d*>(
        zu_array_insertcelldebug(&s->nbmaterial, reinterpret_cast<void**>(&s->material), sizeof(zu_tmaterial3d), n,
                                 kScn3dMaterialSource, __LINE__));
    if (!m) {
        zu_bitmap_free(bitmap);
        return 0;
    }
    // -1 means no next frame; 0 would be a link to the first row.
    m->nextframe = -1;
    zu_material3d_setcompression(m, compression != 0);
    zu_material3d_setbitmap(m, bitmap);
    return n;
}

void zu_scn3d_deletematerial3d(zu_tscn3d* s, int32_t n)
{
    if (!s || s->nbmaterial < 1 || n < 0 || n >= s->nbmaterial) return;
    scn3d_material_dropfacades(s);
    deleterow(s, n);
}

// Takes over the bitmap in every case: with no valid row to receive it, it is freed. A null bitmap
// leaves the row unchanged.
void zu_scn3d_replacematerial3d(zu_tscn3d* s, zu_tbitmap* bitmap, int32_t n)
{
    if (!bitmap) return;
    if (!s || n < 0 || n >= s->nbmaterial) {
        zu_bitmap_free(bitmap);
        return;
    }
    zu_tmaterial3d& m = s->material[n];
    if (m.bitmap != bitmap) zu_bitmap_free(m.bitmap);
    m.bitmap = bitmap;
    zu_material3d_check(&m);
}

void zu_scn3d_purgematerial3d(zu_tscn3d* s)
{
    if (!s || s->nbmaterial < 1) return;
    scn3d_material_dropfacades(s);
    // The index advances only past a kept row, since a deletion moves the next row into place m.
    for (int32_t m = 0; m < s->nbmaterial;) {
        if (inuse(s, m))
            ++m;
        else
            deleterow(s, m);
    }
}

int32_t zu_scn3d_getnbmaterial3d(zu_tscn3d* s) { return s ? s->nbmaterial : 0; }

zu_tmaterial3d* zu_scn3d_getindexedmaterial3d(zu_tscn3d* s, int32_t n)
{
    return s && n >= 0 && n < s->nbmaterial ? &s->material[n] : nullptr;
}

zu_tmaterial3d* zu_scn3d_getnamedmaterial3d(zu_tscn3d* s, const char* name)
{
    if (!s || !name) return nullptr;
    for (int32_t i = 0; i < s->nbmaterial; ++i) {
        const char* own = scn3d_material_bitmapname(s->material[i]);
        if (own && zu_str_cmpcase(own, name) == 0) return &s->material[i];
    }
    return nullptr;
}

int32_t zu_scn3d_getmaterial3dindex(zu_tscn3d* s, zu_tmaterial3d* material)
{
    if (!s || !material) return 0;
    return zu_array_getcellindex(s->nbmaterial, s->material, sizeof(zu_tmaterial3d), material);
}
