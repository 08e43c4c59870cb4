// Script twins of the actors.
// SKELETON: the table comes with the actor bindings.
#include "zu_actor.h"

void zu_actor_ginstall(zu_tkos*) {}
