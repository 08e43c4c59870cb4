// Script twins of the levels.
// SKELETON: the table comes with the level bindings.
#include "zu_base.h"

void zu_base_ginstall(zu_tkos*) {}
