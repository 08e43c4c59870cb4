// Animated sprites: bitmaps shown one after another, looping, and the ASPR
// chunk.
// STUB: replaced whole by the sprites.
#pragma once

struct zu_tkos;

void zu_animatedsprite_ginstall(zu_tkos* klass);
