// Check fixture: the console back end, which calls the host (allowed). Never
// compiled.
#include "host/host_timeline.h"
