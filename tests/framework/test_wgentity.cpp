// Entities and their background animation loads, on the game's disc: the
// menu level with the coach, trainees and dumbbells read from their own
// model files and the animation files the forge authors.
#include <cstring>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGDynamicAnimationLoader.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "wgtestapp.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_model_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_facade.h"
#include "zu_skin_facade.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"

namespace {

char* C(const char* s) { return const_cast<char*>(s); }

constexpr const char* kCoach = "config/Menu/Coach.cfg";
constexpr const char* kTrainee = "config/Menu/TraineeEuropeanMan.cfg";
constexpr const char* kDumbbell = "config/Workout/HaltereLeft.cfg";

class WGEntityTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        app = new WGTestApp();
        game = new WGTestMiniGame(&record);
        game->Load();
    }
    void TearDown() override
    {
        for (WGEntity* e : entities) delete e;
        entities.clear();
        if (game) delete game;
        app->AfterGameUninstall();
        delete app;
        WGTest::TearDown();
    }
    WGEntity* make(const char* config, const char* className = "QVTest", int32_t index = -1)
    {
        WGEntity::m_pClassName = C(className);
        auto* e = new WGEntity(C(config), nullptr, index);
        WGEntity::m_pClassName = nullptr;
        entities.push_back(e);
        return e;
    }
    void destroy(WGEntity* e)
    {
        for (size_t i = 0; i < entities.size(); ++i)
            if (entities[i] == e) entities.erase(entities.begin() + long(i));
        delete e;
    }
    // Installs the level and starts the mini game (InitActor on each entity).
    void start()
    {
        game->Install();
        game->Start();
        installed = true;
    }
    // One frame of the application's loop.
    void frame()
    {
        game->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
    }

    WGTestApp* app = nullptr;
    WGTestRecord record;
    WGTestMiniGame* game = nullptr;
    std::vector<WGEntity*> entities;
    bool installed = false;
};

