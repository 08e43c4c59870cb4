/*
 * Runs the menu scene as a mini game and as the state machine of its screens at once. Load makes
 * the characters, their animations and the lights; Install sets up the actors; Start hides
 * everyone and queues the first state; Uninstall destroys the characters again. Each frame, Update
 * steps the states before the scene. The character pointers may be null at any time, so each use
 * checks them, and the static helpers let states find the scene and show or hide its characters.
 */
#include "QVMenu.h"

#include <string>
#include <type_traits>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVExerciseManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuScreen.h"
#include "QVMenuStateMemory.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "WGCursor.h"
#include "WGInput.h"
#include "WGLoadingScreen.h"
#include "WGSoundManager.h"
#include "WGUtils.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_light.h"
#include "zu_model_facade.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_sound_facade.h"

namespace {

int32_t s_qvMenuStarts = 0;

// The save screen's modes, and the cookie naming the screen after it.
constexpr int32_t kQVMenuMemoryLoading = 1;
constexpr int32_t kQVMenuMemorySaving = 2;
constexpr const char* kQVMenuMemoryCookie = "Memory";

// The detail distances of the menu's level (both), and the remotes whose
// pointer is hidden.
constexpr float kQVMenuLodDistance = 65536.0f;
constexpr int32_t kQVMenuRemotes = 4;

// The loading screen's texts while the scene is made.
constexpr const char* kQVMenuInsertingAnimation = "Inserting Animation...";
constexpr const char* kQVMenuInitActors = "InitActors";

// The animations inserted into the characters: (file, name).
constexpr const char* kQVMenuCoachWelcome = "FEMALE_ACTING_WELCOME";
constexpr const char* kQVMenuCoachStand = "FEMALE_STAND_WELCOME";
constexpr const char* kQVMenuWomanWait = "FEMALE_STAND_WAIT";
constexpr const char* kQVMenuManWait = "MALE_STAND_WAIT";

// The trainees whose models give back their borrowed animations.
constexpr eTraineeType kQVMenuUnclone[] = {TRAINEE_ASIAN_WOMAN, TRAINEE_AFRICAN_WOMAN, TRAINEE_ASIAN_MAN,
                                           TRAINEE_AFRICAN_MAN};

// Trainee types by sex (0 man, 1 woman) and avatar (European, African,
// Asian).
constexpr eTraineeType kQVMenuTraineeBySexAndAvatar[2][AVATAR_COUNT] = {
    {TRAINEE_EUROPEAN_MAN, TRAINEE_AFRICAN_MAN, TRAINEE_ASIAN_MAN},
    {TRAINEE_EUROPEAN_WOMAN, TRAINEE_AFRICAN_WOMAN, TRAINEE_ASIAN_WOMAN},
};

// For calls that take a plain char pointer. The callee must not write through it, since string
// constants are passed.
char* qvMenuC(const char* text) { return const_cast<char*>(text); }

// "QVMenu: the character of "<file>" could not be made".
void qvMenuSayNoCharacter(const char* file)
{
    zu_report_print((std::string("QVMenu: the character of \"") + (file ? file : "") + "\" could not be made").c_str());
}

// Passes the pointer through with its own type, so a creation call can be wrapped in place; a null
// is reported and still returned.
template <class T>
T* qvMenuCheck(T* entity, const char* file)
{
    if (!entity) qvMenuSayNoCharacter(file);
    return entity;
}

void qvMenuInsert(WGEntity* entity, const char* file, const char* name)
{
    if (entity) entity->InsertAnimation(qvMenuC(file), qvMenuC(name));
}

zu_model* qvMenuModel(WGEntity* entity) { return entity ? entity->m_pModel : nullptr; }

void qvMenuLoadingText(const char* text) { zu_singleton<WGLoadingScreen>::getinstance()->Draw(text); }


}  // namespace

int32_t QVMenu_GetStartCount() { return s_qvMenuStarts; }

