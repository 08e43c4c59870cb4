// The workout scene on the game's disc: the characters and dumbbells of each
// mode and room, their actor names, mirror matrices, inverted normals and
// hand links on both levels of detail, the room's lights, the level's
// detail distances and shadows, the dumbbells shown and hidden, the guest's
// picks, the camera's presets and its three-phase move, the animation
// lists, a scene refused for a character not created (the loop ends
// cleanly), a dumbbell not created skipped, a room world without its shadow
// material, and the release at uninstall.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVExercise.h"
#include "QVGame.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSceneContext.h"
#include "QVSportsRoomManager.h"
#include "QVStarter.h"
#include "QVTrainee.h"
#include "QVWeight.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateIntro.h"
#include "QVWorkoutStateRun.h"
#include "WGFramework.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_actor.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_kestrune.h"
#include "zu_light.h"
#include "zu_model_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_flash.h"
#include "host/host_remote.h"
#include "qvplayer_rig.h"
#include "zu_driver.h"

namespace {

class QVWorkoutTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        app = zu_singleton<QVApplication>::getinstance();
    }
    void TearDown() override
    {
        Close();
        WGTest::TearDown();
    }

    static QVSportsRoomManager* Rooms() { return zu_singleton<QVSportsRoomManager>::getinstance(); }
    static QVProfile* Profile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

    // The workout of the mode in the room, loaded (not installed).
    QVWorkout* Load(int32_t mode, int32_t room)
    {
        app->m_iMode = mode;
        Rooms()->SetCurrentSportsRoom(eSportsRooms(room));
        workout = new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT);
        workout->Load();
        app->AfterGameLoad();
        return workout;
    }
    void InstallStart()
    {
        workout->Install();
        workout->Start();
    }
    QVWorkout* Open(int32_t mode, int32_t room)
    {
        Load(mode, room);
        InstallStart();
        return workout;
    }
    void Frame()
    {
        workout->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
    }
    void Close()
    {
        if (!workout) return;
        workout->Uninstall();
        delete workout;
        workout = nullptr;
        app->AfterGameUninstall();
    }

    QVApplication* app = nullptr;
    QVWorkout* workout = nullptr;
};

zu_tactor* qvwkActor(WGEntity* e) { return e && e->m_pActor ? e->m_pActor->getbaseclass() : nullptr; }

// The object of a level of detail of the character's skin (null when none).
zu_tobj3d* qvwkObject(WGEntity* e, int32_t lod, const char* name)
{
    zu_scn3d* scene = e->m_pModel->getskin()->getscn3d(lod);
    zu_obj3d* o = scene ? scene->getnamedobj3d(name) : nullptr;
    return o ? o->getbaseclass() : nullptr;
}

// The first source normal of the first object with points, level 0.
void qvwkNormal(WGEntity* e, float* n)
{
    zu_scn3d* scene = e->m_pModel->getskin()->getscn3d(0);
    for (int32_t i = 0; i < scene->getnbobj3d(); ++i) {
        zu_obj3d* o = scene->getindexedobj3d(i);
        if (o->getnbpoint() > 0) {
            o->getnormalsrc(0, &n[0], &n[1], &n[2]);
            return;
        }
    }
    n[0] = n[1] = n[2] = 0.0f;
}

// Console lines holding the text.
int32_t qvwkConsole(const std::string& part)
{
    int32_t n = 0;
    for (const std::string& l : host::debugLines()) n += l.find(part) != std::string::npos;
    return n;
}

}  // namespace

