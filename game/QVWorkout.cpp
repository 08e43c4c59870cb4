/*
 * Runs a workout scene as a mini game with a state machine on top. Load creates the characters,
 * dumbbells and lights: dance mode adds a guest, while a reflection of coach and trainee exists
 * only when neither the mode nor the room is dance. Install then sets up actors, clothes, flips,
 * hand links, shadows and standing animations, and Start enters the first state. Update runs the
 * states and then the camera move they may have begun. Uninstall and the destructor both end in
 * ReleaseEntities. Entities that a set-up lacks stay null, and the helpers skip them.
 */
#include "QVWorkout.h"

#include <span>
#include <string>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVExercise.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVStarter.h"
#include "QVTrainee.h"
#include "QVWeight.h"
#include "QVWorkoutStateDance.h"
#include "QVWorkoutStateIntro.h"
#include "WGCursor.h"
#include "WGUtils.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_report.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_sys.h"
#include "zu_world3d_facade.h"

float QVWorkout::s_fOptimizeWorkoutAnimFactor = 4.0f;

namespace {

constexpr const char* kQVWorkoutSource = "QVWorkout";
// The named values the workout reads and writes: the memory screen's flag
// (read when the menu scene starts) and the dance guest's sex.
constexpr const char* kQVWorkoutMemoryKey = "Memory";
constexpr const char* kQVWorkoutSexGuestKey = "SexGuest";

// Dumbbell files (QVDisc::kWeightConfigs): plain left, right, mirrored left,
// right.
constexpr int32_t kQVWorkoutLeft = 0;
// These indices must follow the order of the paths in QVDisc::kWeightConfigs; a wrong one would
// put a plain dumbbell on a flipped character.
constexpr int32_t kQVWorkoutRight = 1;
constexpr int32_t kQVWorkoutLeftMirror = 2;
constexpr int32_t kQVWorkoutRightMirror = 3;

constexpr const char* kQVWorkoutLeftHand = ":LeftHand";
constexpr const char* kQVWorkoutRightHand = ":RightHand";

// Level of detail distances, the level's shadows, the lights.
constexpr float kQVWorkoutLod1Dance = 1500.0f;
constexpr float kQVWorkoutLod1 = 700.0f;
constexpr float kQVWorkoutLod2 = 65000.0f;
constexpr float kQVWorkoutShadowDistance = 65536.0f;
constexpr int32_t kQVWorkoutShadowAlpha = 128;
constexpr int32_t kQVWorkoutShadowRender = 2;
constexpr float kQVWorkoutLightRadius = 100000.0f;
constexpr const char* kQVWorkoutShadowLight = "ShadowLight";
constexpr const char* kQVWorkoutSunLight = "SunLight";
constexpr const char* kQVWorkoutSunLightMirror = "SunLightMirror";
constexpr int32_t kQVWorkoutShadowLightColor[3] = {230, 200, 180};

// The camera move's steps.
constexpr float kQVWorkoutCamBaseStep = 0.0135f;
// Growth is per unit of distance already covered: 100 units add 0.015 to the base step of 0.0135,
// giving 0.0285.
constexpr float kQVWorkoutCamGrowth = 0.00015f;
constexpr float kQVWorkoutCamBrake = 0.0003f;
constexpr float kQVWorkoutCamMinStep = 0.005f;
// Both ends are shares of the whole move, compared with m_fCamProgress, not times or distances.
constexpr float kQVWorkoutCamAccelerateEnd = 0.4f;
constexpr float kQVWorkoutCamBrakeEnd = 0.9f;

// The nine framings: target position and angles.
struct QVWorkoutCamPreset {
    float x, y, z;
    float ax, ay, az;
};
// Three groups of three: left, centre and right. A higher framing has a lower y, as from -77.4 to
// -212.5 in the first group. The centre group runs from up to down, so the steps from 2 to 3 and
// from 5 to 6 change the side but keep the height. SetCurrentCam and the QVWORKOUT_PRESET list
// depend on this order.
constexpr QVWorkoutCamPreset kQVWorkoutCamPresets[QVWorkout::kCamPresets] = {
    {-107.7f, -77.4f, 810.3f, 44.0f, 1088.0f, 0.0f},   {-72.7f, -160.0f, 803.7f, -144.0f, 1054.0f, 0.0f},
    {-54.9f, -212.5f, 813.4f, -360.0f, 1021.0f, 0.0f}, {-228.4f, -212.5f, 354.3f, -281.0f, 2042.0f, 0.0f},
    {-215.7f, -160.0f, 355.3f, -144.0f, 2042.0f, 0.0f}, {-257.4f, -54.0f, 355.1f, 205.0f, 2047.0f, 0.0f},
    {-190.5f, -63.6f, 77.1f, 90.0f, 2723.0f, 0.0f},     {-194.7f, -160.0f, 87.1f, -144.0f, 2698.0f, 0.0f},
    {-231.9f, -212.5f, 71.2f, -259.0f, 2678.0f, 0.0f},
};

// The dance guests' files, row 2 x origin + sex.
constexpr const char* kQVWorkoutGuestConfigs[] = {
    "config/Workout/TraineeEuropeanManDance.cfg", "config/Workout/TraineeEuropeanWomanDance.cfg",
    "config/Workout/TraineeAfricanManDance.cfg",  "config/Workout/TraineeAfricanWomanDance.cfg",
    "config/Workout/TraineeAsianManDance.cfg",    "config/Workout/TraineeAsianWomanDance.cfg",
};

// The standing and farewell animations: file and name.
struct QVWorkoutAnim {
    const char* file;
    const char* name;
};
constexpr QVWorkoutAnim kQVWorkoutCoachAnims[] = {
    {"animations/FEMALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT"},
    {"animations/FEMALE_STAND_WELCOME1.anm", "STAND_WELCOME"},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_WAIT_ANIM_03.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM"},
};
// The waiting animation has one name for coach, trainee and guest but different files, 01 here, 02
// for the guest and 03 for the coach, so playing it by name gives each role its own motion.
constexpr QVWorkoutAnim kQVWorkoutWomanAnims[] = {
    {"animations/FEMALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT"},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_WAIT_ANIM_01.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM"},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS.anm", "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS"},
};
constexpr QVWorkoutAnim kQVWorkoutManAnims[] = {
    {"animations/MALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT"},
    {"animations/MALE_STAND_RENFO_DEBOUT_WAIT_ANIM_01.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM"},
};
constexpr QVWorkoutAnim kQVWorkoutGuestWomanAnims[] = {
    {"animations/FEMALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT"},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_WAIT_ANIM_02.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM"},
};
constexpr QVWorkoutAnim kQVWorkoutGuestManAnims[] = {
    {"animations/MALE_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DEBOUT"},
    {"animations/MALE_STAND_RENFO_DEBOUT_WAIT_ANIM_02.anm", "STAND_RENFO_DEBOUT_WAIT_ANIM"},
};
// The four names are the same as in kQVWorkoutStandMan and only the files differ, so an animation
// can be asked for by name without knowing the sex; keep the two tables in step.
constexpr QVWorkoutAnim kQVWorkoutStandWoman[] = {
    {"animations/FEMALE_STAND_WELCOME1.anm", "STAND_WAIT_END"},
    {"animations/FEMALE_STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS.anm", "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS"},
    {"animations/FEMALE_STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT"},
    {"animations/FEMALE_STAND_RENFO_DOS.anm", "STAND_RENFO_DOS"},
};
constexpr QVWorkoutAnim kQVWorkoutStandMan[] = {
    {"animations/MALE_STAND_WAIT.anm", "STAND_WAIT_END"},
    {"animations/MALE_STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS.anm", "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS"},
    {"animations/MALE_STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT.anm", "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT"},
    {"animations/MALE_STAND_RENFO_DOS.anm", "STAND_RENFO_DOS"},
};
constexpr QVWorkoutAnim kQVWorkoutStandGuestMan = {"animations/MALE_STAND_WAIT.anm", "STAND_WAIT_END"};
constexpr QVWorkoutAnim kQVWorkoutActing = {"animations/FEMALE_ACTING_SEEYOU.anm", "ACTING_SEEYOU"};

