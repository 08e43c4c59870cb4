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
//
// BM_MenuAgeDrag: 600 frames of the age screen as the scene runs it (its
// state's update: the knobs' grips, arrows, captions, the sex's snapping
// and the avatars; the GUI input pass; the screen's update with its waves
// and popup; the drawing) while the pointer drags the age knob down its
// track and back with A held, then the sex knob; beside a bare WGScreen
// holding the same widgets from the same files driven by the same input
// (GUI input pass, update, drawing). Target: at most 1.5x (ratio_drag).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "QVApplication.h"
#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuStateSetAge.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "WGCursor.h"
#include "WGInput.h"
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

constexpr int32_t kQVBenchDragFrames = 600;

// The pointer and A of one frame of the drag: the age knob (its centre x 64)
// from y 122 down to 190, up to 40 and back over the first 300 frames, then
// the sex knob (x 192) from y 163 up to 108 and back; A pressed on the first
// frame of each, held, released on the last.
void QVBenchDragInput(int32_t frame)
{
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    const int32_t half = kQVBenchDragFrames / 2;
    const int32_t f = frame % half;
    const float t = float(f) / float(half - 1);
    cursor->m_aVisible[0] = 0;
    if (frame < half) {
        cursor->m_vPosition[0].x = 64.0f;
        cursor->m_vPosition[0].y = t < 0.25f ? 122.0f + 272.0f * t : t < 0.75f ? 190.0f - 300.0f * (t - 0.25f)
                                                                               : 40.0f + 328.0f * (t - 0.75f);
    } else {
        cursor->m_vPosition[0].x = 192.0f;
        cursor->m_vPosition[0].y = t < 0.5f ? 163.0f - 110.0f * t : 108.0f + 110.0f * (t - 0.5f);
    }
    for (int& b : input->m_aInputStates[0].m_aButtonStates) b = WGInput::BUTTON_IDLE;
    input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_A - WGInput::kFirstButton] =
        f == 0 ? WGInput::BUTTON_PRESSED : f == half - 1 ? WGInput::BUTTON_RELEASED : WGInput::BUTTON_HELD;
}

void BM_MenuAgeDrag(benchmark::State& state)
{
    QVMenu* menu = QVBenchMenu();
    if (!QVBenchSwitch(menu, "SetAge")) {
        state.SkipWithError("the state factory does not make the age screen");
        return;
    }
    auto* age = dynamic_cast<WGScreen*>(menu->GetCurrentState());
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    // The entry animations run to their end first.
    screens->m_pCurrentScreen = age;
    for (int32_t f = 0; f < 120; ++f) {
        menu->QVStateMachine::Update();
        screens->Update();
    }
    // The drag moves the knob: near the track's bottom the age reads 10 or
    // less (the knob follows the pointer a few frames late), at its top 80
    // (checked before timing).
    auto* ageState = dynamic_cast<QVMenuStateSetAge*>(age);
    int32_t low = 0, high = 0;
    for (int32_t f = 0; f < kQVBenchDragFrames / 2 && ageState; ++f) {
        QVBenchDragInput(f);
        menu->QVStateMachine::Update();
        screens->UpdateGUIInput();
        screens->Update();
        if (f == 74) low = ageState->GetAge();
        if (f == 224) high = ageState->GetAge();
    }
    if (low > 10 || high < 79) {
        state.SkipWithError("the drag does not move the age knob");
        return;
    }
    state.counters["age_low"] = low;
    state.counters["age_high"] = high;
    static QVBenchBare bare;
    bare.Switch("BareSetAge", QVDisc::kScreenSetAge);
    WGScreen* plain = bare.current;
    zu_bench_compare(
        state, "ratio_drag",
        [menu, age, screens] {
            screens->m_pCurrentScreen = age;
            for (int32_t f = 0; f < kQVBenchDragFrames; ++f) {
                QVBenchDragInput(f);
                menu->QVStateMachine::Update();
                screens->UpdateGUIInput();
                screens->Update();
                benchmark::DoNotOptimize(screens->Render());
            }
        },
        [plain, screens] {
            screens->m_pCurrentScreen = plain;
            plain->m_bDisplayed = 1;
            for (int32_t f = 0; f < kQVBenchDragFrames; ++f) {
                QVBenchDragInput(f);
                screens->UpdateGUIInput();
                screens->Update();
                benchmark::DoNotOptimize(screens->Render());
            }
        });
    state.counters["target_ratio_drag_max"] = 1.5;
    screens->m_pCurrentScreen = age;
}
BENCHMARK(BM_MenuAgeDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
