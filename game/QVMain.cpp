// The program's entry point. Until the game exists it starts the host layer
// and the driver, reports on the engine console what the engine can do so far
// and stops the driver, which ends the program with exit code 0.
#include <string>

#include "host/host.h"
#include "host/host_config.h"
#include "zu_driver.h"
#include "zu_winbox.h"

int main(int argc, char** argv)
{
    std::vector<std::string> rest = host::start(argc, argv);
    std::string commandline;
    for (const auto& a : rest) {
        if (!commandline.empty()) commandline += ' ';
        commandline += a;
    }

    zu_texternplugin* table = zu_driver_start(commandline.c_str(), 1048576, nullptr);
    zu_driver_setexternplugin(table);

    const host::Config& c = host::config();
    std::string line;
    zu_winbox_printconsol("kestrune engine: host layer started");
    line = std::string("kestrune engine: machine ") + zu_driver_getmachinename();
    zu_winbox_printconsol(line.c_str());
    line = "kestrune engine: disc root \"" + c.discRoot + "\", work root \"" + c.workRoot + "\", flash root \"" +
           c.flashRoot + "\"";
    zu_winbox_printconsol(line.c_str());
    line = "kestrune engine: arenas " + std::to_string(c.arena1Size) + " and " + std::to_string(c.arena2Size) +
           " bytes, " + (c.virtualClock ? "virtual" : "real") + " clock";
    zu_winbox_printconsol(line.c_str());
    zu_winbox_printconsol("kestrune engine: driver memory, disc files, listings, timer and debug output ready");
    zu_winbox_printconsol("kestrune engine: foundation modules ready");

    zu_driver_stop(zu_driver_getexternplugin());
}
