// The game's program entry point. It starts the host layer (the command line
// is the host's: roots, clock, input timeline, television; besides them it
// takes at most one file, which the kernel opens instead of the game: see
// openFile), hands the game's row to the module table and runs the game
// (QVMainLoop.h): the engine and the start-up screens, the managers, one
// mini game after another until the quit flag, the shut-down and the
// driver's stop, which prints its leak report and ends the program through
// the halt hook (exit code 0). It does not return.
//
// The flash root, when neither the command line nor the environment names
// one, is "flash" under the work root (made when missing).
//
// The road's pictures: the first frame presented (the framework's "frame"
// event) in each state a mini game enters, and the results of a workout or
// a dance once they have been on show for half a second (30 frames: the
// figures filled in), is written to the work root as
// "road/<nn>-<mode>-<screen>.png" (or .ppm with --dump-format=ppm): nn counts
// the pictures from 01, mode is the mini game's mode word and screen the
// state's screen name ("results" for the results), both in lower case
// ("road/01-menu-memory.png", ..., "road/17-workout-run.png",
// "road/18-workout-results.png", ...). Each is announced by a line naming
// the first profile slot and the flash writes so far.
//
// The history screen: at its first frame, the calendar's cell of today and
// the mark it shows are printed ("kestrune game: history (frame 9000):
// today 2026-12-17, week 2 day 3, mark 2 CalHistory").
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
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "QVCoachLog.h"
#include "QVGame.h"
#include "QVGlobalNew.h"
#include "QVMainLoop.h"
#include "QVMenuStateHistory.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateIntro.h"
#include "QVWorkoutStateRun.h"
#include "WGApp.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGMiniGame.h"
#include "WGSprite.h"
#include "WGTimer.h"
#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_flash.h"
#include "host/host_os.h"
#include "host/host_video.h"
#include "zu_kestrune.h"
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

// The road's pictures: the pictures counted, the running mini game's mode
// word (lower case), and the state on show at the frame before with its
// screen's name.
int s_roadCount = 0;
std::string s_roadMode;
const void* s_roadState = nullptr;
std::string s_roadScreen;
// Frames presented with the results on show, and how many before their
// picture.
int s_roadResultsFrames = 0;
constexpr int kRoadResultsFrames = 30;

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

std::string roadLower(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

void roadPicture();

// The history screen's calendar: today's cell and the mark it shows (the
// sprite of its icon, or none when hidden), beside the profile's mark of
// today (1 a recommended workout, 2 another, 0 none).
void roadHistoryLine(QVMenuStateHistory* history)
{
    const WGDate& today = history->m_oToday;
    WGDate date(history->m_iShownYear, history->m_iShownMonth, 1);
    date.AddDays(-date.GetDayNum());
    int week = -1, day = -1;
    for (int cell = 0; cell < kQVHistoryWeeks * kQVHistoryDays && week < 0; ++cell, date.AddDays(1))
        if (date.Compare(today) == 0) {
            week = cell / kQVHistoryDays;
            day = cell % kQVHistoryDays;
        }
    std::string sprite = "none";
    if (week >= 0) {
        WGImage* icon = history->m_pDayIcon[week][day];
        WGSprite* shown = icon && icon->IsVisible() ? icon->GetSprite() : nullptr;
        if (shown && shown->GetName()) sprite = shown->GetName();
    }
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstanceifexists();
    QVProfile* profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    const int mark = profile ? profile->GetHistoryElementType(today) : 0;
    char line[200];
    std::snprintf(line, sizeof line,
                  "kestrune game: history (frame %d): today %04d-%02d-%02d, week %d day %d, mark %d %s\n",
                  int(host::sinkFrameCount()), today.GetYear(), today.GetMonth(), today.GetDay(), week, day, mark,
                  sprite.c_str());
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
        QVHostMemory hostMemory;
        s_roadMode = roadLower(text ? text : "");
        s_roadState = nullptr;
        s_roadScreen.clear();
        s_roadResultsFrames = 0;
        return;
    }
    if (k != "frame") return;
    roadIntroFrame();
    roadDanceSave();
    roadPicture();
}