// What the callbacks saw, as "kind:name" in call order.
struct CallLog {
    std::vector<std::string> calls;
    static void end(WGEntity*, char* name, void* user)
    {
        static_cast<CallLog*>(user)->calls.push_back(std::string("end:") + name);
    }
    static void during(WGEntity*, char* name, void* user)
    {
        static_cast<CallLog*>(user)->calls.push_back(std::string("during:") + name);
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

class WGEntityChainTest : public WGEntityTest {
protected:
    void SetUp() override
    {
        WGEntityTest::SetUp();
        coach = make(kCoach, "QVCoach");
        ASSERT_NE(coach->m_pModel, nullptr);
        ASSERT_EQ(coach->InsertAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("first")), 1);
        ASSERT_EQ(coach->InsertAnimation(C("animations/FEMALE_ABS_CRUNCH_CYCLE.anm"), C("second")), 1);
        ASSERT_EQ(coach->InsertAnimation(C("animations/FEMALE_ABS_SITUP_CYCLE.anm"), C("third")), 1);
        start();
        ASSERT_NE(coach->m_pActor, nullptr);
    }
    // The index of the named animation in the coach's skin.
    int32_t index(const char* name) { return coach->m_pActor->getskin()->getnamedanim(name); }
    // Frames until the coach's current animation is the named one (at most
    // limit); the number of frames run.
    int framesUntil(const char* name, int limit = 200)
    {
        for (int f = 1; f <= limit; ++f) {
            frame();
            if (coach->m_pActor->getcurrentanim() == index(name)) return f;
        }
        return -1;
    }
    WGEntity* coach = nullptr;
};

// Two entities built from one configuration (same Name, no index) share the
// model; their actors end in _0 and _1. Destroying the first keeps the model
// and its animations for the second; destroying the second frees the
// animation groups, and the last record gone frees the shared array.
TEST_F(WGEntityTest, EntitiesOfOneNameShareTheModel)
{
    WGEntity* coach = make(kCoach, "QVCoach");
    WGEntity* first = make(kTrainee, "QVTraineeMan");
    WGEntity* second = make(kTrainee, "QVTraineeMan");
    WGEntity* dumbbell = make(kDumbbell, "QVWeight");
    EXPECT_STREQ(coach->m_sActorName.getstrbuffer(), "Coach_QVCoach_0");
    EXPECT_STREQ(first->m_sActorName.getstrbuffer(), "TraineeEuropeanMan_QVTraineeMan_0");
    EXPECT_STREQ(second->m_sActorName.getstrbuffer(), "TraineeEuropeanMan_QVTraineeMan_1");
    EXPECT_EQ(first->m_bLoadModelFromFile, 1);
    ASSERT_NE(first->m_pModel, nullptr);
    EXPECT_EQ(second->m_pModel, first->m_pModel);
    EXPECT_NE(dumbbell->m_pModel, nullptr);
    EXPECT_NE(dumbbell->m_pModel, first->m_pModel);
    ASSERT_NE(WGEntity::m_pModelArray, nullptr);
    EXPECT_EQ(WGEntity::m_pModelArray->getnbcell(), 3);
    EXPECT_EQ(game->m_pEntityList->getnbcell(), 4);

    ASSERT_EQ(first->InsertAnimation(C("animations/MALE_ABS_CRUNCH_CYCLE.anm"), C("crunch")), 1);
    // The second entity's count is its own: it learns of the insert when it
    // asks again.
    EXPECT_EQ(second->InsertAnimation(C("animations/MALE_ABS_CRUNCH_CYCLE.anm"), C("crunch")), 1);
    zu_skin* skin = first->m_pModel->getskin();
    ASSERT_NE(skin, nullptr);
    const int32_t anims = skin->getnbanim();
    EXPECT_EQ(second->m_iAnimCount, anims);

    start();
    ASSERT_NE(first->m_pActor, nullptr);
    ASSERT_NE(second->m_pActor, nullptr);
    EXPECT_NE(first->m_pActor, second->m_pActor);

    // Actors are deleted from a level that is not installed.
    game->m_pBase->uninstall();
    zu_model* shared = second->m_pModel;
    // A group on the shared model (the sample trainee has none of its own).
    zu_model_insertgroupanim(shared->getbaseclass(), "idle", 0);
    const int32_t groups = zu_model_getnbgroupanim(shared->getbaseclass());
    EXPECT_EQ(groups, 1);
    destroy(first);
    EXPECT_EQ(game->m_pBase->getnamedactor("TraineeEuropeanMan_QVTraineeMan_0"), nullptr);
    EXPECT_NE(game->m_pBase->getnamedactor("TraineeEuropeanMan_QVTraineeMan_1"), nullptr);
    EXPECT_EQ(shared->getskin()->getnbanim(), anims);
    EXPECT_EQ(zu_model_getnbgroupanim(shared->getbaseclass()), groups);
    EXPECT_EQ(game->m_pEntityList->getnbcell(), 3);
    destroy(second);
    EXPECT_EQ(zu_model_getnbgroupanim(shared->getbaseclass()), 0);  // the groups went with the last user
    EXPECT_EQ(WGEntity::m_pModelArray->getnbcell(), 2);
    destroy(coach);
    destroy(dumbbell);
    EXPECT_EQ(WGEntity::m_pModelArray, nullptr);
    EXPECT_EQ(game->m_pEntityList->getnbcell(), 0);

    // A later entity on the name starts its counts afresh.
    WGEntity* again = make(kTrainee, "QVTraineeMan");
    EXPECT_STREQ(again->m_sActorName.getstrbuffer(), "TraineeEuropeanMan_QVTraineeMan_0");
}

// (first, second): the end callback of first runs, then second starts and
// the request is cleared. (third, null) made while first plays starts third
// at once, and second still follows when third ends. During callbacks run
// once a frame while the animation plays.
TEST_F(WGEntityChainTest, ChainsAndCallbacks)
{
    CallLog log;
    for (const char* name : {"first", "second", "third"}) {
        coach->SetEndAnimCallback(C(name), CallLog::end, &log);
        coach->SetDuringAnimCallback(C(name), CallLog::during, &log);
    }
    ASSERT_EQ(coach->PlayAnim(C("first"), C("second")), 1);
    EXPECT_STREQ(coach->m_pNextAnimName, "second");
    const int f = framesUntil("second");
    ASSERT_GT(f, 0);
    EXPECT_EQ(log.count("end:first"), 1);
    EXPECT_EQ(log.count("during:first"), f - 1);  // every frame but the one it ended
    EXPECT_EQ(log.calls.back(), "end:first");
    EXPECT_EQ(coach->m_pNextAnimName, nullptr);
    EXPECT_STREQ(coach->m_pCurrentAnimName, "second");
    EXPECT_EQ(coach->IsPlayingAnim(C("second")), 1);
    EXPECT_EQ(coach->IsPlayingAnim(C("first")), 0);

    log.calls.clear();
    ASSERT_EQ(coach->PlayAnim(C("first"), C("second")), 1);
    frame();
    frame();
    ASSERT_EQ(coach->PlayAnim(C("third"), nullptr), 1);
    frame();
    EXPECT_EQ(coach->m_pActor->getcurrentanim(), index("third"));
    EXPECT_STREQ(coach->m_pNextAnimName, "second");
    ASSERT_GT(framesUntil("second"), 0);
    EXPECT_EQ(log.count("end:first"), 0);
    EXPECT_EQ(log.count("end:third"), 1);
}

// A callback bound while its animation plays does not fire in that run; it
// does after the next PlayAnim of the name.
TEST_F(WGEntityChainTest, CallbackBoundAfterPlayAnimWaitsForTheNextRun)
{
    CallLog log;
    ASSERT_EQ(coach->PlayAnim(C("first"), C("second")), 1);
    coach->SetEndAnimCallback(C("first"), CallLog::end, &log);
    coach->SetDuringAnimCallback(C("first"), CallLog::during, &log);
    ASSERT_GT(framesUntil("second"), 0);
    EXPECT_TRUE(log.calls.empty());
    ASSERT_EQ(coach->PlayAnim(C("first"), C("second")), 1);
    ASSERT_GT(framesUntil("second"), 0);
    EXPECT_EQ(log.count("end:first"), 1);
    EXPECT_GT(log.count("during:first"), 0);
}

// StopAnim holds the frame and stops the during callbacks; PlayAnim resumes.
TEST_F(WGEntityChainTest, StopAnimFreezes)
{
    CallLog log;
    coach->SetDuringAnimCallback(C("second"), CallLog::during, &log);
    ASSERT_EQ(coach->PlayAnim(C("second"), nullptr), 1);
    for (int i = 0; i < 10; ++i) frame();
    const int32_t frozen = coach->GetCurrentFrame();
    EXPECT_GT(frozen, 0);
    coach->StopAnim();
    EXPECT_EQ(coach->m_bAnimStopped, 1);
    log.calls.clear();
    for (int i = 0; i < 20; ++i) {
        frame();
        EXPECT_EQ(coach->GetCurrentFrame(), frozen);
    }
    EXPECT_TRUE(log.calls.empty());
    ASSERT_EQ(coach->PlayAnim(C("second"), nullptr), 1);
    EXPECT_EQ(coach->m_bAnimStopped, 0);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(log.count("during:second"), 10);
}

// Frames, the speed and the time factor: 1638 x factor / optimise, on every
// level of detail; SetTimeFactor keeps the current frame; SetAnimFrame moves
// to a frame of the named animation; GetCurrentFrame never goes negative.
TEST_F(WGEntityChainTest, SpeedAndFrames)
{
    zu_skin* skin = coach->m_pActor->getskin();
    ASSERT_EQ(coach->PlayAnim(C("second"), nullptr), 1);
    EXPECT_EQ(skin->getscn3d(0)->getquaternspeed(), 1638);
    struct Case {
        float factor, optimise;
        int32_t speed;
    } const cases[] = {{1.0f, 1.0f, 1638}, {0.25f, 1.0f, 409}, {1.0f, 4.0f, 409}, {2.0f, 3.0f, 1092},
                       {-1.0f, 1.0f, -1638}, {1.0f, 0.0f, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        coach->SetOptimizeAnimFactor(c.optimise);
        coach->SetTimeFactor(c.factor);
        for (int32_t lod = 0; lod < 3; ++lod)
            if (zu_scn3d* scene = skin->getscn3d(lod)) {
                EXPECT_EQ(scene->getquaternspeed(), c.speed);
            }
        EXPECT_GE(coach->GetCurrentFrame(), 0);
    }
    coach->SetOptimizeAnimFactor(1.0f);
    coach->SetTimeFactor(1.0f);
    // SetAnimFrame: the counter of the frame counted from the animation's
    // start, truncated (so the frame read back may be one less).
    const int32_t start = skin->getanimstart(index("second"));
    coach->SetAnimFrame(C("second"), 10.0f);
    EXPECT_EQ(coach->m_pActor->getanimcount(), int32_t(65536.0 * (10 + start) / 1638.0));
    EXPECT_GE(coach->GetCurrentFrame(), 9);
    EXPECT_LE(coach->GetCurrentFrame(), 10);
    // SetTimeFactor reads the frame at the new speed and puts the counter
    // back on it: the counter stays (within the truncation).
    const int32_t counter = coach->m_pActor->getanimcount();
    coach->SetTimeFactor(2.0f);
    EXPECT_EQ(skin->getscn3d(0)->getquaternspeed(), 3276);
    EXPECT_NEAR(coach->m_pActor->getanimcount(), counter, 21);
    // A counter before the current animation's start reads as frame 0.
    coach->m_pActor->setanimcount(0);
    EXPECT_EQ(coach->GetCurrentFrame(), 0);
}

// Up to 10 names in the callback table; an eleventh is ignored until the
// table is cleared. Binding again the same name changes only its pair.
TEST_F(WGEntityTest, CallbackTableHoldsTenNames)
{
    WGEntity* coach = make(kCoach);
    CallLog log;
    for (int i = 0; i < 10; ++i) coach->SetEndAnimCallback(C(("anim" + std::to_string(i)).c_str()), CallLog::end, &log);
    // New records fill the table from the tenth downward.
    EXPECT_STREQ(coach->m_aAnimCallbacks[9].m_sAnimName.getstrbuffer(), "anim0");
    EXPECT_STREQ(coach->m_aAnimCallbacks[0].m_sAnimName.getstrbuffer(), "anim9");
    coach->SetEndAnimCallback(C("eleventh"), CallLog::end, &log);
    for (const AnimCallback& r : coach->m_aAnimCallbacks) EXPECT_STRNE(r.m_sAnimName.getstrbuffer(), "eleventh");
    coach->SetDuringAnimCallback(C("anim3"), CallLog::during, &log);
    EXPECT_EQ(coach->m_aAnimCallbacks[6].m_pEndCallback, &CallLog::end);
    EXPECT_EQ(coach->m_aAnimCallbacks[6].m_pDuringCallback, &CallLog::during);
    coach->ClearAllAnimCallbacks();
    coach->SetEndAnimCallback(C("eleventh"), CallLog::end, &log);
    EXPECT_STREQ(coach->m_aAnimCallbacks[9].m_sAnimName.getstrbuffer(), "eleventh");
    EXPECT_EQ(coach->m_aAnimCallbacks[9].m_bUsed, 1);
}

// The entity keeps copies of the names PlayAnim is given: the caller's
// buffers may change or go at once.
TEST_F(WGEntityChainTest, PlayAnimKeepsCopiesOfTheNames)
{
    CallLog log;
    coach->SetEndAnimCallback(C("first"), CallLog::end, &log);
    {
        std::string name = "first", next = "third";
        ASSERT_EQ(coach->PlayAnim(name.data(), next.data()), 1);
        name.assign("xxxxx");
        next.assign("xxxxx");
    }
    EXPECT_STREQ(coach->m_pCurrentAnimName, "first");
    EXPECT_STREQ(coach->m_pNextAnimName, "third");
    {
        std::string later = "second";
        coach->PlayAnimAfterCurrentEnds(later.data());
        later.assign("zzzzzz");
    }
    ASSERT_GT(framesUntil("second"), 0);
    EXPECT_EQ(log.count("end:first"), 1);
    // The entity's own names may be given back to it.
    ASSERT_EQ(coach->PlayAnim(coach->m_pCurrentAnimName, coach->m_pCurrentAnimName), 1);
    EXPECT_STREQ(coach->m_pCurrentAnimName, "second");
    EXPECT_STREQ(coach->m_pNextAnimName, "second");
}

// A name of 512 characters or more does not fit the entity's 512-byte
// records: the request is refused with a console line.
TEST_F(WGEntityChainTest, LongNamesAreRefusedWithALine)
{
    std::string longName(512, 'a');
    const std::string fits(511, 'b');
    auto lines = [] {
        int n = 0;
        for (const std::string& l : host::debugLines()) n += l.find("longer than 511 characters refused") != std::string::npos;
        return n;
    };
    const int before = lines();
    EXPECT_EQ(coach->PlayAnim(longName.data(), nullptr), 0);
    EXPECT_EQ(coach->PlayAnim(C("second"), longName.data()), 0);
    EXPECT_EQ(coach->IsPlayingAnim(C("second")), 0);  // the whole request was refused
    coach->PlayAnimAfterCurrentEnds(longName.data());
    EXPECT_EQ(coach->m_pNextAnimName, nullptr);
    coach->SetEndAnimCallback(longName.data(), CallLog::end, nullptr);
    for (const AnimCallback& r : coach->m_aAnimCallbacks) EXPECT_EQ(r.m_bUsed, 0);
    EXPECT_EQ(coach->m_oAnimLoader.LoadAnim(C("animations/x.anm"), longName.data()), 0);
    EXPECT_EQ(coach->m_oAnimLoader.LoadAnim(longName.data(), C("x")), 0);
    EXPECT_EQ(coach->m_oAnimLoader.UnloadAnim(longName.data()), 0);
    EXPECT_EQ(coach->HasAsyncLoads(), 0);
    EXPECT_EQ(lines() - before, 7);
    // 511 characters fit.
    EXPECT_EQ(coach->m_oAnimLoader.LoadAnim(C("animations/x.anm"), const_cast<char*>(fits.c_str())), 1);
    EXPECT_EQ(std::string(coach->m_oAnimLoader.m_aLoads[0].m_szAnimName), fits);
    EXPECT_EQ(lines() - before, 7);
}

// An entity without a model or an actor: the animation calls do nothing and
// answer failure, Update answers 1.
TEST_F(WGEntityTest, EntityWithoutModelOrActorAnswersFailure)
{
    WGEntity* none = make("config/Menu/NoSuchEntity.cfg");
    WGEntity* coach = make(kCoach);  // a model, but no actor before InitActor
    EXPECT_EQ(none->m_pModel, nullptr);
    EXPECT_EQ(coach->m_pActor, nullptr);
    for (WGEntity* e : {none, coach}) {
        EXPECT_EQ(e->PlayAnim(C("FEMALE_STAND_WAIT"), nullptr), 0);
        EXPECT_EQ(e->IsPlayingAnim(C("FEMALE_STAND_WAIT")), 0);
        EXPECT_EQ(e->GetCurrentFrame(), 0);
        e->StopAnim();
        EXPECT_EQ(e->m_bAnimStopped, 0);
        e->SetAnimFrame(C("FEMALE_STAND_WAIT"), 3.0f);
        e->SetTimeFactor(2.0f);
        e->InvertNormals();
        e->UpdateAnim();
        EXPECT_EQ(e->Update(), 1);
        e->Render();
    }
    EXPECT_EQ(none->AnimExists(C("FEMALE_STAND_WAIT")), 0);
    EXPECT_EQ(none->InsertAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("in")), 0);
    EXPECT_EQ(none->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("in")), 0);
    EXPECT_EQ(none->HasAsyncLoads(), 0);
    none->DeleteAnimation(C("FEMALE_STAND_WAIT"));
    EXPECT_EQ(none->m_iAnimCount, 0);
    EXPECT_EQ(game->m_pEntityList->getnbcell(), 1);  // only the coach joined
    // The coach's model answers for itself.
    EXPECT_EQ(coach->AnimExists(C("female_stand_wait")), 1);
}

