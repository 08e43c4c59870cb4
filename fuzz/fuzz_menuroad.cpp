// The whole program from power-on on timelines from bytes. The game's
// start-up, main loop and shut-down run on the disc the build authors, over
// an empty flash, on 16 ms frames of the virtual clock, while the input's
// events reach the remotes through the host's timeline and its flash faults
// strike at their frames: presses, holds and the pointer of remote 0, the
// second remote coming and going, the HOME overlay's choice, the disc drive,
// and refused flash calls (the save screen's faults among them). The run
// ends with the timeline's quit, 120 frames after the last event and at
// frame 3,000 at the latest.
//
// Nothing may fail: no sanitizer report, no block the engine holds after the
// run (the harness), and no stop of the platform but those a player may
// cause: the save-data manager (a flash fault's button), the console's menu
// (HOME), the program's own end. A modal loop that waits for ever (the
// watchdog), a failed assertion, a panic or a fatal error fail the input.
//
// Input: events of four bytes: the frames since the previous event, the
// kind, two arguments (see fuzzMenuRoadEvent). Seeds: the guest's way to
// the main menu, the profile choice's cards, flash faults at power-on and at
// the save, the second remote and HOME.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "QVGame.h"
#include "QVMainLoop.h"
#include "WGFramework.h"
#include "host/host.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "host/host_flash.h"
#include "host/host_os.h"
#include "host/host_timeline.h"
#include "zu_driver.h"
#include "zu_fuzzseeds.h"
#include "zu_modules.h"

namespace {

constexpr int32_t kMaxFrames = 3000;
constexpr int32_t kTail = 120;
constexpr size_t kMaxEvents = 256;

constexpr const char* kButtons[] = {"a", "b", "1", "2", "plus", "minus", "home", "up", "down", "left", "right"};
constexpr const char* kDrive[] = {"ready", "busy", "nodisc", "wrongdisc", "retry"};
constexpr const char* kHome[] = {"game", "menu"};
// The flash's answers a console gives without stopping the driver.
constexpr int32_t kFlashResults[] = {host::kFlashAccess,        host::kFlashAllocFailed, host::kFlashBusy,
                                     host::kFlashEccCrit,       host::kFlashExists,      host::kFlashInvalid,
                                     host::kFlashMaxBlocks,     host::kFlashMaxFiles,    host::kFlashNoExists,
                                     host::kFlashAuthentication};

template <class T, size_t N> constexpr size_t count(const T (&)[N]) { return N; }

// A flash fault due at a frame.
struct FuzzMenuRoadFault {
    int32_t frame;
    host::FlashOp op;
    int32_t result;
    bool always;
    bool clear;
};

struct FuzzMenuRoadRun {
    std::vector<FuzzMenuRoadFault> faults;
    size_t next = 0;
    int32_t frames = 0;
};
FuzzMenuRoadRun* s_run = nullptr;

std::string fuzzMenuRoadAim(uint8_t v) { return std::to_string((int32_t(v) - 128) / 128.0f); }

// One event of four bytes into the timeline (or the faults) at the frame.
void fuzzMenuRoadEvent(int32_t frame, uint8_t kind, uint8_t a, uint8_t b, std::string* timeline, FuzzMenuRoadRun* run)
{
    const std::string f = "f" + std::to_string(frame) + " ";
    switch (kind % 12) {
    case 0: *timeline += f + "pointer 0 " + fuzzMenuRoadAim(a) + " " + fuzzMenuRoadAim(b) + "\n"; break;
    case 1:
    case 2: *timeline += f + "press 0 " + kButtons[a % count(kButtons)] + "\n"; break;
    case 3: *timeline += f + "hold 0 " + kButtons[a % count(kButtons)] + "\n"; break;
    case 4: *timeline += f + "release 0 all\n"; break;
    case 5: *timeline += f + "connect 1\n"; break;
    case 6: *timeline += f + "disconnect 1\n"; break;
    case 7: *timeline += f + (a & 1 ? "connect 0\n" : "disconnect 0\n"); break;
    case 8: *timeline += f + "home " + kHome[a % count(kHome)] + "\n"; break;
    case 9: *timeline += f + "drive " + kDrive[a % count(kDrive)] + "\n"; break;
    case 10:
        run->faults.push_back({frame, host::FlashOp(a % int32_t(host::FlashOp::kCount)),
                               kFlashResults[b % count(kFlashResults)], (b & 0x80) != 0, false});
        break;
    default: run->faults.push_back({frame, host::FlashOp::kHome, 0, false, true}); break;
    }
}

void fuzzMenuRoadLog(const char* kind, const char* text, void*)
{
    if (!s_run || !kind || !text || std::string(kind) != "frame" || std::string(text) != "presented") return;
    ++s_run->frames;
    while (s_run->next < s_run->faults.size() && s_run->faults[s_run->next].frame <= s_run->frames) {
        const FuzzMenuRoadFault& fault = s_run->faults[s_run->next++];
        if (fault.clear) host::flashClearFaults();
        else host::flashInject(fault.op, fault.result, fault.always);
    }
}

bool fuzzMenuRoadAllowed(int code)
{
    return code == host::kHaltStop || code == host::kHaltExit || code == host::kHaltMenu ||
           code == host::kHaltDataManager || code == host::kHaltRestart || code == host::kHaltShutdown;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    ZuFuzzBytes in(data, size);
    FuzzMenuRoadRun run;
    std::string timeline = "f0 connect 0\n";
    int32_t frame = 0;
    for (size_t e = 0; e < kMaxEvents && !in.done(); ++e) {
        frame += in.next();
        const uint8_t kind = in.next(), a = in.next(), b = in.next();
        if (frame >= kMaxFrames) break;
        fuzzMenuRoadEvent(frame, kind, a, b, &timeline, &run);
    }
    const int32_t end = frame + kTail < kMaxFrames ? frame + kTail : kMaxFrames;
    timeline += "f" + std::to_string(end) + " quit\n";

    // The host from its start (the frame count, the clock, the remotes),
    // with the harness's configuration and the program's disc and frames.
    const host::Config before = host::config();
    QVGame_link();
    zu_modules_reset();
    host::resetAll();
    host::Config c = before;
    c.discRoot = ZU_DISC_DIR;
    c.frameMs = 16;
    host::setConfig(c);
    const std::filesystem::path flash = zu_fuzz_ownroot(host::kFlashRoot);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(flash, ec)) std::filesystem::remove_all(entry, ec);
    zu_fuzz_ownroot(host::kWorkRoot);
    zu_driver_reset();
    zu_modules_link();
    std::string error;
    zu_fuzz_require(host::timelineLoad(timeline, ".", &error), "fuzz_menuroad",
                    "a timeline the target wrote is refused");