// The guest never takes the player's avatar origin nor kit: a pick equal to
// the avatar becomes 1 (pick 0) or 0 (picks 1, 2); a kit pick equal to K
// becomes K modulo 4 + 1. The guest's file is row 2 x origin + sex.
TEST_F(QVWorkoutTest, GuestPicksAreNeverThePlayers)
{
    struct Row {
        int32_t pick, avatar, origin;
    } origins[] = {
        {0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {0, 1, 0}, {1, 1, 0}, {2, 1, 2}, {0, 2, 0}, {1, 2, 1}, {2, 2, 0},
    };
    for (const Row& r : origins)
        EXPECT_EQ(QVWorkout::GuestOrigin(r.pick, r.avatar), r.origin) << r.pick << " " << r.avatar;
    struct Kit {
        int32_t pick, kit, got;
    } kits[] = {
        {1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}, {1, 5, 1}, {2, 6, 2}, {3, 1, 3},
    };
    for (const Kit& k : kits) EXPECT_EQ(QVWorkout::GuestKit(k.pick, k.kit), k.got) << k.pick << " " << k.kit;
    EXPECT_STREQ(QVWorkout::GuestConfigFile(0, 0), "config/Workout/TraineeEuropeanManDance.cfg");
    EXPECT_STREQ(QVWorkout::GuestConfigFile(1, 1), "config/Workout/TraineeAfricanWomanDance.cfg");
    EXPECT_STREQ(QVWorkout::GuestConfigFile(2, 0), "config/Workout/TraineeAsianManDance.cfg");
    EXPECT_EQ(QVWorkout::GuestConfigFile(3, 0), nullptr);
}

// Each mode and room sets up its own scene: which characters and dumbbells
// exist, their actor names, which are mirrored (first element -1.0) and
// have their normals inverted, the hand links on levels 0 and 1 (level 0's
// again for level 2), the shadows, the room's lights and the level's
// distances and shadow colour, and the dumbbells hidden and shown.
TEST_F(QVWorkoutTest, SceneOfEachModeAndRoom)
{
    struct Row {
        int32_t mode, room;
        bool reflections, guest;
        const char* weights;  // slot present: '1'
    } rows[] = {
        {1, 0, true, false, "1111001111"},
        {1, 3, true, false, "1111001111"},
        {1, 5, false, false, "1111000000"},
        {2, 5, false, true, "1111110000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.mode) + " in room " + std::to_string(r.room));
        Profile()->m_iClothes = 2;
        Load(r.mode, r.room);
        ASSERT_NE(workout->GetCoach(), nullptr);
        ASSERT_NE(workout->GetTrainee(), nullptr);
        EXPECT_EQ(workout->GetCoachReflection() != nullptr, r.reflections);
        EXPECT_EQ(workout->GetTraineeReflection() != nullptr, r.reflections);
        EXPECT_EQ(workout->Get2ndTrainee() != nullptr, r.guest);
        EXPECT_EQ(workout->GetStarter() != nullptr, r.mode == 2);
        for (int32_t s = 0; s < QVWorkout::kWeights; ++s)
            EXPECT_EQ(workout->GetWeight(s) != nullptr, r.weights[s] == '1') << "slot " << s;
        EXPECT_STREQ(workout->GetCoach()->m_sActorName.getstrbuffer(), "Coach_QVCoach_0");
        float before[3];
        qvwkNormal(workout->GetTrainee(), before);
        InstallStart();

        QVTrainee* trainee = workout->GetTrainee();
        QVCoach* coachReflection = workout->GetCoachReflection();
        // Mirrors: the trainee, its dumbbells, the coach's reflection and its
        // dumbbells in a fitness workout; identity for the others.
        std::vector<std::pair<WGEntity*, bool>> mirrored;
        if (r.mode == 1) {
            mirrored = {{trainee, true},
                        {workout->GetWeight(2), true},
                        {workout->GetWeight(3), true},
                        {workout->GetCoach(), false}};
            if (r.reflections)
                for (WGEntity* e : {(WGEntity*)coachReflection, (WGEntity*)workout->GetWeight(6),
                                    (WGEntity*)workout->GetWeight(7)})
                    mirrored.push_back({e, true});
        } else {
            mirrored = {{trainee, false}, {workout->Get2ndTrainee(), false}, {workout->GetCoach(), false}};
        }
        for (auto [e, mirror] : mirrored) {
            zu_tactor* a = qvwkActor(e);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(a->custommatrix, nullptr) << e->m_sActorName.getstrbuffer();
            EXPECT_EQ(a->custommatrix->m[0], mirror ? -1.0f : 1.0f) << e->m_sActorName.getstrbuffer();
            EXPECT_EQ(a->custommatrix->m[4], 1.0f);
        }
        if (r.reflections) {
            EXPECT_EQ(qvwkActor(workout->GetTraineeReflection())->custommatrix, nullptr);
        }
        float after[3];
        qvwkNormal(trainee, after);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], r.mode == 1 ? -before[i] : before[i]);
        if (r.mode == 2) {
            EXPECT_EQ(workout->GetWeight(2)->m_iAngleY, -1365);
            EXPECT_EQ(workout->GetWeight(4)->m_iAngleY, -3072);
        }

        // Hand links: each pair on its character's hands, levels 0 and 1.
        struct Pair {
            WGEntity* character;
            int32_t left;
        };
        std::vector<Pair> pairs = {{workout->GetCoach(), 0}, {trainee, 2}};
        if (r.reflections) pairs.push_back({coachReflection, 6}), pairs.push_back({workout->GetTraineeReflection(), 8});
        if (r.guest) pairs.push_back({workout->Get2ndTrainee(), 4});
        for (const Pair& p : pairs) {
            for (int32_t side = 0; side < 2; ++side) {
                const char* hand = side ? ":RightHand" : ":LeftHand";
                zu_tactor* w = qvwkActor(workout->GetWeight(p.left + side));
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(w->linkparent, qvwkActor(p.character)) << hand;
                EXPECT_NE(w->linkobj[0], nullptr);
                EXPECT_EQ(w->linkobj[0], qvwkObject(p.character, 0, hand));
                EXPECT_EQ(w->linkobj[1], qvwkObject(p.character, 1, hand));
                EXPECT_NE(w->linkobj[1], nullptr);
                EXPECT_EQ(w->linkobj[2], w->linkobj[0]);
            }
            EXPECT_TRUE(zu_actor_isshadowenabled(qvwkActor(p.character)));
        }

        // The room's lights, the level's distances and shadows.
        zu_tbase* level = workout->m_pBase->getbaseclass();
        QVSportsRoom* room = Rooms()->GetCurrentSportsRoom();
        zu_tlight* shadow = workout->m_pBase->getnamedlight("ShadowLight")->getbaseclass();
        EXPECT_TRUE(shadow->flags & ZU_LIGHT_SHADOW);
        EXPECT_FALSE(shadow->flags & ZU_LIGHT_DISABLED);
        EXPECT_EQ(shadow->radius, 100000.0f);
        EXPECT_EQ(shadow->firstposx, room->GetShadowLightPos().x);
        EXPECT_EQ(shadow->firstposz, room->GetShadowLightPos().z);
        EXPECT_EQ(shadow->red, 230);
        EXPECT_EQ(shadow->green, 200);
        EXPECT_EQ(shadow->blue, 180);
        const char* suns[] = {"SunLight", "SunLightMirror"};
        for (int32_t i = 0; i < 2; ++i) {
            zu_tlight* sun = workout->m_pBase->getnamedlight(suns[i])->getbaseclass();
            EXPECT_TRUE(sun->flags & ZU_LIGHT_ACTOR);
            EXPECT_FALSE(sun->flags & ZU_LIGHT_DISABLED);
            EXPECT_EQ(sun->radius, 100000.0f);
            EXPECT_EQ(sun->firstposy, room->GetLightPos(i).y);
            EXPECT_EQ(sun->red, room->GetLightColor(i).red);
            EXPECT_EQ(sun->green, room->GetLightColor(i).green);
            EXPECT_EQ(sun->blue, room->GetLightColor(i).blue);
        }
        EXPECT_EQ(level->distancelod1, r.mode == 2 ? 1500.0f : 700.0f);
        EXPECT_EQ(level->distancelod2, 65000.0f);
        EXPECT_EQ(level->globalshadowdistance, 65536.0f);
        EXPECT_EQ(level->globalshadowcolor[0], 128);
        EXPECT_EQ(level->globalshadowcolor[1], room->GetShadowColor().red);
        EXPECT_EQ(level->globalshadowcolor[3], room->GetShadowColor().blue);
        EXPECT_EQ(level->globalshadowrender, 2);
        EXPECT_EQ(level->globalshadowmaterial, workout->GetMaterialIndex("Shadow"));
        EXPECT_GT(level->globalshadowmaterial, 0);
        EXPECT_EQ(workout->GetCurrentCam(), 0);
        EXPECT_EQ(workout->m_fCamProgress, 1.0f);

        // Kits: the player's on the trainee, another on the guest.
        EXPECT_EQ(trainee->m_iKit, 2);
        EXPECT_EQ(trainee->m_iKitVariant, r.mode == 2 ? 1 : 0);
        if (r.guest) {
            EXPECT_NE(workout->Get2ndTrainee()->m_iKit, 2);
        }

        // Every existing dumbbell hidden, then shown.
        workout->HideWeights();
        for (int32_t s = 0; s < QVWorkout::kWeights; ++s)
            if (zu_tactor* w = qvwkActor(workout->GetWeight(s))) {
                EXPECT_EQ(zu_actor_getdisplaystate(w), 0) << s;
            }
        workout->ShowWeights();
        for (int32_t s = 0; s < QVWorkout::kWeights; ++s)
            if (zu_tactor* w = qvwkActor(workout->GetWeight(s))) {
                EXPECT_EQ(zu_actor_getdisplaystate(w), 1) << s;
            }

        // The characters read the scene through the workout.
        EXPECT_EQ(QVSceneContext_GetTrainee(), trainee);
        EXPECT_EQ(QVSceneContext_GetCoachReflection(), coachReflection);
        EXPECT_EQ(QVSceneContext_GetGameMode(), r.mode);
        EXPECT_EQ(QVSceneContext_GetSportsRoom(), r.room);
        Close();
        EXPECT_EQ(QVSceneContext_GetTrainee(), nullptr);
    }
}

