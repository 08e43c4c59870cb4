/*
 * Puts the host's services into a known state and runs the start sequence of a program. The
 * configuration is parsed first, then applied on top of freshly reset services; help and version
 * requests are answered next, ahead of any error report. Folder checks and the timeline load come
 * last, each only while the parse result's error list is empty, and whatever that list holds is
 * reported together before the halt.
 */
#include "host/host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "host/host_calendar.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_disc.h"
#include "host/host_discwrite.h"
#include "host/host_errorloop.h"
#include "host/host_flash.h"
#include "host/host_home.h"
#include "host/host_keyboard.h"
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
    discWriteReset();
    flashReset();
    voiceReset();
    videoReset();
    systemReset();
    remoteStateReset();
    keyboardReset();
    errorLoopReset();
    timelineReset();
    homeReset();
    osReset();
    calendarReset();
    configReset();  // applies the clock, the echo switch and the roots
}

namespace {

// A root named by the user must be a folder that is there.
void checkRoots(const ParseResult& parsed, std::vector<std::string>* errors)
{
    // Each key must match the spelling in parsed.named. The paths are references into parsed, so
    // the table copies no strings.
    const struct {
        const char* key;
        const char* what;
        const std::string& path;
    } roots[] = {{"disc-root", "disc root", parsed.config.discRoot},
                 {"work-root", "work root", parsed.config.workRoot},
                 {"flash-root", "flash root", parsed.config.flashRoot}};
    for (const auto& root : roots) {
        // A root left at its default is skipped, so a missing default folder does not stop the
        // run.
        if (std::find(parsed.named.begin(), parsed.named.end(), root.key) == parsed.named.end()) continue;
        std::error_code ec;
        // The error_code overload reports a missing or unreadable path through the status instead
        // of throwing. The message below tests that same status, so the disk is asked once.
        const auto status = std::filesystem::status(root.path, ec);
        if (status.type() == std::filesystem::file_type::directory) continue;
        errors->push_back(std::string(root.what) + " " + root.path +
                          (std::filesystem::exists(status) ? ": not a folder" : ": no such folder"));
    }
}

}  // namespace

std::vector<std::string> start(int argc, const char* const* argv, const char* version)
{
    ParseResult parsed = parseConfig(argc, argv);
    const bool throws = haltThrows();  // a test's halt mode outlives the reset
    resetAll();
    setHaltThrows(throws);
    // Must follow resetAll, whose last step puts the configuration back to its own start state and
    // would discard the parsed one.
    setConfig(parsed.config);
    if (parsed.help) {
        std::fputs(helpText(argc > 0 && argv[0] ? argv[0] : nullptr).c_str(), stdout);
        std::fflush(stdout);
        halt(kHaltStop, "help");
    }
    if (parsed.version) {
        std::string name = argc > 0 && argv[0] ? argv[0] : "";
        // Keeps what follows the last slash: "/usr/bin/game" has it at index 8, so nine characters
        // go and "game" remains. A name without a slash stays whole.
        if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
        std::fputs(version ? version : name.c_str(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        halt(kHaltStop, "version");
    }
    if (parsed.errors.empty()) checkRoots(parsed, &parsed.errors);
    std::string error;
    // The timeline is read after the reset and setConfig, so neither can clear what it loads. An
    // empty inputFile means no timeline is wanted.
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
