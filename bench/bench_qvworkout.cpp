// The workout scene beside the level core under it, in one run.
//
// BM_QVWorkoutFrame: 300 frames of a fitness workout in room 0 (the Beach)
// as the application runs them (the workout's update: its entities, its
// camera moving to preset 4; the framework's update; the level's management
// around the render; the flush), no workout state queued, beside the same
// installed level with the same actors animated by the level alone (start
// of management, end of management, flush). The coach's actor and the actor
// count are compared before timing: both sides animate the same actors.
// Target: at most 1.3x (ratio_frame).
//
// BM_QVWorkoutLoad: the workout's Load and Install (the room's level, the
// coach, the trainee, their reflections and dumbbells, the lights, kits,
// mirror matrices, hand links, shadows and standing animations) beside
// loading the same level, the same models from their files, inserting the
// same actors, lights and animations directly and installing the level; both
// sides read the exercise catalogue after the install, as the application
// does after every install (QVApplication::AfterGameInstall).
// Each side is taken down untimed before the next. The actor count and the
// coach's and the trainee's animation counts are compared before timing.
// Target: at most 1.2x (ratio_load).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVProfileManager.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_filememory.h"
#include "zu_model_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"

namespace {

constexpr int32_t kQVBenchWorkoutFrames = 300;
constexpr const char* kQVBenchWorkoutLights[] = {"ShadowLight", "SunLight", "SunLightMirror"};

// The standing animations the workout inserts: the coach's, a man's (the
// bench's profile is slot 0 as made: a man of avatar 0).
struct QVBenchWorkoutAnim {
    const char* file;
    const char* name;
    bool coach;
};
constexpr QVBenchWorkoutAnim kQVBenchWorkoutAnims[] = {
    {"animations/FEMALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT", true},
    {"animations/FEMALE_STAND_WELCOME1.anm", "STAND_WELCOME", true},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_WAIT_ANIM_03.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM", true},
    {"animations/MALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT", false},
    {"animations/MALE_STAND_RENFO_DEBOUT_WAIT_ANIM_01.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM", false},
};

// The engine over the game's disc, the game's row, the application with
// the fitness mode word and room 0: once for the program.
QVApplication* QVBenchWorkoutStart()
{
    static QVApplication* app = nullptr;
    if (app) return app;
    zu_bench_wgstartengine();
    QVGame_link();
    app = zu_singleton<QVApplication>::getinstance();
    app->m_iMode = QV_MODE_FITNESS;
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_BEACH);
    zu_singleton<QVProfileManager>::getinstance();
    return app;
}

// The workout loaded and installed (the application's steps between).
QVWorkout* QVBenchWorkoutLoad(QVApplication* app)
{
    auto* w = new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT);
    w->Load();
    app->AfterGameLoad();
    w->Install();
    return w;
}

void QVBenchWorkoutEnd(QVApplication* app, QVWorkout*& w)
{
    if (!w) return;
    w->Uninstall();
    delete w;
    w = nullptr;
    app->AfterGameUninstall();
}

// What the reference builds: the entities' models (file or none), actor
// names and model names, read once from a workout.
struct QVBenchWorkoutEntity {
    std::string actor, model, file;
    bool fromFile;
};
struct QVBenchWorkoutShape {
    std::string level;
    std::vector<QVBenchWorkoutEntity> entities;
    int32_t actors = 0;
    int32_t coachAnims = 0;
    int32_t traineeAnims = 0;
};

QVBenchWorkoutShape QVBenchWorkoutShapeOf(QVWorkout* w)
{
    QVBenchWorkoutShape s;
    s.level = w->m_sLevelFile.getstrbuffer();
    for (int32_t i = 0; w->m_pEntityList && i < w->m_pEntityList->getnbcell(); ++i) {
        WGEntity* e = *(*w->m_pEntityList)[i];
        s.entities.push_back({e->m_sActorName.getstrbuffer(), e->m_sModelName.getstrbuffer(),
                              e->m_sModelFile.getstrbuffer(), e->m_bLoadModelFromFile != 0});
    }
    s.actors = zu_base_getnbactor(w->m_pBase->getbaseclass());
    s.coachAnims = w->GetCoach()->m_pModel->getskin()->getnbanim();
    s.traineeAnims = w->GetTrainee()->m_pModel->getskin()->getnbanim();
    return s;
}

