/*
 * Answers questions about the scene by asking, in order, the registered table, then the live
 * object, then a fixed default. A table row that is null falls through to the live reading, while
 * a filled row has the last word even when it answers 0 or null. Nothing is cached, so an answer
 * holds only for the moment of the call.
 */
#include "QVSceneContext.h"

#include "QVApplication.h"
#include "QVDiscNames.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "zu_singleton.h"

namespace {

// Only the pointer is kept, so a table must outlive its registration.
const QVSceneContextImports* s_qvsceneImports = nullptr;

// The current mini game when it is the workout.
QVWorkout* qvsceneWorkout() { return dynamic_cast<QVWorkout*>(g_pMiniGame); }

}  // namespace

const QVSceneContextImports* QVSceneContext_setimports(const QVSceneContextImports* table)
{
    const QVSceneContextImports* previous = s_qvsceneImports;
    s_qvsceneImports = table;
    return previous;
}

int32_t QVSceneContext_GetGameMode()
{
    if (s_qvsceneImports && s_qvsceneImports->gamemode) return s_qvsceneImports->gamemode();
    // Looks the instance up without creating it, so asking about the scene does not bring an
    // application into being.
    QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
    return app ? app->m_iMode : 0;
}

int32_t QVSceneContext_GetSportsRoom()
{
    if (s_qvsceneImports && s_qvsceneImports->sportsroom) return s_qvsceneImports->sportsroom();
    QVSportsRoomManager* rooms = zu_singleton<QVSportsRoomManager>::getinstanceifexists();
    return rooms ? int32_t(rooms->GetCurrentSportsRoomType()) : 0;
}

// Goes through the sports room query, so a table's sportsroom row decides this answer too.
int32_t QVSceneContext_IsDanceRoom() { return QVSceneContext_GetSportsRoom() == QVDisc::kDanceRoom ? 1 : 0; }

QVCoach* QVSceneContext_GetCoachReflection()
{
    if (s_qvsceneImports && s_qvsceneImports->coachreflection) return s_qvsceneImports->coachreflection();
    QVWorkout* workout = qvsceneWorkout();
    return workout ? workout->GetCoachReflection() : nullptr;
}

QVTrainee* QVSceneContext_GetTrainee()
{
    if (s_qvsceneImports && s_qvsceneImports->trainee) return s_qvsceneImports->trainee();
    QVWorkout* workout = qvsceneWorkout();
    return workout ? workout->GetTrainee() : nullptr;
}

QVTrainee* QVSceneContext_GetTraineeReflection()
{
    if (s_qvsceneImports && s_qvsceneImports->traineereflection) return s_qvsceneImports->traineereflection();
    QVWorkout* workout = qvsceneWorkout();
    return workout ? workout->GetTraineeReflection() : nullptr;
}

int32_t QVSceneContext_IsCoachOnFloor()
{
    if (s_qvsceneImports && s_qvsceneImports->coachonfloor) return s_qvsceneImports->coachonfloor();
    QVWorkout* workout = qvsceneWorkout();
    // dynamic_cast gives null for a null pointer as well as for another type, so a workout without
    // a current state, or in a different one, ends in 0.
    QVWorkoutStateRun* run = workout ? dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState()) : nullptr;
    return run && run->GetCoachOnFloor() ? 1 : 0;
}
