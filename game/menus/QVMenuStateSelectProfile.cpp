/*
 * Chooses, creates or deletes a saved profile through three cards and a confirmation dialog. A
 * press on a card makes its slot current and moves on to the welcome choice or the name entry.
 * Deletion takes two steps: DeleteProfileCallback stores the slot in m_iDeleteSlot and opens the
 * dialog, then ConfirmDeleteProfile clears that slot and starts the memory state. The callbacks
 * are static and find their state again through the widget's screen.
 */
#include "QVMenuStateSelectProfile.h"

#include <cstdio>
#include <cstring>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVGUIProfile.h"
#include "QVMenuStateMemory.h"
#include "QVMenuStateSetName.h"
#include "QVMenuStateWelcomeChoice.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVStateMachine.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

// The confirmation's buttons: the sprites of their first three pieces.
constexpr const char* kQVSelectProfileCancelLooks[2][3] = {
    {"SessionButtonUnselectedLeft", "SessionButtonUnselectedMid", "SessionButtonUnselectedRight"},
    {"SessionButtonSelectedLeft", "SessionButtonSelectedMid", "SessionButtonSelectedRight"}};
// The confirm button mirrors the cancel button, so its left piece takes the "RevertRight" sprite.
// In both tables row 0 is the normal look and row 1 the pointed one, the order SetButtonLook
// indexes by.
constexpr const char* kQVSelectProfileConfirmLooks[2][3] = {
    {"SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid", "SessionButtonUnselectedRevertLeft"},
    {"SessionButtonSelectedRevertRight", "SessionButtonSelectedMid", "SessionButtonSelectedRevertLeft"}};

QVMenuStateSelectProfile* qvSelectProfileOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSelectProfile*>(widget->GetScreen()) : nullptr;
}

}  // namespace

QVMenuStateSelectProfile::QVMenuStateSelectProfile()
    : QVMenuScreen(),
      QVState(),
      m_pTitle(nullptr),
      m_pPrevious(nullptr),
      m_pHelp(nullptr),
      m_apCards{},
      m_pCancel(nullptr),
      m_pConfirm(nullptr),
      m_pConfirmBackground(nullptr),
      m_pConfirmBanner(nullptr),
      m_pConfirmLabel(nullptr),
      m_szQuestion{},
      m_iDeleteSlot(-1)
{
}

QVMenuStateSelectProfile::~QVMenuStateSelectProfile() {}

void QVMenuStateSelectProfile::InitState()
{
    QVMenuScreenDesc desc("SelectProfileScreen", 1);
    Create(&desc);

    // The slide takes pointers that CreateLogos fills and the constructor leaves null, so it must
    // follow Create.
    AddEntrySlide(0.002f, m_pPrevious, nullptr, m_pHelp, m_pTitle);
}

void QVMenuStateSelectProfile::UpdateState() {}

void QVMenuStateSelectProfile::EndState() {}

int32_t QVMenuStateSelectProfile::CreateButtons() { return 1; }

int32_t QVMenuStateSelectProfile::CreateLogos()
{
    // The selection is dropped before the cards are loaded, so a card chosen on an earlier visit
    // does not count as selected here.
    QVGUIProfile::ResetSelected();
    if (!AddWidgets(QVDisc::kScreenSelectProfile)) return 0;

    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pHelp = FindWidget("ButtonHelp");
    m_pTitle = dynamic_cast<WGLabel*>(FindWidget("SelectProfileLabel"));
    for (int32_t i = 0; i < kCardCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%d", QVDisc::kProfileCardPrefix, static_cast<int>(i));
        m_apCards[i] = dynamic_cast<QVGUIProfile*>(FindWidget(name));
    }
    m_pCancel = dynamic_cast<WGExtensibleImage*>(FindWidget("ConfirmCancelBtn"));
    m_pConfirm = dynamic_cast<WGExtensibleImage*>(FindWidget("ConfirmValidBtn"));
    m_pConfirmBackground = FindWidget("ConfirmBckgrnd");
    m_pConfirmBanner = FindWidget("ConfirmBanner");
    m_pConfirmLabel = dynamic_cast<WGLabel*>(FindWidget("ConfirmLabel"));

    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    WGLocales::ReplaceMacro(m_szQuestion, locales->GetUnicodeFromID("GUI_HELP_32"), u"A");
    if (m_pConfirmLabel) {
        m_pConfirmLabel->SetText(m_szQuestion, 1, 0, -1.0f);
        // The height is read after the text is set, because it depends on that text. A label 40
        // high is placed at 154.6 - 20 = 134.6, which puts its middle on kQuestionCentreY.
        m_pConfirmLabel->SetY(kQuestionCentreY - m_pConfirmLabel->GetHeight() / 2.0f);
    }
    ShowConfirmation(0);
    return 1;
}

// The label stands for the whole dialog, since ShowConfirmation switches the five widgets
// together. Without a label the answer is 0.
int32_t QVMenuStateSelectProfile::IsConfirming() const { return m_pConfirmLabel && m_pConfirmLabel->IsVisible(); }

