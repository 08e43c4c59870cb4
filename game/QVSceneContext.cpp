#include "QVSceneContext.h"

#include "QVDiscNames.h"

namespace {

const QVSceneContextImports* s_qvsceneImports = nullptr;

}  // namespace

const QVSceneContextImports* QVSceneContext_setimports(const QVSceneContextImports* table)
{
    const QVSceneContextImports* previous = s_qvsceneImports;
    s_qvsceneImports = table;
    return previous;
}

int32_t QVSceneContext_GetGameMode()
{
    return s_qvsceneImports && s_qvsceneImports->gamemode ? s_qvsceneImports->gamemode() : 0;
}

int32_t QVSceneContext_GetSportsRoom()
{
    return s_qvsceneImports && s_qvsceneImports->sportsroom ? s_qvsceneImports->sportsroom() : 0;
}

int32_t QVSceneContext_IsDanceRoom() { return QVSceneContext_GetSportsRoom() == QVDisc::kDanceRoom ? 1 : 0; }

QVCoach* QVSceneContext_GetCoachReflection()
{
    return s_qvsceneImports && s_qvsceneImports->coachreflection ? s_qvsceneImports->coachreflection() : nullptr;
}

QVTrainee* QVSceneContext_GetTrainee()
{
    return s_qvsceneImports && s_qvsceneImports->trainee ? s_qvsceneImports->trainee() : nullptr;
}

QVTrainee* QVSceneContext_GetTraineeReflection()
{
    return s_qvsceneImports && s_qvsceneImports->traineereflection ? s_qvsceneImports->traineereflection()
                                                                    : nullptr;
}

int32_t QVSceneContext_IsCoachOnFloor()
{
    return s_qvsceneImports && s_qvsceneImports->coachonfloor ? s_qvsceneImports->coachonfloor() : 0;
}
