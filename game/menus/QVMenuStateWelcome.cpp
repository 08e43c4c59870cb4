/*
 * Shows the prompt for the A button, fades it in and waits for the press. CreateLogos finds the
 * label and its background, which InitState then gives to the fade, so the screen must be created
 * first. UpdateState polls the remote directly and does not wait for the fade to end.
 */
#include "QVMenuStateWelcome.h"

#include "QVMenuStateBeginChoice.h"
#include "QVStateMachine.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVWelcomeScreen = "MainMenuWelcomeScreen";
constexpr const char* kQVWelcomeFile = "config/Screen/Welcome";
constexpr const char* kQVWelcomeSound = "Welcome";
constexpr float kQVWelcomeFadeSpeed = 0.002f;

}  // namespace

QVMenuStateWelcome::QVMenuStateWelcome()
    : QVMenuScreen(), QVState(), m_pPushLabel(nullptr), m_pPushBackground(nullptr), m_wText{}
{
}

QVMenuStateWelcome::~QVMenuStateWelcome() {}

int32_t QVMenuStateWelcome::CreateLogos()
{
    if (AddWidgets(kQVWelcomeFile, nullptr) == 0) return 0;
    m_pPushLabel = dynamic_cast<WGLabel*>(FindWidget("PushButtonALabel"));
    m_pPushBackground = FindWidget("PushButtonABackground");
    if (m_pPushLabel) {
        // The result goes into the member buffer, not back into the label's own text, and the
        // label is then pointed at the finished line.
        WGLocales::ReplaceMacro(m_wText, m_pPushLabel->GetText(), u"A");
        m_pPushLabel->SetText(m_wText, 1, 0, -1.0f);
    }
    return 1;
}

void QVMenuStateWelcome::InitState()
{
    QVMenuScreenDesc desc(kQVWelcomeScreen, 1);
    Create(&desc);
    AddNbAnims(1);
    auto* fade = new WGWidgetAnimator();
    fade->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    fade->SetAnimationSpeed(kQVWelcomeFadeSpeed);
    fade->InsertWidget(m_pPushLabel, ANIM_ALPHA, 0, 255);
    fade->InsertWidget(m_pPushBackground, ANIM_ALPHA, 0, 255);
    // The new slot is the last one, hence the count minus 1. If it is refused, the animator still
    // belongs to this method, which deletes it and leaves the prompt without a fade.
    if (SetAnim(GetNbAnims() - 1, fade) == 0) {
        delete fade;
        return;
    }
    fade->Start();
}

void QVMenuStateWelcome::UpdateState()
{
    WGInput* input = zu_singleton<WGInput>::getinstance();
    if (input->GetButtonState(0, WGInput::WII_BUTTON_A) != WGInput::BUTTON_PRESSED) return;
    zu_singleton<WGSoundManager>::getinstance()->PlaySound(kQVWelcomeSound, 0, 0, 1.0f, nullptr, 0.0f);
    if (QVStateMachine* machine = GetMachine()) machine->ChangeState(new QVMenuStateBeginChoice());
}

void QVMenuStateWelcome::EndState() {}
