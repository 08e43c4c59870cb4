#include "host/host.h"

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
    resetAll();
    setConfig(parsed.config);
    for (const auto& e : parsed.errors) {
        debugWrite("host: ");
        debugWrite(e.c_str());
        debugWrite("\n");
    }
    if (!config().inputFile.empty()) {
        std::string error;
        if (!timelineLoadFile(config().inputFile, &error)) {
            debugWrite("host: input timeline: ");
            debugWrite(error.c_str());
            debugWrite("\n");
        }
    }
    return parsed.rest;
}

}  // namespace host
