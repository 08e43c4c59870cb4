// The coach on the game's disc: its hand's acceleration (the second
// difference of the hand's place relative to the root, call to call), the
// models without the hand, a skin or a level-0 scene, the lip
// synchronisation (bound in a fitness workout, the mouth's targets, a speed
// of 0, a model without ":MouthRight"), the recovery table, the names of the
// animations it queues and unloads, and its reflection kept in step.
#include <cstring>
#include <string>
#include <vector>

#include "QVCoach.h"
#include "QVExercise.h"
#include "qvscene_rig.h"
#include "zu_actor_facade.h"
#include "zu_math.h"
#include "zu_model_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_skin_facade.h"
#include "zu_sys.h"
#include "zu_testkeyfile.h"

namespace {

char* qvcoachC(const char* s) { return const_cast<char*>(s); }

constexpr const char* kQVCoachSwingFile = "animations/FEMALE_ARM_SWING.anm";
constexpr const char* kQVCoachSwing = "ArmSwing";

using QVCoachTest = QVSceneTest;

zu_scn3d* qvcoachLod0(WGEntity* e) { return e->m_pModel->getskin()->getscn3d(0); }

// The hand's place minus the root's, as the coach measures it.
zu_vector3d qvcoachHandFromRoot(WGEntity* e, const char* hand)
{
    zu_scn3d* scene = qvcoachLod0(e);
    zu_obj3d* root = scene->getindexedobj3d(scene->getindexedparentobj3d(0));
    zu_vector3d h, r;
    scene->getnamedobj3d(hand)->getabspos(&h.x, &h.y, &h.z);
    root->getabspos(&r.x, &r.y, &r.z);
    return h - r;
}

void qvcoachExpect(const zu_vector3d& got, const zu_vector3d& want, const char* what)
{
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.z, want.z) << what;
}

bool qvcoachSame(const zu_tmatrix* a, const zu_tmatrix* b)
{
    return std::memcmp(a->m, b->m, sizeof a->m) == 0;
}

bool qvcoachIdentity(const zu_tmatrix* m)
{
    zu_tmatrix identity;
    zu_math_matrixsetidentity(&identity);
    return qvcoachSame(m, &identity);
}

}  // namespace

// The first measure after creation is the hand's place itself (the history
// is zero), the second p2 - 2 p1, the third the plain second difference;
// the right hand measures the same way from its own object.
TEST_F(QVCoachTest, HandAccelerationIsTheSecondDifferenceOfThePlace)
{
    Open(0);
    QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
    ASSERT_NE(coach, nullptr);
    EXPECT_STREQ(coach->m_sActorName.getstrbuffer(), "Coach_QVCoach_0");
    ASSERT_EQ(coach->InsertAnimation(qvcoachC(kQVCoachSwingFile), qvcoachC(kQVCoachSwing)), 1);
    Start();
    coach->Init(zu_vector3d(380.0f, 0.0f, 225.0f), 0, 0, 0);
    // The workout's centre framing, which sees the coach.
    game->m_vCameraPosition = zu_vector3d(-215.7f, -160.0f, 355.3f);
    game->m_iCameraAngle[0] = -144;
    game->m_iCameraAngle[1] = 2042;
    game->m_iCameraAngle[2] = 0;
    coach->SetOptimizeAnimFactor(4.0f);
    ASSERT_EQ(coach->PlayAnim(qvcoachC(kQVCoachSwing), nullptr), 1);

    std::vector<zu_vector3d> places;
    std::vector<zu_vector3d> measures;
    for (int f = 0; f < 40; ++f) {
        Frame();
        places.push_back(qvcoachHandFromRoot(coach, ":LeftHand"));
        measures.push_back(coach->GetHandAcceleration(1));
    }
    qvcoachExpect(measures[0], places[0], "first measure");
    qvcoachExpect(measures[1], (places[1] - places[0]) - places[0], "second measure");
    bool moved = false;
    for (size_t i = 2; i < places.size(); ++i) {
        const zu_vector3d want = (places[i] - places[i - 1]) - (places[i - 1] - places[i - 2]);
        qvcoachExpect(measures[i], want, ("measure " + std::to_string(i)).c_str());
        moved = moved || want.x != 0.0f || want.y != 0.0f || want.z != 0.0f;
    }
    EXPECT_TRUE(moved) << "the arm swing never moved the hand";
    qvcoachExpect(coach->m_vPrevHandPos, places.back(), "history");

    // The right hand: its place enters the same history.
    const zu_vector3d before = coach->m_vPrevHandPos;
    const zu_vector3d speed = coach->m_vPrevHandSpeed;
    const zu_vector3d right = qvcoachHandFromRoot(coach, ":RightHand");
    qvcoachExpect(coach->GetHandAcceleration(0), (right - before) - speed, "right hand");
}

