#include "QVMenuStateAdvice.h"

#include <initializer_list>

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "WGDate.h"
#include "WGExtensibleImage.h"
#include "WGLabel.h"
#include "WGLocales.h"

namespace {

constexpr const char* kQVAdviceScreen = "MenuAdviceScreen";
constexpr const char* kQVAdviceFile = "config/Screen/Advice";
constexpr const char* kQVAdviceDefault = "DEFAULT";
constexpr const char* kQVAdviceHelpAdvice = "GUI_HELP_14";
constexpr const char* kQVAdviceHelpChoice = "GUI_HELP_37";
constexpr const char* kQVAdviceCoachAnim = "FEMALE_STAND_WELCOME";
constexpr float kQVAdviceBannerCentre = 154.6f;
constexpr float kQVAdviceBalloonCentre = 171.2f;

// The bars' looks: left, middle, right part.
struct QVAdviceLook {
    const char* left;
    const char* mid;
    const char* right;
};
constexpr QVAdviceLook kQVAdviceTypicalOn = {"SessionButtonSelectedLeft", "SessionButtonSelectedMid",
                                             "SessionButtonSelectedRight"};
constexpr QVAdviceLook kQVAdviceCustomOn = {"SessionButtonSelectedRevertRight", "SessionButtonSelectedMid",
                                            "SessionButtonSelectedRevertLeft"};
constexpr QVAdviceLook kQVAdviceTypicalOff = {"SessionButtonUnselectedLeft", "SessionButtonUnselectedMid",
                                              "SessionButtonUnselectedRight"};
constexpr QVAdviceLook kQVAdviceCustomOff = {"SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid",
                                             "SessionButtonUnselectedRevertLeft"};

QVMenuStateAdvice* qvAdviceOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateAdvice*>(widget->GetScreen()) : nullptr;
}

// Sizes the label to its text and centres it vertically on y.
void qvAdviceCentre(WGWidget* widget, float y)
{
    auto* label = dynamic_cast<WGLabel*>(widget);
    if (!label) return;
    label->AdaptWidthAndHeight();
    label->SetY(y - label->GetHeight() * 0.5f);
}

void qvAdviceLook(WGWidget* bar, const QVAdviceLook& look)
{
    QVMenuChoice_SetBarSprites(bar, look.left, look.mid, look.right);
}

}  // namespace

const char* const QVMenuStateAdvice::sc_aPrevAdvIds[kQVAdviceTypes] = {
    "DEFAULT", "DEFAULT", "ADV_A01", "ADV_A02", "ADV_A06", "ADV_A03",
    "ADV_A09", "ADV_A07", "ADV_A08", "ADV_A04", "ADV_A05"};
const char* const QVMenuStateAdvice::sc_aNextAdvIds[kQVAdviceTypes] = {
    "ADV_B11", "ADV_B10", "ADV_B01", "ADV_B02", "ADV_B06", "ADV_B03",
    "ADV_B09", "ADV_B07", "ADV_B08", "ADV_B04", "ADV_B05"};

QVMenuStateAdvice::QVMenuStateAdvice()
    : QVState(), QVMenuScreen(), m_pAdviceBalloon(nullptr), m_pAdviceBalloonPick(nullptr),
      m_pAdviceBalloonLabel(nullptr), m_pTypicalSessionButton(nullptr), m_pCustomSessionButton(nullptr),
      m_pBackgroundSessionChoice(nullptr), m_pButtonHelp(nullptr), m_pBanner(nullptr), m_pBannerLabel(nullptr),
      m_wAdviceText()
{
}

QVMenuStateAdvice::~QVMenuStateAdvice() {}

const char* QVMenuStateAdvice::GetPrevAdviceId(int32_t type)
{
    return type >= 0 && type < kQVAdviceTypes ? sc_aPrevAdvIds[type] : kQVAdviceDefault;
}

const char* QVMenuStateAdvice::GetNextAdviceId(int32_t type)
{
    return type >= 0 && type < kQVAdviceTypes ? sc_aNextAdvIds[type] : kQVAdviceDefault;
}

void QVMenuStateAdvice::InitState()
{
    QVMenuChoice_CreateScreen(this, kQVAdviceScreen);
    QVMenuChoice_ShowCoach(this, kQVAdviceCoachAnim, 1);
    if (QVCoach* coach = QVMenuChoice_Coach(this)) coach->SetOptimizeAnimFactor(4.0f);
    QVMenuChoice_SetCamera(-22.3f, -184.6f, -269.7f, -205, 3990, 0);
}

void QVMenuStateAdvice::UpdateState() {}

void QVMenuStateAdvice::EndState() { QVMenuChoice_HideCoach(this); }

