#include "zu_testfixture.h"

#include "host/host.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_mouse.h"
#include "zu_crunch.h"
#include "zu_crypt.h"
#include "zu_driver.h"
#include "zu_sys.h"
#include "zu_winbox.h"

void zu_test_resetall()
{
    host::resetAll();
    host::setHaltThrows(true);
    host::setDebugEcho(false);
    // Engine modules, upper layers first.
    zu_winbox_reset();
    zu_crypt_reset();
    zu_crunch_reset();
    zu_sys_reset();
    zu_mouse_reset();
    zu_driver_reset();
}