void QVMenuStateSelectProfile::ShowConfirmation(int32_t visible)
{
    WGWidget* widgets[] = {m_pCancel, m_pConfirm, m_pConfirmBackground, m_pConfirmBanner, m_pConfirmLabel};
    for (WGWidget* w : widgets)
        if (w) w->SetVisible(visible);
}

void QVMenuStateSelectProfile::SetButtonLook(WGExtensibleImage* button, int32_t pointed)
{
    if (!button) return;
    // Only the cancel button is recognised by its pointer; another button passed in gets the
    // confirm sprites.
    const char* const* looks = button == m_pCancel ? kQVSelectProfileCancelLooks[pointed ? 1 : 0] : kQVSelectProfileConfirmLooks[pointed ? 1 : 0];
    for (int32_t i = 0; i < 3; ++i)
        if (WGImage* piece = button->GetPiece(i)) piece->SetSprite(looks[i]);
}

int32_t QVMenuStateSelectProfile::ProfilButtonEvent(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSelectProfile* state = qvSelectProfileOf(widget);
    int32_t n = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kCardCount - 1, &n)) return 1;
    QVGUIProfile* card = state->m_apCards[n];
    if (!card) return 1;
    if (event == WGEVENT_POINTER_ENTERED) {
        card->SetActive(1);
    } else if (event == WGEVENT_POINTER_LEFT) {
        card->SetActive(0);
    } else if (event == WGEVENT_BUTTON_PRESSED) {
        // SetSelected must come first: the profile manager is given GetSelected, not n, so the
        // other order would hand over the earlier selection.
        card->SetSelected();
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->SetCurrentProfile(QVGUIProfile::GetSelected());
        QVStateMachine* machine = state->GetMachine();
        if (profiles->GetCurrentProfile()->GetIsUsed()) {
            if (machine) machine->ChangeState(new QVMenuStateWelcomeChoice());
        } else {
            // The pressed slot is already the current profile at this point, so the values copied
            // into the cookies are those of the empty slot and not of the profile that was current
            // before.
            profiles->GetCurrentProfile()->SaveToCookie();
            if (machine) machine->ChangeState(new QVMenuStateSetName());
        }
    }
    return 1;
}

int32_t QVMenuStateSelectProfile::DeleteProfileCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                        void*)
{
    QVMenuStateSelectProfile* state = qvSelectProfileOf(widget);
    if (!state) return 0;
    int32_t n = 0;
    // The card is found by comparing its delete icon with the widget, so the user data plays no
    // part. When no card owns the widget, n ends at kCardCount and the event is returned as not
    // handled.
    while (n < kCardCount &&
           !(state->m_apCards[n] && state->m_apCards[n]->GetPart(QVGUIProfile::ePartDeleteIcon) == widget))
        ++n;
    if (n == kCardCount) return 0;
    QVGUIProfile* card = state->m_apCards[n];
    if (event == WGEVENT_POINTER_ENTERED) {
        card->SetActive(1);
    } else if (event == WGEVENT_POINTER_LEFT) {
        card->SetActive(0);
    } else if (event == WGEVENT_BUTTON_RELEASED) {
        state->ShowConfirmation(1);
        // A button released while pointed at keeps its selected sprites when the dialog closes, so
        // both are put back to normal each time it opens.
        state->SetButtonLook(state->m_pCancel, 0);
        state->SetButtonLook(state->m_pConfirm, 0);
        card->SetActive(0);
        state->m_iDeleteSlot = n;
    }
    return 1;
}

int32_t QVMenuStateSelectProfile::ConfirmDeleteProfile(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                       void* user)
{
    QVMenuStateSelectProfile* state = qvSelectProfileOf(widget);
    if (!state) return 1;
    // Only the text "0" means cancel; other user data, null included, means confirm.
    const int32_t confirm = !(user && std::strcmp(static_cast<const char*>(user), "0") == 0);
    WGExtensibleImage* button = dynamic_cast<WGExtensibleImage*>(widget);
    if (event == WGEVENT_POINTER_ENTERED) {
        state->SetButtonLook(button, 1);
    } else if (event == WGEVENT_POINTER_LEFT) {
        state->SetButtonLook(button, 0);
    } else if (event == WGEVENT_BUTTON_RELEASED) {
        if (confirm && state->m_iDeleteSlot >= 0) {
            QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
            // Throws for a slot of 4 or more.
            QVProfile* profile = profiles->GetProfile(state->m_iDeleteSlot);
            profile->Init();
            // The manager must not keep a cleared slot as the current profile, so the guest takes
            // over. Deleting a slot that is not current leaves the current profile unchanged.
            if (profile == profiles->GetCurrentProfile()) profiles->SetCurrentProfile(kQVGuestSlot);
            // The cookie and the two fields of the memory state are set before the state is handed
            // over, so they are in place when it starts.
            zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 1);
            QVMenuStateMemory* memory = new QVMenuStateMemory();
            memory->m_iMode = 2;
            memory->m_bSaveFirst = 1;
            // The machine takes over the memory state; without a machine it would have no owner,
            // so it is deleted.
            if (QVStateMachine* machine = state->GetMachine())
                machine->ChangeState(memory);
            else
                delete memory;
        }
        // Both answers close the dialog, as does a confirmation with no slot stored.
        state->ShowConfirmation(0);
    }
    return 1;
}