// A model without the hand object, without a skin, or a coach whose model
// has no level-0 scene measures (0, 0, 0) and keeps its history; without the
// mouth objects the lip synchronisation does not bind.
TEST_F(QVCoachTest, WithoutHandSkinOrSceneTheMeasureIsZero)
{
    // A model the level makes by name alone: no skin.
    zu_test_writekeyfile("config/Workout/BareCoach.cfgb", {{"Name", "BareCoach"}, {"Model", "BareCoach"}});
    Open(0);
    struct Row {
        const char* config;
        int32_t left;
        const char* why;
    };
    const Row rows[] = {
        {QVDisc::kWeightConfigs[0], 1, "a dumbbell's model: no :LeftHand"},
        {QVDisc::kWeightConfigs[0], 0, "a dumbbell's model: no :RightHand"},
        {"config/Workout/BareCoach.cfg", 1, "a model without a skin"},
    };
    std::vector<QVCoach*> coaches;
    for (const Row& r : rows) {
        coaches.push_back(Keep(QVCoach::Create(r.config, nullptr, -1)));
        ASSERT_NE(coaches.back(), nullptr) << r.why;
    }
    Start();
    Frame();
    for (size_t i = 0; i < std::size(rows); ++i) {
        QVCoach* coach = coaches[i];
        coach->m_vPrevHandPos = zu_vector3d(1.0f, 2.0f, 3.0f);
        coach->m_vPrevHandSpeed = zu_vector3d(4.0f, 5.0f, 6.0f);
        qvcoachExpect(coach->GetHandAcceleration(rows[i].left), zu_vector3d(), rows[i].why);
        qvcoachExpect(coach->m_vPrevHandPos, zu_vector3d(1.0f, 2.0f, 3.0f), rows[i].why);
        qvcoachExpect(coach->m_vPrevHandSpeed, zu_vector3d(4.0f, 5.0f, 6.0f), rows[i].why);
        EXPECT_EQ(coach->GetLipSynch()->InitScn(coach), 0) << rows[i].why;
    }
    // The dumbbell's model without its level-0 scene: its skin's scene taken
    // away for the measure, put back before the level goes.
    QVCoach* coach = coaches[0];
    zu_tskin* skin = coach->m_pModel->getskin()->getbaseclass();
    zu_tscn3d* scene = skin->scn3d[0];
    skin->scn3d[0] = nullptr;
    coach->m_vPrevHandPos = zu_vector3d(1.0f, 2.0f, 3.0f);
    qvcoachExpect(coach->GetHandAcceleration(1), zu_vector3d(), "no level-0 scene");
    qvcoachExpect(coach->m_vPrevHandPos, zu_vector3d(1.0f, 2.0f, 3.0f), "no level-0 scene");
    skin->scn3d[0] = scene;
}

// A coach that could not take a model is not made.
TEST_F(QVCoachTest, CreateAnswersNullWithoutAModel)
{
    EXPECT_EQ(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1), nullptr);  // no level yet
    Open(0);
    EXPECT_EQ(QVCoach::Create("config/Workout/NoSuchCoach.cfg", nullptr, -1), nullptr);
    EXPECT_EQ(WGEntity::m_pClassName, nullptr);
    EXPECT_EQ(game->m_pEntityList->getnbcell(), 0);
    QVCoach::Destroy(nullptr);
}

