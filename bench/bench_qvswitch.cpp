// The game's switch between its scenes beside the level core's own loads, in
// one run.
//
// BM_QVSwitch: the game's application over the game's disc, as its main loop
// runs it, switching from the menu to a workout and back: the menu scene
// made, loaded (the level "levels/Menu.wld" with its sprite sets, fonts,
// pictures, sounds and screens, its coach and trainees), installed and
// started (its save screen queued), two frames until the workout is launched
// as the music room launches it (a cardio session built as the workout
// screen builds it), the menu taken down; the workout over the Beach's level ("levels/Beach.wld")
// made, loaded (its characters and dumbbells), installed, its first frame
// ending it (QuitWorkout, as the intro's end would later), taken down; the
// menu again,
// until its second frame launches. Three mini games through WGApp::LaunchMiniGame, each with the
// exercise catalogue read after its install. Beside it, the level core alone:
// the same three levels loaded from a memory copy of their file, as a mini
// game loads its level (the workout's with the three lights it inserts),
// installed, uninstalled and freed (zu_base::load,
// install, uninstall, free). The levels' names and their light counts are
// compared before timing. Target: at most 1.3x (ratio_levels at most 1.3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuCallbacks.h"
#include "QVAdvisedExercise.h"
#include "QVMenuChoiceKit.h"
#include "QVWorkout.h"
#include "WGFramework.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "host/host_remote.h"
#include "zu_base_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_filememory.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVBenchSwitchLevels[] = {"levels/Menu.wld", "levels/Beach.wld", "levels/Menu.wld"};
constexpr int32_t kQVBenchSwitchGames = 3;

// What one switch saw: each mini game's level and its light count, taken at
// its install.
struct QVBenchSwitchSeen {
    std::vector<std::string> levels;
    std::vector<int32_t> lights;
    int32_t made = 0;
};

QVBenchSwitchSeen s_qvBenchSwitchSeen;

// The framework's log: the menu's second frame launches the workout as the
// music room does; the workout leaves on its first frame; each install
// notes the level.
int32_t s_qvBenchSwitchMenuFrames = 0;

void QVBenchSwitchLog(const char* kind, const char* text, void*)
{
    const std::string event = std::string(kind) + ": " + text;
    QVBenchSwitchSeen& seen = s_qvBenchSwitchSeen;
    if (event == std::string("loading: ") + kQVCreateMiniGameText) {
        s_qvBenchSwitchMenuFrames = 0;
        ++seen.made;
    } else if (event == "frame: presented") {
        QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
        if (dynamic_cast<QVMenu*>(g_pMiniGame) && ++s_qvBenchSwitchMenuFrames == 2) {
            // The workout screen's session: one cardio set at the first level.
            auto* ids = new QVIdList();
            QVMenuChoice_AppendRandomSet(ids, ADVISED_CARDIO, 0);
            QVMenuChoice_BuildSession(ids);
            ids->free();
            char workout[] = "Workout";
            LaunchMinigame(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, workout);
        }
        if (auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame); workout && app && app->m_iMode != QV_MODE_MENU)
            workout->QuitWorkout();
    } else if (event == "loading: Base install..." && g_pMiniGame && g_pMiniGame->m_pBase) {
        seen.levels.push_back(g_pMiniGame->m_sLevelFile.getstrbuffer());
        seen.lights.push_back(g_pMiniGame->m_pBase->getnblight());
    }
}

// The engine over the game's disc, the game's row, a flash root of its own,
// remote 0 connected and the application: once for the program.
QVApplication* QVBenchSwitchStart()
{
    static QVApplication* app = nullptr;
    if (app) return app;
    zu_bench_wgstartengine();
    QVGame_link();
    zu_bench_wgownflash("qvswitch");
    host::remoteConnect(0, host::Attachment::kNone);
    WGFramework_setlog(QVBenchSwitchLog, nullptr);
    app = zu_singleton<QVApplication>::getinstance();
    return app;
}

// Before a switch: the mode word back to the menu.
void QVBenchSwitchPrepare(QVApplication* app)
{
    s_qvBenchSwitchSeen = QVBenchSwitchSeen{};
    app->m_iMode = QV_MODE_MENU;
}

// The switch: menu, workout, menu.
void QVBenchSwitchGame(QVApplication* app)
{
    for (int32_t i = 0; i < kQVBenchSwitchGames; ++i) app->LaunchMiniGame();
}

// The lights the workout inserts into its level before the install.
constexpr const char* kQVBenchSwitchWorkoutLights[] = {"ShadowLight", "SunLight", "SunLightMirror"};

// The level core alone: the same levels loaded as a mini game loads them
// (the workout's with its three lights), and freed; the light counts when
// asked for.
void QVBenchSwitchLevels(std::vector<int32_t>* lights)
{
    for (const char* level : kQVBenchSwitchLevels) {
        zu_filememory::install(level);
        zu_base* base = zu_base::load(level);
        zu_filememory::uninstall(level);
        if (!base) {
            if (lights) lights->push_back(-1);
            continue;
        }
        if (level == kQVBenchSwitchLevels[1])
            for (const char* light : kQVBenchSwitchWorkoutLights) base->insertlight(light);
        if (lights) lights->push_back(base->getnblight());
        base->install();
        base->uninstall();
        base->free();
    }
}

void BM_QVSwitch(benchmark::State& state)
{
    QVApplication* app = QVBenchSwitchStart();
    QVBenchSwitchPrepare(app);
    QVBenchSwitchGame(app);
    const QVBenchSwitchSeen seen = s_qvBenchSwitchSeen;
    std::vector<int32_t> lights;
    QVBenchSwitchLevels(&lights);
    if (seen.made != kQVBenchSwitchGames ||
        seen.levels != std::vector<std::string>(std::begin(kQVBenchSwitchLevels), std::end(kQVBenchSwitchLevels))) {
        state.SkipWithError("the switch did not run the menu, the workout and the menu over their levels");
        return;
    }
    if (seen.lights != lights) {
        state.SkipWithError("the level core's levels differ from the scenes'");
        return;
    }
    zu_bench_compare_prepared(
        state, "ratio_levels", [app] { QVBenchSwitchPrepare(app); }, [app] { QVBenchSwitchGame(app); },
        [] { QVBenchSwitchLevels(nullptr); });
    state.counters["target_ratio_levels_max"] = 1.3;
}
BENCHMARK(BM_QVSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
