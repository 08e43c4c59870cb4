// Worlds: the record, its accessors, user data and release (see zu_world3d.h).
#include "zu_world3d.h"
#include "zu_world3d_facade.h"

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_font.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_octree_edit.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"
#include "zu_world3dimports.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kWorld3dSource = "zu_world3d";

// Lets the fonts, which hold only the facade, reach the record; a null facade gives a null record,
// which the lookups accept.
zu_tworld3d* baseof(zu_world3d* handle) { return handle ? handle->getbaseclass() : nullptr; }

// What the fonts look their materials up with.
constexpr zu_tworld3dimports kWorld3dImports = {.getbaseclass = baseof,
                                                .getnamedmaterial3d = zu_world3d_getnamedmaterial3d,
                                                .getmaterial3dindex = zu_world3d_getmaterial3dindex};

// Also turns down -1, the value for no current sector, and any index while the world has no
// sectors.
bool world3d_validsector(zu_tworld3d* world, int32_t sector)
{
    return world && sector >= 0 && sector < world->nbsector;
}

// The contents go first, since zu_world3d_freesector empties a row but leaves the row itself in
// the array.
void freesectorrows(zu_tworld3d* world)
{
    for (int32_t i = 0; i < world->nbsector; ++i) zu_world3d_freesector(world, &world->sector[i]);
    zu_array_freedebug(&world->nbsector, reinterpret_cast<void**>(&world->sector), kWorld3dSource, __LINE__);
}

void freematerialrows(zu_tworld3d* world)
{
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        zu_tmaterial3d* m = &world->material[i];
        zu_bitmap_free(m->bitmap);
        // Cleared before the owner is detached, so that anything looking at the row from then on
        // finds no bitmap instead of a freed one.
        m->bitmap = nullptr;
        zu_owner_detach(m);
    }
    zu_array_freedebug(&world->nbmaterial, reinterpret_cast<void**>(&world->material), kWorld3dSource, __LINE__);
}

}  // namespace

// ---- record ----

zu_tworld3d* zu_world3d_new(const char* name)
{
    // The zeroing matters: it makes the lists empty, the pointers null and the reference count 0,
    // so a single zu_world3d_free destroys a new world.
    auto* w = static_cast<zu_tworld3d*>(zu_mem_clearallocdebug(sizeof(zu_tworld3d), kWorld3dSource, __LINE__));
    if (!w) return nullptr;
    zu_str_copy(w->name, name);
    return w;
}

void zu_world3d_free(zu_tworld3d* world)
{
    if (!world) return;
    // The count holds extra references only. After one zu_world3d_addref it is 1, so the first
    // release brings it to 0 and the world stays; the second takes it below 0 and goes on to the
    // destruction.
    if (!zu_owner_release(world)) return;
    // Sectors must go before materials. Freeing a sector's scene compares its bitmaps with the
    // world's material list to find the shared ones; with that list gone, they would pass for the
    // scene's own and be freed twice.
    freesectorrows(world);
    freematerialrows(world);
    zu_world3d_freeuserdata(world);
    // Must follow the sectors, whose scenes are looked up in this list as they are deleted. Its
    // cells are only pointers; the skin scenes themselves are not freed here.
    if (world->skin) zu_xarray_freedebug(world->skin, kWorld3dSource, __LINE__);
    // The owner is told while the record still exists, because its facade and callback are stored
    // in it.
    zu_owner_notify(world);
    zu_mem_deallocdebug(world, kWorld3dSource, __LINE__);
}

// zu_world3d_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_world3d, zu_tworld3d, zu_tworld3ddeletecallback)

const char* zu_world3d_getname(zu_tworld3d* world) { return world ? world->name : nullptr; }

void zu_world3d_setname(zu_tworld3d* world, const char* name)
{
    if (world) zu_str_copy(world->name, name);
}

void zu_world3d_setuserptr(zu_tworld3d* world, void* pointer)
{
    if (world) world->userptr = pointer;
}

void* zu_world3d_getuserptr(zu_tworld3d* world) { return world ? world->userptr : nullptr; }

