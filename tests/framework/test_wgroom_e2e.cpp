// End to end on the sample room: a test mini game loads the room level with
// the coach, two trainees built from the one trainee file and the dumbbell,
// and the application's frame loop runs it on 16 ms frames while a script of
// steps (one step called each frame until it answers done) drives it: the
// coach's chains with their callbacks at the room's key rate, forty
// background animation loads over a slow disc, the trainees' shared model
// outliving the first of them; then the blob shadows in the recording back
// end's draw list under a camera looking straight down, and the camera
// following the coach through the room while its dust emitter bursts.
//
// The kernel is not installed by the fixture, so its option defaults are
// filled in before the application installs the renderer (as the game's
// start does): without them the renderer's far plane would lie at depth 1
// and no 3D polygon would reach the back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "WGCamera.h"
#include "WGEffectManager.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "WGSprite.h"
#include "host/host_config.h"
#include "wgtestapp.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_eng3d.h"
#include "zu_kestrune.h"
#include "zu_material3d.h"
#include "zu_model_facade.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_testrecord3d.h"
#include "zu_wgfixture.h"
#include "zu_wgroom.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace wgroome2e {
namespace {

char* C(const char* s) { return const_cast<char*>(s); }

// The shadow size every entity of the room is given.
constexpr float kShadowSize = 60.0f;
// A quarter turn back about x (8192 units a turn): the camera looks
// straight down.
constexpr int32_t kLookDown = -2048;

// The room's mini game: its entities built after the level is read (an
// installed level takes no new actor), placed where the room says, the
// coach given the room's three animations; the camera stepped after each
// update once the script asks for it. It destroys the entities left at its
// end, before the level goes.
class RoomGame : public WGTestMiniGame {
public:
    explicit RoomGame(WGTestRecord* record) : WGTestMiniGame(record, kWGRoomLevel) {}

    ~RoomGame() override
    {
        for (WGEntity*& e : all())
            if (e) {
                delete e;
                e = nullptr;
            }
    }

    void Load() override
    {
        WGTestMiniGame::Load();
        coach = make(kWGRoomCoachFile, "RoomCoach", kWGRoomCoachAt);
        trainee[0] = make(kWGRoomTraineeFile, "RoomTrainee", kWGRoomTraineeAt[0]);
        trainee[1] = make(kWGRoomTraineeFile, "RoomTrainee", kWGRoomTraineeAt[1]);
        dumbbell = make(kWGRoomDumbbellFile, "RoomWeight", kWGRoomDumbbellAt);
        coachAnims = coach->InsertAnimation(C(kWGRoomArmSwingFile), C(kWGRoomArmSwing)) +
                     coach->InsertAnimation(C(kWGRoomWelcomeFile), C(kWGRoomWelcome)) +
                     coach->InsertAnimation(C(kWGRoomStretchFile), C(kWGRoomStretch));
        for (WGEntity* e : all())
            e->SetShadowProperties(1, kShadowSize, WGShadowManager::PROJECTION_ENTITY, 0.0f, 0.0f);
    }

    int32_t Update() override
    {
        const int32_t result = WGTestMiniGame::Update();
        if (stepCamera && m_pCamera) m_pCamera->Update();
        return result;
    }

    std::vector<WGEntity*> live()
    {
        std::vector<WGEntity*> out;
        for (WGEntity* e : all())
            if (e) out.push_back(e);
        return out;
    }

    // Destroys an entity as a game does, with its level uninstalled (a level
    // in play keeps its actors), and goes on playing.
    void destroy(WGEntity*& e)
    {
        m_pBase->uninstall();
        delete e;
        e = nullptr;
        m_pBase->install();
        m_pBase->setblendmode(1);
    }

    WGEntity* coach = nullptr;
    WGEntity* trainee[2] = {nullptr, nullptr};
    WGEntity* dumbbell = nullptr;
    int32_t coachAnims = 0;
    bool stepCamera = false;

private:
    std::vector<std::reference_wrapper<WGEntity*>> all() { return {coach, trainee[0], trainee[1], dumbbell}; }

