// Check fixture: a toolkit file (above the driver port) that includes a host
// header, which the include check must refuse: the toolkit reaches the host
// through the driver port. Never compiled.
#include "host/host_timeline.h"
