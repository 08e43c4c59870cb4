// The 3D coach: an animated entity (WGEntity) that demonstrates the
// exercises, recovers between them with a movement chosen by the exercise's
// muscle group, moves its mouth while its recorded voice plays (QVLipSynch)
// and gives motion scoring its reference: the acceleration of its animated
// hand relative to its root object.
//
// The workout makes one coach ("config/Workout/Coach.cfg", the dance's
// "config/Workout/Coach_Dance.cfg") and, in a room with a mirror, its
// reflection ("config/Workout/Coach_Mirror.cfg"), whose model borrows the
// coach's animations: each animation the coach loads or deletes is cloned
// onto the reflection again (outside the Dance room), and the coach's own
// levels of detail take the new animation settings. The menu scene makes its
// own coach with this class. The coach's animations are the female set
// ("animations/FEMALE_" + name + ".anm").
//
// Create answers null, and keeps nothing, when the entity could not take a
// model (its configuration or its model file missing, or no level to put it
// in): the workout refuses such a scene.
//
// The hand's acceleration is the second difference, call to call, of the
// hand's position minus the root's (from the objects' last computed
// matrices): no time scaling, so the first call after creation answers the
// position itself and the second p2 - 2 p1. A model without the hand object,
// a skin or a level-0 scene answers (0, 0, 0) and leaves the history alone.
//
// The coach's own state machine (its second base) never runs a state.
#pragma once
#include <cstdint>

#include "QVLipSynch.h"
#include "QVStateMachine.h"
#include "WGEntity.h"
#include "zu_vector.h"

class QVExercise;

class QVCoach : public WGEntity, public QVStateMachine {
public:
    // A new coach on the configuration file, its actor named Name + "_QVCoach_"
    // + its instance; null when it has no model.
    static QVCoach* Create(const char* configFile, const char* name, int32_t index);
    // Deletes the coach (null ignored).
    static void Destroy(QVCoach* coach);

    ~QVCoach() override;
    // The entity's update, then one frame of the mouth; 0 when the entity's
    // update answered 0.
    int32_t Update() override;
    // The entity's; 0 when that failed. In a fitness workout the mouth is then
    // bound to the model again and its result answered; otherwise 1.
    int32_t InsertAnim(zu_scn3d* scene, char* name) override;
    // The entity's, keeping the reflection's borrowed animations in step in a
    // fitness workout outside the Dance room; the levels of detail follow.
    void DeleteAnimation(char* name) override;
    // The entity's, then (outside the Dance room) the reflection's borrowed
    // animations cloned again; the levels of detail follow.
    void OnAnimationLoaded(AnimLoadData* data) override;

    // Queues the exercise's animations (cycle, tutorial, transitions, the
    // moves and the recovery of its muscle group) for background loading; 1.
    int32_t LoadExerciseAnimations(QVExercise* exercise);
    // Queues the unloading of the tutorial, the transitions and the cycle
    // (stopping at the first the loader refuses); the loader's last answer.
    int32_t DeleteExerciseAnimations(QVExercise* exercise);
    // "STAND_RENFO_DOS" while the exercise-run state has the coach on the
    // floor, else "STAND_RENFO_DEBOUT".
    void PlayIdleAnim();
    // The hand's acceleration (left when left is not 0), see above.
    zu_vector3d GetHandAcceleration(int32_t left);
    QVLipSynch* GetLipSynch() { return &m_LipSynch; }

    // The recovery animation of a muscle group: its file and name.
    static void RecoveryAnimation(int32_t muscleGroup, const char** file, const char** name);

    // Fields, in declared order.
    zu_vector3d m_vPrevHandPos;
    zu_vector3d m_vPrevHandSpeed;
    QVLipSynch m_LipSynch;

protected:
    QVCoach(char* configFile, char* name, int32_t index);
};
