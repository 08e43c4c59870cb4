#include "QVApplication.h"

#include "QVExerciseManager.h"
#include "QVMenu.h"
#include "QVMenuTable.h"
#include "QVStateFactory.h"
#include "QVWorkout.h"
#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGFramework.h"
#include "WGLoadingScreen.h"
#include "WGMiniGame.h"
#include "WGObjectFactory.h"
#include "zu_sound_facade.h"

void QVApplication_ResetStatics() { zu_singleton<QVApplication>::deleteinstance(); }

namespace {

// The current mini game deleted and the framework's pointer cleared.
void qvApplicationDeleteMiniGame()
{
    if (!g_pMiniGame) return;
    delete g_pMiniGame;
    g_pMiniGame = nullptr;
}

}  // namespace

QVApplication::QVApplication() : m_bQuit(0), m_iMode(QV_MODE_MENU), m_bWorkoutDone(0)
{
    // The menus' table: the widget class, the callbacks, the states.
    QVMenuTable_RegisterAll();

    // Levels load from their world files.
    LoadAllFromBase(0);
}

QVApplication::~QVApplication()
{
    qvApplicationDeleteMiniGame();
    zu_singleton<QVStateFactory>::deleteinstance();
}

void QVApplication::CreateMiniGame()
{
    WGFramework_log("loading", kQVCreateMiniGameText);
    zu_singleton<WGLoadingScreen>::getinstance()->Draw(kQVCreateMiniGameText);
    qvApplicationDeleteMiniGame();
    switch (m_iMode) {
    case QV_MODE_MENU: new QVMenu(WGMiniGame::PLAYER_CONF_DEFAULT); break;
    case QV_MODE_FITNESS:
    case QV_MODE_DANCE: new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT); break;
    default: break;
    }

    // The cursor: its look set by the menus, no pulse on cursor 0, and cursor
    // 0's sprite size.
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    cursor->SetIsLinkedWithInput(0);
    cursor->m_aPulseWhenSelected[0] = 0;
    cursor->SetDimension(zu_tvector2{kQVCursorWidth, kQVCursorHeight}, 0);
}

void QVApplication::AfterGameLoad() { WGApp::AfterGameLoad(); }

void QVApplication::AfterGameInstall()
{
    WGApp::AfterGameInstall();
    zu_singleton<QVExerciseManager>::getinstance();
}

void QVApplication::AfterGameUninstall()
{
    zu_singleton<QVExerciseManager>::deleteinstance();
    WGApp::AfterGameUninstall();
    qvApplicationDeleteMiniGame();
    zu_sound::stopall();
    zu_sound::uncacheall();
}

void QVApplication::CreateLevelScreens() {}

void QVApplication::CreateGUIScreens() {}