// The standing animations on the coach and the trainee (the woman's set for
// a woman), borrowed by the reflections; the guest's by its sex.
TEST_F(QVWorkoutTest, StandingAnimationsAndTheirLoads)
{
    Profile()->m_iSex = 1;
    Open(1, 0);
    QVCoach* coach = workout->GetCoach();
    QVTrainee* trainee = workout->GetTrainee();
    for (const char* name : {"STAND_RENFO_DEBOUT", "STAND_WELCOME", "STAND_RENFO_DEBOUT_WAIT_ANIM"})
        EXPECT_TRUE(coach->AnimExists(const_cast<char*>(name))) << name;
    EXPECT_TRUE(trainee->AnimExists(const_cast<char*>("STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS")));
    EXPECT_EQ(workout->GetTraineeReflection()->m_iAnimCount, trainee->m_iAnimCount);
    EXPECT_EQ(workout->GetCoachReflection()->m_iAnimCount, coach->m_iAnimCount);
    EXPECT_EQ(workout->HasAsyncLoads(), 0);
    workout->PreloadStandAnimations();
    workout->PreloadActingAnimations();
    EXPECT_EQ(workout->HasAsyncLoads(), 1);
    for (int32_t i = 0; i < 400 && workout->HasAsyncLoads(); ++i) Frame();
    EXPECT_EQ(workout->HasAsyncLoads(), 0);
    EXPECT_TRUE(coach->AnimExists(const_cast<char*>("ACTING_SEEYOU")));
    EXPECT_TRUE(trainee->AnimExists(const_cast<char*>("STAND_RENFO_DOS")));
    EXPECT_EQ(workout->GetCoachReflection()->m_iAnimCount, coach->m_iAnimCount);
}

