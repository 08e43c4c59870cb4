// Actors: the message queue.
#include "zu_actor.h"

void zu_actor_freemessage(zu_tactor*, int32_t) {}
