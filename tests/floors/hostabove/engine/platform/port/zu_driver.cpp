// Check fixture: the driver port, which runs over the host (allowed). Never
// compiled.
#include "host/host_timeline.h"
