// Check fixture: a media file that includes a header of the host floor by its
// bare name, which the include check must refuse as well. Never compiled.
#include "host_timeline.h"