char* qvworkoutC(const char* s) { return const_cast<char*>(s); }

int32_t qvworkoutMode()
{
    QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
    return app ? app->m_iMode : QV_MODE_MENU;
}

QVProfile* qvworkoutProfile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

int32_t qvworkoutGuestSex()
{
    return zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVWorkoutSexGuestKey) != 0 ? 1 : 0;
}

// A character the scene can not do without.
template <class T>
T* qvworkoutRequire(T* entity)
{
    // The exception leaves Load half done; what was already created sits in the members, where
    // ReleaseEntities finds it.
    if (!entity) throw QVException(kQVExceptionNoEntity, kQVWorkoutSource, __LINE__);
    return entity;
}

QVWeight* qvworkoutWeight(int32_t file) { return QVWeight::Create(QVDisc::kWeightConfigs[file], nullptr, -1); }

void qvworkoutInsert(WGEntity* e, std::span<const QVWorkoutAnim> anims)
{
    for (const QVWorkoutAnim& a : anims) e->InsertAnimation(qvworkoutC(a.file), qvworkoutC(a.name));
}

void qvworkoutHold(WGHeldFiles& held, std::span<const QVWorkoutAnim> anims)
{
    for (const QVWorkoutAnim& a : anims) held.Hold(a.file);
}

template <size_t N>
void qvworkoutLoad(WGEntity* e, const QVWorkoutAnim (&anims)[N])
{
    for (const QVWorkoutAnim& a : anims) e->LoadAnimation(qvworkoutC(a.file), qvworkoutC(a.name));
}

void qvworkoutInitActor(WGEntity* e)
{
    if (e) e->InitActor();
}

void qvworkoutInitModel(WGEntity* e)
{
    if (e) e->InitModel();
}

zu_skin* qvworkoutSkin(WGEntity* e) { return e && e->m_pModel ? e->m_pModel->getskin() : nullptr; }

void qvworkoutCloneLods(WGEntity* e)
{
    if (zu_skin* skin = qvworkoutSkin(e)) skin->clonelodanim();
}

// The reflection borrows the original's animations.
void qvworkoutCloneOnto(WGEntity* original, WGEntity* reflection)
{
    if (!original || !reflection || !original->m_pModel || !reflection->m_pModel) return;
    original->m_pModel->cloneanim(reflection->m_pModel);
    // cloneanim is given only the models, so the entity's own count has to be copied as well.
    reflection->m_iAnimCount = original->m_iAnimCount;
}

void qvworkoutUnclone(WGEntity* reflection)
{
    if (reflection && reflection->m_pModel) reflection->m_pModel->uncloneanim();
}

// Every animation of the entity's model.
void qvworkoutDeleteAllAnims(WGEntity* e)
{
    zu_skin* skin = qvworkoutSkin(e);
    if (!skin) return;
    // Goes from the last index down, so a deletion can not shift the animations still to be
    // deleted: with three it deletes 2, 1, 0.
    for (int32_t n = skin->getnbanim(); n > 0; --n) e->m_pModel->deleteanim(n - 1);
    e->m_iAnimCount = 0;
}