    host::setHaltThrows(true);
    s_run = &run;
    WGFramework_setlog(&fuzzMenuRoadLog, nullptr);
    QVMainCalls calls = *QVMainLoop_GetDefaultCalls();
    calls.driverStop = [](zu_texternplugin*) {};
    int halted = -1;
    try {
        QVMainLoop_Run(&calls);
    } catch (const host::HaltError& stop) {
        halted = stop.code;
    }
    WGFramework_setlog(nullptr, nullptr);
    s_run = nullptr;
    host::setHaltThrows(false);
    zu_fuzz_require(halted < 0 || fuzzMenuRoadAllowed(halted), "fuzz_menuroad",
                    "the platform stopped the run (watchdog, assertion, panic or fatal error)");

    zu_modules_reset();
    host::resetAll();
    host::setConfig(before);
    host::setHaltAborts(true);
    zu_driver_reset();
    zu_modules_link();
    return 0;
}

// Every input runs the whole program: the regression runs each seed, its
// empty prefix and one flip.
size_t zu_fuzz_regresscuts() { return 1; }

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Frames between events, the kind, two arguments. The start-up screens
    // take A after 1.5 s; the save screen's load comes after the movies and
    // the loading screen, the title 3 s later.
    auto ev = [](std::vector<uint8_t>& s, uint8_t wait, uint8_t kind, uint8_t a = 0, uint8_t b = 0) {
        s.insert(s.end(), {wait, kind, a, b});
    };
    // The guest with a second remote: A through the start (HOME refused
    // there), A on the title, the guest's button, the main menu under the
    // pointer, the second remote gone.
    std::vector<uint8_t> guest;
    ev(guest, 30, 5);
    ev(guest, 30, 1, 6);  // HOME
    ev(guest, 60, 1, 0);
    for (int32_t i = 0; i < 4; ++i) ev(guest, 100, 1, 0);
    ev(guest, 10, 0, 128, 160);  // the guest's button
    ev(guest, 30, 1, 0);
    ev(guest, 60, 0, 60, 80);
    ev(guest, 30, 6);
    ev(guest, 30, 1, 1);  // B
    seeds.push_back(guest);
    // Damaged data at power-on (every open refused), then the message's
    // button: the save-data manager.
    std::vector<uint8_t> faults;
    ev(faults, 0, 10, uint8_t(host::FlashOp::kOpen), 0x80 | 9);
    ev(faults, 120, 1, 0);
    for (int32_t i = 0; i < 5; ++i) ev(faults, 100, 1, 0);
    ev(faults, 0, 11);  // cleared
    seeds.push_back(faults);
}
