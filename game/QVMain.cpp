// The game's program entry point. It starts the host layer (the command line
// is the host's: roots, clock, input timeline, television; the game itself
// takes none), hands the game's row to the module table and runs the game
// (QVMainLoop.h): the engine and the start-up screens, the managers, one
// mini game after another until the quit flag, the shut-down and the
// driver's stop, which prints its leak report and ends the program through
// the halt hook (exit code 0). It does not return.
//
// The flash root, when neither the command line nor the environment names
// one, is "flash" under the work root (made when missing).
//
// The road's pictures: the first frame that each mini game presents (the
// framework's "frame" event after the run's "minigame" event) is written to
// the work root as "road/<n>-<name>.png" (or .ppm with --dump-format=ppm),
// n counting the mini games from 1 and the name the mode word's, in lower
// case ("road/1-menu.png", "road/2-workout.png", ...).
//
// The exercise run's notes (scores, tips, grade, history record) are printed
// as "kestrune game: run: " lines with the frame, and the rows it logs of the coach's
// samples go to the work root's coach log ("qvcoach.csv", QVCoachLog.h),
// begun afresh by the first row of the program's run: the trace tool reads
// it to write the remote traces that answer the coach.
//
// The workout's intro: each phase it enters ("recommendation", "flight",
// "welcome", "get ready", then "run" once the exercise run is current) is
// printed with the game time at the end of the frame that entered it (the
// frames' durations since the mini game began, scaled by the game speed) and
// the frame:
// "kestrune game: intro flight at 6.016 s (frame 843)".
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVCoachLog.h"
#include "QVGame.h"
#include "QVGlobalNew.h"
#include "QVMainLoop.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateIntro.h"
#include "QVWorkoutStateRun.h"
#include "WGApp.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_flash.h"
#include "host/host_os.h"
#include "host/host_video.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_version.h"

