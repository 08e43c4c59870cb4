// Check fixture: the game's entry point, which sets the host up (allowed).
// Never compiled.
#include "host/host_timeline.h"