    static WGEntity* make(const char* file, const char* className, const WGRoomPlace& at)
    {
        WGEntity::m_pClassName = C(className);
        auto* e = new WGEntity(C(file), nullptr, -1);
        WGEntity::m_pClassName = nullptr;
        e->m_vPosition = zu_vector3d(at.x, at.y, at.z);
        return e;
    }
};

// The application running the room: each frame, after the framework's
// update, the current step of the script runs (and the polygons the back end
// received for the previous frame are at hand); when the last step is done
// the level is told to quit. A run longer than its budget quits as well.
class RoomApp : public WGTestApp {
public:
    using Step = std::function<bool()>;

    RoomApp()
    {
        zu_testrecord3d_keep();
        onFrame = [this](int32_t frame) { next(frame); };
    }

    void CreateMiniGame() override
    {
        records.emplace_back();
        game = new RoomGame(&records.back());
        game->quitAfter = 1 << 30;
    }

    void next(int32_t frame)
    {
        polys = zu_testrecord3d_polygons();
        zu_testrecord3d_clear();
        this->frame = frame;
        if (step < steps.size() && steps[step]()) {
            ++step;
            stepStart = frame + 1;
        }
        if ((step == steps.size() || frame >= budget) && game && game->m_pBase) game->m_pBase->setflagquit(1);
    }

    // Frames run since the current step started (1 in its first frame).
    int32_t inStep() const { return frame - stepStart + 1; }

    RoomGame* game = nullptr;
    std::vector<Step> steps;
    size_t step = 0;
    int32_t frame = 0;
    int32_t stepStart = 1;
    int32_t budget = 1500;
    std::vector<zu_trecord3dpoly> polys;  // the previous frame's
};

class WGRoomE2E : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        // The kernel's option defaults, as the game's start fills them: the
        // renderer's far plane and face budget come from there.
        zu_kestrune_updateoption();
        // The particle pool, which the kernel's install makes.
        ownPool = !zu_particle_getpool();
        if (ownPool) zu_particle_install();
        zu_testrecord3d_clear();
        app = new RoomApp();
        ASSERT_EQ(ptr_teng3d.far, 32767) << "the renderer's far plane: the kernel's option missing";
    }

    void TearDown() override
    {
        delete app;
        zu_testrecord3d_clear();
        if (ownPool) zu_particle_uninstall();
        WGTest::TearDown();
    }

    // Runs the script through the application's frame loop.
    void run()
    {
        ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
        app->LaunchMiniGame();
        EXPECT_EQ(app->step, app->steps.size()) << "the script stopped at step " << app->step << " after "
                                                << app->frame << " frames";
    }

    RoomApp* app = nullptr;
    bool ownPool = false;
};

// What the animation callbacks saw, in call order ("end:Welcome"); runs()
// keeps one entry per run of the same call.
struct CallLog {
    std::vector<std::string> calls;
    static void end(WGEntity*, char* name, void* user) { static_cast<CallLog*>(user)->calls.push_back(std::string("end:") + name); }
    static void during(WGEntity*, char* name, void* user)
    {
        static_cast<CallLog*>(user)->calls.push_back(std::string("during:") + name);
    }
    // The end of the arm swing queues the coach's waiting loop.
    static void endThenWait(WGEntity* e, char* name, void* user)
    {
        end(e, name, user);
        e->PlayAnimAfterCurrentEnds(C(kWGRoomCoachWait));
    }
    std::vector<std::string> runs() const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }
    int32_t count(const std::string& call) const { return int32_t(std::count(calls.begin(), calls.end(), call)); }
};

std::string bgName(int32_t i) { return "bg" + std::to_string(i); }

// The frame of the arm swing after n frames of 16 ms at the room's speed:
// 409 sixty-five-thousandths of a key a millisecond.
int32_t swingFrame(int32_t n) { return int32_t(int64_t(n) * int64_t(kWGTestFrameMs) * 409 / 65536); }

