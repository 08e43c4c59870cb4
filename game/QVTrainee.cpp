/*
 * Dresses a trainee in its kit and loads and unloads its animations. Make constructs the entity
 * and then gives it the texts of its sex, from which the other methods build texture files, find
 * the clothes material and prefix animation files. SetKit records the kit, loads its texture into
 * a slot and has RemakeMaterial copy that slot to the level. The two animation hooks run the
 * entity's own work and renew what the reflection borrows. Loading and unloading an exercise
 * derive the cycle and transition names by the same rule, so they must change together.
 */
#include "QVTrainee.h"

#include <cctype>
#include <string>

#include "QVDiscNames.h"
#include "QVExercise.h"
#include "QVSceneContext.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "WGContext.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_model_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_world3d_facade.h"

namespace {

// A kit's texture is converted to this depth before it is copied into the
// level's material.
constexpr int32_t kQVTraineeMaterialBits = 12;
constexpr const char* kQVTraineeIdleStanding = "STAND_RENFO_DEBOUT";
constexpr const char* kQVTraineeIdleFloor = "STAND_RENFO_DOS";
constexpr const char* kQVTraineeIdleState = "stand_wait";
constexpr const char* kQVTraineeFemaleMark = "female";

char* qvtraineeText(const std::string& s) { return const_cast<char*>(s.c_str()); }

// Called last by both animation hooks, once the trainee's set of animations has changed. An entity
// without a model or a skin is passed over.
void qvtraineeCloneLods(WGEntity* e)
{
    zu_skin* skin = e->m_pModel ? e->m_pModel->getskin() : nullptr;
    if (skin) skin->clonelodanim();
}

// The reflection to keep in step: only the workout's own trainee has one,
// and only outside the Dance room.
QVTrainee* qvtraineeReflectionOf(QVTrainee* trainee)
{
    if (QVSceneContext_IsDanceRoom() || QVSceneContext_GetTrainee() != trainee || !trainee->m_pModel) return nullptr;
    QVTrainee* reflection = QVSceneContext_GetTraineeReflection();
    // Both models are checked here because the callers use them unchecked, and a trainee is never
    // its own reflection, which would make it borrow from itself.
    return reflection && reflection != trainee && reflection->m_pModel ? reflection : nullptr;
}

// Decides the name of the main animation: an exercise whose file is X loads X_CYCLE when it is
// strengthening or cardio, and plain X otherwise. Loading and unloading both ask here, so that the
// names match.
bool qvtraineeIsCyclic(const QVExercise* exercise)
{
    const int32_t type = exercise->GetType();
    return type == EXERCISE_STRENGTHENING || type == EXERCISE_CARDIO;
}

}  // namespace

// ---------------------------------------------------------------- creation

QVTrainee::QVTrainee(char* configFile, char* name, int32_t index)
    : WGEntity(configFile, name, index), QVStateMachine(), m_pszClotheTexture(""), m_pszClotheMaterial(""),
      m_pszDanceTexture(""), m_pszDanceMaterial(""), m_pszAnimPrefix(""), m_iKit(1), m_iKitVariant(0),
      m_apKitTexture{}
{
}

template <class Sex>
QVTrainee* QVTrainee::Make(const Texts& texts, const char* configFile, const char* name, int32_t index)
{
    WGEntity::m_pClassName = const_cast<char*>(texts.className);
    QVTrainee* trainee = new Sex(const_cast<char*>(configFile), const_cast<char*>(name), index);
    WGEntity::m_pClassName = nullptr;
    // The texts arrive only after construction; until then they are the empty strings set by the
    // constructor, so nothing that runs during construction can rely on them.
    trainee->m_pszClotheTexture = texts.clotheTexture;
    trainee->m_pszClotheMaterial = texts.clotheMaterial;
    trainee->m_pszDanceTexture = texts.danceTexture;
    trainee->m_pszDanceMaterial = texts.danceMaterial;
    trainee->m_pszAnimPrefix = texts.animPrefix;
    // Tested last, and the delete then meets only empty kit slots, as no texture is loaded during
    // creation.
    if (!trainee->m_pModel) {
        delete trainee;
        return nullptr;
    }
    return trainee;
}