// An exercise of id -1 unloads nothing, a null one neither loads nor
// unloads; a real one queues on the coach and the trainee.
TEST_F(QVWorkoutTest, ExerciseAnimationsOfNoOrNegativeExercise)
{
    Open(1, 0);
    auto queued = [](WGEntity* e) {
        int32_t n = 0;
        for (const zu_string& s : e->m_oAnimLoader.m_aUnloads) n += s.getsize() != 0;
        return n;
    };
    QVExercise negative;
    negative.Init(-1);
    negative.SetAnimationFile("ANIM");
    workout->DeleteAnimations(&negative);
    workout->DeleteAnimations(nullptr);
    workout->PreloadAnimations(nullptr);
    EXPECT_EQ(queued(workout->GetCoach()), 0);
    EXPECT_EQ(queued(workout->GetTrainee()), 0);
    EXPECT_EQ(workout->HasAsyncLoads(), 0);
    QVExercise real;
    real.Init(3);
    real.SetAnimationFile("ANIM");
    workout->DeleteAnimations(&real);
    EXPECT_GT(queued(workout->GetCoach()), 0);
    EXPECT_GT(queued(workout->GetTrainee()), 0);
}

// The presets: 9 selects preset 0, -1 is stored and moves nothing; each
// preset's move ends on its target.
TEST_F(QVWorkoutTest, CameraPresets)
{
    app->m_iMode = 1;
    QVWorkout w(WGMiniGame::PLAYER_CONF_DEFAULT);
    w.m_vCameraPosition = zu_vector3d(10.0f, 20.0f, 30.0f);
    w.m_iCameraAngle[0] = 5;
    w.SetCurrentCam(-1);
    EXPECT_EQ(w.GetCurrentCam(), -1);
    EXPECT_EQ(w.m_fCamProgress, 1.0f);
    EXPECT_EQ(w.m_bCamMoving, 0);
    w.SetCurrentCam(9);
    EXPECT_EQ(w.GetCurrentCam(), 0);
    EXPECT_EQ(w.m_bCamMoving, 1);
    EXPECT_EQ(w.m_CamMove.m_fTargetX, -107.7f);
    EXPECT_EQ(w.m_CamMove.m_fTargetAngle[1], 1088.0f);
    EXPECT_EQ(w.m_CamMove.m_fStartAngle[0], 5.0f);
    EXPECT_EQ(w.m_CamMove.m_fDeltaZ, 810.3f - 30.0f);
    for (int32_t i = 0; i < QVWorkout::kCamPresets; ++i) {
        w.SetCurrentCam(i);
        zu_vector3d p, a;
        ASSERT_EQ(QVWorkout::GetCamPreset(i, &p, &a), 1);
        int32_t frames = 0;
        while (w.m_fCamProgress < 1.0f && frames < 1000) {
            w.UpdateCam();
            ++frames;
        }
        w.UpdateCam();
        EXPECT_EQ(w.m_bCamMoving, 0);
        EXPECT_LT(frames, 200) << i;
        // The last step is not clamped: t ends a little above 1.0 and the
        // camera as far past the target.
        const float t = w.m_fCamProgress;
        EXPECT_GE(t, 1.0f) << i;
        EXPECT_LT(t, 1.05f) << i;
        const QVWorkoutCamMove& m = w.m_CamMove;
        EXPECT_NEAR(m.m_fStartX + m.m_fDeltaX, p.x, 0.001f) << i;
        EXPECT_NEAR(w.m_vCameraPosition.x, m.m_fStartX + m.m_fDeltaX * t, 0.05f) << i;
        EXPECT_NEAR(w.m_vCameraPosition.z, m.m_fStartZ + m.m_fDeltaZ * t, 0.05f) << i;
        EXPECT_EQ(w.m_iCameraAngle[1], int32_t(m.m_fStartAngle[1] + m.m_fDeltaAngle[1] * t)) << i;
    }
    EXPECT_EQ(QVWorkout::GetCamPreset(9, nullptr, nullptr), 0);
}