// The coach, two trainees and the dumbbell in the frame loop: the actor
// names and the shared model; the coach's chains (Welcome then Stretch; then
// ArmSwing at the room's key rate, whose end callback queues the waiting
// loop) with the callbacks in order, while forty animations load in the
// background over a disc that answers after three polls; then the trainees
// destroyed one after the other.
TEST_F(WGRoomE2E, EntitiesChainsAndBackgroundLoads)
{
    CallLog log;
    int32_t welcomeKeys = 0, swingStarted = 0, swingEnded = 0, loadsDone = 0, loadFrames = 0;
    int32_t anims = 0, traineeAnims = 0, traineeFirst = -1;
    std::vector<std::pair<int32_t, int32_t>> swing;  // (frames since PlayAnim, frame reached)
    std::vector<int32_t> waitFrames;
    bool pendingUntilLast = true;
    zu_model* traineeModel = nullptr;
    auto* a = app;
    auto skinOf = [](WGEntity* e) { return e->m_pActor->getskin(); };
    auto playing = [&](WGEntity* e, const char* name) {
        return e->m_pActor->getcurrentanim() == skinOf(e)->getnamedanim(name);
    };

    a->steps = {
        // 1. Built, placed and started: names, the shared model, the coach's
        // animations; the first chain and the trainees' waiting loop.
        [&] {
            RoomGame* g = a->game;
            EXPECT_EQ(g->coachAnims, 3);
            EXPECT_STREQ(g->coach->m_sActorName.getstrbuffer(), "Coach_RoomCoach_0");
            EXPECT_STREQ(g->trainee[0]->m_sActorName.getstrbuffer(), "TraineeEuropeanMan_RoomTrainee_0");
            EXPECT_STREQ(g->trainee[1]->m_sActorName.getstrbuffer(), "TraineeEuropeanMan_RoomTrainee_1");
            EXPECT_STREQ(g->dumbbell->m_sActorName.getstrbuffer(), "HaltereLeft_RoomWeight_0");
            EXPECT_EQ(g->trainee[0]->m_pModel, g->trainee[1]->m_pModel);
            EXPECT_NE(g->trainee[0]->m_pActor, g->trainee[1]->m_pActor);
            EXPECT_EQ(WGEntity::m_pModelArray->getnbcell(), 3);
            EXPECT_EQ(g->m_pEntityList->getnbcell(), 4);
            for (WGEntity* e : g->live()) {
                EXPECT_NE(e->m_pActor, nullptr) << e->m_sActorName.getstrbuffer();
                zu_tactor* actor = e->m_pActor->getbaseclass();
                EXPECT_EQ(actor->pos[0], e->m_vPosition.x);
                EXPECT_EQ(actor->pos[2], e->m_vPosition.z);
            }
            WGEntity* coach = g->coach;
            for (const char* name : {kWGRoomWelcome, kWGRoomStretch}) {
                coach->SetEndAnimCallback(C(name), CallLog::end, &log);
                coach->SetDuringAnimCallback(C(name), CallLog::during, &log);
            }
            coach->SetEndAnimCallback(C(kWGRoomArmSwing), CallLog::endThenWait, &log);
            coach->SetDuringAnimCallback(C(kWGRoomArmSwing), CallLog::during, &log);
            coach->SetDuringAnimCallback(C(kWGRoomCoachWait), CallLog::during, &log);
            welcomeKeys = skinOf(coach)->getanimsize(skinOf(coach)->getnamedanim(kWGRoomWelcome));
            EXPECT_EQ(coach->PlayAnim(C(kWGRoomWelcome), C(kWGRoomStretch)), 1);
            EXPECT_EQ(g->trainee[1]->PlayAnim(C(kWGRoomTraineeWait), nullptr), 1);
            return true;
        },
        // 2. Welcome plays to its end; Stretch follows.
        [&] { return playing(a->game->coach, kWGRoomStretch) || a->inStep() > 200; },
        // 3. A few frames of Stretch, then ArmSwing at the room's rate
        // replaces it (no next), and forty loads go to the background: the
        // room's three coach files under forty names, the disc answering
        // each read after three polls.
        [&] {
            if (a->inStep() < 5) return false;
            WGEntity* coach = a->game->coach;
            EXPECT_EQ(coach->m_pNextAnimName, nullptr);
            coach->SetOptimizeAnimFactor(kWGRoomOptimizeAnimFactor);
            EXPECT_EQ(coach->PlayAnim(C(kWGRoomArmSwing), nullptr), 1);
            swingStarted = a->frame;
            host::Config c = host::config();
            c.discPolls = 3;
            host::setConfig(c);
            anims = coach->m_iAnimCount;
            const char* files[] = {kWGRoomArmSwingFile, kWGRoomWelcomeFile, kWGRoomStretchFile};
            for (int32_t i = 0; i < 40; ++i)
                EXPECT_EQ(coach->LoadAnimation(C(files[i % 3]), C(bgName(i).c_str())), 1);
            EXPECT_EQ(coach->m_oAnimLoader.GetAnimLoaderCnt(), 40);
            return true;
        },
        // 4. The swing's frame follows its speed, its end queues the
        // waiting loop, and the loads land one by one while the frames go
        // on: HasAsyncLoads stays true until the last is in.
        [&] {
            WGEntity* coach = a->game->coach;
            const bool last = coach->AnimExists(C(bgName(39).c_str())) == 1;
            if (!loadsDone) {
                ++loadFrames;
                if (!last && !coach->HasAsyncLoads()) pendingUntilLast = false;
                if (last) {
                    EXPECT_EQ(coach->HasAsyncLoads(), 0);
                    loadsDone = a->frame;
                }
            }
            if (!swingEnded) {
                if (playing(coach, kWGRoomArmSwing))
                    swing.emplace_back(a->frame - swingStarted, coach->GetCurrentFrame());
                else if (playing(coach, kWGRoomCoachWait))
                    swingEnded = a->frame;
            } else {
                waitFrames.push_back(coach->GetCurrentFrame());
            }
            return (loadsDone && swingEnded && waitFrames.size() >= 3) || a->inStep() > 600;
        },
        // 5. Every loaded animation is there; the last one plays.
        [&] {
            WGEntity* coach = a->game->coach;
            for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(coach->AnimExists(C(bgName(i).c_str())), 1) << bgName(i);
            EXPECT_EQ(coach->m_iAnimCount, anims + 40);
            coach->SetOptimizeAnimFactor(1.0f);
            EXPECT_EQ(coach->PlayAnim(C(bgName(39).c_str()), nullptr), 1);
            return true;
        },
        [&] {
            if (a->inStep() < 4) return false;
            EXPECT_TRUE(playing(a->game->coach, bgName(39).c_str()));
            EXPECT_GT(a->game->coach->GetCurrentFrame(), 0);
            return true;
        },
        // 6. The first trainee goes: the model and its animations stay for
        // the second, which goes on animating.
        [&] {
            RoomGame* g = a->game;
            traineeModel = g->trainee[1]->m_pModel;
            traineeAnims = traineeModel->getskin()->getnbanim();
            g->destroy(g->trainee[0]);
            EXPECT_EQ(g->m_pBase->getnamedactor("TraineeEuropeanMan_RoomTrainee_0"), nullptr);
            EXPECT_NE(g->m_pBase->getnamedactor("TraineeEuropeanMan_RoomTrainee_1"), nullptr);
            EXPECT_EQ(g->m_pBase->getnamedmodel(kWGRoomTraineeName), traineeModel);
            EXPECT_EQ(traineeModel->getskin()->getnbanim(), traineeAnims);
            EXPECT_EQ(WGEntity::m_pModelArray->getnbcell(), 3);
            EXPECT_EQ(g->trainee[1]->PlayAnim(C(kWGRoomTraineeWait), nullptr), 1);
            return true;
        },
        [&] {
            WGEntity* t = a->game->trainee[1];
            if (a->inStep() == 2) traineeFirst = t->GetCurrentFrame();
            if (a->inStep() < 20) return false;
            EXPECT_TRUE(playing(t, kWGRoomTraineeWait));
            EXPECT_GT(t->GetCurrentFrame(), traineeFirst);
            EXPECT_EQ(t->m_pModel, traineeModel);
            return true;
        },
        // 7. The second goes: its record leaves the model array; the coach
        // and the dumbbell last, and with them the array.
        [&] {
            RoomGame* g = a->game;
            g->destroy(g->trainee[1]);
            EXPECT_EQ(WGEntity::m_pModelArray->getnbcell(), 2);
            EXPECT_EQ(g->m_pEntityList->getnbcell(), 2);
            return true;
        },
        [&] {
            RoomGame* g = a->game;
            g->destroy(g->coach);
            g->destroy(g->dumbbell);
            EXPECT_EQ(WGEntity::m_pModelArray, nullptr);
            EXPECT_EQ(g->m_pEntityList->getnbcell(), 0);
            return true;
        },
    };
    run();

    // The callbacks in order: Welcome's during calls, its end, then
    // Stretch's until ArmSwing replaced it (no end of Stretch), the swing's
    // during calls and end, then the waiting loop.
    EXPECT_EQ(log.runs(), (std::vector<std::string>{"during:Welcome", "end:Welcome", "during:Stretch", "during:ArmSwing",
                                                    "end:ArmSwing", "during:" + std::string(kWGRoomCoachWait)}));
    EXPECT_EQ(log.count("end:Welcome"), 1);
    EXPECT_EQ(log.count("end:Stretch"), 0);
    EXPECT_EQ(log.count("end:ArmSwing"), 1);
    // Welcome at 1638 / 65536 of a key a millisecond: (keys - 1) / 25 s.
    const double welcomeFrames = double(welcomeKeys - 1) * 65536.0 / 1638.0 / kWGTestFrameMs;
    EXPECT_NEAR(log.count("during:Welcome"), welcomeFrames, 2.0) << welcomeKeys << " keys";
    // The swing's frame after n frames of 16 ms: n x 16 x 409 / 65536.
    ASSERT_GT(swing.size(), 100u);
    for (const auto& [n, reached] : swing) EXPECT_NEAR(reached, swingFrame(n), 1) << "after " << n << " frames";
    EXPECT_EQ(swing.back().second, kWGRoomArmSwingKeys - 2);
    // It lasts its 12 key steps: 12 / 6.24 s.
    const double swingFrames = (kWGRoomArmSwingKeys - 1) / kWGRoomKeysPerSecond * 1000.0 / kWGTestFrameMs;
    EXPECT_NEAR(swingEnded - swingStarted, swingFrames, 2.0);
    EXPECT_TRUE(waitFrames.back() > waitFrames.front() || waitFrames.front() == 0);
    // The loads kept HasAsyncLoads up until the last one was in, over more
    // frames than the disc's polls for forty reads; every frame of the run
    // was one 16 ms frame that returned.
    EXPECT_TRUE(pendingUntilLast);
    EXPECT_GT(loadsDone, 0);
    EXPECT_GE(loadFrames, 40 * 3);
    for (const auto& f : app->frames) ASSERT_EQ(f.timer, int32_t(kWGTestFrameMs));
    EXPECT_EQ(int32_t(app->frames.size()), app->frame);
}


