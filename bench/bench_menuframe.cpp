// The menu scene beside the framework and the level core under it, in one
// run.
//
// BM_QVMenuFrame: 1,000 frames of the main menu's screen as the menu runs
// it (the state machine's update of the main menu state, the GUI input
// pass, the screen's update with its animators, its ten waves and its
// popup, the drawing) beside a bare framework screen holding the same
// widgets from the same files (the waves', the main menu's, the popup's, in
// that order) updated and drawn the same way. Both screens are in the menu
// scene over its loaded level; the main menu's entry animation has ended
// before timing. The widget counts are compared before timing. Target: at
// most 1.25x (ratio_frame).
//
// BM_QVMenuLoad: the menu scene's Load and Install (its level, the coach
// and the six trainees, their animations, the three lights, the actors, the
// bitmaps of its sprite sets, fonts and pictures) beside loading the same
// level, the same models from their files, inserting the same actors,
// lights and animations directly (an animation the model already holds
// under its name is not inserted again, as the entity's insertion does),
// the same bitmaps as the engine takes a bitmap whose texture the install
// reads from the texture cache (a packed 2 x 2 stand-in of its name, with
// the scene's compression) and installing the level; both sides then run
// the application's step after an install (its services and the exercise
// catalogue), which the scene's Install calls. Each side is taken down
// untimed before the next. The actor count, the characters' animation count
// and the level's bitmaps (names, in order) are compared before timing.
// Target: at most 1.2x (ratio_load).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVDiscNames.h"
#include "QVGame.h"
#include "QVMenu.h"
#include "QVMenuScreen.h"
#include "QVMenuStateWelcomeChoice.h"
#include "QVProfileManager.h"
#include "QVTrainee.h"
#include "WGApp.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidgetAnimator.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchlevelbitmaps.h"
#include "zu_benchwg.h"
#include "zu_filememory.h"
#include "zu_model_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"

namespace {

constexpr int32_t kQVBenchMenuFrames = 1000;

// The animations the scene inserts: file, name, and who takes it (0 the
// coach, 1 the women, 2 the men).
struct QVBenchMenuAnim {
    const char* file;
    const char* name;
    int32_t who;
};
constexpr QVBenchMenuAnim kQVBenchMenuAnims[] = {
    {"animations/FEMALE_ACTING_Welcome.anm", "FEMALE_ACTING_WELCOME", 0},
    {"animations/FEMALE_STAND_WELCOME1.anm", "FEMALE_STAND_WELCOME", 0},
    {"animations/FEMALE_STAND_WELCOME1.anm", "FEMALE_STAND_WAIT", 1},
    {"animations/MALE_STAND_WAIT.anm", "MALE_STAND_WAIT", 2},
};

// The main menu's screen while its own state is not yet a menu screen: the
// waves, the main menu's file, the popup.
class QVBenchMenuMain : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;
    void InitState() override
    {
        QVMenuScreenDesc desc("MainMenuWelcomeScreen", 1);
        Create(&desc);
    }
    int32_t CreateButtons() override { return AddWidgets(QVDisc::kScreenWelcomeChoice); }
};

QVState* QVBenchMenuMainState()
{
    if constexpr (std::is_base_of_v<QVMenuScreen, QVMenuStateWelcomeChoice>)
        return new QVMenuStateWelcomeChoice();
    else
        return new QVBenchMenuMain();
}

// The engine over the game's disc with a flash root of its own, the game's
// row, the application: once for the program.
QVApplication* QVBenchMenuStart()
{
    static QVApplication* app = nullptr;
    if (app) return app;
    zu_bench_wgstartengine();
    zu_bench_wgownflash("menuframe");
    QVGame_link();
    app = zu_singleton<QVApplication>::getinstance();
    app->m_iMode = QV_MODE_MENU;
    zu_singleton<QVProfileManager>::getinstance();
    return app;
}

QVMenu* QVBenchMenuLoad(QVApplication* app)
{
    auto* menu = new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT);
    menu->Load();
    app->AfterGameLoad();
    menu->Install();
    return menu;
}

