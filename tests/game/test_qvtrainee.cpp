// The trainees and props on the game's disc: the profile's trainee files
// make trainees of the right class, the kits (slots loaded and freed, their
// files, kits out of range), the recovery animations by sex and on the
// floor, the reflection kept in step by the workout's trainee only, the idle
// state queued but never run, and the dumbbells and starter.
#include <cstring>
#include <string>
#include <vector>

#include "QVException.h"
#include "QVExercise.h"
#include "QVExerciseManager.h"
#include "QVProfile.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVStarter.h"
#include "QVTrainee.h"
#include "QVWeight.h"
#include "qvscene_rig.h"
#include "zu_bitmap.h"
#include "zu_lowmem.h"
#include "zu_model_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"

namespace {

char* qvtraineeC(const char* s) { return const_cast<char*>(s); }

using QVTraineeTest = QVSceneTest;

const char* kQVTraineeWomanFile = "config/Workout/TraineeEuropeanWoman.cfg";
const char* kQVTraineeManFile = "config/Workout/TraineeEuropeanMan.cfg";

// The kits whose slots hold a texture, as "kit/variant".
std::vector<std::string> qvtraineeSlots(const QVTrainee* t)
{
    std::vector<std::string> out;
    for (int32_t kit = 1; kit <= QVTrainee::kKits; ++kit)
        for (int32_t variant = 0; variant < QVTrainee::kVariants; ++variant)
            if (t->GetKitTexture(kit, variant)) out.push_back(std::to_string(kit) + "/" + std::to_string(variant));
    return out;
}

// Whether the bitmap holds the same picture as the file.
bool qvtraineeSamePicture(zu_bitmap* b, const char* file)
{
    zu_tbitmap* want = zu_bitmap_load(file);
    if (!want || !b) {
        if (want) zu_bitmap_free(want);
        return false;
    }
    const int32_t size = zu_bitmap_getsize(want);
    const bool same = b->getsizex() == zu_bitmap_getsizex(want) && b->getsizey() == zu_bitmap_getsizey(want) &&
                      b->getsize() == size &&
                      std::memcmp(b->getpicture(), zu_bitmap_getpicture(want), size_t(size)) == 0;
    zu_bitmap_free(want);
    return same;
}

}  // namespace

// Each of the profile's trainee files (three origins, two sexes, the plain,
// mirror and dance variants) makes a trainee of the sex's class in a room's
// level; the women's actors carry "Female". Without a level none is made.
TEST_F(QVTraineeTest, ProfileFilesMakeTraineesOfTheirClass)
{
    QVProfile p;
    p.m_iAvatar = 0;
    p.m_iSex = 1;
    EXPECT_EQ(p.CreateEntity(), nullptr);  // no level: no model

    Open(0);
    for (int32_t sex = 0; sex < 2; ++sex) {
        for (int32_t avatar = 0; avatar < 3; ++avatar) {
            p.m_iAvatar = avatar;
            p.m_iSex = sex;
            for (int32_t variant = 0; variant < 3; ++variant) {
                QVTrainee* t = Keep(variant == 0   ? p.CreateEntity()
                                    : variant == 1 ? p.CreateEntityMirror()
                                                   : p.CreateEntityDance());
                const std::string file = std::string(QVDisc::kTraineePrefix) + QVDisc::kTraineeOrigins[avatar] +
                                         QVDisc::kTraineeSexes[sex] + QVDisc::kTraineeSuffixes[variant];
                SCOPED_TRACE(file);
                ASSERT_NE(t, nullptr);
                EXPECT_STREQ(t->m_sConfigFile.getstrbuffer(), file.c_str());
                const std::string actor = t->m_sActorName.getstrbuffer();
                EXPECT_NE(actor.find(sex ? "_QVTraineeWoman_" : "_QVTraineeMan_"), std::string::npos) << actor;
                EXPECT_EQ(actor.find("Female") != std::string::npos, sex == 1) << actor;
                EXPECT_NE(dynamic_cast<QVTraineeWoman*>(t) != nullptr, sex == 0);
                EXPECT_STREQ(t->m_pszAnimPrefix, sex ? "animations/FEMALE_" : "animations/MALE_");
                EXPECT_EQ(t->m_iKit, 1);
                EXPECT_EQ(t->m_iKitVariant, 0);
            }
        }
    }
    EXPECT_EQ(QVTraineeMan::Create("config/Workout/NoSuchTrainee.cfg", nullptr, -1), nullptr);
    EXPECT_EQ(WGEntity::m_pClassName, nullptr);
    QVTraineeWoman::Destroy(nullptr);
    QVTraineeMan::Destroy(nullptr);
}

