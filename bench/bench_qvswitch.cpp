// The game's switch between its scenes beside the level core's own loads of
// the same scenes, in one run.
//
// BM_QVSwitch: the game's application over the game's disc, as its main loop
// runs it, switching from the menu to a workout and back: the menu scene
// made, loaded (the level "levels/Menu.wld" with its sprite sets, fonts,
// pictures, sounds and screens, its coach, its six trainees and their
// animations, its three lights), installed and started (its save screen
// queued), two frames until the workout is launched as the music room
// launches it (a cardio session built as the workout screen builds it), the
// menu taken down; the workout over the Beach's level ("levels/Beach.wld")
// made, loaded (its coach, trainee, reflections, dumbbells, lights, kits and
// standing animations), installed, its first frame ending it (QuitWorkout,
// as the intro's end would later), taken down; the menu again, until its
// second frame launches. Three mini games through WGApp::LaunchMiniGame, each
// with the exercise catalogue read after its install. Beside it, the level
// core alone: the same three levels loaded from a memory copy of their file,
// as a mini game loads its level, the same models read from their files and
// the same actors and lights inserted (each scene's, as its first frame
// shows them), the bitmaps of the sprite sets, fonts and pictures each
// scene's configuration names inserted as the engine takes a bitmap whose
// texture the install reads from the texture cache (as bench_menuframe's
// reference does), installed, the exercise catalogue read (as the
// application reads it after every install) and deleted, the level
// uninstalled and freed (zu_base::load, zu_model::load, insertactor,
// insertlight, the bitmaps, install, uninstall, free). What the reference
// leaves to the scenes: the framework's lists themselves (the sprite sets'
// and fonts' files, sounds, particles, screens), the characters' animations
// and kits, the loading screen's pictures and the scenes' frames. The
// levels' names, their model, actor and light counts and their bitmaps
// (names, in order) are compared before timing. Target: at most 1.3x
// (ratio_levels at most 1.3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuCallbacks.h"
#include "QVAdvisedExercise.h"
#include "QVMenuChoiceKit.h"
#include "QVWorkout.h"
#include "WGFramework.h"
#include "WGInput.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "host/host_remote.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_model_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchlevelbitmaps.h"
#include "zu_benchwg.h"
#include "zu_filememory.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVBenchSwitchLevels[] = {"levels/Menu.wld", "levels/Beach.wld", "levels/Menu.wld"};
constexpr int32_t kQVBenchSwitchGames = 3;

// One entity of a scene: its actor's and model's names, the model's file.
struct QVBenchSwitchEntity {
    std::string actor, model, file;
    bool fromFile;
};

// One scene as its first frame shows it: the level, the entities, the
// lights' names beyond the world's own, the counts compared.
struct QVBenchSwitchScene {
    std::string level;
    std::vector<QVBenchSwitchEntity> entities;
    std::vector<std::string> lights;
    int32_t models = 0, actors = 0, lightCount = 0;
    // The level's bitmaps at the first frame, with their compression: the
    // level file's, the models' and those the scene's lists add (its sprite
    // sets', fonts' and pictures').
    ZuBenchLevelBitmaps bitmaps;
    bool operator==(const QVBenchSwitchScene& o) const
    {
        return level == o.level && models == o.models && actors == o.actors && lightCount == o.lightCount &&
               zu_bench_samebitmapnames(bitmaps, o.bitmaps);
    }
};

// What one switch saw: each mini game's scene at its first frame.
struct QVBenchSwitchSeen {
    std::vector<QVBenchSwitchScene> scenes;
    int32_t made = 0;
};

QVBenchSwitchSeen s_qvBenchSwitchSeen;

// The lights each scene inserts into its level at its load.
constexpr const char* kQVBenchSwitchWorkoutLights[] = {"ShadowLight", "SunLight", "SunLightMirror"};

// The scene of the running mini game.
QVBenchSwitchScene QVBenchSwitchSceneOf(WGMiniGame* game)
{
    QVBenchSwitchScene scene;
    scene.level = game->m_sLevelFile.getstrbuffer();
    for (int32_t i = 0; game->m_pEntityList && i < game->m_pEntityList->getnbcell(); ++i) {
        WGEntity* e = *(*game->m_pEntityList)[i];
        if (!e) continue;
        scene.entities.push_back({e->m_sActorName.getstrbuffer(), e->m_sModelName.getstrbuffer(),
                                  e->m_sModelFile.getstrbuffer(), e->m_bLoadModelFromFile != 0});
    }
    if (dynamic_cast<QVWorkout*>(game))
        for (const char* light : kQVBenchSwitchWorkoutLights) scene.lights.push_back(light);
    else
        for (const QVMenuLight& light : kQVMenuLights) scene.lights.push_back(light.name);
    if (zu_base* base = game->m_pBase) {
        scene.models = zu_base_getnbmodel(base->getbaseclass());
        scene.actors = zu_base_getnbactor(base->getbaseclass());
        scene.lightCount = base->getnblight();
        scene.bitmaps = zu_bench_levelbitmaps(base->getbaseclass());
    }
    return scene;
}