// An entity file whose Name cannot find its model again (no Name, an empty
// one, or a model file that stores its model under another name) gives an
// entity without a model: no shared record, no actor, not in the mini
// game's list, a console line. The model read from its file stays in the
// level, where the entity of the right Name finds it. (Such a record and
// actor used to outlive the entity, the shared array with them.)
TEST_F(WGEntityTest, NameThatCannotFindItsModelGivesNoModel)
{
    const struct {
        const char* file;
        zu_test_keys keys;
        const char* line;
    } cases[] = {
        {"config/Test/NoName.cfgb", {{"Model", "models/Coach.mdl"}, {"Collisions", "0"}}, ": no Name, no model"},
        {"config/Test/EmptyName.cfgb", {{"Name", ""}, {"Model", "models/Coach.mdl"}}, ": no Name, no model"},
        {"config/Test/Other.cfgb", {{"Name", "Other"}, {"Model", "models/Coach.mdl"}},
         ": the model's stored name is not the Name, no model"},
    };
    zu_tbase* level = game->m_pBase->getbaseclass();
    const int32_t actors = zu_base_getnbactor(level);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        zu_test_writekeyfile(c.file, c.keys);
        host::debugClear();
        std::string config = c.file;
        config.pop_back();  // the configuration's name, without the compiled file's "b"
        WGEntity* e = make(config.c_str());
        EXPECT_EQ(e->m_pModel, nullptr);
        EXPECT_EQ(WGEntity::m_pModelArray, nullptr);
        EXPECT_EQ(zu_base_getnbactor(level), actors);
        EXPECT_EQ(game->m_pEntityList->getnbcell(), 0);
        EXPECT_TRUE(zu_test_logged(config + c.line));
        destroy(e);
    }
    EXPECT_NE(zu_base_getnamedmodel(level, "Coach"), nullptr);
    WGEntity* coach = make(kCoach, "QVCoach");
    EXPECT_NE(coach->m_pModel, nullptr);
    EXPECT_EQ(zu_base_getnbactor(level), actors + 1);
    destroy(coach);
    EXPECT_EQ(WGEntity::m_pModelArray, nullptr);
    EXPECT_EQ(zu_base_getnbactor(level), actors);
}