// The actor's custom matrix, inserted (as identity) when missing.
zu_tmatrix* qvworkoutMatrix(WGEntity* e)
{
    if (!e || !e->m_pActor) return nullptr;
    e->m_pActor->insertcustommatrix();
    return e->m_pActor->getcustommatrix();
}

void qvworkoutIdentity(WGEntity* e)
{
    if (zu_tmatrix* m = e && e->m_pActor ? e->m_pActor->getcustommatrix() : nullptr) zu_math_matrixsetidentity(m);
}

void qvworkoutMirror(WGEntity* e)
{
    // Only the first element is written, which turns an identity into a flip along X. The rest
    // must already be identity, so qvworkoutIdentity runs first.
    if (zu_tmatrix* m = e && e->m_pActor ? e->m_pActor->getcustommatrix() : nullptr) m->m[0] = -1.0f;
}

// Links a dumbbell's actor to the character's at the hand object of the
// levels of detail 0 and 1 (0 again for level 2).
void qvworkoutLinkHand(WGEntity* character, WGEntity* weight, const char* hand)
{
    // The dumbbell stays unlinked when either side has no actor or the character has no skin. A
    // hand object that is not found is passed to link as null.
    if (!character || !weight || !character->m_pActor || !weight->m_pActor) return;
    zu_skin* skin = qvworkoutSkin(character);
    if (!skin) return;
    zu_scn3d* lod0 = skin->getscn3d(0);
    zu_scn3d* lod1 = skin->getscn3d(1);
    zu_obj3d* o0 = lod0 ? lod0->getnamedobj3d(hand) : nullptr;
    zu_obj3d* o1 = lod1 ? lod1->getnamedobj3d(hand) : nullptr;
    weight->m_pActor->link(character->m_pActor, o0, o1, o0);
}

void qvworkoutLinkPair(WGEntity* character, WGEntity* left, WGEntity* right)
{
    qvworkoutLinkHand(character, left, kQVWorkoutLeftHand);
    qvworkoutLinkHand(character, right, kQVWorkoutRightHand);
}

void qvworkoutShadow(WGEntity* e)
{
    if (e && e->m_pActor) e->m_pActor->enableshadow();
}

void qvworkoutDisplay(WGEntity* e, int32_t on)
{
    if (!e || !e->m_pActor) return;
    if (on)
        e->m_pActor->setdisplayon();
    else
        e->m_pActor->setdisplayoff();
}

}  // namespace

// Progress starts at 1.0, which UpdateCam reads as no move under way; starting at 0.0 would make
// it overwrite the camera's angles with the zeros of m_CamMove.
QVWorkout::QVWorkout(ePlayerConf conf)
    : WGMiniGame(conf), QVStateMachine(), m_pStarter(nullptr), m_iCurrentCam(0), m_fCamBaseStep(0.0f),
      m_fCamProgress(1.0f), m_fCamStep(0.0f), m_bCamMoving(0), m_CamMove{}, m_fExerciseTime(0.0f), m_apWeights{},
      m_pCoach(nullptr), m_pCoachReflection(nullptr), m_pTrainee(nullptr), m_pTraineeReflection(nullptr),
      m_p2ndTrainee(nullptr), m_iCaloriesLost(0)
{
    // The room has to be current before the workout is built, because its configuration path is
    // taken here; with no room or no path m_sConfigFile keeps the value it had.
    if (QVSportsRoom* room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom())
        if (const char* config = room->GetConfigFilePath()) m_sConfigFile = config;
}

QVWorkout::~QVWorkout()
{
    // The framework uninstalls first; anything still here goes now.
    ReleaseEntities();
}

// ---------------------------------------------------------------- mini game

void QVWorkout::Load()
{
    WGMiniGame::Load();
    const int32_t dance = IsDanceMode();
    if (dance) zu_singleton<QVDanceMusicManager>::getinstance()->LoadCorrespondingSpriteSet();
    QVProfile* profile = qvworkoutProfile();

    // Dumbbells go in pairs, left hand first: slots 0 and 1 for the coach, 2 and 3 for the
    // trainee, 4 and 5 for the dance guest, 6 and 7 for the coach's reflection, 8 and 9 for the
    // trainee's. Install links them by the same numbers.
    if (dance) {
        m_pCoach = qvworkoutRequire(QVCoach::Create(QVDisc::kCoachDanceConfig, nullptr, -1));
        m_pStarter = QVStarter::Create(QVDisc::kStarterConfig, nullptr, -1);
        m_pTrainee = qvworkoutRequire(profile->CreateEntityDance());
        // The player's avatar number is compared with the guest's origin, so both must count as
        // the rows of kQVWorkoutGuestConfigs do, from 0 to 2.
        const int32_t origin = GuestOrigin(zu_sys::getsegmentrandom(0, 2), profile->GetAvatar());
        const int32_t sex = qvworkoutGuestSex();
        const char* file = GuestConfigFile(origin, sex);
        m_p2ndTrainee = qvworkoutRequire(sex ? QVTraineeWoman::Create(file, nullptr, -1)
                                             : QVTraineeMan::Create(file, nullptr, -1));
        m_apWeights[2] = qvworkoutWeight(kQVWorkoutLeft);
        m_apWeights[3] = qvworkoutWeight(kQVWorkoutRight);
        m_apWeights[4] = qvworkoutWeight(kQVWorkoutLeft);
        m_apWeights[5] = qvworkoutWeight(kQVWorkoutRight);
    } else {
        m_pCoach = qvworkoutRequire(QVCoach::Create(QVDisc::kCoachConfig, nullptr, -1));
        m_pTrainee = qvworkoutRequire(profile->CreateEntity());
        // Install flips the trainee along X outside dance mode, so its pair comes from the
        // mirrored files.
        m_apWeights[2] = qvworkoutWeight(kQVWorkoutLeftMirror);
        m_apWeights[3] = qvworkoutWeight(kQVWorkoutRightMirror);
        if (!IsDanceRoom()) {
            m_pCoachReflection = qvworkoutRequire(QVCoach::Create(QVDisc::kCoachMirrorConfig, nullptr, -1));
            m_pTraineeReflection = qvworkoutRequire(profile->CreateEntityMirror());
            // The reflection of a flipped trainee is unflipped again, so slots 8 and 9 take the
            // plain files, while the coach's flipped reflection takes the mirrored ones in 6 and
            // 7.
            m_apWeights[8] = qvworkoutWeight(kQVWorkoutLeft);
            m_apWeights[9] = qvworkoutWeight(kQVWorkoutRight);
            m_apWeights[6] = qvworkoutWeight(kQVWorkoutLeftMirror);
            m_apWeights[7] = qvworkoutWeight(kQVWorkoutRightMirror);
        }
    }
    m_apWeights[0] = qvworkoutWeight(kQVWorkoutLeft);
    m_apWeights[1] = qvworkoutWeight(kQVWorkoutRight);
    CreateLights();
}

