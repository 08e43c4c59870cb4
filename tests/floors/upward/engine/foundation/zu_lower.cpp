// Check fixture: a ground-floor file that includes a draw2d header, which the
// include check must refuse. Never compiled.
#include "host/host.h"
#include "zu_upper.h"