// The loader's queue: LoadAnimation of an existing animation queues
// nothing; a pending name is not queued twice, even with another file; 40
// loads and 40 unloads, no more; a full load queue still answers 1 from
// LoadAnimation.
TEST_F(WGEntityTest, LoaderQueue)
{
    WGEntity* coach = make(kCoach);
    WGDynamicAnimationLoader& loader = coach->m_oAnimLoader;
    EXPECT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("FEMALE_STAND_WAIT")), 1);
    EXPECT_EQ(loader.GetAnimLoaderCnt(), 0);
    EXPECT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("in")), 1);
    EXPECT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_OUT.anm"), C("in")), 1);
    EXPECT_EQ(loader.GetAnimLoaderCnt(), 1);
    EXPECT_STREQ(loader.m_aLoads[0].m_szFileName, "animations/FEMALE_ABS_CRUNCH_IN.anm");
    for (int i = 1; i < WGDynamicAnimationLoader::kMaxLoads; ++i)
        EXPECT_EQ(loader.LoadAnim(C("animations/x.anm"), C(("a" + std::to_string(i)).c_str())), 1);
    EXPECT_EQ(loader.GetAnimLoaderCnt(), 40);
    EXPECT_EQ(loader.LoadAnim(C("animations/x.anm"), C("a40")), 0);
    EXPECT_EQ(coach->LoadAnimation(C("animations/x.anm"), C("a40")), 1);
    EXPECT_EQ(loader.GetAnimLoaderCnt(), 40);
    EXPECT_EQ(coach->HasAsyncLoads(), 1);
    for (int i = 0; i < WGDynamicAnimationLoader::kMaxLoads; ++i) EXPECT_EQ(loader.UnloadAnim(C("same")), 1);
    EXPECT_EQ(loader.UnloadAnim(C("same")), 0);
    EXPECT_EQ(loader.GetAnimLoaderCnt(), 40);  // unloads are not counted
}

