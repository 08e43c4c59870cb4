// The game's road through its menus beside the framework's bare mini game
// over the menu's level, in one run.
//
// BM_QVMenuRoad: the whole program as ./scripts/run.sh runs it (the game's
// start-up, its managers, its main loop), on 16 ms frames of the virtual
// clock over an empty flash, replaying the main job's road (game/road.input)
// until the menu launches the workout. The menu scene's run, from its launch
// (load, install, start) to its end at the workout's launch, is the
// workload; its frames are counted. At the workout's launch the application
// instead runs the reference: a bare framework mini game over the same
// level file (config/Menu/Menu.cfg), loaded, installed and started the same
// way, for as many frames, then taken down; the program then ends. Both in
// wall time (the graphics processor's rasteriser may draw on other
// threads). A frame of the menu is its time from its first frame presented
// to its last over the frames between; a frame of the bare mini game its
// frames' time over their count. Target: at most 1.5x a frame
// (ratio_frame); each run whole, loads included, is ratio_with_loads. The
// road's wall time from power-on to the launch is reported (road_seconds),
// with the menu's frames (frames). Beside the target, the same frames in the
// processor time of the whole process, every thread (ratio_frame_cpu): the
// time other processes of a loaded machine hold the processors falls on
// neither side there, so it shows how much of a wall-time figure is load.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <string>

#include "QVApplication.h"
#include "QVGame.h"
#include "QVMainLoop.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_singleton.h"

namespace {

struct QVBenchRoad {
    double start = 0;            // the program's start
    double launch = 0;           // the workout's launch
    double menu = 0;             // the menu scene's run
    double menuFirst = -1;       // its first frame presented
    double menuLast = 0;         // its last
    double menuFirstCpu = -1;    // the same in the process's processor time
    double menuLastCpu = 0;
    double reference = 0;        // the bare mini game's run
    double referenceFrames = 0;  // its frames alone
    double referenceFramesCpu = 0;
    bool inMenu = false;
    int32_t frames = 0;      // frames presented
    int32_t menuFrames = 0;  // during the menu scene's run
    int32_t menuRuns = 0;
    bool done = false;
};
QVBenchRoad* s_road = nullptr;

// The process's processor time, every thread's (the rasteriser's too).
double qvBenchProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void qvBenchRoadLog(const char* kind, const char* text, void*)
{
    if (!s_road || !kind || !text || std::string(kind) != "frame" || std::string(text) != "presented") return;
    ++s_road->frames;
    if (!s_road->inMenu) return;
    const double now = zu_bench_wallseconds(), cpu = qvBenchProcessSeconds();
    if (s_road->menuFirst < 0) {
        s_road->menuFirst = now;
        s_road->menuFirstCpu = cpu;
    }
    s_road->menuLast = now;
    s_road->menuLastCpu = cpu;
}

void qvBenchRoadLaunch()
{
    QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
    if (!app || !s_road) return;
    if (app->m_iMode == QV_MODE_MENU && !s_road->done) {
        const int32_t before = s_road->frames;
        const double t0 = zu_bench_wallseconds();
        s_road->inMenu = true;
        app->LaunchMiniGame();
        s_road->inMenu = false;
        s_road->menu += zu_bench_wallseconds() - t0;
        s_road->menuFrames += s_road->frames - before;
        ++s_road->menuRuns;
        return;
    }
    // The road's launch: the reference over the menu's level, then the end.
    s_road->launch = zu_bench_wallseconds();
    s_road->done = true;
    const double t0 = zu_bench_wallseconds();
    auto* game = new ZuBenchWGGame("config/Menu/Menu.cfg");
    game->Load();
    app->AfterGameLoad();
    game->Install();
    app->AfterGameInstall();
    game->Start();
    int32_t sink = 0;
    const double f0 = zu_bench_wallseconds(), c0 = qvBenchProcessSeconds();
    for (int32_t f = 0; f < s_road->menuFrames; ++f) sink += zu_bench_wgframe(app, game);
    s_road->referenceFrames = zu_bench_wallseconds() - f0;
    s_road->referenceFramesCpu = qvBenchProcessSeconds() - c0;
    game->Uninstall();
    delete game;
    app->AfterGameUninstall();
    s_road->reference += zu_bench_wallseconds() - t0;
    benchmark::DoNotOptimize(sink);
    app->m_bQuit = 1;
}

void BM_QVMenuRoad(benchmark::State& state)
{
    QVGame_link();
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.discRoot = ZU_DISC_DIR;
    c.frameMs = 16;
    host::setConfig(c);
    zu_bench_wgownflash("menuroad");
    std::string error;
    if (!host::timelineLoadFile(ZU_GAME_DIR "/road.input", &error)) {
        state.SkipWithError(("the road is refused: " + error).c_str());
        return;
    }
    state.SetLabel("paired ratio_frame, wall time");
    QVBenchRoad road;
    for (auto _ : state) {
        road = QVBenchRoad{};
        s_road = &road;
        WGFramework_setlog(&qvBenchRoadLog, nullptr);
        QVMainCalls calls = *QVMainLoop_GetDefaultCalls();
        calls.driverStop = [](zu_texternplugin*) {};
        calls.launchMiniGame = &qvBenchRoadLaunch;
        road.start = zu_bench_wallseconds();
        QVMainLoop_Run(&calls);
        WGFramework_setlog(nullptr, nullptr);
        s_road = nullptr;
        state.SetIterationTime(road.menu);
    }
    if (!road.done || road.menuFrames == 0) {
        state.SkipWithError("the road did not reach the workout's launch");
        return;
    }
    // A frame: from the menu's first frame presented to its last, beside
    // the bare mini game's frames (as many); with the loads: each run whole.
    const double menuFrame = (road.menuLast - road.menuFirst) / double(road.menuFrames > 1 ? road.menuFrames - 1 : 1);
    const double bareFrame = road.referenceFrames / double(road.menuFrames);
    const double menuFrameCpu = (road.menuLastCpu - road.menuFirstCpu) / double(road.menuFrames > 1 ? road.menuFrames - 1 : 1);
    const double bareFrameCpu = road.referenceFramesCpu / double(road.menuFrames);
    state.counters["ratio_frame"] = bareFrame > 0 ? menuFrame / bareFrame : 0;
    state.counters["ratio_frame_cpu"] = bareFrameCpu > 0 ? menuFrameCpu / bareFrameCpu : 0;
    state.counters["ratio_with_loads"] = road.reference > 0 ? road.menu / road.reference : 0;
    state.counters["menu_frame_ms"] = menuFrame * 1000.0;
    state.counters["target_ratio_frame_max"] = 1.5;
    state.counters["frames"] = double(road.menuFrames);
    state.counters["menu_runs"] = double(road.menuRuns);
    state.counters["road_seconds"] = road.launch - road.start;
}

}  // namespace

BENCHMARK(BM_QVMenuRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
