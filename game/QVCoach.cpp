/*
 * Runs the coach's animations and keeps two dependants in step with them: the mirror's reflection,
 * whose model borrows this coach's animations, and the model's lower levels of detail. Exercise
 * clips are requested by names built from the exercise's file name and flags, and
 * OnAnimationLoaded and DeleteAnimation renew the borrowed copies. LoadExerciseAnimations and
 * DeleteExerciseAnimations build those names separately, so a change of naming has to be made in
 * both. The hand's acceleration is worked out apart from this, from a history kept between calls.
 */
#include "QVCoach.h"

#include <string>

#include "QVDiscNames.h"
#include "QVExercise.h"
#include "QVSceneContext.h"
#include "zu_actor_facade.h"
#include "zu_model_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_skin_facade.h"

namespace {

constexpr const char* kQVCoachClassName = "QVCoach";
constexpr const char* kQVCoachIdleStanding = "STAND_RENFO_DEBOUT";
constexpr const char* kQVCoachIdleFloor = "STAND_RENFO_DOS";

char* qvcoachText(const std::string& s) { return const_cast<char*>(s.c_str()); }

// The coach's skin (null without a model).
zu_skin* qvcoachSkin(WGEntity* e) { return e && e->m_pModel ? e->m_pModel->getskin() : nullptr; }

// The levels of detail 1 and 2 take level 0's animation settings.
void qvcoachCloneLods(WGEntity* e)
{
    if (zu_skin* skin = qvcoachSkin(e)) skin->clonelodanim();
}

// The workout's coach reflection to keep in step with this coach: not the
// coach itself, and one with a model.
QVCoach* qvcoachReflectionOf(QVCoach* coach)
{
    QVCoach* reflection = QVSceneContext_GetCoachReflection();
    // The reflection is a QVCoach too, so its own loads and deletes also come through here;
    // without the self test it would clone its animations onto itself.
    return reflection && reflection != coach && reflection->m_pModel && coach->m_pModel ? reflection : nullptr;
}

}  // namespace

QVCoach::QVCoach(char* configFile, char* name, int32_t index)
    : WGEntity(configFile, name, index), QVStateMachine(), m_vPrevHandPos(), m_vPrevHandSpeed(), m_LipSynch()
{
}

QVCoach::~QVCoach() = default;

QVCoach* QVCoach::Create(const char* configFile, const char* name, int32_t index)
{
    // The class name travels through a static of WGEntity, not an argument, so it is set before
    // the construction and cleared before another entity could pick it up.
    WGEntity::m_pClassName = const_cast<char*>(kQVCoachClassName);
    QVCoach* coach = new QVCoach(const_cast<char*>(configFile), const_cast<char*>(name), index);
    WGEntity::m_pClassName = nullptr;
    if (!coach->m_pModel) {
        delete coach;
        return nullptr;
    }
    return coach;
}

void QVCoach::Destroy(QVCoach* coach) { delete coach; }

int32_t QVCoach::Update()
{
    if (!WGEntity::Update()) return 0;
    m_LipSynch.Update();
    return 1;
}

int32_t QVCoach::InsertAnim(zu_scn3d* scene, char* name)
{
    if (!WGEntity::InsertAnim(scene, name)) return 0;
    if (QVSceneContext_GetGameMode() == kQVSceneModeFitness) return m_LipSynch.InitScn(this);
    return 1;
}

void QVCoach::DeleteAnimation(char* name)
{
    // The reflection is handled only in fitness mode outside the Dance room; OnAnimationLoaded
    // tests the room alone.
    QVCoach* reflection = QVSceneContext_GetGameMode() == kQVSceneModeFitness && !QVSceneContext_IsDanceRoom()
                              ? qvcoachReflectionOf(this)
                              : nullptr;
    if (reflection) {
        // The borrowed set is released before the deletion, so the reflection does not go on using
        // an animation that is being removed; what remains is cloned back afterwards.
        reflection->m_pModel->uncloneanim();
        WGEntity::DeleteAnimation(name);
        m_pModel->cloneanim(reflection->m_pModel);
        if (reflection->m_pActor) reflection->m_pActor->resetanimcount();
    } else {
        WGEntity::DeleteAnimation(name);
    }
    qvcoachCloneLods(this);
}

void QVCoach::OnAnimationLoaded(AnimLoadData* data)
{
    // The entity's part comes first, so that the new animation is already in the set cloned below,
    // and the count copied to the reflection includes it.
    WGEntity::OnAnimationLoaded(data);
    if (!QVSceneContext_IsDanceRoom()) {
        if (QVCoach* reflection = qvcoachReflectionOf(this)) {
            reflection->m_pModel->uncloneanim();
            m_pModel->cloneanim(reflection->m_pModel);
            reflection->m_iAnimCount = m_iAnimCount;
        }
    }
    // This comes last because the levels copy level 0's settings as they stand at this moment.
    qvcoachCloneLods(this);
}