// Adds one shadow-casting light and two sun lights to the level. Without a level or a current room
// it adds none, and the room must therefore be chosen before Load.
void QVWorkout::CreateLights()
{
    if (!m_pBase) return;
    QVSportsRoom* room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom();
    if (!room) return;

    m_pBase->insertlight(kQVWorkoutShadowLight);
    if (zu_light* light = m_pBase->getnamedlight(kQVWorkoutShadowLight)) {
        const zu_vector3d p = room->GetShadowLightPos();
        light->setshadow();
        light->enable();
        light->setradius(kQVWorkoutLightRadius);
        light->setfirstpos(p.x, p.y, p.z);
        light->setcolor(kQVWorkoutShadowLightColor[0], kQVWorkoutShadowLightColor[1], kQVWorkoutShadowLightColor[2]);
    }
    const char* suns[2] = {kQVWorkoutSunLight, kQVWorkoutSunLightMirror};
    // The room is asked for position and colour by the same index, so the order of the names
    // decides which sun gets which values.
    for (int32_t i = 0; i < 2; ++i) {
        m_pBase->insertlight(suns[i]);
        zu_light* light = m_pBase->getnamedlight(suns[i]);
        if (!light) continue;
        const zu_vector3d p = room->GetLightPos(i);
        const Color c = room->GetLightColor(i);
        light->enable();
        light->setactor();
        light->setradius(kQVWorkoutLightRadius);
        light->setfirstpos(p.x, p.y, p.z);
        light->setcolor(c.red, c.green, c.blue);
    }
}

