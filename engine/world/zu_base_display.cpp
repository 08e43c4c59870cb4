// Levels: end of display.
#include "zu_base.h"

void zu_base_enddisplay(zu_tbase*) {}
