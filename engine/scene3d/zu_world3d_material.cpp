// Worlds: the shared material list and the installation of the sector scenes.
#include "zu_world3d_material.h"

#include <algorithm>
#include <vector>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_scn3d.h"
#include "zu_scn3d_install.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kWorld3dMaterialSource = "zu_world3d";

const char* world3d_material_bitmapname(zu_tmaterial3d* m) { return m && m->bitmap ? zu_bitmap_getname(m->bitmap) : nullptr; }

int32_t findrow(zu_tworld3d* world, const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        const char* n = world3d_material_bitmapname(&world->material[i]);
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

void releasefacades(zu_tworld3d* world) { zu_material3d_arrayreleaseowners(world->nbmaterial, world->material); }

zu_tmaterial3d* appendrow(zu_tworld3d* world)
{
    return static_cast<zu_tmaterial3d*>(zu_array_insertcelldebug(&world->nbmaterial,
                                                                 reinterpret_cast<void**>(&world->material),
                                                                 static_cast<int32_t>(sizeof(zu_tmaterial3d)),
                                                                 world->nbmaterial, kWorld3dMaterialSource, __LINE__));
}

// Orders rows by bitmap name without regard to case: 1 when the earlier row
// sorts after the later one.
int32_t sortrows(void* earlier, void* later, void*)
{
    const char* a = world3d_material_bitmapname(static_cast<zu_tmaterial3d*>(earlier));
    const char* b = world3d_material_bitmapname(static_cast<zu_tmaterial3d*>(later));
    return zu_str_cmpcase(a ? a : "", b ? b : "") > 0 ? 1 : 0;
}

// Copies the back-end words of the world row holding the same bitmap into
// each of the scene's rows; a row whose bitmap no world row holds keeps
// its words.
void bind(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!scene) return;
    for (int32_t i = 0; i < scene->nbmaterial; ++i) {
        zu_tmaterial3d& m = scene->material[i];
        if (!m.bitmap) continue;
        for (int32_t w = 0; w < world->nbmaterial; ++w) {
            if (world->material[w].bitmap != m.bitmap) continue;
            m.handle3dindex = world->material[w].handle3dindex;
            m.handle3d = world->material[w].handle3d;
            break;
        }
    }
}

// Whether a material row of the scene points at the bitmap.
bool sceneuses(const zu_tscn3d* scene, const zu_tbitmap* bitmap)
{
    for (int32_t i = 0; scene && i < scene->nbmaterial; ++i)
        if (scene->material[i].bitmap == bitmap) return true;
    return false;
}

// Whether a sector scene or a scene of the installed-skin list uses the bitmap.
bool scenesuse(zu_tworld3d* world, const zu_tbitmap* bitmap)
{
    for (int32_t i = 0; i < world->nbsector; ++i)
        if (sceneuses(world->sector[i].scn3d, bitmap)) return true;
    const int32_t nbskin = world->skin ? zu_xarray_getnbcell(world->skin) : 0;
    for (int32_t i = 0; i < nbskin; ++i)
        if (sceneuses(*static_cast<zu_tscn3d**>(zu_xarray_getcell(world->skin, i, 0)), bitmap)) return true;
    return false;
}

}  // namespace

void zu_world3d_insertscn3d(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!world || !scene) return;
    for (int32_t i = 0; i < scene->nbmaterial; ++i) {
        zu_tmaterial3d* m = &scene->material[i];
        if (!m->bitmap) continue;
        int32_t w = findrow(world, world3d_material_bitmapname(m));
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
    int32_t w = findrow(world, world3d_material_bitmapname(material));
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

void zu_world3d_updatematerial3d(zu_tworld3d* world, zu_tmaterial3d* material)
{
    if (!world || !material || !material->bitmap) return;
    const int32_t w = findrow(world, world3d_material_bitmapname(material));
    if (w >= 0) zu_material3d_merge(&world->material[w], material);
}

void zu_world3d_updatescn3d(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!world || !scene) return;
    for (int32_t i = 0; i < scene->nbmaterial; ++i) zu_world3d_updatematerial3d(world, &scene->material[i]);
}

void zu_world3d_deletematerial3d(zu_tworld3d* world, zu_tmaterial3d* material)
{
    if (!world || !material || !material->bitmap) return;
    material->bitmap = nullptr;  // the world row's
    zu_material3d_free(material);
}

