// Worlds: the shared material list and the installation of the sector scenes.
#include "zu_world3d_material.h"

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_scn3d.h"
#include "zu_str.h"

namespace {

constexpr const char* kSource = "zu_world3d";

const char* bitmapname(zu_tmaterial3d* m) { return m && m->bitmap ? zu_bitmap_getname(m->bitmap) : nullptr; }

int32_t findrow(zu_tworld3d* world, const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        const char* n = bitmapname(&world->material[i]);
        if (n && zu_str_cmpcase(n, name) == 0) return i;
    }
    return -1;
}

// Merges m into the world row w, keeping w's bitmap, which m then shares.
void mergeinto(zu_tmaterial3d* w, zu_tmaterial3d* m)
{
    zu_material3d_merge(w, m);
    if (m->bitmap != w->bitmap) zu_bitmap_free(m->bitmap);
    m->bitmap = w->bitmap;
}

void releasefacades(zu_tworld3d* world)
{
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        zu_tmaterial3d* r = &world->material[i];
        if (!r->owner) continue;
        if (r->deletecallback) r->deletecallback(r->owner, r);
        r->owner = nullptr;
    }
}

zu_tmaterial3d* appendrow(zu_tworld3d* world)
{
    return static_cast<zu_tmaterial3d*>(zu_array_insertcelldebug(&world->nbmaterial,
                                                                 reinterpret_cast<void**>(&world->material),
                                                                 static_cast<int32_t>(sizeof(zu_tmaterial3d)),
                                                                 world->nbmaterial, kSource, __LINE__));
}

}  // namespace

void zu_world3d_insertscn3d(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!world || !scene) return;
    for (int32_t i = 0; i < scene->nbmaterial; ++i) {
        zu_tmaterial3d* m = &scene->material[i];
        if (!m->bitmap) continue;
        int32_t w = findrow(world, bitmapname(m));
        if (w >= 0) {
            mergeinto(&world->material[w], m);
            continue;
        }
        zu_tmaterial3d* row = appendrow(world);
        if (!row) return;
        zu_material3d_merge(row, m);  // the row receives a copy of m's bitmap
        zu_bitmap_free(row->bitmap);  // ... which it gives back: it takes m's reference
        row->bitmap = m->bitmap;
    }
}

int32_t zu_world3d_insertmaterial3d(zu_tworld3d* world, zu_tmaterial3d* material)
{
    if (!world || !material || !material->bitmap) return 0;
    int32_t w = findrow(world, bitmapname(material));
    if (w >= 0) {
        mergeinto(&world->material[w], material);
        return w;
    }
    releasefacades(world);
    zu_tmaterial3d* row = appendrow(world);
    if (!row) return 0;
    zu_material3d_merge(row, material);  // the row owns a copy of the bitmap
    zu_bitmap_free(material->bitmap);
    material->bitmap = row->bitmap;
    return world->nbmaterial - 1;
}
