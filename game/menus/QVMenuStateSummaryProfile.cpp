/*
 * Shows the collected profile answers for confirmation and turns them into a profile. CreateLogos
 * and InitState only read the cookies, the first for the six labels and the second for the 3D
 * trainee, whose pointer is kept so that EndState can hide it. Nothing is written until
 * CreateProfile gets a button release; it then fills the current profile from the same cookies and
 * hands a save state to the machine, so leaving by another way changes no profile here.
 */
#include "QVMenuStateSummaryProfile.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenu.h"
#include "QVMenuFormat.h"
#include "QVMenuStateMemory.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "QVTrainee.h"
#include "QVWideText.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "zu_actor_facade.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVSummaryScreenName = "SummaryProfileScreen";
constexpr const char* kQVSummaryWomanAnim = "FEMALE_STAND_WAIT";
constexpr const char* kQVSummaryManAnim = "MALE_STAND_WAIT";
constexpr const char* kQVSummaryGoalPrefix = "GOAL";
// Indexed by the woman test in CreateLogos: 0 for a man, 1 for a woman.
constexpr const char* kQVSummarySexIds[] = {"MAN", "WOMAN"};
constexpr float kQVSummaryCameraPos[3] = {-27.9f, -165.1f, -780.7f};
constexpr int32_t kQVSummaryCameraAngles[3] = {-100, 3925, 0};

// Memory's next step after the save: the main menu for a new profile, the
// profile manager for an edited one.
constexpr int32_t kQVSummaryMemoryNew = 0;
constexpr int32_t kQVSummaryMemoryEdited = 3;

QVCookieManager* qvSummaryCookies() { return zu_singleton<QVCookieManager>::getinstance(); }

// The index is the label's place in QVDisc::kSummaryWidgets, in the order name, sex, age, height,
// weight, goal. Null when the widget is missing or is no label, and that line is then left out.
WGLabel* qvSummaryLabel(QVMenuScreen* screen, int32_t i)
{
    return dynamic_cast<WGLabel*>(screen->FindWidget(QVDisc::kSummaryWidgets[i]));
}

}  // namespace

QVMenuStateSummaryProfile::QVMenuStateSummaryProfile()
    : QVMenuScreen(), QVState(), m_szAge{}, m_szHeight{}, m_szWeight{}, m_pTrainee(nullptr), m_szName{}
{
}

QVMenuStateSummaryProfile::~QVMenuStateSummaryProfile() {}

int32_t QVMenuStateSummaryProfile::CreateLogos()
{
    if (AddWidgets(QVDisc::kScreenSummary, nullptr) == 0) return 0;
    QVCookieManager* cookies = qvSummaryCookies();
    // Emptied first because the name is appended; the format calls below get their buffers without
    // this step.
    m_szName[0] = 0;
    QVWideText_Append(m_szName, kTextUnits, cookies->GetPropertyUnicode("Name"));
    if (WGLabel* label = qvSummaryLabel(this, 0)) label->SetText(m_szName, 1, 0, -1.0f);
    // A value other than SEX_WOMAN shows as a man; InitState makes the same test, so text and
    // trainee agree.
    if (WGLabel* label = qvSummaryLabel(this, 1))
        label->SetTextFromID(kQVSummarySexIds[cookies->GetPropertyInt("Sex") == SEX_WOMAN ? 1 : 0], 1, 0, -1.0f);
    QVMenuFormat_Age(m_szAge, kTextUnits, cookies->GetPropertyInt("Age"));
    if (WGLabel* label = qvSummaryLabel(this, 2)) label->SetText(m_szAge, 1, 0, -1.0f);
    QVMenuFormat_Height(m_szHeight, kTextUnits, cookies->GetPropertyInt("Height"));
    if (WGLabel* label = qvSummaryLabel(this, 3)) label->SetText(m_szHeight, 1, 0, -1.0f);
    QVMenuFormat_Weight(m_szWeight, kTextUnits, cookies->GetPropertyInt("Weight"));
    if (WGLabel* label = qvSummaryLabel(this, 4)) label->SetText(m_szWeight, 1, 0, -1.0f);
    char goal[24];
    // Builds a locale ID from the number, so goal 2 looks up "GOAL2". The longest int has 11
    // characters, which with the prefix and the terminator makes 16 of the 24.
    std::snprintf(goal, sizeof(goal), "%s%d", kQVSummaryGoalPrefix, int(cookies->GetPropertyInt("Goal")));
    if (WGLabel* label = qvSummaryLabel(this, 5)) label->SetTextFromID(goal, 1, 0, -1.0f);
    return 1;
}

void QVMenuStateSummaryProfile::InitState()
{
    QVMenuScreenDesc desc(kQVSummaryScreenName, 1);
    Create(&desc);

    QVCookieManager* cookies = qvSummaryCookies();
    const int32_t woman = cookies->GetPropertyInt("Sex") == SEX_WOMAN ? 1 : 0;
    QVMenu* menu = QVMenu::FromState(this);
    // The sex passed is one of the two constants, whatever the cookie holds, but the avatar goes
    // in as stored.
    m_pTrainee = menu ? menu->GetTrainee(woman ? SEX_WOMAN : SEX_MAN, eAvatar(cookies->GetPropertyInt("Avatar")))
                      : nullptr;
    if (m_pTrainee) {
        m_pTrainee->PlayAnim(const_cast<char*>(woman ? kQVSummaryWomanAnim : kQVSummaryManAnim), nullptr);
        m_pTrainee->Init(zu_vector3d(0.0f, 0.0f, 0.0f), 0, 0, 0);
        m_pTrainee->SetKit(cookies->GetPropertyInt("Clothes"), 0);
        QVMenu::SetEntityDisplayed(m_pTrainee, 1);
        // The trainee can be there without its actor, so the actor is tested separately.
        if (m_pTrainee->m_pActor) m_pTrainee->m_pActor->disableblendanim();
    }
    if (g_pMiniGame) {
        g_pMiniGame->m_vCameraPosition =
            zu_vector3d(kQVSummaryCameraPos[0], kQVSummaryCameraPos[1], kQVSummaryCameraPos[2]);
        for (int32_t i = 0; i < 3; i++) g_pMiniGame->m_iCameraAngle[i] = kQVSummaryCameraAngles[i];
    }
}

// Uses the pointer kept by InitState instead of looking the trainee up again by "Sex" and
// "Avatar", which could by then name another one.
void QVMenuStateSummaryProfile::EndState() { QVMenu::SetEntityDisplayed(m_pTrainee, 0); }

int32_t QVMenuStateSummaryProfile::CreateProfile(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVState* state = widget ? dynamic_cast<QVState*>(widget->GetScreen()) : nullptr;
    // Checked before the profile is touched: without a machine to run the save, the answer is 0
    // and the profile stays as it was.
    if (!state || !state->GetMachine()) return 0;
    QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    profile->LoadFromCookie();
    profile->SetLanguage(zu_singleton<WGLocales>::getinstance()->GetCurrentLanguage());
    // Must be read before SetIsUsed(1) below; after it, a new profile would look like an edited
    // one and "Memory" would be 3 instead of 0.
    qvSummaryCookies()->SetPropertyInt("Memory", profile->GetIsUsed() ? kQVSummaryMemoryEdited : kQVSummaryMemoryNew);
    profile->SetIsUsed(1);
    QVMenuStateMemory* memory = new QVMenuStateMemory();
    // Both fields are set before ChangeState, which hands the new state over to the machine.
    memory->m_iMode = 2;
    memory->m_bSaveFirst = 1;
    state->GetMachine()->ChangeState(memory);
    return 1;
}
