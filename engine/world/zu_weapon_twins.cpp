// Script twins of the weapons: the bindings from one table, in the module's
// registration order. Every twin whose first argument (a weapon, or the
// class of ginstall) is null reports the script error named "zu_weapon"
// with the twin's line and answers 0 or null. Setters answer 0. The actor,
// automaton, owner, user pointer and actor link may be set to null.
//
// Twins that do more than their field:
// - getname answers the name text itself; setname copies at most 511
//   characters;
// - setnbfirstproj sets the first and the current projectile count;
// - fire takes x, y, z first, then the three angles;
// - free of the last reference to a weapon that an automaton holds takes it
//   out of that automaton's list first (zu_automat_deleteweapon), so that
//   the automaton never keeps a freed weapon.
#include <iterator>

#include "zu_automat.h"
#include "zu_kosbinder.h"
#include "zu_str.h"
#include "zu_weapon.h"

namespace {

constexpr char kWeaponTwinsSource[] = "zu_weapon";

constexpr uint32_t weapon_twins_arg(int i) { return 1u << i; }

using WeaponTwinsOwner = zu_ownertwins<zu_tweapon, zu_tweaponreleasecallback>;
const char* getname(zu_tweapon* w) { return w->name; }
void setname(zu_tweapon* w, const char* name) { zu_str_copy(w->name, name); }
int32_t getid(zu_tweapon* w) { return w->id; }
void setid(zu_tweapon* w, int32_t id) { w->id = id; }
void* weapon_twins_getuserpointer(zu_tweapon* w) { return w->userpointer; }
void weapon_twins_setuserpointer(zu_tweapon* w, void* p) { w->userpointer = p; }
zu_tactor* weapon_twins_getptractor(zu_tweapon* w) { return w->actor; }
void setptractor(zu_tweapon* w, zu_tactor* actor) { w->actor = actor; }
zu_tautomat* getptrautomat(zu_tweapon* w) { return w->automat; }
void setptrautomat(zu_tweapon* w, zu_tautomat* automat) { w->automat = automat; }
void* getactorlink(zu_tweapon* w) { return w->actorlink; }
void setactorlink(zu_tweapon* w, void* link) { w->actorlink = link; }
int32_t getnbfirstproj(zu_tweapon* w) { return w->nbfirstproj; }
void setnbfirstproj(zu_tweapon* w, int32_t n) { w->nbfirstproj = w->nbproj = n; }
int32_t getnbproj(zu_tweapon* w) { return w->nbproj; }
void setnbproj(zu_tweapon* w, int32_t n) { w->nbproj = n; }

void fire(zu_tweapon* w, float x, float y, float z, int32_t angx, int32_t angy, int32_t angz)
{
    zu_weapon_fire(w, angx, angy, angz, x, y, z);
}

void weapon_twins_release(zu_tweapon* w)
{
    if (w->ref <= 0 && w->automat) {
        zu_tautomat* holder = w->automat;
        for (int32_t i = 0; i < holder->nbweapon; ++i) {
            if (holder->weapon[i] == w) {
                zu_automat_deleteweapon(holder, i);
                return;
            }
        }
    }
    zu_weapon_free(w);
}

const zu_tkosbinding kWeaponTwinsBindings[] = {
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_ginstall),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getparentclass", WeaponTwinsOwner::getparentclass),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setparentclass", WeaponTwinsOwner::setparentclass),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_new),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_free", weapon_twins_release),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_addref", WeaponTwinsOwner::addref),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getref", WeaponTwinsOwner::getref),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getname", getname),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setname", setname),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getid", getid),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setid", setid),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getuserpointer", weapon_twins_getuserpointer),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setuserpointer", weapon_twins_setuserpointer),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getptractor", weapon_twins_getptractor),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setptractor", setptractor, .open = weapon_twins_arg(1)),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getptrautomat", getptrautomat),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setptrautomat", setptrautomat, .open = weapon_twins_arg(1)),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getactorlink", getactorlink),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setactorlink", setactorlink),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getnbfirstproj", getnbfirstproj),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setnbfirstproj", setnbfirstproj),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_getnbproj", getnbproj),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_setnbproj", setnbproj),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_install),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_uninstall),
    ZU_KOSBINDAS(kWeaponTwinsSource, "zu_weapon_fire", fire),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_enable),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_disable),
    ZU_KOSBIND(kWeaponTwinsSource, zu_weapon_isenabled),
};
static_assert(std::size(kWeaponTwinsBindings) == 29);

}  // namespace

void zu_weapon_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kWeaponTwinsBindings, std::size(kWeaponTwinsBindings));
}