// The angles of a mouth target: the draws 0, 128 and 256 at the ends and the
// middle of each range, truncated toward zero.
TEST(QVLipSynchAngles, TargetsOfTheDraws)
{
    struct Row {
        int32_t r;
        int32_t left[3];
        int32_t rightY;
    };
    // -5, -2.5, 0 degrees; -10, -5, 0; -10, 0, 10; the right corner half the
    // second: -5, -2.5, 0 degrees.
    const Row rows[] = {
        {0, {-113, -227, -227}, -113},
        {128, {-56, -113, 0}, -56},
        {256, {0, 0, 227}, 0},
    };
    for (const Row& row : rows) {
        int32_t left[3] = {9, 9, 9};
        int32_t rightY = 9;
        QVLipSynch::TargetAngles(row.r, row.r, row.r, left, &rightY);
        EXPECT_EQ(left[0], row.left[0]) << row.r;
        EXPECT_EQ(left[1], row.left[1]) << row.r;
        EXPECT_EQ(left[2], row.left[2]) << row.r;
        EXPECT_EQ(rightY, row.rightY) << row.r;
    }
}

// In a fitness workout each animation inserted binds the mouth; while the
// voice plays the mouth blends toward random targets (the left one the
// rotation of the three drawn angles), after it ends it closes; a game speed
// of 0 freezes it. In the dance an insertion binds nothing.
TEST_F(QVCoachTest, MouthMovesWhileSpeakingAndClosesAfter)
{
    s_values.mode = 2;
    Open(0);
    QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
    ASSERT_NE(coach, nullptr);
    ASSERT_EQ(coach->InsertAnimation(qvcoachC(kQVCoachSwingFile), qvcoachC(kQVCoachSwing)), 1);
    QVLipSynch* lips = coach->GetLipSynch();
    EXPECT_EQ(lips->m_pMouthLeft, nullptr) << "bound in the dance";
    s_values.mode = kQVSceneModeFitness;
    ASSERT_EQ(coach->InsertAnimation(qvcoachC("animations/FEMALE_STAND_WELCOME1.anm"), qvcoachC("Welcome")), 1);
    ASSERT_NE(lips->m_pMouthLeft, nullptr);
    ASSERT_NE(lips->m_pMouthRight, nullptr);
    Start();
    zu_tmatrix* left = lips->m_pMouthLeft->getcustommatrix();
    zu_tmatrix* right = lips->m_pMouthRight->getcustommatrix();
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(qvcoachIdentity(left));

    // Silent: the mouth rests from its binding on (every frame), the targets
    // are identity.
    for (int f = 0; f < 10; ++f) {
        Frame();
        EXPECT_TRUE(qvcoachIdentity(left)) << "frame " << f;
    }
    EXPECT_TRUE(qvcoachIdentity(right));

    // Speaking: a target drawn, reached in three frames of 16 ms (0.4 each).
    lips->SoundVoiceBegin();
    lips->m_fBlend = 1.0f;
    zu_sys::initrandom(1234);
    const int32_t r1 = zu_sys::getsegmentrandom(0, 256);
    const int32_t r2 = zu_sys::getsegmentrandom(0, 256);
    const int32_t r3 = zu_sys::getsegmentrandom(0, 256);
    zu_sys::initrandom(1234);
    EXPECT_EQ(lips->Update(), 1);  // the new target
    EXPECT_FLOAT_EQ(lips->m_fBlend, 0.0f);
    int32_t angles[3];
    int32_t rightY = 0;
    QVLipSynch::TargetAngles(r1, r2, r3, angles, &rightY);
    zu_tquatern* q = zu_math_quaternnew();
    zu_tmatrix want;
    zu_math_angletoquatern(q, angles[0], angles[1], angles[2]);
    zu_math_quaterntomatrix(q, &want);
    EXPECT_TRUE(qvcoachSame(lips->m_pLeftTo, &want));
    zu_math_angletoquatern(q, 0, rightY, 0);
    zu_math_quaterntomatrix(q, &want);
    EXPECT_TRUE(qvcoachSame(lips->m_pRightTo, &want));
    zu_math_quaternfree(q);
    Frame();
    EXPECT_FLOAT_EQ(lips->m_fBlend, 0.4f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(lips->m_fBlend, 1.0f);
    EXPECT_TRUE(qvcoachSame(left, lips->m_pLeftTo));
    EXPECT_FALSE(qvcoachIdentity(left)) << "the drawn angles " << angles[0] << ", " << angles[1] << ", " << angles[2];

    // A game speed of 0 holds the mouth where it is.
    Frame();  // a new target, blend 0
    Frame();  // part of the way
    const float held = lips->m_fBlend;
    zu_tmatrix heldLeft = *left;
    app->ChangeSpeed(0.0f);
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_FLOAT_EQ(lips->m_fBlend, held);
    EXPECT_TRUE(qvcoachSame(left, &heldLeft));
    app->ChangeSpeed(1.0f);

    // Silent again: the running blend ends, the next target closes the mouth.
    lips->SoundVoiceEnd();
    for (int f = 0; f < 8; ++f) Frame();
    EXPECT_TRUE(qvcoachIdentity(left));
    EXPECT_TRUE(qvcoachIdentity(right));
}

// A model whose level-0 scene has ":MouthLeft" but no ":MouthRight" never
// moves its mouth.
TEST_F(QVCoachTest, WithoutMouthRightTheMouthNeverMoves)
{
    s_values.mode = kQVSceneModeFitness;
    Open(0);
    QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
    ASSERT_NE(coach, nullptr);
    zu_obj3d* mouthRight = qvcoachLod0(coach)->getnamedobj3d(":MouthRight");
    ASSERT_NE(mouthRight, nullptr);
    char* name = mouthRight->getname();
    const std::string kept = name;
    std::strcpy(std::strstr(name, ":MouthRight"), ":MouthXight");
    EXPECT_EQ(coach->InsertAnimation(qvcoachC(kQVCoachSwingFile), qvcoachC(kQVCoachSwing)), 0) << "the mouth bound";
    QVLipSynch* lips = coach->GetLipSynch();
    EXPECT_EQ(lips->m_pMouthRight, nullptr);
    Start();
    zu_obj3d* mouthLeft = qvcoachLod0(coach)->getnamedobj3d(":MouthLeft");
    ASSERT_NE(mouthLeft, nullptr);
    ASSERT_NE(mouthLeft->getcustommatrix(), nullptr);
    const zu_tmatrix before = *mouthLeft->getcustommatrix();
    lips->SoundVoiceBegin();
    for (int f = 0; f < 12; ++f) Frame();
    EXPECT_TRUE(qvcoachSame(mouthLeft->getcustommatrix(), &before));
    EXPECT_FLOAT_EQ(lips->m_fBlend, 0.0f);
    std::strcpy(name, kept.c_str());
}

// The recovery animation of each muscle group.
TEST(QVCoachRecovery, TableOfTheMuscleGroups)
{
    struct Row {
        int32_t group;
        const char* file;
        const char* name;
    };
    const char* shoulders = "animations/FEMALE_RENFO_PAUSE_ENROULEREPAULE_IN.anm";
    const char* arms = "animations/FEMALE_RENFO_PAUSE_SECOUERBRAS_IN.anm";
    const char* back = "animations/FEMALE_RENFO_PAUSE_RELACHERDOS_IN.anm";
    const char* chest = "animations/FEMALE_STRETCH_PECTO.anm";
    const char* legs = "animations/FEMALE_RENFO_PAUSE_SECOUERJAMBE_IN.anm";
    const Row rows[] = {
        {0, shoulders, "RENFO_PAUSE_ENROULEREPAULE"}, {1, arms, "RENFO_PAUSE_SECOUERBRAS"},
        {2, back, "RENFO_PAUSE_RELACHERDOS"},         {3, chest, "STRETCH_PECTO"},
        {4, legs, "RENFO_PAUSE_SECOUERJAMBE"},        {5, legs, "RENFO_PAUSE_SECOUERJAMBE"},
        {6, back, "RENFO_PAUSE_RELACHERDOS"},         {7, arms, "RENFO_PAUSE_SECOUERBRAS"},
        {8, back, "RENFO_PAUSE_RELACHERDOS"},         {9, legs, "RENFO_PAUSE_SECOUERJAMBE"},
        {10, arms, "RENFO_PAUSE_SECOUERBRAS"},        {11, arms, "RENFO_PAUSE_SECOUERBRAS"},
        {-1, arms, "RENFO_PAUSE_SECOUERBRAS"},
    };
    for (const Row& r : rows) {
        const char* file = nullptr;
        const char* name = nullptr;
        QVCoach::RecoveryAnimation(r.group, &file, &name);
        EXPECT_STREQ(file, r.file) << r.group;
        EXPECT_STREQ(name, r.name) << r.group;
    }
}

// The animations an exercise queues (by type, tutorial, transitions and
// steps, then the recovery) and those it unloads, in order.
TEST_F(QVCoachTest, LoaderNamesOfAnExercise)
{
    Open(0);
    QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
    ASSERT_NE(coach, nullptr);
    struct Row {
        eExerciseType type;
        uint8_t tutorial;
        uint8_t transitions;
        ePosition position;
        eMuscleGroup group;
        std::vector<std::string> loads;    // "name=file"
        std::vector<std::string> unloads;  // names
    };
    const std::string p = "animations/FEMALE_";
    const Row rows[] = {
        {EXERCISE_STRENGTHENING, 0, 0, POSITION_STANDING, MUSCLE_ARMS,
         {"EX_CYCLE=" + p + "EX_CYCLE.anm", "RENFO_PAUSE_SECOUERBRAS=" + p + "RENFO_PAUSE_SECOUERBRAS_IN.anm"},
         {"EX_CYCLE"}},
        {EXERCISE_STRETCHING, 1, 0, POSITION_FLOOR, MUSCLE_CHEST,
         {"EX=" + p + "EX.anm", "EX_DIDAC=" + p + "EX_DIDAC.anm", "STRETCH_PECTO=" + p + "STRETCH_PECTO.anm"},
         {"EX_DIDAC", "EX"}},
        {EXERCISE_CARDIO, 1, 1, POSITION_STEPS, MUSCLE_CARDIO,
         {"EX_CYCLE=" + p + "EX_CYCLE.anm", "EX_DIDAC=" + p + "EX_DIDAC.anm", "EX_IN=" + p + "EX_IN.anm",
          "EX_OUT=" + p + "EX_OUT.anm", "STEP_IN=" + p + "STEP_IN.anm", "STEP_OUT=" + p + "STEP_OUT.anm",
          "STAND_RENFO_DEBOUT_02=" + p + "STAND_RENFO_DEBOUT_02.anm",
          "RENFO_PAUSE_SECOUERBRAS=" + p + "RENFO_PAUSE_SECOUERBRAS_IN.anm"},
         {"EX_DIDAC", "EX_IN", "EX_OUT", "EX_CYCLE"}},
        {EXERCISE_BREAK, 0, 1, POSITION_STANDING, MUSCLE_THIGHS,
         {"EX=" + p + "EX.anm", "EX_IN=" + p + "EX_IN.anm", "EX_OUT=" + p + "EX_OUT.anm",
          "RENFO_PAUSE_SECOUERJAMBE=" + p + "RENFO_PAUSE_SECOUERJAMBE_IN.anm"},
         {"EX_IN", "EX_OUT", "EX"}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(i);
        WGDynamicAnimationLoader& loader = coach->m_oAnimLoader;
        for (AnimLoadData& d : loader.m_aLoads) d = AnimLoadData{};
        for (zu_string& u : loader.m_aUnloads) u.clear();
        QVExercise e;
        e.SetAnimationFile("EX");
        e.SetType(r.type);
        e.SetHasTutorial(r.tutorial);
        e.SetHasTransitions(r.transitions);
        e.SetPosition(r.position);
        e.SetMuscleGroup(r.group);
        EXPECT_EQ(coach->LoadExerciseAnimations(&e), 1);
        std::vector<std::string> loads;
        for (const AnimLoadData& d : loader.m_aLoads)
            if (d.m_bPending) loads.push_back(std::string(d.m_szAnimName) + "=" + d.m_szFileName);
        EXPECT_EQ(loads, r.loads);
        EXPECT_EQ(coach->DeleteExerciseAnimations(&e), 1);
        std::vector<std::string> unloads;
        for (zu_string& u : loader.m_aUnloads)
            if (u.getsize() > 0) unloads.push_back(u.getstrbuffer());
        EXPECT_EQ(unloads, r.unloads);
    }
    // A full unload queue stops at the first refusal and answers 0.
    for (zu_string& u : coach->m_oAnimLoader.m_aUnloads) u = "TAKEN";
    QVExercise e;
    e.SetAnimationFile("EX");
    e.SetHasTransitions(1);
    EXPECT_EQ(coach->DeleteExerciseAnimations(&e), 0);
}

// The idle animation follows the exercise-run state's floor flag.
TEST_F(QVCoachTest, IdleAnimationStandingOrOnTheFloor)
{
    Open(0);
    QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
    ASSERT_NE(coach, nullptr);
    ASSERT_EQ(coach->InsertAnimation(qvcoachC("animations/FEMALE_STAND_RENFO_DEBOUT.anm"), qvcoachC("STAND_RENFO_DEBOUT")), 1);
    ASSERT_EQ(coach->InsertAnimation(qvcoachC("animations/FEMALE_STAND_RENFO_DOS.anm"), qvcoachC("STAND_RENFO_DOS")), 1);
    Start();
    for (int32_t floor : {0, 1, 0}) {
        s_values.coachOnFloor = floor;
        coach->PlayIdleAnim();
        EXPECT_STREQ(coach->m_pCurrentAnimName, floor ? "STAND_RENFO_DOS" : "STAND_RENFO_DEBOUT");
    }
}

// An animation the coach loads in the background reaches its reflection in a
// mirrored room (the reflection borrows the coach's animations and count);
// deleting one in a fitness workout clones them again. In the Dance room the
// reflection is left alone.
TEST_F(QVCoachTest, ReflectionFollowsTheCoachsAnimations)
{
    for (int32_t room : {0, QVDisc::kDanceRoom}) {
        SCOPED_TRACE(room);
        s_values.mode = kQVSceneModeFitness;
        Open(room);
        QVCoach* coach = Keep(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
        QVCoach* mirror = Keep(QVCoach::Create(QVDisc::kCoachMirrorConfig, nullptr, -1));
        ASSERT_NE(coach, nullptr);
        ASSERT_NE(mirror, nullptr);
        EXPECT_STREQ(mirror->m_sActorName.getstrbuffer(), "CoachMirror_QVCoach_0");
        s_values.coachReflection = mirror;
        Start();
        const int32_t mirrorOwn = mirror->m_pModel->getskin()->getnbanim();
        ASSERT_EQ(coach->LoadAnimation(qvcoachC(kQVCoachSwingFile), qvcoachC(kQVCoachSwing)), 1);
        for (int f = 0; f < 60 && coach->HasAsyncLoads(); ++f) Frame();
        ASSERT_EQ(coach->HasAsyncLoads(), 0);
        ASSERT_EQ(coach->AnimExists(qvcoachC(kQVCoachSwing)), 1);
        zu_skin* mirrorSkin = mirror->m_pModel->getskin();
        if (room == 0) {
            EXPECT_EQ(mirror->m_iAnimCount, coach->m_iAnimCount);
            EXPECT_GE(mirrorSkin->getnamedanim(kQVCoachSwing), 0);
            coach->DeleteAnimation(qvcoachC(kQVCoachSwing));
            EXPECT_EQ(coach->AnimExists(qvcoachC(kQVCoachSwing)), 0);
            EXPECT_LT(mirrorSkin->getnamedanim(kQVCoachSwing), 0);
        } else {
            EXPECT_LT(mirrorSkin->getnamedanim(kQVCoachSwing), 0);
            EXPECT_EQ(mirrorSkin->getnbanim(), mirrorOwn);
        }
        // The borrowed animations go back before the models are released.
        mirror->m_pModel->uncloneanim();
        mirror->m_iAnimCount = mirror->m_pModel->getskin()->getnbanim();
        s_values.coachReflection = nullptr;
        Close();
    }
}