// SetKit: the same kit and variant load and free nothing; 1 to 2 to 1
// reloads kit 1 and frees kit 2; a variant change keeps the texture just
// loaded and frees the one worn before; kits outside 1 to 6 change nothing;
// a kit without a file is recorded with an empty slot.
TEST_F(QVTraineeTest, SetKitLoadsTheNewKitAndFreesTheOldOne)
{
    Open(0);
    QVTrainee* t = Keep(QVTraineeWoman::Create(kQVTraineeWomanFile, nullptr, -1));
    ASSERT_NE(t, nullptr);
    Start();
    struct Row {
        int32_t kit, variant;
        int32_t wantKit, wantVariant;
        std::vector<std::string> slots;
    };
    const Row rows[] = {
        {1, 0, 1, 0, {}},       // the kit it wears from construction
        {2, 0, 2, 0, {"2/0"}},  //
        {1, 0, 1, 0, {"1/0"}},  // kit 1 reloaded, kit 2 freed
        {1, 1, 1, 1, {"1/1"}},  // the dance variant kept, the plain one freed
        {1, 1, 1, 1, {"1/1"}},  //
        {0, 0, 1, 1, {"1/1"}},  // out of range
        {7, 1, 1, 1, {"1/1"}},  //
        {-1, 1, 1, 1, {"1/1"}}, //
        {3, 1, 3, 1, {"3/1"}},  //
        {5, 0, 5, 0, {}},       // no file for kit 5: the slot stays empty
        {4, 0, 4, 0, {"4/0"}},  //
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": kit " + std::to_string(r.kit) + ", variant " +
                     std::to_string(r.variant));
        t->SetKit(r.kit, r.variant);
        EXPECT_EQ(t->m_iKit, r.wantKit);
        EXPECT_EQ(t->m_iKitVariant, r.wantVariant);
        EXPECT_EQ(qvtraineeSlots(t), r.slots);
        Frame();
    }
}

