#include "zu_testfixture.h"

#include "host/host.h"
#include "zu_driver.h"
#include "zu_sys.h"
#include "zu_winbox.h"

void zu_test_resetall()
{
    host::resetAll();
    // Engine modules, upper layers first.
    zu_winbox_reset();
    zu_sys_reset();
    zu_driver_reset();
}
