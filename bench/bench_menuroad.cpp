// The game's road through its menus beside the framework's bare mini game
// over the menu's level.
//
// BM_QVMenuRoad: the whole program as ./scripts/run.sh runs it (the game's
// start-up, its managers, its main loop), on 16 ms frames of the virtual
// clock over an empty flash, replaying the main job's road (game/road.input)
// until the menu launches the workout. The menu scene's run, from its launch
// (load, install, start) to its end at the workout's launch, is the
// workload; its frames are counted. At the workout's launch the application
// instead runs the reference: a bare framework mini game over the same
// level file (config/Menu/Menu.cfg), loaded, installed and started the same
// way, for as many frames, then taken down; the program then ends.
//
// A frame of either side is measured the same way: from its first frame
// presented to its last, over the frames between (the load, the install and
// the first frame, which makes what the level makes on demand, are left
// out). Target: at most 1.5x a frame in the processor time of the whole
// process, every thread (ratio_frame_cpu; the graphics processor's
// rasteriser draws the bands of big triangles on helper threads, which the
// calling thread's time would miss). The same frames in wall time are
// reported beside it (ratio_frame), and each run whole, loads included
// (ratio_with_loads), with the road's wall time from power-on to the launch
// (road_seconds) and the menu's frames (frames).
//
// The two sides cannot be interleaved frame by frame: the road's input is
// scripted on its frames, so a reference frame run inside it would move the
// road, and one mini game runs at a time. They run one after the other, the
// menu's frames over ten to twenty seconds, so the other processes of a
// loaded machine weigh on each side as they happen to run then (in wall time
// fully, in processor time through the shared cores and caches). The program
// therefore replays the road kReplays times from power-on, the modules and
// the host put back and the flash emptied between replays, each replay with
// its reference after it; every figure is the median of the replays' own
// ratios (ratio_frame_cpu_min and _max give their spread).
#include <benchmark/benchmark.h>

#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVGame.h"
#include "QVMainLoop.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "host/host.h"
#include "host/host_config.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_modules.h"
#include "zu_singleton.h"

namespace {

// Replays of the road, each with its reference after it.
constexpr int32_t kReplays = 5;

struct QVBenchRoad {
    double start = 0;          // the program's start
    double launch = 0;         // the workout's launch
    double menu = 0;           // the menu scene's run
    double menuFirst = -1;     // its first frame presented
    double menuLast = 0;       // its last
    double menuFirstCpu = -1;  // the same in the process's processor time
    double menuLastCpu = 0;
    double reference = 0;        // the bare mini game's run
    double referenceFirst = -1;  // its first frame presented
    double referenceLast = 0;    // its last
    double referenceFirstCpu = -1;
    double referenceLastCpu = 0;
    bool inMenu = false;
    int32_t frames = 0;      // frames presented
    int32_t menuFrames = 0;  // during the menu scene's run
    int32_t menuRuns = 0;    // the menu's launches (one: the span is its frames alone)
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
    for (int32_t f = 0; f < s_road->menuFrames; ++f) {
        sink += zu_bench_wgframe(app, game);
        // Stamped where the menu's frames are: once the frame is presented.
        const double now = zu_bench_wallseconds(), cpu = qvBenchProcessSeconds();
        if (f == 0) {
            s_road->referenceFirst = now;
            s_road->referenceFirstCpu = cpu;
        }
        s_road->referenceLast = now;
        s_road->referenceLastCpu = cpu;
    }
    game->Uninstall();
    delete game;
    app->AfterGameUninstall();
    s_road->reference += zu_bench_wallseconds() - t0;
    benchmark::DoNotOptimize(sink);
    app->m_bQuit = 1;
}

// The program's state as at its start, for the next replay: every module
// (the game's row too) and the host put back, the configuration, an empty
// flash and the road's input from its first event.
bool qvBenchRoadReset(const host::Config& c, bool first, std::string* error)
{
    if (!first) {
        zu_modules_reset();
        host::resetAll();
        zu_driver_reset();
        zu_modules_link();
    }
    host::setConfig(c);
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("zu_bench_menuroad_" + std::to_string(::getpid())), ec);
    zu_bench_wgownflash("menuroad");  // the same folder again, made afresh
    return host::timelineLoadFile(ZU_GAME_DIR "/road.input", error);
}

