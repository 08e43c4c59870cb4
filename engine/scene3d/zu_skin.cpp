// Skins: record, release, copy, check, installation and levels of detail
// (see zu_skin.h).
#include "zu_skin.h"

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_scn3d_life.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kSource = "zu_skin";

bool validlevel(int32_t level) { return level >= 0 && level < ZU_SKIN_NBLOD; }

}  // namespace

// ---- record ----

zu_tskin* zu_skin_new()
{
    return static_cast<zu_tskin*>(zu_mem_clearallocdebug(sizeof(zu_tskin), kSource, __LINE__));
}

void zu_skin_freeweld(zu_tskin* skin, int32_t level)
{
    if (!skin || !validlevel(level)) return;
    for (int32_t i = 0; i < skin->nbweld[level]; ++i)
        if (skin->weld[level][i].links) zu_xarray_freedebug(skin->weld[level][i].links, kSource, __LINE__);
    zu_array_freedebug(&skin->nbweld[level], reinterpret_cast<void**>(&skin->weld[level]), kSource, __LINE__);
}

void zu_skin_freeanimtable(zu_tskin* skin)
{
    if (skin) zu_array_freedebug(&skin->nbanim, reinterpret_cast<void**>(&skin->anim), kSource, __LINE__);
}

void zu_skin_free(zu_tworld3d* world, zu_tskin* skin)
{
    if (!skin) return;
    if (--skin->ref >= 0) return;
    // Every skin that borrows this one's tracks gets them back first.
    while (skin->nbborrower > 0) {
        const int32_t before = skin->nbborrower;
        zu_skin_uncloneanim(skin->borrower[before - 1]);
        if (skin->nbborrower == before) --skin->nbborrower;  // never loop on a stale row
    }
    zu_array_freedebug(&skin->nbborrower, reinterpret_cast<void**>(&skin->borrower), kSource, __LINE__);
    if (skin->flag & ZU_SKIN_CLONED) zu_skin_uncloneanim(skin);
    zu_skin_freeanimtable(skin);
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        zu_skin_freeweld(skin, level);
        zu_tscn3d* scene = skin->scn3d[level];
        if (!scene) continue;
        // Without a world, a scene no world holds (a copy's) is the skin's
        // own; a registered one stays with its world's bitmaps.
        if (world)
            zu_world3d_deletescn3d(world, scene);
        else if (!(skin->registered & (1u << level)))
            zu_scn3d_free(scene);
        skin->scn3d[level] = nullptr;
    }
    if (skin->facade && skin->deletecallback) skin->deletecallback(skin->facade);
    zu_mem_deallocdebug(skin, kSource, __LINE__);
}

void* zu_skin_getparentclass(zu_tskin* skin) { return skin ? skin->facade : nullptr; }

void zu_skin_setparentclass(zu_tskin* skin, void* facade, zu_tskindeletecallback callback)
{
    if (!skin) return;
    skin->facade = facade;
    skin->deletecallback = callback;
}

int32_t zu_skin_addref(zu_tskin* skin) { return skin ? ++skin->ref : 0; }
int32_t zu_skin_getref(zu_tskin* skin) { return skin ? skin->ref : 0; }

zu_tscn3d* zu_skin_getscn3d(zu_tskin* skin, int32_t level)
{
    return skin && validlevel(level) ? skin->scn3d[level] : nullptr;
}

// ---- STUB: copy, check, installation, levels of detail ----

zu_tskin* zu_skin_copy(zu_tskin*) { return nullptr; }
void zu_skin_check(zu_tskin*) {}
void zu_skin_install(zu_tworld3d*, zu_tskin*) {}
void zu_skin_uninstall(zu_tworld3d*, zu_tskin*) {}
void zu_skin_setscn3d(zu_tworld3d*, zu_tskin*, zu_tscn3d* scene) { zu_scn3d_free(scene); }
void zu_skin_freescn3d(zu_tworld3d*, zu_tskin*) {}
void zu_skin_generatelod(zu_tskin*, zu_tworld3d*, zu_tscn3d* scene) { zu_scn3d_free(scene); }
void zu_skin_freelod(zu_tworld3d*, zu_tskin*, int32_t) {}
