// The render modes' names (see zu_render.h).
#include "zu_render.h"

void zu_render_getindexedrendershortname(int32_t, char* name) { name[0] = 0; }
void zu_render_getindexedrendername(int32_t, char* name) { name[0] = 0; }
int32_t zu_render_getrendershortnameindex(const char*) { return -1; }
int32_t zu_render_getrendernameindex(const char*) { return -1; }
