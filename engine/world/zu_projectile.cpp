// Projectiles: creation, deletion and the script twins. See zu_projectile.h.
#include "zu_projectile.h"

#include <iterator>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_model.h"
#include "zu_report.h"
#include "zu_skin.h"
#include "zu_xarray.h"

namespace {

constexpr char kProjectileSource[] = "zu_projectile";

// A label can run only as an index into the class's instructions: with 40 of them, 0 to 39 pass
// while 40 and -1 fail. The class is tested first because nbinstruction is read through it.
bool projectile_runnable(zu_tkos* klass, int32_t label) { return klass && label >= 0 && label < klass->nbinstruction; }

// Bit 1 of open is the argument at index 1, counted from 0: klass, which follows model.
const zu_tkosbinding kProjectileBindings[] = {
    ZU_KOSBIND(kProjectileSource, zu_projectile_ginstall),
    // The class argument may be null: a projectile without script.
    ZU_KOSBINDWITH(kProjectileSource, zu_projectile_create, .open = 1u << 1),
    ZU_KOSBIND(kProjectileSource, zu_projectile_delete),
};
static_assert(std::size(kProjectileBindings) == 3);

}  // namespace

zu_tactor* zu_projectile_create(int32_t model, zu_tkos* klass, int32_t labelinstall, int32_t labeluninstall,
                                int32_t labelmanage, float x, float y, float z, int32_t ax, int32_t ay, int32_t az)
{
    zu_tbase* level = main_tbase;
    if (!level || !level->projectile) return nullptr;
    // The refusals come before the insertion below, so a refused call leaves no half-filled cell
    // in the list the level manages.
    if (model < 0 || model >= level->nbmodel) return nullptr;
    // The snapshot cells hold what the level sized them for: a class that
    // needs more would be written past its cell.
    if (klass && zu_kos_getsizeclonedvar(klass) > zu_xarray_getsize(level->projectilevar)) {
        // Only a strictly larger need is refused: with cells of 64 bytes, a class needing 64
        // passes and one needing 65 does not.
        zu_report_printcolor("Error, projectile class variables larger than the level's snapshot cells!",
                             zu_color::kRed);
        zu_report_printcolor(zu_kos_getclassname(klass), zu_color::kRed);
        return nullptr;
    }
    auto* p = static_cast<zu_tactor*>(zu_xarray_insertcellenddebug(level->projectile, kProjectileSource, __LINE__));
    if (!p) return nullptr;
    p->flag = uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_BLENDANIM;
    p->kos = klass;
    p->labelinstall = labelinstall;
    p->labeluninstall = labeluninstall;
    p->labelmanage = labelmanage;
    p->labeldisplay2d = -1;
    p->labeldisplay3d = -1;
    p->labelmemorycardload = -1;
    p->labelmemorycardsave = -1;
    p->modelindex = model;
    p->model = level->ptrmodel[model];
    float colradius = 0.0f;
    zu_model_getcolcylinder(p->model, &p->colheight, &colradius);
    p->colradius = colradius;
    const float pos[3] = {x, y, z};
    const int32_t ang[3] = {ax, ay, az};
    for (int32_t k = 0; k < 3; ++k) {
        // The first, previous, current and collision positions start equal, so the difference
        // between previous and current is zero at launch.
        p->firstpos[k] = p->prevpos[k] = p->pos[k] = p->colpos[k] = pos[k];
        p->firstang[k] = p->ang[k] = ang[k];
    }
    p->currentsector = -1;
    p->nextanim = 0;
    p->currentanim = 0;
    p->lastcount = int32_t(zu_skin_initanim(zu_model_getskin(p->model), 0));
    p->animcount = p->lastcount;
    p->blendfactor = 1.0f;
    if (level->projectilevar && klass)
        p->clonedvar = zu_xarray_insertcellenddebug(level->projectilevar, kProjectileSource, __LINE__);
    if (klass) {
        // Install works on the class's own variables, and the save comes after it so that the
        // snapshot holds the values install has set. Saving first would lose them at the next
        // restore.
        if (projectile_runnable(klass, labelinstall)) {
            zu_kos_pushvoid(p);
            zu_kos_execute(klass, labelinstall, 0, nullptr, 0.0f);
        }
        if (p->clonedvar) zu_kos_clonevar(klass, p->clonedvar);
    }
    return p;
}

void zu_projectile_delete(zu_tactor* projectile)
{
    if (!projectile || (projectile->flag & ZU_ACTOR_DELETE)) return;
    // Projectiles of one class share its variables, so this one's values go back in before
    // uninstall reads them. Nothing is saved afterwards, so what uninstall changes stays out of
    // the snapshot.
    if (projectile->kos && projectile->clonedvar) zu_kos_restoreclonedvar(projectile->kos, projectile->clonedvar);
    if (projectile_runnable(projectile->kos, projectile->labeluninstall))
        zu_kos_execute(projectile->kos, projectile->labeluninstall, 0, nullptr, 0.0f);
    projectile->flag |= ZU_ACTOR_DELETE;
}

void zu_projectile_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kProjectileBindings, std::size(kProjectileBindings));
}