// The move's three phases: up to t 0.4 the step grows with the distance
// covered, to 0.9 it falls by 0.0003 a frame down to 0.005, then it stays;
// a move of zero length takes the same three phases to 1.0.
TEST_F(QVWorkoutTest, CameraMovePhases)
{
    // The camera starts where the mini game puts it.
    const zu_vector3d start = QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT).m_vCameraPosition;
    struct Row {
        zu_vector3d target;
        bool zero;
    } rows[] = {{start, true}, {zu_vector3d(300.0f, -100.0f, 50.0f), false}};
    for (const Row& r : rows) {
        QVWorkout w(WGMiniGame::PLAYER_CONF_DEFAULT);
        w.MoveCamera(r.target, zu_vector3d(100.0f, -200.0f, 0.0f));
        float t = 0.0f, previous = 0.0f;
        int32_t accelerate = 0, brake = 0, constant = 0;
        while (t < 1.0f) {
            const zu_vector3d covered = w.m_vCameraPosition - start;
            w.UpdateCam();
            const float step = w.m_fCamStep;
            if (t <= 0.4f) {
                EXPECT_FLOAT_EQ(step, 0.0135f + 0.00015f * covered.Length());
                ++accelerate;
            } else if (t <= 0.9f) {
                EXPECT_FLOAT_EQ(step, previous > 0.005f ? previous - 0.0003f : 0.005f);
                ++brake;
            } else {
                EXPECT_EQ(step, previous);
                ++constant;
            }
            EXPECT_FLOAT_EQ(w.m_fCamProgress, t + step);
            EXPECT_EQ(w.m_iCameraAngle[1], int32_t(-200.0f * w.m_fCamProgress));
            previous = step;
            t = w.m_fCamProgress;
            ASSERT_LT(accelerate + brake + constant, 1000);
        }
        EXPECT_GT(accelerate, 0);
        EXPECT_GT(brake, 0);
        EXPECT_GT(constant, 0);
        if (r.zero) {
            EXPECT_EQ(accelerate, 30);  // 0.0135 a frame past 0.4
        }
        EXPECT_EQ(w.m_bCamMoving, 1);
        w.UpdateCam();
        EXPECT_EQ(w.m_bCamMoving, 0);
    }
}