// With an unload and a load pending, the unload is done first and the load
// starts on the next Update; a file that cannot be read adds nothing and
// releases its record.
TEST_F(WGEntityTest, UnloadBeforeLoad)
{
    WGEntity* coach = make(kCoach);
    ASSERT_EQ(coach->InsertAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("old")), 1);
    start();
    WGDynamicAnimationLoader& loader = coach->m_oAnimLoader;
    ASSERT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_CYCLE.anm"), C("new")), 1);
    ASSERT_EQ(loader.UnloadAnim(C("old")), 1);
    const int32_t anims = coach->m_iAnimCount;
    loader.Update();
    EXPECT_EQ(coach->AnimExists(C("old")), 0);
    EXPECT_EQ(coach->m_iAnimCount, anims - 1);
    EXPECT_EQ(loader.m_bReading, 0);
    loader.Update();
    EXPECT_EQ(loader.m_bReading, 1);
    EXPECT_EQ(loader.m_iCurrentLoad, 0);
    while (coach->HasAsyncLoads()) frame();
    EXPECT_EQ(coach->AnimExists(C("new")), 1);
    EXPECT_EQ(coach->m_iAnimCount, anims);
    EXPECT_EQ(loader.m_iFile, -1);
    EXPECT_EQ(loader.m_pAsyncRead, nullptr);

    ASSERT_EQ(coach->LoadAnimation(C("animations/NoSuchFile.anm"), C("missing")), 1);
    for (int i = 0; i < 5 && coach->HasAsyncLoads(); ++i) frame();
    EXPECT_EQ(coach->HasAsyncLoads(), 0);
    EXPECT_EQ(coach->AnimExists(C("missing")), 0);
    EXPECT_EQ(coach->m_iAnimCount, anims);
}