void QVWorkout::Install()
{
    WGMiniGame::Install();
    const int32_t dance = IsDanceMode();
    const int32_t danceRoom = IsDanceRoom();
    QVProfile* profile = qvworkoutProfile();

    if (m_pBase) {
        m_pBase->setdistancelod1(dance ? kQVWorkoutLod1Dance : kQVWorkoutLod1);
        m_pBase->setdistancelod2(kQVWorkoutLod2);
    }

    // Actors.
    qvworkoutInitActor(m_pCoach);
    qvworkoutInitActor(m_apWeights[0]);
    qvworkoutInitActor(m_apWeights[1]);
    // This tests the room alone, while Load also looks at the mode. In dance mode in another room
    // the reflections are therefore null here, and the helpers pass over them.
    if (!danceRoom) {
        qvworkoutInitActor(m_pCoachReflection);
        qvworkoutInitActor(m_apWeights[6]);
        qvworkoutInitActor(m_apWeights[7]);
        qvworkoutInitActor(m_pTraineeReflection);
        qvworkoutInitActor(m_apWeights[8]);
        qvworkoutInitActor(m_apWeights[9]);
    }
    qvworkoutInitActor(m_pTrainee);
    qvworkoutInitActor(m_apWeights[2]);
    qvworkoutInitActor(m_apWeights[3]);
    if (dance) {
        qvworkoutInitActor(m_p2ndTrainee);
        qvworkoutInitActor(m_apWeights[4]);
        qvworkoutInitActor(m_apWeights[5]);
    }

    SetOptimizeAnimFactor();

    // Kits.
    const int32_t kit = profile->GetClothes();
    if (dance) {
        const int32_t guestKit = GuestKit(zu_sys::getsegmentrandom(1, 4), kit);
        qvworkoutDisplay(m_p2ndTrainee, 0);
        if (m_pTrainee) m_pTrainee->SetKit(kit, 1);
        if (m_p2ndTrainee) m_p2ndTrainee->SetKit(guestKit, 1);
    } else {
        if (m_pTrainee) m_pTrainee->SetKit(kit, 0);
        if (!danceRoom && m_pTraineeReflection) m_pTraineeReflection->SetKit(kit, 0);
    }

    // Mirror matrices.
    if (dance) {
        WGEntity* mats[] = {m_pTrainee, m_apWeights[2], m_apWeights[3], m_p2ndTrainee,
                            m_apWeights[4], m_apWeights[5], m_pCoach};
        for (WGEntity* e : mats) qvworkoutMatrix(e);
        qvworkoutIdentity(m_p2ndTrainee);
        // Dance mode turns the dumbbells about Y, the trainee's pair by ANG_PI_3 and the guest's
        // by ANG_PI_4 plus ANG_PI_2, both negative. Outside dance mode m_iAngleY is left as it
        // was.
        for (int32_t slot = 2; slot <= 3; ++slot)
            if (m_apWeights[slot]) m_apWeights[slot]->m_iAngleY = -WGUtils::ANG_PI_3;
        for (int32_t slot = 4; slot <= 5; ++slot)
            if (m_apWeights[slot]) m_apWeights[slot]->m_iAngleY = -(WGUtils::ANG_PI_4 + WGUtils::ANG_PI_2);
    } else {
        WGEntity* mats[] = {m_pTrainee, m_apWeights[2], m_apWeights[3], m_pCoach};
        // Three passes in a fixed order: insert the matrices, set them to identity, then flip.
        // Identity after the flip would undo it, and the two later passes do nothing for an actor
        // without a matrix.
        for (WGEntity* e : mats) qvworkoutMatrix(e);
        if (!danceRoom) {
            WGEntity* mirrored[] = {m_pCoachReflection, m_apWeights[6], m_apWeights[7]};
            for (WGEntity* e : mirrored) qvworkoutMatrix(e);
        }
        WGEntity* trainee[] = {m_pTrainee, m_apWeights[2], m_apWeights[3]};
        for (WGEntity* e : trainee) qvworkoutIdentity(e);
        if (!danceRoom) {
            WGEntity* mirrored[] = {m_pCoachReflection, m_apWeights[6], m_apWeights[7]};
            for (WGEntity* e : mirrored) {
                qvworkoutIdentity(e);
                qvworkoutMirror(e);
            }
        }
        for (WGEntity* e : trainee) qvworkoutMirror(e);
    }

    // Hand links.
    qvworkoutLinkPair(m_pCoach, m_apWeights[0], m_apWeights[1]);
    if (!danceRoom) qvworkoutLinkPair(m_pCoachReflection, m_apWeights[6], m_apWeights[7]);
    qvworkoutLinkPair(m_pTrainee, m_apWeights[2], m_apWeights[3]);
    if (!danceRoom) qvworkoutLinkPair(m_pTraineeReflection, m_apWeights[8], m_apWeights[9]);
    if (dance) qvworkoutLinkPair(m_p2ndTrainee, m_apWeights[4], m_apWeights[5]);

    // Actor shadows.
    if (!dance && !danceRoom) {
        qvworkoutShadow(m_pCoachReflection);
        qvworkoutShadow(m_pTraineeReflection);
    }
    qvworkoutShadow(m_pCoach);
    qvworkoutShadow(m_pTrainee);
    if (dance) qvworkoutShadow(m_p2ndTrainee);

    // The mirrored characters' normals.
    if (!dance) {
        // A flip along one axis turns a model inside out for lighting, so the two flipped
        // characters have their normals inverted. The trainee's reflection is not flipped and
        // keeps its own; the flipped dumbbells use the mirrored files instead.
        if (m_pTrainee) m_pTrainee->InvertNormals();
        if (!danceRoom && m_pCoachReflection) m_pCoachReflection->InvertNormals();
    }

    LoadAnimations();

    // The level's shadows.
    if (m_pBase) {
        QVSportsRoom* room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom();
        m_pBase->setglobalshadowdistance(kQVWorkoutShadowDistance);
        if (room) {
            const Color c = room->GetShadowColor();
            m_pBase->setglobalshadowcolor(kQVWorkoutShadowAlpha, c.red, c.green, c.blue);
        }
        m_pBase->setglobalshadowrender(kQVWorkoutShadowRender);
        // The name comes from the room, but the material is looked up in the level's world, whose
        // index is what the level takes. If room, name, world or material is missing, a report is
        // printed and the level keeps its own.
        const char* name = room ? room->GetMaterialShadowName() : nullptr;
        zu_world3d* world = m_pBase->getworld3d();
        zu_material3d* material = world && name ? world->getnamedmaterial3d(name) : nullptr;
        if (material)
            m_pBase->setglobalshadowmaterial(world->getmaterial3dindex(material));
        else
            zu_report_print((std::string("QVWorkout: no shadow material \"") + (name ? name : "") +
                             "\" in the room's world; the level's is kept")
                                .c_str());
    }

    // Framing 0 is only noted: progress 1.0 keeps UpdateCam idle, so the camera stays where it is
    // until MoveCamera is called.
    m_iCurrentCam = 0;
    m_fCamProgress = 1.0f;
}