// One blob shadow as the back end got it: the renderer of the game's
// flags sends camera-space vertices (x, y, depth) with the texture
// coordinates as given.
struct Blob {
    float cx, cy, depth, span;  // centre, depth and width
    int32_t alpha, mode;
    std::vector<std::pair<float, float>> uv;
};

// The shadow quads of one frame: the polygons drawn with the shadow
// sprite's material.
std::vector<Blob> blobs(const std::vector<zu_trecord3dpoly>& polys, const zu_tmaterial3d* shadow)
{
    std::vector<Blob> out;
    for (const zu_trecord3dpoly& p : polys) {
        if (p.material != shadow || p.v.size() != 4) continue;
        Blob b{0.0f, 0.0f, 0.0f, 0.0f, p.alpha, p.mode, {}};
        float lo = p.v[0][0], hi = lo;
        for (const auto& v : p.v) {
            lo = std::min(lo, v[0]);
            hi = std::max(hi, v[0]);
            b.cx += v[0] / 4.0f;
            b.cy += v[1] / 4.0f;
            b.depth += v[2] / 4.0f;
            b.uv.emplace_back(v[6], v[7]);
        }
        b.span = hi - lo;
        std::sort(b.uv.begin(), b.uv.end());
        out.push_back(b);
    }
    return out;
}