// Forty background loads with the disc's poll count at 3: one read at a
// time, HasAsyncLoads true until the frame in which the last one completes,
// every animation there at the end, and the buffer grown only for a larger
// file.
TEST_F(WGEntityTest, FortyBackgroundLoads)
{
    host::Config c = host::config();
    c.discPolls = 3;
    host::setConfig(c);
    WGEntity* coach = make(kCoach);
    start();
    static const char* const kMoves[] = {"ABS_BICYCLE", "ABS_CRUNCH", "ABS_REVERSE_CRUNCH", "ABS_SITUP",
                                         "ABS_LEG_RAISE", "ABS_PLANK"};
    static const char* const kParts[] = {"CYCLE", "IN", "OUT"};
    std::vector<std::string> files;
    for (const char* move : kMoves)
        for (const char* part : kParts) files.push_back(std::string("animations/FEMALE_") + move + "_" + part + ".anm");
    for (const char* extra : {"ABS_BICYCLE_DIDAC", "ABS_CRUNCH_DIDAC", "ABS_STRETCH_COBRA", "ABS_STRETCH_COBRA_DIDAC",
                              "ABS_STRETCH_STANDING", "ACTING_SEEYOU", "ACTING_Welcome"})
        files.push_back(std::string("animations/FEMALE_") + extra + ".anm");
    while (files.size() < 40) files.push_back(files[files.size() % 25]);  // same file, another name
    ASSERT_EQ(files.size(), 40u);
    for (size_t i = 0; i < files.size(); ++i)
        ASSERT_EQ(coach->LoadAnimation(C(files[i].c_str()), C(("bg" + std::to_string(i)).c_str())), 1);
    EXPECT_EQ(coach->m_oAnimLoader.GetAnimLoaderCnt(), 40);
    const int32_t anims = coach->m_iAnimCount;
    int frames = 0, reading = 0, lastBefore = -1;
    int32_t capacity = 0, grew = 0;
    while (coach->HasAsyncLoads() && frames < 2000) {
        EXPECT_EQ(coach->AnimExists(C("bg39")), 0);
        lastBefore = coach->m_iAnimCount;
        frame();
        ++frames;
        reading += coach->m_oAnimLoader.m_bReading;
        if (coach->m_oAnimLoader.m_iBufferCapacity != capacity) {
            EXPECT_GT(coach->m_oAnimLoader.m_iBufferCapacity, capacity);
            capacity = coach->m_oAnimLoader.m_iBufferCapacity;
            ++grew;
        }
    }
    EXPECT_EQ(coach->HasAsyncLoads(), 0);
    EXPECT_EQ(coach->AnimExists(C("bg39")), 1);  // the last came in the frame that ended the wait
    EXPECT_EQ(lastBefore, anims + 39);
    EXPECT_EQ(coach->m_iAnimCount, anims + 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(coach->AnimExists(C(("bg" + std::to_string(i)).c_str())), 1) << i;
    // Each load takes a frame to start, the disc's polls, and a frame to end.
    EXPECT_GE(frames, 40 * 3);
    EXPECT_GE(reading, 40 * 2);
    EXPECT_LT(grew, 40);
    EXPECT_EQ(coach->PlayAnim(C("bg39"), nullptr), 1);
}

// The names an entity is built with: the Name key, the class name, the
// index on both names and in the model key, the instance count last.
TEST_F(WGEntityTest, NamesAndModelKey)
{
    struct Case {
        const char* config;
        const char* className;
        int32_t index;
        int32_t fromBase;
        const char* actor;
        const char* model;
        const char* modelFile;
        int32_t fromFile;
    } const cases[] = {
        {kCoach, "QVCoach", -1, 0, "Coach_QVCoach_0", "Coach", "models/Coach.mdl", 1},
        {kCoach, "QVCoach", -1, 0, "Coach_QVCoach_1", "Coach", "models/Coach.mdl", 1},
        {kCoach, nullptr, -1, 0, "Coach__2", "Coach", "models/Coach.mdl", 1},
        // "Model0" is not in the file: an empty model inserted under "Coach0".
        {kCoach, "QVCoach", 0, 0, "Coach_QVCoach0_0", "Coach0", "", 0},
        {kDumbbell, "QVWeight", -1, 0, "HaltereLeft_QVWeight_0", "HaltereLeft", "models/HaltereLeft.mdl", 1},
        // Everything from the level: the model file plays no part.
        {kTrainee, "QVTraineeMan", -1, 1, "TraineeEuropeanMan_QVTraineeMan_0", "TraineeEuropeanMan",
         "models/TraineeEuropeanMan.mdl", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        app->LoadAllFromBase(c.fromBase);
        WGEntity* e = make(c.config, c.className, c.index);
        EXPECT_STREQ(e->m_sActorName.getstrbuffer(), c.actor);
        EXPECT_STREQ(e->m_sModelName.getstrbuffer(), c.model);
        EXPECT_STREQ(e->m_sModelFile.getstrbuffer(), c.modelFile);
        EXPECT_STREQ(e->m_sConfigFile.getstrbuffer(), c.config);
        EXPECT_EQ(e->m_bLoadModelFromFile, c.fromFile);
        EXPECT_EQ(e->m_iCollisions, 0);
        ASSERT_NE(e->m_pModel, nullptr);
        EXPECT_NE(game->m_pBase->getnamedactor(c.actor), nullptr);
    }
    app->LoadAllFromBase(0);
}

// InitActor places and shows the actor and finds the shadow anchor (a match
// in a later level of detail replaces an earlier one); Init moves it and
// Update pushes the entity's position and angles to it every frame.
TEST_F(WGEntityTest, InitActorAndUpdate)
{
    WGEntity* coach = make(kCoach, "QVCoach");
    coach->m_vPosition = zu_vector3d(10.0f, 0.0f, 20.0f);
    coach->m_iAngleY = 2048;
    coach->m_pShadowAnchorName = C("Hand");
    start();
    ASSERT_NE(coach->m_pActor, nullptr);
    EXPECT_EQ(coach->m_iActorIndex, game->m_pBase->getactorindex(coach->m_pActor));
    EXPECT_EQ(coach->m_iModelIndex, game->m_pBase->getmodelindex(coach->m_pModel));
    EXPECT_EQ(coach->m_pActor->getdisplaystate(), 1);
    zu_tactor* actor = coach->m_pActor->getbaseclass();
    EXPECT_EQ(actor->pos[0], 10.0f);
    EXPECT_EQ(actor->pos[2], 20.0f);
    ASSERT_NE(coach->m_pShadowAnchor, nullptr);
    // Level 2 has no hands: the anchor is the first hand of level 1.
    zu_scn3d* lod1 = coach->m_pModel->getskin()->getscn3d(1);
    ASSERT_NE(lod1, nullptr);
    zu_obj3d* expected = nullptr;
    for (int32_t i = 0; i < lod1->getnbobj3d() && !expected; ++i)
        if (std::strstr(lod1->getindexedobj3d(i)->getname(), "Hand")) expected = lod1->getindexedobj3d(i);
    EXPECT_EQ(coach->m_pShadowAnchor, expected);

    coach->Init(zu_vector3d(-5.0f, 1.0f, 7.0f), 0, 100, 0);
    EXPECT_EQ(actor->pos[0], -5.0f);
    coach->m_vPosition.x = 42.0f;
    coach->m_iAngleY = 300;
    frame();
    EXPECT_EQ(actor->pos[0], 42.0f);
    // The shadow is asked for through the mini game's shadow manager.
    coach->SetShadowProperties(1, 90.0f, WGShadowManager::PROJECTION_GROUND_Y, 150.0f, 500.0f);
    EXPECT_EQ(coach->m_bShadowEnabled, 1);
    EXPECT_EQ(coach->m_fShadowSize, 90.0f);
    EXPECT_EQ(coach->m_eShadowProjection, WGShadowManager::PROJECTION_GROUND_Y);
    EXPECT_EQ(coach->m_fShadowGroundY, 150.0f);
    EXPECT_EQ(coach->m_fShadowProbeHeight, 500.0f);
    frame();
}

// A one-frame animation calls its end callback before PlayAnim returns.
TEST_F(WGEntityChainTest, OneFrameAnimationEndsInPlayAnim)
{
    zu_scn3d* scene = zu_scn3d::load("animations/FEMALE_ABS_CRUNCH_IN.anm");
    ASSERT_NE(scene, nullptr);
    zu_scn3d_deleteanim(scene->getbaseclass(), 1, 8);  // of its 9 keys
    ASSERT_EQ(coach->InsertAnim(scene, C("pose")), 1);
    ASSERT_EQ(coach->m_pActor->getskin()->getanimsize(index("pose")), 1);
    CallLog log;
    coach->SetEndAnimCallback(C("pose"), CallLog::end, &log);
    ASSERT_EQ(coach->PlayAnim(C("pose"), nullptr), 1);
    EXPECT_EQ(log.calls, std::vector<std::string>{"end:pose"});
}

// InvertNormals negates the source normal of every point of every level of
// detail of the actor's skin; twice gives the normals back.
TEST_F(WGEntityChainTest, InvertNormals)
{
    zu_skin* skin = coach->m_pActor->getskin();
    auto normals = [&] {
        std::vector<float> out;
        for (int32_t lod = 0; lod < 3; ++lod) {
            zu_scn3d* scene = skin->getscn3d(lod);
            for (int32_t i = 0; scene && i < scene->getnbobj3d(); ++i) {
                zu_obj3d* o = scene->getindexedobj3d(i);
                for (int32_t p = 0; p < o->getnbpoint(); ++p) {
                    float x, y, z;
                    o->getnormalsrc(p, &x, &y, &z);
                    out.insert(out.end(), {x, y, z});
                }
            }
        }
        return out;
    };
    const std::vector<float> before = normals();
    ASSERT_FALSE(before.empty());
    coach->InvertNormals();
    const std::vector<float> after = normals();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], -before[i]) << i;
    coach->InvertNormals();
    EXPECT_EQ(normals(), before);
}