namespace {

// The flash root when neither the command line nor the environment names
// one: "flash" under the work root, made when missing (the host refuses a
// named root that is not a folder). The arguments gain the option.
std::vector<std::string> flashUnderWork(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    const host::ParseResult parsed = host::parseConfig(argc, argv);
    if (!parsed.errors.empty() || parsed.help || parsed.version) return args;
    if (std::find(parsed.named.begin(), parsed.named.end(), "flash-root") != parsed.named.end()) return args;
    const std::filesystem::path flash = std::filesystem::path(parsed.config.workRoot) / "flash";
    std::error_code error;
    std::filesystem::create_directories(flash, error);
    args.push_back("--flash-root=" + flash.string());
    return args;
}

// The road's pictures: the mini games counted, and the picture the next
// frame presented goes to (empty: none).
int s_roadCount = 0;
std::string s_roadPending;

// The coach log of this run of the program: the first row truncates it.
bool s_coachLogBegun = false;

void coachLogRow(const char* row)
{
    QVHostMemory hostMemory;
    const std::filesystem::path path = std::filesystem::path(host::config().workRoot) / kQVCoachLogName;
    std::ofstream out(path, s_coachLogBegun ? std::ios::app : std::ios::trunc);
    if (!s_coachLogBegun) out << kQVCoachLogColumns << "\n";
    s_coachLogBegun = true;
    out << (row ? row : "");
    if (!out) {
        host::debugError(("kestrune game: the coach log " + path.string() + " could not be written").c_str());
        host::noteOutputFailure();
    }
}

// The intro's phases by number (0: none), the game time since the mini game
// began (ms) and the phase printed last.
const char* const kRoadPhases[] = {"", "recommendation", "flight", "welcome", "get ready", "run"};
double s_roadGameMs = 0.0;
int s_roadPhase = 0;

// The phase of the workout's intro now; 5 once the run is current, 0
// outside a workout.
int roadIntroPhase()
{
    QVWorkout* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    QVState* state = workout ? workout->GetCurrentState() : nullptr;
    if (auto* intro = dynamic_cast<QVWorkoutStateIntro*>(state)) {
        if (intro->m_bRecommendation) return 1;
        if (intro->m_bCameraTravel) return 2;
        const WGTimer* leave = intro->m_pLeaveIntroTimer;
        return leave && leave->m_pEndCallback == &QVWorkoutStateIntro::EndTimerLeaveIntroCallback ? 4 : 3;
    }
    return dynamic_cast<QVWorkoutStateRun*>(state) ? 5 : 0;
}

// After each presented frame: the game time advanced, a new phase printed.
void roadIntroFrame()
{
    const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
    s_roadGameMs += double(zu_sys::gettimer()) * speed;
    const int phase = roadIntroPhase();
    if (phase == 0 || phase == s_roadPhase) return;
    s_roadPhase = phase;
    char line[160];
    std::snprintf(line, sizeof line, "kestrune game: intro %s at %.3f s (frame %d)\n", kRoadPhases[phase],
                  s_roadGameMs / 1000.0, int(host::sinkFrameCount()));
    // Host memory: what the host keeps is not the engine's.
    QVHostMemory hostMemory;
    host::debugWrite(line);
}

// The dance: its lines printed as they come; once the menu that follows a
// dance has shown its first frame (it saves as it starts), the save file's
// CRC-32 (a dance writes nothing into the profiles, so it is the one the
// menu wrote before).
bool s_roadDanced = false;
uint32_t s_roadSaveBefore = 0;

// The save-data frame's file on the flash root: its size and CRC-32.
const std::string kRoadSaveFile = std::string(kQVSaveName) + ".sav";

uint32_t roadSaveCrc(size_t* size)
{
    std::ifstream in(host::flashHostPath(host::FlashDir::kHome, kRoadSaveFile), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t crc = 0xffffffffu;
    for (char c : bytes) crc = zu_sys_getcrc(crc, uint8_t(c));
    if (size) *size = bytes.size();
    return ~crc;
}

void roadDanceLine(const char* text)
{
    QVHostMemory hostMemory;
    if (!s_roadDanced) s_roadSaveBefore = roadSaveCrc(nullptr);
    host::debugWrite((std::string("kestrune game: dance: ") + (text ? text : "") + " (frame " +
                      std::to_string(host::sinkFrameCount()) + ")\n")
                         .c_str());
    s_roadDanced = true;
}

void roadDanceSave()
{
    if (!s_roadDanced || dynamic_cast<QVWorkout*>(g_pMiniGame)) return;
    s_roadDanced = false;
    QVHostMemory hostMemory;
    size_t size = 0;
    const uint32_t crc = roadSaveCrc(&size);
    char line[160];
    std::snprintf(line, sizeof line, "kestrune game: dance: save %s, %zu bytes, CRC-32 %08x (before the dance %08x)\n",
                  kRoadSaveFile.c_str(), size, unsigned(crc), unsigned(s_roadSaveBefore));
    host::debugWrite(line);
}

void roadEvent(const char* kind, const char* text, void*)
{
    const std::string k = kind ? kind : "";
    if (k == QVWorkoutStateRun::kLogCoach) {
        coachLogRow(text);
        return;
    }
    if (k == QVWorkoutStateDance::kLogDance) {
        roadDanceLine(text);
        return;
    }
    if (k == QVWorkoutStateRun::kLogRun) {
        QVHostMemory hostMemory;
        host::debugWrite((std::string("kestrune game: run: ") + (text ? text : "") + " (frame " +
                          std::to_string(host::sinkFrameCount()) + ")\n")
                             .c_str());
        return;
    }
    if (k == "minigame") {
        s_roadGameMs = 0.0;
        s_roadPhase = 0;
        std::string name = text ? text : "";
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        s_roadPending = "road/" + std::to_string(++s_roadCount) + "-" + name;
        return;
    }
    if (k != "frame") return;
    roadIntroFrame();
    roadDanceSave();
    if (s_roadPending.empty()) return;
    // Host memory: what the host keeps is not the engine's.
    QVHostMemory hostMemory;
    const host::PictureFormat format = host::config().dumpFormat;
    const std::string name = s_roadPending + (format == host::PictureFormat::kPng ? ".png" : ".ppm");
    s_roadPending.clear();
    std::string error;
    if (!host::sinkWritePicture(name, format, &error)) {
        // Said whatever --quiet asks; the stop then exits with kHaltOutput.
        host::debugError(("kestrune game: the picture " + name + " could not be written: " + error).c_str());
        host::noteOutputFailure();
    }
    // Who plays: the first profile slot, and the flash writes so far (a
    // save found at start-up is read, not written).
    std::string line = "kestrune game: " + name.substr(0, name.rfind('.')) + " (frame " +
                       std::to_string(host::sinkFrameCount()) + "): profile slot 0 ";
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstanceifexists();
    QVProfile* first = profiles ? profiles->GetProfile(0) : nullptr;
    if (first && first->GetIsUsed()) {
        line += "\"";
        for (const char16_t* c = first->GetName(); *c && line.size() < 200; ++c) line += *c < 128 ? char(*c) : '?';
        line += "\"";
    } else {
        line += "free";
    }
    line += ", " + std::to_string(host::flashCalls(host::FlashOp::kWrite)) + " flash write(s) so far";
    host::debugWrite((line + "\n").c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // The game's row joins the module table (the floors' resets).
    QVGame_link();
    // Unless the command line or the environment names another, the disc
    // root is the disc this program was built with.
    setenv("ZU_DISC_ROOT", ZU_DEFAULT_DISC_ROOT, 0);
    {
        const std::vector<std::string> args = flashUnderWork(argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& a : args) pointers.push_back(a.c_str());
        // The engine's own command line stays empty: the game takes none.
        host::start(int(pointers.size()), pointers.data(), zu_version::kName);
    }
    WGFramework_setlog(roadEvent, nullptr);
    QVMainLoop_Run(nullptr);
}
