#include "QVWorkout.h"

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

// The named value the memory screen reads when the menu scene starts.
constexpr const char* kQVWorkoutMemoryKey = "Memory";

int32_t qvWorkoutMode()
{
    QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
    return app ? app->m_iMode : QV_MODE_MENU;
}

}  // namespace

QVWorkout::QVWorkout(ePlayerConf conf) : WGMiniGame(conf), QVStateMachine(), m_iUpdates(0)
{
    if (QVSportsRoom* room = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom())
        if (const char* config = room->GetConfigFilePath()) m_sConfigFile = config;
}

QVWorkout::~QVWorkout() {}

int32_t QVWorkout::Update()
{
    if (WGMiniGame::Update() == 0) return 0;
    QVStateMachine::Update();
    if (m_iUpdates++ != 0) return 1;

    // Leaving as the run and the dance do when the player quits.
    const int32_t mode = qvWorkoutMode();
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_bWorkoutDone = 1;
    if (mode != QV_MODE_DANCE) zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVWorkoutMemoryKey, 0);
    QuitWorkout();
    if (mode == QV_MODE_DANCE) zu_driver::extsetint(kQVOptionRequiredRemotes, 1);
    return 1;
}

void QVWorkout::DisplayPause(unsigned char) {}

int32_t QVWorkout::QuitWorkout()
{
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVWorkoutMemoryKey, 0);
    if (qvWorkoutMode() != QV_MODE_DANCE) zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
    if (m_pBase) m_pBase->setflagquit(0);
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_iMode = QV_MODE_MENU;
    return 1;
}