// A character that could not be created refuses the scene: Load throws
// "Couldn't find a valid entity to create ! ", and the launch takes the
// workout down and lets the exception reach the main loop. A dumbbell that
// could not be created is skipped.
TEST_F(QVWorkoutTest, MissingCharacterRefusesTheSceneAndMissingDumbbellIsSkipped)
{
    struct Row {
        const char* file;  // written without a Name: no model
        int32_t mode;
        bool throws;
    } rows[] = {
        {"config/Workout/Coach.cfgb", 1, true},
        {"config/Workout/TraineeEuropeanMan.cfgb", 1, true},
        {"config/Workout/Coach_Mirror.cfgb", 1, true},
        {"config/Workout/TraineeEuropeanMan_Mirror.cfgb", 1, true},
        {"config/Workout/Coach_Dance.cfgb", 2, true},
        {"config/Workout/HaltereLeft.cfgb", 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        zu_test_writekeyfile(r.file, {{"Model", "Missing"}});
        Profile()->m_iSex = 0;
        Profile()->m_iAvatar = 0;
        app->m_iMode = r.mode;
        Rooms()->SetCurrentSportsRoom(r.mode == 2 ? SPORTS_ROOM_DANCE : SPORTS_ROOM_BEACH);
        if (r.throws) {
            try {
                app->LaunchMiniGame();
                ADD_FAILURE() << "no exception";
            } catch (const QVException& e) {
                EXPECT_STREQ(e.m_pMessage, "Couldn't find a valid entity to create ! ");
            }
            EXPECT_EQ(g_pMiniGame, nullptr);
        } else {
            Load(1, 0);
            EXPECT_EQ(workout->GetWeight(0), nullptr);
            EXPECT_EQ(workout->GetWeight(8), nullptr);
            EXPECT_NE(workout->GetWeight(1), nullptr);
            InstallStart();
            workout->HideWeights();
            Frame();
            Close();
        }
        std::remove((std::string(host::config().workRoot) + "/" + r.file).c_str());
    }
}

// A room whose world has no material of the room's shadow name leaves the
// level's shadow material as it was, with a console line.
TEST_F(QVWorkoutTest, RoomWithoutShadowMaterialKeepsTheLevels)
{
    Rooms()->GetCurrentSportsRoom()->SetMaterialShadowName("NoSuchShadow");
    host::debugClear();
    Load(1, 0);
    const int32_t before = workout->m_pBase->getbaseclass()->globalshadowmaterial;
    InstallStart();
    EXPECT_EQ(workout->m_pBase->getbaseclass()->globalshadowmaterial, before);
    EXPECT_EQ(workout->m_pBase->getbaseclass()->globalshadowrender, 2);
    EXPECT_EQ(qvwkConsole("no shadow material \"NoSuchShadow\""), 1);
    Rooms()->GetCurrentSportsRoom()->SetMaterialShadowName(QVDisc::kShadowMaterial);
}

// Quitting: "Memory" 0, the animation callbacks cleared, the level's quit
// flag, the menu's mode word; the uninstall releases the whole scene.
TEST_F(QVWorkoutTest, QuitWorkoutAndUninstall)
{
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 5);
        Open(mode, mode == 2 ? 5 : 2);
        workout->GetCoach()->SetEndAnimCallback(const_cast<char*>("STAND_WELCOME"), [](WGEntity*, char*, void*) {},
                                                nullptr);
        EXPECT_EQ(workout->QuitWorkout(), 1);
        EXPECT_EQ(zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt("Memory"), 0);
        EXPECT_EQ(workout->GetCoach()->m_aAnimCallbacks[0].m_bUsed, 0);
        EXPECT_EQ(app->m_iMode, 0);
        EXPECT_EQ(workout->m_pBase->flush(), 0);
        Close();
    }
}

