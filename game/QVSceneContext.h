// What the characters (the coach, the trainees) read of the scene around
// them: the application's mode word, the current sports room, and, when the
// current mini game is the workout, its coach's reflection, its trainee and
// the trainee's reflection, and whether its exercise-run state has the coach
// on the floor.
//
// The characters stand below the workout that creates and owns them, and the
// menu scene uses the same classes without a workout: they ask here, and
// each function reads the application, the room manager and g_pMiniGame (when
// it is a QVWorkout) at every call. Without them each answers what is written
// beside it, so that a character works on its own: outside a workout, in the
// Beach room, with no reflection to keep in step.
//
// A test may register a table that stands for the scene: each row it fills
// answers in place of the real reading. The registration is not a static of
// the game's reset: a test that registers its own table puts the previous
// one back itself.
#pragma once
#include <cstdint>

class QVCoach;
class QVTrainee;

// The mode word of a fitness workout.
constexpr int32_t kQVSceneModeFitness = 1;

struct QVSceneContextImports {
    // ---- the application ----
    int32_t (*gamemode)() = nullptr;
    // ---- the sports rooms ----
    int32_t (*sportsroom)() = nullptr;
    // ---- the workout (g_pMiniGame when it is one) ----
    QVCoach* (*coachreflection)() = nullptr;
    QVTrainee* (*trainee)() = nullptr;
    QVTrainee* (*traineereflection)() = nullptr;
    int32_t (*coachonfloor)() = nullptr;
};

// Registers a test's table (null removes it); answers the one registered
// before.
const QVSceneContextImports* QVSceneContext_setimports(const QVSceneContextImports* table);

// The application's mode word: 0 menu, 1 fitness, 2 dance (0).
int32_t QVSceneContext_GetGameMode();
// The current sports room's id (0, the Beach).
int32_t QVSceneContext_GetSportsRoom();
// Whether the current room is the Dance room, which has no mirror (0).
int32_t QVSceneContext_IsDanceRoom();
// The workout's coach reflection, trainee and trainee reflection (null).
QVCoach* QVSceneContext_GetCoachReflection();
QVTrainee* QVSceneContext_GetTrainee();
QVTrainee* QVSceneContext_GetTraineeReflection();
// 1 when the workout's current state is the exercise-run state and it has
// the coach on the floor (0).
int32_t QVSceneContext_IsCoachOnFloor();
