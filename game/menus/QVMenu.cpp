#include "QVMenu.h"

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "QVMenuCallbacks.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "WGInput.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

int32_t s_qvMenuStarts = 0;

// The slot the fixed player takes, its custom session's index, and the
// dance the 1 and 2 buttons launch.
constexpr int32_t kQVMenuPlayerSlot = 0;
constexpr int32_t kQVMenuPlayerSession = 0;
constexpr int32_t kQVMenuDanceChore = 0;

QVApplication* qvMenuApp() { return zu_singleton<QVApplication>::getinstanceifexists(); }

// The fixed player, as the profile screens leave it in the named values and
// the summary's "CreateProfile" makes it; then saved.
void qvMenuMakePlayer(QVProfileManager* profiles)
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", kQVMenuPlayerName);
    cookies->SetPropertyInt("Sex", kQVMenuPlayerSex);
    cookies->SetPropertyInt("Age", kQVMenuPlayerAge);
    cookies->SetPropertyInt("Height", kQVMenuPlayerHeight);
    cookies->SetPropertyInt("Weight", kQVMenuPlayerWeight);
    cookies->SetPropertyInt("Sports", kQVMenuPlayerSports);
    cookies->SetPropertyInt("Avatar", kQVMenuPlayerAvatar);
    cookies->SetPropertyInt("Clothes", kQVMenuPlayerKit);
    cookies->SetPropertyInt("Goal", QVProfile::CalculateGoal(kQVMenuPlayerHeight, kQVMenuPlayerWeight,
                                                             kQVMenuPlayerSports, kQVMenuPlayerAge));
    profiles->SetCurrentProfile(kQVMenuPlayerSlot);
    QVProfile* player = profiles->GetCurrentProfile();
    player->LoadFromCookie();
    player->SetIsUsed(1);

    // One custom session: the catalogue's first cardio exercise.
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    QVCustomSession session;
    session.Init(kQVMenuPlayerSession);
    auto* exercises = new QVExerciseList();
    QVIdList* cardio = catalogue->GetCardioArray();
    if (cardio && cardio->getnbcell() > 0)
        if (QVExercise* first = catalogue->GetExerciseByIndex(*(*cardio)[0])) exercises->add(first);
    session.CreateSequence(exercises);
    exercises->free();
    player->InsertCustomSession(session);
    profiles->SaveProfiles();
}

// The custom session of the current profile as the session to run.
void qvMenuBuildSession()
{
    QVProfile* player = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    QVCustomSession* session = player->GetIndexedCustomSession(kQVMenuPlayerSession);
    QVIdList* ids = session ? session->GetExercisesIndexArray() : new QVIdList();
    zu_singleton<QVSessionManager>::getinstance()->CreateSessionFromExercisesList(ids);
    ids->free();
}

// A dance of the first choreography for one or two players in the Dance
// room, as the choreography choice starts it.
void qvMenuChooseDance(int32_t players)
{
    zu_singleton<QVDanceMusicManager>::getinstance()->SetCurrentChore(kQVMenuDanceChore);
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("NbPlayers", players);
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_DANCE);
    if (players == 2) zu_driver::extsetint(kQVOptionRequiredRemotes, 2);
}

void qvMenuLaunch(const char* name)
{
    LaunchMinigame(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, const_cast<char*>(name));
}

}  // namespace

int32_t QVMenu_GetStartCount() { return s_qvMenuStarts; }

void QVMenu_ResetStatics() { s_qvMenuStarts = 0; }

QVMenu::QVMenu(ePlayerConf conf) : WGMiniGame(conf), QVStateMachine() { m_sConfigFile = QVDisc::kMenuConfig; }

QVMenu::~QVMenu() {}

void QVMenu::Start()
{
    WGMiniGame::Start();

    // The memory step: loaded after power-on, saved after a workout.
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    QVApplication* app = qvMenuApp();
    if (app && app->m_bWorkoutDone) {
        profiles->SaveProfiles();
    } else {
        profiles->Init();
        profiles->LoadProfiles();
    }
    if (s_qvMenuStarts++ == 0 && !profiles->GetProfile(kQVMenuPlayerSlot)->GetIsUsed()) qvMenuMakePlayer(profiles);
}

int32_t QVMenu::Update()
{
    if (WGMiniGame::Update() == 0) return 0;
    QVStateMachine::Update();

    // The application's quit flag ends the level: the main loop then stops.
    QVApplication* app = qvMenuApp();
    if (app && app->m_bQuit != 0) {
        if (m_pBase) m_pBase->setflagquit(0);
        return 1;
    }
    WGInput* input = zu_singleton<WGInput>::getinstance();
    if (input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_PRESSED) {
        qvMenuBuildSession();
        qvMenuLaunch(QVDisc::kMiniGames[QV_MODE_FITNESS]);
    } else if (input->GetButtonState(0, WGInput::WII_BUTTON_1) == WGInput::BUTTON_PRESSED) {
        qvMenuChooseDance(1);
        qvMenuLaunch(QVDisc::kMiniGames[QV_MODE_DANCE]);
    } else if (input->GetButtonState(0, WGInput::WII_BUTTON_2) == WGInput::BUTTON_PRESSED) {
        qvMenuChooseDance(2);
        qvMenuLaunch(QVDisc::kMiniGames[QV_MODE_DANCE]);
    }
    return 1;
}