void QVMenu_ResetStatics() { s_qvMenuStarts = 0; }

QVMenu::QVMenu(ePlayerConf conf) : WGMiniGame(conf), QVStateMachine(), m_pCoach(nullptr), m_apTrainees{}
{
    // Set in the constructor so that the name is in place before Load runs.
    m_sConfigFile = QVDisc::kMenuConfig;
}

QVMenu::~QVMenu()
{
    // The states go while the scene is whole: their destructors may still
    // reach it.
    delete m_pCurrentState;
    delete m_pPreviousState;
    delete m_pPendingState;
    // Cleared because the base class destructors run after this body and would otherwise see
    // pointers to deleted states. The three pointers must never share one state, or it would be
    // deleted twice.
    m_pCurrentState = m_pPreviousState = m_pPendingState = nullptr;
    // Characters the framework did not uninstall.
    QVCoach::Destroy(m_pCoach);
    // After a normal Uninstall the character pointers are already null here.
    m_pCoach = nullptr;
    for (QVTrainee*& trainee : m_apTrainees) {
        QVTraineeMan::Destroy(trainee);
        trainee = nullptr;
    }
}

// ---------------------------------------------------------------- mini game

void QVMenu::Load()
{
    WGMiniGame::Load();
    m_pCoach = qvMenuCheck(QVCoach::Create(QVDisc::kMenuCoachConfig, nullptr, -1), QVDisc::kMenuCoachConfig);
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t) {
        const char* file = QVDisc::kMenuTraineeConfigs[t];
        // The types below 3 are the men and the rest the women, so the order of eTraineeType
        // decides the class, and the config file list must follow the same order.
        QVTrainee* trainee = t < TRAINEE_EUROPEAN_WOMAN ? QVTraineeMan::Create(file, nullptr, -1)
                                                        : QVTraineeWoman::Create(file, nullptr, -1);
        m_apTrainees[t] = qvMenuCheck(trainee, file);
    }
    LoadAnimation();
    CreateLights();
}

void QVMenu::LoadAnimation()
{
    // The models are set up before anything else here, because the steps below work on each
    // character's m_pModel and skip a null one.
    for (QVTrainee* trainee : m_apTrainees)
        if (trainee) trainee->InitModel();
    if (m_pCoach) m_pCoach->InitModel();

    // Done before the insertions, so that these four have given back their borrowed animations
    // when they receive their own.
    for (eTraineeType t : kQVMenuUnclone)
        if (zu_model* model = qvMenuModel(m_apTrainees[t])) model->uncloneanim();

    // Each file read once for every character that takes it (the standing
    // poses: the coach's and three women's, three men's).
    WGHeldFiles held;
    // The holder is a local that lives to the end of the function, so it covers all the insertions
    // below.
    for (const char* file : QVDisc::kMenuAnimationFiles) held.Hold(file);

    qvMenuLoadingText(kQVMenuInsertingAnimation);
    qvMenuInsert(m_pCoach, QVDisc::kMenuAnimationFiles[0], kQVMenuCoachWelcome);
    qvMenuLoadingText(kQVMenuInsertingAnimation);
    // The same file serves the coach and the women, but under different names: the welcome stand
    // for her, the wait for them.
    qvMenuInsert(m_pCoach, QVDisc::kMenuAnimationFiles[1], kQVMenuCoachStand);
    qvMenuLoadingText(kQVMenuInsertingAnimation);
    // Relies on the women being numbered 3 to 5 without a gap; the men's loop below relies on 0 to
    // 2 in the same way. A new type placed between them would receive the wrong pose.
    for (int32_t t = TRAINEE_EUROPEAN_WOMAN; t <= TRAINEE_AFRICAN_WOMAN; ++t)
        qvMenuInsert(m_apTrainees[t], QVDisc::kMenuAnimationFiles[1], kQVMenuWomanWait);
    qvMenuLoadingText(kQVMenuInsertingAnimation);
    for (int32_t t = TRAINEE_EUROPEAN_MAN; t <= TRAINEE_AFRICAN_MAN; ++t)
        qvMenuInsert(m_apTrainees[t], QVDisc::kMenuAnimationFiles[2], kQVMenuManWait);

    // The lower levels of detail share the tracks of level 0.
    for (eTraineeType t : {TRAINEE_EUROPEAN_WOMAN, TRAINEE_EUROPEAN_MAN})
        if (zu_model* model = qvMenuModel(m_apTrainees[t]))
            if (zu_skin* skin = model->getskin()) skin->clonelodanim();
}

