// The game's program entry point: it starts the host layer and the driver,
// hands the game's row to the module table, and stops the driver, which
// prints its leak report and ends the program with exit code 0.
#include <string>
#include <vector>

#include "host/host.h"
#include "QVGame.h"
#include "zu_driver.h"
#include "zu_version.h"

int main(int argc, char** argv)
{
    QVGame_link();
    const std::vector<std::string> rest = host::start(argc, argv, zu_version::kName);
    std::string commandline;
    for (const auto& a : rest) {
        if (!commandline.empty()) commandline += ' ';
        commandline += a;
    }
    zu_driver_setexternplugin(zu_driver_start(commandline.c_str(), 1048576, nullptr));
    zu_driver_stop(zu_driver_getexternplugin());
}