void QVBenchMenuEnd(QVApplication* app, QVMenu*& menu)
{
    if (!menu) return;
    menu->Uninstall();
    delete menu;
    menu = nullptr;
    app->AfterGameUninstall();
}

int32_t QVBenchMenuWidgets(WGScreen* s) { return s && s->m_pWidgetList ? s->m_pWidgetList->getnbcell() : 0; }

// What the reference builds: the entities' models and actors, read once
// from a loaded scene.
struct QVBenchMenuEntity {
    std::string actor, model, file;
    bool fromFile;
};
struct QVBenchMenuShape {
    std::string level;
    std::vector<QVBenchMenuEntity> entities;  // the coach first, then the trainees by type
    int32_t actors = 0;
    int32_t anims = 0;  // of every character's model together
    // The level's bitmaps after the scene's load, with their compression:
    // the level file's own and those the scene's lists add (its sprite
    // sets', fonts' and pictures' bitmaps).
    ZuBenchLevelBitmaps bitmaps;
};

int32_t QVBenchMenuAnims(zu_model* model) { return model && model->getskin() ? model->getskin()->getnbanim() : 0; }

QVBenchMenuShape QVBenchMenuShapeOf(QVMenu* menu)
{
    QVBenchMenuShape s;
    s.level = menu->m_sLevelFile.getstrbuffer();
    std::vector<WGEntity*> characters = {menu->GetCoach()};
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t) characters.push_back(menu->GetTrainee(eTraineeType(t)));
    for (WGEntity* e : characters) {
        if (!e) continue;
        s.entities.push_back({e->m_sActorName.getstrbuffer(), e->m_sModelName.getstrbuffer(),
                              e->m_sModelFile.getstrbuffer(), e->m_bLoadModelFromFile != 0});
        s.anims += QVBenchMenuAnims(e->m_pModel);
    }
    s.actors = zu_base_getnbactor(menu->m_pBase->getbaseclass());
    s.bitmaps = zu_bench_levelbitmaps(menu->m_pBase->getbaseclass());
    return s;
}

// The reference: the same level, models, actors, lights and animations
// straight into the level core, then installed.
zu_base* QVBenchMenuDirect(const QVBenchMenuShape& s, QVBenchMenuShape* seen)
{
    const char* level = s.level.c_str();
    zu_filememory::install(level);
    zu_base* base = zu_base::load(level);
    zu_filememory::uninstall(level);
    if (!base) return nullptr;
    std::vector<zu_model*> models;
    for (const QVBenchMenuEntity& e : s.entities) {
        zu_model* model = base->getnamedmodel(e.model.c_str());
        if (!model && e.fromFile) model = zu_model::load(base, e.file.c_str());
        if (!model) model = base->getnamedmodel(e.model.c_str());
        models.push_back(model);
        if (!model) continue;
        base->insertactor(e.actor.c_str(), base->getmodelindex(model), 0.0f, 0.0f, 0.0f, 0, 0, 0);
    }
    for (const QVMenuLight& l : kQVMenuLights) base->insertlight(l.name);
    // The bitmaps the level file lacks, as the engine takes a bitmap whose
    // texture comes from the texture cache at the install.
    zu_tbase* core = base->getbaseclass();
    zu_bench_insertlevelbitmaps(core, s.bitmaps);
    for (size_t i = 0; i < models.size(); ++i) {
        if (!models[i]) continue;
        // The coach, then the men (types 0 to 2), then the women.
        const int32_t who = i == 0 ? 0 : (int32_t(i) - 1 < TRAINEE_EUROPEAN_WOMAN ? 2 : 1);
        for (const QVBenchMenuAnim& a : kQVBenchMenuAnims) {
            if (a.who != who) continue;
            // An animation the model already holds under that name is not
            // inserted again.
            zu_skin* skin = models[i]->getskin();
            if (skin && skin->getnamedanim(a.name) >= 0) continue;
            if (zu_scn3d* scene = zu_scn3d::load(a.file)) models[i]->insertanim(scene, a.name);
        }
    }
    base->install();
    // The application's step after every mini game's install (its services
    // and the exercise catalogue), which the scene's Install runs too.
    if (g_pApp) g_pApp->AfterGameInstall();
    if (seen) {
        seen->actors = zu_base_getnbactor(base->getbaseclass());
        seen->bitmaps = zu_bench_levelbitmaps(core);
        seen->anims = 0;
        for (zu_model* m : models) seen->anims += QVBenchMenuAnims(m);
    }
    return base;
}