// After each presented frame: a picture when a state was entered, or when
// the results have been on show for kRoadResultsFrames frames.
void roadPicture()
{
    auto* machine = dynamic_cast<QVStateMachine*>(g_pMiniGame);
    QVState* state = machine ? machine->GetCurrentState() : nullptr;
    auto* screen = dynamic_cast<WGScreen*>(state);
    if (!screen) return;
    const char* screenName = screen->GetName().getstrbuffer();
    bool results = false;
    if (auto* run = dynamic_cast<QVWorkoutStateRun*>(state)) results = run->m_bSummaryShown != 0;
    if (auto* dance = dynamic_cast<QVWorkoutStateDance*>(state)) results = dance->m_bEndHUD != 0;
    // Host memory: what the host keeps is not the engine's.
    QVHostMemory hostMemory;
    const std::string shown = screenName ? screenName : "";
    const bool entered = state != s_roadState || shown != s_roadScreen;
    s_roadResultsFrames = results && !entered ? s_roadResultsFrames + 1 : 0;
    s_roadState = state;
    s_roadScreen = shown;
    if (!entered && s_roadResultsFrames != kRoadResultsFrames) return;
    results = results && !entered;
    if (auto* history = dynamic_cast<QVMenuStateHistory*>(state); history && entered) roadHistoryLine(history);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++s_roadCount);
    const host::PictureFormat format = host::config().dumpFormat;
    const std::string name = "road/" + std::string(number) + "-" + s_roadMode + "-" +
                             (results ? std::string("results") : roadLower(shown)) +
                             (format == host::PictureFormat::kPng ? ".png" : ".ppm");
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

// A file named on the command line: the engine comes up as for the game
// (driver, kernel embedded, the screen by size), the kernel opens the file
// by its extension (a script runs its "main", a world or scene is flown
// through, a level test-runs), the last frame presented is written as
// "open/<name>.png" (or .ppm) in the work root, and the kernel and the driver
// stop. A file the kernel does not open is said on stderr and ends the run
// with exit code 89.
[[noreturn]] void openFile(const std::string& file)
{
    const QVMainCalls& c = *QVMainLoop_GetDefaultCalls();
    c.setExternPlugin(c.driverStart(nullptr, kQVMainFirstHeap, nullptr));
    if (c.kernelInstall(ZU_KESTRUNE_EMBEDDED) != 0) {
        c.enableReallocResize(0);
        c.screenSetMode(kQVMainScreenWidth, kQVMainScreenHeight, kQVMainScreenDepth, -1, "");
        {
            QVHostMemory hostMemory;
            host::debugWrite(("kestrune game: opening " + file + "\n").c_str());
        }
        const int32_t opened = zu_kestrune_command(file.c_str());
        QVHostMemory hostMemory;
        if (opened == 0) {
            host::debugError(("kestrune game: " + file + " could not be opened").c_str());
            host::noteOutputFailure();
        } else {
            std::string stem = std::filesystem::path(file).stem().string();
            if (stem.empty()) stem = "open";
            const host::PictureFormat format = host::config().dumpFormat;
            const std::string name =
                "open/" + stem + (format == host::PictureFormat::kPng ? ".png" : ".ppm");
            std::string error;
            if (host::sinkWritePicture(name, format, &error)) {
                host::debugWrite(("kestrune game: " + file + " opened; " + name + " (frame " +
                                  std::to_string(host::sinkFrameCount()) + ")\n")
                                     .c_str());
            } else {
                host::debugError(("kestrune game: the picture " + name + " could not be written: " + error).c_str());
                host::noteOutputFailure();
            }
        }
    }
    c.kernelUninstall();
    c.driverStop(c.getExternPlugin());
    host::halt(host::kHaltStop, "driver stop returned");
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
        // The engine's own command line stays empty; a file named there is
        // opened through the kernel instead of the game.
        const std::vector<std::string> rest = host::start(int(pointers.size()), pointers.data(), zu_version::kName);
        if (rest.size() > 1) {
            host::debugError("kestrune game: one file at most may be named");
            host::halt(host::kHaltUsage, "more than one file named");
        }
        if (!rest.empty()) openFile(rest[0]);
    }
    WGFramework_setlog(roadEvent, nullptr);
    QVMainLoop_Run(nullptr);
}
