#include "zu_testfixture.h"

#include "host/host.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_mouse.h"
#include "zu_driver.h"
#include "zu_lowmem.h"
#include "zu_memsecure.h"
#include "zu_scratchbuffer.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_winbox.h"

void zu_test_resetall()
{
    host::resetAll();
    host::setHaltThrows(true);
    host::setDebugEcho(false);
    // Engine modules, upper layers first.
    zu_winbox_reset();
    zu_screen_reset();
    zu_scratchbuffer_reset();
    zu_memsecure_reset();
    zu_lowmem_reset();  // gives the heaps back; the allocator passes to the driver again
    zu_sys_reset();
    zu_mouse_reset();
    zu_driver_reset();
}