// Either output may be null. A null world still writes 0 and null, so the caller's variables are
// set in every case.
void zu_world3d_getuserdata(zu_tworld3d* world, int32_t* size, void** pointer)
{
    if (size) *size = world ? world->userdatasize : 0;
    if (pointer) *pointer = world ? world->userdata : nullptr;
}

void zu_world3d_setuserdata(zu_tworld3d* world, int32_t size, void* pointer)
{
    if (!world) return;
    // The old block is freed before the new one is stored, so the block passed in must not be the
    // one the world already holds.
    zu_world3d_freeuserdata(world);
    world->userdatasize = size;
    world->userdata = pointer;
}

void zu_world3d_freeuserdata(zu_tworld3d* world)
{
    if (!world) return;
    // A block given with size 0 is still the world's to free.
    if (world->userdatasize != 0 || world->userdata) zu_mem_deallocdebug(world->userdata, kWorld3dSource, __LINE__);
    // Resetting both fields makes a second call do nothing, which zu_world3d_setuserdata and
    // zu_world3d_free rely on.
    world->userdatasize = 0;
    world->userdata = nullptr;
}

// ---- accessors ----

int32_t zu_world3d_getnbsector(zu_tworld3d* world) { return world ? world->nbsector : 0; }

zu_tsector* zu_world3d_getindexedsector(zu_tworld3d* world, int32_t index)
{
    return world3d_validsector(world, index) ? &world->sector[index] : nullptr;
}

zu_tsector* zu_world3d_getnamedsector(zu_tworld3d* world, const char* name)
{
    if (!world || !name) return nullptr;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        // A sector has no name of its own; one without a scene can't be found by name.
        zu_tscn3d* s = world->sector[i].scn3d;
        if (s && zu_str_cmpcase(s->name, name) == 0) return &world->sector[i];
    }
    return nullptr;
}

int32_t zu_world3d_getsectorindex(zu_tworld3d* world, zu_tsector* sector)
{
    if (!world || !sector || world->nbsector <= 0) return 0;
    // The pointer must lie within the row array before the subtraction means anything: the row at
    // sector + 3 gives 3. An answer of 0 may be the first row or a foreign pointer.
    if (sector < world->sector || sector >= world->sector + world->nbsector) return 0;
    return static_cast<int32_t>(sector - world->sector);
}

zu_tscn3d* zu_world3d_getsectorscn3d(zu_tsector* sector) { return sector ? sector->scn3d : nullptr; }

int32_t zu_world3d_getcurrentsector(zu_tworld3d* world) { return world ? world->currentsector : 0; }

// Points into the record, so writing through it changes the world's camera, and it must not be
// used after the world is freed.
zu_tmatrix* zu_world3d_getmatrix(zu_tworld3d* world) { return world ? &world->cameramatrix : nullptr; }

int32_t zu_world3d_getnbportal(zu_tworld3d* world, int32_t sector)
{
    return world3d_validsector(world, sector) ? world->sector[sector].nbportal : 0;
}

const char* zu_world3d_getportalname(zu_tworld3d* world, int32_t sector, int32_t portal)
{
    if (!world3d_validsector(world, sector)) return nullptr;
    zu_tsector* s = &world->sector[sector];
    if (portal < 0 || portal >= s->nbportal || !s->scn3d) return nullptr;
    // A portal stores only the index of its object, so the name is read from the scene, after
    // checking that the index still fits.
    int32_t o = s->portal[portal].obj3d;
    if (o < 0 || o >= s->scn3d->nbobj3d) return nullptr;
    return s->scn3d->obj3d[o].name;
}

int32_t zu_world3d_getnboccluder(zu_tworld3d* world, int32_t sector)
{
    if (!world3d_validsector(world, sector) || !world->sector[sector].occluder) return 0;
    return zu_xarray_getnbcell(world->sector[sector].occluder);
}

zu_toccluder* zu_world3d_getoccluder(zu_tworld3d* world, int32_t sector, int32_t occluder)
{
    // The count is 0 for a null world, a bad sector or a missing list, so this one test covers
    // them all and the access below needs no further checks.
    if (occluder < 0 || occluder >= zu_world3d_getnboccluder(world, sector)) return nullptr;
    return static_cast<zu_toccluder*>(zu_xarray_getcell(world->sector[sector].occluder, occluder, 0));
}

