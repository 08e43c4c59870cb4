// Animated sprites.
// STUB: replaced whole by the sprites.
#include "zu_animatedsprite.h"

void zu_animatedsprite_ginstall(zu_tkos*) {}
