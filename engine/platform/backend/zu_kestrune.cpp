// STAND-IN for the kernel: only the identity queries (zu_version.h). The
// module installation and option field replace it.
#include "zu_kestrune.h"

#include "zu_version.h"

int32_t zu_kestrune_getversion() { return zu_version::kNumber; }

const char* zu_kestrune_getname() { return zu_version::kName; }