int32_t zu_world3d_getoccludertype(zu_tworld3d* world, int32_t sector, int32_t occluder)
{
    zu_toccluder* o = zu_world3d_getoccluder(world, sector, occluder);
    return o ? o->type : 0;
}

// A missing occluder gives 0, 0, 0, which can also be a real position; zu_world3d_getoccluder
// tells the two apart.
void zu_world3d_getoccluderpos(zu_tworld3d* world, int32_t sector, int32_t occluder, float* x, float* y, float* z)
{
    zu_toccluder* o = zu_world3d_getoccluder(world, sector, occluder);
    if (x) *x = o ? o->posx : 0.0f;
    if (y) *y = o ? o->posy : 0.0f;
    if (z) *z = o ? o->posz : 0.0f;
}

void zu_world3d_freesector(zu_tworld3d* world, zu_tsector* s)
{
    if (!s) return;
    // The octree is built over the scene's object rows, so it goes before the scene.
    zu_octree_deleteall(&s->octree);
    zu_world3d_deletescn3d(world, s->scn3d);
    s->scn3d = nullptr;
    zu_array_freedebug(&s->nbportal, reinterpret_cast<void**>(&s->portal), kWorld3dSource, __LINE__);
    if (s->occluder) zu_xarray_freedebug(s->occluder, kWorld3dSource, __LINE__);
    s->occluder = nullptr;
}

void zu_world3d_deletescn3d(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!scene) return;
    // A skin scene leaves the installed-skin list, so that no later binding
    // reads it once freed.
    for (int32_t i = world && world->skin ? zu_xarray_getnbcell(world->skin) - 1 : -1; i >= 0; --i)
        if (*static_cast<zu_tscn3d**>(zu_xarray_getcell(world->skin, i, 0)) == scene)
            zu_xarray_deletecelldebug(world->skin, i, kWorld3dSource, __LINE__);
    // A row pointing at one of the world's bitmaps is detached; a bitmap the
    // world doesn't hold (one the scene check gave a scene without
    // materials) is the scene's own and goes with it.
    for (int32_t i = 0; i < scene->nbmaterial; ++i) {
        // A reference to the row's pointer, so that clearing it below changes the scene's material
        // and not a copy.
        zu_tbitmap*& b = scene->material[i].bitmap;
        // Bitmaps are matched by pointer, not by name. Without a world there is nothing to compare
        // with, so every bitmap counts as shared and is detached, not freed.
        bool shared = !world;
        for (int32_t k = 0; world && !shared && k < world->nbmaterial; ++k) shared = world->material[k].bitmap == b;
        if (shared) b = nullptr;
    }
    // Has to come last: whatever bitmaps the rows still point at are released along with the
    // scene.
    zu_scn3d_free(scene);
}

// ---- materials ----

int32_t zu_world3d_getnbmaterial3d(zu_tworld3d* world) { return world ? world->nbmaterial : 0; }

zu_tmaterial3d* zu_world3d_getindexedmaterial3d(zu_tworld3d* world, int32_t index)
{
    if (!world || index < 0 || index >= world->nbmaterial) return nullptr;
    return world->material + index;
}

zu_tmaterial3d* zu_world3d_getnamedmaterial3d(zu_tworld3d* world, const char* name)
{
    if (!world || !name) return nullptr;
    for (int32_t i = 0; i < world->nbmaterial; i++) {
        zu_tmaterial3d* m = world->material + i;
        // The name is the bitmap's, so rows without a bitmap are passed over.
        if (m->bitmap && zu_str_cmpcase(zu_bitmap_getname(m->bitmap), name) == 0) return m;
    }
    return nullptr;
}

int32_t zu_world3d_getmaterial3dindex(zu_tworld3d* world, zu_tmaterial3d* material)
{
    // As with sectors, 0 stands both for the first row and for a material that is not in the list.
    if (!world || !material || material < world->material || material >= world->material + world->nbmaterial) return 0;
    return static_cast<int32_t>(material - world->material);
}

// Only the table's address is handed over, which works because the table is static. Call it before
// fonts look up materials.
void zu_world3d_link() { zu_world3dimports_set(&kWorld3dImports); }