void zu_world3d_purgematerial3d(zu_tworld3d* world)
{
    if (!world) return;
    releasefacades(world);
    // A row's bitmap that a sector scene uses goes to the new rows, one that
    // a scene of the installed-skin list uses stays that scene's; any other
    // goes with its row.
    std::vector<zu_tbitmap*> dropped;
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        zu_tbitmap* b = world->material[i].bitmap;
        if (b && !scenesuse(world, b) && std::find(dropped.begin(), dropped.end(), b) == dropped.end())
            dropped.push_back(b);
    }
    zu_array_freedebug(&world->nbmaterial, reinterpret_cast<void**>(&world->material), kWorld3dMaterialSource, __LINE__);
    for (zu_tbitmap* b : dropped) zu_bitmap_free(b);
    for (int32_t i = 0; i < world->nbsector; ++i) zu_world3d_insertscn3d(world, world->sector[i].scn3d);
}

void zu_world3d_sortmaterial3d(zu_tworld3d* world)
{
    if (!world || (world->flag & ZU_WORLD3D_NOMATERIALSORT) || world->nbmaterial < 2) return;
    releasefacades(world);
    zu_tmaterial3d buffer{};
    zu_array_sort(world->nbmaterial, world->material, static_cast<int32_t>(sizeof(zu_tmaterial3d)), sortrows, &buffer,
                  nullptr);
}

int32_t zu_world3d_getnamedmaterial3dindex(zu_tworld3d* world, const char* name)
{
    return world ? findrow(world, name) : -1;
}

void zu_world3d_installmaterial3d(zu_tworld3d* world)
{
    if (!world) return;
    zu_world3d_sortmaterial3d(world);
    zu_material3d_render3dloadmaterial(world->nbmaterial, world->material);
    for (int32_t i = 0; i < world->nbsector; ++i) bind(world, world->sector[i].scn3d);
    const int32_t nbskin = world->skin ? zu_xarray_getnbcell(world->skin) : 0;
    for (int32_t i = 0; i < nbskin; ++i) bind(world, *static_cast<zu_tscn3d**>(zu_xarray_getcell(world->skin, i, 0)));
    world->flag |= ZU_WORLD3D_MATERIALINSTALLED;
}

void zu_world3d_uninstallmaterial3d(zu_tworld3d* world)
{
    if (!world) return;
    world->flag &= ~ZU_WORLD3D_MATERIALINSTALLED;
    zu_material3d_render3dunloadmaterial(world->nbmaterial, world->material);
}

void zu_world3d_install(zu_tworld3d* world)
{
    if (!world) return;
    if (!world->skin) world->skin = zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_tscn3d*)), kWorld3dMaterialSource, __LINE__);
    for (int32_t i = 0; i < world->nbsector; ++i) {
        // Until its first portal display the world has no last display to
        // go by: every sector counts as drawn whole, as when the camera is
        // in no sector, so that what a level shows on its first frame (its
        // actors, lights, particles and liquids, tested before the world is
        // drawn) is not taken for hidden.
        world->sector[i].flag |= ZU_SECTOR_REACHED | ZU_SECTOR_DRAWN;
        world->sector[i].clipradius = 0.0f;
        zu_tscn3d* s = world->sector[i].scn3d;
        if (!s) continue;
        uint32_t flag = ZU_SCN3D_KEEPMATERIAL;
        if (world->flag & ZU_WORLD3D_NOSTATICGEOM) flag |= ZU_SCN3D_NOSTATICGEOM;
        if (world->flag & ZU_WORLD3D_NODYNAMICGEOM) flag |= ZU_SCN3D_NODYNAMICGEOM;
        zu_scn3d_setflag(s, flag);
        zu_scn3d_install(s);
    }
    world->flag |= ZU_WORLD3D_INSTALLED;
}

void zu_world3d_uninstall(zu_tworld3d* world)
{
    if (!world) return;
    world->flag &= ~ZU_WORLD3D_INSTALLED;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        zu_tscn3d* s = world->sector[i].scn3d;
        if (!s) continue;
        zu_scn3d_uninstall(s);
        zu_scn3d_setflag(s, 0);
    }
    if (world->skin) zu_xarray_freedebug(world->skin, kWorld3dMaterialSource, __LINE__);
    world->skin = nullptr;
}

void zu_world3d_installskin(zu_tworld3d* world, zu_tskin* skin, int32_t level)
{
    zu_tscn3d* s = zu_skin_getscn3d(skin, level);
    if (!world || !s) return;
    if (!world->skin) world->skin = zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_tscn3d*)), kWorld3dMaterialSource, __LINE__);
    auto* cell = static_cast<zu_tscn3d**>(zu_xarray_insertcellfirstdebug(world->skin, kWorld3dMaterialSource, __LINE__));
    if (cell) *cell = s;
    zu_scn3d_install(s);
}

void zu_world3d_uninstallskin(zu_tworld3d* world, zu_tskin* skin, int32_t level)
{
    zu_tscn3d* s = zu_skin_getscn3d(skin, level);
    if (!world || !s) return;
    zu_scn3d_uninstall(s);
    zu_scn3d_setflag(s, 0);
}
