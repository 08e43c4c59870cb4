/*
 * Connects the game to the module table and gathers the resets of its classes. The constant row
 * carries QVGame_reset as its only function, and QVGame_link passes that row on together with the
 * framework's. QVGame_reset calls each listed class's own reset in turn, so a new class with
 * statics needs a line there.
 */
#include "QVGame.h"

#include "QVAdvisedExercise.h"
#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVExerciseManager.h"
#include "QVGUIProfile.h"
#include "QVMenu.h"
#include "QVMusicManager.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVStateFactory.h"
#include "QVWorkoutState.h"
#include "QVWorkoutStateRun.h"
#include "WGFramework.h"
#include "zu_floors.h"

namespace {

const zu_tmodule kQVGameRow = {
    "zu_game", zu_floor::kGame, nullptr, nullptr, nullptr, QVGame_reset, nullptr,
};

}  // namespace

const zu_tmodule* QVGame_getmodule() { return &kQVGameRow; }

void QVGame_reset()
{
    // Every game class's statics, one line each (sorted by class).
    QVAdvisedExercise_ResetStatics();
    QVApplication_ResetStatics();
    QVCookieManager_ResetStatics();
    QVDanceMusicManager_ResetStatics();
    QVExerciseManager_ResetStatics();
    QVGUIProfile_ResetStatics();
    QVMenu_ResetStatics();
    QVMusicManager_ResetStatics();
    QVProfile_ResetStatics();
    QVProfileManager_ResetStatics();
    QVSessionManager_ResetStatics();
    QVSportsRoomManager_ResetStatics();
    QVStateFactory_ResetStatics();
    QVWorkoutState_ResetStatics();
    QVWorkoutStateRun_ResetStatics();
}

void QVGame_link()
{
    // Static, so the rows stay valid after the return and a second call passes the same array. The
    // framework's row stands first to keep floor order.
    static const zu_tmodule s_qvGameRows[2] = {*WGFramework_getmodule(), kQVGameRow};
    zu_modules_setupperrows(s_qvGameRows, 2);
}
