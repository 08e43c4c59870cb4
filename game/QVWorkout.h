// The workout scene: the mini game of a fitness workout (mode word 1) or a
// dance (mode word 2), over the level of the current sports room
// (QVSportsRoomManager). The application builds it with player
// configuration 0 and the framework's frame loop loads, installs, starts,
// updates and uninstalls it like any mini game.
//
// The workout creates and owns every character and prop of the scene:
//   - fitness: the coach, the player's trainee and their dumbbells and, in
//     every room but the Dance room (which has no mirror), the coach's and
//     the trainee's reflections with their own dumbbells;
//   - dance: the coach, the trainee, a guest trainee (never the player's
//     avatar origin nor kit), dumbbells for the three and the countdown prop.
// It places the room's three lights, mirrors the trainee and the coach's
// reflection along x (their actor matrices' first element -1.0, their
// normals inverted, the "_Mirror" dumbbells in their hands), links each
// dumbbell to its character's hand on both levels of detail, runs a state
// machine whose states are the intro, the exercise run and the dance, and
// moves the camera between nine framings.
//
// Dumbbell slots (m_apWeights), files under "config/Workout/":
//   0, 1  coach's left, right hand            HaltereLeft/Right (both modes)
//   2, 3  trainee's                            _Mirror (fitness), plain (dance)
//   4, 5  guest's                              dance only
//   6, 7  coach reflection's                   _Mirror, fitness outside the Dance room
//   8, 9  trainee reflection's                 plain, fitness outside the Dance room
//
// The set of entities is fixed at Load by the mode word and the current
// room, and every operation tests the same two conditions: neither may
// change while a workout runs.
//
// Load refuses a scene without its characters: a coach, trainee, reflection
// or guest that could not be created (its file or model missing) throws
// QVException "Couldn't find a valid entity to create ! ", which ends the
// main loop cleanly. A dumbbell that could not be created is skipped (its
// slot stays null), and a room world without the room's shadow material
// leaves the level's shadow material as it was, with a console line.
#pragma once
#include <cstdint>

#include "QVStateMachine.h"
#include "WGMiniGame.h"
#include "zu_vector.h"

class QVCoach;
class QVExercise;
class QVStarter;
class QVTrainee;
class QVWeight;

// The driver option that names how many remotes must stay connected.
constexpr int32_t kQVOptionRequiredRemotes = 48;

// One camera move: 18 floats in this order. Angles are engine angles (8192
// a turn) held as floats.
struct QVWorkoutCamMove {
    float m_fStartX, m_fStartY, m_fStartZ;
    float m_fDeltaX, m_fDeltaY, m_fDeltaZ;
    float m_fStartAngle[3];
    float m_fDeltaAngle[3];
    float m_fTargetX, m_fTargetY, m_fTargetZ;
    float m_fTargetAngle[3];
};

class QVWorkout : public WGMiniGame, public QVStateMachine {
public:
    static constexpr int32_t kWeights = 10;
    static constexpr int32_t kCamPresets = 9;

    // The animation optimisation factor every character of the workout gets.
    static float s_fOptimizeWorkoutAnimFactor;

    // The current room's configuration file is the level's.
    explicit QVWorkout(ePlayerConf conf);
    ~QVWorkout() override;

    // ---- the mini game ----
    // The room's level, the characters and dumbbells of the mode and room,
    // the lights; throws QVException (kQVExceptionNoEntity) for a character
    // not created.
    void Load() override;
    // Actors, detail distances, kits, mirror matrices, hand links, shadows,
    // inverted normals, animations, the level's shadows; camera preset 0
    // with no move running.
    void Install() override;
    // The cursors hidden; the intro (fitness) or the dance state queued.
    void Start() override;
    // The characters, their animations, the prop and the dumbbells released.
    void Uninstall() override;
    // The mini game's update, the state machine's, one step of the camera
    // move; 0 when either update answered 0, else 1.
    int32_t Update() override;
    void Render() override;
    // Nothing: the framework's pause toggle has no effect in a workout.
    void DisplayPause(unsigned char pause) override;

