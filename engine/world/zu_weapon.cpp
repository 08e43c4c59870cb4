// Weapons (see zu_weapon.h).
#include "zu_weapon.h"

zu_tweapon* zu_weapon_new() { return nullptr; }
void zu_weapon_free(zu_tweapon*) {}
void zu_weapon_fire(zu_tweapon*, int32_t, int32_t, int32_t, float, float, float) {}
void zu_weapon_install(zu_tweapon*) {}
void zu_weapon_uninstall(zu_tweapon*) {}
void zu_weapon_enable(zu_tweapon*) {}
void zu_weapon_disable(zu_tweapon*) {}
int32_t zu_weapon_isenabled(zu_tweapon*) { return 0; }