// An entity destroyed while its loader reads waits for the read, closes
// the file and frees the buffer; the pending records are dropped and
// nothing is inserted.
TEST_F(WGEntityTest, DestroyedWhileReading)
{
    host::Config c = host::config();
    c.discPolls = 5;
    host::setConfig(c);
    WGEntity* coach = make(kCoach);
    start();
    ASSERT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_CYCLE.anm"), C("a")), 1);
    ASSERT_EQ(coach->LoadAnimation(C("animations/FEMALE_ABS_CRUNCH_IN.anm"), C("b")), 1);
    frame();
    ASSERT_EQ(coach->m_oAnimLoader.m_bReading, 1);
    const int32_t file = coach->m_oAnimLoader.m_iFile;
    ASSERT_GE(file, 0);
    ASSERT_LT(file, ptr_tfileglobal.nbhandle);
    zu_model* model = coach->m_pModel;
    const int32_t anims = model->getskin()->getnbanim();
    game->m_pBase->uninstall();
    destroy(coach);
    EXPECT_EQ(model->getskin()->getnbanim(), anims);
    // The read's handle is closed (its row gone or marked closed).
    EXPECT_TRUE(file >= ptr_tfileglobal.nbhandle || !ptr_tfileglobal.handle ||
                ptr_tfileglobal.handle[file].kind == ZU_FILE_KIND_CLOSED);
    WGEntity* again = make(kCoach);
    EXPECT_EQ(again->InsertAnimation(C("animations/FEMALE_ABS_CRUNCH_CYCLE.anm"), C("a")), 1);
}