QVTrainee::~QVTrainee()
{
    // Empty slots are skipped by FreeKitTexture, so this also holds for a trainee that never
    // loaded a kit.
    for (int32_t kit = 1; kit <= kKits; ++kit)
        for (int32_t variant = 0; variant < kVariants; ++variant) FreeKitTexture(kit, variant);
}

QVTraineeMan::QVTraineeMan(char* configFile, char* name, int32_t index) : QVTrainee(configFile, name, index) {}
QVTraineeMan::~QVTraineeMan() = default;

QVTrainee* QVTraineeMan::Create(const char* configFile, const char* name, int32_t index)
{
    // The texture texts are prefixes completed by the kit number, while the material texts are
    // whole names that stay the same for each kit.
    static const Texts texts = {"QVTraineeMan",        "Male_Clothe0",        "Male_Clothe01",
                                "Male_Dance_Cloth_0", "Male_Dance_Cloth_01", QVDisc::kMaleAnimations};
    return Make<QVTraineeMan>(texts, configFile, name, index);
}

void QVTraineeMan::Destroy(QVTrainee* trainee) { delete trainee; }

QVTraineeWoman::QVTraineeWoman(char* configFile, char* name, int32_t index) : QVTrainee(configFile, name, index) {}
QVTraineeWoman::~QVTraineeWoman() = default;

QVTrainee* QVTraineeWoman::Create(const char* configFile, const char* name, int32_t index)
{
    static const Texts texts = {"QVTraineeWoman",        "Female_Clothe0",        "Female_Clothe01",
                                "Female_Dance_Cloth_0", "Female_Dance_Cloth_01", QVDisc::kFemaleAnimations};
    return Make<QVTraineeWoman>(texts, configFile, name, index);
}

void QVTraineeWoman::Destroy(QVTrainee* trainee) { delete trainee; }

// ---------------------------------------------------------------- kits

zu_bitmap* QVTrainee::GetKitTexture(int32_t kit, int32_t variant) const
{
    if (kit < 1 || kit > kKits) return nullptr;
    // Kits count from 1 and slots from 0, so kit 6 of variant 1 is at [5][1]. Any non-zero variant
    // means the second column.
    return m_apKitTexture[kit - 1][variant ? 1 : 0];
}

void QVTrainee::FreeKitTexture(int32_t kit, int32_t variant)
{
    if (kit < 1 || kit > kKits) return;
    // A reference, so that the null below reaches the table and the same bitmap is not freed again
    // by a later reload or the destructor.
    zu_bitmap*& slot = m_apKitTexture[kit - 1][variant ? 1 : 0];
    if (slot) slot->free();
    slot = nullptr;
}

void QVTrainee::PreloadTexture(int32_t kit, int32_t variant)
{
    if (kit < 1 || kit > kKits) return;
    // A texture already in the slot goes first: a reload never leaks it.
    FreeKitTexture(kit, variant);
    // For a woman, kit 3 of variant 1 gives "bitmaps/Female_Dance_Cloth_03.bpk".
    const std::string file = std::string("bitmaps/") + (variant ? m_pszDanceTexture : m_pszClotheTexture) +
                             std::to_string(kit) + ".bpk";
    m_apKitTexture[kit - 1][variant ? 1 : 0] = zu_bitmap::load(file.c_str());
}

void QVTrainee::SetKit(int32_t kit, int32_t variant)
{
    if (kit < 1 || kit > kKits) return;
    // A new trainee already counts as wearing kit 1 of variant 0, so asking for that pair first
    // returns here without loading; PreloadTexture and RemakeMaterial can be called directly for
    // it.
    if (kit == m_iKit && variant == m_iKitVariant) return;
    const int32_t previousKit = m_iKit;
    const int32_t previousVariant = m_iKitVariant;
    // Stored before RemakeMaterial runs, since that takes the kit from this field and only the
    // variant from its argument.
    m_iKit = kit;
    m_iKitVariant = variant;
    PreloadTexture(kit, variant);
    RemakeMaterial(variant);
    // The texture worn before goes, unless it is the one just loaded.
    const bool same = previousKit == kit && (previousVariant != 0) == (variant != 0);
    // Going from kit 2 to kit 3 in variant 0 frees slot [1][0]. Variants are compared as zero or
    // non-zero because 1 and 2 share a slot: freeing on such a change would drop the texture just
    // loaded.
    if (previousKit > 0 && !same) FreeKitTexture(previousKit, previousVariant);
}

