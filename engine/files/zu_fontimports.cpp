// The registered table of zu_fontimports.h.
#include "zu_fontimports.h"

static const zu_tfontimports kEmptyfontimports{};
static const zu_tfontimports* s_fontimports = &kEmptyfontimports;
void zu_fontimports_set(const zu_tfontimports* t) { s_fontimports = t ? t : &kEmptyfontimports; }
const zu_tfontimports* zu_fontimports_get() { return s_fontimports; }
