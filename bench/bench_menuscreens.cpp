// The profile creation screens of the menu scene beside the framework's own
// screen building, in one run.
//
// BM_MenuScreenSwitch/<i>: the game's application over the game's disc with
// the menu scene loaded, installed and started; the switch to creation
// screen i (the state made by its registered name through the state factory
// and queued, then the scene's state machine: the screen before it ended,
// the one before that deleted, the new one's InitState: its screen created
// from its file with the waves and the popup, its widgets found, its entry
// animators made, its characters placed). Beside it, the framework alone: a
// bare WGScreen created and given the same files with WGScreen::AddWidgets
// (the waves, the screen's own file, the popup), the one made two switches
// before deleted. Target: at most 1.3x (ratio_switch at most 1.3) for each
// screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "QVApplication.h"
#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "host/host_config.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_singleton.h"

namespace {

// The creation screens in the creation's order: registered name and the
// screen file its state adds.
struct QVBenchScreen {
    const char* state;
    const char* file;
};
constexpr QVBenchScreen kQVBenchScreens[] = {
    {"SetName", QVDisc::kScreenSetName},           {"SetAge", QVDisc::kScreenSetAge},
    {"SetIMC", QVDisc::kScreenSetIMC},             {"Sports", QVDisc::kScreenSports},
    {"Suggestion", QVDisc::kScreenSuggestion},     {"ChooseAvatar", QVDisc::kScreenChooseAvatar},
    {"ChooseClothes", QVDisc::kScreenChooseClothes}, {"Summary", QVDisc::kScreenSummary},
};
constexpr int32_t kQVBenchScreenCount = int32_t(std::size(kQVBenchScreens));

// The engine over the game's disc, the game's row, a flash root of its own,
// the application and the menu scene started: once for the program.
QVMenu* QVBenchMenu()
{
    static QVMenu* menu = nullptr;
    if (menu) return menu;
    zu_bench_wgstartengine();
    QVGame_link();
    zu_bench_wgownflash("menuscreens");
    QVApplication* app = zu_singleton<QVApplication>::getinstance();
    menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    menu->Load();
    app->AfterGameLoad();
    menu->Install();
    menu->Start();
    menu->Update();  // the start's queued screen
    return menu;
}

// The scene's switch to a new state of the registered name.
bool QVBenchSwitch(QVMenu* menu, const char* name)
{
    QVState* state = zu_singleton<QVStateFactory>::getinstance()->GetState(name);
    if (!state) return false;
    menu->ChangeState(state);
    menu->Update();
    return menu->GetCurrentState() == state;
}

// The framework alone: bare screens given the same files, the one made two
// switches before deleted (the scene keeps the previous state alive too).
struct QVBenchBare {
    WGScreen* previous = nullptr;
    WGScreen* current = nullptr;

    void Switch(const char* name, const char* file)
    {
        delete previous;
        previous = current;
        current = new WGScreen();
        WGScreenDesc desc{};
        desc.m_sName = name;
        current->Create(&desc);
        current->AddWidgets(QVDisc::kScreenCommon);
        current->AddWidgets(file);
        current->AddWidgets(QVDisc::kScreenPopup);
        zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen = current;
    }
};

void BM_MenuScreenSwitch(benchmark::State& state)
{
    const QVBenchScreen& screen = kQVBenchScreens[state.range(0)];
    QVMenu* menu = QVBenchMenu();
    if (!QVBenchSwitch(menu, screen.state)) {
        state.SkipWithError("the state factory does not make the screen");
        return;
    }
    static QVBenchBare bare;
    zu_bench_compare(
        state, "ratio_switch", [menu, &screen] { QVBenchSwitch(menu, screen.state); },
        [&screen] { bare.Switch(screen.state, screen.file); });
    state.counters["target_ratio_switch_max"] = 1.3;
}
BENCHMARK(BM_MenuScreenSwitch)->DenseRange(0, kQVBenchScreenCount - 1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
