// What the characters (the coach, the trainees) read of the scene around
// them: the application's mode word, the current sports room, and, when the
// current mini game is the workout, its coach's reflection, its trainee and
// the trainee's reflection, and whether its exercise-run state has the coach
// on the floor.
//
// The characters stand below the workout that creates and owns them, and the
// menu scene uses the same classes without a workout: they ask here rather
// than reach for the application, the room manager or the workout. The
// workout scene is to hand one table down, its rows reading the application,
// the room manager and g_pMiniGame at every call; until it does, only tests
// register one (STAND-IN: the defaults below, replaced by the workout scene). Each function answers what is
// written beside it while no table (or no such row) is registered, so that a
// character works on its own: outside a workout, in the Beach room, with no
// reflection to keep in step.
//
// The registration is not a static of the game's reset: a test that
// registers its own table puts the previous one back itself.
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

// Registers the table (null removes it); answers the one registered before.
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