void QVBenchMenuDirectEnd(zu_base*& base)
{
    if (!base) return;
    base->uninstall();
    base->free();
    base = nullptr;
    if (g_pApp) g_pApp->AfterGameUninstall();
}

void BM_QVMenuFrame(benchmark::State& state)
{
    QVApplication* app = QVBenchMenuStart();
    QVMenu* menu = QVBenchMenuLoad(app);
    menu->Start();
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();

    // The main menu, its entry animation run to its end.
    QVState* main = QVBenchMenuMainState();
    menu->ChangeState(main);
    auto* mainScreen = dynamic_cast<QVMenuScreen*>(main);
    for (int32_t f = 0; f < 600 && !(f > 0 && screens->GetIsGUIInputEnabled()); ++f) zu_bench_wgframe(app, menu);

    // The bare screen of the same widgets.
    auto* bare = new WGScreen();
    WGScreenDesc desc{};
    desc.m_sName = "BareMainMenu";
    bare->Create(&desc);
    bare->AddWidgets(QVDisc::kScreenCommon);
    bare->AddWidgets(QVDisc::kScreenWelcomeChoice);
    bare->AddWidgets(QVDisc::kScreenPopup);
    if (!mainScreen || menu->GetCurrentState() != main || QVBenchMenuWidgets(bare) != QVBenchMenuWidgets(mainScreen)) {
        state.SkipWithError("the main menu's screen and the bare screen do not hold the same widgets");
        delete bare;
        QVBenchMenuEnd(app, menu);
        return;
    }

    auto frames = [&] {
        screens->m_pCurrentScreen = mainScreen;
        for (int32_t f = 0; f < kQVBenchMenuFrames; ++f) {
            menu->QVStateMachine::Update();
            screens->UpdateGUIInput();
            screens->Update();
            benchmark::DoNotOptimize(screens->Render());
        }
    };
    auto reference = [&] {
        screens->m_pCurrentScreen = bare;
        bare->m_bDisplayed = 1;
        for (int32_t f = 0; f < kQVBenchMenuFrames; ++f) {
            screens->UpdateGUIInput();
            screens->Update();
            benchmark::DoNotOptimize(screens->Render());
        }
    };
    zu_bench_compare(state, "ratio_frame", frames, reference);
    state.counters["target_ratio_frame_max"] = 1.25;
    state.counters["widgets"] = double(QVBenchMenuWidgets(bare));
    screens->m_pCurrentScreen = mainScreen;
    delete bare;
    QVBenchMenuEnd(app, menu);
}
BENCHMARK(BM_QVMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QVMenuLoad(benchmark::State& state)
{
    QVApplication* app = QVBenchMenuStart();
    QVMenu* menu = QVBenchMenuLoad(app);
    const QVBenchMenuShape shape = QVBenchMenuShapeOf(menu);
    QVBenchMenuEnd(app, menu);
    QVBenchMenuShape seen;
    zu_base* base = QVBenchMenuDirect(shape, &seen);
    QVBenchMenuDirectEnd(base);
    const bool sameBitmaps = zu_bench_samebitmapnames(seen.bitmaps, shape.bitmaps);
    if (seen.actors != shape.actors || seen.anims != shape.anims || !sameBitmaps) {
        state.SkipWithError("the direct load's actors, animations or bitmaps differ from the menu scene's");
        return;
    }
    zu_bench_compare_eachprepared(
        state, "ratio_load",
        [&] {
            QVBenchMenuEnd(app, menu);
            QVBenchMenuDirectEnd(base);
        },
        [&] { menu = QVBenchMenuLoad(app); }, [&] { base = QVBenchMenuDirect(shape, nullptr); });
    QVBenchMenuEnd(app, menu);
    QVBenchMenuDirectEnd(base);
    state.counters["target_ratio_load_max"] = 1.2;
    state.counters["actors"] = double(shape.actors);
}
BENCHMARK(BM_QVMenuLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