namespace {

// What the road saw of each workout.
struct QVWkRoadSeen {
    int32_t created = 0;
    int32_t workoutFrames = 0;
    int32_t workouts = 0;
    std::vector<int32_t> modes, rooms;
    std::vector<std::string> phases;
    std::vector<int32_t> phaseFrames;  // the workout's frame entering each phase
    int32_t flashWritesAtRun = -1;
};
QVWkRoadSeen* s_qvwkRoad = nullptr;

const char* qvwkIntroPhase(QVWorkout* w)
{
    QVState* s = w->GetCurrentState();
    if (auto* intro = dynamic_cast<QVWorkoutStateIntro*>(s)) {
        if (intro->m_bRecommendation) return "recommendation";
        if (intro->m_bCameraTravel) return "flight";
        return intro->m_pLeaveIntroTimer->m_pEndCallback == &QVWorkoutStateIntro::EndTimerLeaveIntroCallback
                   ? "get ready"
                   : "welcome";
    }
    return dynamic_cast<QVWorkoutStateRun*>(s) ? "run" : "";
}

// The first frame of a workout: its scene as the mode and room make it.
void qvwkRoadScene(QVWorkout* w, int32_t mode, int32_t room)
{
    EXPECT_STREQ(w->GetCoach()->m_sActorName.getstrbuffer(), "Coach_QVCoach_0");
    EXPECT_NE(std::string(w->GetTrainee()->m_sActorName.getstrbuffer()).find("Female"), std::string::npos);
    const bool reflections = mode == 1 && room != 5;
    EXPECT_EQ(w->GetCoachReflection() != nullptr, reflections);
    EXPECT_EQ(w->Get2ndTrainee() != nullptr, mode == 2);
    // Both levels of detail of each pair's hands.
    const int32_t pairs[][2] = {{0, 0}, {2, 1}, {4, 2}, {6, 3}, {8, 4}};
    WGEntity* characters[] = {w->GetCoach(), w->GetTrainee(), w->Get2ndTrainee(), w->GetCoachReflection(),
                              w->GetTraineeReflection()};
    for (const auto& p : pairs) {
        WGEntity* c = characters[p[1]];
        if (!c) continue;
        for (int32_t side = 0; side < 2; ++side) {
            zu_tactor* a = qvwkActor(w->GetWeight(p[0] + side));
            ASSERT_NE(a, nullptr) << p[0] + side;
            EXPECT_EQ(a->linkparent, qvwkActor(c));
            EXPECT_EQ(a->linkobj[0], qvwkObject(c, 0, side ? ":RightHand" : ":LeftHand"));
            EXPECT_EQ(a->linkobj[1], qvwkObject(c, 1, side ? ":RightHand" : ":LeftHand"));
            EXPECT_NE(a->linkobj[1], nullptr);
        }
    }
    EXPECT_EQ(qvwkActor(w->GetTrainee())->custommatrix->m[0], mode == 1 ? -1.0f : 1.0f);
    if (reflections) {
        EXPECT_EQ(qvwkActor(w->GetCoachReflection())->custommatrix->m[0], -1.0f);
    }
    QVSportsRoom* r = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom();
    zu_tlight* sun = w->m_pBase->getnamedlight("SunLight")->getbaseclass();
    EXPECT_EQ(sun->red, r->GetLightColor(0).red);
    EXPECT_EQ(sun->blue, r->GetLightColor(0).blue);
    zu_tbase* level = w->m_pBase->getbaseclass();
    EXPECT_EQ(level->distancelod1, mode == 2 ? 1500.0f : 700.0f);
    EXPECT_EQ(level->distancelod2, 65000.0f);
    EXPECT_EQ(level->globalshadowcolor[0], 128);
    EXPECT_EQ(level->globalshadowcolor[2], r->GetShadowColor().green);
}

void qvwkRoadLog(const char* kind, const char* text, void*)
{
    QVWkRoadSeen& seen = *s_qvwkRoad;
    const std::string event = std::string(kind) + ": " + text;
    if (event == std::string("loading: ") + kQVCreateMiniGameText) {
        ++seen.created;
        return;
    }
    if (event != "frame: presented") return;
    auto* w = dynamic_cast<QVWorkout*>(g_pMiniGame);
    if (!w) {
        seen.workoutFrames = 0;
        return;
    }
    if (seen.workoutFrames++ == 0) {
        ++seen.workouts;
        const int32_t mode = zu_singleton<QVApplication>::getinstance()->m_iMode;
        const int32_t room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoomType();
        seen.modes.push_back(mode);
        seen.rooms.push_back(room);
        // The scene is judged by the room: the mode word reads 0 again
        // once the workout quits.
        qvwkRoadScene(w, room == 5 ? 2 : 1, room);
        // The dance is left through its pause menu's quit button.
        char quit[] = "1";
        if (room == 5)
            QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                           quit);
    }
    const std::string phase = qvwkIntroPhase(w);
    if (!phase.empty() && (seen.phases.empty() || seen.phases.back() != phase)) {
        seen.phases.push_back(phase);
        seen.phaseFrames.push_back(seen.workoutFrames);
        if (phase == "run") {
            seen.flashWritesAtRun = int32_t(host::flashCalls(host::FlashOp::kWrite));
            // The player leaves the run at once, as its pause menu's quit does.
            static_cast<QVWorkoutStateRun*>(w->GetCurrentState())->LeaveWorkout();
        }
    }
}

}  // namespace

