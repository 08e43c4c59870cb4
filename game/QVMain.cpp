// The program's entry point. Until the game exists it starts the host layer and
// the engine, reports what the engine can do so far and exits 0.
#include "host/host.h"
#include "zu_driver.h"
#include "zu_winbox.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    host::resetAll();
    zu_winbox_printconsol("kestrune engine: host layer started");
    zu_winbox_printconsol("kestrune engine: foundation modules ready");
    return 0;
}
