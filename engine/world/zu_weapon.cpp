// Weapons (see zu_weapon.h).
//
// Decisions of this module:
// - A new weapon's three labels are -1, so firing, enabling or disabling a
//   weapon that was never installed runs nothing (the flag still changes).
// - Arguments are pushed for a label only when it is one of the class's
//   instructions, so a missing label leaves nothing on the script data
//   stack.
#include "zu_weapon.h"

#include "zu_actor.h"
#include "zu_kos.h"
#include "zu_mem.h"

namespace {

constexpr char kWeaponSource[] = "zu_weapon";

bool weapon_runnable(zu_tkos* klass, int32_t label) { return klass && label >= 0 && label < klass->nbinstruction; }

// Runs the label of the actor's class between the restore and the save of
// the actor's cloned variables; push (when given) puts the label's
// arguments on the data stack first, only when the label runs.
template <class Push>
void weapon_runlabel(zu_tactor* actor, int32_t label, Push push)
{
    zu_tkos* klass = actor->kos;
    if (actor->clonedvar) zu_kos_restoreclonedvar(klass, actor->clonedvar);
    if (weapon_runnable(klass, label)) {
        push();
        zu_kos_execute(klass, label, 0, nullptr, 0.0f);
    }
    if (actor->clonedvar) zu_kos_clonevar(klass, actor->clonedvar);
}

void weapon_runlabel(zu_tactor* actor, int32_t label)
{
    weapon_runlabel(actor, label, [] {});
}

}  // namespace

zu_tweapon* zu_weapon_new()
{
    auto* weapon = static_cast<zu_tweapon*>(zu_mem_clearallocdebug(sizeof(zu_tweapon), kWeaponSource, __LINE__));
    if (!weapon) return nullptr;
    weapon->firelabel = -1;
    weapon->enablelabel = -1;
    weapon->disablelabel = -1;
    return weapon;
}

void zu_weapon_free(zu_tweapon* weapon)
{
    if (!zu_owner_release(weapon)) return;
    zu_owner_notify(weapon);
    zu_mem_deallocdebug(weapon, kWeaponSource, __LINE__);
}

void zu_weapon_fire(zu_tweapon* weapon, int32_t angx, int32_t angy, int32_t angz, float x, float y, float z)
{
    if (!weapon || !weapon->actor || !weapon->actor->kos || (weapon->flags & ZU_WEAPON_DISABLED)) return;
    weapon_runlabel(weapon->actor, weapon->firelabel, [&] {
        zu_kos_pushfloat(x);
        zu_kos_pushfloat(y);
        zu_kos_pushfloat(z);
        zu_kos_pushint(angx);
        zu_kos_pushint(angy);
        zu_kos_pushint(angz);
    });
}

void zu_weapon_install(zu_tweapon* weapon)
{
    if (!weapon || !weapon->actor || !weapon->actor->kos) return;
    zu_tkos* klass = weapon->actor->kos;
    weapon->firelabel = zu_kos_getlabeladress(klass, "weapon_fire");
    weapon->enablelabel = zu_kos_getlabeladress(klass, "weapon_enable");
    weapon->disablelabel = zu_kos_getlabeladress(klass, "weapon_disable");
    weapon_runlabel(weapon->actor, zu_kos_getlabeladress(klass, "weapon_install"), [&] { zu_kos_pushvoid(weapon); });
}

void zu_weapon_uninstall(zu_tweapon* weapon)
{
    if (!weapon || !weapon->actor || !weapon->actor->kos) return;
    weapon_runlabel(weapon->actor, zu_kos_getlabeladress(weapon->actor->kos, "weapon_uninstall"));
}

void zu_weapon_enable(zu_tweapon* weapon)
{
    if (!weapon || !weapon->actor || !(weapon->flags & ZU_WEAPON_DISABLED)) return;
    weapon->flags &= ~uint32_t(ZU_WEAPON_DISABLED);
    if (weapon->actor->kos) weapon_runlabel(weapon->actor, weapon->enablelabel);
}

void zu_weapon_disable(zu_tweapon* weapon)
{
    if (!weapon || !weapon->actor || (weapon->flags & ZU_WEAPON_DISABLED)) return;
    weapon->flags |= ZU_WEAPON_DISABLED;
    if (weapon->actor->kos) weapon_runlabel(weapon->actor, weapon->disablelabel);
}

int32_t zu_weapon_isenabled(zu_tweapon* weapon) { return weapon && !(weapon->flags & ZU_WEAPON_DISABLED) ? 1 : 0; }
