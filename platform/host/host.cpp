#include "host/host.h"

#include "host/host_debug.h"
#include "host/host_os.h"

namespace host {

void resetAll()
{
    debugReset();
    setHaltThrows(false);
}

}  // namespace host
