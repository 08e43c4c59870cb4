// Weapons: small records in an automaton's weapon list whose behaviour
// lives in script. Firing, enabling and disabling run the labels
// "weapon_fire", "weapon_enable" and "weapon_disable" of the script class of
// the weapon's actor (with its cloned variables restored before and saved
// after); install resolves them and runs "weapon_install". The engine keeps
// the name, links, an enabled flag and two projectile counts; a current
// count not 0 means armed.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tactor;
struct zu_tautomat;
struct zu_tkos;

enum : uint32_t {
    ZU_WEAPON_DISABLED = 0x1,
};

using zu_tweaponreleasecallback = void (*)(void* object);

struct zu_tweapon {
    char name[512];  // first
    void* parentclass;
    zu_tweaponreleasecallback parentclasscb;
    int32_t ref;  // a release that takes it below 0 frees the record
    uint32_t flags;
    zu_tactor* actor;  // whose class runs the labels
    int32_t id;
    zu_tautomat* automat;  // the holder
    void* actorlink;
    int32_t nbfirstproj;
    int32_t nbproj;
    // Instruction indices of the labels; -1 (nothing runs) until installed
    // and when the class lacks the label.
    int32_t firelabel;
    int32_t enablelabel;
    int32_t disablelabel;
    void* userpointer;
};

// The weapon names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tweapon, parentclass, parentclasscb, ref)

// A new weapon: enabled, counts 0, no actor, labels -1; null when memory
// runs out.
zu_tweapon* zu_weapon_new();
// Releases one reference; below 0 calls the parent class release and frees.
void zu_weapon_free(zu_tweapon* weapon);
// Runs "weapon_fire" with x, y, z and the three angles pushed; nothing
// without an actor or class, or when disabled.
void zu_weapon_fire(zu_tweapon* weapon, int32_t angx, int32_t angy, int32_t angz, float x, float y, float z);
void zu_weapon_install(zu_tweapon* weapon);
void zu_weapon_uninstall(zu_tweapon* weapon);
void zu_weapon_enable(zu_tweapon* weapon);
void zu_weapon_disable(zu_tweapon* weapon);
int32_t zu_weapon_isenabled(zu_tweapon* weapon);

// ---- script registration (zu_weapon_twins.cpp) ----
void zu_weapon_ginstall(zu_tkos* klass);