// The road on 16 ms frames through the menus, played by the scripted
// player: the guest's way to the advice screen and on through the workout,
// room and music screens, which start a cardio workout in room 0 (its scene: names, hand links on both levels of detail,
// mirrors, lights, detail distances, shadow colour), whose intro runs its
// phases (the recommendation at least 6.0 s, the flight, the welcome, the
// starting pose 2.5 s before the run); back in the menu the save is
// written; the main menu's dance choice starts the first choreography for
// two in room 5 (the guest, no reflections).
TEST_F(QVWorkoutTest, EndToEndThroughTheMenusRoomZeroThenFive)
{
    host::remoteConnect(0, host::Attachment::kNone);
    host::remoteConnect(1, host::Attachment::kNone);
    zu_driver::extsetint(kQVOptionRequiredRemotes, 1);
    QVWkRoadSeen seen;
    s_qvwkRoad = &seen;
    int32_t writesAfter = -1;
    {
        QVPlayer player;
        player.onEvent = [](const std::string& kind, const std::string& text) {
            qvwkRoadLog(kind.c_str(), text.c_str(), nullptr);
        };
        QVPlayer_GuestToAdvice(player);
        QVPlayer_AdviceToWorkout(player, 1, 0);
        player.WaitState("Memory", 8000);
        QVPlayer_MainMenuToDance(player, 0, 2);
        for (int32_t i = 0; i < 4; ++i) app->LaunchMiniGame();
        writesAfter = int32_t(host::flashCalls(host::FlashOp::kWrite));
        EXPECT_EQ(player.Failure(), "");
        EXPECT_TRUE(player.Done());
    }
    s_qvwkRoad = nullptr;

    EXPECT_EQ(seen.workouts, 2);
    EXPECT_EQ(seen.rooms, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(seen.phases, (std::vector<std::string>{"recommendation", "flight", "welcome", "get ready", "run"}));
    ASSERT_EQ(seen.phaseFrames.size(), 5u);
    // 16 ms frames: the recommendation's 6.0 s (375 frames) at least; the
    // starting pose 2.5 s (157 frames: the timer ends within the frame that
    // passes it).
    EXPECT_GE(seen.phaseFrames[1] - seen.phaseFrames[0], 375);
    EXPECT_NEAR(seen.phaseFrames[4] - seen.phaseFrames[3], 157, 1);
    EXPECT_NEAR(seen.phaseFrames[3] - seen.phaseFrames[2], 188, 1);
    // The menu after the workout wrote the save.
    EXPECT_GT(writesAfter, seen.flashWritesAtRun);
    EXPECT_EQ(g_pMiniGame, nullptr);
}