void BM_QVMenuRoad(benchmark::State& state)
{
    QVGame_link();
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.discRoot = ZU_DISC_DIR;
    c.frameMs = 16;
    state.SetLabel("paired ratio_frame_cpu");
    // Each replay's figures; the counters are their medians.
    std::vector<double> ratioCpu, ratioWall, ratioLoads, menuCpu, bareCpu, menuWall, bareWall, roadSeconds;
    int32_t frames = -1;
    bool first = true;
    for (auto _ : state) {
        std::string error;
        if (!qvBenchRoadReset(c, first, &error)) {
            state.SkipWithError(("the road is refused: " + error).c_str());
            break;
        }
        first = false;
        QVBenchRoad road;
        s_road = &road;
        WGFramework_setlog(&qvBenchRoadLog, nullptr);
        QVMainCalls calls = *QVMainLoop_GetDefaultCalls();
        calls.driverStop = [](zu_texternplugin*) {};
        calls.launchMiniGame = &qvBenchRoadLaunch;
        road.start = zu_bench_wallseconds();
        QVMainLoop_Run(&calls);
        WGFramework_setlog(nullptr, nullptr);
        s_road = nullptr;
        // Every replay is the same road: the same frames.
        if (!road.done || road.menuRuns != 1 || road.menuFrames < 2 || road.menuFirstCpu < 0 ||
            road.referenceFirstCpu < 0 || (frames >= 0 && road.menuFrames != frames)) {
            state.SkipWithError("the road did not reach the workout's launch as before");
            break;
        }
        frames = road.menuFrames;
        // A frame of each side: from its first frame presented to its last,
        // over the frames between; in processor time (the target) and in
        // wall time.
        const double between = double(road.menuFrames - 1);
        const double m = (road.menuLastCpu - road.menuFirstCpu) / between;
        const double b = (road.referenceLastCpu - road.referenceFirstCpu) / between;
        const double mw = (road.menuLast - road.menuFirst) / between;
        const double bw = (road.referenceLast - road.referenceFirst) / between;
        ratioCpu.push_back(b > 0 ? m / b : 0);
        ratioWall.push_back(bw > 0 ? mw / bw : 0);
        ratioLoads.push_back(road.reference > 0 ? road.menu / road.reference : 0);
        menuCpu.push_back(m * 1000.0);
        bareCpu.push_back(b * 1000.0);
        menuWall.push_back(mw * 1000.0);
        bareWall.push_back(bw * 1000.0);
        roadSeconds.push_back(road.launch - road.start);
        // The menu's frames in the process's processor time, the target's
        // measure (the table's reference is this over ratio_frame_cpu).
        state.SetIterationTime(road.menuLastCpu - road.menuFirstCpu);
    }
    if (ratioCpu.size() != size_t(kReplays)) return;
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
    };
    state.counters["ratio_frame_cpu"] = median(ratioCpu);
    state.counters["target_ratio_frame_cpu_max"] = 1.5;
    state.counters["ratio_frame_cpu_min"] = *std::min_element(ratioCpu.begin(), ratioCpu.end());
    state.counters["ratio_frame_cpu_max"] = *std::max_element(ratioCpu.begin(), ratioCpu.end());
    state.counters["ratio_frame"] = median(ratioWall);
    state.counters["ratio_with_loads"] = median(ratioLoads);
    state.counters["menu_frame_cpu_ms"] = median(menuCpu);
    state.counters["bare_frame_cpu_ms"] = median(bareCpu);
    state.counters["menu_frame_ms"] = median(menuWall);
    state.counters["bare_frame_ms"] = median(bareWall);
    state.counters["frames"] = double(frames);
    state.counters["road_seconds"] = median(roadSeconds);
    state.counters["replays"] = double(ratioCpu.size());
}

}  // namespace

BENCHMARK(BM_QVMenuRoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kReplays);
