// The player's 3D trainees: QVTraineeMan and QVTraineeWoman make the
// trainee of a workout, its mirrored reflection and the dance guest from a
// trainee configuration file ("config/Workout/Trainee" + origin + sex, with
// "_Mirror" or "Dance" before ".cfg"), and the menus' trainees from theirs.
// A trainee is an animated entity (WGEntity) with its sex's animation set
// and one of the kits (1 to 6) whose texture replaces a clothes material of
// the level's world; the two classes differ only in their texts.
//
// Kits. A kit's texture is "bitmaps/" + the variant's prefix + kit + ".bpk"
// (variant 0 the workout's clothes, 1 the dance's), loaded into the slot of
// its kit and variant. SetKit (kit, variant) loads the new one (a slot that
// holds a texture is freed before it is loaded again), copies it into the
// level's material and frees the previous kit's slot of the previous
// variant, so each trainee holds the texture it wears and nothing else. The
// same kit and variant again, or a kit outside 1 to 6, changes nothing.
// RemakeMaterial copies the current kit's texture of a variant, at 12 bits a
// pixel, into the world's material named as the plain clothes, or else as
// the dance clothes; with no such material, or no texture in the slot (its
// file could not be read), the material is left as it was.
//
// The workout's trainee keeps its reflection's borrowed animations in step
// (outside the Dance room) each time an animation is loaded or deleted; the
// dance guest, which is not the workout's trainee, never touches them. The
// recovery animations choose the female files by "Female" in the actor's
// name (the women's entity files carry it in their Name).
//
// Init queues the idle state on the trainee's own state machine, which the
// trainee never runs (its Update is the entity's alone).
//
// Create answers null, and keeps nothing, when the entity could not take a
// model (its configuration or its model file missing, or no level to put it
// in): the workout refuses such a scene.
#pragma once
#include <cstdint>
#include <string>

#include "QVState.h"
#include "QVStateMachine.h"
#include "WGEntity.h"

class QVExercise;
class zu_bitmap;

class QVTrainee : public WGEntity, public QVStateMachine {
public:
    static constexpr int32_t kKits = 6;
    static constexpr int32_t kVariants = 2;

    // Frees every kit texture; the idle state goes with the state machine.
    ~QVTrainee() override;
    // The entity's update; 1 when it answered non-zero, else 0.
    int32_t Update() override;
    // The entity's, then the idle state queued.
    void Init(zu_vector3d position, int32_t angleX, int32_t angleY, int32_t angleZ) override;
    // The entity's, as 1 or 0.
    int32_t InsertAnim(zu_scn3d* scene, char* name) override;
    void DeleteAnimation(char* name) override;
    void OnAnimationLoaded(AnimLoadData* data) override;

    virtual void RemakeMaterial(int32_t variant);
    // Queues the exercise's animations (cycle, transitions, the moves, the
    // recovery); 1.
    virtual int32_t LoadExerciseAnimations(QVExercise* exercise);
    // Queues the unloading of the transitions and the cycle (stopping at the
    // first the loader refuses); the last answer.
    virtual int32_t DeleteExerciseAnimations(QVExercise* exercise);

    void SetKit(int32_t kit, int32_t variant);
    // Loads the kit's texture of the variant into its slot (kit 1 to 6).
    void PreloadTexture(int32_t kit, int32_t variant);
    // "STAND_RENFO_DOS" while the exercise-run state has the coach on the
    // floor, else "STAND_RENFO_DEBOUT".
    void PlayIdleAnim();
    // The loaded texture of a kit and variant (null when none or out of range).
    zu_bitmap* GetKitTexture(int32_t kit, int32_t variant) const;

    // The recovery animation of a muscle group: its file (the female one when
    // the actor's name holds "Female", in any case) and name. Loading an
    // exercise takes the floor's recovery instead while the session's current
    // exercise is done on the floor.
    void RecoveryAnimation(int32_t muscleGroup, std::string* file, const char** name) const;

    // Fields, in declared order.
    const char* m_pszClotheTexture;
    const char* m_pszClotheMaterial;
    const char* m_pszDanceTexture;
    const char* m_pszDanceMaterial;
    const char* m_pszAnimPrefix;
    int32_t m_iKit;
    int32_t m_iKitVariant;
    zu_bitmap* m_apKitTexture[kKits][kVariants];

protected:
    QVTrainee(char* configFile, char* name, int32_t index);
    // Builds the trainee with the class name and texts of a sex; null without
    // a model.
    struct Texts {
        const char* className;
        const char* clotheTexture;
        const char* clotheMaterial;
        const char* danceTexture;
        const char* danceMaterial;
        const char* animPrefix;
    };
    template <class Sex>
    static QVTrainee* Make(const Texts& texts, const char* configFile, const char* name, int32_t index);

private:
    void FreeKitTexture(int32_t kit, int32_t variant);
};

class QVTraineeMan : public QVTrainee {
public:
    static QVTrainee* Create(const char* configFile, const char* name, int32_t index);
    // Deletes any trainee (null ignored).
    static void Destroy(QVTrainee* trainee);
    ~QVTraineeMan() override;

private:
    friend class QVTrainee;
    QVTraineeMan(char* configFile, char* name, int32_t index);
};

class QVTraineeWoman : public QVTrainee {
public:
    static QVTrainee* Create(const char* configFile, const char* name, int32_t index);
    // Deletes any trainee (null ignored).
    static void Destroy(QVTrainee* trainee);
    ~QVTraineeWoman() override;

private:
    friend class QVTrainee;
    QVTraineeWoman(char* configFile, char* name, int32_t index);
};

// The trainee's idle state: plays "stand_wait" on the trainee whose machine
// makes it current.
class QVTraineeStateIdle : public QVState {
public:
    ~QVTraineeStateIdle() override;
    void InitState() override;
    void UpdateState() override;
    void EndState() override;
};
