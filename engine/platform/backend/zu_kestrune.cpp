// STAND-IN for the kernel: only the identity queries that the file formats and
// the help writer need. The module installation and option field replace it.
#include "zu_kestrune.h"

int32_t zu_kestrune_getversion() { return 8194; }

const char* zu_kestrune_getname() { return "Kestrune engine 8194"; }