// A light is inserted by name and then fetched by that name, so the names in the table must
// differ. One that cannot be found is skipped and the others are still set up.
void QVMenu::CreateLights()
{
    if (!m_pBase) return;
    for (const QVMenuLight& l : kQVMenuLights) {
        m_pBase->insertlight(l.name);
        zu_light* light = m_pBase->getnamedlight(l.name);
        if (!light) continue;
        light->enable();
        light->setactor();
        if (l.ambient) light->setambient();
        light->setradius(kQVMenuLightRadius);
        // First and current position are given the same values, so the light begins where the
        // table puts it.
        light->setfirstpos(l.x, l.y, l.z);
        light->setpos(l.x, l.y, l.z);
        light->setcolor(l.red, l.green, l.blue);
    }
}

// Must run before Start, which hides the characters through their actors: SetEntityDisplayed does
// nothing while an actor is missing.
void QVMenu::Install()
{
    WGMiniGame::Install();
    if (m_pBase) {
        m_pBase->setdistancelod1(kQVMenuLodDistance);
        m_pBase->setdistancelod2(kQVMenuLodDistance);
    }
    qvMenuLoadingText(kQVMenuInitActors);
    if (m_pCoach) {
        m_pCoach->InitActor();
        m_pCoach->SetOptimizeAnimFactor(s_fOptimizeMenuAnimFactor);
    }
    for (QVTrainee* trainee : m_apTrainees) {
        if (!trainee) continue;
        trainee->InitActor();
        trainee->SetOptimizeAnimFactor(s_fOptimizeMenuAnimFactor);
    }
}

void QVMenu::Start()
{
    WGMiniGame::Start();
    if (m_pCoach) m_pCoach->SetTimeFactor(s_fMenuTimeFactor);
    for (QVTrainee* trainee : m_apTrainees)
        if (trainee) trainee->SetTimeFactor(s_fMenuTimeFactor);

    zu_singleton<WGSoundManager>::getinstance()->PlaySound(QVDisc::kMenuAmbientSound, 1, 0, 1.0f, nullptr);

    // Each state shows the character it needs.
    SetEntityDisplayed(m_pCoach, 0);
    for (QVTrainee* trainee : m_apTrainees) SetEntityDisplayed(trainee, 0);

    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    // Remote 0 is shown and remotes 1 to 3 are hidden, whatever their state was before.
    for (int32_t remote = 0; remote < kQVMenuRemotes; ++remote) cursor->SetVisible(remote == 0 ? 1 : 0, remote);

    // The save screen first: it loads after power-on, and saves after a
    // workout or a dance (which set the return flag and the cookie).
    QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
    // Without an application object this is 0, so the scene takes the loading path.
    const int32_t returned = app && app->m_bWorkoutDone;
    auto* memory = new QVMenuStateMemory();
    if (returned) {
        memory->m_iMode = kQVMenuMemorySaving;
        memory->m_bSaveFirst = 1;
    } else {
        // Written on the loading path only; when returning, the cookie must keep its value because
        // it names the screen that follows the save.
        zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVMenuMemoryCookie, 1);
        memory->m_iMode = kQVMenuMemoryLoading;
        memory->m_bSaveFirst = 0;
    }
    // The mode is filled in before the state is handed over. From here the machine owns it, and
    // the destructor deletes any state still held.
    ChangeState(memory);

    ++s_qvMenuStarts;
}

