// Script twins of the weapons (see zu_weapon.h).
#include "zu_weapon.h"

void zu_weapon_ginstall(zu_tkos*) {}