// A kit's texture is "bitmaps/" + the variant's prefix + the kit + ".bpk";
// loading a slot again frees what it held (the heap's use stays the same).
TEST_F(QVTraineeTest, KitTextureFilesAndReloads)
{
    Open(0);
    QVTrainee* woman = Keep(QVTraineeWoman::Create(kQVTraineeWomanFile, nullptr, -1));
    QVTrainee* man = Keep(QVTraineeMan::Create(kQVTraineeManFile, nullptr, -1));
    ASSERT_NE(woman, nullptr);
    ASSERT_NE(man, nullptr);
    struct Row {
        QVTrainee* t;
        int32_t kit, variant;
        const char* file;
        const char* other;  // another kit's file, a different picture
    };
    const Row rows[] = {
        {woman, 3, 0, "bitmaps/Female_Clothe03.bpk", "bitmaps/Female_Clothe02.bpk"},
        {woman, 2, 1, "bitmaps/Female_Dance_Cloth_02.bpk", "bitmaps/Female_Dance_Cloth_03.bpk"},
        {man, 4, 0, "bitmaps/Male_Clothe04.bpk", "bitmaps/Male_Clothe01.bpk"},
        {man, 1, 1, "bitmaps/Male_Dance_Cloth_01.bpk", "bitmaps/Male_Dance_Cloth_04.bpk"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        r.t->PreloadTexture(r.kit, r.variant);
        EXPECT_TRUE(qvtraineeSamePicture(r.t->GetKitTexture(r.kit, r.variant), r.file));
        EXPECT_FALSE(qvtraineeSamePicture(r.t->GetKitTexture(r.kit, r.variant), r.other));
        const uint32_t used = zu_lowmem_getused();
        const int32_t blocks = zu_lowmem_getnbusedblock();
        for (int n = 0; n < 3; ++n) r.t->PreloadTexture(r.kit, r.variant);
        EXPECT_EQ(zu_lowmem_getused(), used);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
        EXPECT_TRUE(qvtraineeSamePicture(r.t->GetKitTexture(r.kit, r.variant), r.file));
    }
    // Out of range: nothing loaded, nothing answered.
    woman->PreloadTexture(0, 0);
    woman->PreloadTexture(7, 1);
    EXPECT_EQ(woman->GetKitTexture(0, 0), nullptr);
    EXPECT_EQ(woman->GetKitTexture(7, 1), nullptr);
}

// The recovery animations: the female files for an actor whose name holds
// "Female", the male ones otherwise (the shoulders' under the trainee's own
// prefix); after a floor exercise of the session the floor's recovery.
TEST_F(QVTraineeTest, RecoveryFilesBySexAndOnTheFloor)
{
    Open(0);
    QVTrainee* woman = Keep(QVTraineeWoman::Create(kQVTraineeWomanFile, nullptr, -1));
    QVTrainee* man = Keep(QVTraineeMan::Create(kQVTraineeManFile, nullptr, -1));
    ASSERT_NE(woman, nullptr);
    ASSERT_NE(man, nullptr);
    ASSERT_NE(std::string(woman->m_sActorName.getstrbuffer()).find("Female"), std::string::npos);
    struct Row {
        int32_t group;
        const char* file;  // after the sex's prefix
        const char* name;
    };
    const Row rows[] = {
        {0, "RENFO_PAUSE_ENROULEREPAULE_IN.anm", "RENFO_PAUSE_ENROULEREPAULE"},
        {1, "RENFO_PAUSE_SECOUERBRAS_IN.anm", "RENFO_PAUSE_SECOUERBRAS"},
        {2, "STRETCH_PECTO.anm", "STRETCH_PECTO"},
        {3, "STRETCH_PECTO.anm", "RENFO_PAUSE_PECTO"},
        {4, "RENFO_PAUSE_SECOUERJAMBE_IN.anm", "RENFO_PAUSE_SECOUERJAMBE"},
        {5, "RENFO_PAUSE_SECOUERJAMBE_IN.anm", "RENFO_PAUSE_SECOUERJAMBE"},
        {6, "STRETCH_PECTO.anm", "STRETCH_PECTO"},
        {7, "RENFO_PAUSE_SECOUERBRAS_IN.anm", "RENFO_PAUSE_SECOUERBRAS"},
        {8, "STRETCH_PECTO.anm", "STRETCH_PECTO"},
        {9, "RENFO_PAUSE_SECOUERJAMBE_IN.anm", "RENFO_PAUSE_SECOUERJAMBE"},
        {10, "RENFO_PAUSE_SECOUERBRAS_IN.anm", "RENFO_PAUSE_SECOUERBRAS"},
        {-3, "RENFO_PAUSE_SECOUERBRAS_IN.anm", "RENFO_PAUSE_SECOUERBRAS"},
    };
    for (const Row& r : rows) {
        for (QVTrainee* t : {woman, man}) {
            std::string file;
            const char* name = nullptr;
            t->RecoveryAnimation(r.group, &file, &name);
            EXPECT_EQ(file, std::string(t == woman ? "animations/FEMALE_" : "animations/MALE_") + r.file) << r.group;
            EXPECT_STREQ(name, r.name) << r.group;
        }
    }

    // The recovery an exercise queues: its group's, or the floor's while the
    // session's current exercise lies on the floor.
    QVExercise exercise;
    exercise.SetAnimationFile("EX");
    exercise.SetType(EXERCISE_STRETCHING);
    exercise.SetMuscleGroup(MUSCLE_CHEST);
    // A floor and a standing exercise of the disc's catalogue (a sequence
    // holds catalogue ids).
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    QVExercise* floor = nullptr;
    QVExercise* standing = nullptr;
    for (int32_t id = 0; id < 1000 && (!floor || !standing); ++id) {
        QVExercise* e = catalogue->GetExerciseByIndex(id);
        if (e && e->GetPosition() == POSITION_FLOOR && !floor) floor = e;
        if (e && e->GetPosition() == POSITION_STANDING && !standing) standing = e;
    }
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(standing, nullptr);
    auto recovery = [&](QVTrainee* t) {
        for (AnimLoadData& d : t->m_oAnimLoader.m_aLoads) d = AnimLoadData{};
        t->LoadExerciseAnimations(&exercise);
        std::string last;
        for (const AnimLoadData& d : t->m_oAnimLoader.m_aLoads)
            if (d.m_bPending) last = std::string(d.m_szAnimName) + "=" + d.m_szFileName;
        return last;
    };
    EXPECT_EQ(recovery(man), "RENFO_PAUSE_PECTO=animations/MALE_STRETCH_PECTO.anm");  // no session
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    auto* sequence = new QVSequence();
    sequence->InsertExercise(standing);
    sequence->InsertExercise(floor);
    sessions->m_pSequences->add(sequence);
    EXPECT_EQ(recovery(woman), "RENFO_PAUSE_PECTO=animations/FEMALE_STRETCH_PECTO.anm");
    sequence->SetCurrentExerciseIndex(1);
    EXPECT_EQ(recovery(woman), "RENFO_PAUSE_DOS_RELACHERSOL=animations/FEMALE_RENFO_PAUSE_DOS_RELACHERSOL_IN.anm");
    EXPECT_EQ(recovery(man), "RENFO_PAUSE_DOS_RELACHERSOL=animations/MALE_RENFO_PAUSE_DOS_RELACHERSOL_IN.anm");
    sessions->DeleteAllSequences();
}

// The animations an exercise queues and unloads for a trainee: no tutorial,
// the transitions, the steps, under the trainee's prefix.
TEST_F(QVTraineeTest, LoaderNamesOfAnExercise)
{
    Open(0);
    QVTrainee* man = Keep(QVTraineeMan::Create(kQVTraineeManFile, nullptr, -1));
    ASSERT_NE(man, nullptr);
    QVExercise e;
    e.SetAnimationFile("EX");
    e.SetType(EXERCISE_CARDIO);
    e.SetHasTutorial(1);
    e.SetHasTransitions(1);
    e.SetPosition(POSITION_STEPS);
    e.SetMuscleGroup(MUSCLE_CARDIO);
    EXPECT_EQ(man->LoadExerciseAnimations(&e), 1);
    std::vector<std::string> loads;
    for (const AnimLoadData& d : man->m_oAnimLoader.m_aLoads)
        if (d.m_bPending) loads.push_back(std::string(d.m_szAnimName) + "=" + d.m_szFileName);
    const std::string p = "animations/MALE_";
    const std::vector<std::string> want = {
        "EX_CYCLE=" + p + "EX_CYCLE.anm", "EX_IN=" + p + "EX_IN.anm",       "EX_OUT=" + p + "EX_OUT.anm",
        "STEP_IN=" + p + "STEP_IN.anm",   "STEP_OUT=" + p + "STEP_OUT.anm",
        "STAND_RENFO_DEBOUT_02=" + p + "STAND_RENFO_DEBOUT_02.anm",
        "RENFO_PAUSE_SECOUERBRAS=" + p + "RENFO_PAUSE_SECOUERBRAS_IN.anm"};
    EXPECT_EQ(loads, want);
    EXPECT_EQ(man->DeleteExerciseAnimations(&e), 1);
    std::vector<std::string> unloads;
    for (zu_string& u : man->m_oAnimLoader.m_aUnloads)
        if (u.getsize() > 0) unloads.push_back(u.getstrbuffer());
    EXPECT_EQ(unloads, (std::vector<std::string>{"EX_IN", "EX_OUT", "EX_CYCLE"}));
}

// An animation loaded or deleted by the workout's trainee reaches its
// reflection; the dance guest (not the workout's trainee) never re-clones
// the reflection.
TEST_F(QVTraineeTest, OnlyTheWorkoutsTraineeKeepsTheReflectionInStep)
{
    Open(0);
    QVTrainee* trainee = Keep(QVTraineeWoman::Create(kQVTraineeWomanFile, nullptr, -1));
    QVTrainee* reflection = Keep(QVTraineeWoman::Create("config/Workout/TraineeEuropeanWoman_Mirror.cfg", nullptr, -1));
    QVTrainee* guest = Keep(QVTraineeMan::Create("config/Workout/TraineeAsianManDance.cfg", nullptr, -1));
    ASSERT_NE(trainee, nullptr);
    ASSERT_NE(reflection, nullptr);
    ASSERT_NE(guest, nullptr);
    s_values.mode = kQVSceneModeFitness;
    s_values.trainee = trainee;
    s_values.traineeReflection = reflection;
    Start();
    zu_model* reflectionModel = reflection->m_pModel;
    const int32_t own = reflectionModel->getskin()->getnbanim();
    auto loadAll = [&](QVTrainee* t, const char* file, const char* name) {
        EXPECT_EQ(t->LoadAnimation(qvtraineeC(file), qvtraineeC(name)), 1);
        for (int f = 0; f < 60 && t->HasAsyncLoads(); ++f) Frame();
        EXPECT_EQ(t->AnimExists(qvtraineeC(name)), 1) << name;
    };

    loadAll(guest, "animations/MALE_STAND_RENFO_DOS.anm", "GuestDos");
    EXPECT_EQ(reflectionModel->getskin()->getnbanim(), own) << "the guest cloned onto the reflection";
    EXPECT_EQ(reflection->m_iAnimCount, own);
    guest->DeleteAnimation(qvtraineeC("GuestDos"));
    EXPECT_EQ(reflectionModel->getskin()->getnbanim(), own);

    loadAll(trainee, "animations/FEMALE_STAND_RENFO_DOS.anm", "Dos");
    EXPECT_GE(reflectionModel->getskin()->getnamedanim("Dos"), 0);
    EXPECT_EQ(reflection->m_iAnimCount, trainee->m_iAnimCount);
    trainee->DeleteAnimation(qvtraineeC("Dos"));
    EXPECT_LT(reflectionModel->getskin()->getnamedanim("Dos"), 0);

    reflectionModel->uncloneanim();
    reflection->m_iAnimCount = reflectionModel->getskin()->getnbanim();
    s_values.trainee = nullptr;
    s_values.traineeReflection = nullptr;
}

// Init places the trainee and queues the idle state, which the trainee's
// update never runs.
TEST_F(QVTraineeTest, IdleStateQueuedButNeverRun)
{
    Open(0);
    QVTrainee* t = Keep(QVTraineeMan::Create(kQVTraineeManFile, nullptr, -1));
    ASSERT_NE(t, nullptr);
    Start();
    t->Init(zu_vector3d(150.0f, 0.0f, 420.0f), 0, 100, 0);
    EXPECT_FLOAT_EQ(t->m_vPosition.x, 150.0f);
    EXPECT_EQ(t->m_iAngleY, 100);
    ASSERT_NE(dynamic_cast<QVTraineeStateIdle*>(t->GetPendingState()), nullptr);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(t->Update(), 1);
    EXPECT_EQ(t->GetCurrentState(), nullptr);
    // Run by hand, it plays the waiting loop its name asks for (case ignored).
    ASSERT_EQ(t->InsertAnimation(qvtraineeC("animations/MALE_STAND_WAIT.anm"), qvtraineeC("STAND_WAIT")), 1);
    static_cast<QVStateMachine*>(t)->Update();
    ASSERT_NE(t->GetCurrentState(), nullptr);
    EXPECT_STREQ(t->m_pCurrentAnimName, "stand_wait");
    EXPECT_EQ(t->m_iCurrentAnim, t->m_pModel->getskin()->getnamedanim("STAND_WAIT"));
}

// The dumbbells and the starter: plain entities named after their class.
TEST_F(QVTraineeTest, DumbbellsAndStarter)
{
    Open(QVDisc::kDanceRoom);
    QVWeight* left = Keep(QVWeight::Create(QVDisc::kWeightConfigs[0], nullptr, -1));
    QVWeight* leftMirror = Keep(QVWeight::Create(QVDisc::kWeightConfigs[2], nullptr, -1));
    QVWeight* right = Keep(QVWeight::Create(QVDisc::kWeightConfigs[1], nullptr, -1));
    QVStarter* starter = Keep(QVStarter::Create(QVDisc::kStarterConfig, nullptr, -1));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(leftMirror, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(starter, nullptr);
    EXPECT_STREQ(left->m_sActorName.getstrbuffer(), "HaltereLeft_QVWeight_0");
    EXPECT_STREQ(leftMirror->m_sActorName.getstrbuffer(), "HaltereLeft_QVWeight_1");
    EXPECT_STREQ(right->m_sActorName.getstrbuffer(), "HaltereRight_QVWeight_0");
    EXPECT_STREQ(starter->m_sActorName.getstrbuffer(), "Starter_QVStarter_0");
    EXPECT_EQ(QVWeight::Create("config/Workout/NoSuchWeight.cfg", nullptr, -1), nullptr);
    EXPECT_EQ(QVStarter::Create("config/Workout/NoSuchStarter.cfg", nullptr, -1), nullptr);
    EXPECT_EQ(WGEntity::m_pClassName, nullptr);
    Start();
    for (int f = 0; f < 3; ++f) Frame();
    EXPECT_NE(starter->m_pActor, nullptr);
    QVWeight::Destroy(nullptr);
    QVStarter::Destroy(nullptr);
}
