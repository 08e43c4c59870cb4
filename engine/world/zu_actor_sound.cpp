// Actors: sound, vectors, distances and visibility.
#include "zu_actor.h"

void zu_actor_computevisibility(zu_tbase*, zu_tactor*) {}