// Prepares the models, gives the originals their standing animations and then lets the reflections
// borrow them. The clones must follow the inserts, because the reflection copies the animation
// count as it stands at that moment.
void QVWorkout::LoadAnimations()
{
    const int32_t dance = IsDanceMode();
    const int32_t danceRoom = IsDanceRoom();

    qvworkoutInitModel(m_pTrainee);
    qvworkoutInitModel(m_apWeights[2]);
    qvworkoutInitModel(m_apWeights[3]);
    if (!danceRoom) {
        qvworkoutInitModel(m_pTraineeReflection);
        qvworkoutInitModel(m_apWeights[8]);
        qvworkoutInitModel(m_apWeights[9]);
    }
    qvworkoutInitModel(m_pCoach);
    qvworkoutInitModel(m_apWeights[0]);
    qvworkoutInitModel(m_apWeights[1]);
    if (!danceRoom) {
        qvworkoutInitModel(m_pCoachReflection);
        qvworkoutInitModel(m_apWeights[6]);
        qvworkoutInitModel(m_apWeights[7]);
    }
    if (dance) {
        qvworkoutInitModel(m_p2ndTrainee);
        qvworkoutInitModel(m_apWeights[4]);
        qvworkoutInitModel(m_apWeights[5]);
    } else {
        qvworkoutUnclone(m_pCoachReflection);
    }

    // Each file read once for every character that takes it (the coach's
    // standing pose is a woman's and a guest woman's too).
    using Anims = std::span<const QVWorkoutAnim>;
    Anims traineeAnims, guestAnims;
    if (m_pTrainee)
        traineeAnims = qvworkoutProfile()->GetSex() == 1 ? Anims(kQVWorkoutWomanAnims) : Anims(kQVWorkoutManAnims);
    if (dance && m_p2ndTrainee)
        guestAnims = qvworkoutGuestSex() ? Anims(kQVWorkoutGuestWomanAnims) : Anims(kQVWorkoutGuestManAnims);
    // Lives until the function returns, so the files stay held through the inserts below; a
    // narrower scope would let go of them too early.
    WGHeldFiles held;
    if (m_pCoach) qvworkoutHold(held, kQVWorkoutCoachAnims);
    qvworkoutHold(held, traineeAnims);
    qvworkoutHold(held, guestAnims);

    if (m_pCoach) qvworkoutInsert(m_pCoach, kQVWorkoutCoachAnims);
    if (m_pTrainee) qvworkoutInsert(m_pTrainee, traineeAnims);
    if (!danceRoom) {
        qvworkoutCloneOnto(m_pTrainee, m_pTraineeReflection);
        qvworkoutCloneOnto(m_pCoach, m_pCoachReflection);
    }
    qvworkoutCloneLods(m_pCoach);
    qvworkoutCloneLods(m_pTrainee);

    if (dance && m_p2ndTrainee) {
        qvworkoutInsert(m_p2ndTrainee, guestAnims);
        qvworkoutCloneLods(m_p2ndTrainee);
    }
}

void QVWorkout::Start()
{
    WGMiniGame::Start();
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    for (int32_t i = 0; i < 4; ++i) cursor->SetVisible(0, i);
    if (IsDanceMode())
        ChangeState(new QVWorkoutStateDance());
    else
        ChangeState(new QVWorkoutStateIntro());
}

void QVWorkout::Uninstall()
{
    WGMiniGame::Uninstall();
    ReleaseEntities();
}

// Frees the entities Load created. The reflections give up their borrowed animations before the
// originals' are deleted, so none is left holding animations that are gone. The pointers are
// nulled, so the destructor can run this again after Uninstall without deleting twice.
void QVWorkout::ReleaseEntities()
{
    qvworkoutUnclone(m_pCoachReflection);
    qvworkoutUnclone(m_pTraineeReflection);
    qvworkoutDeleteAllAnims(m_pTrainee);
    qvworkoutDeleteAllAnims(m_pCoach);

    QVCoach::Destroy(m_pCoach);
    QVCoach::Destroy(m_pCoachReflection);
    m_pCoach = m_pCoachReflection = nullptr;
    // Either destroyer deletes any trainee.
    QVTraineeMan::Destroy(m_pTrainee);
    QVTraineeMan::Destroy(m_pTraineeReflection);
    m_pTrainee = m_pTraineeReflection = nullptr;
    // Tested by pointer rather than by mode: QuitWorkout may already have put the application back
    // in menu mode, and IsDanceMode would then miss the guest.
    if (m_p2ndTrainee) {
        qvworkoutDeleteAllAnims(m_p2ndTrainee);
        QVTraineeMan::Destroy(m_p2ndTrainee);
        m_p2ndTrainee = nullptr;
    }
    QVStarter::Destroy(m_pStarter);
    m_pStarter = nullptr;
    for (QVWeight*& weight : m_apWeights) {
        QVWeight::Destroy(weight);
        weight = nullptr;
    }
}

// Answers 0 as soon as the mini game or the state machine does, and the camera then stands still
// for that frame. The camera comes last, so a move begun by the running state takes its first step
// in the same frame.
int32_t QVWorkout::Update()
{
    if (WGMiniGame::Update() == 0) return 0;
    if (QVStateMachine::Update() == 0) return 0;
    UpdateCam();
    return 1;
}

void QVWorkout::Render() { WGMiniGame::Render(); }

void QVWorkout::DisplayPause(unsigned char) {}

// Null stands both for a slot out of range and for one not filled in this set-up, such as 4 and 5
// outside dance mode.
QVWeight* QVWorkout::GetWeight(int32_t slot) const
{
    return slot >= 0 && slot < kWeights ? m_apWeights[slot] : nullptr;
}

// ---------------------------------------------------------------- camera

void QVWorkout::MoveCamera(const zu_vector3d& position, const zu_vector3d& angles)
{
    // A move starts from wherever the camera stands, so a new one may replace one still running.
    // m_fCamStep needs no reset, because UpdateCam works it out afresh while progress is at most
    // 0.4.
    m_fCamBaseStep = kQVWorkoutCamBaseStep;
    m_fCamProgress = 0.0f;
    QVWorkoutCamMove& m = m_CamMove;
    m.m_fStartX = m_vCameraPosition.x;
    m.m_fStartY = m_vCameraPosition.y;
    m.m_fStartZ = m_vCameraPosition.z;
    m.m_fTargetX = position.x;
    m.m_fTargetY = position.y;
    m.m_fTargetZ = position.z;
    m.m_fTargetAngle[0] = angles.x;
    m.m_fTargetAngle[1] = angles.y;
    m.m_fTargetAngle[2] = angles.z;
    m_bCamMoving = 1;
    m.m_fDeltaX = position.x - m.m_fStartX;
    m.m_fDeltaY = position.y - m.m_fStartY;
    m.m_fDeltaZ = position.z - m.m_fStartZ;
    for (int32_t i = 0; i < 3; ++i) {
        m.m_fStartAngle[i] = float(m_iCameraAngle[i]);
        // A plain difference, with no wrap to a shorter way round: from framing 2 to 3 the second
        // angle goes from 1021 to 2042, a delta of 1021.
        m.m_fDeltaAngle[i] = m.m_fTargetAngle[i] - m.m_fStartAngle[i];
    }
}