void QVTrainee::RemakeMaterial(int32_t variant)
{
    zu_base* level = WGContext_GetLevel();
    zu_world3d* world = level ? level->getworld3d() : nullptr;
    if (!world) return;
    // The variant picks the texture only; the material is whichever of the two names the world
    // has, the plain clothes first.
    zu_material3d* material = world->getnamedmaterial3d(m_pszClotheMaterial);
    if (!material) material = world->getnamedmaterial3d(m_pszDanceMaterial);
    if (!material) return;
    zu_bitmap* texture = GetKitTexture(m_iKit, variant);
    if (!texture) return;
    // The conversion is done on a copy, so the bitmap in the slot keeps its own depth and can
    // serve again if the material is remade.
    zu_bitmap* picture = texture->copy();
    if (!picture) return;
    picture->convert(kQVTraineeMaterialBits);
    zu_eng3d::updatematerial(material, picture->getpicture(), picture->getsizex(), picture->getsizey());
    picture->free();
}

// ---------------------------------------------------------------- entity

int32_t QVTrainee::Update() { return WGEntity::Update() ? 1 : 0; }

void QVTrainee::Init(zu_vector3d position, int32_t angleX, int32_t angleY, int32_t angleZ)
{
    WGEntity::Init(position, angleX, angleY, angleZ);
    // The machine owns the new state. A second Init while one is still pending deletes that one
    // and queues another.
    ChangeState(new QVTraineeStateIdle());
}

int32_t QVTrainee::InsertAnim(zu_scn3d* scene, char* name) { return WGEntity::InsertAnim(scene, name) ? 1 : 0; }

void QVTrainee::OnAnimationLoaded(AnimLoadData* data)
{
    WGEntity::OnAnimationLoaded(data);
    if (QVTrainee* reflection = qvtraineeReflectionOf(this)) {
        // The reflection gives up the set it borrowed before it borrows the new one. The count is
        // copied after the entity's own handler has run, so it is the one this load left.
        reflection->m_pModel->uncloneanim();
        m_pModel->cloneanim(reflection->m_pModel);
        reflection->m_iAnimCount = m_iAnimCount;
    }
    qvtraineeCloneLods(this);
}

void QVTrainee::DeleteAnimation(char* name)
{
    if (QVTrainee* reflection = qvtraineeReflectionOf(this)) {
        // Here the reflection lets go before the deletion, unlike on loading, so that it does not
        // still borrow an animation that is being deleted; it borrows again from what remains.
        reflection->m_pModel->uncloneanim();
        WGEntity::DeleteAnimation(name);
        m_pModel->cloneanim(reflection->m_pModel);
        if (reflection->m_pActor) reflection->m_pActor->resetanimcount();
    } else {
        WGEntity::DeleteAnimation(name);
    }
    qvtraineeCloneLods(this);
}

void QVTrainee::PlayIdleAnim()
{
    PlayAnim(const_cast<char*>(QVSceneContext_IsCoachOnFloor() ? kQVTraineeIdleFloor : kQVTraineeIdleStanding),
             nullptr);
}

// ---------------------------------------------------------------- exercise animations

void QVTrainee::RecoveryAnimation(int32_t muscleGroup, std::string* file, const char** name) const
{
    std::string actor = m_sActorName.getstrbuffer();
    // The cast matters: tolower is undefined for a negative char, which a name with accented
    // letters can hold.
    for (char& c : actor) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The test looks for the longer word because "female" also contains "male".
    const std::string sex = actor.find(kQVTraineeFemaleMark) != std::string::npos ? QVDisc::kFemaleAnimations
                                                                                    : QVDisc::kMaleAnimations;
    switch (muscleGroup) {
    case MUSCLE_SHOULDERS:
        *file = std::string(m_pszAnimPrefix) + "RENFO_PAUSE_ENROULEREPAULE_IN.anm";
        *name = "RENFO_PAUSE_ENROULEREPAULE";
        break;
    case MUSCLE_WAIST:
    case MUSCLE_ABDOMINALS:
    case MUSCLE_BACK:
        *file = sex + "STRETCH_PECTO.anm";
        *name = "STRETCH_PECTO";
        break;
    // Same file as the groups above but under another name, so the two cases cannot be merged.
    case MUSCLE_CHEST:
        *file = sex + "STRETCH_PECTO.anm";
        *name = "RENFO_PAUSE_PECTO";
        break;
    case MUSCLE_THIGHS:
    case MUSCLE_BUTTOCKS:
    case MUSCLE_CALVES:
        *file = sex + "RENFO_PAUSE_SECOUERJAMBE_IN.anm";
        *name = "RENFO_PAUSE_SECOUERJAMBE";
        break;
    default:  // the arms, the cardio and any other value
        *file = sex + "RENFO_PAUSE_SECOUERBRAS_IN.anm";
        *name = "RENFO_PAUSE_SECOUERBRAS";
        break;
    }
}