// The framework's log: each mini game's first frame notes its scene; the
// menu's second frame launches the workout as the music room does; the
// workout leaves on its first frame.
int32_t s_qvBenchSwitchMenuFrames = 0;
int32_t s_qvBenchSwitchFrames = 0;

void QVBenchSwitchLog(const char* kind, const char* text, void*)
{
    const std::string event = std::string(kind) + ": " + text;
    QVBenchSwitchSeen& seen = s_qvBenchSwitchSeen;
    if (event == std::string("loading: ") + kQVCreateMiniGameText) {
        s_qvBenchSwitchMenuFrames = 0;
        s_qvBenchSwitchFrames = 0;
        ++seen.made;
    } else if (event == "frame: presented") {
        QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
        if (g_pMiniGame && s_qvBenchSwitchFrames++ == 0) seen.scenes.push_back(QVBenchSwitchSceneOf(g_pMiniGame));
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

// The level core alone: each scene's level loaded as a mini game loads it,
// its models read, its actors, lights and bitmaps inserted, installed,
// uninstalled and freed; the counts and bitmaps after the install when asked
// for.
void QVBenchSwitchLevels(const std::vector<QVBenchSwitchScene>& scenes, std::vector<QVBenchSwitchScene>* seen)
{
    for (const QVBenchSwitchScene& scene : scenes) {
        const char* level = scene.level.c_str();
        zu_filememory::install(level);
        zu_base* base = zu_base::load(level);
        zu_filememory::uninstall(level);
        QVBenchSwitchScene got;
        got.level = scene.level;
        if (!base) {
            if (seen) seen->push_back(got);
            continue;
        }
        for (const QVBenchSwitchEntity& e : scene.entities) {
            zu_model* model = base->getnamedmodel(e.model.c_str());
            if (!model && e.fromFile) model = zu_model::load(base, e.file.c_str());
            if (!model) model = base->getnamedmodel(e.model.c_str());
            if (!model) continue;
            base->insertactor(e.actor.c_str(), base->getmodelindex(model), 0.0f, 0.0f, 0.0f, 0, 0, 0);
        }
        for (const std::string& light : scene.lights) base->insertlight(light.c_str());
        // The bitmaps of the scene's sprite sets, fonts and pictures, which
        // its configuration names, as the engine takes a bitmap whose
        // texture the install reads from the texture cache.
        zu_bench_insertlevelbitmaps(base->getbaseclass(), scene.bitmaps);
        base->install();
        // The application reads the exercise catalogue after every install.
        zu_singleton<QVExerciseManager>::getinstance();
        if (seen) {
            got.models = zu_base_getnbmodel(base->getbaseclass());
            got.actors = zu_base_getnbactor(base->getbaseclass());
            got.lightCount = base->getnblight();
            got.bitmaps = zu_bench_levelbitmaps(base->getbaseclass());
            seen->push_back(got);
        }
        zu_singleton<QVExerciseManager>::deleteinstance();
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
    std::vector<std::string> levels;
    for (const QVBenchSwitchScene& scene : seen.scenes) levels.push_back(scene.level);
    if (seen.made != kQVBenchSwitchGames ||
        levels != std::vector<std::string>(std::begin(kQVBenchSwitchLevels), std::end(kQVBenchSwitchLevels))) {
        state.SkipWithError("the switch did not run the menu, the workout and the menu over their levels");
        return;
    }
    std::vector<QVBenchSwitchScene> core;
    QVBenchSwitchLevels(seen.scenes, &core);
    if (core != seen.scenes) {
        state.SkipWithError("the level core's levels, models, actors, lights or bitmaps differ from the scenes'");
        return;
    }
    const std::vector<QVBenchSwitchScene> scenes = seen.scenes;
    zu_bench_compare_prepared(
        state, "ratio_levels", [app] { QVBenchSwitchPrepare(app); }, [app] { QVBenchSwitchGame(app); },
        [&scenes] { QVBenchSwitchLevels(scenes, nullptr); });
    state.counters["target_ratio_levels_max"] = 1.3;
    state.counters["actors"] = double(seen.scenes[0].actors + seen.scenes[1].actors + seen.scenes[2].actors);
}
BENCHMARK(BM_QVSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