// The loader hands the file over as a named memory file of the read's
// bytes, which exists only while OnAnimationLoaded runs.
TEST_F(WGEntityTest, LoadedFileIsAMemoryFileDuringTheHandOver)
{
    struct Watching : WGEntity {
        Watching() : WGEntity(const_cast<char*>(kCoach), nullptr, -1) {}
        void OnAnimationLoaded(AnimLoadData* data) override
        {
            void* bytes = nullptr;
            zu_filememory_getbuffer(data->m_szFileName, &bytes, &size);
            WGEntity::OnAnimationLoaded(data);
        }
        int32_t size = -1;
    };
    WGEntity::m_pClassName = C("QVWatch");
    auto* e = new Watching();
    WGEntity::m_pClassName = nullptr;
    entities.push_back(e);
    start();
    const char* file = "animations/FEMALE_ABS_CRUNCH_CYCLE.anm";
    ASSERT_EQ(e->LoadAnimation(C(file), C("cycle")), 1);
    while (e->HasAsyncLoads()) frame();
    EXPECT_EQ(e->size, zu_file::getsize(file));
    EXPECT_GT(e->size, 0);
    void* bytes = nullptr;
    int32_t after = -1;
    zu_filememory_getbuffer(file, &bytes, &after);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e->AnimExists(C("cycle")), 1);
}

}  // namespace