int32_t QVTrainee::LoadExerciseAnimations(QVExercise* exercise)
{
    if (!exercise) return 1;
    const std::string prefix = m_pszAnimPrefix;
    const std::string ext = QVDisc::kAnimationExtension;
    const std::string f = exercise->GetAnimationFile();
    // The file gets the prefix and extension, but the animation is registered under its bare name,
    // the one DeleteExerciseAnimations passes to the loader.
    auto load = [this, &prefix, &ext](const std::string& anim) {
        LoadAnimation(qvtraineeText(prefix + anim + ext), qvtraineeText(anim));
    };
    load(qvtraineeIsCyclic(exercise) ? f + "_CYCLE" : f);
    if (exercise->GetHasTransitions()) {
        load(f + "_IN");
        load(f + "_OUT");
    }
    // These names are fixed, not derived from the exercise, and DeleteExerciseAnimations leaves
    // them loaded.
    if (exercise->GetHasMoving()) {
        load("STEP_IN");
        load("STEP_OUT");
        load("STAND_RENFO_DEBOUT_02");
    }
    // The recovery: after a floor exercise of the session the floor's own.
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstanceifexists();
    // Each link may be missing, and then the muscle group decides. The floor test reads the
    // session's current exercise, while the muscle group comes from the exercise being loaded,
    // which may be a different one.
    QVSequence* sequence = sessions ? sessions->GetCurrentSequence() : nullptr;
    QVExercise* current = sequence ? sequence->GetCurrentExercise() : nullptr;
    std::string file;
    const char* name = nullptr;
    if (current && current->GetPosition() == POSITION_FLOOR) {
        file = prefix + "RENFO_PAUSE_DOS_RELACHERSOL_IN.anm";
        name = "RENFO_PAUSE_DOS_RELACHERSOL";
    } else {
        RecoveryAnimation(exercise->GetMuscleGroup(), &file, &name);
    }
    // Both branches set the file and the name, and RecoveryAnimation has a default case, so the
    // name is not null here.
    LoadAnimation(qvtraineeText(file), const_cast<char*>(name));
    return 1;
}

int32_t QVTrainee::DeleteExerciseAnimations(QVExercise* exercise)
{
    // Null answers 0 here, whereas LoadExerciseAnimations answers 1 for it.
    if (!exercise) return 0;
    const std::string f = exercise->GetAnimationFile();
    // Three is the most there can be: two transitions and the main animation. A name added below
    // needs a larger array.
    std::string names[3];
    int32_t count = 0;
    if (exercise->GetHasTransitions()) {
        names[count++] = f + "_IN";
        names[count++] = f + "_OUT";
    }
    names[count++] = qvtraineeIsCyclic(exercise) ? f + "_CYCLE" : f;
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        result = m_oAnimLoader.UnloadAnim(qvtraineeText(names[i]));
        // The transitions come first, so a refused _IN leaves _OUT and the main animation unqueued
        // and the answer is 0.
        if (!result) break;
    }
    return result;
}

// ---------------------------------------------------------------- idle state

QVTraineeStateIdle::~QVTraineeStateIdle() = default;

void QVTraineeStateIdle::InitState()
{
    // The machine is the trainee's second base, so the cast finds the whole object from it. On a
    // machine that is not a trainee it gives null and nothing plays.
    if (QVTrainee* trainee = dynamic_cast<QVTrainee*>(GetMachine()))
        trainee->PlayAnim(const_cast<char*>(kQVTraineeIdleState), nullptr);
}

void QVTraineeStateIdle::UpdateState() {}

void QVTraineeStateIdle::EndState() {}
