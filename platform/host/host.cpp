#include "host/host.h"

#include <cstdio>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_flash.h"
#include "host/host_home.h"
#include "host/host_os.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "host/host_voice.h"

namespace host {

void resetAll()
{
    debugReset();
    discAsyncReset();
    flashReset();
    voiceReset();
    videoReset();
    systemReset();
    remoteStateReset();
    timelineReset();
    homeReset();
    osReset();
    configReset();  // applies the clock, the echo switch and the roots
}

std::vector<std::string> start(int argc, const char* const* argv)
{
    ParseResult parsed = parseConfig(argc, argv);
    const bool throws = haltThrows();  // a test's halt mode outlives the reset
    resetAll();
    setHaltThrows(throws);
    setConfig(parsed.config);
    if (parsed.help) {
        std::fputs(helpText(argc > 0 && argv[0] ? argv[0] : nullptr).c_str(), stdout);
        std::fflush(stdout);
        halt(kHaltStop, "help");
    }
    std::string error;
    if (parsed.errors.empty() && !config().inputFile.empty() && !timelineLoadFile(config().inputFile, &error))
        parsed.errors.push_back("input timeline " + config().inputFile + ": " + error);
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors) debugError(("host: " + e).c_str());
        debugError("host: the run did not start; --help lists the options");
        halt(kHaltUsage, "bad command line or environment");
    }
    return parsed.rest;
}

}  // namespace host