void QVMenuStateAdvice::ShowSessionChoice(int32_t choice)
{
    for (WGWidget* w : {m_pAdviceBalloon, m_pAdviceBalloonPick, m_pAdviceBalloonLabel})
        QVMenuChoice_SetVisible(w, !choice);
    for (WGWidget* w : {m_pTypicalSessionButton, m_pCustomSessionButton, m_pBackgroundSessionChoice, m_pBanner,
                        m_pBannerLabel})
        QVMenuChoice_SetVisible(w, choice);
    if (m_pButtonHelp)
        m_pButtonHelp->SetUserData(const_cast<char*>(choice ? kQVAdviceHelpChoice : kQVAdviceHelpAdvice));
}

int32_t QVMenuStateAdvice::CreateLogos()
{
    if (AddWidgets(kQVAdviceFile, nullptr) == 0) return 0;
    m_pAdviceBalloon = FindWidget("AdviceBalloon");
    m_pAdviceBalloonPick = FindWidget("AdviceBalloonPick");
    m_pAdviceBalloonLabel = FindWidget("AdviceBalloonLabel");
    m_pTypicalSessionButton = FindWidget("TypicalSessionButton");
    m_pCustomSessionButton = FindWidget("CustomSessionButton");
    m_pBackgroundSessionChoice = FindWidget("BackgroundSessionChoice");
    m_pButtonHelp = FindWidget("ButtonHelp");
    m_pBanner = FindWidget("Banner");
    m_pBannerLabel = FindWidget("BannerLabel");

    qvAdviceCentre(m_pBannerLabel, kQVAdviceBannerCentre);
    ShowSessionChoice(0);

    QVProfile* profile = QVMenuChoice_Profile();
    if (profile->GetIsUsed()) {
        const char* single = nullptr;
        if (profile->FirstConnect()) {
            QVMenuChoice_TwoPartText(m_wAdviceText, kQVMenuChoiceTextUnits, "FIRSTTIMEA", "FIRSTTIMEB");
        } else if (QVMenuChoice_TodayIsRest()) {
            single = "SESSION_REST";
        } else if (profile->HasDoneTodayRecom()) {
            single = "SESSION_ALREADY";
        } else {
            const int32_t previous = profile->GetPreviousExType();
            int32_t next = profile->GetNextAdvExType(0);
            if (next == previous) next = profile->GetNextAdvExType(1);
            QVMenuChoice_TwoPartText(m_wAdviceText, kQVMenuChoiceTextUnits, GetPrevAdviceId(previous),
                                     GetNextAdviceId(next));
        }
        if (single) QVMenuChoice_SetLabelTextFromID(m_pAdviceBalloonLabel, single);
        else QVMenuChoice_SetLabelText(m_pAdviceBalloonLabel, m_wAdviceText);
        qvAdviceCentre(m_pAdviceBalloonLabel, kQVAdviceBalloonCentre);
    } else {
        // A guest: the session choice at once, under the guest banner.
        ShowSessionChoice(1);
        WGLocales::ReplaceMacro(m_wAdviceText, QVMenuChoice_Text("GUESTSESSION"), u"A");
        QVMenuChoice_SetLabelText(m_pBannerLabel, m_wAdviceText);
        if (auto* typical = dynamic_cast<WGExtensibleImage*>(m_pTypicalSessionButton))
            typical->SetTextFromID("LEISURESESSION");
    }
    return 1;
}

int32_t QVMenuStateAdvice::NextButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    if (QVMenuStateAdvice* state = qvAdviceOf(widget)) state->ShowSessionChoice(1);
    return 1;
}

int32_t QVMenuStateAdvice::TypeSeanceCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                              void* user)
{
    QVMenuStateAdvice* state = qvAdviceOf(widget);
    if (!state) return 1;
    const bool typical = QVMenuUserData_Int(user) == 0;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        if (typical) qvAdviceLook(state->m_pTypicalSessionButton, kQVAdviceTypicalOn);
        else qvAdviceLook(state->m_pCustomSessionButton, kQVAdviceCustomOn);
        return 1;
    case WGEVENT_POINTER_LEFT:
        if (typical) qvAdviceLook(state->m_pTypicalSessionButton, kQVAdviceTypicalOff);
        else qvAdviceLook(state->m_pCustomSessionButton, kQVAdviceCustomOff);
        return 1;
    case WGEVENT_BUTTON_RELEASED:
        break;
    default:
        return 1;
    }
    if (typical) {
        ChangeMenuScreen(widget, event, button, const_cast<char*>("ChooseWorkout"));
        return 1;
    }
    QVCookieManager* cookies = QVMenuChoice_Cookies();
    cookies->SetPropertyString("AfterEdit", "ChooseRoom");
    cookies->SetPropertyString("BeforeEdit", "Advice");
    if (QVMenuChoice_Profile()->GetCustomSessionCount() == 0) {
        cookies->SetPropertyInt("SessionEdited", -1);
        return ChangeMenuScreen(widget, event, button, const_cast<char*>("ExercisesList"));
    }
    return ChangeMenuScreen(widget, event, button, const_cast<char*>("SessionList"));
}