    // ---- the characters (null when the mode or room has none) ----
    QVCoach* GetCoach() const { return m_pCoach; }
    QVTrainee* GetTrainee() const { return m_pTrainee; }
    QVTrainee* Get2ndTrainee() const { return m_p2ndTrainee; }
    QVCoach* GetCoachReflection() const { return m_pCoachReflection; }
    QVTrainee* GetTraineeReflection() const { return m_pTraineeReflection; }
    QVStarter* GetStarter() const { return m_pStarter; }
    QVWeight* GetWeight(int32_t slot) const;

    // ---- the camera ----
    // Starts a move to the target position and angles (8192 a turn).
    void MoveCamera(const zu_vector3d& position, const zu_vector3d& angles);
    // Index 0-8: that preset, moved to; above 8: preset 0; negative: stored,
    // nothing moved.
    void SetCurrentCam(int32_t index);
    int32_t GetCurrentCam() const { return m_iCurrentCam; }
    void MoveCameraOutCoachLeftDown();
    void MoveCameraOutCoachLeft();
    void MoveCameraOutCoachLeftUp();
    void MoveCameraOutCoachCenterUp();
    void MoveCameraOutCoachCenter();
    void MoveCameraOutCoachCenterDown();
    void MoveCameraOutCoachRightDown();
    void MoveCameraOutCoachRight();
    void MoveCameraOutCoachRightUp();
    // One frame of the running move (Update calls it).
    void UpdateCam();
    // A preset's target position and angles (index 0-8); 0 outside.
    static int32_t GetCamPreset(int32_t index, zu_vector3d* position, zu_vector3d* angles);

    // ---- the props and animations ----
    // The display of every existing dumbbell of the mode and room off / on.
    void HideWeights();
    void ShowWeights();
    // s_fOptimizeWorkoutAnimFactor on every character.
    void SetOptimizeAnimFactor();
    // Queue / unload an exercise's animations on the coach, the trainee and
    // (dance) the guest; nothing for a null exercise, and no unloading for
    // an id below 0.
    void PreloadAnimations(QVExercise* exercise);
    void DeleteAnimations(QVExercise* exercise);
    // 1 while the coach, the trainee or (dance) the guest has loads pending.
    int32_t HasAsyncLoads();
    void PreloadStandAnimations();
    void PreloadActingAnimations();
    void SetCaloriesLost(int32_t calories) { m_iCaloriesLost = calories; }

    // Ends the workout: "Memory" 0, the characters' animation callbacks
    // cleared, a fitness workout's sequences deleted, the level's quit flag
    // set (quit value 0), the mode word back to the menu; returns 1.
    int32_t QuitWorkout();

    // ---- what the set-up reads ----
    // The application's mode word is the dance's (2).
    static int32_t IsDanceMode();
    // The current room is the Dance room (5).
    static int32_t IsDanceRoom();
    // The guest's origin for a pick 0-2 and the player's avatar index (never
    // the avatar), its kit for a pick 1-4 and the player's kit K (never K),
    // and its dance configuration file by origin and sex (0 man, 1 woman).
    static int32_t GuestOrigin(int32_t pick, int32_t avatar);
    static int32_t GuestKit(int32_t pick, int32_t kit);
    static const char* GuestConfigFile(int32_t origin, int32_t sex);

    // Fields, in declared order.
    QVStarter* m_pStarter;
    int32_t m_iCurrentCam;
    float m_fCamBaseStep;
    float m_fCamProgress;
    float m_fCamStep;
    int32_t m_bCamMoving;
    QVWorkoutCamMove m_CamMove;
    float m_fExerciseTime;
    QVWeight* m_apWeights[kWeights];
    QVCoach* m_pCoach;
    QVCoach* m_pCoachReflection;
    QVTrainee* m_pTrainee;
    QVTrainee* m_pTraineeReflection;
    QVTrainee* m_p2ndTrainee;
    int32_t m_iCaloriesLost;

protected:
    // The three room lights inserted into the level (before its install).
    void CreateLights();
    // The characters' models and their standing animations.
    void LoadAnimations();

private:
    // Destroys every character, prop and dumbbell left (null ones skipped)
    // after releasing the borrowed and the own animations.
    void ReleaseEntities();
};
