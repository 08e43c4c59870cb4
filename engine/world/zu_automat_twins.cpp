// Script twins of the automatons (see zu_automat.h).
#include "zu_automat.h"

void zu_automat_ginstall(zu_tkos*) {}