// The animations are given back before any character is destroyed, as that step still reads their
// models.
void QVMenu::Uninstall()
{
    WGMiniGame::Uninstall();
    for (eTraineeType t : kQVMenuUnclone)
        if (zu_model* model = qvMenuModel(m_apTrainees[t])) model->uncloneanim();
    QVCoach::Destroy(m_pCoach);
    m_pCoach = nullptr;
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t) {
        // Each trainee is destroyed through the class that created it in Load, with the same split
        // at type 3.
        if (t < TRAINEE_EUROPEAN_WOMAN)
            QVTraineeMan::Destroy(m_apTrainees[t]);
        else
            QVTraineeWoman::Destroy(m_apTrainees[t]);
        // Cleared so that the destructor does not destroy the trainee a second time and GetTrainee
        // answers null from now on.
        m_apTrainees[t] = nullptr;
    }
    // Playing sounds are stopped before their cached data is dropped.
    zu_sound::stopall();
    zu_sound::uncacheall();
}

// A 0 from the state machine ends the frame before the scene is updated, so a state can stop the
// menu without one more scene step.
int32_t QVMenu::Update()
{
    if (QVStateMachine::Update() == 0) return 0;
    if (WGMiniGame::Update() == 0) return 0;
    return 1;
}

void QVMenu::DisplayPause(unsigned char) {}

// ---------------------------------------------------------------- characters

QVTrainee* QVMenu::GetTrainee(eTraineeType type) const
{
    // The range is checked because callers can cast any integer to the enum.
    return type >= 0 && type < TRAINEE_COUNT ? m_apTrainees[type] : nullptr;
}

QVTrainee* QVMenu::GetTrainee(eSex sex, eAvatar avatar) const
{
    const int32_t type = GetTraineeType(sex, avatar);
    return type < 0 ? nullptr : m_apTrainees[type];
}

// The table is needed because avatars run European, African, Asian while the types run European,
// Asian, African. Woman with avatar 2 gives TRAINEE_ASIAN_WOMAN, 4; computing 1 * 3 + 2 would give
// 5, the African woman.
int32_t QVMenu::GetTraineeType(int32_t sex, int32_t avatar)
{
    if (avatar < 0 || avatar >= AVATAR_COUNT) return -1;
    return kQVMenuTraineeBySexAndAvatar[sex == SEX_MAN ? 0 : 1][avatar];
}

// The cast goes across from the state machine base to the whole menu. A state with no machine, or
// one run by another machine, falls back to the running mini game.
QVMenu* QVMenu::FromState(const QVState* state)
{
    if (state)
        if (auto* menu = dynamic_cast<QVMenu*>(state->GetMachine())) return menu;
    return Current();
}

// Null when no mini game is running or when it is of another type, so callers must check the
// result.
QVMenu* QVMenu::Current() { return dynamic_cast<QVMenu*>(g_pMiniGame); }

void QVMenu::HideTrainees(const QVMenu* menu)
{
    if (!menu) return;
    // Missing trainees come back as null and SetEntityDisplayed ignores them.
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t) SetEntityDisplayed(menu->GetTrainee(eTraineeType(t)), 0);
}

void QVMenu::PlaceTraineesAtOrigin(const QVMenu* menu)
{
    if (!menu) return;
    for (int32_t t = 0; t < TRAINEE_COUNT; ++t)
        if (QVTrainee* trainee = menu->GetTrainee(eTraineeType(t)))
            trainee->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
}

// Switches only the actor's display; the character stays loaded and can be shown again at once.
void QVMenu::SetEntityDisplayed(WGEntity* entity, int32_t displayed)
{
    if (!entity || !entity->m_pActor) return;
    if (displayed)
        entity->m_pActor->setdisplayon();
    else
        entity->m_pActor->setdisplayoff();
}