// The reference: the same level, models, actors, lights and animations
// straight into the level core, then installed.
zu_base* QVBenchWorkoutDirect(const QVBenchWorkoutShape& s, QVBenchWorkoutShape* seen)
{
    const char* level = s.level.c_str();
    zu_filememory::install(level);
    zu_base* base = zu_base::load(level);
    zu_filememory::uninstall(level);
    if (!base) return nullptr;
    zu_model* coach = nullptr;
    zu_model* trainee = nullptr;
    for (size_t i = 0; i < s.entities.size(); ++i) {
        const QVBenchWorkoutEntity& e = s.entities[i];
        zu_model* model = base->getnamedmodel(e.model.c_str());
        if (!model && e.fromFile) model = zu_model::load(base, e.file.c_str());
        if (!model) model = base->getnamedmodel(e.model.c_str());
        if (!model) continue;
        base->insertactor(e.actor.c_str(), base->getmodelindex(model), 0.0f, 0.0f, 0.0f, 0, 0, 0);
        if (i == 0) coach = model;
        if (e.actor.find("QVTrainee") != std::string::npos && !trainee) trainee = model;
    }
    for (const char* light : kQVBenchWorkoutLights) base->insertlight(light);
    for (const QVBenchWorkoutAnim& a : kQVBenchWorkoutAnims) {
        zu_model* model = a.coach ? coach : trainee;
        zu_scn3d* scene = model ? zu_scn3d::load(a.file) : nullptr;
        if (scene) model->insertanim(scene, a.name);
    }
    base->install();
    // The application reads the exercise catalogue after every install, the
    // workout's as any: the reference reads it too.
    zu_singleton<QVExerciseManager>::getinstance();
    if (seen) {
        seen->actors = zu_base_getnbactor(base->getbaseclass());
        seen->coachAnims = coach && coach->getskin() ? coach->getskin()->getnbanim() : -1;
        seen->traineeAnims = trainee && trainee->getskin() ? trainee->getskin()->getnbanim() : -1;
    }
    return base;
}

void QVBenchWorkoutDirectEnd(zu_base*& base)
{
    zu_singleton<QVExerciseManager>::deleteinstance();
    if (!base) return;
    base->uninstall();
    base->free();
    base = nullptr;
}

void BM_QVWorkoutFrame(benchmark::State& state)
{
    QVApplication* app = QVBenchWorkoutStart();
    QVWorkout* w = QVBenchWorkoutLoad(app);
    w->WGMiniGame::Start();
    zu_base* level = w->m_pBase;
    zu_actor* coach = w->GetCoach()->m_pActor;
    // Both sides animate the coach's actor by the frame.
    const int32_t c0 = coach->getanimcount();
    zu_bench_wgframe(app, w);
    const int32_t c1 = coach->getanimcount();
    level->startmanage();
    level->endmanage();
    level->flush();
    const int32_t c2 = coach->getanimcount();
    if (c1 == c0 || c2 == c1) {
        state.SkipWithError("the workout's frame and the level's do not both animate the coach");
        QVBenchWorkoutEnd(app, w);
        return;
    }
    auto frames = [&] {
        w->SetCurrentCam(4);
        for (int32_t f = 0; f < kQVBenchWorkoutFrames; ++f) benchmark::DoNotOptimize(zu_bench_wgframe(app, w));
    };
    auto bare = [&] {
        for (int32_t f = 0; f < kQVBenchWorkoutFrames; ++f) {
            level->startmanage();
            level->endmanage();
            benchmark::DoNotOptimize(level->flush());
        }
    };
    zu_bench_compare(state, "ratio_frame", frames, bare);
    state.counters["target_ratio_frame_max"] = 1.3;
    state.counters["actors"] = double(zu_base_getnbactor(level->getbaseclass()));
    QVBenchWorkoutEnd(app, w);
}
BENCHMARK(BM_QVWorkoutFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QVWorkoutLoad(benchmark::State& state)
{
    QVApplication* app = QVBenchWorkoutStart();
    QVWorkout* w = QVBenchWorkoutLoad(app);
    const QVBenchWorkoutShape shape = QVBenchWorkoutShapeOf(w);
    QVBenchWorkoutEnd(app, w);
    QVBenchWorkoutShape seen;
    zu_base* base = QVBenchWorkoutDirect(shape, &seen);
    QVBenchWorkoutDirectEnd(base);
    if (seen.actors != shape.actors || seen.coachAnims != shape.coachAnims ||
        seen.traineeAnims != shape.traineeAnims) {
        state.SkipWithError("the direct load's actors or animations differ from the workout's");
        return;
    }
    zu_bench_compare_eachprepared(
        state, "ratio_load",
        [&] {
            QVBenchWorkoutEnd(app, w);
            QVBenchWorkoutDirectEnd(base);
        },
        [&] { w = QVBenchWorkoutLoad(app); }, [&] { base = QVBenchWorkoutDirect(shape, nullptr); });
    QVBenchWorkoutEnd(app, w);
    QVBenchWorkoutDirectEnd(base);
    state.counters["target_ratio_load_max"] = 1.2;
    state.counters["actors"] = double(shape.actors);
}
BENCHMARK(BM_QVWorkoutLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
