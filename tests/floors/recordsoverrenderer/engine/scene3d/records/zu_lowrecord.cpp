// Check fixture: a scene record file that includes a renderer header, which
// the include check must refuse: the records lie below the renderer. Never
// compiled.
#include "zu_rendererheader.h"
#include "zu_scenemodule.h"
