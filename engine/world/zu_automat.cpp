// STAND-IN of the automaton module: see zu_automat.h.
#include "zu_automat.h"

float zu_automat_getsounddistance(zu_tautomat* automat) { return automat ? automat->sounddistance : 0.0f; }