// Takes one step per call, whatever time the frame took. The step grows with the distance covered
// up to progress 0.4, shrinks a little per call up to 0.9 and then stays constant. From framing 2
// to 3, about 491 units apart, it starts at 0.0135 and is near 0.043 at progress 0.4.
void QVWorkout::UpdateCam()
{
    float t = m_fCamProgress;
    // The move is closed by the call after the one that reached 1.0, so m_bCamMoving is still 1 in
    // the frame of the last step.
    if (t >= 1.0f) {
        m_bCamMoving = 0;
        return;
    }
    QVWorkoutCamMove& m = m_CamMove;
    float step;
    if (t <= kQVWorkoutCamAccelerateEnd || !m_bCamMoving) {
        const zu_vector3d covered = m_vCameraPosition - zu_vector3d(m.m_fStartX, m.m_fStartY, m.m_fStartZ);
        step = m_fCamBaseStep + kQVWorkoutCamGrowth * covered.Length();
    } else if (t <= kQVWorkoutCamBrakeEnd) {
        // The brake works on the step kept from the last call, 0.0003 less each time: 0.0429
        // becomes 0.0426. From 0.005 or less it takes 0.005, so a slow move still reaches its end.
        step = m_fCamStep > kQVWorkoutCamMinStep ? m_fCamStep - kQVWorkoutCamBrake : kQVWorkoutCamMinStep;
    } else {
        step = m_fCamStep;
    }
    m_fCamStep = step;
    t += step;
    m_fCamProgress = t;
    m_vCameraPosition.x += m.m_fDeltaX * step;
    m_vCameraPosition.y += m.m_fDeltaY * step;
    m_vCameraPosition.z += m.m_fDeltaZ * step;
    // Worked out from the start angle each time, as adding to the integers would lose the fraction
    // at every step: 1021 + 1021 x 0.0135 is 1034.78, stored as 1034.
    for (int32_t i = 0; i < 3; ++i) m_iCameraAngle[i] = int32_t(m.m_fStartAngle[i] + m.m_fDeltaAngle[i] * t);
}

int32_t QVWorkout::GetCamPreset(int32_t index, zu_vector3d* position, zu_vector3d* angles)
{
    // Both results are left untouched for an index outside the table, so a caller with a variable
    // index must look at the answer; a null result pointer is skipped.
    if (index < 0 || index >= kCamPresets) return 0;
    const QVWorkoutCamPreset& p = kQVWorkoutCamPresets[index];
    if (position) *position = zu_vector3d(p.x, p.y, p.z);
    if (angles) *angles = zu_vector3d(p.ax, p.ay, p.az);
    return 1;
}

void QVWorkout::SetCurrentCam(int32_t index)
{
    // Going past 8 returns to 0, so a caller can step on with index + 1. A negative index is
    // stored but matches no case, and no move starts.
    m_iCurrentCam = index > 8 ? 0 : index;
    switch (m_iCurrentCam) {
    case 0: MoveCameraOutCoachLeftDown(); break;
    case 1: MoveCameraOutCoachLeft(); break;
    case 2: MoveCameraOutCoachLeftUp(); break;
    case 3: MoveCameraOutCoachCenterUp(); break;
    case 4: MoveCameraOutCoachCenter(); break;
    case 5: MoveCameraOutCoachCenterDown(); break;
    case 6: MoveCameraOutCoachRightDown(); break;
    case 7: MoveCameraOutCoachRight(); break;
    case 8: MoveCameraOutCoachRightUp(); break;
    default: break;
    }
}

// Makes the methods that start a move to one fixed framing. The numbers must agree with the cases
// in SetCurrentCam; they lie within the table, so GetCamPreset's answer needs no test.
#define QVWORKOUT_PRESET(op, index)                  \
    void QVWorkout::op()                             \
    {                                                \
        zu_vector3d position, angles;                \
        GetCamPreset(index, &position, &angles);     \
        MoveCamera(position, angles);                \
    }
QVWORKOUT_PRESET(MoveCameraOutCoachLeftDown, 0)
QVWORKOUT_PRESET(MoveCameraOutCoachLeft, 1)
QVWORKOUT_PRESET(MoveCameraOutCoachLeftUp, 2)
QVWORKOUT_PRESET(MoveCameraOutCoachCenterUp, 3)
QVWORKOUT_PRESET(MoveCameraOutCoachCenter, 4)
QVWORKOUT_PRESET(MoveCameraOutCoachCenterDown, 5)
QVWORKOUT_PRESET(MoveCameraOutCoachRightDown, 6)
QVWORKOUT_PRESET(MoveCameraOutCoachRight, 7)
QVWORKOUT_PRESET(MoveCameraOutCoachRightUp, 8)
#undef QVWORKOUT_PRESET

// ---------------------------------------------------------------- props, animations

void QVWorkout::HideWeights()
{
    for (int32_t slot = 0; slot < kWeights; ++slot) qvworkoutDisplay(m_apWeights[slot], 0);
}

void QVWorkout::ShowWeights()
{
    for (int32_t slot = 0; slot < kWeights; ++slot) qvworkoutDisplay(m_apWeights[slot], 1);
}

