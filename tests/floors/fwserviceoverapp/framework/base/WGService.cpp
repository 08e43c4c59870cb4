// Check fixture: a framework service that reads the application by including
// its header instead of asking the context, which the include check must
// refuse: the application stands on the framework's top floor. Never
// compiled.
#include "WGContext.h"
#include "WGApp.h"