int32_t countMode(const std::vector<zu_trecord3dpoly>& polys, int32_t mode)
{
    return int32_t(std::count_if(polys.begin(), polys.end(), [mode](const zu_trecord3dpoly& p) { return p.mode == mode; }));
}

// The camera fixed above the room looking straight down.
constexpr float kAboveX = 265.0f, kAboveY = -700.0f, kAboveZ = 322.0f;
// The follow camera: 200 above the coach's feet and 700 behind her.
constexpr float kFollowHeight = -200.0f, kFollowDistance = 700.0f;

// The shadows, the camera and the dust in one frame loop. With the camera
// fixed above the room looking straight down, each of the four entities
// lays one blob of the shadow sprite (its material and rectangle, full
// alpha, the entity's size) one unit above its feet; the second trainee
// raised 150 above the floor with its ground given at the floor (mode 1)
// lays it on the floor twice as wide with alpha 127. Then the camera
// follows the coach rigidly while she walks and swings her arms and the
// room's dust emitter bursts beside her: the room, the blobs and the
// particles in the same frames.
TEST_F(WGRoomE2E, ShadowsCameraAndDust)
{
    auto* a = app;
    const zu_tmaterial3d* shadow = nullptr;
    std::vector<Blob> flat, raised;
    std::vector<std::vector<Blob>> followed;
    std::vector<zu_vector3d> cameraAt, coachAt;
    std::vector<int32_t> dust, particles, room;
    WGRoomPlace places[4] = {kWGRoomCoachAt, kWGRoomTraineeAt[0], kWGRoomTraineeAt[1], kWGRoomDumbbellAt};
    float spriteRect[4] = {};

    a->steps = {
        // 1. The shadow manager holds the room's sprite; the camera goes
        // above the room.
        [&] {
            RoomGame* g = a->game;
            WGShadowManager& s = g->m_oShadowManager;
            EXPECT_STREQ(s.m_sSpriteName.getstrbuffer(), kWGRoomShadowSprite);
            if (!s.m_pSprite) {
                ADD_FAILURE() << "no shadow sprite";
                return true;
            }
            EXPECT_STREQ(s.m_pSprite->GetTextureName(), kWGRoomShadowSet);
            const float rect[4] = {s.m_pSprite->GetX(), s.m_pSprite->GetY(), s.m_pSprite->GetWidth(), s.m_pSprite->GetHeight()};
            std::copy(rect, rect + 4, spriteRect);
            zu_tworld3d* world = zu_base_getworld3d(g->m_pBase->getbaseclass());
            shadow = zu_world3d_getnamedmaterial3d(world, kWGRoomShadowMaterial);
            EXPECT_NE(shadow, nullptr);
            WGCamera* camera = g->m_pCamera;
            camera->m_iMode = 0;
            camera->m_vPosition = zu_vector3d(kAboveX, kAboveY, kAboveZ);
            camera->m_iAngleX = kLookDown;
            camera->m_iAngleY = camera->m_iAngleZ = 0;
            g->stepCamera = true;
            return true;
        },
        // 2. The frame drawn from above: the blobs of the four; then the
        // second trainee rises, its ground left at the floor.
        [&] {
            if (a->inStep() < 2) return false;
            flat = blobs(a->polys, shadow);
            WGEntity* t = a->game->trainee[1];
            t->m_vPosition.y = -150.0f;
            t->SetShadowProperties(1, kShadowSize, WGShadowManager::PROJECTION_GROUND_Y, 0.0f, 0.0f);
            return true;
        },
        [&] {
            if (a->inStep() < 2) return false;
            raised = blobs(a->polys, shadow);
            // 3. The camera follows the coach; the dust bursts beside her
            // while she swings her arms.
            RoomGame* g = a->game;
            WGCamera* camera = g->m_pCamera;
            camera->m_iMode = 2;
            camera->m_iAngleX = 0;
            camera->m_fFollowHeight = kFollowHeight;
            camera->m_fFollowDistance = kFollowDistance;
            camera->m_vFollowTarget = camera->m_vLookAt = g->coach->m_vPosition;
            WGEffectManager* fx = zu_singleton<WGEffectManager>::getinstance();
            EXPECT_EQ(fx->m_pFxDataList->getnbcell(), 1);
            if (fx->m_pFxDataList->getnbcell() > 0) {
                FxData* emitter = *(*fx->m_pFxDataList)[0];
                emitter->m_bLoop = 1;
                emitter->m_vPosition = g->coach->m_vPosition - zu_vector3d(0.0f, 50.0f, 0.0f);
            }
            g->coach->SetOptimizeAnimFactor(kWGRoomOptimizeAnimFactor);
            EXPECT_EQ(g->coach->PlayAnim(C(kWGRoomArmSwing), nullptr), 1);
            return true;
        },
        // The coach walks 2 a frame toward the trainees; the camera's target
        // goes with her.
        [&] {
            RoomGame* g = a->game;
            if (a->inStep() > 1) {
                float x, y, z;
                g->m_pBase->getcamerapos(&x, &y, &z);
                cameraAt.emplace_back(x, y, z);
                followed.push_back(blobs(a->polys, shadow));
                dust.push_back(countMode(a->polys, ZU_RENDER_FLATADD));
                room.push_back(int32_t(a->polys.size()));
                particles.push_back(zu_xarray_getnbcell(zu_particle_getpool()));
            }
            if (a->inStep() > 30) return true;
            WGEntity* coach = g->coach;
            coach->m_vPosition.x -= 2.0f;
            coachAt.push_back(coach->m_vPosition);
            g->m_pCamera->m_vFollowTarget = g->m_pCamera->m_vLookAt = coach->m_vPosition;
            return false;
        },
    };
    run();

    // From above (the camera's x runs along the room's -x, its y along z):
    // one blob per entity under its feet, one unit above them, the
    // entity's size, the sprite's rectangle, the material's alpha mode.
    ASSERT_EQ(flat.size(), 4u);
    ASSERT_EQ(raised.size(), 4u);
    const std::vector<std::pair<float, float>> corners = {{spriteRect[0], spriteRect[1]},
                                                          {spriteRect[0], spriteRect[1] + spriteRect[3]},
                                                          {spriteRect[0] + spriteRect[2], spriteRect[1]},
                                                          {spriteRect[0] + spriteRect[2], spriteRect[1] + spriteRect[3]}};
    for (const WGRoomPlace& at : places) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.z));
        auto it = std::find_if(flat.begin(), flat.end(), [&](const Blob& b) {
            return std::fabs(b.cx - (kAboveX - at.x)) < 0.01f && std::fabs(b.cy - (at.z - kAboveZ)) < 0.01f;
        });
        ASSERT_NE(it, flat.end());
        EXPECT_NEAR(it->depth, at.y - 1.0f - kAboveY, 0.01f);
        EXPECT_NEAR(it->span, kShadowSize, 0.01f);
        EXPECT_EQ(it->alpha, 255);
        EXPECT_EQ(it->mode, ZU_RENDER_MAPALPHA);
        EXPECT_EQ(it->uv, corners);
    }
    // Raised 150 with the ground at the floor: on the floor (not under the
    // raised feet), t = 150 / 300, so 60 + 2 x 0.5 x 60 = 120 wide and
    // alpha trunc(255 x 0.5) = 127; the three others unchanged.
    int32_t halfFaded = 0;
    for (const Blob& b : raised) {
        const WGRoomPlace& t = kWGRoomTraineeAt[1];
        if (std::fabs(b.cx - (kAboveX - t.x)) > 0.01f || std::fabs(b.cy - (t.z - kAboveZ)) > 0.01f) {
            EXPECT_EQ(b.alpha, 255);
            EXPECT_NEAR(b.span, kShadowSize, 0.01f);
            continue;
        }
        ++halfFaded;
        EXPECT_EQ(b.alpha, 127);
        EXPECT_NEAR(b.span, 2.0f * kShadowSize, 0.01f);
        EXPECT_NEAR(b.depth, 0.0f - 1.0f - kAboveY, 0.01f);
    }
    EXPECT_EQ(halfFaded, 1);

    // Following: the level's camera stays 200 above and 700 behind her as
    // she walks, so her blob keeps its place in the camera's view while
    // the others slide by.
    ASSERT_EQ(cameraAt.size(), coachAt.size());
    ASSERT_GE(cameraAt.size(), 30u);
    for (size_t i = 0; i < cameraAt.size(); ++i) {
        EXPECT_FLOAT_EQ(cameraAt[i].x, coachAt[i].x);
        EXPECT_FLOAT_EQ(cameraAt[i].y, coachAt[i].y + kFollowHeight);
        EXPECT_FLOAT_EQ(cameraAt[i].z, coachAt[i].z + kFollowDistance);
    }
    auto still = [&](const Blob& b) {
        for (const std::vector<Blob>& frame : followed)
            if (std::none_of(frame.begin(), frame.end(), [&](const Blob& o) {
                    return std::fabs(o.cx - b.cx) < 0.01f && std::fabs(o.cy - b.cy) < 0.01f;
                }))
                return false;
        return true;
    };
    ASSERT_FALSE(followed.empty());
    EXPECT_EQ(std::count_if(followed.front().begin(), followed.front().end(), still), 1);
    // The dust: a burst every 7th frame of 16 ms (period 100 against the
    // frame time), twelve particles each living 1.5 s, drawn flat additive
    // beside the room and the blobs.
    EXPECT_EQ(particles.back(), 4 * kWGRoomEmitterParticles);
    int32_t whole = 0;
    for (size_t i = 0; i < dust.size(); ++i) whole += dust[i] > 0 && !followed[i].empty() && room[i] > dust[i] + 4;
    EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace wgroome2e