// Both outputs are set on every path, so the caller needs no null test. Apart from the chest's
// stretch, the files end in _IN and the names do not, which is why each pair is written out in
// full.
void QVCoach::RecoveryAnimation(int32_t muscleGroup, const char** file, const char** name)
{
    switch (muscleGroup) {
    case MUSCLE_SHOULDERS:
        *file = "animations/FEMALE_RENFO_PAUSE_ENROULEREPAULE_IN.anm";
        *name = "RENFO_PAUSE_ENROULEREPAULE";
        break;
    case MUSCLE_WAIST:
    case MUSCLE_ABDOMINALS:
    case MUSCLE_BACK:
        *file = "animations/FEMALE_RENFO_PAUSE_RELACHERDOS_IN.anm";
        *name = "RENFO_PAUSE_RELACHERDOS";
        break;
    case MUSCLE_CHEST:
        *file = "animations/FEMALE_STRETCH_PECTO.anm";
        *name = "STRETCH_PECTO";
        break;
    case MUSCLE_THIGHS:
    case MUSCLE_BUTTOCKS:
    case MUSCLE_CALVES:
        *file = "animations/FEMALE_RENFO_PAUSE_SECOUERJAMBE_IN.anm";
        *name = "RENFO_PAUSE_SECOUERJAMBE";
        break;
    default:  // the arms, the cardio and any other value
        *file = "animations/FEMALE_RENFO_PAUSE_SECOUERBRAS_IN.anm";
        *name = "RENFO_PAUSE_SECOUERBRAS";
        break;
    }
}

int32_t QVCoach::LoadExerciseAnimations(QVExercise* exercise)
{
    if (!exercise) return 1;
    const std::string prefix = QVDisc::kFemaleAnimations;
    const std::string ext = QVDisc::kAnimationExtension;
    const std::string f = exercise->GetAnimationFile();
    auto load = [this, &prefix, &ext](const std::string& anim) {
        // The joined path is a temporary that lives only until this call ends.
        LoadAnimation(qvcoachText(prefix + anim + ext), qvcoachText(anim));
    };
    const int32_t type = exercise->GetType();
    // Strengthening and cardio clips take a suffix: a file name ABC loads
    // animations/FEMALE_ABC_CYCLE.anm under the name ABC_CYCLE, while other types load plain ABC.
    load(type == EXERCISE_STRENGTHENING || type == EXERCISE_CARDIO ? f + "_CYCLE" : f);
    if (exercise->GetHasTutorial()) load(f + "_DIDAC");
    if (exercise->GetHasTransitions()) {
        load(f + "_IN");
        load(f + "_OUT");
    }
    // These names do not depend on the exercise, so all moving exercises share them.
    // DeleteExerciseAnimations leaves them loaded, and the recovery clip too.
    if (exercise->GetHasMoving()) {
        load("STEP_IN");
        load("STEP_OUT");
        load("STAND_RENFO_DEBOUT_02");
    }
    const char* file = nullptr;
    const char* name = nullptr;
    RecoveryAnimation(exercise->GetMuscleGroup(), &file, &name);
    LoadAnimation(const_cast<char*>(file), const_cast<char*>(name));
    return 1;
}

int32_t QVCoach::DeleteExerciseAnimations(QVExercise* exercise)
{
    if (!exercise) return 0;
    const std::string f = exercise->GetAnimationFile();
    // Four slots hold the longest case: tutorial, in, out and cycle. Another kind of clip needs a
    // larger array.
    std::string names[4];
    int32_t count = 0;
    if (exercise->GetHasTutorial()) names[count++] = f + "_DIDAC";
    if (exercise->GetHasTransitions()) {
        names[count++] = f + "_IN";
        names[count++] = f + "_OUT";
    }
    const int32_t type = exercise->GetType();
    names[count++] = type == EXERCISE_STRENGTHENING || type == EXERCISE_CARDIO ? f + "_CYCLE" : f;
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        result = m_oAnimLoader.UnloadAnim(qvcoachText(names[i]));
        // Names after a refused one are not asked for: a refusal at _IN skips _OUT and the cycle,
        // and 0 is returned.
        if (!result) break;
    }
    return result;
}

void QVCoach::PlayIdleAnim()
{
    PlayAnim(const_cast<char*>(QVSceneContext_IsCoachOnFloor() ? kQVCoachIdleFloor : kQVCoachIdleStanding), nullptr);
}

zu_vector3d QVCoach::GetHandAcceleration(int32_t left)
{
    zu_skin* skin = qvcoachSkin(this);
    zu_scn3d* scene = skin ? skin->getscn3d(0) : nullptr;
    if (!scene) return zu_vector3d();
    zu_obj3d* root = scene->getindexedobj3d(scene->getindexedparentobj3d(0));
    zu_obj3d* hand = scene->getnamedobj3d(QVDisc::kHandAnchors[left ? 0 : 1]);
    if (!hand || !root) return zu_vector3d();
    zu_vector3d h, r;
    hand->getabspos(&h.x, &h.y, &h.z);
    root->getabspos(&r.x, &r.y, &r.z);
    // Taking the root's position away cancels the coach's own travel, leaving the hand's movement
    // relative to the body.
    const zu_vector3d p = h - r;
    // On one axis, positions 1, 3, 7 from a fresh history give speeds 1, 2, 4 and answers 1, 1, 2.
    // Each call that gets this far moves the history on, and both hands share it, so a caller
    // should sample once per step and stay with one hand.
    const zu_vector3d v = p - m_vPrevHandPos;
    m_vPrevHandPos = p;
    const zu_vector3d a = v - m_vPrevHandSpeed;
    m_vPrevHandSpeed = v;
    return a;
}
