/*
 * Turns a button press on remote 0 into a workout or a dance. UpdateState looks for the frame in
 * which A, 1 or 2 goes down, sets up the session or the dance in the shared managers, and only
 * then launches, all within that frame. No widget takes part, so the launch callback is called
 * directly with a made-up event.
 */
#include "QVMenuStateAdvice.h"

#include "QVCallbackRecord.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "QVMenuCallbacks.h"
#include "QVApplication.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "WGInput.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVAdviceScreen = "AdviceScreen";

// A dance of the first choreography for one or two players in the Dance
// room, as the choreography choice starts it.
void qvAdviceChooseDance(int32_t players)
{
    zu_singleton<QVDanceMusicManager>::getinstance()->SetCurrentChore(QVMenuStateAdvice::kDanceChore);
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("NbPlayers", players);
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_DANCE);
    // Written for two players only; a dance for one leaves the option as it was.
    if (players == 2) zu_driver::extsetint(kQVOptionRequiredRemotes, 2);
}

void qvAdviceLaunch(const char* name)
{
    // The arguments imitate a release of A on a button, with no widget behind it.
    LaunchMinigame(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, const_cast<char*>(name));
}

}  // namespace

QV_CALLBACK_RECORDED(QVMenuStateAdvice, NextButtonCallback)
QV_CALLBACK_RECORDED(QVMenuStateAdvice, TypeSeanceCallback)

QVMenuStateAdvice::QVMenuStateAdvice() : QVState(), QVMenuScreen() {}

QVMenuStateAdvice::~QVMenuStateAdvice() {}

void QVMenuStateAdvice::BuildSession()
{
    QVProfile* player = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    QVIdList* ids = nullptr;
    if (player->GetCustomSessionCount() > 0) {
        if (QVCustomSession* session = player->GetIndexedCustomSession(0)) ids = session->GetExercisesIndexArray();
    }
    // Reached without a custom session, and also when the first one or its exercise list is null.
    // With no cardio exercise the list stays empty and the session is still created from it.
    if (!ids) {
        ids = new QVIdList();
        QVIdList* cardio = zu_singleton<QVExerciseManager>::getinstance()->GetCardioArray();
        if (cardio && cardio->getnbcell() > 0) ids->add(*(*cardio)[0]);
    }
    zu_singleton<QVSessionManager>::getinstance()->CreateSessionFromExercisesList(ids);
    ids->free();
}

void QVMenuStateAdvice::InitState()
{
    QVMenuScreenDesc desc(kQVAdviceScreen, 1);
    Create(&desc);
}

void QVMenuStateAdvice::UpdateState()
{
    WGInput* input = zu_singleton<WGInput>::getinstance();
    // The chain allows one launch per frame: A wins over 1, and 1 over 2.
    if (input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_PRESSED) {
        BuildSession();
        qvAdviceLaunch(QVDisc::kMiniGames[QV_MODE_FITNESS]);
    } else if (input->GetButtonState(0, WGInput::WII_BUTTON_1) == WGInput::BUTTON_PRESSED) {
        qvAdviceChooseDance(1);
        qvAdviceLaunch(QVDisc::kMiniGames[QV_MODE_DANCE]);
    } else if (input->GetButtonState(0, WGInput::WII_BUTTON_2) == WGInput::BUTTON_PRESSED) {
        qvAdviceChooseDance(2);
        qvAdviceLaunch(QVDisc::kMiniGames[QV_MODE_DANCE]);
    }
}