void QVWorkout::SetOptimizeAnimFactor()
{
    const int32_t danceRoom = IsDanceRoom();
    if (m_pCoach) m_pCoach->SetOptimizeAnimFactor(s_fOptimizeWorkoutAnimFactor);
    if (!danceRoom && m_pCoachReflection) m_pCoachReflection->SetOptimizeAnimFactor(s_fOptimizeWorkoutAnimFactor);
    if (m_pTrainee) m_pTrainee->SetOptimizeAnimFactor(s_fOptimizeWorkoutAnimFactor);
    if (!danceRoom && m_pTraineeReflection)
        m_pTraineeReflection->SetOptimizeAnimFactor(s_fOptimizeWorkoutAnimFactor);
    if (IsDanceMode() && m_p2ndTrainee) m_p2ndTrainee->SetOptimizeAnimFactor(s_fOptimizeWorkoutAnimFactor);
}

// Only the originals and the guest are loaded; the reflections get their animations by the clone
// in LoadAnimations.
void QVWorkout::PreloadAnimations(QVExercise* exercise)
{
    if (!exercise) return;
    if (m_pCoach) m_pCoach->LoadExerciseAnimations(exercise);
    if (m_pTrainee) m_pTrainee->LoadExerciseAnimations(exercise);
    if (IsDanceMode() && m_p2ndTrainee) m_p2ndTrainee->LoadExerciseAnimations(exercise);
}

void QVWorkout::DeleteAnimations(QVExercise* exercise)
{
    if (!exercise || exercise->GetID() < 0) return;
    if (m_pCoach) m_pCoach->DeleteExerciseAnimations(exercise);
    if (m_pTrainee) m_pTrainee->DeleteExerciseAnimations(exercise);
    if (IsDanceMode() && m_p2ndTrainee) m_p2ndTrainee->DeleteExerciseAnimations(exercise);
}

// Asks the same characters that PreloadAnimations loads for, and stops at the first that still has
// loads.
int32_t QVWorkout::HasAsyncLoads()
{
    if (m_pCoach && m_pCoach->HasAsyncLoads()) return 1;
    if (m_pTrainee && m_pTrainee->HasAsyncLoads()) return 1;
    if (IsDanceMode() && m_p2ndTrainee && m_p2ndTrainee->HasAsyncLoads()) return 1;
    return 0;
}

void QVWorkout::PreloadStandAnimations()
{
    if (m_pCoach) qvworkoutLoad(m_pCoach, kQVWorkoutStandWoman);
    if (m_pTrainee) {
        if (qvworkoutProfile()->GetSex() == 1)
            qvworkoutLoad(m_pTrainee, kQVWorkoutStandWoman);
        else
            qvworkoutLoad(m_pTrainee, kQVWorkoutStandMan);
    }
    // A guest man gets just STAND_WAIT_END, and for a guest woman nothing is loaded here.
    if (IsDanceMode() && m_p2ndTrainee && !qvworkoutGuestSex())
        m_p2ndTrainee->LoadAnimation(qvworkoutC(kQVWorkoutStandGuestMan.file),
                                     qvworkoutC(kQVWorkoutStandGuestMan.name));
}

void QVWorkout::PreloadActingAnimations()
{
    if (m_pCoach) m_pCoach->LoadAnimation(qvworkoutC(kQVWorkoutActing.file), qvworkoutC(kQVWorkoutActing.name));
}

int32_t QVWorkout::QuitWorkout()
{
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVWorkoutMemoryKey, 0);
    if (m_pCoach) m_pCoach->ClearAllAnimCallbacks();
    if (m_pTrainee) m_pTrainee->ClearAllAnimCallbacks();
    if (IsDanceMode()) {
        if (m_p2ndTrainee) m_p2ndTrainee->ClearAllAnimCallbacks();
    } else {
        zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
    }
    if (m_pBase) m_pBase->setflagquit(0);
    // The mode is changed last, because IsDanceMode reads it: any earlier, a dance would take the
    // other branch above, keep the guest's callbacks and delete the session's sequences.
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_iMode = QV_MODE_MENU;
    return 1;
}

// ---------------------------------------------------------------- set-up

int32_t QVWorkout::IsDanceMode() { return qvworkoutMode() == QV_MODE_DANCE ? 1 : 0; }

// Room and mode are separate questions: the mode alone brings in the guest, while either of them
// rules out the reflections. Without a room manager the answer is 0.
int32_t QVWorkout::IsDanceRoom()
{
    QVSportsRoomManager* rooms = zu_singleton<QVSportsRoomManager>::getinstanceifexists();
    return rooms && rooms->GetCurrentSportsRoomType() == SPORTS_ROOM_DANCE ? 1 : 0;
}

// Gives an origin other than the player's: pick 2 with avatar 1 stays 2, pick 2 with avatar 2
// becomes 0, and pick 0 with avatar 0 becomes 1.
int32_t QVWorkout::GuestOrigin(int32_t pick, int32_t avatar)
{
    if (pick != avatar) return pick;
    return pick == 0 ? 1 : 0;
}

// For kits 1 to 4 a clash moves on by one and wraps: 2 and 2 give 3, 4 and 4 give 1, so the guest
// never wears the player's kit.
int32_t QVWorkout::GuestKit(int32_t pick, int32_t kit) { return pick == kit ? kit % 4 + 1 : pick; }

// Two rows for an origin, the man first: origin 1 with sex 0 is row 2, the African man. Origin 3
// would be row 6, past the six files, and gives null.
const char* QVWorkout::GuestConfigFile(int32_t origin, int32_t sex)
{
    const int32_t row = 2 * origin + (sex ? 1 : 0);
    return row >= 0 && row < int32_t(sizeof kQVWorkoutGuestConfigs / sizeof kQVWorkoutGuestConfigs[0])
               ? kQVWorkoutGuestConfigs[row]
               : nullptr;
}
